// The level select.
#include "screens/select/select.h"

#include "files/datadir.h"
#include "files/demofile.h"
#include "files/progress.h"
#include "files/records.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "screens/front.h"
#include "screens/play/play.h"
#include "screens/settings/settings.h"
#include "screens/viewer/viewer.h"
#include "session/demo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The lines under a picture: the title, and the facts on at most two.
constexpr int labellines = 3;

TextStyle labelstyle(int size, int colour, bool bold = false) { return TextStyle{size, colour, bold}; }

} // namespace

SelectScreen::SelectScreen(int choice) : chosen(std::clamp(choice, 0, lastlevel))
{
    highest = lastlevel;                // every level of a set from a file is open
    reload(stderr);
    showpointer(true);
}

bool SelectScreen::locked(int n) const { return builtinlevelsinplay() && n > highest; }

bool SelectScreen::completed(int n) const
{
    const unsigned long long hash = levelhash(n);
    return records.best.count(hash) > 0 || records.hinted.count(hash) > 0 || (builtinlevelsinplay() && n < highest);
}

void SelectScreen::reload(std::FILE* err)
{
    if (builtinlevelsinplay())
        highest = loadprogress(progresspath(), err);
    records = loadrecords(recordspath(), err);
}

void SelectScreen::choose(int n)
{
    n = std::clamp(n, 0, lastlevel);
    if (n != chosen)
        said.clear();
    chosen = n;
    changed = true;
}

void SelectScreen::press(const Press& press)
{
    if (card) {
        if (!press.repeat) {
            card = false;
            changed = true;
        }
        return;
    }
    if (press.is(ChooseLeft))
        choose(chosen - 1);
    if (press.is(ChooseRight))
        choose(chosen + 1);
    if (press.is(ChooseUp))
        choose(chosen - grid.columns);
    if (press.is(ChooseDown))
        choose(chosen + grid.columns);
    if (press.is(ChooseFirst))
        choose(0);
    if (press.is(ChooseLast))
        choose(lastlevel);
    if (press.repeat)
        return;
    if (press.is(Confirm))
        play();
    else if (press.is(Watch))
        watch(false);
    else if (press.is(WatchBest))
        watch(true);
    else if (press.is(Help))
        card = changed = true;
    else if (press.is(Settings))
        pushsettings();
    else if (press.is(Back))
        endscreen();
}

void SelectScreen::pass()
{
    // What waits to be saved is tried again here too, and said on the
    // line for the player.
    keeper().pass();
    if (keeper().cue() != savescue) {
        savescue = keeper().cue();
        changed = true;
    }
    MouseClick click;
    while (nextclick(click)) {
        const int n = click.button == 1 ? tileat(click.x, click.y) : -1;
        if (n < 0)
            continue;
        if (n == chosen) {
            play();
            return;
        }
        choose(n);
    }
}

void SelectScreen::play()
{
    if (locked(chosen)) {
        said = "Level " + std::to_string(chosen) + " is locked: complete level " + std::to_string(chosen - 1) +
               " first";
        changed = true;
        return;
    }
    pushplay(chosen, builtinlevelsinplay());
}

// The shortest walkthrough comes with the game (the built-in levels only);
// the best run is the player's own.
void SelectScreen::watch(bool best)
{
    Demo demo;
    std::string path, error;
    if (best) {
        const BestRun found = loadbestrun(recordspath(), chosen, demo, path, stderr);
        if (found != BestRun::Found) {
            said = found == BestRun::None ? "No best run of level " + std::to_string(chosen) + " yet"
                                          : "Your best run of level " + std::to_string(chosen) +
                                                " is missing or damaged; it is not played";
            changed = true;
            return;
        }
    } else {
        if (builtinlevelsinplay()) {
            char name[32];
            std::snprintf(name, sizeof name, "demos/level%02d.demo", chosen);
            path = datafile(name);
        }
        if (path.empty() || !readdemo(path.c_str(), demo, error)) {
            said = "No walkthrough of level " + std::to_string(chosen);
            if (!path.empty())
                std::fprintf(stderr, "%s\n", error.c_str());
            changed = true;
            return;
        }
        demo.level = chosen;
    }
    showpointer(false);
    auto viewer = std::make_unique<ViewerScreen>(demo, path, false);
    viewer->frontview(best ? "your best run" : "the shortest walkthrough", true);
    pushscreen(std::move(viewer));
}

