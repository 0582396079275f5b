// The level select.
#include "screens/select/select.h"

#include "screens/editor/editor.h"
#include "screens/front.h"
#include "screens/host.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "screens/settings/settings.h"
#include "screens/store.h"
#include "screens/viewer/viewer.h"
#include "session/demo.h"
#include "session/levelset.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The lines under a picture: the title, and the facts on at most three
// (solved, the best, the best with a hint and the par take three on a small
// screen).
constexpr int labellines = 4;

TextStyle labelstyle(int size, Rgb colour = black, bool bold = false) { return TextStyle{size, colour, bold}; }

} // namespace

SelectScreen::SelectScreen(int choice) : chosen(std::clamp(choice, 0, lastlevel))
{
    highest = lastlevel;                // every level of a set from a file is open
    reload(false);
    host().showpointer(true);
}

bool SelectScreen::locked(int n) const { return builtinlevelsinplay() && n > highest; }

bool SelectScreen::completed(int n) const
{
    const unsigned long long hash = levelhash(n);
    return records.best.count(hash) > 0 || records.hinted.count(hash) > 0 || (builtinlevelsinplay() && n < highest);
}

void SelectScreen::reload(bool quiet)
{
    if (builtinlevelsinplay())
        highest = store().progress(quiet);
    records = store().records(quiet);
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
    else if (press.is(Edit) || press.is(EditNew))
        edit(press.is(EditNew));
    else if (press.is(Back) && frontoptions().quits)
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
    if (card) {
        cardpass();                      // the card's flight moves
        changed = true;
    }
    Click click;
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
    std::string name;
    if (best) {
        const BestRun found = store().bestrun(chosen, demo, name);
        if (found != BestRun::Found) {
            said = found == BestRun::None ? "No best run of level " + std::to_string(chosen) + " yet"
                                          : "Your best run of level " + std::to_string(chosen) +
                                                " is missing or damaged; it is not played";
            changed = true;
            return;
        }
    } else {
        if (!builtinlevelsinplay() || !store().walkthrough(chosen, demo, name)) {
            said = "No walkthrough of level " + std::to_string(chosen);
            changed = true;
            return;
        }
        demo.level = chosen;
    }
    host().showpointer(false);
    auto viewer = std::make_unique<ViewerScreen>(demo, name, false);
    viewer->frontview(best ? "your best run" : "the shortest walkthrough", true);
    pushscreen(std::move(viewer));
}

namespace {

// The levels of the set in play, as the editor holds levels.
std::vector<DrawnLevel> levelsinplay()
{
    std::vector<DrawnLevel> levels(static_cast<std::size_t>(levelcount));
    for (int n = 0; n < levelcount; ++n) {
        std::memcpy(levels[std::size_t(n)].cell, level[n], sizeof level[n]);
        levels[std::size_t(n)].title = leveltitle[n];
    }
    return levels;
}

// The set the level select had in play: the built-in levels, or a set read
// from a file, read again (the editor may have saved it), or else the
// levels it held.
void putback(bool builtin, const std::vector<DrawnLevel>& before, const std::string& file)
{
    if (builtin) {
        usebuiltinlevels();
        return;
    }
    std::string text, problems;
    DocumentMark now;
    std::vector<std::string> errors;
    if (!file.empty() && documents().read(file, maxlevelsetbytes, text, now, problems) && now.exists &&
        takelevelset(text.data(), text.size(), file, errors))
        return;
    text = levelsettext(before);
    errors.clear();
    takelevelset(text.data(), text.size(), file, errors);
}

} // namespace

