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
#include "generator/generator.h"
#include "session/demo.h"
#include "session/levelset.h"
#include "session/sharecode.h"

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

// The shelves of made levels, from 0.
int madeindex(Shelf shelf) { return int(shelf) - int(Shelf::Today); }
bool madeshelf(Shelf shelf) { return shelf >= Shelf::Today; }

} // namespace

SelectScreen::SelectScreen(int choice) : chosen(std::clamp(choice, 0, lastlevel))
{
    if (lessonlevelsinplay()) {
        onshelf = Shelf::Lessons;
    } else if (!builtinlevelsinplay()) {
        onshelf = Shelf::Opened;
        opened = levelsettext(levelsinplay());
        openedname = frontoptions().levelsfile;
    }
    highest = lastlevel;                // every level of a set not built in is open
    reload(false);
    host().showpointer(true);
}

bool SelectScreen::locked(int n) const { return onshelf == Shelf::Builtin && n > highest; }

bool SelectScreen::completed(int n) const
{
    const unsigned long long hash = levelhash(n);
    return records.best.count(hash) > 0 || records.hinted.count(hash) > 0 || (onshelf == Shelf::Builtin && n < highest);
}

void SelectScreen::reload(bool quiet)
{
    if (onshelf == Shelf::Builtin)
        highest = store().progress(quiet);
    records = store().records(quiet);
}

bool SelectScreen::isopen(Shelf shelf) const { return shelf != Shelf::Opened || !opened.empty(); }

std::string SelectScreen::shelfname(Shelf shelf) const
{
    switch (shelf) {
    case Shelf::Builtin: return "the levels";
    case Shelf::Lessons: return "the lessons";
    case Shelf::Opened: {
        if (openedname.empty())
            return "the shared levels";
        const std::size_t slash = openedname.rfind('/');
        return slash == std::string::npos ? openedname : openedname.substr(slash + 1);
    }
    case Shelf::Today: return "the level of the day";
    default: return std::string("a new level, ") + difficultynames[int(shelf) - int(Shelf::NewEasy)];
    }
}

// The shelf's set in play: false for a level not made yet.
bool SelectScreen::putinplay()
{
    std::vector<std::string> errors;
    switch (onshelf) {
    case Shelf::Builtin: usebuiltinlevels(); return true;
    case Shelf::Lessons: uselessonlevels(); return true;
    case Shelf::Opened: {
        // Read again from its file, which the editor may have changed, or
        // else the levels it held.
        std::string text, problems;
        DocumentMark now;
        if (!openedname.empty() && documents().read(openedname, maxlevelsetbytes, text, now, problems) &&
            now.exists && takelevelset(text.data(), text.size(), openedname, errors)) {
            opened = text;
            return true;
        }
        errors.clear();
        takelevelset(opened.data(), opened.size(), openedname, errors);
        return true;
    }
    default: {
        const Made& m = made[madeindex(onshelf)];
        if (m.levels.empty())
            return false;
        takelevelset(m.levels.data(), m.levels.size(), shelfname(onshelf), errors);
        return true;
    }
    }
}

// Tab: the next set. The level of the day is made once; a new level is made
// afresh each time its set is come to, from a seed no one chose.
void SelectScreen::toshelf(Shelf next)
{
    maker.reset();
    onshelf = next;
    said.clear();
    changed = true;
    chosen = 0;
    if (next >= Shelf::NewEasy)
        made[madeindex(next)] = Made{};
    if (putinplay()) {
        reload(true);
        return;
    }
    SearchQuestion question;
    question.kind = SearchQuestion::Make;
    Made& m = made[madeindex(next)];
    if (next == Shelf::Today) {
        int year, month, day;
        host().today(year, month, day);
        question.order = dayorder(year, month, day);
    } else {
        m.seed = host().freshseed();
        question.order = neworder(m.seed, int(next) - int(Shelf::NewEasy));
    }
    maker = host().searcher();
    if (!maker->start(question)) {
        said = "The level cannot be made: " + maker->verdict().failure;
        maker.reset();
    }
}

// The level made, once its maker has it: in play, chosen.
void SelectScreen::taketheday()
{
    if (!maker || !maker->poll())
        return;
    const SearchVerdict& v = maker->verdict();
    if (v.kind == SearchVerdict::Made) {
        Made& m = made[madeindex(onshelf)];
        m.levels = v.levels;
        m.walkthrough = v.walkthrough;
        maker.reset();
        putinplay();
        reload(true);
        chosen = 0;
        changed = true;
    } else if (v.kind != SearchVerdict::Searching) {
        said = "The level could not be made: " + (v.failure.empty() ? std::string("no level came") : v.failure);
        maker.reset();
        changed = true;
    }
}