// As many columns as give the largest pictures, each tile a picture of 20 x
// 20 cells with its lines under it.
void SelectScreen::arrange(int width, int height)
{
    Grid g;
    g.width = width;
    g.height = height;
    g.textsize = textsize(width, height);
    g.labelsize = std::max(10, g.textsize * 3 / 4);
    const int line = lineheight(labelstyle(g.textsize, 0)), label = lineheight(labelstyle(g.labelsize, 0));
    const int padding = std::max(6, g.labelsize / 2);
    const int header = line + padding;
    g.footer = 3 * line + padding / 2;
    const int labels = labellines * label + padding / 2;
    g.cell = 0;
    for (int columns = 1; columns <= levelcount; ++columns) {
        const int rows = (levelcount + columns - 1) / columns;
        const int tilewidth = width / columns, tileheight = (height - header - g.footer) / rows;
        const int cell = std::min((tilewidth - padding) / levelsize, (tileheight - labels - padding) / levelsize);
        if (cell > g.cell) {
            g.cell = cell;
            g.columns = columns;
            g.rows = rows;
            g.tilewidth = tilewidth;
            g.tileheight = tileheight;
        }
    }
    if (g.cell < 1) {
        g.cell = 1;
        g.columns = std::max(1, width / (levelsize + padding));
        g.rows = (levelcount + g.columns - 1) / g.columns;
        g.tilewidth = width / g.columns;
        g.tileheight = std::max(1, (height - header - g.footer) / g.rows);
    }
    g.left = (width - g.columns * g.tilewidth) / 2;
    g.top = header;
    grid = g;
}

int SelectScreen::tileat(int x, int y) const
{
    if (grid.width == 0 || x < grid.left || y < grid.top)
        return -1;
    const int column = (x - grid.left) / grid.tilewidth, row = (y - grid.top) / grid.tileheight;
    const int n = row * grid.columns + column;
    return column < grid.columns && row < grid.rows && n < levelcount ? n : -1;
}

void SelectScreen::picture(int n, int& x, int& y, int& cell) const
{
    cell = grid.cell;
    x = grid.left + (n % grid.columns) * grid.tilewidth + (grid.tilewidth - levelsize * cell) / 2;
    y = grid.top + (n / grid.columns) * grid.tileheight + std::max(3, grid.labelsize / 4);
}

int SelectScreen::labelwidth() const { return std::max(1, grid.tilewidth - std::max(6, grid.labelsize / 2)); }

std::vector<std::string> SelectScreen::facts(int n) const
{
    std::vector<std::string> f;
    if (locked(n))
        return {"locked"};
    if (completed(n))
        f.push_back("solved");
    const auto best = records.best.find(levelhash(n));
    if (best != records.best.end())
        f.push_back("best " + std::to_string(best->second));
    const auto hinted = records.hinted.find(levelhash(n));
    if (hinted != records.hinted.end())
        f.push_back("with a hint " + std::to_string(hinted->second));
    if (const int par = levelpar(n))
        f.push_back("par " + std::to_string(par));
    return f;
}

// The facts are joined on a line while they fit, and go on to the next when
// they do not: none is ever left out or cut. The title takes the lines left,
// broken at spaces, the last shortened at a word if need be.
std::vector<std::string> SelectScreen::labels(int n) const
{
    int titlelines;
    return labels(n, titlelines);
}

