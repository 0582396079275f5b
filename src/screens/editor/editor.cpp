// The level editor's screen.
#include "screens/editor/editor.h"

#include "rules/display.h"
#include "rules/game.h"
#include "rules/savedgame.h"
#include "screens/editor/playing.h"
#include "screens/host.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "session/levelset.h"
#include "session/sharecode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Small things
// ---------------------------------------------------------------------------

int kindofcharacter(int c)
{
    for (int i = 0; i < tilekindcount; ++i)
        if (tilekinds[i].character == c)
            return i;
    return -1;
}

// What a verdict is about: the level's cells, and whether it has problems.
std::string about(const DrawnLevel& l, bool problems)
{
    std::string k(reinterpret_cast<const char*>(l.cell), sizeof l.cell);
    k += problems ? '!' : '.';
    return k;
}

// A character typed, as UTF-8.
std::string utf8(int c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xc0 | c >> 6);
        s += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += char(0xe0 | c >> 12);
        s += char(0x80 | (c >> 6 & 0x3f));
        s += char(0x80 | (c & 0x3f));
    } else {
        s += char(0xf0 | c >> 18);
        s += char(0x80 | (c >> 12 & 0x3f));
        s += char(0x80 | (c >> 6 & 0x3f));
        s += char(0x80 | (c & 0x3f));
    }
    return s;
}