// Ctrl+C: the chosen level's share code, as a link ends with it.
void SelectScreen::copycode()
{
    std::string where;
    if (host().copytext("#level=" + sharecodeinplay(chosen, 1), where))
        said = "The share code of level " + std::to_string(chosen) + " is " + where;
    else
        said = where;
    changed = true;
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
    if (press.is(NextSet) || press.is(PreviousSet)) {
        if (press.repeat)
            return;
        const int step = press.is(NextSet) ? 1 : shelfcount - 1;
        Shelf next = onshelf;
        do
            next = Shelf((int(next) + step) % shelfcount);
        while (!isopen(next));
        toshelf(next);
        return;
    }
    if (madeshelf(onshelf) && made[madeindex(onshelf)].levels.empty())
        return;                          // nothing to choose until the level is made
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
    else if (press.is(CopyCode))
        copycode();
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
    if (maker) {
        taketheday();
        changed = true;                  // the count of states goes on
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
    pushplay(chosen, onshelf == Shelf::Builtin);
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
    } else if (madeshelf(onshelf) && chosen == 0) {
        demo.level = 0;
        demo.passes = made[madeindex(onshelf)].walkthrough;
        name = "the walkthrough the solver found";
    } else {
        if (onshelf != Shelf::Builtin || !store().walkthrough(chosen, demo, name)) {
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

} // namespace

// E: the level editor on the chosen level; N: on a new one. A set read from
// a file is edited in that file (a new level goes after its last); any
// other (the built-in levels, a shared level) in the player's own level set,
// to whose end the chosen level is copied. Back from the editor, the set in
// play is the one the select had: read again from its file, which the editor
// may have changed.
void SelectScreen::edit(bool fresh)
{
    const std::string file = onshelf == Shelf::Opened ? openedname : "";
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
    const bool empty = levels.empty();
    if (empty)
        levels.push_back(added);         // a new file: the level alone
    auto editor = std::make_unique<EditorScreen>(name, std::move(levels), inplace ? chosen : 0, mark);
    if (empty)
        editor->unsaved();
    if (!inplace && !empty && !editor->addlevel(added)) {
        said = name + " holds as many levels as a set may";
        editor.reset();
        putinplay();
        return;
    }
    // Back from the editor, the set shown is the one in play again (the
    // screen stays below the editor's).
    editor->atend = [this] { putinplay(); };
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
    g.levels = levelcount;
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
    else if (madeshelf(onshelf) && n == 0)
        f.push_back("par " + std::to_string(made[madeindex(onshelf)].walkthrough.size()));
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
           shownkey(b, Settings) + " settings   " + shownkey(b, NextSet) + " other levels   " +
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
    const bool arranged = grid.width == width && grid.height == height && grid.levels == levelcount;
    if (!redraw && !changed && arranged)
        return false;
    changed = false;
    if (!arranged)
        arrange(canvas);

    const Ink colours = ink();
    const Rgb grey{128, 128, 128};
    canvas.fill(0, 0, width, height, black);
    const TextStyle heading{grid.textsize, colours.text, true};
    const int margin = std::max(4, grid.textsize / 3);
    // The set shown, and the next one Tab takes.
    Shelf next = onshelf;
    do
        next = Shelf((int(next) + 1) % shelfcount);
    while (!isopen(next));
    const std::string title = "Ports: " + shelfname(onshelf);
    const int top = std::max(2, grid.textsize / 6);
    canvas.text(margin, top, heading, title);
    const TextStyle nextstyle{grid.textsize, colours.dim};
    canvas.text(margin + canvas.textwidth(heading, title) + 2 * grid.textsize, top, nextstyle,
                fittext(canvas, nextstyle, shownkey(bindings(), NextSet) + ": " + shelfname(next),
                        width - canvas.textwidth(heading, title) - 2 * grid.textsize - 2 * margin));
    if (madeshelf(onshelf) && made[madeindex(onshelf)].levels.empty()) {
        // The level is being made, or could not be.
        const TextStyle plain{grid.textsize, colours.text};
        std::string doing = said;
        if (doing.empty()) {
            doing = "Making " + shelfname(onshelf) + " and proving it with the solver...";
            if (maker && maker->verdict().states > 0)
                doing += " " + std::to_string(maker->verdict().states) + " states";
        }
        canvas.text(margin, height / 2, plain, fittext(canvas, plain, doing, width - 2 * margin));
        const TextStyle keystyle{grid.textsize * 4 / 5, colours.dim};
        canvas.text(margin, height - canvas.lineheight(keystyle) - margin, keystyle,
                    fittext(canvas, keystyle, keysline(), width - 2 * margin));
        return true;
    }

    const int side = levelsize * grid.cell;
    const int frame = std::clamp(grid.cell / 3, 2, 5);   // clear of the heading over large pictures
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
    if (onshelf >= Shelf::NewEasy && chosen == 0)
        chosenline += "   seed code " + seedcode(made[madeindex(onshelf)].seed,
                                                 newlevelwish(int(onshelf) - int(Shelf::NewEasy)));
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
