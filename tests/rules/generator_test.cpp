// The generator's promises: every level it writes is proven completable and
// replays its walkthrough to its check lines; each mechanic wished is really
// needed (the search with it taken away fails, or for a danger finds a
// shorter way, while the full search succeeds); the same seed and wish make
// the same levels; a bad seed, wish, date or seed code is refused with a
// message; the game and the set in play are left as they were.
#include "generator/generator.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "rules/savedgame.h"
#include "session/demo.h"
#include "session/session.h"
#include "solver/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One wish of each mechanic, easy, with a seed that makes its level soon.
struct Case {
    // Read by readwish(), and also handed to levelsettext() when the set's text is written.
    const char* wish;
    uint64_t seed;
};
const Case cases[] = {
    {"ports:easy", 1},  {"grates:easy", 1},  {"hazards:easy", 1},
    {"boulder:easy", 3}, {"spawner:easy", 4}, {"flight:easy", 3},
};

// What one case gave: the wish as read, its levels, the set's text and the walkthroughs as demo
// texts. demos[n] belongs to levels[n], and the tests index both with the same n.
struct Made {
    Wish wish;
    std::vector<MadeLevel> levels;
    std::string set;
    std::vector<std::string> demos;
};

// The levels of the cases, made once for all the tests.
const std::vector<Made>& made()
{
    // Built on the first call and shared by reference afterwards, so the generating is paid for
    // once. The expectations inside run during that first call, and a failure there is reported
    // under whichever test happened to ask first.
    static const std::vector<Made> all = [] {
        std::vector<Made> m;
        for (const Case& c : cases) {
            Made one;
            std::string error;
            EXPECT_TRUE(readwish(c.wish, one.wish, error)) << error;
            GenerateLimits limits;
            limits.choices = 1;
            EXPECT_TRUE(generate(c.seed, one.wish, limits, one.levels, error)) << c.wish << ": " << error;
            one.set = levelsettext(one.levels, c.wish);
            one.demos = walkthroughtexts(one.levels);
            m.push_back(one);
        }
        return m;
    }();
    return all;
}

// A set's text read as a player's file is, and put in play.
void take(const std::string& text)
{
    // readlevelset() gives the number of problems found, and 0 means the set was taken. A failed
    // assertion here ends take() alone, since it returns from this function and not from the test
    // that called it.
    LevelProblem problems[maxlevelproblems];
    ASSERT_EQ(readlevelset(text.data(), text.size(), problems), 0) << problems[0].line << ": " << problems[0].what;
}

// The set's text with every tile character in `from` made `to`, in the rows
// of the levels alone.
std::string replaced(const std::string& text, const std::string& from, char to)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // One past the newline, so that each line is copied with its newline. A last line without
        // one runs to the end of the text, and the loop ends there.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        // A row of tiles starts with '|' and ends at the next '|'. Other lines, and anything after
        // the closing bar, are copied unchanged, so a title holding one of the tile characters
        // survives. With from "%" and to '#', "|#%%.|" becomes "|###.|".
        if (!line.empty() && line[0] == '|')
            for (std::size_t i = 1; i < line.size() && line[i] != '|'; ++i)
                if (from.find(line[i]) != std::string::npos)
                    line[i] = to;
        out += line;
        at = end;
    }
    return out;
}

// The limits each search here starts from: the defaults with mirrored off. Because the full search
// and the reduced ones share them, a different verdict or length comes from the thing taken away
// and not from other settings.
SearchLimits exact()
{
    SearchLimits limits;
    limits.mirrored = false;
    return limits;
}

class GeneratorTest : public ::testing::Test {
protected:
    // take(), the replays and the searches work on the level set shared by the whole program. The
    // built-in levels are put back after each test, so that no test depends on which one ran
    // before it.
    void TearDown() override
    {
        usebuiltinlevels();
        releasesearchmemory();
    }
};

