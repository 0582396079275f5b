// Level set files: the text format, the checks that keep the rules inside
// the grid, loading a file and playing a loaded set.
#include "builtinlevels.h"
#include "rulesrig.h"
#include "files/levelfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A one-level set in which row y is line y + 3 and cell x is column x + 2:
// line 1 is the first line, line 2 the level line.
const std::vector<std::string> room = {
    "|                    |", "|                    |", "|                    |", "|                    |",
    "|                    |", "|                    |", "|                    |", "|                    |",
    "|  ########          |",  // y 8
    "|  #......#          |",  // y 9
    "|  #.S..E.#          |",  // y 10: Start (4, 10), Exit (7, 10)
    "|  ########          |",  // y 11
    "|                    |", "|                    |", "|                    |", "|                    |",
    "|                    |", "|                    |", "|                    |", "|                    |",
};

std::string join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string oneroom(const std::vector<std::string>& rows, const std::string& levelline = "level Room")
{
    std::vector<std::string> lines = {"ports-levels 1", levelline};
    lines.insert(lines.end(), rows.begin(), rows.end());
    return join(lines);
}

// The room with cell x of row y replaced.
std::vector<std::string> roomwith(std::vector<std::pair<std::pair<int, int>, char>> cells,
                                  std::vector<std::string> rows = room)
{
    for (const auto& [at, c] : cells)
        rows[at.second][at.first + 1] = c;
    return rows;
}

std::vector<std::string> roomrow(int y, const std::string& row)
{
    std::vector<std::string> rows = room;
    rows[y] = row;
    return rows;
}

struct Read {
    int count;
    LevelProblem problems[maxlevelproblems];
};

Read readtext(const std::string& text)
{
    Read r{};
    r.count = readlevelset(text.data(), text.size(), r.problems);
    return r;
}

// Every test leaves the built-in set in play for the tests after it.
class LevelSetFile : public Headless {
protected:
    void TearDown() override
    {
        usebuiltinlevels();
        Headless::TearDown();
    }
};

std::string tempfile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + name;
    rig::writefile(path, text);
    return path;
}

// What loadlevelset writes on its error stream.
struct Load {
    bool ok;
    std::string errors;
};

