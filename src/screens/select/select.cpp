// The level select.
#include "screens/select/select.h"

#include "files/datadir.h"
#include "session/demo.h"
#include "platform/draw.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "screens/play/play.h"
#include "files/progress.h"
#include "files/records.h"
#include "screens/viewer/viewer.h"
#include "files/demofile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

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
    return records.count(levelhash(n)) > 0 || (builtinlevelsinplay() && n < highest);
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
    else if (press.is(Back))
        endscreen();
}

void SelectScreen::pass()
{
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
    pushscreen(std::make_unique<ViewerScreen>(demo, path, false));
}

// As many columns as give the largest pictures, each tile a picture of 20 x
// 20 cells with two lines of text under it.
void SelectScreen::arrange(int width, int height)
{
    Grid g;
    g.width = width;
    g.height = height;
    g.scale = textscale(framecell);
    const int s = g.scale;
    const int header = (textline + 4) * s, footer = 2 * textline * s;
    const int labels = 2 * textline * s, padding = 6 * s;
    g.cell = 0;
    for (int columns = 1; columns <= levelcount; ++columns) {
        const int rows = (levelcount + columns - 1) / columns;
        const int tilewidth = width / columns, tileheight = (height - header - footer) / rows;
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
        g.tileheight = std::max(1, (height - header - footer) / g.rows);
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
    const int s = grid.scale;
    cell = grid.cell;
    x = grid.left + (n % grid.columns) * grid.tilewidth + (grid.tilewidth - levelsize * cell) / 2;
    y = grid.top + (n / grid.columns) * grid.tileheight + 3 * s;
}

bool SelectScreen::draw(BITMAP* target, bool redraw)
{
    if (redraw) {
        // Back from a level: what it changed, read quietly (a bad file was
        // named once, at the start).
        std::FILE* none = std::fopen("/dev/null", "w");
        reload(none ? none : stderr);
        if (none)
            std::fclose(none);
        showpointer(true);
    }
    if (!redraw && !changed && grid.width == target->w && grid.height == target->h)
        return false;
    changed = false;
    if (grid.width != target->w || grid.height != target->h)
        arrange(target->w, target->h);

    const int s = grid.scale;
    const int black = makecol(0, 0, 0), white = makecol(255, 255, 255), grey = makecol(128, 128, 128);
    const int yellow = makecol(255, 255, 0), green = makecol(0, 255, 0);
    clear_to_color(target, black);
    drawtext(target, 4 * s, 3 * s, s, white, "Ports: choose a level");

    const int side = levelsize * grid.cell;
    const int perline = std::max(1, (grid.tilewidth - 4 * s) / (8 * s));
    for (int n = 0; n < levelcount; ++n) {
        const int x = grid.left + (n % grid.columns) * grid.tilewidth;
        int px0, py0, cell;
        picture(n, px0, py0, cell);
        const bool shut = locked(n);
        if (n == chosen)
            rectfill(target, px0 - 2 * s, py0 - 2 * s, px0 + side + 2 * s - 1, py0 + side + 2 * s - 1, yellow);
        rectfill(target, px0, py0, px0 + side - 1, py0 + side - 1, makecol(50, 50, 50));
        drawlevel(target, n, px0, py0, cell, shut ? dimcolorkey : colorkey);

        std::string name = std::to_string(n) + " " + leveltitle[n];
        if (int(name.size()) > perline)
            name.resize(std::size_t(perline));
        const int textleft = x + 2 * s, texttop = py0 + side + 3 * s;
        drawtext(target, textleft, texttop, s, shut ? grey : white, name.c_str());

        // Whole words only: what does not fit is left out, the mark of a
        // completed level first (its colour tells it too).
        std::vector<std::string> facts;
        if (shut) {
            facts.push_back("locked");
        } else {
            if (completed(n))
                facts.push_back("solved");
            const auto best = records.find(levelhash(n));
            if (best != records.end())
                facts.push_back("best " + std::to_string(best->second));
            if (const int par = levelpar(n))
                facts.push_back("par " + std::to_string(par));
        }
        std::string line;
        for (std::size_t first = 0; first <= facts.size(); ++first) {
            line.clear();
            for (std::size_t i = first; i < facts.size(); ++i)
                line += (line.empty() ? "" : " ") + facts[i];
            if (int(line.size()) <= perline)
                break;
        }
        drawtext(target, textleft, texttop + textline * s, s, shut ? grey : completed(n) ? green : grey,
                 line.c_str());
    }

    const int bottom = target->h - 2 * textline * s;
    if (!said.empty())
        drawtext(target, 4 * s, bottom, s, yellow, said.c_str());
    drawtext(target, 4 * s, bottom + textline * s, s, grey,
             "Arrows choose  Enter plays  W walkthrough  B your best run  Esc quits");
    return true;
}