TEST_F(GeneratorTest, EveryLevelIsProvenAndReplaysItsWalkthroughToItsCheckLines)
{
    for (const Made& m : made()) {
        SCOPED_TRACE(wishtext(m.wish));
        ASSERT_EQ(m.levels.size(), 1u);
        ASSERT_EQ(m.demos.size(), m.levels.size());
        take(m.set);
        // The set read back holds one level more than was made: the closing screen, which comes
        // last and has no exit. One level made gives a levelcount of 2.
        ASSERT_EQ(levelcount, int(m.levels.size()) + 1);
        EXPECT_FALSE(hasexit(level[lastlevel])) << "the closing screen";
        for (int n = 0; n < int(m.levels.size()); ++n) {
            EXPECT_STREQ(leveltitle[n], m.levels[n].title);
            EXPECT_EQ(std::memcmp(level[n], m.levels[n].cells, sizeof m.levels[n].cells), 0);
            Demo demo;
            std::string error;
            ASSERT_TRUE(parsedemo(m.demos[n], "made.demo", demo, error)) << error;
            EXPECT_EQ(demo.level, n);
            EXPECT_EQ(demo.passes, m.levels[n].walkthrough);
            // Without this a demo with no check lines would pass the count below as 0 equal to 0,
            // having proven nothing.
            ASSERT_FALSE(demo.checks.empty());
            Session replay(demo, "made.demo");
            for (std::size_t i = 0; i < demo.passes.size(); ++i) {
                ASSERT_TRUE(replay.forward()) << replay.mismatch();
                ASSERT_EQ(replay.mismatch(), "");
                // Checked at each pass, so it fails both when the exit is reached too early and
                // when it is not reached at the end. For a walkthrough of 40 passes the left side
                // must be false for i from 0 to 38 and true at 39.
                ASSERT_EQ(levelendtimer > 0, i + 1 == demo.passes.size()) << "the exit at pass " << i + 1;
            }
            EXPECT_EQ(replay.checksmatched(), demo.checks.size());
            // The solver's own proof, with nothing capped: as short as the
            // walkthrough, which is the length the level was measured by.
            const SearchResult r = breadthfirst(n, exact());
            ASSERT_EQ(r.verdict, Verdict::Solvable);
            EXPECT_EQ(r.walkthrough.size(), demo.passes.size());
            // The solver's walkthrough, the demo and the stored measure must agree on one length.
            // A measure taken from another route than the one written out would show here.
            EXPECT_EQ(m.levels[n].measure.passes, int(demo.passes.size()));
            EXPECT_GT(m.levels[n].measure.ports, 0);
        }
    }
}

// Each mechanic taken away as generator.h has it, here from the set's text:
// no shot, no flight, grates made Wall, the spawner made Wall (the boulder
// held there): no way; the hazards made Open, the boulder taken away: a
// shorter way.
TEST_F(GeneratorTest, EachMechanicWishedIsNeeded)
{
    for (const Made& m : made()) {
        SCOPED_TRACE(wishtext(m.wish));
        take(m.set);
        // Level 0 is the one the wish made. Its shortest length is the yardstick for the variants
        // below that must be shorter.
        const SearchResult full = breadthfirst(0, exact());
        ASSERT_EQ(full.verdict, Verdict::Solvable);
        const int passes = int(full.walkthrough.size());

        SearchLimits noshot = exact();
        // A mask with the four shot keys cleared and all other bits left set, so walking and the
        // rest stay possible. This is asked of each case, whatever its wish names, because
        // readwish() adds NeedPorts to a wish without it.
        noshot.keys = ~unsigned(InW | InS | InA | InD);
        EXPECT_EQ(breadthfirst(0, noshot).verdict, Verdict::NotSolvable) << "without a shot";
        if (m.wish.needs & NeedFlight) {
            SearchLimits noflight = exact();
            noflight.flight = false;
            EXPECT_EQ(breadthfirst(0, noflight).verdict, Verdict::NotSolvable) << "without flight";
        }
        // One mechanic's removal: where the wish has the bit need, each character of tiles becomes
        // to. shorter tells which proof is due: true for a way with fewer passes, false for no way
        // at all.
        struct Without {
            unsigned need;
            const char* tiles;
            char to;
            bool shorter;
        };
        // "<>" stands in two rows with opposite outcomes. Made '#' for a spawner wish, the level
        // must have no way left; made '.' for a boulder wish, it must have a shorter one. The need
        // bit picks the row that applies.
        const Without withouts[] = {
            {NeedGrates, "%", '#', false},
            {NeedSpawner, "<>", '#', false},
            {NeedHazards, "^", '.', true},
            {NeedBoulder, "<>", '.', true},
        };
        for (const Without& w : withouts) {
            if (!(m.wish.needs & w.need))
                continue;
            SCOPED_TRACE(std::string(w.tiles) + " made " + w.to);
            const std::string variant = replaced(m.set, w.tiles, w.to);
            // An unchanged text would mean that the level lacks the tiles wished for, and the
            // search below would merely repeat the full one.
            ASSERT_NE(variant, m.set) << "the level has what was wished";
            // Each variant is made from m.set and not from the variant before it, so a wish with
            // several mechanics has them taken away one at a time.
            take(variant);
            const SearchResult r = breadthfirst(0, exact());
            if (w.shorter) {
                ASSERT_EQ(r.verdict, Verdict::Solvable);
                // Strictly fewer passes: an equal length would mean that the danger never cost the
                // player anything, and so was not needed.
                EXPECT_LT(int(r.walkthrough.size()), passes);
            } else {
                EXPECT_EQ(r.verdict, Verdict::NotSolvable);
            }
        }
    }
}