Load load(const std::string& path)
{
    std::FILE* errors = std::tmpfile();
    EXPECT_NE(errors, nullptr);
    const bool ok = loadlevelset(path.c_str(), errors);
    Load result{ok, rig::contents(errors)};
    std::fclose(errors);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Refused files: where the first problem is and what it says
// ---------------------------------------------------------------------------

namespace {

// A file the reader refuses, where its first problem is, and whether its
// levels can be read whole all the same (the problem is one the checks of a
// level find).
struct Malformed {
    const char* name;
    std::string text;
    int line, column;
    const char* what;
    bool whole;
};

std::vector<Malformed> malformed()
{
    std::vector<std::string> norows = room;
    norows.pop_back();
    std::vector<std::string> extrarow = room;
    extrarow.push_back(room[0]);
    // A Void cell beside a Wall, behind a Grate: a port opened on (11, 6)
    // from the room puts the player there, and above it nothing stops a beam.
    std::vector<std::string> pocket = room;
    pocket[5] = "|     ##### #        |";
    pocket[6] = "|     #.S.% #        |";
    pocket[7] = "|     #######        |";
    for (int y = 8; y < 12; ++y)
        pocket[y] = room[0];

    return {
        {"empty file", "", 1, 1, "the first line must be \"ports-levels 1\"", false},
        {"other version", "ports-levels 2\n" + oneroom(room).substr(15), 1, 1,
         "the first line must be \"ports-levels 1\"", false},
        {"blank after the first line", "ports-levels 1 \n" + oneroom(room).substr(15), 1, 1,
         "the first line must be \"ports-levels 1\"", false},
        {"no level", "ports-levels 1\n# nothing\n\n", 1, 1, "the set holds no level", false},
        {"not the level word", "ports-levels 1\nlevels\n", 2, 1, "expected a \"level\" line", false},
        {"row before any level", "ports-levels 1\n" + room[0] + "\n", 2, 1, "expected a \"level\" line", false},
        {"19 rows", oneroom(norows), 2, 1, "this level has fewer than 20 rows", false},
        {"19 rows, then a level", oneroom(norows) + join({"level"}) + join(room), 2, 1,
         "this level has fewer than 20 rows", false},
        {"21 rows", oneroom(extrarow), 23, 1, "one row too many: a level has 20 rows", false},
        {"text after the rows", oneroom(room) + "end\n", 23, 1, "expected a \"level\" line", false},
        {"row without bars", oneroom(roomrow(8, "  ########          ")), 11, 1,
         "expected a row: a bar, 20 cells and a bar", false},
        {"19 cells", oneroom(roomrow(10, "|  #.S..E.#         |")), 13, 21, "a row has fewer than 20 cells", false},
        {"21 cells", oneroom(roomrow(10, "|  #.S..E.#           |")), 13, 22, "a row has more than 20 cells", false},
        {"no closing bar", oneroom(roomrow(10, "|  #.S..E.#          ")), 13, 22,
         "a row ends with a bar after its 20 cells", false},
        {"text after the bar", oneroom(roomrow(10, "|  #.S..E.#          |  x")), 13, 25,
         "nothing may follow the bar that closes a row", false},
        {"unknown cell", oneroom(roomwith({{{4, 9}, 'o'}})), 12, 6, "unknown cell character", false},
        {"tab as a cell", oneroom(roomwith({{{12, 10}, '\t'}})), 13, 14, "unknown cell character", false},
        {"title too long", oneroom(room, "level " + std::string(61, 't')), 2, 67, "a title is at most 60 bytes", false},
        {"control in a title", oneroom(room, "level a\x01z"), 2, 8, "a title may not hold control characters", false},
        {"a title in Latin-1", oneroom(room, "level Gr\xfc\xdf" "e"), 2, 9,
         "a title is UTF-8 text, and this byte is none of it", false},
        {"a title cut in a character", oneroom(room, "level caf\xc3"), 2, 10,
         "a title is UTF-8 text, and this byte is none of it", false},
        {"a character written too long", oneroom(room, "level a\xc0\xaf" "b"), 2, 8,
         "a title is UTF-8 text, and this byte is none of it", false},
        {"a surrogate in a title", oneroom(room, "level a\xed\xa0\x80"), 2, 8,
         "a title is UTF-8 text, and this byte is none of it", false},
        {"a character past the 60 bytes", oneroom(room, "level " + std::string(59, 't') + "\xc3\xa9"), 2, 66,
         "a title is at most 60 bytes", false},
        {"no Start", oneroom(roomwith({{{4, 10}, '.'}})), 2, 1, "this level has no Start cell", true},
        {"two Starts", oneroom(roomwith({{{6, 10}, 'S'}})), 13, 8, "a second Start cell: a level has exactly one",
         true},
        {"two spawners", oneroom(roomwith({{{3, 9}, '>'}, {{8, 9}, '<'}})), 12, 10,
         "a second spawner: a level has at most one", true},
        {"passable cell on the border", oneroom(roomwith({{{0, 0}, '.'}})), 3, 2,
         "a passable cell on the border of the grid", true},
        {"gap in the ceiling", oneroom(roomwith({{{5, 8}, ' '}})), 12, 7,
         "no Wall above this cell: a beam going up would leave the grid", true},
        {"gap in the floor", oneroom(roomwith({{{6, 11}, ' '}})), 12, 8,
         "no Wall below this cell: a beam going down would leave the grid", true},
        {"Grate in the left wall", oneroom(roomwith({{{2, 9}, '%'}})), 12, 5,
         "no Wall left of this cell: a beam going left would leave the grid", true},
        {"Grate in the right wall", oneroom(roomwith({{{9, 10}, '%'}})), 13, 5,
         "no Wall right of this cell: a beam going right would leave the grid", true},
        {"port exit cell open above", oneroom(pocket), 9, 12,
         "no Wall above this cell: a beam going up would leave the grid", true},
        {"no Exit before the last level", oneroom(roomwith({{{7, 10}, '.'}})) + join({"level Last"}) + join(room), 2,
         1, "this level has no Exit: only the last level, the closing screen, may have none", true},
    };
}

} // namespace

TEST_F(LevelSetFile, MalformedFilesAreRefusedAtTheirFirstProblem)
{
    for (const Malformed& c : malformed()) {
        SCOPED_TRACE(c.name);
        const Read r = readtext(c.text);
        ASSERT_GE(r.count, 1);
        EXPECT_EQ(r.problems[0].line, c.line);
        EXPECT_EQ(r.problems[0].column, c.column);
        EXPECT_STREQ(r.problems[0].what, c.what);
        EXPECT_EQ(levelcount, 25);  // the built-in set stays in play
    }
}

// ---------------------------------------------------------------------------
// Drawings: the levels of a set read whole, for the editor, whatever the
// checks find in them
// ---------------------------------------------------------------------------

namespace {

// The tile of a cell character, as README lists them.
int tilecode(char c)
{
    const std::string characters = " #.E%^S<>";
    const int tiles[] = {Void, Wall, Open, Exit, Grate, Hazard, Start, SpawnerLeft, SpawnerRight};
    const std::size_t i = characters.find(c);
    return i == std::string::npos ? -1 : tiles[i];
}

struct Drawings {
    int levels, problemcount;
    LevelProblem problems[maxlevelproblems];
    int cells[maxlevelcount][levelsize][levelsize];
    char titles[maxlevelcount][leveltitlesize];
};

std::unique_ptr<Drawings> readdrawings(const std::string& text)
{
    auto d = std::make_unique<Drawings>();
    d->levels = readleveldrawings(text.data(), text.size(), d->cells, d->titles, d->problems, d->problemcount);
    return d;
}

} // namespace

TEST_F(LevelSetFile, DrawingsAreReadWholeUnlessAProblemStopsTheReading)
{
    for (const Malformed& c : malformed()) {
        SCOPED_TRACE(c.name);
        const auto d = readdrawings(c.text);
        if (c.whole) {
            // Every level is read; line y + 3 is row y of the first.
            std::vector<std::string> lines;
            for (std::size_t at = 0, end; (end = c.text.find('\n', at)) != std::string::npos; at = end + 1)
                lines.push_back(c.text.substr(at, end - at));
            ASSERT_EQ(lines.size() % 21, 1u);
            ASSERT_EQ(d->levels, int(lines.size() / 21));
            EXPECT_EQ(d->problemcount, 0);
            EXPECT_STREQ(d->titles[0], "Room");
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(d->cells[0][y][x], tilecode(lines[std::size_t(y) + 2][std::size_t(x) + 1]))
                        << "(" << x << ", " << y << ")";
        } else {
            EXPECT_EQ(d->levels, 0);
            ASSERT_GE(d->problemcount, 1);
            EXPECT_EQ(d->problems[0].line, c.line);
            EXPECT_EQ(d->problems[0].column, c.column);
            EXPECT_STREQ(d->problems[0].what, c.what);
        }
        EXPECT_TRUE(builtinlevelsinplay());
    }
}

TEST_F(LevelSetFile, DrawingsAreReadPastTwentyProblemsTheChecksFind)
{
    // 30 levels without a Start: 30 problems, and every level read.
    const std::vector<std::string> nostart = roomwith({{{4, 10}, '.'}});
    std::string text = "ports-levels 1\n";
    for (int n = 0; n < 30; ++n)
        text += "level Level " + std::to_string(n) + "\n" + join(nostart);
    EXPECT_EQ(readtext(text).count, 20);
    const auto d = readdrawings(text);
    ASSERT_EQ(d->levels, 30);
    EXPECT_EQ(d->problemcount, 0);
    EXPECT_STREQ(d->titles[29], "Level 29");
    EXPECT_EQ(d->cells[29][10][7], Exit);
    EXPECT_EQ(d->cells[29][10][4], Open);

    // An unknown cell on the last level still stops it.
    text += "level\n" + join(roomwith({{{4, 9}, 'o'}}));
    const auto bad = readdrawings(text);
    EXPECT_EQ(bad->levels, 0);
    ASSERT_EQ(bad->problemcount, 1);
    EXPECT_EQ(bad->problems[0].line, 2 + 30 * 21 + 1 + 9);   // the 31st level's row 9
    EXPECT_STREQ(bad->problems[0].what, "unknown cell character");
}

TEST_F(LevelSetFile, ProblemsAreReportedInFileOrderUpToTwenty)
{
    // Three problems in three levels: each is found.
    const std::string three = oneroom(roomwith({{{4, 9}, 'o'}})) + join({"level"}) +
                              join(roomwith({{{6, 10}, 'S'}})) + join({"level"}) + join(room);
    const Read r = readtext(three.substr(0, three.size() - room[0].size() - 1));  // last level: 19 rows
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.problems[1].line, 34);
    EXPECT_EQ(r.problems[1].column, 8);
    EXPECT_EQ(r.problems[2].line, 44);
    EXPECT_STREQ(r.problems[2].what, "this level has fewer than 20 rows");

    // A level cut short is found out at its end, after a problem in its
    // rows: told in the order of the lines all the same.
    std::vector<std::string> cut = roomwith({{{4, 9}, 'o'}});
    cut.pop_back();
    const Read cutshort = readtext(oneroom(cut));
    ASSERT_EQ(cutshort.count, 2);
    EXPECT_EQ(cutshort.problems[0].line, 2);
    EXPECT_STREQ(cutshort.problems[0].what, "this level has fewer than 20 rows");
    EXPECT_EQ(cutshort.problems[1].line, 12);
    EXPECT_STREQ(cutshort.problems[1].what, "unknown cell character");

    // Forty unknown cells: the first twenty are kept, and the rest is not read.
    std::vector<std::string> rows = room;
    rows[0] = rows[1] = "|xxxxxxxxxxxxxxxxxxxx|";
    const Read many = readtext(oneroom(rows));
    ASSERT_EQ(many.count, 20);
    EXPECT_EQ(many.problems[19].line, 3);
    EXPECT_EQ(many.problems[19].column, 21);

    // One level too many.
    std::string hundredone = "ports-levels 1\n";
    for (int i = 0; i < 101; ++i)
        hundredone += join({"level"}) + join(room);
    const Read over = readtext(hundredone);
    ASSERT_EQ(over.count, 1);
    EXPECT_EQ(over.problems[0].line, 2 + 100 * 21);
    EXPECT_STREQ(over.problems[0].what, "too many levels: a set holds at most 100");
    EXPECT_EQ(readtext(hundredone.substr(0, hundredone.size() - 6 - 20 * 23)).count, 0);
    EXPECT_EQ(levelcount, 100);
}

