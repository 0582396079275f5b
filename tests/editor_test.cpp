// The level editor, headless: keys and the mouse on the level's cells, undo
// and redo of every kind of change, saving and opening files, the check's
// problems on their cells, the solver's verdicts, and playing from the
// editor in the real loop.
#include "builtinlevels.h"
#include "platform/background.h"
#include "platform/start.h"
#include "rig.h"
#include "screens/editor/editor.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The child process the editor's search runs in, or -1.
pid_t searchprocess(const EditorScreen& e) { return dynamic_cast<const BackgroundSearch&>(e.searching()).pid(); }

// A level from its 20 rows as a level file writes them (without the bars).
DrawnLevel drawnlevel(const std::vector<std::string>& rows, const std::string& title = "")
{
    std::string text = "ports-levels 1\nlevel " + title + "\n";
    for (std::string row : rows) {
        row.resize(20, ' ');
        text += "|" + row + "|\n";
    }
    for (std::size_t y = rows.size(); y < 20; ++y)
        text += "|                    |\n";
    std::vector<DrawnLevel> levels;
    std::string errors;
    EXPECT_TRUE(readdrawnset(text, "level", levels, errors)) << errors;
    return levels.empty() ? DrawnLevel{} : levels[0];
}

// Rows 5 to 7 drawn, the others Void.
DrawnLevel room(const std::string& r5, const std::string& r6, const std::string& r7, const std::string& title = "")
{
    return drawnlevel({"", "", "", "", "", r5, r6, r7}, title);
}

const DrawnLevel threesteps = room("     ##########", "     #S..E....#", "     ##########", "Three steps");
const DrawnLevel walledoff = room("     ##########", "     #S..#.E..#", "     ##########", "Walled off");
const DrawnLevel noexit = room("     ##########", "     #S.......#", "     ##########", "No exit");

// The scancode a key that types c has on a US keyboard.
int scancodeof(char c)
{
    switch (c) {
    case ' ': return KEY_SPACE;
    case '#': return KEY_3;
    case '.': return KEY_STOP;
    case '%': return KEY_5;
    case '^': return KEY_6;
    case '<': return KEY_COMMA;
    case '>': return KEY_STOP;
    case '\n': return KEY_ENTER;
    }
    if (c >= '0' && c <= '9')
        return KEY_0 + (c - '0');
    if (c >= 'a' && c <= 'z')
        return KEY_A + (c - 'a');
    if (c >= 'A' && c <= 'Z')
        return KEY_A + (c - 'A');
    return KEY_SLASH;
}

// A key pressed and released as the keyboard driver reports it, with the
// character it types, queued for the loop.
void queue(int scancode, int character = 0, bool control = false)
{
    if (control)
        keyevent(KEY_LCONTROL);
    keyevent(scancode);
    if (character)
        typedcharacter(character, &scancode);
    keyevent(scancode | rig::released);
    if (control)
        keyevent(KEY_LCONTROL | rig::released);
}

// The same, then handed to the screen.
void press(Screen& s, int scancode, int character = 0, bool control = false)
{
    queue(scancode, character, control);
    rig::deliver(s);
}

void ctrl(Screen& s, int scancode) { press(s, scancode, 0, true); }

// The characters of UTF-8 text, as the keyboard driver gives what a key
// types: a letter that is not ASCII (in a path, say) is one character.
std::vector<int> characters(const std::string& text)
{
    std::vector<int> found;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const int more = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
        int c = more ? b & (0x3f >> more) : b;
        for (int k = 1; k <= more && i + std::size_t(k) < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3f);
        found.push_back(c);
        i += std::size_t(more) + 1;
    }
    return found;
}

// Types the text (a line end is Enter).
void type(Screen& s, const std::string& text)
{
    for (int c : characters(text))
        press(s, scancodeof(c < 0x80 ? char(c) : '?'), c == '\n' ? '\r' : c);
}

// The pixel at the middle of grid cell (x, y).
int cellmiddlex(int x) { return gridleft + x * gridcell + gridcell / 2; }
int cellmiddley(int y) { return gridtop + y * gridcell + gridcell / 2; }

// One pass with the mouse at a pixel and the given buttons held.
void mouseat(EditorScreen& e, int x, int y, int buttons)
{
    mouse_x = x;
    mouse_y = y;
    mouse_b = buttons;
    e.pass();
}

void mouseatcell(EditorScreen& e, int x, int y, int buttons) { mouseat(e, cellmiddlex(x), cellmiddley(y), buttons); }

// The cells of level n holding tile.
std::vector<std::pair<int, int>> cellswith(const EditorScreen& e, int tile, int n = -1)
{
    std::vector<std::pair<int, int>> found;
    const DrawnLevel& l = e.editedset()[n < 0 ? e.currentlevel() : n];
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (l.cell[y][x] == tile)
                found.emplace_back(x, y);
    return found;
}

// The cells of a level holding tile.
int count(const DrawnLevel& l, int tile)
{
    int n = 0;
    for (const auto& row : l.cell)
        for (int t : row)
            n += t == tile;
    return n;
}

// Whether the child process has been reaped (it is no child any more).
bool reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

class EditorTest : public TempDirectory {
protected:
    void SetUp() override
    {
        TempDirectory::SetUp();
        rig::forgetkeys();
        mouse_x = mouse_y = mouse_b = 0;
        path = root + "/set.txt";
    }
    void TearDown() override
    {
        if (editor)
            editor->leave();
        editor.reset();
        rig::forgetkeys();
        mouse_b = 0;
        usebuiltinlevels();
        TempDirectory::TearDown();
    }

    EditorScreen& open(std::vector<DrawnLevel> levels, int n = 0)
    {
        editor = std::make_unique<EditorScreen>(path, std::move(levels), n);
        return *editor;
    }

    std::string path;
    std::unique_ptr<EditorScreen> editor;
};

} // namespace

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

TEST_F(EditorTest, TypedCharactersPutTheirTilesAndTheCursorStepsRight)
{
    EditorScreen& e = open({DrawnLevel{}});
    EXPECT_EQ(e.cursorx(), 0);
    EXPECT_EQ(e.cursory(), 0);
    type(e, "#.E%^S<> ");
    const int tiles[] = {Wall, Open, Exit, Grate, Hazard, Start, SpawnerLeft, SpawnerRight, Void};
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(e.editedset()[0].cell[0][x], tiles[x]) << "column " << x;
    EXPECT_EQ(e.cursorx(), 9);

    // Characters that are no tile put nothing: lower case, a letter, a digit.
    type(e, "esx1");
    EXPECT_EQ(cellswith(e, Void).size(), 400u - 8);
    EXPECT_EQ(e.cursorx(), 9);

    // The cursor stays on column 19 at the end of a row: the last of 12
    // typed there is the one kept.
    type(e, "...........#");
    EXPECT_EQ(e.cursorx(), 19);
    EXPECT_EQ(e.editedset()[0].cell[0][18], Open);
    EXPECT_EQ(e.editedset()[0].cell[0][19], Wall);

    // Enter: column 0 of the next row.
    type(e, "\n");
    EXPECT_EQ(e.cursorx(), 0);
    EXPECT_EQ(e.cursory(), 1);
}

