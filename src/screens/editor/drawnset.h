// The level set being drawn in the editor: its levels as cells and titles,
// every change to them kept for undo and redo, its text in the level format,
// and the check's problems placed on its levels and cells. Nothing here
// knows of the screen.
#pragma once

#include "rules/game.h"

#include <cstddef>
#include <string>
#include <vector>

struct DrawnLevel {
    std::string title;                       // at most 60 bytes, no blanks at either end
    int cell[levelsize][levelsize]{};        // tile codes, [y][x]; all Void to begin with

    bool operator==(const DrawnLevel& o) const;
    bool operator!=(const DrawnLevel& o) const { return !(*this == o); }
};

// The text of levels in the level format: the first line, then each level's
// "level" line and its 20 rows. Reading it back gives the same levels.
std::string levelsettext(const std::vector<DrawnLevel>& levels);

// The line of level n's "level" line in that text (both from 1), and of its
// row y.
constexpr int levelline(int n) { return 2 + (levelsize + 1) * n; }
constexpr int rowline(int n, int y) { return levelline(n) + 1 + y; }

// Reads the levels drawn in text, whether or not they pass the checks. False
// when they cannot all be read whole; errors then holds the reader's
// problems, one line each, "NAME:LINE:COLUMN: what is wrong".
bool readdrawnset(const std::string& text, const std::string& name, std::vector<DrawnLevel>& levels,
                  std::string& errors);

// A problem the checks found, on a level: on one of its cells, or (x and y
// -1) on the level as a whole.
struct PlacedProblem {
    int level;
    int x, y;
    std::string what;
};

// The checks of the level format, run on levels made into text. Every
// problem found is placed on its level and cell. A check stops after 20
// problems; when it stopped before level `focus`, that level and the ones
// after it are checked again on their own, so that the level on the screen
// always shows its problems.
std::vector<PlacedProblem> checklevels(const std::vector<DrawnLevel>& levels, int focus);

// The set, and every change made to it, undone and redone in order. A change
// is one level's cells or title replaced, a level added or a level deleted.
class DrawnSet {
public:
    explicit DrawnSet(std::vector<DrawnLevel> levels);

    const std::vector<DrawnLevel>& levels() const { return drawn; }
    int levelsdrawn() const { return int(drawn.size()); }
    const DrawnLevel& operator[](int n) const { return drawn[std::size_t(n)]; }

    // Level n becomes `after` as one change; nothing happens if it is the
    // same already. False then.
    bool replace(int n, const DrawnLevel& after);
    // Level n becomes `after` as part of the last change, which replaced
    // level n (a stroke of the mouse, one change however many cells it
    // paints); false if it is the same already.
    bool amend(int n, const DrawnLevel& after);
    // A new level at index n (0 to levelsdrawn()), empty unless given;
    // false when the set holds 100 levels already.
    bool insertlevel(int n, const DrawnLevel& level = DrawnLevel{});
    // Level n goes; false when it is the only one.
    bool remove(int n);

    // Undoes the last change not undone yet, or redoes the last one undone
    // (until a new change is made). False when there is none. level is the
    // level to show afterwards: the one changed, or the one after a deleted
    // one's place.
    bool undo(int& level);
    bool redo(int& level);
    bool canundo() const { return !done.empty(); }

    // Whether the set differs from the one last saved (or opened): a change
    // undone back to that point counts as none.
    bool unsaved() const { return version != savedversion; }
    void saved() { savedversion = version; }
    // The set as it is now is not saved, whatever came before (a new file).
    void forgetsaved() { savedversion = -1; }

private:
    enum Kind { Replace, Insert, Remove };
    struct Change {
        Kind kind;
        int level;
        DrawnLevel before, after;            // as Replace needs them; Insert has after, Remove before
        long version, previous;              // the set's version after it and before it
    };
    void apply(const Change& c, bool forward);
    void record(Change c);

    std::vector<DrawnLevel> drawn;
    std::vector<Change> done, undone;
    long version = 0, savedversion = 0, nextversion = 1;
};