// The checks of a set name the first cell of each kind of problem in a
// level; the editor is given every one: here the six cells of a row whose
// room is open on the right, and the two Starts after the first.
TEST_F(LevelSetFile, EveryCellWithAProblemIsNamedForTheEditor)
{
    const std::vector<std::string> rows = roomwith({{{9, 9}, ' '}, {{5, 9}, 'S'}, {{6, 9}, 'S'}});
    const Read read = readtext(oneroom(rows));
    EXPECT_EQ(read.count, 2) << "the set's checks: one Start too many and one open cell";

    int cells[levelsize][levelsize];
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x) + 1];
            cells[y][x] = c == '#' ? Wall : c == '.' ? Open : c == 'S' ? Start : c == 'E' ? Exit : Void;
        }
    LevelProblem found[levelsize * levelsize];
    const int n = levelcellproblems(cells, found, levelsize * levelsize);
    std::set<std::tuple<int, int, std::string>> got;
    for (int i = 0; i < n; ++i)
        got.emplace(found[i].column, found[i].line, found[i].what);
    std::set<std::tuple<int, int, std::string>> expected{
        {6, 9, "a second Start cell: a level has exactly one"},
        {4, 10, "a second Start cell: a level has exactly one"},
    };
    for (int x = 3; x <= 8; ++x)
        expected.emplace(x, 9, "no Wall right of this cell: a beam going right would leave the grid");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(n, int(expected.size())) << "each cell once";
}