// E: the level editor on the chosen level; N: on a new one. A set read from
// a file is edited in that file (a new level goes after its last); any
// other (the built-in levels, a shared level) in the player's own level set,
// to whose end the chosen level is copied. Back from the editor, the set in
// play is the one the select had: read again from its file, which the editor
// may have changed.
void SelectScreen::edit(bool fresh)
{
    const std::string file = frontoptions().levelsfile;
    const std::string name = file.empty() ? store().ownlevels() : file;
    changed = true;
    if (name.empty()) {
        said = "There is no place for a level set of your own (no data directory)";
        return;
    }
    std::string text, error;
    DocumentMark mark;
    std::vector<DrawnLevel> levels;
    if (!documents().read(name, maxlevelsetbytes, text, mark, error)) {
        said = error;
        return;
    }
    if (mark.exists && !readdrawnset(text, name, levels, error)) {
        said = name + " cannot be read as a level set: " + error.substr(0, error.find('\n'));
        return;
    }
    const bool inplace = !file.empty() && !fresh;
    DrawnLevel added;
    if (!fresh)
        added = levelsinplay()[std::size_t(chosen)];
    // The set in play now, before the editor's checks put the levels drawn
    // in play.
    const bool builtin = builtinlevelsinplay();
    const std::vector<DrawnLevel> before = builtin ? std::vector<DrawnLevel>{} : levelsinplay();
    const bool empty = levels.empty();
    if (empty)
        levels.push_back(added);         // a new file: the level alone
    auto editor = std::make_unique<EditorScreen>(name, std::move(levels), inplace ? chosen : 0, mark);
    if (empty)
        editor->unsaved();
    if (!inplace && !empty && !editor->addlevel(added)) {
        said = name + " holds as many levels as a set may";
        editor.reset();
        putback(builtin, before, file);
        return;
    }
    editor->atend = [builtin, before, file] { putback(builtin, before, file); };
    pushscreen(std::move(editor));
}