TEST_F(EditorTest, ArrowsMoveTheCursorWithinTheGrid)
{
    EditorScreen& e = open({DrawnLevel{}});
    struct Step {
        int key, times, x, y;
    };
    const Step steps[] = {
        {KEY_LEFT, 1, 0, 0},   {KEY_UP, 1, 0, 0},     {KEY_RIGHT, 3, 3, 0},  {KEY_DOWN, 2, 3, 2},
        {KEY_RIGHT, 30, 19, 2}, {KEY_DOWN, 30, 19, 19}, {KEY_ENTER, 1, 0, 19}, {KEY_UP, 1, 0, 18},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.times; ++i)
            press(e, s.key);
        EXPECT_EQ(e.cursorx(), s.x) << "after key " << s.key;
        EXPECT_EQ(e.cursory(), s.y) << "after key " << s.key;
    }
}

TEST_F(EditorTest, ALevelTypedRowByRowIsSavedAsTyped)
{
    EditorScreen& e = open({DrawnLevel{}});
    type(e, "\n\n\n\n\n     ##########\n     #S..E....#\n     ##########\n");
    ctrl(e, KEY_S);
    std::string expected = "ports-levels 1\nlevel\n";
    for (int y = 0; y < 20; ++y)
        expected += y == 5 || y == 7 ? "|     ##########     |\n"
                  : y == 6 ? "|     #S..E....#     |\n" : "|                    |\n";
    EXPECT_EQ(rig::readfile(path), expected);
    EXPECT_FALSE(e.editedset().unsaved());
}

// ---------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------

TEST_F(EditorTest, APaletteClickChoosesTheTileTheLeftButtonPaints)
{
    EditorScreen& e = open({DrawnLevel{}});
    // The palette lists the nine tiles in the format's order: Exit is the
    // fourth.
    mouseat(e, paletteleft + 10, palettetop + 3 * paletterow + 10, 1);
    mouseat(e, paletteleft + 10, palettetop + 3 * paletterow + 10, 0);
    EXPECT_EQ(e.chosentile(), Exit);
    mouseatcell(e, 4, 7, 1);
    mouseatcell(e, 4, 7, 0);
    EXPECT_EQ(cellswith(e, Exit), (std::vector<std::pair<int, int>>{{4, 7}}));
    // The keys 1 to 9 choose as well.
    type(e, "5");
    EXPECT_EQ(e.chosentile(), Grate);
}

TEST_F(EditorTest, AFastStrokeLeavesNoGapsAndIsOneChange)
{
    EditorScreen& e = open({DrawnLevel{}});
    // Pressed on (2, 3), then at (12, 8) by the next pass: ten columns and
    // five rows between two polls.
    mouseatcell(e, 2, 3, 1);
    mouseatcell(e, 12, 8, 1);
    mouseatcell(e, 12, 8, 0);
    const auto walls = cellswith(e, Wall);
    ASSERT_EQ(walls.size(), 11u);   // one cell in each column from 2 to 12
    std::vector<int> columns;
    for (const auto& [x, y] : walls)
        columns.push_back(x);
    std::sort(columns.begin(), columns.end());
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(columns[std::size_t(i)], 2 + i);
    // Each cell of the path touches the next, diagonals included.
    std::vector<std::pair<int, int>> path = walls;
    std::sort(path.begin(), path.end());
    EXPECT_EQ(path.front(), std::make_pair(2, 3));
    EXPECT_EQ(path.back(), std::make_pair(12, 8));
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_LE(std::abs(path[i].second - path[i - 1].second), 1) << "between columns " << path[i].first - 1
                                                                     << " and " << path[i].first;
    EXPECT_EQ(e.cursorx(), 12);
    EXPECT_EQ(e.cursory(), 8);

    // The right button paints Void, over the same path back.
    mouseatcell(e, 12, 8, 2);
    mouseatcell(e, 2, 3, 2);
    mouseatcell(e, 2, 3, 0);
    EXPECT_TRUE(cellswith(e, Wall).empty());

    // Two strokes, two changes.
    ctrl(e, KEY_Z);
    EXPECT_EQ(cellswith(e, Wall), walls);
    ctrl(e, KEY_Z);
    EXPECT_TRUE(cellswith(e, Wall).empty());
    EXPECT_FALSE(e.editedset().canundo());
}

TEST_F(EditorTest, AClickOrAStrokeBetweenTwoPassesStillPaints)
{
    EditorScreen& e = open({DrawnLevel{}});
    // Pressed and released between passes: the driver's callback saw the
    // press; the button is up when the pass looks.
    mouse_x = cellmiddlex(9);
    mouse_y = cellmiddley(4);
    mouse_callback(MOUSE_FLAG_MOVE | MOUSE_FLAG_LEFT_DOWN);
    mouse_callback(MOUSE_FLAG_LEFT_UP);
    mouseatcell(e, 9, 4, 0);
    EXPECT_EQ(cellswith(e, Wall), (std::vector<std::pair<int, int>>{{9, 4}}));
    mouseatcell(e, 10, 4, 0);
    EXPECT_EQ(cellswith(e, Wall).size(), 1u);   // no stroke goes on without the button

    // Pressed on (2, 12), moved to (6, 12) and released, all between passes.
    mouse_x = cellmiddlex(2);
    mouse_y = cellmiddley(12);
    mouse_callback(MOUSE_FLAG_MOVE | MOUSE_FLAG_LEFT_DOWN);
    mouse_x = cellmiddlex(6);
    mouse_callback(MOUSE_FLAG_MOVE | MOUSE_FLAG_LEFT_UP);
    mouseatcell(e, 6, 12, 0);
    EXPECT_EQ(cellswith(e, Wall),
              (std::vector<std::pair<int, int>>{{9, 4}, {2, 12}, {3, 12}, {4, 12}, {5, 12}, {6, 12}}));
}

TEST_F(EditorTest, AStrokeBegunOutsideTheGridPaintsNothing)
{
    EditorScreen& e = open({DrawnLevel{}});
    mouseat(e, gridleft + 20 * gridcell + 5, cellmiddley(5), 1);   // just right of the grid
    mouseatcell(e, 10, 5, 1);
    mouseatcell(e, 10, 5, 0);
    EXPECT_TRUE(cellswith(e, Wall).empty());
    EXPECT_FALSE(e.editedset().unsaved());
}

// ---------------------------------------------------------------------------
// Undo and redo
// ---------------------------------------------------------------------------