// ---------------------------------------------------------------------------
// The built-in set
// ---------------------------------------------------------------------------

TEST_F(LevelSetFile, BuiltinSetPassesTheChecksAndReadsBackAsTheTable)
{
    const int (*const builtin)[levelsize][levelsize] = level;
    const char (*const titles)[leveltitlesize] = leveltitle;
    const Read r = readtext(builtinlevelstext);
    ASSERT_EQ(r.count, 0) << r.problems[0].line << ":" << r.problems[0].column << ": " << r.problems[0].what;
    ASSERT_NE(level, builtin);  // read into the storage of a loaded set
    EXPECT_EQ(levelcount, 25);
    EXPECT_EQ(lastlevel, 24);
    EXPECT_EQ(std::memcmp(level, builtin, 25 * 400 * sizeof(int)), 0);
    EXPECT_STREQ(leveltitle[0], titles[0]);
    EXPECT_STREQ(leveltitle[24], "The end");

    usebuiltinlevels();
    EXPECT_EQ(level, builtin);
    EXPECT_EQ(levelcount, 25);
    EXPECT_EQ(lastlevel, 24);
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// CRLF line ends, comments and blank lines between rows, blanks after a
// bar, no newline at the end: the cells read back through `level`.
TEST_F(LevelSetFile, GoodFileLoadsAndItsCellsReadBackThroughLevel)
{
    std::vector<std::string> first = roomwith({{{6, 9}, '<'}, {{3, 10}, '^'}, {{5, 9}, '%'}});
    first[9] += "   ";
    first.insert(first.begin() + 10, "# the Start row");
    first.insert(first.begin() + 10, "");
    std::string text = join({"ports-levels 1", "# two rooms", "", "level\t  The first room  "}) + join(first) +
                       join({"level Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x94 \xe2\x98\x83"}) + join(roomwith({{{8, 9}, '>'}}));
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    crlf.resize(crlf.size() - 2);

    const Load l = load(tempfile("good.levels", crlf));
    ASSERT_TRUE(l.ok) << l.errors;
    EXPECT_EQ(l.errors, "");
    EXPECT_EQ(levelcount, 2);
    EXPECT_EQ(lastlevel, 1);
    EXPECT_STREQ(leveltitle[0], "The first room");
    EXPECT_STREQ(leveltitle[1], "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x94 \xe2\x98\x83");   // UTF-8 is any language's
    const int row9[20] = {0, 0, 1, 2, 2, 9, 15, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int row10[20] = {0, 0, 1, 11, 14, 2, 2, 8, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(level[0][9][x], row9[x]) << x;
        EXPECT_EQ(level[0][10][x], row10[x]) << x;
        EXPECT_EQ(level[0][0][x], 0) << x;
        EXPECT_EQ(level[1][11][x], x >= 2 && x <= 9 ? 1 : 0) << x;
    }
    EXPECT_EQ(level[1][9][8], 16);

    // The rules play it: the reset finds the Start and the spawner.
    rig::startlevel(1);
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 10);
    EXPECT_TRUE(boulder);
    EXPECT_EQ(bx, 8);
    EXPECT_EQ(bdir, 1);
}

TEST_F(LevelSetFile, BadFileIsReportedLineByLineAndLeavesTheBuiltinSet)
{
    ASSERT_TRUE(load(tempfile("first.levels", oneroom(room))).ok);
    ASSERT_EQ(levelcount, 1);

    const std::string path = tempfile("bad.levels", oneroom(roomwith({{{4, 9}, 'o'}, {{5, 8}, ' '}})) + "end\n");
    const Load bad = load(path);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errors, path + ":12:6: unknown cell character 'o'\n" + path + ":23:1: expected a \"level\" line\n");
    EXPECT_EQ(levelcount, 25);
    EXPECT_EQ(lastlevel, 24);
    EXPECT_EQ(level[0][11][5], Start);  // built-in level 0

    const std::string missing = testing::TempDir() + "no such.levels";
    const Load none = load(missing);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.errors, missing + ": No such file or directory\n");
    EXPECT_EQ(levelcount, 25);
}