std::vector<std::string> SelectScreen::labels(int n, int& titlelines) const
{
    const TextStyle title = labelstyle(grid.labelsize, 0, true), plain = labelstyle(grid.labelsize, 0);
    const int width = labelwidth();
    std::vector<std::string> factlines;
    std::string line;
    for (const std::string& fact : facts(n)) {
        const std::string longer = line.empty() ? fact : line + "  " + fact;
        if (!line.empty() && textwidth(plain, longer) > width) {
            factlines.push_back(line);
            line = fact;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        factlines.push_back(line);

    const std::size_t room = std::size_t(std::max(1, labellines - int(factlines.size())));
    std::vector<std::string> lines = wraptext(title, std::to_string(n) + " " + leveltitle[n], width);
    if (lines.size() > room) {
        std::string rest;
        for (std::size_t i = room - 1; i < lines.size(); ++i)
            rest += (rest.empty() ? "" : " ") + lines[i];
        lines.resize(room);
        lines.back() = fittext(title, rest, width);
    }
    titlelines = int(lines.size());
    lines.insert(lines.end(), factlines.begin(), factlines.end());
    return lines;
}

std::string SelectScreen::keysline() const
{
    const Bindings& b = bindings();
    return shownkey(b, ChooseLeft) + " " + shownkey(b, ChooseRight) + " " + shownkey(b, ChooseUp) + " " +
           shownkey(b, ChooseDown) + " choose   " + shownkey(b, Confirm) + " play   " + shownkey(b, Watch) +
           " walkthrough   " + shownkey(b, WatchBest) + " your best run   " + shownkey(b, Settings) + " settings   " +
           shownkey(b, Help) + " help   " + shownkey(b, Back) + " quit";
}

bool SelectScreen::draw(BITMAP* target, bool redraw)
{
    if (redraw) {
        // Back from a level: what it changed, read quietly (a bad file was
        // named once, at the start), and the level left is the one chosen.
        std::FILE* none = std::fopen("/dev/null", "w");
        reload(none ? none : stderr);
        if (none)
            std::fclose(none);
        const int left = takelevelleft();
        if (left >= 0)
            choose(left);
        showpointer(true);
    }
    if (!redraw && !changed && grid.width == target->w && grid.height == target->h)
        return false;
    changed = false;
    if (grid.width != target->w || grid.height != target->h)
        arrange(target->w, target->h);

    const Ink colours = ink();
    const int black = makecol(0, 0, 0), grey = makecol(128, 128, 128);
    clear_to_color(target, black);
    const TextStyle heading{grid.textsize, colours.text, true};
    const int margin = std::max(4, grid.textsize / 3);
    drawstring(target, margin, std::max(2, grid.textsize / 6), heading, "Ports: choose a level");

    const int side = levelsize * grid.cell;
    const int frame = std::max(2, grid.cell / 3);
    const int labelline = lineheight(labelstyle(grid.labelsize, 0));
    for (int n = 0; n < levelcount; ++n) {
        int px0, py0, cell;
        picture(n, px0, py0, cell);
        const bool shut = locked(n);
        if (n == chosen)
            rectfill(target, px0 - frame, py0 - frame, px0 + side + frame - 1, py0 + side + frame - 1, colours.cue);
        rectfill(target, px0, py0, px0 + side - 1, py0 + side - 1, makecol(50, 50, 50));
        drawlevel(target, n, px0, py0, cell, shut ? dimcolorkey : colorkey);

        int titlelines;
        const std::vector<std::string> lines = labels(n, titlelines);
        const int textleft = grid.left + (n % grid.columns) * grid.tilewidth + (grid.tilewidth - labelwidth()) / 2;
        int y = py0 + side + frame + 1;
        for (std::size_t i = 0; i < lines.size() && i < std::size_t(labellines); ++i) {
            const bool heading = int(i) < titlelines;
            const int colour = shut ? grey : heading ? colours.text : completed(n) ? colours.good : colours.dim;
            drawstring(target, textleft, y, labelstyle(grid.labelsize, colour, heading), lines[i]);
            y += labelline;
        }
    }

    // At the bottom: the chosen level in full, a line for the player, and
    // the keys.
    const TextStyle plain{grid.textsize, colours.text};
    const int line = lineheight(plain), width = target->w - 2 * margin;
    int y = target->h - grid.footer;
    std::string chosenline = "Level " + std::to_string(chosen) + ": " + leveltitle[chosen];
    for (const std::string& fact : facts(chosen))
        chosenline += "   " + fact;
    drawstring(target, margin, y, plain, fittext(plain, chosenline, width));
    y += line;
    const std::string told = said.empty() ? keeper().cue() : said;
    if (!told.empty())
        drawstring(target, margin, y, TextStyle{grid.textsize, colours.cue}, fittext(plain, told, width));
    y += line;
    const TextStyle keystyle{grid.textsize * 4 / 5, colours.dim};
    drawstring(target, margin, y, keystyle, fittext(keystyle, keysline(), width));
    if (card)
        drawcard(target, "levels");
    return true;
}
