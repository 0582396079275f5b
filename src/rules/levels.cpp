// Level sets: the one parser and checker of the level text format, the
// built-in set (levels/builtin.txt, parsed and checked while compiling) and
// the set in play.
//
// A set is the line "ports-levels 1", then 1 to 100 levels. A level is a line
// "level", maybe followed by a title, and 20 rows of 20 cells between two
// bars, row 0 at the top, x = 0 the first cell after the bar:
//
//   ' ' Void   '#' Wall   '.' Open   'E' Exit   '%' Grate   '^' Hazard
//   'S' Start  '<' SpawnerLeft (rolls left)   '>' SpawnerRight (rolls right)
//
// Blank lines and lines starting with '#' are skipped; a line may end in
// "\r\n", and a row may have blanks after its closing bar.
//
// The rules never test a cell against the grid's bounds, so the checker makes
// sure a set cannot lead them outside it: exactly one Start per level (else
// the reset keeps the last level's cell), at most one spawner, and every room
// closed by Walls (see closedbywalls).
#include "rules/game.h"

#include "builtinlevels.h"
#include "lessonlevels.h"

#include <cstring>

namespace {

constexpr char firstline[] = "ports-levels 1";
constexpr int maxtitle = leveltitlesize - 1;

// Where a parse puts what it reads.
struct Output {
    int (*cell)[levelsize][levelsize];   // room for `capacity` levels
    char (*title)[leveltitlesize];
    int capacity;
    int levels;                          // levels begun so far
    LevelProblem* problem;               // room for maxlevelproblems
    int problems;
    bool drawings = false;               // only what stops the levels being read: the checks are not run
    bool everycell = false;              // every cell a check finds, not only the first of a level
    int most = maxlevelproblems;         // room in problem
};

// Records a problem; false once no more can be taken, which ends the parse.
constexpr bool report(Output& out, int line, int column, const char* what, int byte = -1)
{
    if (out.problems < out.most)
        out.problem[out.problems++] = LevelProblem{line, column, what, byte};
    return out.problems < out.most;
}

constexpr int tileof(char c)
{
    for (const TileKind& kind : tilekinds)
        if (kind.character == c)
            return kind.tile;
    return -1;
}

constexpr bool passable(int tile)
{
    return tile == Open || tile == Exit || tile == Hazard || tile == Start || tile == SpawnerLeft ||
           tile == SpawnerRight;
}

constexpr bool blank(char c) { return c == ' ' || c == '\t'; }

constexpr bool onborder(int x, int y) { return x == 0 || y == 0 || x == levelsize - 1 || y == levelsize - 1; }

constexpr const char* leaks[4] = {
    "no Wall above this cell: a beam going up would leave the grid",
    "no Wall below this cell: a beam going down would leave the grid",
    "no Wall left of this cell: a beam going left would leave the grid",
    "no Wall right of this cell: a beam going right would leave the grid",
};

// Every cell the player or the boulder can ever stand on must lie off the
// border (the rules look at its four neighbours), and from it a beam in each
// direction must meet a Wall inside the grid (the player fires from there;
// a beam only stops on a Wall or the boulder). Those cells are the passable
// ones and the exit cell of every port a beam can open, that is the last
// cell before the Wall on each such beam, Void or Grate included: a port
// puts its object there whatever the tile. Exit cells are followed in turn.
// Reports the first offending cell in file order, if any (every one, when
// asked to).
constexpr void closedbywalls(const int (&cell)[levelsize][levelsize], const int (&rowline)[levelsize], Output& out)
{
    // stop[d][y][x]: where a beam from (x, y) in direction d ends, as the
    // coordinate along its way of the last cell before the Wall ((x, y)
    // itself when the Wall is next to it), or -1 when it leaves the grid.
    int stop[4][levelsize][levelsize]{};
    constexpr int last = levelsize - 1;
    for (int a = 0; a < levelsize; ++a)
        for (int b = 0; b < levelsize; ++b) {
            const int up = a, down = last - a, left = a, right = last - a;
            stop[Up][up][b] = up == 0 ? -1 : cell[up - 1][b] == Wall ? up : stop[Up][up - 1][b];
            stop[Down][down][b] = down == last ? -1 : cell[down + 1][b] == Wall ? down : stop[Down][down + 1][b];
            stop[Left][b][left] = left == 0 ? -1 : cell[b][left - 1] == Wall ? left : stop[Left][b][left - 1];
            stop[Right][b][right] =
                right == last ? -1 : cell[b][right + 1] == Wall ? right : stop[Right][b][right + 1];
        }

    bool reach[levelsize][levelsize]{};
    int workx[levelsize * levelsize]{}, worky[levelsize * levelsize]{};
    int work = 0;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            if (passable(cell[y][x])) {
                reach[y][x] = true;
                workx[work] = x, worky[work] = y, ++work;
            }
    while (work > 0) {
        --work;
        const int x = workx[work], y = worky[work];
        if (onborder(x, y))
            continue;  // reported below
        for (int d = 0; d < 4; ++d) {
            const int end = stop[d][y][x];
            if (end < 0)
                continue;  // reported below
            const int ex = d == Left || d == Right ? end : x, ey = d == Up || d == Down ? end : y;
            if (!reach[ey][ex]) {
                reach[ey][ex] = true;
                workx[work] = ex, worky[work] = ey, ++work;
            }
        }
    }
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            if (!reach[y][x])
                continue;
            // Exit cells found from cells off the border lie off it too, so
            // a cell on the border here is a passable one.
            if (onborder(x, y)) {
                report(out, rowline[y], x + 2, "a passable cell on the border of the grid");
                if (!out.everycell)
                    return;
                continue;
            }
            for (int d = 0; d < 4; ++d)
                if (stop[d][y][x] < 0) {
                    report(out, rowline[y], x + 2, leaks[d]);
                    if (!out.everycell)
                        return;
                    break;
                }
        }
}

