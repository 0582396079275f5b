// The level set being drawn.
#include "screens/editor/drawnset.h"

#include "session/levelset.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Turns drawn levels into level-format text and back, runs the format's checks on that text, and
// keeps the edit history of a set. Checking goes through the text: the problems come back as lines
// and columns, which are turned into level indices and cells. Every edit to a set becomes a change
// record that is applied and pushed on the done stack; undo and redo move records between that
// stack and the undone one. Version numbers carried by the records tell whether the set matches
// its saved state.
bool DrawnLevel::operator==(const DrawnLevel& o) const
{
    return title == o.title && std::memcmp(cell, o.cell, sizeof cell) == 0;
}

namespace {

char characterof(int tile)
{
    for (const TileKind& kind : tilekinds)
        if (kind.tile == tile)
            return kind.character;
    return '?';   // never in a drawn level: every cell holds one of the nine tiles
}

} // namespace

std::string levelsettext(const std::vector<DrawnLevel>& levels)
{
    std::string text = "ports-levels 1\n";
    // Only a size hint: a long title may still make the string grow.
    text.reserve(text.size() + levels.size() * (levelsize + 1) * (levelsize + 3 + 1));
    for (const DrawnLevel& l : levels) {
        text += l.title.empty() ? "level\n" : "level " + l.title + "\n";
        for (int y = 0; y < levelsize; ++y) {
            text += '|';
            for (int x = 0; x < levelsize; ++x)
                text += characterof(l.cell[y][x]);
            text += "|\n";
        }
    }
    return text;
}

bool readdrawnset(const std::string& text, const std::string& name, std::vector<DrawnLevel>& levels,
                  std::string& errors)
{
    using Cells = int[levelsize][levelsize];
    const std::unique_ptr<Cells[]> cells(new Cells[maxlevelcount]);
    const std::unique_ptr<char[][leveltitlesize]> titles(new char[maxlevelcount][leveltitlesize]);
    LevelProblem problems[maxlevelproblems];
    int count = 0;
    const int n = readleveldrawings(text.data(), text.size(), cells.get(), titles.get(), problems, count);
    errors.clear();
    for (int i = 0; i < count; ++i)
        errors += levelproblemline(name, problems[i]) + "\n";
    if (n == 0)
        return false;
    // The caller's levels are replaced only here, after the read succeeded, so a failed read
    // leaves them as they were.
    levels.assign(std::size_t(n), DrawnLevel{});
    for (int i = 0; i < n; ++i) {
        levels[i].title = titles[i];
        std::memcpy(levels[i].cell, cells[i], sizeof levels[i].cell);
    }
    return true;
}

namespace {

// The problems of levels made into text, placed; the levels' indices start
// at first.
std::vector<PlacedProblem> check(const std::vector<DrawnLevel>& levels, int first, bool& full)
{
    const std::string text = levelsettext(levels);
    LevelProblem problems[maxlevelproblems];
    const int n = readlevelset(text.data(), text.size(), problems);
    full = n == maxlevelproblems;
    std::vector<PlacedProblem> placed;
    for (int i = 0; i < n; ++i) {
        const LevelProblem& p = problems[i];
        const int l = (p.line - levelline(0)) / (levelsize + 1);
        PlacedProblem q{first + l, -1, -1, p.what};
        if (p.line != levelline(l)) {
            q.y = p.line - rowline(l, 0);
            // Columns count from 1 and the row's opening bar is column 1, so cell 0 is column 2.
            q.x = p.column - 2;
        }
        placed.push_back(q);
    }
    return placed;
}

} // namespace