TEST_F(EditorTest, UndoAndRedoTakeBackEveryKindOfChange)
{
    EditorScreen& e = open({threesteps});
    std::vector<std::vector<DrawnLevel>> sets = {e.editedset().levels()};
    std::vector<int> shown = {0};
    const auto kept = [&] {
        sets.push_back(e.editedset().levels());
        shown.push_back(e.currentlevel());
    };
    type(e, "#");                                  // a cell
    kept();
    mouseatcell(e, 0, 10, 1);                      // a stroke of three cells
    mouseatcell(e, 2, 10, 1);
    mouseatcell(e, 2, 10, 0);
    kept();
    ctrl(e, KEY_T);                                // the title
    for (int i = 0; i < 11; ++i)
        press(e, KEY_BACKSPACE);
    type(e, "  First  ");
    press(e, KEY_ENTER);
    kept();
    ctrl(e, KEY_N);                                // a level after this one
    kept();
    type(e, "E");                                  // a cell of the new level
    kept();
    press(e, KEY_PGUP);
    ctrl(e, KEY_D);                                // level 0 deleted, after a Y
    type(e, "y");
    kept();

    ASSERT_EQ(sets.size(), 7u);
    EXPECT_EQ(sets[1][0].cell[0][0], Wall);
    EXPECT_EQ(count(sets[2][0], Wall), count(sets[1][0], Wall) + 3);
    EXPECT_EQ(sets[3][0].title, "First");          // without the blanks at either end
    EXPECT_EQ(sets[4].size(), 2u);
    EXPECT_EQ(sets[5][1].cell[10][2], Exit);         // where the stroke left the cursor
    ASSERT_EQ(sets[6].size(), 1u);
    EXPECT_EQ(sets[6][0], sets[5][1]);

    for (int i = 5; i >= 0; --i) {
        ctrl(e, KEY_Z);
        EXPECT_EQ(e.editedset().levels(), sets[std::size_t(i)]) << "undone back to change " << i;
    }
    EXPECT_FALSE(e.editedset().unsaved());               // as opened
    ctrl(e, KEY_Z);
    EXPECT_EQ(e.editedset().levels(), sets[0]);
    EXPECT_EQ(e.message(), "Nothing to undo");
    for (int i = 1; i <= 6; ++i) {
        ctrl(e, KEY_Y);
        EXPECT_EQ(e.editedset().levels(), sets[std::size_t(i)]) << "redone up to change " << i;
    }
    EXPECT_TRUE(e.editedset().unsaved());
    ctrl(e, KEY_Y);
    EXPECT_EQ(e.message(), "Nothing to redo");

    // A new change after an undo leaves nothing to redo.
    ctrl(e, KEY_Z);
    ctrl(e, KEY_Z);
    type(e, "%");
    ctrl(e, KEY_Y);
    EXPECT_EQ(e.message(), "Nothing to redo");
}

TEST_F(EditorTest, UndoShowsTheLevelItChanges)
{
    EditorScreen& e = open({threesteps, walledoff, noexit});
    press(e, KEY_PGDN);
    type(e, "#");                                 // on level 1
    press(e, KEY_PGDN);
    EXPECT_EQ(e.currentlevel(), 2);
    ctrl(e, KEY_Z);
    EXPECT_EQ(e.currentlevel(), 1);
    EXPECT_EQ(e.editedset()[1], walledoff);
    press(e, KEY_PGUP);
    ctrl(e, KEY_Y);
    EXPECT_EQ(e.currentlevel(), 1);
}

TEST_F(EditorTest, ATitleCanBeLeftAsItWasAndHoldsAtMostSixtyBytes)
{
    EditorScreen& e = open({threesteps});
    ctrl(e, KEY_T);
    type(e, "#S");                                 // title text, not tiles
    press(e, KEY_ESC);
    EXPECT_EQ(e.editedset()[0], threesteps);
    EXPECT_FALSE(e.editedset().canundo());

    ctrl(e, KEY_T);
    type(e, " " + std::string(70, 'x'));
    press(e, KEY_ENTER);
    EXPECT_EQ(e.editedset()[0].title, "Three steps " + std::string(48, 'x'));
    // A character of two bytes is typed, and taken back, whole.
    ctrl(e, KEY_T);
    for (int i = 0; i < 10; ++i)
        press(e, KEY_BACKSPACE);
    press(e, KEY_E, 0xe9);
    press(e, KEY_BACKSPACE);
    press(e, KEY_E, 0xe9);
    press(e, KEY_ENTER);
    EXPECT_EQ(e.editedset()[0].title, "Three steps " + std::string(38, 'x') + "\xc3\xa9");
}

TEST_F(EditorTest, DeletingALevelIsAskedFirstAndTheOnlyLevelStays)
{
    EditorScreen& e = open({threesteps, walledoff});
    ctrl(e, KEY_D);
    type(e, "n");
    EXPECT_EQ(e.editedset().levelsdrawn(), 2);
    ctrl(e, KEY_D);
    type(e, "Y");
    ASSERT_EQ(e.editedset().levelsdrawn(), 1);
    EXPECT_EQ(e.editedset()[0], walledoff);
    ctrl(e, KEY_D);
    type(e, "y");
    EXPECT_EQ(e.editedset().levelsdrawn(), 1);
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

TEST_F(EditorTest, ASavedSetReadsBackAsSaved)
{
    rig::writefile(path, "ports-levels 1\n# a comment, not kept\n" + levelsettext({threesteps, walledoff}).substr(15));
    ASSERT_TRUE(openeditor(path.c_str(), 1, stderr));
    std::unique_ptr<Screen> opened = openededitor();
    EditorScreen& e = *static_cast<EditorScreen*>(opened.get());
    EXPECT_EQ(e.currentlevel(), 1);
    type(e, "^");
    ctrl(e, KEY_N);
    ctrl(e, KEY_T);
    type(e, "Added");
    press(e, KEY_ENTER);
    EXPECT_TRUE(e.editedset().unsaved());
    ctrl(e, KEY_S);
    EXPECT_FALSE(e.editedset().unsaved());

    const std::string text = rig::readfile(path);
    EXPECT_EQ(text.find('#' + std::string(" a comment")), std::string::npos);
    std::vector<DrawnLevel> back;
    std::string errors;
    ASSERT_TRUE(readdrawnset(text, path, back, errors)) << errors;
    EXPECT_EQ(back, e.editedset().levels());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], threesteps);
    EXPECT_EQ(back[1].title, "Walled off");
    EXPECT_EQ(back[1].cell[0][0], Hazard);
    EXPECT_EQ(back[2].title, "Added");
    opened->leave();
}