// The checks of one level whose 20 rows were read without a problem.
constexpr void checklevel(const int (&cell)[levelsize][levelsize], int levelline, const int (&rowline)[levelsize],
                          Output& out)
{
    int starts = 0, spawners = 0;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            const int t = cell[y][x];
            if (t == Start && (++starts == 2 || (starts > 2 && out.everycell)))
                report(out, rowline[y], x + 2, "a second Start cell: a level has exactly one");
            if ((t == SpawnerLeft || t == SpawnerRight) && (++spawners == 2 || (spawners > 2 && out.everycell)))
                report(out, rowline[y], x + 2, "a second spawner: a level has at most one");
        }
    if (starts == 0)
        report(out, levelline, 1, "this level has no Start cell");
    closedbywalls(cell, rowline, out);
}

// One row: a bar, 20 cell characters, a bar, maybe blanks. False on a problem.
constexpr bool readrow(const char* s, int length, int line, int (&row)[levelsize], Output& out)
{
    int bar = -1;
    for (int i = 1; i < length && i <= levelsize + 1; ++i)
        if (s[i] == '|') {
            bar = i;
            break;
        }
    if (bar < 0) {
        if (length <= levelsize + 1)
            report(out, line, length + 1, "a row ends with a bar after its 20 cells");
        else
            report(out, line, levelsize + 2, "a row has more than 20 cells");
        return false;
    }
    if (bar <= levelsize) {
        report(out, line, bar + 1, "a row has fewer than 20 cells");
        return false;
    }
    bool good = true;
    for (int x = 0; x < levelsize; ++x) {
        const int t = tileof(s[x + 1]);
        if (t < 0) {
            good = false;
            if (!report(out, line, x + 2, "unknown cell character", static_cast<unsigned char>(s[x + 1])))
                return false;
        } else {
            row[x] = t;
        }
    }
    for (int i = levelsize + 2; i < length; ++i)
        if (!blank(s[i])) {
            report(out, line, i + 1, "nothing may follow the bar that closes a row");
            return false;
        }
    return good;
}

