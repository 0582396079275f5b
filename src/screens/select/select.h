// The level select: every level of the set in play as a picture of its
// first frame, in a grid that fits the screen, with its number, title, and
// whether it was completed, the player's best and the par. Built-in levels
// above the highest reached are locked; a set from a file has every level
// open. Arrows move the choice, Enter plays it, W watches the level's
// shortest walkthrough and B the player's best run, E opens the level editor
// on it and N on a new level, O opens the settings, F1 or '?' shows the card
// of keys and colours, Esc quits (where the platform lets a game end); a
// click picks a level, and a click on the chosen one plays it. Back from a level, the
// choice is the level the player left (the next one, after an exit).
#pragma once

#include "screens/screen.h"
#include "session/session.h"

#include <string>
#include <vector>

class SelectScreen : public Screen {
public:
    explicit SelectScreen(int choice);

    unsigned contexts() const override { return Choosing; }
    void press(const Press& press) override;
    void pass() override;
    bool draw(Canvas& canvas, bool redraw) override;
    bool still() const override { return !card; }

    int choice() const { return chosen; }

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
    void reload(bool quiet);            // the progress and the records, read again
    std::vector<std::string> facts(int n) const;
    std::string keysline() const;       // the line of keys at the bottom

    int chosen;
    int highest = 0;                    // the highest built-in level reached
    Records records;
    Grid grid;
    std::string said;                   // a line for the player, until the choice moves
    std::string savescue;               // what the keeper said when last drawn
    bool changed = true;
    bool card = false;                  // the card of keys and colours is shown
};