// As many columns as give the largest pictures, each tile a picture of 20 x
// 20 cells with its lines under it.
void SelectScreen::arrange(const Canvas& canvas)
{
    const int width = canvas.width(), height = canvas.height();
    Grid g;
    g.width = width;
    g.height = height;
    g.textsize = textsize(width, height);
    g.labelsize = std::max(10, g.textsize * 3 / 4);
    const int line = canvas.lineheight(labelstyle(g.textsize)), label = canvas.lineheight(labelstyle(g.labelsize));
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

// What the player has done on level n: its best and its best with a hint
// (or that it was solved, when neither was kept), and its par.
std::vector<std::string> SelectScreen::facts(int n) const
{
    std::vector<std::string> f;
    if (locked(n))
        return {"locked"};
    const auto best = records.best.find(levelhash(n));
    if (best != records.best.end())
        f.push_back("best " + std::to_string(best->second));
    const auto hinted = records.hinted.find(levelhash(n));
    if (hinted != records.hinted.end())
        f.push_back("with a hint " + std::to_string(hinted->second));
    if (f.empty() && completed(n))
        f.push_back("solved");
    if (const int par = levelpar(n))
        f.push_back("par " + std::to_string(par));
    return f;
}

// The facts are joined on a line while they fit, and go on to the next when
// they do not: none is ever left out or cut. The title takes the lines left,
// broken at spaces, the last shortened at a word if need be.
std::vector<std::string> SelectScreen::labels(const Canvas& canvas, int n) const
{
    int titlelines;
    return labels(canvas, n, titlelines);
}

std::vector<std::string> SelectScreen::labels(const Canvas& canvas, int n, int& titlelines) const
{
    const TextStyle title = labelstyle(grid.labelsize, black, true), plain = labelstyle(grid.labelsize);
    const int width = labelwidth();
    std::vector<std::string> factlines;
    std::string line;
    for (const std::string& fact : facts(n)) {
        const std::string longer = line.empty() ? fact : line + "  " + fact;
        if (!line.empty() && canvas.textwidth(plain, longer) > width) {
            factlines.push_back(line);
            line = fact;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        factlines.push_back(line);

    const std::size_t room = std::size_t(std::max(1, labellines - int(factlines.size())));
    std::vector<std::string> lines = wraptext(canvas, title, std::to_string(n) + " " + leveltitle[n], width);
    if (lines.size() > room) {
        std::string rest;
        for (std::size_t i = room - 1; i < lines.size(); ++i)
            rest += (rest.empty() ? "" : " ") + lines[i];
        lines.resize(room);
        lines.back() = fittext(canvas, title, rest, width);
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
           " walkthrough   " + shownkey(b, WatchBest) + " your best run   " + shownkey(b, Edit) + " edit   " +
           shownkey(b, Settings) + " settings   " +
           shownkey(b, Help) + " help" + (frontoptions().quits ? "   " + shownkey(b, Back) + " quit" : "");
}

bool SelectScreen::draw(Canvas& canvas, bool redraw)
{
    if (redraw) {
        // Back from a level: what it changed, read quietly (a bad file was
        // named once, at the start), and the level left is the one chosen.
        reload(true);
        const int left = takelevelleft();
        if (left >= 0)
            choose(left);
        host().showpointer(true);
    }
    const int width = canvas.width(), height = canvas.height();
    if (!redraw && !changed && grid.width == width && grid.height == height)
        return false;
    changed = false;
    if (grid.width != width || grid.height != height)
        arrange(canvas);

    const Ink colours = ink();
    const Rgb grey{128, 128, 128};
    canvas.fill(0, 0, width, height, black);
    const TextStyle heading{grid.textsize, colours.text, true};
    const int margin = std::max(4, grid.textsize / 3);
    canvas.text(margin, std::max(2, grid.textsize / 6), heading, "Ports: choose a level");

    const int side = levelsize * grid.cell;
    const int frame = std::max(2, grid.cell / 3);
    const int labelline = canvas.lineheight(labelstyle(grid.labelsize));
    for (int n = 0; n < levelcount; ++n) {
        int px0, py0, cell;
        picture(n, px0, py0, cell);
        const bool shut = locked(n);
        if (n == chosen)
            canvas.fill(px0 - frame, py0 - frame, side + 2 * frame, side + 2 * frame, colours.cue);
        canvas.fill(px0, py0, side, side, gamepalette.background);
        drawlevel(canvas, n, px0, py0, cell, gamelook, shut);

        int titlelines;
        const std::vector<std::string> lines = labels(canvas, n, titlelines);
        const int textleft = grid.left + (n % grid.columns) * grid.tilewidth + (grid.tilewidth - labelwidth()) / 2;
        int y = py0 + side + frame + 1;
        for (std::size_t i = 0; i < lines.size() && i < std::size_t(labellines); ++i) {
            const bool heading = int(i) < titlelines;
            const Rgb colour = shut ? grey : heading ? colours.text : completed(n) ? colours.good : colours.dim;
            canvas.text(textleft, y, labelstyle(grid.labelsize, colour, heading), lines[i]);
            y += labelline;
        }
    }

    // At the bottom: the chosen level in full, a line for the player, and
    // the keys.
    const TextStyle plain{grid.textsize, colours.text};
    const int line = canvas.lineheight(plain), linewidth = width - 2 * margin;
    int y = height - grid.footer;
    std::string chosenline = "Level " + std::to_string(chosen) + ": " + leveltitle[chosen];
    for (const std::string& fact : facts(chosen))
        chosenline += "   " + fact;
    canvas.text(margin, y, plain, fittext(canvas, plain, chosenline, linewidth));
    y += line;
    const std::string told = said.empty() ? keeper().cue() : said;
    if (!told.empty())
        canvas.text(margin, y, TextStyle{grid.textsize, colours.cue}, fittext(canvas, plain, told, linewidth));
    y += line;
    const TextStyle keystyle{grid.textsize * 4 / 5, colours.dim};
    canvas.text(margin, y, keystyle, fittext(canvas, keystyle, keysline(), linewidth));
    if (card)
        drawcard(canvas, "levels");
    return true;
}