// The length of the UTF-8 character that starts at s (n bytes left), or 0
// when the bytes there are no UTF-8: a byte that starts nothing, a
// character cut short, one written longer than it needs, a surrogate, or
// one past U+10FFFF.
constexpr int utf8length(const char* s, int n)
{
    const auto byte = [s](int i) { return static_cast<unsigned char>(s[i]); };
    const int b = byte(0);
    const int more = b < 0x80 ? 0 : b >= 0xc2 && b < 0xe0 ? 1 : b >= 0xe0 && b < 0xf0 ? 2 : b >= 0xf0 && b < 0xf5 ? 3 : -1;
    if (more < 0 || more >= n)
        return 0;
    long c = more == 0 ? b : b & (0x3f >> more);
    for (int i = 1; i <= more; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        c = c << 6 | (byte(i) & 0x3f);
    }
    if ((more == 2 && (c < 0x800 || (c >= 0xd800 && c < 0xe000))) || (more == 3 && (c < 0x10000 || c > 0x10ffff)))
        return 0;
    return more + 1;
}

// The title after "level": leading and trailing blanks dropped; UTF-8 text
// without control characters, as every word of the game is drawn.
constexpr void readtitle(const char* s, int length, int line, char (&title)[leveltitlesize], Output& out)
{
    for (char& c : title)
        c = '\0';
    int begin = 5, end = length;
    while (begin < end && blank(s[begin]))
        ++begin;
    while (end > begin && blank(s[end - 1]))
        --end;
    for (int i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            report(out, line, i + 1, "a title may not hold control characters");
            return;
        }
        if (i - begin == maxtitle) {
            report(out, line, i + 1, "a title is at most 60 bytes");
            return;
        }
        if (c >= 0x80) {
            const int n = utf8length(s + i, end - i);
            if (n == 0) {
                report(out, line, i + 1, "a title is UTF-8 text, and this byte is none of it", c);
                return;
            }
            for (int k = 1; k < n; ++k)
                if (i + k - begin >= maxtitle) {
                    report(out, line, i + 1, "a title is at most 60 bytes");
                    return;
                }
            for (int k = 0; k < n; ++k)
                title[i + k - begin] = s[i + k];
            i += n - 1;
            continue;
        }
        title[i - begin] = s[i];
    }
}

// Problems in the order of their lines and columns, as a reader goes
// through a file: a level is checked when it ends, and one cut short is
// found out only at the end, after the lines below its "level" line.
constexpr void inlineorder(LevelProblem* problems, int count)
{
    for (int i = 1; i < count; ++i) {
        const LevelProblem p = problems[i];
        int j = i;
        for (; j > 0 && (problems[j - 1].line > p.line ||
                         (problems[j - 1].line == p.line && problems[j - 1].column > p.column));
             --j)
            problems[j] = problems[j - 1];
        problems[j] = p;
    }
}