// "unknown cell character" names the character, escaped as a message shows
// bad text: a NUL, a control byte, a backslash, a byte above ASCII.
TEST_F(LevelSetFile, UnknownCellCharacterIsNamedEscaped)
{
    const std::string path = tempfile("cells.levels", oneroom(roomwith({{{4, 9}, '\0'}, {{5, 9}, '\x01'}, {{6, 9}, '\\'}, {{7, 9}, '\xe9'}})));
    const Load l = load(path);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.errors, path + ":12:6: unknown cell character '\\0'\n" + path + ":12:7: unknown cell character '\\x01'\n" +
                            path + ":12:8: unknown cell character '\\\\'\n" + path +
                            ":12:9: unknown cell character '\\xe9'\n");
}

// A level other than the last with no Exit could never be completed: it is
// refused at its "level" line. The last one, the closing screen, may have
// none, and so may a set's only level.
TEST_F(LevelSetFile, OnlyTheLastLevelMayHaveNoExit)
{
    const std::string noexit = join({"level No way out"}) + join(roomwith({{{7, 10}, '.'}}));
    const std::string withexit = join({"level"}) + join(room);
    const Read middle = readtext("ports-levels 1\n" + withexit + noexit + withexit);
    ASSERT_EQ(middle.count, 1);
    EXPECT_EQ(middle.problems[0].line, 23);
    EXPECT_EQ(middle.problems[0].column, 1);
    EXPECT_EQ(readtext("ports-levels 1\n" + withexit + noexit).count, 0);
    EXPECT_EQ(readtext("ports-levels 1\n" + noexit).count, 0);
    EXPECT_EQ(levelcount, 1);
}