TEST_F(GeneratorTest, TheSameSeedAndWishMakeTheSameLevels)
{
    Wish wish;
    std::string error;
    ASSERT_TRUE(readwish("hazards:easy", wish, error));
    GenerateLimits limits;
    // Two levels, so that the order and the likeness of levels within one set can be checked as
    // well as the repeat.
    limits.count = 2;
    std::vector<MadeLevel> a, b, c;
    ASSERT_TRUE(generate(5, wish, limits, a, error)) << error;
    ASSERT_TRUE(generate(5, wish, limits, b, error)) << error;
    // Another seed with the same wish: the texts must differ, or the equal results above could
    // come from a generator that ignores its seed.
    ASSERT_TRUE(generate(6, wish, limits, c, error)) << error;
    EXPECT_EQ(levelsettext(a, ""), levelsettext(b, ""));
    EXPECT_EQ(walkthroughtexts(a), walkthroughtexts(b));
    EXPECT_NE(levelsettext(a, ""), levelsettext(c, ""));
    // Easiest first, and no level a near-copy of another.
    ASSERT_EQ(a.size(), 2u);
    // Equal scores are allowed; the order only may not go down.
    EXPECT_LE(a[0].measure.score, a[1].measure.score);
    EXPECT_FALSE(nearcopy(a[0].cells, a[1].cells));
}

// The game is left as it was: a level set loaded, a level played on it.
TEST_F(GeneratorTest, TheGameAndTheSetInPlayAreLeftAsTheyWere)
{
    // A set other than the built-in one, and a game one pass into its level, so that a generator
    // which merely reset everything to its start would be caught. The copy must be taken before
    // generate() runs.
    take(made()[0].set);
    startfromlevel(0);
    gamepass(InRight);
    const SavedGame before = savegame();
    Wish wish;
    std::string error;
    ASSERT_TRUE(readwish("ports:easy", wish, error));
    std::vector<MadeLevel> levels;
    ASSERT_TRUE(generate(9, wish, GenerateLimits{}, levels, error)) << error;
    // Called for what it might do to the game in play; the texts themselves are not looked at.
    walkthroughtexts(levels);
    // Compared byte for byte, so a field added to the state later is covered without a change
    // here.
    EXPECT_EQ(std::memcmp(&before.state, &gamestate, sizeof gamestate), 0);
    EXPECT_EQ(setinplay().cells, before.set.cells);
    EXPECT_EQ(levelcount, before.set.count);
    EXPECT_EQ(std::memcmp(level[0], made()[0].levels[0].cells, sizeof made()[0].levels[0].cells), 0);
    EXPECT_STREQ(leveltitle[0], made()[0].levels[0].title);
}

TEST_F(GeneratorTest, ALevelMovedOrMirroredIsANearCopy)
{
    int a[levelsize][levelsize], b[levelsize][levelsize];
    std::memcpy(a, made()[0].levels[0].cells, sizeof a);
    // Fills b with a shifted by dx columns, after mirroring if asked. b is cleared to Void first,
    // because columns the shift leaves free would otherwise keep cells of an earlier call.
    const auto moved = [&](int dx, bool mirrored) {
        for (auto& row : b)
            for (int& t : row)
                t = Void;
        for (int y = 0; y < levelsize; ++y)
            for (int x = 0; x < levelsize; ++x) {
                // Mirroring comes before the shift: column 0 goes to levelsize - 1, and dx is
                // added to that. Cells that would land outside the grid are dropped.
                const int tx = mirrored ? levelsize - 1 - x : x;
                if (tx + dx >= 0 && tx + dx < levelsize)
                    b[y][tx + dx] = a[y][x];
            }
    };
    usebuiltinlevels();
    // Start crossed, so that the first cell that is not Void sets both. They end as the leftmost
    // and rightmost columns in use.
    int lo = levelsize, hi = 0;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            if (a[y][x] != Void) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    // Shifts towards a free edge, so that no cell is lost: lo of 3 gives -1, and lo of 0 with hi
    // of levelsize - 2 gives 1. A level as wide as the grid gives 0 and is compared unmoved.
    const int room = lo > 0 ? -1 : hi < levelsize - 1 ? 1 : 0;
    moved(room, false);
    EXPECT_TRUE(nearcopy(a, b)) << "moved a column";
    moved(0, true);
    EXPECT_TRUE(nearcopy(a, b)) << "mirrored";
    std::memcpy(b, a, sizeof b);
    bool changed = false;
    for (auto& row : b)
        for (int& t : row)
            if (t == Open && !changed) {
                // Only the first Open cell in row order is changed; the flag keeps the later ones
                // as they are.
                t = Wall;
                changed = true;
            }
    EXPECT_TRUE(nearcopy(a, b)) << "one cell changed";
    EXPECT_FALSE(nearcopy(level[0], level[2])) << "two built-in levels";
}