// The one parser: reads the set in text (length bytes, no terminator needed)
// into out, checks each level whose rows were read well, and records every
// problem until maxlevelproblems have been found.
constexpr void parselevels(const char* text, std::size_t length, Output& out)
{
    int line = 0;
    int current = -1;             // index of the level being read
    int rows = 0;                 // rows read of it
    bool rowsgood = true;         // all of them without a problem
    bool noexit = false;          // all 20 read well, and none holds an Exit
    int levelline = 0;            // line of its "level" line
    int rowline[levelsize]{};     // line of each of its rows

    // A level that ends with fewer than 20 rows.
    const auto finishlevel = [&]() {
        if (current >= 0 && rows < levelsize)
            report(out, levelline, 1, "this level has fewer than 20 rows");
    };

    std::size_t pos = 0;
    while (pos < length && out.problems < maxlevelproblems) {
        std::size_t end = pos;
        while (end < length && text[end] != '\n')
            ++end;
        const char* s = text + pos;
        int n = static_cast<int>(end - pos);
        pos = end + 1;
        if (n > 0 && s[n - 1] == '\r')
            --n;
        ++line;

        if (line == 1) {
            bool same = n == static_cast<int>(sizeof firstline - 1);
            for (int i = 0; same && i < n; ++i)
                same = s[i] == firstline[i];
            if (!same) {
                report(out, 1, 1, "the first line must be \"ports-levels 1\"");
                return;
            }
            continue;
        }

        int first = 0;
        while (first < n && blank(s[first]))
            ++first;
        if (first == n || s[0] == '#')
            continue;  // blank line or comment

        const bool levelword = n >= 5 && s[0] == 'l' && s[1] == 'e' && s[2] == 'v' && s[3] == 'e' && s[4] == 'l' &&
                               (n == 5 || blank(s[5]));
        if (levelword) {
            finishlevel();
            // The level before this one is not the last: without an Exit
            // it could never be left.
            if (current >= 0 && noexit)
                report(out, levelline, 1, "this level has no Exit: only the last level, the closing screen, may have none");
            if (out.levels == out.capacity) {
                report(out, line, 1, "too many levels: a set holds at most 100");
                return;
            }
            current = out.levels++;
            rows = 0;
            rowsgood = true;
            noexit = false;
            levelline = line;
            readtitle(s, n, line, out.title[current], out);
            continue;
        }

        if (current < 0 || (rows == levelsize && s[0] != '|')) {
            report(out, line, 1, "expected a \"level\" line");
            continue;
        }
        if (rows == levelsize) {
            report(out, line, 1, "one row too many: a level has 20 rows");
            continue;
        }
        rowline[rows] = line;
        if (s[0] != '|') {
            // Counted as a row all the same, so that one bad row is one problem.
            report(out, line, 1, "expected a row: a bar, 20 cells and a bar");
            rowsgood = false;
        } else if (!readrow(s, n, line, out.cell[current][rows], out)) {
            rowsgood = false;
        }
        if (++rows == levelsize && rowsgood && !out.drawings) {
            checklevel(out.cell[current], levelline, rowline, out);
            noexit = !hasexit(out.cell[current]);
        }
    }
    if (out.problems == maxlevelproblems)
        return;
    if (line == 0)
        report(out, 1, 1, "the first line must be \"ports-levels 1\"");
    else if (out.levels == 0 && out.problems == 0)
        report(out, 1, 1, "the set holds no level");     // else the lines that are no level say it
    else
        finishlevel();
}

// The sets built in, made while compiling. A problem in levels/builtin.txt
// stops the build in builtinproblem, one in levels/lessons.txt in
// lessonproblem, and the compiler's message gives the problem's line and
// column as a subscript: 1000 * line + column.
template <int count>
struct Builtin {
    int cell[count][levelsize][levelsize];
    char title[count][leveltitlesize];
};

constexpr int builtinproblem(int line, int column)
{
    const int levels_builtin_txt_problem_at_1000_line_plus_column[1]{};
    return levels_builtin_txt_problem_at_1000_line_plus_column[1000 * line + column];
}

constexpr int lessonproblem(int line, int column)
{
    const int levels_lessons_txt_problem_at_1000_line_plus_column[1]{};
    return levels_lessons_txt_problem_at_1000_line_plus_column[1000 * line + column];
}

template <int count, std::size_t length>
constexpr Builtin<count> makebuiltin(const char (&text)[length], int (*problem)(int, int))
{
    Builtin<count> b{};
    LevelProblem problems[maxlevelproblems]{};
    Output out{b.cell, b.title, count, 0, problems, 0};
    parselevels(text, length - 1, out);
    if (out.problems > 0)
        b.cell[0][0][0] = problem(problems[0].line, problems[0].column);
    if (out.levels != count)
        b.cell[0][0][0] = problem(1, 1);  // not `count` levels
    return b;
}