TEST_F(EditorTest, FilesThatCannotBeOpenedAreRefusedWithTheReason)
{
    std::string unknown = levelsettext({DrawnLevel{}});
    unknown[22] = 'o';                               // cell (0, 0), on line 3, column 2
    rig::writefile(root + "/unknown.txt", unknown);
    rig::writefile(root + "/checked.txt", levelsettext({DrawnLevel{}}));
    struct Case {
        std::string path;
        int level;
        bool opens;
        std::string said;
    };
    const Case cases[] = {
        {root, -1, false, root + ": not a regular file, so not a level set\n"},
        {root + "/unknown.txt", -1, false, root + "/unknown.txt:3:2: unknown cell character 'o'\n"},
        {root + "/none/new.txt", -1, false,
         root + "/none/new.txt: cannot be written: No such file or directory\n"},
        {root + "/checked.txt", 1, false, root + "/checked.txt: there is no level 1 (the levels are 0 to 0)\n"},
        {root + "/checked.txt", 0, true, ""},      // no Start and no Exit: problems, but drawn whole
        {root + "/new.txt", -1, true, ""},         // not there yet: a new set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(openeditor(c.path.c_str(), c.level, err), c.opens);
        EXPECT_EQ(rig::contents(err), c.said);
        std::fclose(err);
        if (c.opens) {
            std::unique_ptr<Screen> opened = openededitor();
            EditorScreen& e = *static_cast<EditorScreen*>(opened.get());
            EXPECT_EQ(e.editedset().levelsdrawn(), 1);
            EXPECT_EQ(e.editedset()[0], DrawnLevel{});
            opened->leave();
        }
    }
}

namespace {

// Ctrl+Shift+S, as the keyboard driver reports it.
void saveas(Screen& s)
{
    keyevent(KEY_LCONTROL);
    keyevent(KEY_LSHIFT);
    keyevent(KEY_S);
    keyevent(KEY_S | rig::released);
    keyevent(KEY_LSHIFT | rig::released);
    keyevent(KEY_LCONTROL | rig::released);
    rig::deliver(s);
}

// Save as under the name typed: Ctrl+Shift+S, the name offered (the file's
// own) erased, the name and Enter.
void saveas(EditorScreen& e, const std::string& name)
{
    saveas(e);
    for (std::size_t i = characters(e.file()).size(); i > 0; --i)
        press(e, KEY_BACKSPACE);
    type(e, name);
    press(e, KEY_ENTER);
}

// The editor on the file at path, opened as --edit opens it.
EditorScreen& openfile(std::unique_ptr<Screen>& holder, const std::string& path)
{
    EXPECT_TRUE(openeditor(path.c_str(), 0, stderr));
    holder = openededitor();
    return *static_cast<EditorScreen*>(holder.get());
}

} // namespace