// A FIFO given as a level set would wait for a writer: it is refused at
// once, in one line, and the built-in set stays in play.
TEST_F(LevelSetFile, FifoIsRefusedWithoutWaiting)
{
    const std::string path = testing::TempDir() + "fifo.levels";
    std::remove(path.c_str());
    {
        rig::FifoWriter fifo(path, oneroom(room));
        const Load l = load(path);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.errors, path + ": not a regular file\n");
        EXPECT_EQ(levelcount, 25);
    }
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Playing a loaded set
// ---------------------------------------------------------------------------

// Each level: walk three cells right from the Start onto the Exit.
TEST_F(LevelSetFile, LastLevelOfASetIsAClosingScreenWhoseExitEndsNothing)
{
    const std::string text = oneroom(room) + join({"level Closing"}) + join(room);
    ASSERT_EQ(readtext(text).count, 0);

    rig::startlevel(0);
    rig::hold({WalkRight});
    rig::run(3);
    ASSERT_EQ(px, 7);
    ASSERT_EQ(levelendtimer, 20);
    rig::releaseall();
    for (int pass = 0; pass < 20; ++pass)
        countdown();
    ASSERT_EQ(curlevel, 1);
    ASSERT_EQ(px, 4);

    rig::hold({WalkRight});
    rig::run(3);
    ASSERT_EQ(px, 7);
    ASSERT_EQ(level[1][10][7], Exit);
    EXPECT_EQ(levelendtimer, 0);
    rig::releaseall();
    for (int i = 0; i < 30; ++i) {
        rig::run(1);
        ASSERT_EQ(levelendtimer, 0);
    }
    EXPECT_EQ(curlevel, 1);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);
}

// A set of one level (a shared level, the editor's test play of one) has no
// closing screen: its exit ends it as any level's exit does, and after the
// pause the level begins again, as there is no next one.
TEST_F(LevelSetFile, TheOnlyLevelOfASetEndsAtItsExitAndBeginsAgain)
{
    ASSERT_EQ(readtext(oneroom(room)).count, 0);
    ASSERT_EQ(lastlevel, 0);
    rig::startlevel(0);
    rig::hold({WalkRight});
    rig::run(3);
    ASSERT_EQ(px, 7);
    EXPECT_EQ(levelendtimer, levelendpause);
    EXPECT_TRUE(passevents.completed);
    EXPECT_EQ(rig::playcount(SoundFinish), 1);
    rig::releaseall();
    for (int pass = 0; pass < levelendpause; ++pass) {
        ASSERT_EQ(curlevel, 0);
        gamepass(0);
    }
    EXPECT_TRUE(passevents.newlevel);
    EXPECT_EQ(curlevel, 0);
    EXPECT_EQ(levelendtimer, 0);
    EXPECT_EQ(px, 4) << "back on the Start";
    EXPECT_EQ(py, 10);
}
