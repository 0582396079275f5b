// The level editor: a level set drawn with the mouse or typed with the keys,
// checked after every change, searched by the solver in the background, and
// played from where it is drawn.
#pragma once

#include "screens/editor/drawnset.h"
#include "screens/screen.h"
#include "screens/searcher.h"
#include "screens/store.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The search of a level as the editor asks for it: the level as level 0 of a
// set of itself and a copy of it after it, so that it is not the set's
// closing screen, whose Exit ends nothing.
SearchQuestion levelquestion(const DrawnLevel& level);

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

class EditorScreen : public Screen {
public:
    // The levels read from the document path (screens/store.h), which was
    // as mark says when they were read; without a mark, as it is now.
    EditorScreen(std::string path, std::vector<DrawnLevel> levels, int n, const DocumentMark& mark);
    EditorScreen(std::string path, std::vector<DrawnLevel> levels, int n);

    unsigned contexts() const override;
    void press(const Press& press) override;
    void pass() override;
    bool draw(Canvas& canvas, bool redraw) override;
    bool still() const override { return !search->running(); }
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
    const Searcher& searching() const { return *search; }

    // Waits for the search under way, if any, and takes its verdict (for the
    // tests and tools).
    void awaitverdict();

    // A level added after the last, as a change of its own (undone as any),
    // and shown; false when the set holds as many levels as a set may.
    bool addlevel(const DrawnLevel& level);
    // The levels are not yet in their file (a file made new).
    void unsaved() { drawn.forgetsaved(); }

    // Called as the editor ends (to put back the set the level select had
    // in play, say).
    std::function<void()> atend;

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
    void copycode();
    bool levelhasproblems(int n) const;

    void drawgrid(Canvas& canvas);
    void drawpanel(Canvas& canvas);

    std::string path;
    DrawnSet drawn;
    int current = 0;
    int cx = 0, cy = 0;                      // the cursor cell
    int chosen = 1;                          // the tile the left button paints (tilekinds index): Wall
    Mode mode = Drawing;
    std::string title;                       // the title being typed
    std::string name;                        // the file name being typed, or the one Y replaces
    DocumentMark ondisk;                     // the file as the editor last read or wrote it
    std::string said;                        // the status line
    std::string note;                        // what F5 would tell first (playnote())

    // The mouse: the buttons held at the last pass, and the stroke under way.
    int buttonsbefore = 0;
    bool stroking = false;
    int strokebutton = 0;
    int strokex = 0, strokey = 0;            // the stroke's last cell, maybe outside the grid
    bool strokerecorded = false;             // the stroke has changed the level: it is the last change

    std::vector<PlacedProblem> found;
    std::unique_ptr<Searcher> search;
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