// Backspace in a line being typed: its last character, with all its UTF-8
// bytes.
void eraselast(std::string& text)
{
    while (!text.empty() && (text.back() & 0xc0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

// A character typed at the end of a line, control characters aside; false
// when it would make the line longer than most bytes, and the line is left
// as it was.
bool typeinto(std::string& text, int c, size_t most)
{
    if (c < 0x20 || c == 0x7f)
        return true;
    const std::string more = utf8(c);
    if (text.size() + more.size() > most)
        return false;
    text += more;
    return true;
}

// The title without blanks at either end, as a level file keeps it.
std::string trimmed(const std::string& s)
{
    const std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return "";
    return s.substr(begin, s.find_last_not_of(" \t") + 1 - begin);
}

// Cells (x0, y0) to (x1, y1) along a line with no gaps between them (each a
// neighbour of the one before, diagonals included), each handed to visit.
// A line is the same cells both ways: a stroke back over it meets them all.
template <class Visit>
void cellsalong(int x0, int y0, int x1, int y1, Visit visit)
{
    if (std::make_pair(x0, y0) > std::make_pair(x1, y1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

bool inlevel(int x, int y) { return x >= 0 && y >= 0 && x < levelsize && y < levelsize; }

// The longest name a file is saved under, in bytes (a path on Linux).
constexpr std::size_t longestname = 4095;

// Division rounding down, for pixels left of or above the grid.
int floordiv(int a, int b) { return a >= 0 ? a / b : -1 - (-1 - a) / b; }

} // namespace

// ---------------------------------------------------------------------------
// The layout
// ---------------------------------------------------------------------------

EditorLayout editorlayout(int width, int height)
{
    EditorLayout l{width, height, 0, 0, 0, 0, 0, 0, 0};
    // In thousandths, so that 1024 x 768 is exactly the numbers it was drawn in.
    const int grow = std::max(1, std::min(width * 1000 / editorwidth, height * 1000 / editorheight));
    const auto unit = [grow](int pixels) { return pixels * grow / 1000; };
    l.gridleft = unit(gridleft);
    l.gridtop = unit(gridtop);
    l.gridcell = std::max(4, unit(gridcell));
    l.paletteleft = unit(paletteleft);
    l.palettetop = unit(palettetop);
    l.paletterow = std::max(4, unit(paletterow));
    l.textsize = std::max(9, unit(13));
    return l;
}

int EditorLayout::unit(int pixels) const
{
    const int grow = std::max(1, std::min(width * 1000 / editorwidth, height * 1000 / editorheight));
    return pixels * grow / 1000;
}

// The grid cell under a pixel, maybe outside the grid.
int EditorScreen::gridcolumn(int x) const { return floordiv(x - shape.gridleft, shape.gridcell); }
int EditorScreen::gridrow(int y) const { return floordiv(y - shape.gridtop, shape.gridcell); }

// The palette row under a pixel, or -1.
int EditorScreen::paletteentry(int x, int y) const
{
    if (x < shape.paletteleft || x >= shape.width - shape.unit(8) || y < shape.palettetop)
        return -1;
    const int row = (y - shape.palettetop) / shape.paletterow;
    return row < tilekindcount ? row : -1;
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

namespace {

// The file at path as it is now; a file that cannot be read counts as none.
DocumentMark marknow(const std::string& path)
{
    DocumentMark mark;
    std::string ignored;
    documents().mark(path, mark, ignored);
    return mark;
}

} // namespace

EditorScreen::EditorScreen(std::string p, std::vector<DrawnLevel> levels, int n)
    : EditorScreen(p, std::move(levels), n, marknow(p))
{
}

EditorScreen::EditorScreen(std::string p, std::vector<DrawnLevel> levels, int n, const DocumentMark& mark)
    : path(std::move(p)), drawn(std::move(levels)), current(std::clamp(n, 0, drawn.levelsdrawn() - 1)), ondisk(mark),
      search(host().searcher())
{
    said = "Editing " + path + ": " + std::to_string(drawn.levelsdrawn()) +
           (drawn.levelsdrawn() == 1 ? " level" : " levels");
    forgetclicks();
    host().showpointer(true);            // the editor is drawn with the mouse
    changed();
}

// The close button ends the editor as Esc does, asking first when something
// is unsaved; asked again, it goes.
bool EditorScreen::closing()
{
    if (!drawn.unsaved() || mode == AskingLeave)
        return true;
    mode = AskingLeave;
    said = "There are unsaved changes. Leave without saving them? Y leaves, any other key stays";
    dirty = true;
    return false;
}

void EditorScreen::leave()
{
    search->stop();
    if (atend)
        atend();
}

bool EditorScreen::addlevel(const DrawnLevel& level)
{
    const int n = drawn.levelsdrawn();
    if (!drawn.insertlevel(n, level))
        return false;
    show(n);
    return true;
}

bool EditorScreen::levelhasproblems(int n) const
{
    return std::any_of(found.begin(), found.end(), [n](const PlacedProblem& p) { return p.level == n; });
}

// After every change, and on another level: the check, and the verdict.
void EditorScreen::changed()
{
    found = checklevels(drawn.levels(), current);
    // The checks name the first cell of each kind of problem in a level;
    // every cell of the level shown that has one is crossed out.
    if (levelhasproblems(current)) {
        LevelProblem cells[levelsize * levelsize];
        const int n = levelcellproblems(drawn[current].cell, cells, levelsize * levelsize);
        for (int i = 0; i < n; ++i) {
            const int x = cells[i].column, y = cells[i].line;
            const bool named = std::any_of(found.begin(), found.end(), [&](const PlacedProblem& p) {
                return p.level == current && p.x == x && p.y == y;
            });
            if (!named)
                found.push_back(PlacedProblem{current, x, y, cells[i].what});
        }
    }
    notewhatplays();
    dirty = true;
    updateverdict();
}

void EditorScreen::updateverdict()
{
    const DrawnLevel& l = drawn[current];
    const bool problems = levelhasproblems(current);
    const std::string now = about(l, problems);
    if (now == searched)
        return;
    searched = now;
    search->stop();
    shown = SearchVerdict{};
    if (!hasexit(l.cell)) {
        shown.kind = SearchVerdict::NoExit;
        return;
    }
    if (problems)
        return;
    const auto known = verdicts.find(now);
    if (known != verdicts.end()) {
        shown = known->second;
        return;
    }
    search->start(levelquestion(l));
    shown = search->verdict();
}

// A verdict the search came to is kept for the level as it is; a search
// that could not run is tried again when the level comes back.
void EditorScreen::takeverdict()
{
    shown = search->verdict();
    dirty = true;
    if (!search->running() && shown.kind != SearchVerdict::Failed)
        verdicts[searched] = shown;
}

void EditorScreen::awaitverdict()
{
    search->wait();
    if (shown.kind == SearchVerdict::Searching)
        takeverdict();
}

void EditorScreen::show(int n)
{
    current = std::clamp(n, 0, drawn.levelsdrawn() - 1);
    changed();
}

// Back on top after playing.
void EditorScreen::goback()
{
    if (!above)
        return;
    above = false;
    host().showpointer(true);
    dirty = true;
}

SearchQuestion levelquestion(const DrawnLevel& level)
{
    SearchQuestion q;
    q.kind = SearchQuestion::Level;
    q.levels = levelsettext({level, level});
    return q;
}

unsigned EditorScreen::contexts() const
{
    switch (mode) {
    case TypingTitle:
    case TypingName: return Titling;
    case AskingDelete:
    case AskingLeave:
    case AskingChanged:
    case AskingReplace: return Asking;
    default: return Editing;
    }
}

void EditorScreen::press(const Press& press)
{
    goback();
    endstroke();
    dirty = true;
    switch (mode) {
    case Drawing: drawingpress(press); break;
    case TypingTitle: titlepress(press); break;
    case TypingName: namepress(press); break;
    case AskingChanged: changedpress(press); break;
    case AskingReplace:
        if (press.repeat)
            return;
        mode = Drawing;
        if (press.is(Yes))
            writeset(name);
        else
            said = "Not saved; " + name + " is as it was";
        break;
    case AskingDelete:
        if (press.repeat)
            return;
        mode = Drawing;
        if (press.is(Yes)) {
            const int n = current;
            drawn.remove(n);
            show(std::min(n, drawn.levelsdrawn() - 1));
            said = "Level " + std::to_string(n) + " deleted (Ctrl+Z brings it back)";
        } else {
            said = "Level " + std::to_string(current) + " kept";
        }
        break;
    case AskingLeave:
        if (press.repeat)
            return;
        mode = Drawing;
        if (press.is(Yes)) {
            endscreen();
        } else {
            said = "Still editing";
        }
        break;
    }
}

void EditorScreen::drawingpress(const Press& press)
{
    const int c = press.character;
    if (press.is(Back)) {
        if (press.repeat)
            return;
        if (drawn.unsaved()) {
            mode = AskingLeave;
            said = "There are unsaved changes. Leave without saving them? Y leaves, any other key stays";
        } else {
            endscreen();
        }
        return;
    }
    int n = current;
    if (press.is(Undo)) {
        if (drawn.undo(n)) {
            show(n);
            said = "Undone";
        } else {
            said = "Nothing to undo";
        }
        return;
    }
    if (press.is(Redo)) {
        if (drawn.redo(n)) {
            show(n);
            said = "Redone";
        } else {
            said = "Nothing to redo";
        }
        return;
    }
    if (press.is(CursorLeft))
        cx = std::max(cx - 1, 0);
    if (press.is(CursorRight))
        cx = std::min(cx + 1, levelsize - 1);
    if (press.is(CursorUp))
        cy = std::max(cy - 1, 0);
    if (press.is(CursorDown))
        cy = std::min(cy + 1, levelsize - 1);
    if (press.is(NextRow) || ((c == '\r' || c == '\n') && !press.actions)) {
        // (A line end typed by a key the library does not know as Enter is
        // one too.)
        cx = 0;
        cy = std::min(cy + 1, levelsize - 1);
        return;
    }
    if (press.is(PreviousLevel) && current > 0)
        show(current - 1);
    if (press.is(NextLevel) && current + 1 < drawn.levelsdrawn())
        show(current + 1);
    if (press.actions) {
        if (!press.repeat)
            drawingaction(press);
        return;
    }
    const int kind = kindofcharacter(c);
    if (c != 0 && kind >= 0) {
        put(cx, cy, tilekinds[kind].tile);
        cx = std::min(cx + 1, levelsize - 1);
        return;
    }
    if (c >= '1' && c <= '0' + tilekindcount)
        chosen = c - '1';
}

// The editor's actions that a held key does not repeat.
void EditorScreen::drawingaction(const Press& press)
{
    if (press.is(Save))
        save();
    if (press.is(SaveAs))
        saveas();
    if (press.is(NewLevel)) {
        if (drawn.insertlevel(current + 1)) {
            show(current + 1);
            said = "Level " + std::to_string(current) + " added";
        } else {
            said = "A set holds at most " + std::to_string(maxlevelcount) + " levels";
        }
    }
    if (press.is(DeleteLevel)) {
        if (drawn.levelsdrawn() == 1) {
            said = "The only level of a set cannot be deleted";
        } else {
            mode = AskingDelete;
            said = "Delete level " + std::to_string(current) + "? Y deletes it, any other key keeps it";
        }
    }
    if (press.is(EditTitle)) {
        mode = TypingTitle;
        title = drawn[current].title;
        said = "Type the title (at most 60 bytes); Enter keeps it, Esc leaves it as it was";
    }
    if (press.is(PlayLevel))
        testplay();
    else if (press.is(PlayWalkthrough))
        walkthrough();
    if (press.is(CopyCode))
        copycode();
}

// The level's share code, as a link ends with it, where the platform puts
// text the player copies.
void EditorScreen::copycode()
{
    const DrawnLevel& l = drawn[current];
    char titles[1][leveltitlesize] = {};
    l.title.copy(titles[0], leveltitlesize - 1);
    std::string where;
    if (host().copytext("#level=" + sharecode(&l.cell, titles, 1), where))
        said = "The share code of level " + std::to_string(current) + " is " + where;
    else
        said = "The share code could not be copied: " + where;
}

void EditorScreen::titlepress(const Press& press)
{
    if (press.is(Back)) {
        if (press.repeat)
            return;
        mode = Drawing;
        said = "The title is as it was";
        return;
    }
    if (press.is(Confirm)) {
        if (press.repeat)
            return;
        mode = Drawing;
        DrawnLevel after = drawn[current];
        after.title = trimmed(title);
        if (drawn.replace(current, after))
            changed();
        said = "Title kept";
        return;
    }
    if (press.is(Erase))
        eraselast(title);
    else if (!typeinto(title, press.character, leveltitlesize - 1))
        said = "A title is at most 60 bytes";
}

// The name to save under, typed as a title is (the characters of any
// script, Backspace, Enter, Esc), starting from the file's own name.
void EditorScreen::namepress(const Press& press)
{
    if (press.is(Back)) {
        if (press.repeat)
            return;
        mode = Drawing;
        said = "Not saved";
        return;
    }
    if (press.is(Confirm)) {
        if (press.repeat)
            return;
        mode = Drawing;
        saveunder(name);
        return;
    }
    if (press.is(Erase))
        eraselast(name);
    else if (!typeinto(name, press.character, longestname))
        said = "A file's name is at most " + std::to_string(longestname) + " bytes";
}

// The file changed or went while the editor had it: overwrite it, read it
// again, or save under another name.
void EditorScreen::changedpress(const Press& press)
{
    if (press.repeat)
        return;
    mode = Drawing;
    if (press.is(Yes))
        writeset(path);
    else if (press.is(Reload))
        reload();
    else if (press.is(SaveAs))
        saveas();
    else
        said = "Not saved; " + path + " is as it is on disk";
}

// One cell changed, as a change of its own.
void EditorScreen::put(int x, int y, int tile)
{
    DrawnLevel after = drawn[current];
    after.cell[y][x] = tile;
    if (drawn.replace(current, after))
        changed();
}

// ---------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------

void EditorScreen::pass()
{
    goback();
    // The buttons pressed since the last pass, from the mouse driver, and
    // where the first of them was pressed: a click shorter than a pass still
    // paints, or chooses a tile, and a stroke made between two passes starts
    // where it started.
    int x, y, held;
    host().pointer(x, y, held);
    int latched = 0, clickedx = x, clickedy = y;
    for (Click click; nextclick(click);) {
        if (!latched) {
            clickedx = click.x;
            clickedy = click.y;
        }
        latched |= click.button;
    }
    if (latched && !stroking) {
        // The press first, where it was; then the pointer where it is now.
        mouse(clickedx, clickedy, held | latched);
        if (stroking && !(held & strokebutton))
            mouse(x, y, held | strokebutton);
    }
    mouse(x, y, held);
    if (search->running()) {
        const bool news = search->poll();
        if (news || !search->running())
            takeverdict();
    }
}

// The left button paints the chosen tile and the right one Void, on every
// cell the pointer passed over since the last pass: the cells on the line
// from where it was to where it is. A stroke, from press to release, is one
// change.
void EditorScreen::mouse(int x, int y, int buttons)
{
    const int pressed = buttons & ~buttonsbefore;
    buttonsbefore = buttons;
    const int gx = gridcolumn(x), gy = gridrow(y);
    if (stroking && !(buttons & strokebutton))
        endstroke();
    if (!stroking && (pressed & 3)) {
        const int entry = paletteentry(x, y);
        if (entry >= 0 && (pressed & 1)) {
            chosen = entry;
            dirty = true;
            return;
        }
        if (!inlevel(gx, gy))
            return;
        stroking = true;
        strokerecorded = false;
        strokebutton = pressed & 1 ? 1 : 2;
        strokex = gx;
        strokey = gy;
    }
    if (!stroking)
        return;
    const int tile = strokebutton == 1 ? tilekinds[chosen].tile : Void;
    DrawnLevel after = drawn[current];
    cellsalong(strokex, strokey, gx, gy, [&](int cellx, int celly) {
        if (inlevel(cellx, celly))
            after.cell[celly][cellx] = tile;
    });
    strokex = gx;
    strokey = gy;
    if (inlevel(gx, gy) && (cx != gx || cy != gy)) {
        cx = gx;
        cy = gy;
        dirty = true;
    }
    const bool change = strokerecorded ? drawn.amend(current, after) : drawn.replace(current, after);
    if (change) {
        strokerecorded = true;
        changed();
    }
}

void EditorScreen::endstroke() { stroking = false; }

// ---------------------------------------------------------------------------
// Saving and playing
// ---------------------------------------------------------------------------

// The file is compared with what the editor read or wrote last: a file
// changed since (by another editor, say), or gone, is not written over
// without asking.
void EditorScreen::save()
{
    DocumentMark now;
    std::string error;
    if (!documents().mark(path, now, error)) {
        said = error + "; Ctrl+Shift+S saves under another name";
        return;
    }
    if (now.same(ondisk)) {
        writeset(path);
        return;
    }
    mode = AskingChanged;
    if (!now.exists)
        said = path + " is gone from the disk since the editor " + (ondisk.exists ? "read" : "wrote") +
               " it. Y writes it again, Ctrl+Shift+S saves under another name; any other key goes on editing";
    else
        said = path + (ondisk.exists ? " changed on disk since the editor read it."
                                     : " was made on disk by someone else since the editor opened it.") +
               " Y overwrites it, R reloads it (the changes here are lost), Ctrl+Shift+S saves under another "
               "name; any other key goes on editing";
}

void EditorScreen::saveas()
{
    mode = TypingName;
    name = path;
    said = "Save under the name (Enter saves, Esc leaves it unsaved)";
}

void EditorScreen::saveunder(const std::string& to)
{
    if (to.empty()) {
        said = "No name: not saved";
        return;
    }
    // The file the editor has, by any name: a save as any save.
    if (to == path || documents().same(to, path)) {
        save();
        return;
    }
    if (documents().taken(to)) {
        mode = AskingReplace;
        name = to;
        said = to + " is there already. Y replaces it; any other key leaves it as it is";
        return;
    }
    writeset(to);
}

// The set written to the file to, which the editor has from then on.
bool EditorScreen::writeset(const std::string& to)
{
    std::string error;
    DocumentMark made;
    if (!documents().write(to, levelsettext(drawn.levels()), made, error)) {
        said = error + "; Ctrl+Shift+S saves under another name";
        return false;
    }
    path = to;
    ondisk = made;
    drawn.saved();
    said = "Saved " + std::to_string(drawn.levelsdrawn()) + (drawn.levelsdrawn() == 1 ? " level to " : " levels to ") + path;
    return true;
}

// The set as the file holds it now; the changes made here and their history
// are gone.
void EditorScreen::reload()
{
    std::string text, error;
    DocumentMark mark;
    std::vector<DrawnLevel> levels;
    if (!documents().read(path, maxlevelsetbytes, text, mark, error) || !mark.exists) {
        said = (mark.exists || !error.empty() ? error : path + " is gone from the disk") + "; nothing was reloaded";
        return;
    }
    if (!readdrawnset(text, path, levels, error)) {
        said = error.substr(0, error.find('\n')) + "; nothing was reloaded";
        return;
    }
    drawn = DrawnSet(std::move(levels));
    ondisk = mark;
    show(current);
    said = "Reloaded " + path + ": " + std::to_string(drawn.levelsdrawn()) + (drawn.levelsdrawn() == 1 ? " level" : " levels");
}

// Makes the levels free of problems the set in play, the one on the screen
// among them, and gives its index there and how many they are. The set is
// the whole set drawn when it has no problem at all.
bool EditorScreen::putinplay(int& index, int* count)
{
    std::set<int> bad;
    for (const PlacedProblem& p : found)
        bad.insert(p.level);
    // A check stops after 20 problems: a level it did not reach may have
    // problems too, and shows them when the set is read.
    for (;;) {
        if (bad.count(current))
            return false;
        std::vector<DrawnLevel> good;
        std::vector<int> from;
        for (int n = 0; n < drawn.levelsdrawn(); ++n)
            if (!bad.count(n)) {
                if (n == current)
                    index = int(good.size());
                good.push_back(drawn[n]);
                from.push_back(n);
            }
        const std::string text = levelsettext(good);
        LevelProblem problems[maxlevelproblems];
        const int problemcount = readlevelset(text.data(), text.size(), problems);
        if (problemcount == 0) {
            if (count)
                *count = int(good.size());
            return true;
        }
        for (int i = 0; i < problemcount; ++i)
            bad.insert(from[std::size_t((problems[i].line - levelline(0)) / (levelsize + 1))]);
    }
}

// The last level of the levels played is their closing screen, whose exit
// ends nothing, unless it is the only one.
void EditorScreen::notewhatplays()
{
    note.clear();
    const KeepGame kept;                     // the set in play as it was
    int index = 0, count = 0;
    if (!hasexit(drawn[current].cell) || !putinplay(index, &count) || index + 1 < count || count == 1)
        return;
    if (current + 1 == drawn.levelsdrawn())
        note = "F5 plays the closing screen: the exit ends nothing here.";
    else
        note = "The levels after this one have problems, so F5 plays it as the last level: the exit ends nothing.";
}

void EditorScreen::testplay()
{
    int index = 0;
    if (!putinplay(index)) {
        said = "Level " + std::to_string(current) + " has problems: it cannot be played until they are mended";
        return;
    }
    said = index == current ? "Played level " + std::to_string(current)
                            : "Played level " + std::to_string(current) + " among the levels without problems";
    if (!note.empty())
        said += ", as the last level played: its exit ends nothing";
    above = true;
    pushplay(index, false, "editor");
}

void EditorScreen::walkthrough()
{
    if (shown.kind != SearchVerdict::Solvable) {
        said = "No walkthrough found yet";
        return;
    }
    int index = 0;
    if (!putinplay(index)) {
        said = "Level " + std::to_string(current) + " has problems: it cannot be played until they are mended";
        return;
    }
    said = "Played the shortest walkthrough of level " + std::to_string(current);
    above = true;
    pushwalkthrough(index, shown.walkthrough);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

// The editor's own colours, besides the game's palette.
struct Colours {
    Rgb panel, text, dim, status, problem, cursor, chosen, lines;
};
constexpr Colours colours{{24, 24, 24},  {255, 255, 255}, {170, 170, 170}, {255, 255, 96},
                          {255, 150, 0}, {0, 255, 255},   {255, 255, 96},  {90, 90, 90}};

// A drawn level painted as the game shows it at the level's start, by the
// game's own display phases: the tiles, the player on its Start and the
// boulder on its spawner. The level is put in play for the moment as level 1
// of a set of its own, so that a second Start shows as the game shows a
// Start from level 1 on; the game is left as it was.
void drawdrawnlevel(Canvas& canvas, const DrawnLevel& l, int left, int top, int cell)
{
    static int cells[2][levelsize][levelsize];
    static const char titles[2][leveltitlesize] = {};
    std::memcpy(cells[1], l.cell, sizeof cells[1]);
    const KeepGame kept;
    putsetinplay(SetInPlay{cells, titles, 2});
    gamestate = GameState{};
    curlevel = 1;
    px = py = -displayorigin;   // nowhere in the grid, when the level has no Start
    initlevel();
    displayreset();
    compose();
    portmarks();
    drawcells(canvas, left, top, cell, displayorigin, displayorigin, levelsize, levelsize, gamelook);
}

// The display code a tile shows in, in the palette as on the grid: the
// player stands on the Start and the boulder on its spawner.
int shownas(int tile)
{
    switch (tile) {
    case Start: return Player;
    case SpawnerLeft:
    case SpawnerRight: return Boulder;
    default: return tile;
    }
}

// Text in the editor's size, its top at (x, y).
void writetext(Canvas& canvas, const EditorLayout& l, int x, int y, Rgb colour, const std::string& s, bool bold = false)
{
    canvas.text(x, y, TextStyle{l.textsize, colour, bold}, s);
}

int lineof(const Canvas& canvas, const EditorLayout& l) { return canvas.lineheight(TextStyle{l.textsize, black}); }

// Words into lines no wider than width pixels.
std::vector<std::string> wrap(const Canvas& canvas, const EditorLayout& l, const std::string& s, int width)
{
    return wraptext(canvas, TextStyle{l.textsize, black}, s, width);
}

std::string fit(const Canvas& canvas, const EditorLayout& l, const std::string& s, int width, bool bold = false)
{
    return fittext(canvas, TextStyle{l.textsize, black, bold}, s, width);
}

// An arrow in the middle of a square of size pixels at (left, top): which
// way a spawner rolls.
void drawarrow(Canvas& canvas, int left, int top, int size, int tile)
{
    const TextStyle arrow{std::max(8, size * 2 / 3), colours.text, true};
    const std::string a = tile == SpawnerLeft ? "<" : ">";
    canvas.text(left + (size - canvas.textwidth(arrow, a)) / 2, top + (size - canvas.lineheight(arrow)) / 2, arrow, a);
}

} // namespace

// The verdict in words.
std::string verdicttext(const SearchVerdict& v, bool problems)
{
    const auto number = [](std::size_t n) {
        std::string s = std::to_string(n);
        for (int i = int(s.size()) - 3; i > 0; i -= 3)
            s.insert(std::size_t(i), ",");
        return s;
    };
    switch (v.kind) {
    case SearchVerdict::None:
        return problems ? "None while the level has problems." : "None yet.";
    case SearchVerdict::NoExit: return "No exit: the level has no Exit cell, so it cannot be completed.";
    case SearchVerdict::Searching:
        return "Searching: " + number(v.states) + " states so far, " + std::to_string(v.depth) + " steps deep.";
    case SearchVerdict::Solvable:
        return "Solvable: the shortest walkthrough takes " + std::to_string(v.walkthrough.size()) +
               " steps (proven; " + number(v.states) + " states). F6 plays it.";
    case SearchVerdict::NotSolvable:
        return "No walkthrough: every one of the " + number(v.states) +
               " reachable states was examined, and none reaches the exit.";
    case SearchVerdict::Unknown: {
        // The limit that stopped it: the search's own, or one the system
        // set on the game from outside, which it met first.
        const std::string mb = std::to_string((v.memorylimit + (1 << 19)) >> 20) + " MB";
        const std::string spent = !v.outofmemory  ? "spent its time"
                                  : !v.systemlimit ? "spent its memory (" + mb + ")"
                                  : v.memorylimit  ? "ran out of memory (the system's limit on the game, " + mb + ")"
                                                   : "ran out of memory (the system had no more)";
        return "Unknown: the search " + spent + " after " + number(v.states) +
               " states; no walkthrough is shorter than " + std::to_string(v.depth) + " steps.";
    }
    case SearchVerdict::Failed: return "Unknown: the search failed (" + v.failure + ").";
    case SearchVerdict::Made: break;      // the level select's, never the editor's
    }
    return "";
}

bool EditorScreen::draw(Canvas& canvas, bool redraw)
{
    if (canvas.width() != shape.width || canvas.height() != shape.height) {
        shape = editorlayout(canvas.width(), canvas.height());
        redraw = true;
    }
    if (!redraw && !dirty)
        return false;
    dirty = false;
    canvas.fill(0, 0, canvas.width(), canvas.height(), colours.panel);
    drawgrid(canvas);
    drawpanel(canvas);
    return true;
}

void EditorScreen::drawgrid(Canvas& canvas)
{
    const Colours& c = colours;
    const EditorLayout& L = shape;
    const int left = L.gridleft, top = L.gridtop, cell = L.gridcell;
    const int right = left + levelsize * cell - 1, bottom = top + levelsize * cell - 1;
    canvas.fill(left, top, right - left + 1, bottom - top + 1, gamepalette.background);
    drawdrawnlevel(canvas, drawn[current], left, top, cell);
    for (int i = 0; i <= levelsize; ++i) {
        canvas.fill(left + i * cell, top, 1, bottom - top + 1, c.lines);
        canvas.fill(left, top + i * cell, right - left + 1, 1, c.lines);
    }
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            const int tile = drawn[current].cell[y][x];
            if (tile == SpawnerLeft || tile == SpawnerRight)
                drawarrow(canvas, left + x * cell, top + y * cell, cell, tile);
        }
    const int thick = std::max(2, cell / 10), inset = std::max(2, cell / 10);
    for (const PlacedProblem& p : found) {
        if (p.level != current)
            continue;
        if (p.x < 0) {
            outline(canvas, left - L.unit(4), top - L.unit(4), right + L.unit(4), bottom + L.unit(4), thick, c.problem);
            continue;
        }
        const int l = left + p.x * cell, t = top + p.y * cell;
        outline(canvas, l + inset, t + inset, l + cell - inset, t + cell - inset, thick, c.problem);
        for (int w = 0; w < thick - 1; ++w) {
            canvas.line(l + 2 * inset + w, t + 2 * inset, l + cell - 2 * inset + w, t + cell - 2 * inset, c.problem);
            canvas.line(l + 2 * inset + w, t + cell - 2 * inset, l + cell - 2 * inset + w, t + 2 * inset, c.problem);
        }
    }
    const int l = left + cx * cell, t = top + cy * cell;
    outline(canvas, l - 1, t - 1, l + cell + 1, t + cell + 1, std::max(2, thick), c.cursor);
}

std::string EditorScreen::playnote() const { return note; }

void EditorScreen::drawpanel(Canvas& canvas)
{
    const Colours& c = colours;
    const EditorLayout& L = shape;
    const DrawnLevel& l = drawn[current];
    const int line = lineof(canvas, L);

    // The file and the level.
    const int fullwidth = L.width - 2 * L.gridleft;
    writetext(canvas, L, L.gridleft, L.unit(6),  c.text,
         fit(canvas, L, "Ports level editor: " + path + (drawn.unsaved() ? "   (unsaved changes)" : ""), fullwidth, true),
         true);
    std::string heading = "Level " + std::to_string(current) + " of " + std::to_string(drawn.levelsdrawn()) + " (0 to " +
                          std::to_string(drawn.levelsdrawn() - 1) + "): ";
    if (mode == TypingName)
        writetext(canvas, L, L.gridleft, L.unit(26), c.status, "Save as: " + name + "_");
    else if (mode == TypingTitle)
        writetext(canvas, L, L.gridleft, L.unit(26), c.status, heading + title + "_");
    else
        writetext(canvas, L, L.gridleft, L.unit(26), c.text,
             fit(canvas, L,
                 heading + (l.title.empty() ? "(no title)" : l.title) +
                     (current == drawn.levelsdrawn() - 1 && current > 0
                          ? "   - the closing screen: its exit ends nothing"
                          : ""),
                 fullwidth));

    // The palette.
    const int panelwidth = L.width - L.unit(8) - L.paletteleft;
    const int swatch = L.paletterow * 4 / 5;
    writetext(canvas, L, L.paletteleft, L.palettetop - L.unit(24), c.text, "Tiles: 1 to 9 or a click chooses");
    for (int i = 0; i < tilekindcount; ++i) {
        const int t = L.palettetop + i * L.paletterow;
        const int code = shownas(tilekinds[i].tile);
        canvas.fill(L.paletteleft, t, swatch, swatch, code > 0 ? gamepalette.fill[code] : gamepalette.background);
        outline(canvas, L.paletteleft, t, L.paletteleft + swatch - 1, t + swatch - 1, 1, c.lines);
        if (tilekinds[i].tile == SpawnerLeft || tilekinds[i].tile == SpawnerRight)
            drawarrow(canvas, L.paletteleft, t, swatch, tilekinds[i].tile);
        const std::string entry =
            std::to_string(i + 1) + "  [" + tilekinds[i].character + "]  " + tilekinds[i].name;
        writetext(canvas, L, L.paletteleft + swatch + L.unit(10), t + (swatch - line) / 2, c.text, entry);
        if (i == chosen)
            outline(canvas, L.paletteleft - L.unit(4), t - L.unit(4), L.width - L.unit(8), t + swatch + L.unit(3),
                    std::max(2, L.unit(2)), c.chosen);
    }

    int y = L.palettetop + tilekindcount * L.paletterow + L.unit(8);
    writetext(canvas, L, L.paletteleft, y, c.dim,
         "Cursor: column " + std::to_string(cx) + ", row " + std::to_string(cy) + ", " +
             tilekinds[tilekindof(l.cell[cy][cx])].name);
    y += line + L.unit(8);

    // The verdict.
    const bool problems = levelhasproblems(current);
    writetext(canvas, L, L.paletteleft, y, c.text, "The solver's verdict", true);
    y += line;
    for (const std::string& s : wrap(canvas, L, verdicttext(shown, problems), panelwidth)) {
        writetext(canvas, L, L.paletteleft, y, c.dim, s);
        y += line;
    }
    // What F5 would play.
    for (const std::string& s : wrap(canvas, L, note, panelwidth)) {
        writetext(canvas, L, L.paletteleft, y, c.status, s);
        y += line;
    }
    y += line / 2;

    // The problems of this level, and the other levels that have some.
    std::vector<std::string> lines;
    int here = 0;
    std::set<int> elsewhere;
    for (const PlacedProblem& p : found) {
        if (p.level != current) {
            elsewhere.insert(p.level);
            continue;
        }
        ++here;
        const std::string where =
            p.x < 0 ? "Level: " : "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
        for (const std::string& s : wrap(canvas, L, where + p.what, panelwidth))
            lines.push_back(s);
    }
    writetext(canvas, L, L.paletteleft, y, here ? c.problem : c.text,
         here ? "Problems: " + std::to_string(here) : "No problems on this level", true);
    y += line;
    if (!elsewhere.empty()) {
        std::string others = "On other levels too:";
        for (int n : elsewhere)
            others += " " + std::to_string(n);
        for (const std::string& s : wrap(canvas, L, others, panelwidth))
            lines.push_back(s);
    }
    // At the panel's foot, the level's share code, for a link to the web
    // page or --levels; the problems take the room above it.
    char titlebytes[leveltitlesize] = {};
    l.title.copy(titlebytes, leveltitlesize - 1);
    const std::vector<std::string> share =
        wrap(canvas, L, "Share code: #level=" + sharecode(&l.cell, &titlebytes, 1), panelwidth);
    const int last = L.gridtop + levelsize * L.gridcell - int(share.size()) * line - line / 2;
    for (std::size_t i = 0; i < share.size(); ++i)
        writetext(canvas, L, L.paletteleft, last + line / 2 + int(i) * line, c.dim, share[i]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (y + 2 * line > last && i + 1 < lines.size()) {
            writetext(canvas, L, L.paletteleft, y, c.problem, "... and " + std::to_string(lines.size() - i) + " lines more");
            break;
        }
        writetext(canvas, L, L.paletteleft, y, c.problem, lines[i]);
        y += line;
    }

    // The status line (on two lines when it needs them) and the keys.
    y = L.gridtop + levelsize * L.gridcell + L.unit(10);
    const std::vector<std::string> status = wrap(canvas, L, said, fullwidth);
    for (std::size_t i = 0; i < status.size() && i < 2; ++i) {
        std::string shown = status[i];
        for (std::size_t j = i + 1; i == 1 && j < status.size(); ++j)
            shown += " " + status[j];
        writetext(canvas, L, L.gridleft, y + int(i) * line, c.status, fit(canvas, L, shown, fullwidth));
    }
    static const char* const keys[] = {
        "Arrows: move the cursor   # . E % ^ S < > Space: put that tile and step right   Enter: next row",
        "Mouse: the left button paints the chosen tile, the right one Void   1-9: choose a tile",
        "PgUp/PgDn: previous/next level   Ctrl+N: new level after this one   Ctrl+D: delete this level",
        "Ctrl+T: title  Ctrl+Z/Y: undo/redo  Ctrl+S: save  Ctrl+Shift+S: save as  Ctrl+C: copy the share code",
        "F5: play  F6: walkthrough  Esc: leave",
    };
    y += 2 * line + L.unit(6);
    for (const char* k : keys) {
        writetext(canvas, L, L.gridleft, y, c.dim, fit(canvas, L, k, fullwidth));
        y += line;
    }
}