constexpr Builtin<builtinlevelcount> builtin = makebuiltin<builtinlevelcount>(builtinlevelstext, builtinproblem);
constexpr Builtin<lessonlevelcount> lessons = makebuiltin<lessonlevelcount>(lessonlevelstext, lessonproblem);

// A set read at run time.
int loadedcell[maxlevelcount][levelsize][levelsize];
char loadedtitle[maxlevelcount][leveltitlesize];

} // namespace

const int (*level)[levelsize][levelsize] = builtin.cell;
const char (*leveltitle)[leveltitlesize] = builtin.title;
int levelcount = builtinlevelcount;
int lastlevel = builtinlevelcount - 1;

void usebuiltinlevels()
{
    level = builtin.cell;
    leveltitle = builtin.title;
    levelcount = builtinlevelcount;
    lastlevel = builtinlevelcount - 1;
}

bool builtinlevelsinplay() { return level == builtin.cell; }

void uselessonlevels()
{
    level = lessons.cell;
    leveltitle = lessons.title;
    levelcount = lessonlevelcount;
    lastlevel = lessonlevelcount - 1;
}

bool lessonlevelsinplay() { return level == lessons.cell; }

SetInPlay setinplay() { return SetInPlay{level, leveltitle, levelcount}; }

void putsetinplay(const SetInPlay& set)
{
    level = set.cells;
    leveltitle = set.titles;
    levelcount = set.count;
    lastlevel = set.count - 1;
}

namespace {

// A level's cells, one byte each, row by row.
unsigned long long hashcells(unsigned long long h, int n)
{
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            const unsigned char tile = static_cast<unsigned char>(level[n][y][x]);
            h = fnv(h, &tile, 1);
        }
    return h;
}

} // namespace

unsigned long long levelhash(int n) { return hashcells(fnvbasis, n); }

unsigned long long levelsethash()
{
    unsigned long long h = fnvbasis;
    for (int n = 0; n < levelcount; ++n) {
        h = hashcells(h, n);
        const char* title = leveltitle[n];
        h = fnv(h, title, std::strlen(title) + 1);   // with its terminator
    }
    return h;
}

int readlevelset(const char* text, std::size_t length, LevelProblem problems[maxlevelproblems])
{
    usebuiltinlevels();  // the storage of a loaded set is about to be overwritten
    Output out{loadedcell, loadedtitle, maxlevelcount, 0, problems, 0};
    parselevels(text, length, out);
    inlineorder(problems, out.problems);
    if (out.problems > 0)
        return out.problems;
    level = loadedcell;
    leveltitle = loadedtitle;
    levelcount = out.levels;
    lastlevel = out.levels - 1;
    return 0;
}

int readleveldrawings(const char* text, std::size_t length, int (*cells)[levelsize][levelsize],
                      char (*titles)[leveltitlesize], LevelProblem problems[maxlevelproblems], int& problemcount)
{
    Output out{cells, titles, maxlevelcount, 0, problems, 0};
    out.drawings = true;
    parselevels(text, length, out);
    inlineorder(problems, out.problems);
    problemcount = out.problems;
    return out.problems > 0 ? 0 : out.levels;
}

int levelcellproblems(const int (&cells)[levelsize][levelsize], LevelProblem* problems, int most)
{
    int rowline[levelsize];
    for (int y = 0; y < levelsize; ++y)
        rowline[y] = y;
    Output out{nullptr, nullptr, 0, 0, problems, 0};
    out.everycell = true;
    out.most = most;
    checklevel(cells, -1, rowline, out);
    int n = 0;
    for (int i = 0; i < out.problems; ++i)
        if (problems[i].line >= 0) {
            problems[n] = problems[i];
            problems[n++].column -= 2;       // the checks count a row's bar as column 1
        }
    return n;
}