// Before a save the editor compares the file with what it read: a file
// changed on disk since, or gone, is not written over without a word. It
// says so, and Y writes over it, R reads it again, Ctrl+Shift+S saves under
// another name and any other key leaves it. A file only touched, or written
// again with the same bytes, is saved without a question.
TEST_F(EditorTest, ASaveComparesTheFileWithWhatWasReadFirst)
{
    const std::string mine = levelsettext({threesteps});
    DrawnLevel retitled = threesteps;
    retitled.title = "Changed outside";
    const std::string theirs = levelsettext({retitled});
    struct Case {
        const char* what;
        std::function<void()> ondisk;       // done to the file after it was opened
        std::string asked;                  // in the question; empty: no question
        std::function<void(EditorScreen&)> answer;
        std::string file;                   // the file then; "-" for none
        std::string title;                  // level 0's title in the editor then
        bool unsaved;
    };
    const std::string edited = "Edited here";
    const std::string saved = levelsettext({[&] {
        DrawnLevel l = threesteps;
        l.title = edited;
        return l;
    }()});
    const Case cases[] = {
        {"changed, and Y", [&] { rig::writefile(path, theirs); }, "changed on disk since the editor read it",
         [](EditorScreen& e) { type(e, "y"); }, saved, edited, false},
        {"changed, and R", [&] { rig::writefile(path, theirs); }, "changed on disk since the editor read it",
         [](EditorScreen& e) { type(e, "r"); }, theirs, "Changed outside", false},
        {"changed, and another key", [&] { rig::writefile(path, theirs); }, "changed on disk since the editor read it",
         [](EditorScreen& e) { type(e, "n"); }, theirs, edited, true},
        {"gone, and Y", [&] { std::remove(path.c_str()); }, "is gone from the disk",
         [](EditorScreen& e) { type(e, "Y"); }, saved, edited, false},
        {"gone, and another key", [&] { std::remove(path.c_str()); }, "is gone from the disk",
         [](EditorScreen& e) { press(e, KEY_ESC); }, "-", edited, true},
        {"only touched", [&] { ASSERT_EQ(utimes(path.c_str(), nullptr), 0); }, "", [](EditorScreen&) {}, saved,
         edited, false},
        {"the same bytes in a new file", [&] { rig::writefile(path + ".new", mine);
                                               std::rename((path + ".new").c_str(), path.c_str()); },
         "", [](EditorScreen&) {}, saved, edited, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::writefile(path, mine);
        std::unique_ptr<Screen> holder;
        EditorScreen& e = openfile(holder, path);
        ctrl(e, KEY_T);
        for (int i = 0; i < 20; ++i)
            press(e, KEY_BACKSPACE);
        type(e, edited);
        press(e, KEY_ENTER);
        c.ondisk();
        ctrl(e, KEY_S);
        if (!c.asked.empty()) {
            // Asked, and nothing written yet.
            EXPECT_EQ(e.message().find(path + " " + c.asked), 0u) << e.message();
            const bool gone = c.asked == "is gone from the disk";
            EXPECT_EQ(rig::readfile(path), gone ? "" : theirs);
            EXPECT_EQ(rig::entries(root), gone ? std::set<std::string>{} : std::set<std::string>{"set.txt"});
            c.answer(e);
        }
        struct stat info;
        if (c.file == "-")
            EXPECT_NE(stat(path.c_str(), &info), 0);
        else
            EXPECT_EQ(rig::readfile(path), c.file);
        EXPECT_EQ(e.editedset()[0].title, c.title);
        EXPECT_EQ(e.editedset().unsaved(), c.unsaved);
        EXPECT_EQ(rig::entries(root), c.file == "-" ? std::set<std::string>{} : std::set<std::string>{"set.txt"});
        holder->leave();
    }
}

// Two editors on one file: the second one's save does not drop the first
// one's level without a word; R shows it.
TEST_F(EditorTest, TwoEditorsOnOneFileLoseNothingWithoutAWord)
{
    rig::writefile(path, levelsettext({threesteps}));
    std::unique_ptr<Screen> a, b;
    EditorScreen& first = openfile(a, path);
    EditorScreen& second = openfile(b, path);
    ctrl(first, KEY_N);
    ctrl(first, KEY_S);
    EXPECT_EQ(rig::readfile(path), levelsettext({threesteps, DrawnLevel{}}));
    type(second, "^");
    ctrl(second, KEY_S);
    EXPECT_NE(second.message().find(path + " changed on disk since the editor read it"), std::string::npos)
        << second.message();
    EXPECT_EQ(rig::readfile(path), levelsettext({threesteps, DrawnLevel{}}));
    type(second, "n");
    EXPECT_EQ(rig::readfile(path), levelsettext({threesteps, DrawnLevel{}}));
    ctrl(second, KEY_S);
    type(second, "r");
    EXPECT_EQ(second.editedset().levels(), (std::vector<DrawnLevel>{threesteps, DrawnLevel{}}));
    // The first one saves again after the second one wrote: it asks too.
    type(second, "#");
    ctrl(second, KEY_S);
    ctrl(first, KEY_S);
    EXPECT_NE(first.message().find("changed on disk"), std::string::npos) << first.message();
    a->leave();
    b->leave();
}

// Ctrl+Shift+S saves under a name typed in the editor, which has that file
// from then on; a name taken by another file is asked about first (Y
// replaces it). A read-only file is not written over: Ctrl+S says so, and
// the set can still be saved elsewhere.
TEST_F(EditorTest, SaveAsWritesUnderATypedName)
{
    rig::writefile(path, levelsettext({threesteps}));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::unique_ptr<Screen> holder;
    EditorScreen& e = openfile(holder, path);
    type(e, "^");
    ctrl(e, KEY_S);
    EXPECT_EQ(e.message(), path + ": read-only; not replaced; Ctrl+Shift+S saves under another name");
    EXPECT_EQ(rig::readfile(path), levelsettext({threesteps}));
    EXPECT_TRUE(e.editedset().unsaved());

    const std::string other = root + "/other.txt";
    rig::writefile(other, "not mine\n");
    saveas(e, other);
    EXPECT_EQ(e.message(), other + " is there already. Y replaces it; any other key leaves it as it is");
    type(e, "n");
    EXPECT_EQ(rig::readfile(other), "not mine\n");
    EXPECT_EQ(e.file(), path);

    saveas(e);
    type(e, "2");                                   // after the name given: set.txt2
    press(e, KEY_ENTER);
    EXPECT_EQ(e.file(), path + "2");
    EXPECT_EQ(rig::readfile(path + "2"), levelsettext(e.editedset().levels()));
    EXPECT_FALSE(e.editedset().unsaved());
    EXPECT_EQ(rig::readfile(path), levelsettext({threesteps}));

    saveas(e, other);
    type(e, "y");
    EXPECT_EQ(rig::readfile(other), levelsettext(e.editedset().levels()));
    EXPECT_EQ(e.file(), other);
    // Esc while typing leaves everything as it was.
    type(e, "#");
    saveas(e);
    type(e, "x");
    press(e, KEY_ESC);
    EXPECT_EQ(e.message(), "Not saved");
    EXPECT_EQ(e.file(), other);
    EXPECT_TRUE(e.editedset().unsaved());
    holder->leave();
}

// A set in a directory an ordinary user may not write: Ctrl+S says why,
// and the set is saved elsewhere with Ctrl+Shift+S. Run as nobody in a
// child process.
TEST_F(EditorTest, ASetInAReadOnlyDirectoryIsSavedElsewhere)
{
    const std::string why = rig::cannotactasnobody();
    if (!why.empty())
        GTEST_SKIP() << why;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NO_FATAL_FAILURE(openroot());
    const std::string locked = root + "/locked", free = root + "/free";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(free.c_str(), 0755), 0);
    ASSERT_EQ(chown(free.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const std::string set = locked + "/set.txt";
    rig::writefile(set, levelsettext({threesteps}));
    ASSERT_EQ(chmod(set.c_str(), 0666), 0);        // the file lets anyone write; its directory does not
    const int result = rig::asnobody([&] {
        std::unique_ptr<Screen> holder;
        EditorScreen& e = openfile(holder, set);
        type(e, "^");
        ctrl(e, KEY_S);
        const bool refused = e.message() == set + ": cannot be written: Permission denied; Ctrl+Shift+S saves "
                                                  "under another name";
        saveas(e, free + "/set.txt");
        const bool saved = e.file() == free + "/set.txt" && !e.editedset().unsaved();
        holder->leave();
        return (refused ? 1 : 0) | (saved ? 2 : 0);
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(rig::readfile(set), levelsettext({threesteps}));
    std::vector<DrawnLevel> back;
    std::string errors;
    ASSERT_TRUE(readdrawnset(rig::readfile(free + "/set.txt"), "set", back, errors)) << errors;
    EXPECT_EQ(back[0].cell[0][0], Hazard);
}

// The editor writes as every writer does: through a symbolic link to the
// file it names, keeping the file's mode; a file with two names is left
// whole.
TEST_F(EditorTest, SavingKeepsLinksAndModes)
{
    const std::string real = root + "/real.txt", link = root + "/link.txt", twin = root + "/twin.txt";
    rig::writefile(real, levelsettext({threesteps}));
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
    std::unique_ptr<Screen> holder;
    EditorScreen& e = openfile(holder, link);
    type(e, "^");
    ctrl(e, KEY_S);
    EXPECT_FALSE(e.editedset().unsaved()) << e.message();
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(rig::readfile(real), levelsettext(e.editedset().levels()));
    holder->leave();

    ASSERT_EQ(::link(real.c_str(), twin.c_str()), 0);
    const std::string before = rig::readfile(real);
    EditorScreen& again = openfile(holder, real);
    type(again, "#");
    ctrl(again, KEY_S);
    EXPECT_EQ(again.message(), real + ": the file has 2 names (hard links); it is not replaced, so that they stay "
                                      "one file; Ctrl+Shift+S saves under another name");
    EXPECT_EQ(rig::readfile(real), before);
    EXPECT_EQ(rig::readfile(twin), before);
    holder->leave();
}

// ---------------------------------------------------------------------------
// The check's problems
// ---------------------------------------------------------------------------

TEST_F(EditorTest, ProblemsArePlacedOnTheirLevelsAndCells)
{
    DrawnLevel border = threesteps;
    border.cell[6][19] = Open;                       // a passable cell on the border
    DrawnLevel twostarts = threesteps;
    twostarts.cell[6][8] = Start;
    EditorScreen& e = open({threesteps, border, DrawnLevel{}, twostarts});
    const std::vector<PlacedProblem> expected = {
        {1, 19, 6, "a passable cell on the border of the grid"},
        {2, -1, -1, "this level has no Start cell"},
        {2, -1, -1, "this level has no Exit: only the last level, the closing screen, may have none"},
        {3, 8, 6, "a second Start cell: a level has exactly one"},
    };
    ASSERT_EQ(e.problems().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(e.problems()[i].level, expected[i].level);
        EXPECT_EQ(e.problems()[i].x, expected[i].x);
        EXPECT_EQ(e.problems()[i].y, expected[i].y);
        EXPECT_EQ(e.problems()[i].what, expected[i].what);
    }
    // Mended, they go.
    press(e, KEY_PGDN);
    for (int i = 0; i < 19; ++i)
        press(e, KEY_RIGHT);
    for (int i = 0; i < 6; ++i)
        press(e, KEY_DOWN);
    type(e, "#");
    EXPECT_EQ(e.problems().size(), expected.size() - 1);
}

TEST_F(EditorTest, TheLevelOnTheScreenShowsItsProblemsAfterTwentyOthers)
{
    DrawnLevel leak = threesteps;
    leak.cell[5][7] = Void;                          // a gap in the ceiling above (7, 6)
    std::vector<DrawnLevel> levels(21, DrawnLevel{}); // 21 levels without a Start
    levels.push_back(leak);
    levels.push_back(threesteps);
    EditorScreen& e = open(levels, 21);
    bool found = false;
    for (const PlacedProblem& p : e.problems())
        found |= p.level == 21 && p.x == 7 && p.y == 6;
    EXPECT_TRUE(found);
}

TEST_F(EditorTest, ProblemCellsAreMarkedOnTheGrid)
{
    DrawnLevel border = threesteps;
    border.cell[6][19] = Open;
    EditorScreen& e = open({border});
    BITMAP* frame = create_bitmap(editorwidth, editorheight);
    ASSERT_NE(frame, nullptr);
    BitmapCanvas framecanvas(frame);
    ASSERT_TRUE(e.draw(framecanvas, true));
    const int orange = makecol(255, 150, 0);
    // The mark is drawn inside its cell, a few pixels in from its edge; an
    // Open cell without a problem is black there.
    const auto marked = [&](int x, int y) {
        return getpixel(frame, gridleft + x * gridcell + 4, gridtop + y * gridcell + gridcell / 2) == orange;
    };
    EXPECT_TRUE(marked(19, 6));
    EXPECT_FALSE(marked(12, 6));
    EXPECT_EQ(getpixel(frame, gridleft + 12 * gridcell + 4, gridtop + 6 * gridcell + gridcell / 2), makecol(0, 0, 0));
    // Not drawn again while nothing changes.
    EXPECT_FALSE(e.draw(framecanvas, false));
    destroy_bitmap(frame);
}

// The checks of a set name the first cell of a kind of problem in a level;
// the editor crosses out every one: here the nine cells of a row open on
// the right, each marked on the grid.
TEST_F(EditorTest, EveryCellWithAProblemIsCrossedOut)
{
    const DrawnLevel open = room("     ##########", "     #S..E.....", "     ##########");
    EditorScreen& e = this->open({open});
    std::set<int> columns;
    for (const PlacedProblem& p : e.problems()) {
        EXPECT_EQ(p.y, 6) << p.what;
        EXPECT_EQ(p.what, "no Wall right of this cell: a beam going right would leave the grid");
        columns.insert(p.x);
    }
    EXPECT_EQ(columns, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(e.problems().size(), columns.size()) << "each cell once";

    BITMAP* frame = create_bitmap(editorwidth, editorheight);
    ASSERT_NE(frame, nullptr);
    BitmapCanvas framecanvas(frame);
    ASSERT_TRUE(e.draw(framecanvas, true));
    const int orange = makecol(255, 150, 0);
    for (int x = 5; x < 20; ++x)
        EXPECT_EQ(getpixel(frame, gridleft + x * gridcell + 4, gridtop + 6 * gridcell + gridcell / 2) == orange,
                  columns.count(x) > 0)
            << "column " << x;
    destroy_bitmap(frame);
}

// F5 plays the levels without problems; the last of them is their closing
// screen, whose exit ends nothing, unless it is the only one. The editor
// says so before F5 is pressed, and after.
TEST_F(EditorTest, F5SaysWhenTheExitWillEndNothing)
{
    DrawnLevel leak = threesteps;
    leak.cell[5][7] = Void;
    const struct {
        const char* what;
        std::vector<DrawnLevel> levels;
        int level;
        const char* note;                    // a part of what the editor says; "" for nothing
    } cases[] = {
        {"a set of one level", {threesteps}, 0, ""},
        {"the first of two", {threesteps, threesteps}, 0, ""},
        {"the closing screen", {threesteps, threesteps}, 1, "the closing screen"},
        {"the levels after it have problems", {threesteps, threesteps, leak}, 1, "levels after this one have problems"},
        {"the only level played, those after it have problems", {threesteps, leak, leak}, 0, ""},
        {"a level after it without problems", {threesteps, leak, threesteps}, 0, ""},
        {"a level without an exit", {noexit}, 0, ""},
        {"a level with problems", {leak, threesteps}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScreen& e = open(c.levels, c.level);
        const std::string note = e.playnote();
        if (*c.note) {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
            EXPECT_NE(note.find("the exit ends nothing"), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
    EditorScreen& e = open({threesteps, threesteps}, 1);
    press(e, KEY_F5);
    EXPECT_TRUE(e.playing());
    EXPECT_NE(e.message().find("its exit ends nothing"), std::string::npos) << e.message();
}

// A larger window grows the whole editor alike: at 2048 x 1536 every
// length is twice that of 1024 x 768, and the mouse paints the cell drawn
// under it.
TEST_F(EditorTest, TheEditorGrowsWithItsWindow)
{
    const EditorLayout same = editorlayout(editorwidth, editorheight);
    EXPECT_EQ(same.gridleft, gridleft);
    EXPECT_EQ(same.gridtop, gridtop);
    EXPECT_EQ(same.gridcell, gridcell);
    EXPECT_EQ(same.paletteleft, paletteleft);
    EXPECT_EQ(same.palettetop, palettetop);
    EXPECT_EQ(same.paletterow, paletterow);
    const EditorLayout twice = editorlayout(2 * editorwidth, 2 * editorheight);
    EXPECT_EQ(twice.gridleft, 2 * gridleft);
    EXPECT_EQ(twice.gridtop, 2 * gridtop);
    EXPECT_EQ(twice.gridcell, 2 * gridcell);
    EXPECT_EQ(twice.paletteleft, 2 * paletteleft);
    EXPECT_EQ(twice.palettetop, 2 * palettetop);
    EXPECT_EQ(twice.paletterow, 2 * paletterow);
    EXPECT_EQ(twice.textsize, 2 * same.textsize);
    // A wide window grows as its height allows.
    EXPECT_EQ(editorlayout(4 * editorwidth, 2 * editorheight).gridcell, 2 * gridcell);

    EditorScreen& e = open({threesteps});
    BITMAP* frame = create_bitmap(2 * editorwidth, 2 * editorheight);
    ASSERT_NE(frame, nullptr);
    BitmapCanvas framecanvas(frame);
    ASSERT_TRUE(e.draw(framecanvas, true));
    EXPECT_EQ(e.layoutnow().gridcell, 2 * gridcell);
    // The Exit at (9, 6) drawn in its doubled cell.
    EXPECT_EQ(getpixel(frame, 2 * gridleft + 9 * 2 * gridcell + gridcell, 2 * gridtop + 6 * 2 * gridcell + gridcell),
              colorkey[Exit]);
    mouseat(e, 2 * gridleft + 12 * 2 * gridcell + gridcell, 2 * gridtop + 3 * 2 * gridcell + gridcell, 1);
    mouseat(e, 2 * gridleft + 12 * 2 * gridcell + gridcell, 2 * gridtop + 3 * 2 * gridcell + gridcell, 0);
    EXPECT_EQ(e.editedset()[0].cell[3][12], Wall);
    destroy_bitmap(frame);
}

// ---------------------------------------------------------------------------
// The solver's verdicts
// ---------------------------------------------------------------------------

TEST_F(EditorTest, VerdictsOfSmallLevels)
{
    EditorScreen& e = open({threesteps, walledoff, noexit, threesteps});
    ASSERT_EQ(e.verdict().kind, SearchVerdict::Searching);
    e.awaitverdict();
    EXPECT_EQ(e.verdict().kind, SearchVerdict::Solvable);
    EXPECT_EQ(e.verdict().walkthrough, std::vector<unsigned>(3, InRight));

    // The editor's passes read the verdict as the child writes it.
    press(e, KEY_PGDN);
    while (e.verdict().kind == SearchVerdict::Searching)
        e.pass();
    EXPECT_EQ(e.verdict().kind, SearchVerdict::NotSolvable);
    EXPECT_GE(e.verdict().states, 1u);
    while (searchprocess(e) > 0)                  // until the child is reaped
        e.pass();

    // No exit: at once, with no search.
    press(e, KEY_PGDN);
    EXPECT_EQ(e.verdict().kind, SearchVerdict::NoExit);
    EXPECT_EQ(searchprocess(e), -1);

    // A level searched before is not searched again.
    press(e, KEY_PGDN);
    EXPECT_EQ(e.verdict().kind, SearchVerdict::Solvable);
    EXPECT_EQ(searchprocess(e), -1);
    press(e, KEY_PGUP);
    press(e, KEY_PGUP);
    EXPECT_EQ(e.verdict().kind, SearchVerdict::NotSolvable);
    EXPECT_EQ(searchprocess(e), -1);
}

TEST_F(EditorTest, ALevelWithProblemsIsNotSearched)
{
    DrawnLevel twostarts = threesteps;
    twostarts.cell[6][8] = Start;
    EditorScreen& e = open({twostarts});
    EXPECT_EQ(e.verdict().kind, SearchVerdict::None);
    EXPECT_EQ(searchprocess(e), -1);
}

TEST_F(EditorTest, AChangeStopsTheSearchUnderWayAndStartsAnother)
{
    // Built-in level 15 takes the solver seconds.
    std::vector<DrawnLevel> builtin;
    std::string errors;
    ASSERT_TRUE(readdrawnset(builtinlevelstext, "builtin", builtin, errors)) << errors;
    EditorScreen& e = open(builtin, 15);
    const pid_t first = searchprocess(e);
    ASSERT_GT(first, 0);
    EXPECT_EQ(e.verdict().kind, SearchVerdict::Searching);
    // The cursor's cell, (0, 0), is outside the level's rooms.
    type(e, "#");
    EXPECT_TRUE(reaped(first));
    const pid_t second = searchprocess(e);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    // Going to another level stops it too; leaving the editor stops the last.
    press(e, KEY_PGDN);
    EXPECT_TRUE(reaped(second));
    const pid_t third = searchprocess(e);
    ASSERT_GT(third, 0);
    e.leave();
    EXPECT_TRUE(reaped(third));
    EXPECT_EQ(searchprocess(e), -1);
}

// ---------------------------------------------------------------------------
// Playing from the editor
// ---------------------------------------------------------------------------

TEST_F(EditorTest, ALevelWithProblemsIsNotPlayedAndOthersProblemsAreLeftOut)
{
    DrawnLevel twostarts = threesteps;
    twostarts.cell[6][8] = Start;
    EditorScreen& e = open({twostarts, walledoff, threesteps});
    press(e, KEY_F5);
    EXPECT_FALSE(e.playing());
    EXPECT_EQ(e.message(), "Level 0 has problems: it cannot be played until they are mended");
    EXPECT_TRUE(builtinlevelsinplay());

    // Level 2 is played among the levels without problems: 1 and 2.
    press(e, KEY_PGDN);
    press(e, KEY_PGDN);
    press(e, KEY_F5);
    EXPECT_TRUE(e.playing());
    EXPECT_EQ(levelcount, 2);
    EXPECT_EQ(curlevel, 1);
    EXPECT_EQ(level[0][6][9], Wall);                // walled off
    EXPECT_EQ(level[1][6][9], Exit);                // three steps
    EXPECT_EQ(px, 6);
    EXPECT_EQ(py, 6);
}

// ---------------------------------------------------------------------------
// Playing from the editor, in the real loop
// ---------------------------------------------------------------------------

namespace {

// The editor in the real loop, headless.
class EditorLoop : public EditorTest {
protected:
    void TearDown() override
    {
        rig::releaseall();
        EditorTest::TearDown();
    }
    rig::HeadlessLoop loop;
};

} // namespace

TEST_F(EditorLoop, TestPlayComesBackToTheEditorAsItWas)
{
    auto owned = std::make_unique<EditorScreen>(path, std::vector<DrawnLevel>{threesteps, noexit}, 0);
    EditorScreen* e = owned.get();
    std::vector<std::string> seen;
    int walked = 0;
    loop.atwait = [&](int wait) {
        switch (wait) {
        case 1:
            queue(KEY_3, '#');                       // Wall on (0, 0): a change to undo afterwards
            break;
        case 2:
            EXPECT_EQ(e->editedset()[0].cell[0][0], Wall);
            queue(KEY_F5);
            break;
        case 3:
            // The play screen runs the edited set from the level's Start.
            EXPECT_TRUE(e->playing());
            EXPECT_FALSE(builtinlevelsinplay());
            EXPECT_EQ(levelcount, 2);
            EXPECT_EQ(curlevel, 0);
            EXPECT_EQ(px, 6);
            EXPECT_EQ(py, 6);
            rig::holdkeys({KEY_RIGHT});
            break;
        default:
            if (walked == 0 && px == 9) {            // on the Exit, three cells right
                walked = wait;
                EXPECT_GT(levelendtimer, 0);
                rig::releaseall();
                rig::tap(KEY_ESC);
            } else if (walked && wait == walked + 1) {
                queue(KEY_Z, 0, true);
            } else if (walked && wait == walked + 2) {
                // Back in the editor, its cursor where it was and the change
                // undone.
                EXPECT_FALSE(e->playing());
                EXPECT_EQ(e->editedset()[0], threesteps);
                EXPECT_EQ(e->cursorx(), 1);
                EXPECT_EQ(e->cursory(), 0);
                queue(KEY_ESC);                      // nothing unsaved: the editor ends
            } else if (wait > 40) {
                ADD_FAILURE() << "the play never reached the exit or never came back";
                endgame();
            }
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    EXPECT_GT(walked, 3);
}

// The test play of a set of one level ends at its exit, as any level's
// exit ends it: the pause, then the level begins again.
TEST_F(EditorLoop, TheTestPlayOfASetOfOneLevelEndsAtItsExit)
{
    auto owned = std::make_unique<EditorScreen>(path, std::vector<DrawnLevel>{threesteps}, 0);
    EditorScreen* e = owned.get();
    int exitat = 0, againat = 0;
    loop.atwait = [&](int wait) {
        if (wait == 1)
            queue(KEY_F5);
        if (wait == 2) {
            EXPECT_TRUE(e->playing());
            rig::holdkeys({KEY_RIGHT});
        }
        if (e->playing() && px == 9 && exitat == 0) {
            exitat = wait;
            EXPECT_EQ(levelendtimer, levelendpause);
            rig::releaseall();
        }
        if (exitat && againat == 0 && levelendtimer == 0) {
            againat = wait;
            EXPECT_EQ(curlevel, 0);
            EXPECT_EQ(px, 6) << "the level begins again on its Start";
            rig::tap(KEY_ESC);
        }
        if (againat && !e->playing())
            queue(KEY_ESC);                          // nothing unsaved: the editor ends
        if (wait > 60) {
            ADD_FAILURE() << "the play never reached the exit or never ended";
            endgame();
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    EXPECT_GT(exitat, 0);
    EXPECT_EQ(againat, exitat + levelendpause);
}

// A click made while a level is played from the editor is the play's (which
// takes none): back in the editor it paints nothing.
TEST_F(EditorLoop, AClickDuringAPlayIsNotTheEditorsAfterIt)
{
    auto owned = std::make_unique<EditorScreen>(path, std::vector<DrawnLevel>{threesteps}, 0);
    EditorScreen* e = owned.get();
    loop.atwait = [&](int wait) {
        switch (wait) {
        case 1:
            queue(KEY_F5);
            break;
        case 2:
            EXPECT_TRUE(e->playing());
            mouse_x = cellmiddlex(10);
            mouse_y = cellmiddley(10);
            mouse_callback(MOUSE_FLAG_MOVE | MOUSE_FLAG_LEFT_DOWN);
            mouse_callback(MOUSE_FLAG_LEFT_UP);
            break;
        case 3:
            rig::tap(KEY_ESC);
            break;
        case 5:
            EXPECT_FALSE(e->playing());
            EXPECT_EQ(e->editedset()[0], threesteps);
            queue(KEY_ESC);                          // nothing unsaved: the editor ends
            break;
        default:
            if (wait > 8) {
                ADD_FAILURE() << "the editor did not end";
                endgame();
            }
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
}

TEST_F(EditorLoop, TheWalkthroughFoundIsReplayedAndTheEditorComesBack)
{
    auto owned = std::make_unique<EditorScreen>(path, std::vector<DrawnLevel>{threesteps, noexit}, 0);
    EditorScreen* e = owned.get();
    e->awaitverdict();
    ASSERT_EQ(e->verdict().kind, SearchVerdict::Solvable);
    int exitat = 0, backat = 0;
    loop.atwait = [&](int wait) {
        if (wait == 1) {
            queue(KEY_F6);
            return;
        }
        if (e->playing() && px == 9 && exitat == 0)
            exitat = wait;
        if (!e->playing() && exitat && backat == 0) {
            backat = wait;
            queue(KEY_ESC);
        }
        if (wait > 40)
            endgame();
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    // F6 in pass 2; its three passes from pass 3 reach the exit, seen at the
    // fifth wait; the replay stays there a second more, then ends by itself.
    EXPECT_EQ(exitat, 5);
    EXPECT_GE(backat, exitat + 10);
    EXPECT_LE(backat, exitat + 12);
}

// The window's close button, with a change unsaved, even while a level is
// test-played: the play ends, the editor asks, and the button again closes
// the game.
TEST_F(EditorLoop, TheCloseButtonAsksFirstWhenSomethingIsUnsaved)
{
    auto owned = std::make_unique<EditorScreen>(path, std::vector<DrawnLevel>{threesteps, noexit}, 0);
    EditorScreen* e = owned.get();
    int lastwait = 0;
    loop.atwait = [&](int wait) {
        lastwait = wait;
        if (wait == 1)
            queue(KEY_3, '#');
        if (wait == 2)
            queue(KEY_F5);
        if (wait == 3) {
            EXPECT_TRUE(e->playing());
            closebutton();
        }
        if (wait == 4) {
            EXPECT_NE(e->message().find("unsaved"), std::string::npos) << e->message();
            closebutton();
        }
        if (wait > 10)
            endgame();
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    EXPECT_EQ(lastwait, 4);
}

// A search that ran out of memory says which limit stopped it: its own cap,
// or a limit the system set on the game from outside (ulimit -d here),
// which it met first.
TEST(EditorVerdict, OutOfMemoryNamesTheLimitInForce)
{
    SearchVerdict v;
    v.kind = SearchVerdict::Unknown;
    v.states = 1234567;
    v.depth = 40;
    const std::string after = " after 1,234,567 states; no walkthrough is shorter than 40 steps.";
    EXPECT_EQ(verdicttext(v, false), "Unknown: the search spent its time" + after);
    v.outofmemory = true;
    v.memorylimit = std::size_t(512) << 20;
    EXPECT_EQ(verdicttext(v, false), "Unknown: the search spent its memory (512 MB)" + after);
    v.systemlimit = true;
    v.memorylimit = std::size_t(40) << 20;
    EXPECT_EQ(verdicttext(v, false), "Unknown: the search ran out of memory (the system's limit on the game, 40 MB)" +
                                         after);
    v.memorylimit = 0;
    EXPECT_EQ(verdicttext(v, false), "Unknown: the search ran out of memory (the system had no more)" + after);

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator ends a process out of memory rather than fail the allocation";
#else
    // Level 15's search under a limit of a few megabytes more than the game
    // has: the child reports that limit.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        long kb = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.compare(0, 7, "VmData:") == 0)
                kb = std::stol(line.substr(7));
        const rlim_t limit = rlim_t(kb + 8 * 1024) * 1024;
        const rlimit data{limit, limit};
        if (kb == 0 || setrlimit(RLIMIT_DATA, &data) != 0)
            _exit(10);
        SearchQuestion question;
        question.kind = SearchQuestion::Hint;
        question.history.push_back(Session(15).state());
        BackgroundSearch search;
        search.start(question);
        search.wait();
        const SearchVerdict& got = search.verdict();
        if (got.kind != SearchVerdict::Unknown)
            _exit(11);
        if (!got.outofmemory || !got.systemlimit)
            _exit(12);
        _exit(got.memorylimit == std::size_t(limit) ? 0 : 13);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit set, 11: not unknown, 12: not the system's, 13: not its limit";
#endif
}