TEST(Wishes, BadSeedsAndWishesAreRefusedWithAMessage)
{
    // A value that none of the bad texts could give, to show that a refused text leaves the
    // caller's seed alone.
    uint64_t seed = 7;
    std::string error;
    // 18446744073709551616 is 2 to the power 64, one more than a seed can hold; the number one
    // below it is accepted further down. A sign, a space in front, a letter behind and a
    // hexadecimal prefix are refused too.
    for (const char* bad : {"", "-1", "18446744073709551616", "99999999999999999999", "12a", " 1", "0x10"}) {
        error.clear();
        EXPECT_FALSE(readseed(bad, seed, error)) << bad;
        // rfind() with position 0 matches at the start alone, so this tests how the message begins
        // and leaves its ending free.
        EXPECT_EQ(error.rfind("seed: \"" + std::string(bad) + "\" is not a whole number", 0), 0u) << error;
        EXPECT_EQ(seed, 7u);
    }
    EXPECT_TRUE(readseed("18446744073709551615", seed, error));
    EXPECT_EQ(seed, ~uint64_t(0));
    EXPECT_TRUE(readseed("0", seed, error));
    EXPECT_EQ(seed, 0u);

    struct Bad {
        const char* wish;
        const char* message;
    };
    // The wish is split at its first colon, so "ports:easy:hard" has the difficulty "easy:hard". A
    // plus sign with nothing on one side names an empty mechanic, and capitals are not accepted.
    const Bad bads[] = {
        {"fly", "wish: no mechanic \"fly\""},
        {"ports+", "wish: no mechanic \"\""},
        {"+ports", "wish: no mechanic \"\""},
        {"ports:hardest", "wish: no difficulty \"hardest\""},
        {"ports:easy:hard", "wish: no difficulty \"easy:hard\""},
        {"Ports", "wish: no mechanic \"Ports\""},
    };
    for (const Bad& b : bads) {
        Wish wish;
        EXPECT_FALSE(readwish(b.wish, wish, error)) << b.wish;
        EXPECT_EQ(error.rfind(b.message, 0), 0u) << b.wish << ": " << error;
    }
    struct Good {
        const char* wish;
        unsigned needs;
        int difficulty;
        const char* text;
    };
    // A part left out has a default: ports for the mechanics, middle for the difficulty. Ports is
    // added to any wish here that lacks it, and wishtext() uses its own fixed order, so
    // "grates+flight" comes back as "ports+flight+grates".
    const Good goods[] = {
        {"", NeedPorts, Middle, "ports:middle"},
        {":easy", NeedPorts, Easy, "ports:easy"},
        {"grates+flight:hard", NeedPorts | NeedGrates | NeedFlight, Hard, "ports+flight+grates:hard"},
        {"spawner", NeedPorts | NeedSpawner, Middle, "ports+spawner:middle"},
    };
    for (const Good& g : goods) {
        Wish wish;
        ASSERT_TRUE(readwish(g.wish, wish, error)) << g.wish << ": " << error;
        EXPECT_EQ(wish.needs, g.needs);
        EXPECT_EQ(wish.difficulty, g.difficulty);
        EXPECT_EQ(wishtext(wish), g.text);
        Wish again;
        ASSERT_TRUE(readwish(wishtext(wish), again, error));
        EXPECT_EQ(again, wish);
    }
}

