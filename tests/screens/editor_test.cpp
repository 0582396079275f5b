// The level editor: the solver's verdict in words as the searcher answers,
// the check's problems on their cells, tiles put by keys and the mouse, a
// title typed, saving through the documents (a document changed or gone
// meanwhile, one that cannot be written, save as), and F5 and F6 opening
// play and the viewer above it.
#include "screensrig.h"

#include "screens/editor/drawnset.h"
#include "screens/editor/editor.h"
#include "screens/front.h"
#include "screens/play/play.h"
#include "screens/viewer/viewer.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace screens;

namespace {

// Rows 5 to 7 of a level, the rest Void.
LevelText room(const std::string& title, const std::string& r5, const std::string& r6, const std::string& r7)
{
    return LevelText{title, {"", "", "", "", "", r5, r6, r7}};
}

const LevelText threesteps = room("Three steps", "     ##########", "     #S..E....#", "     ##########");
const LevelText walledoff = room("Walled off", "     ##########", "     #S..#.E..#", "     ##########");
const LevelText noexit = room("No exit", "     ##########", "     #S.......#", "     ##########");
const LevelText nostart = room("No start", "     ##########", "     #...E....#", "     ##########");
const LevelText twostarts = room("Two starts", "     ##########", "     #S..E..S.#", "     ##########");
// No wall at the right end of the room: a beam fired right leaves the grid.
const LevelText leaking = room("Leaking", "     ##########", "     #S..E.....", "     ##########");

std::vector<DrawnLevel> drawn(const std::vector<LevelText>& levels)
{
    std::vector<DrawnLevel> read;
    std::string errors;
    EXPECT_TRUE(readdrawnset(levelset(levels), "levels", read, errors)) << errors;
    return read;
}

// The editor's own colours for what it says.
constexpr Rgb dim{170, 170, 170}, status{255, 255, 96}, problem{255, 150, 0};

const std::string path = "sets/mine.txt";

// What a document holds after a save: the set edited, what someone else put
// there, or what it held before.
enum Held { Edited, Other, Untouched };

class EditorOnCanvas : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        canvas.resize(editorwidth, editorheight);
    }

    // The editor on the levels, opened from the document at path, which
    // holds them unless told otherwise.
    EditorScreen* edit(const std::vector<LevelText>& levels, int n = 0, bool saved = true)
    {
        if (saved)
            documents.files[path] = levelsettext(drawn(levels));
        start(std::make_unique<EditorScreen>(path, drawn(levels), n));
        return top<EditorScreen>();
    }

    // The verdict's words under their heading, joined.
    std::string verdict() const
    {
        std::string words;
        bool under = false;
        for (const Text& t : canvas.texts()) {
            if (t.words == "The solver's verdict") {
                under = true;
                continue;
            }
            if (under && t.style.colour != dim)
                break;
            if (under)
                words += (words.empty() ? "" : " ") + t.words;
        }
        return words;
    }

    // The lines below the grid in the status colour, joined.
    std::string said() const
    {
        std::string words;
        for (const Text& t : canvas.texts())
            if (t.style.colour == status && t.y > gridtop + levelsize * gridcell)
                words += (words.empty() ? "" : " ") + t.words;
        return words;
    }

    // The cells of the grid crossed out: those with a line in the problems'
    // colour across them.
    std::set<std::pair<int, int>> crossed() const
    {
        std::set<std::pair<int, int>> cells;
        for (const Line& l : canvas.lines())
            if (l.colour == problem)
                cells.emplace((std::min(l.x0, l.x1) - gridleft) / gridcell, (std::min(l.y0, l.y1) - gridtop) / gridcell);
        return cells;
    }
};

} // namespace

