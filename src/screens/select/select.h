// The level select: every level of a set as a picture of its first frame,
// in a grid that fits the screen, with its number, title, and whether it
// was completed, the player's best and the par. Tab goes through the sets
// it offers: the built-in levels, the lessons, a set opened from a file (or
// a shared level), the level of the day and a new level at three
// difficulties, the last two made by the generator in the background and
// proven by the solver. Built-in levels above the highest reached are
// locked; every other set has every level open. Arrows move the choice, Enter plays it, W watches the level's
// shortest walkthrough and B the player's best run, E opens the level editor
// on it and N on a new level, O opens the settings, F1 or '?' shows the card
// of keys and colours, Ctrl+C copies the chosen level's share code, Esc
// quits (where the platform lets a game end); a click picks a level, and a
// click on the chosen one plays it. Back from a level, the
// choice is the level the player left (the next one, after an exit).
#pragma once

#include "screens/screen.h"
#include "screens/searcher.h"
#include "session/session.h"

#include <memory>
#include <string>
#include <vector>

// The sets of levels the level select offers, in the order Tab takes them.
enum class Shelf { Builtin, Lessons, Opened, Today, NewEasy, NewMiddle, NewHard };
constexpr int shelfcount = 7;

class SelectScreen : public Screen {
public:
    explicit SelectScreen(int choice);

    unsigned contexts() const override { return Choosing; }
    void press(const Press& press) override;
    void pass() override;
    bool draw(Canvas& canvas, bool redraw) override;
    bool still() const override { return !card; }

    int choice() const { return chosen; }
    Shelf shelf() const { return onshelf; }
    // What the set shown is called ("the lessons", "a new level, easy").
    std::string shelfname(Shelf shelf) const;
    // Whether a level is being made for the set shown, and is not there yet.
    bool making() const { return maker && maker->running(); }

    // Where level n's picture is on the screen last drawn, and its cell size.
    void picture(int n, int& x, int& y, int& cell) const;
    bool locked(int n) const;
    bool completed(int n) const;
    const std::string& message() const { return said; }
    // The lines under level n's picture on the screen last drawn: its number
    // and title (on two lines when it needs them, shortened at a word with
    // "..." when still too long), then what the player has done there
    // (solved, the best, the best with a hint, the par, or locked), each as
    // wide as the tile allows; four lines at most.
    std::vector<std::string> labels(const Canvas& canvas, int n) const;
    // The same, and how many of the lines are the title's (bold).
    std::vector<std::string> labels(const Canvas& canvas, int n, int& titlelines) const;
    int labelwidth() const;             // the width they fit in, in pixels
    int labelsize() const { return grid.labelsize; }
    bool cardshown() const { return card; }

private:
    // Where each level's tile is on a screen of the given size.
    struct Grid {
        int width = 0, height = 0;      // the screen it was made for
        int levels = 0;                 // and the levels of the set shown
        int textsize = 12;              // of the heading and the lines at the bottom
        int labelsize = 10;             // of the lines under each picture
        int footer = 0;                 // the height of the lines at the bottom
        int columns = 1, rows = 1;
        int left = 0, top = 0;          // of the first tile
        int tilewidth = 0, tileheight = 0;
        int cell = 1;                   // of a level's picture
    };
    void arrange(const Canvas& canvas);
    int tileat(int x, int y) const;     // the level whose tile holds the point, or -1
    void choose(int n);
    void play();
    void watch(bool best);
    void edit(bool fresh);
    void copycode();
    void toshelf(Shelf shelf);          // shows that set, its level made first if need be
    bool putinplay();                   // the shelf's set in play; false when it is not there yet
    void taketheday();                  // the made level, when its maker is done
    bool isopen(Shelf shelf) const;
    void reload(bool quiet);            // the progress and the records, read again
    std::vector<std::string> facts(int n) const;
    std::string keysline() const;       // the line of keys at the bottom

    int chosen;
    Shelf onshelf = Shelf::Builtin;
    // The set the game started with, when not the built-in levels: its text
    // as it was (the file is read again when it has one).
    std::string opened, openedname;
    // The levels made, for the level of the day and each difficulty of a
    // new level (Today and on in Shelf's order): the set's text, "" until it
    // is made, and the shortest walkthrough the solver proved.
    struct Made {
        std::string levels;
        std::vector<unsigned> walkthrough;
        unsigned long long seed = 0;
    };
    Made made[shelfcount - int(Shelf::Today)];
    std::unique_ptr<Searcher> maker;    // the level being made, for the shelf shown
    int highest = 0;                    // the highest built-in level reached
    Records records;
    Grid grid;
    std::string said;                   // a line for the player, until the choice moves
    std::string savescue;               // what the keeper said when last drawn
    bool changed = true;
    bool card = false;                  // the card of keys and colours is shown
};