TEST(Wishes, TriesRunOutWithALineThatSaysSo)
{
    Wish wish;
    std::string error;
    ASSERT_TRUE(readwish("flight+grates+spawner:hard", wish, error));
    GenerateLimits limits;
    // So few tries that this seed finds nothing for a demanding wish. A change in how the
    // generator uses its seed could make it succeed and break this test without a fault in the
    // message.
    limits.tries = 3;
    std::vector<MadeLevel> levels;
    GenerateReport report;
    EXPECT_FALSE(generate(1, wish, limits, levels, error, &report));
    EXPECT_TRUE(levels.empty());
    EXPECT_EQ(error, "no level for the wish ports+flight+grates+spawner:hard in 3 tries (0 of 1 made)");
    EXPECT_EQ(report.tried, 3);
}

TEST(SeedCodes, ACodeReadsBackToItsSeedAndWish)
{
    // Both ends of the range are here, so the length limit below holds for the largest seed as
    // well.
    const uint64_t seeds[] = {0, 1, 20260102, ~uint64_t(0)};
    for (uint64_t seed : seeds)
        for (const char* text : {"ports:easy", "flight+grates:hard", "boulder+hazards+spawner:middle"}) {
            Wish wish, back;
            std::string error;
            ASSERT_TRUE(readwish(text, wish, error));
            const std::string code = seedcode(seed, wish);
            EXPECT_LE(code.size(), 20u);
            uint64_t read = 0;
            ASSERT_TRUE(readseedcode(code, read, back, error)) << code << ": " << error;
            EXPECT_EQ(read, seed);
            EXPECT_EQ(back, wish);
        }
}

TEST(SeedCodes, ADamagedCodeIsRefusedWithAMessage)
{
    Wish wish;
    std::string error;
    ASSERT_TRUE(readwish("grates:hard", wish, error));
    const std::string code = seedcode(123456789, wish);
    std::string changed = code;
    // Swapped for another letter that a code may hold, and never for the same one, so the
    // character check passes and the checksum has to find the damage.
    changed[5] = changed[5] == 'A' ? 'B' : 'A';
    struct Bad {
        std::string code;
        const char* message;
    };
    // Each message is the beginning of the one expected. Characters are counted from 1 in it: the
    // '!' put at index 4 is reported as character 5.
    const Bad bads[] = {
        {"", "seed code: empty"},
        {changed, "seed code: damaged (its checksum does not match): copy the whole code"},
        {code.substr(0, code.size() - 4), "seed code: cut short: copy the whole code"},
        {code + "AAAA", "seed code: too long"},
        {code.substr(0, 4) + "!" + code.substr(5), "seed code: character 5 is '!'"},
        // A level's share code is no seed code.
        {"AQEGU2hhZnRz", "seed code: "},
    };
    for (const Bad& b : bads) {
        uint64_t seed = 5;
        Wish back;
        EXPECT_FALSE(readseedcode(b.code, seed, back, error)) << b.code;
        EXPECT_EQ(error.rfind(b.message, 0), 0u) << b.code << ": " << error;
        EXPECT_EQ(seed, 5u);
    }
}

TEST(TheDay, EveryPlayerGetsTheSameSeedThatDay)
{
    uint64_t a, b, c;
    Wish wa, wb, wc;
    std::string error;
    ASSERT_TRUE(dayseed(2026, 1, 2, a, wa, error)) << error;
    ASSERT_TRUE(dayseed(2026, 1, 2, b, wb, error));
    ASSERT_TRUE(dayseed(2026, 1, 3, c, wc, error));
    EXPECT_EQ(a, b);
    EXPECT_EQ(wa, wb);
    EXPECT_NE(a, c);
    // Two days in a row must differ in their mechanics, not merely in their seed.
    EXPECT_NE(wa.needs, wc.needs) << "the mechanics go round a day each";
    EXPECT_TRUE(wa.needs & NeedPorts);
    EXPECT_TRUE(dayseed(2024, 2, 29, a, wa, error)) << "a leap day";
    struct Bad {
        int year, month, day;
    };
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2024 above has one. The
    // others step just outside a range: month 0 and 13, day 0, 31 April and year 0.
    for (const Bad& d : {Bad{2023, 2, 29}, Bad{2026, 13, 1}, Bad{2026, 0, 1}, Bad{2026, 4, 31}, Bad{0, 1, 1},
                         Bad{1900, 2, 29}, Bad{2026, 1, 0}}) {
        EXPECT_FALSE(dayseed(d.year, d.month, d.day, a, wa, error)) << d.year << "-" << d.month << "-" << d.day;
        EXPECT_EQ(error.rfind("no such date: ", 0), 0u) << error;
    }
}

} // namespace