// Whenever the level is free of problems and changed, the solver is asked
// about the level alone (a set of it and a copy after it, so that its exit
// ends it), and the verdict is said as the searcher comes to it; a level
// without an exit, or with problems, is not searched. A level as it was
// before shows the verdict it had at once.
TEST_F(EditorOnCanvas, TheVerdictAsTheSearcherAnswers)
{
    const struct {
        LevelText level;
        bool asked;
        std::string first, last;             // the verdict's words begin and end so
    } cases[] = {
        {threesteps, true, "Solvable: the shortest walkthrough takes 3 steps (proven; ", " states). F6 plays it."},
        {walledoff, true, "No walkthrough: every one of the ", " reachable states was examined, and none reaches the exit."},
        {noexit, false, "No exit: the level has no Exit cell, so it cannot be completed.", ""},
        {nostart, false, "None while the level has problems.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.title);
        host.questions.clear();
        host.answeratpoll = false;
        edit({c.level, c.level});
        ASSERT_EQ(host.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(host.questions[0].kind, SearchQuestion::Level);
            EXPECT_EQ(host.questions[0].levels, levelsettext(drawn({c.level, c.level})));
            EXPECT_EQ(verdict(), "Searching: 0 states so far, 0 steps deep.");
            host.answeratpoll = true;
            pass();
        }
        const std::string words = verdict();
        EXPECT_EQ(words.rfind(c.first, 0), 0u) << words;
        ASSERT_GE(words.size(), c.last.size());
        EXPECT_EQ(words.substr(words.size() - c.last.size()), c.last) << words;

        // A wall put in a corner, far from the room, and taken back.
        type("#");
        pass();
        EXPECT_EQ(host.questions.size(), c.asked ? 2u : 0u) << "a level changed is searched again";
        tap("CTRL+Z");
        pass();
        EXPECT_EQ(host.questions.size(), c.asked ? 2u : 0u) << "the level as it was is not";
        EXPECT_EQ(verdict(), words);
        endall();
    }
}

// Every cell with a problem is crossed out, a problem of the whole level
// frames the grid, and the level's problems are listed with their cells;
// levels with problems elsewhere are named.
TEST_F(EditorOnCanvas, ProblemsOnTheirCells)
{
    std::set<std::pair<int, int>> leaks;
    for (int x = 6; x <= 14; ++x)
        leaks.emplace(x, 6);
    const struct {
        LevelText level;
        std::set<std::pair<int, int>> crossed;
        bool framed;
        std::string heading, first;          // of the list, and its first line
    } cases[] = {
        {threesteps, {}, false, "No problems on this level", ""},
        {nostart, {}, true, "Problems: 1", "Level: this level has no Start cell"},
        {twostarts, {{12, 6}}, false, "Problems: 1", "(12,6) a second Start cell: a level has exactly one"},
        {leaking, leaks, false, "Problems: 9", "(6,6) no Wall right of this cell: a beam going right would leave the grid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.title);
        edit({c.level, threesteps});
        EXPECT_EQ(crossed(), c.crossed);
        const int right = gridleft + levelsize * gridcell, bottom = gridtop + levelsize * gridcell;
        const bool framed = canvas.pixel(gridleft - 3, gridtop + 100) == problem &&
                            canvas.pixel(right + 2, gridtop + 100) == problem &&
                            canvas.pixel(gridleft + 100, gridtop - 3) == problem &&
                            canvas.pixel(gridleft + 100, bottom + 2) == problem;
        EXPECT_EQ(framed, c.framed);
        const Text* heading = canvas.textwith(c.heading);
        ASSERT_NE(heading, nullptr) << canvas.alltext();
        EXPECT_EQ(heading->style.colour, (c.first.empty() ? Rgb{255, 255, 255} : problem));
        if (!c.first.empty()) {
            EXPECT_NE(canvas.prose().find(c.first), std::string::npos) << canvas.alltext();
        }
        endall();
    }
    edit({threesteps, nostart, threesteps, twostarts});
    EXPECT_TRUE(canvas.says("On other levels too: 1 3")) << canvas.alltext();
}

// The file's cell characters typed put their tiles at the cursor and move
// it right, Enter goes to the next row's start; the left button paints the
// chosen tile (1 to 9, or a click on the palette) on every cell it crosses,
// as one change, and the right one Void.
TEST_F(EditorOnCanvas, TilesByKeysAndTheMouse)
{
    EditorScreen* editor = edit({threesteps, threesteps});
    type("#S.E%^<> ");
    tap("ENTER");
    pass();
    const int row[] = {Wall, Start, Open, Exit, Grate, Hazard, SpawnerLeft, SpawnerRight, Void};
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(editor->editedset()[0].cell[0][x], row[x]) << x;
    EXPECT_EQ(editor->cursorx(), 0);
    EXPECT_EQ(editor->cursory(), 1);
    EXPECT_TRUE(canvas.says("Cursor: column 0, row 1, Void"));

    const auto middle = [](int cell, int first) { return first + cell * gridcell + gridcell / 2; };
    const auto stroke = [&](int x0, int x1, int y, int button) {
        host.pointerx = middle(x0, gridleft), host.pointery = middle(y, gridtop), host.buttons = button;
        pass();
        host.pointerx = middle(x1, gridleft);
        pass();
        host.buttons = 0;
        pass();
    };
    type("3");                              // Open
    pass();
    EXPECT_EQ(editor->chosentile(), Open);
    stroke(2, 6, 12, 1);
    for (int x = 2; x <= 6; ++x)
        EXPECT_EQ(editor->editedset()[0].cell[12][x], Open) << x;
    stroke(3, 4, 12, 2);
    EXPECT_EQ(editor->editedset()[0].cell[12][3], Void);
    EXPECT_EQ(editor->editedset()[0].cell[12][4], Void);
    EXPECT_EQ(editor->editedset()[0].cell[12][5], Open);
    tap("CTRL+Z");
    pass();
    EXPECT_EQ(editor->editedset()[0].cell[12][3], Open) << "a stroke undone as one change";
    tap("CTRL+Z");
    pass();
    EXPECT_EQ(editor->editedset()[0].cell[12][6], Void);
    EXPECT_EQ(editor->editedset()[0].cell[12][2], Void);

    // The palette: a click on its row for the Exit.
    host.pointerx = paletteleft + 4, host.pointery = palettetop + tilekindof(Exit) * paletterow + 4;
    click(host.pointerx, host.pointery);
    pass();
    EXPECT_EQ(editor->chosentile(), Exit);
}

// Ctrl+T edits the level's title, shown as it is typed: Backspace erases a
// character, Enter keeps it without blanks at either end, as one change,
// Esc leaves it as it was, and a title is at most 60 bytes.
TEST_F(EditorOnCanvas, TypingATitle)
{
    const struct {
        const char* what;
        int erase;                           // characters erased from "Three steps"
        std::string typed;
        const char* end;                     // the key that ends it
        std::string title, said;
    } cases[] = {
        {"a title", 11, "Hello", "ENTER", "Hello", "Title kept"},
        {"blanks at its ends", 11, "  Hi  ", "ENTER", "Hi", "Title kept"},
        {"erased and typed", 6, " more", "ENTER", "Three more", "Title kept"},
        {"left as it was", 11, "Hi", "ESC", "Three steps", "The title is as it was"},
        {"too long", 0, std::string(70, 'x'), "ENTER", "Three steps" + std::string(49, 'x'), "Title kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScreen* editor = edit({threesteps, threesteps});
        tap("CTRL+T");
        pass();
        EXPECT_EQ(editor->message(), "Type the title (at most 60 bytes); Enter keeps it, Esc leaves it as it was");
        for (int i = 0; i < c.erase; ++i)
            tap("BACKSPACE");
        type(c.typed);
        pass();
        std::string typing = "Three steps";
        typing.erase(typing.size() - std::size_t(c.erase));
        typing = (typing + c.typed).substr(0, 60);
        const Text* shown = canvas.textwith("Level 0 of 2 (0 to 1): ");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->words, "Level 0 of 2 (0 to 1): " + typing + "_") << "the title as it is typed";
        EXPECT_EQ(shown->style.colour, status);
        if (c.typed.size() > 60) {
            EXPECT_EQ(editor->message(), "A title is at most 60 bytes");
        }
        tap(c.end);
        pass();
        EXPECT_EQ(editor->editedset()[0].title, c.title);
        EXPECT_EQ(editor->message(), c.said);
        EXPECT_TRUE(canvas.says("Level 0 of 2 (0 to 1): " + c.title)) << canvas.alltext();
        const bool changed = c.title != "Three steps";
        EXPECT_EQ(canvas.says("(unsaved changes)"), changed);
        if (changed) {
            tap("CTRL+Z");
            pass();
            EXPECT_EQ(editor->editedset()[0].title, "Three steps") << "a title undone";
        }
        endall();
    }
}

// Ctrl+S writes the whole set through the documents, when the document is as
// the editor read it; one changed or gone since is asked about first (Y
// writes, R reads it again, any other key leaves it), one that cannot be
// written is said with a way out.
TEST_F(EditorOnCanvas, Saving)
{
    const std::string other = levelsettext(drawn({walledoff}));
    const std::string changedon = path + " changed on disk since the editor read it. Y overwrites it, R reloads it (the "
                                         "changes here are lost), Ctrl+Shift+S saves under another name; any other "
                                         "key goes on editing";
    const std::string gone = path + " is gone from the disk since the editor read it. Y writes it again, Ctrl+Shift+S "
                                    "saves under another name; any other key goes on editing";
    const std::string made = path + " was made on disk by someone else since the editor opened it. Y overwrites it, "
                                    "R reloads it (the changes here are lost), Ctrl+Shift+S saves under another name; "
                                    "any other key goes on editing";
    const struct {
        const char* what;
        bool saved;                          // the document held the set when the editor opened it
        std::function<void(MemoryDocuments&)> meanwhile;
        std::string asked;                   // the question, if any
        const char* answer;
        std::string said;
        Held after;                          // what the document holds after
        int levels;                          // in the editor after
        bool unsaved;                        // changes in the editor that the document has not
    } cases[] = {
        {"as it was", true, [](MemoryDocuments&) {}, "", "", "Saved 2 levels to " + path, Edited, 2, false},
        {"a new set", false, [](MemoryDocuments&) {}, "", "", "Saved 2 levels to " + path, Edited, 2, false},
        {"changed, overwritten", true, [&](MemoryDocuments& d) { d.files[path] = other; }, changedon, "'y'",
         "Saved 2 levels to " + path, Edited, 2, false},
        {"changed, reloaded", true, [&](MemoryDocuments& d) { d.files[path] = other; }, changedon, "'r'",
         "Reloaded " + path + ": 1 level", Other, 1, false},
        {"changed, left", true, [&](MemoryDocuments& d) { d.files[path] = other; }, changedon, "SPACE",
         "Not saved; " + path + " is as it is on disk", Other, 2, true},
        {"gone, written again", true, [](MemoryDocuments& d) { d.files.erase(path); }, gone, "'Y'",
         "Saved 2 levels to " + path, Edited, 2, false},
        {"made meanwhile", false, [&](MemoryDocuments& d) { d.files[path] = other; }, made, "ESC",
         "Not saved; " + path + " is as it is on disk", Other, 2, true},
        {"read-only", true, [](MemoryDocuments& d) { d.readonly.insert(path); }, "", "",
         path + ": read-only, so not written; Ctrl+Shift+S saves under another name", Untouched, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        documents = MemoryDocuments();
        EditorScreen* editor = edit({threesteps, threesteps}, 0, c.saved);
        const std::string before = documents.files.count(path) ? documents.files[path] : "";
        type("#");                          // a wall in the corner
        pass();
        EXPECT_TRUE(canvas.says("Ports level editor: " + path + "   (unsaved changes)")) << canvas.alltext();
        const std::string edited = levelsettext(editor->editedset().levels());
        c.meanwhile(documents);
        const std::string there = documents.files.count(path) ? documents.files[path] : "";
        tap("CTRL+S");
        pass();
        if (!c.asked.empty()) {
            EXPECT_EQ(editor->message(), c.asked);
            EXPECT_EQ(said(), c.asked);
            EXPECT_EQ(documents.files.count(path) ? documents.files[path] : "", there) << "nothing written yet";
            tap(c.answer);
            pass();
        }
        EXPECT_EQ(editor->message(), c.said);
        EXPECT_EQ(said(), c.said);
        const std::string now = documents.files.count(path) ? documents.files[path] : "";
        EXPECT_EQ(now, c.after == Edited ? edited : c.after == Other ? there : before);
        EXPECT_EQ(editor->editedset().levelsdrawn(), c.levels);
        EXPECT_EQ(canvas.says("(unsaved changes)"), c.unsaved);
        endall();
    }
}

// Ctrl+Shift+S saves under a name typed in the editor, from the document's
// own; a name another document has is asked about first; the editor has the
// new document from then on.
TEST_F(EditorOnCanvas, SaveAs)
{
    const std::string other = "sets/other.txt", kept = levelsettext(drawn({walledoff}));
    const struct {
        const char* what;
        int erase;                           // characters of the name erased
        std::string typed;
        const char* end;
        const char* answer;                  // to the question, if one is asked
        std::string said, file, written;     // the editor's file after, and the document written
    } cases[] = {
        {"a new name", 8, "yours.txt", "ENTER", nullptr, "Saved 2 levels to sets/yours.txt", "sets/yours.txt",
         "sets/yours.txt"},
        {"another's name, replaced", 8, "other.txt", "ENTER", "'y'", "Saved 2 levels to " + other, other, other},
        {"another's name, left", 8, "other.txt", "ENTER", "'n'", "Not saved; " + other + " is as it was", path, ""},
        {"its own name", 0, "", "ENTER", nullptr, "Saved 2 levels to " + path, path, path},
        {"no name", 13, "", "ENTER", nullptr, "No name: not saved", path, ""},
        {"Esc", 3, "abc", "ESC", nullptr, "Not saved", path, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        documents = MemoryDocuments();
        documents.files[other] = kept;
        EditorScreen* editor = edit({threesteps, threesteps});
        const std::map<std::string, std::string> before = documents.files;
        type("#");
        tap("CTRL+SHIFT+S");
        pass();
        EXPECT_EQ(editor->message(), "Save under the name (Enter saves, Esc leaves it unsaved)");
        EXPECT_TRUE(canvas.says("Save as: " + path + "_"));
        for (int i = 0; i < c.erase; ++i)
            tap("BACKSPACE");
        type(c.typed);
        pass();
        const std::string name = path.substr(0, path.size() - std::size_t(c.erase)) + c.typed;
        EXPECT_TRUE(canvas.says("Save as: " + name + "_")) << canvas.alltext();
        tap(c.end);
        pass();
        if (c.answer) {
            EXPECT_EQ(editor->message(), other + " is there already. Y replaces it; any other key leaves it as it is");
            tap(c.answer);
            pass();
        }
        EXPECT_EQ(editor->message(), c.said);
        EXPECT_EQ(editor->file(), c.file);
        EXPECT_TRUE(canvas.says("Ports level editor: " + c.file));
        for (const auto& [name, text] : documents.files)
            EXPECT_EQ(text, name == c.written ? levelsettext(editor->editedset().levels()) : before.at(name))
                << name;
        endall();
    }
}

// F5 plays the level drawn above the editor, with the key line's Esc back to
// the editor, from which it comes back as it was; F6 plays the walkthrough
// the solver found in the viewer, which ends with it. A level with problems
// is not played, and one whose exit would end nothing is said to be so.
TEST_F(EditorOnCanvas, PlayingTheLevelAndItsWalkthrough)
{
    EditorScreen* editor = edit({threesteps, threesteps});
    tap("F5");
    pass();
    EXPECT_EQ(editor->message(), "Played level 0");
    PlayScreen* play = top<PlayScreen>();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(host.pointershown);
    EXPECT_NE(canvas.prose().find("Esc editor   F1 help"), std::string::npos) << canvas.alltext();
    hold("RIGHT");
    passes(3);
    release("RIGHT");
    pass();
    EXPECT_TRUE(canvas.says("Level complete in 3 steps: your first record of it.")) << canvas.alltext();
    tap("ESC");
    passes(2);
    EXPECT_EQ(top<EditorScreen>(), editor);
    EXPECT_TRUE(host.pointershown) << "the editor is drawn with the mouse";
    EXPECT_TRUE(canvas.says("Ports level editor: " + path));
    EXPECT_FALSE(canvas.says("(unsaved changes)"));

    tap("F6");
    pass();
    EXPECT_EQ(editor->message(), "Played the shortest walkthrough of level 0");
    ViewerScreen* viewer = top<ViewerScreen>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->titleline(), "Level 0: Three steps   the shortest walkthrough found");
    EXPECT_EQ(viewer->length(), 3u + 10u) << "the walkthrough, and a second on its exit";
    int passed = 0;
    while (top<ViewerScreen>() && passed < 40)
        pass(), ++passed;
    EXPECT_EQ(passed, 14);
    EXPECT_EQ(top<EditorScreen>(), editor);
    endall();

    host.answeratpoll = false;
    editor = edit({threesteps, threesteps});
    tap("F6");
    pass();
    EXPECT_EQ(editor->message(), "No walkthrough found yet");
    EXPECT_EQ(top<EditorScreen>(), editor);
    endall();

    const struct {
        std::vector<LevelText> levels;
        int level;
        std::string note, said;
        bool played;
    } cases[] = {
        // A set of one level ends at its exit as any level does.
        {{threesteps}, 0, "", "Played level 0", true},
        {{threesteps, threesteps}, 1, "F5 plays the closing screen: the exit ends nothing here.",
         "Played level 1, as the last level played: its exit ends nothing", true},
        {{threesteps, threesteps, nostart},
         1,
         "The levels after this one have problems, so F5 plays it as the last level: the exit ends nothing.",
         "Played level 1, as the last level played: its exit ends nothing",
         true},
        {{threesteps, nostart}, 0, "", "Played level 0", true},
        {{nostart, threesteps}, 0, "", "Level 0 has problems: it cannot be played until they are mended", false},
    };
    host.answeratpoll = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        editor = edit(c.levels, c.level);
        EXPECT_EQ(editor->playnote(), c.note);
        if (!c.note.empty()) {
            const Text* note = canvas.textwith(c.note.substr(0, 20));
            ASSERT_NE(note, nullptr) << canvas.alltext();
            EXPECT_EQ(note->style.colour, status);
        }
        tap("F5");
        pass();
        EXPECT_EQ(editor->message(), c.said);
        EXPECT_EQ(top<PlayScreen>() != nullptr, c.played);
        endall();
    }
}