std::vector<PlacedProblem> checklevels(const std::vector<DrawnLevel>& levels, int focus)
{
    bool full = false;
    std::vector<PlacedProblem> placed = check(levels, 0, full);
    // A level equal to focus counts too, as its own list may have been cut short. With focus 0 a
    // second check would only repeat the first.
    if (full && placed.back().level <= focus && focus > 0) {
        // The check stopped at or before the level on the screen: the levels
        // from that one on are checked again, and their problems are the
        // second check's. Which level is the last is the same in both.
        placed.erase(std::remove_if(placed.begin(), placed.end(),
                                    [focus](const PlacedProblem& p) { return p.level >= focus; }),
                     placed.end());
        const std::vector<DrawnLevel> rest(levels.begin() + focus, levels.end());
        const std::vector<PlacedProblem> more = check(rest, focus, full);
        placed.insert(placed.end(), more.begin(), more.end());
    }
    return placed;
}

DrawnSet::DrawnSet(std::vector<DrawnLevel> levels) : drawn(std::move(levels))
{
    // A set is never empty; remove() keeps this by refusing to take the last level.
    if (drawn.empty())
        drawn.emplace_back();
}

bool DrawnSet::replace(int n, const DrawnLevel& after)
{
    if (drawn[std::size_t(n)] == after)
        return false;
    // The two zeros are versions that record() fills in.
    record(Change{Replace, n, drawn[std::size_t(n)], after, 0, 0});
    return true;
}

bool DrawnSet::amend(int n, const DrawnLevel& after)
{
    if (done.empty() || done.back().kind != Replace || done.back().level != n)
        return replace(n, after);
    if (drawn[std::size_t(n)] == after)
        return false;
    // The record keeps its before and previous, so one undo takes back the whole stroke. The fresh
    // version makes the set unsaved again if it was saved midway.
    Change& c = done.back();
    c.after = after;
    c.version = nextversion++;
    drawn[std::size_t(n)] = after;
    version = c.version;
    undone.clear();
    return true;
}

bool DrawnSet::insertlevel(int n, const DrawnLevel& level)
{
    if (levelsdrawn() >= maxlevelcount)
        return false;
    record(Change{Insert, n, DrawnLevel{}, level, 0, 0});
    return true;
}

bool DrawnSet::remove(int n)
{
    if (levelsdrawn() <= 1)
        return false;
    record(Change{Remove, n, drawn[std::size_t(n)], DrawnLevel{}, 0, 0});
    return true;
}

void DrawnSet::apply(const Change& c, bool forward)
{
    // May be the end position, when a level is added or brought back last. The index fits only if
    // changes are applied and reverted in strict stack order.
    const auto at = drawn.begin() + c.level;
    switch (c.kind) {
    case Replace: *at = forward ? c.after : c.before; break;
    case Insert:
        if (forward)
            drawn.insert(at, c.after);
        else
            drawn.erase(at);
        break;
    case Remove:
        if (forward)
            drawn.erase(at);
        else
            drawn.insert(at, c.before);
        break;
    }
}

void DrawnSet::record(Change c)
{
    c.previous = version;
    // Numbers are not reused after an undo: save at version 2, undo to 1, and a new change gets 3,
    // which still differs from the saved 2.
    c.version = nextversion++;
    apply(c, true);
    version = c.version;
    done.push_back(std::move(c));
    undone.clear();
}

bool DrawnSet::undo(int& level)
{
    if (done.empty())
        return false;
    Change c = std::move(done.back());
    done.pop_back();
    apply(c, false);
    version = c.previous;
    // The inserted level is gone, so the one before it is shown, or level 0 if it was first.
    level = c.kind == Insert ? std::max(c.level - 1, 0) : c.level;
    undone.push_back(std::move(c));
    return true;
}

bool DrawnSet::redo(int& level)
{
    if (undone.empty())
        return false;
    Change c = std::move(undone.back());
    undone.pop_back();
    apply(c, true);
    version = c.version;
    // Deleting the last of three levels (index 2) again leaves two, so index 1 is shown.
    level = c.kind == Remove ? std::min(c.level, levelsdrawn() - 1) : c.level;
    done.push_back(std::move(c));
    return true;
}
