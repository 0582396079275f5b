// The level editor: a level set drawn with the mouse or typed with the keys,
// checked after every change, searched by the solver in the background, and
// played from where it is drawn.
#pragma once

#include "platform/background.h"
#include "screens/editor/drawnset.h"
#include "files/files.h"
#include "platform/loop.h"
#include "solver/search.h"

#include <allegro.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The search of a level as the editor runs it: the level as level 0 of a set
// of itself and a copy of it after it, so that it is not the set's closing
// screen, whose Exit ends nothing.
SearchJob levelsearch(const DrawnLevel& level);

// Where the editor draws the level's cells and the palette of tiles, on a
// screen of 1024 x 768 pixels, its window's size at first.
constexpr int editorwidth = 1024, editorheight = 768;
constexpr int gridleft = 16, gridtop = 48, gridcell = 30;
constexpr int paletteleft = 640, palettetop = 72, paletterow = 30;

// The same on a screen of any size: all of it grown (or shrunk) alike, as
// much as the screen allows in both directions; at 1024 x 768 the numbers
// above.
struct EditorLayout {
    int width, height;                       // the screen's
    int gridleft, gridtop, gridcell;
    int paletteleft, palettetop, paletterow;
    int textsize;                            // the em of the editor's text
    int unit(int pixels) const;              // a length of the 1024 x 768 layout, grown alike
};
EditorLayout editorlayout(int width, int height);

// Opens the level set in path for the editor, on level n (-1: level 0),
// before the screen opens: a file that does not exist yet is a new set of
// one empty level. Refuses, with the reasons on err and false, a path that
// is not a regular file, a file that cannot be read or whose levels cannot
// all be read whole (problems the checks find do not stop it), a level n the
// set does not have, and a new file that could not be written.
bool openeditor(const char* path, int n, std::FILE* err);

// The editor's screen on the set opened.
std::unique_ptr<Screen> openededitor();

class EditorScreen : public Screen {
public:
    // The levels read from path, whose file was as mark says when they were
    // read; without a mark, the file as it is now.
    EditorScreen(std::string path, std::vector<DrawnLevel> levels, int n, const FileMark& mark);
    EditorScreen(std::string path, std::vector<DrawnLevel> levels, int n);

    unsigned contexts() const override;
    void press(const Press& press) override;
    void pass() override;
    bool draw(BITMAP* frame, bool redraw) override;
    bool closing() override;
    void leave() override;

    // What it holds now.
    const DrawnSet& editedset() const { return drawn; }
    int currentlevel() const { return current; }
    int cursorx() const { return cx; }
    int cursory() const { return cy; }
    int chosentile() const { return tilekinds[chosen].tile; }
    const std::vector<PlacedProblem>& problems() const { return found; }
    const SearchVerdict& verdict() const { return shown; }
    const std::string& message() const { return said; }
    const std::string& file() const { return path; }      // the file saved to
    // What F5 would tell before playing the level: its exit ends nothing
    // when it is the last of the levels played (the closing screen); "" if
    // nothing needs telling.
    std::string playnote() const;
    bool playing() const { return above; }
    // Where the editor draws, on the screen it last drew on (1024 x 768
    // before its first frame); the mouse is read by it.
    const EditorLayout& layoutnow() const { return shape; }
    pid_t searchprocess() const { return search.pid(); }   // the child searching, or -1

    // Waits for the search under way, if any, and takes its verdict (for the
    // tests and tools).
    void awaitverdict();

private:
    enum Mode { Drawing, TypingTitle, TypingName, AskingDelete, AskingLeave, AskingChanged, AskingReplace };

    void goback();
    void drawingpress(const Press& press);
    void drawingaction(const Press& press);
    void titlepress(const Press& press);
    void namepress(const Press& press);
    void changedpress(const Press& press);
    void put(int x, int y, int tile);
    void mouse(int x, int y, int buttons);
    int gridcolumn(int x) const;
    int gridrow(int y) const;
    int paletteentry(int x, int y) const;
    void endstroke();
    void show(int n);
    void changed();
    void updateverdict();
    void takeverdict();
    bool putinplay(int& index, int* count = nullptr);
    void notewhatplays();
    void save();
    void saveas();
    void saveunder(const std::string& name);
    bool writeset(const std::string& to);
    void reload();
    void testplay();
    void walkthrough();
    bool levelhasproblems(int n) const;

    void drawgrid(BITMAP* target);
    void drawpanel(BITMAP* target);

    std::string path;
    DrawnSet drawn;
    int current = 0;
    int cx = 0, cy = 0;                      // the cursor cell
    int chosen = 1;                          // the tile the left button paints (tilekinds index): Wall
    Mode mode = Drawing;
    std::string title;                       // the title being typed
    std::string name;                        // the file name being typed, or the one Y replaces
    FileMark ondisk;                         // the file as the editor last read or wrote it
    std::string said;                        // the status line
    std::string note;                        // what F5 would tell first (playnote())

    // The mouse: the buttons held at the last pass, and the stroke under way.
    int buttonsbefore = 0;
    bool stroking = false;
    int strokebutton = 0;
    int strokex = 0, strokey = 0;            // the stroke's last cell, maybe outside the grid
    bool strokerecorded = false;             // the stroke has changed the level: it is the last change

    std::vector<PlacedProblem> found;
    BackgroundSearch search{editorsearchlimits()};
    std::string searched;                    // what the verdict shown is about
    SearchVerdict shown;
    std::map<std::string, SearchVerdict> verdicts;   // finished ones, by what they are about

    bool above = false;                      // a play screen was opened above
    bool dirty = true;
    EditorLayout shape = editorlayout(editorwidth, editorheight);
};

// The solver's verdict in the words of the editor's panel (problems: the
// level has problems, so nothing is searched); a search out of memory names
// the limit that stopped it.
std::string verdicttext(const SearchVerdict& v, bool problems);
