// The solver's search as a library: its verdicts on small drawn levels, the
// walkthrough it finds from the start and from any state along the way, the
// game it leaves as it was, and the limits it is given (time, memory) with
// the progress it reports on the way.
#include "rulesrig.h"

#include "files/demofile.h"
#include "rules/display.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "rules/savedgame.h"
#include "session/demo.h"
#include "solver/search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Whether the keys, played from the state, reach the exit on their last pass
// and not before.
bool reachesexit(const GameState& from, const std::vector<unsigned>& keys)
{
    restorestate(from);
    for (unsigned k : keys) {
        if (levelendtimer > 0)
            return false;   // the exit came before the last pass
        gamepass<everystage & ~StageDisplay>(k);
    }
    return !keys.empty() && passevents.completed;
}

// The state after the first `passes` keys, played from level n's start.
GameState after(int n, const std::vector<unsigned>& keys, size_t passes)
{
    startfromlevel(n);
    for (size_t p = 0; p < passes; ++p)
        gamepass(keys[p]);
    return savestate();
}

// A level of rows 5 to 7 drawn; every other row is Void.
std::string drawn(const std::string& title, const std::string& r5, const std::string& r6, const std::string& r7)
{
    std::string text = "level " + title + "\n";
    for (int y = 0; y < 20; ++y) {
        std::string row = y == 5 ? r5 : y == 6 ? r6 : y == 7 ? r7 : "";
        row.resize(20, ' ');
        text += "|" + row + "|\n";
    }
    return text;
}

// Level 0: the exit three cells right of the start on a flat floor. Level 1:
// the exit behind a wall, where no port leads. Level 2, the closing screen:
// no exit at all.
const std::string smallset = "ports-levels 1\n" +
    drawn("Three steps", "     ##########", "     #S..E....#", "     ##########") +
    drawn("Walled off", "     ##########", "     #S..#.E..#", "     ##########") +
    drawn("No exit", "     ##########", "     #S.......#", "     ##########");

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelProblem problems[maxlevelproblems];
        ASSERT_EQ(readlevelset(smallset.data(), smallset.size(), problems), 0) << problems[0].what;
    }
    void TearDown() override
    {
        usebuiltinlevels();
        releasesearchmemory();
    }
};

TEST_F(SearchTest, ThreeStepsRightIsTheShortestWalkthrough)
{
    const SearchResult r = breadthfirst(0, SearchLimits{});
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_EQ(r.walkthrough, std::vector<unsigned>(3, InRight));
    EXPECT_TRUE(replays(0, r.walkthrough));
    EXPECT_FALSE(replays(0, {InRight, InRight}));              // one short of the exit
    EXPECT_FALSE(replays(0, {InRight, InRight, InRight, 0}));  // the exit comes before the last pass
}

TEST_F(SearchTest, AnExitNoPortLeadsToIsNotSolvable)
{
    const SearchResult r = breadthfirst(1, SearchLimits{});
    EXPECT_EQ(r.verdict, Verdict::NotSolvable);
    EXPECT_TRUE(r.walkthrough.empty());
}

TEST_F(SearchTest, ALevelWithoutAnExitIsNotSearched)
{
    for (auto search : {breadthfirst, bestfirst}) {
        int calls = 0;
        const SearchResult r = search(2, SearchLimits{}, [&](const SearchProgress&) { ++calls; });
        EXPECT_EQ(r.verdict, Verdict::NoExit);
        EXPECT_EQ(r.states, 0u);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_FALSE(hasexit(level[2]));
    EXPECT_TRUE(hasexit(level[0]));
}

TEST_F(SearchTest, BestFirstFindsAWalkthroughThatReplays)
{
    const SearchResult r = bestfirst(0, SearchLimits{});
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_TRUE(replays(0, r.walkthrough));
}

// States of the small set, played from a level's start: (6, 6) is the
// start, the exit (9, 6) on level 0; the walls of the room at x 5 and 14 on
// level 0, at 5 and 9 on level 1. The gun fires from the second pass on:
// the latch is set by a pass with the fire keys up.
TEST_F(SearchTest, FromAStateOfALevelWithNoWayToTheExitNoWalkthroughIsFound)
{
    struct Case {
        const char* what;
        std::vector<unsigned> keys;
    };
    const std::vector<unsigned> portsopen = {0, InD, 0, 0, InA | InShift};
    const Case cases[] = {
        {"a beam in flight", {0, InD}},
        {"port A open", {0, InD, 0, 0}},
        {"both ports open", portsopen},
        {"both open and the latch off", {0, InD, 0, 0, InA | InShift, InA}},
    };
    for (const Case& c : cases) {
        const GameState state = after(1, c.keys, c.keys.size());
        const SearchResult r = searchfrom(state, SearchLimits{});
        EXPECT_EQ(r.verdict, Verdict::NotSolvable) << c.what;
        EXPECT_TRUE(r.walkthrough.empty()) << c.what;
    }
    const GameState open = after(1, portsopen, portsopen.size());
    EXPECT_EQ(open.paon + open.pbon, 2);
}

// Through the ports from the start, the player comes out far right, four
// cells from the exit; R puts it back at the start in the same pass, three
// steps away.
TEST_F(SearchTest, RestartingIsTriedOnTheFirstPass)
{
    std::vector<unsigned> keys = {0, InD};
    keys.resize(9, 0);                  // the beam reaches the wall at x 14 on pass 9
    keys.push_back(InA | InShift);      // port B on the wall at x 5, beside the start
    keys.push_back(InLeft);             // into port B, out of port A
    const GameState far = after(0, keys, keys.size());
    ASSERT_EQ(far.px, 13);
    ASSERT_EQ(far.paon + far.pbon, 2);
    const SearchResult r = searchfrom(far, SearchLimits{});
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    ASSERT_EQ(r.walkthrough.size(), 3u);
    EXPECT_TRUE(r.walkthrough[0] & InR);
    EXPECT_TRUE(reachesexit(far, r.walkthrough));
}

TEST_F(SearchTest, InThePauseAfterTheExitTheWalkthroughIsNoPass)
{
    const GameState done = after(0, {InRight, InRight, InRight}, 3);
    ASSERT_GT(done.levelendtimer, 0);
    const SearchResult r = searchfrom(done, SearchLimits{});
    EXPECT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_TRUE(r.walkthrough.empty());
    EXPECT_EQ(r.states, 0u);
}

// A state the game cannot be in is refused, not searched.
TEST_F(SearchTest, AStateTheGameCannotBeInIsRefused)
{
    startfromlevel(0);
    GameState s = savestate();
    s.pm = 12;
    EXPECT_THROW(searchfrom(s, SearchLimits{}), SearchError);
    s = savestate();
    s.boulder = true;                   // level 0 has no spawner
    EXPECT_THROW(searchfrom(s, SearchLimits{}), SearchError);
}

// Every search leaves the game as it found it: the state (level 13 after 34
// passes of its walkthrough: falling, both ports open, a beam in flight),
// the last pass's events and the display grid, also when it refuses a state.
TEST(SearchGame, IsLeftAsItWas)
{
    usebuiltinlevels();
    const Demo demo = rig::walkthrough(13);
    ASSERT_GE(demo.passes.size(), 34u);
    after(13, demo.passes, 34);
    ASSERT_TRUE(shooting && paon && pbon && pm > 0);
    const SavedGame before = savegame();
    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(std::memcmp(&before.state, &gamestate, sizeof gamestate), 0) << what;
        EXPECT_EQ(std::memcmp(&before.events, &passevents, sizeof passevents), 0) << what;
        EXPECT_EQ(std::memcmp(before.grid.data(), display, sizeof display), 0) << what;
    };
    EXPECT_EQ(searchfrom(before.state, SearchLimits{}).walkthrough.size(), demo.passes.size() - 34);
    unchanged("searchfrom");
    EXPECT_EQ(breadthfirst(0, SearchLimits{}).verdict, Verdict::Solvable);
    unchanged("breadthfirst");
    EXPECT_EQ(bestfirst(0, SearchLimits{}).verdict, Verdict::Solvable);
    unchanged("bestfirst");
    GameState bad = before.state;
    bad.pmdir = 7;
    EXPECT_THROW(searchfrom(bad, SearchLimits{}), SearchError);
    unchanged("a refused state");
    releasesearchmemory();
}

// From a state along a level's walkthrough, what is left of it is the
// shortest way on: the search finds a walkthrough of that many passes that
// reaches the exit. The states are every 5th pass of the second half of each
// walkthrough; among them are beams in flight, open ports, falls with
// momentum, the latch off and boulders on their way.
TEST(SearchFromWalkthroughs, TheRestIsTheShortestWayOn)
{
    usebuiltinlevels();
    int beams = 0, ports = 0, falls = 0, latchoff = 0, boulders = 0;
    for (int n = 0; n < lastlevel; ++n) {
        const Demo demo = rig::walkthrough(n);
        for (size_t at = demo.passes.size() / 2; at < demo.passes.size(); at += 5) {
            const GameState state = after(n, demo.passes, at);
            const SearchResult r = searchfrom(state, SearchLimits{});
            ASSERT_EQ(r.verdict, Verdict::Solvable) << "level " << n << " pass " << at;
            EXPECT_EQ(r.walkthrough.size(), demo.passes.size() - at) << "level " << n << " pass " << at;
            EXPECT_TRUE(reachesexit(state, r.walkthrough)) << "level " << n << " pass " << at;
            beams += state.shooting;
            ports += state.paon && state.pbon;
            falls += state.pm > 0;
            latchoff += !state.canfire;
            boulders += state.boulder;
        }
    }
    EXPECT_GT(beams, 0);
    EXPECT_GT(ports, 0);
    EXPECT_GT(falls, 0);
    EXPECT_GT(latchoff, 0);
    EXPECT_GT(boulders, 0);
    releasesearchmemory();
}

// Every built-in level's shortest walkthrough is as long as the one kept in
// demos/. Its own ctest entry, with a longer timeout (search.levels).
TEST(AllLevels, TheShortestWalkthroughsAreAsLongAsTheKeptOnes)
{
    usebuiltinlevels();
    for (int n = 0; n < lastlevel; ++n) {
        const Demo demo = rig::walkthrough(n);
        const SearchResult r = breadthfirst(n, SearchLimits{});
        ASSERT_EQ(r.verdict, Verdict::Solvable) << "level " << n;
        EXPECT_EQ(r.walkthrough.size(), demo.passes.size()) << "level " << n;
        EXPECT_TRUE(replays(n, r.walkthrough)) << "level " << n;
    }
    releasesearchmemory();
}

// Built-in level 1 has about a hundred thousand states: enough for the
// limits to bite, and its shortest walkthrough is the one kept in demos/.
class BigSearchTest : public ::testing::Test {
protected:
    void SetUp() override { usebuiltinlevels(); }
    void TearDown() override { releasesearchmemory(); }
};

TEST_F(BigSearchTest, ProgressIsReportedAndTheShortestWalkthroughFound)
{
    const Demo kept = rig::walkthrough(1);
    std::vector<SearchProgress> seen;
    const SearchResult r = breadthfirst(1, SearchLimits{}, [&](const SearchProgress& p) { seen.push_back(p); });
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_EQ(r.walkthrough.size(), kept.passes.size());
    EXPECT_TRUE(replays(1, r.walkthrough));
    ASSERT_GT(seen.size(), 10u);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].states, seen[i - 1].states);
        EXPECT_GE(seen[i].depth, seen[i - 1].depth);
    }
    EXPECT_LE(seen.back().states, r.states);
    EXPECT_LT(seen.back().depth, int(r.walkthrough.size()));
}

TEST_F(BigSearchTest, AMemoryCapStopsTheSearchAsUnknown)
{
    constexpr size_t cap = size_t(2) << 20;
    size_t most = 0;
    const SearchResult r = breadthfirst(1, SearchLimits{120, cap}, [&](const SearchProgress& p) {
        most = std::max(most, p.bytes);
    });
    EXPECT_EQ(r.verdict, Verdict::Unknown);
    EXPECT_TRUE(r.outofmemory);
    EXPECT_TRUE(r.walkthrough.empty());
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, cap);
    // No walkthrough is as short as the bounds examined.
    EXPECT_GT(r.depth, 1);
    EXPECT_LT(r.depth, int(rig::walkthrough(1).passes.size()));
}

TEST_F(BigSearchTest, ASpentTimeBudgetStopsTheSearchAsUnknown)
{
    for (auto search : {breadthfirst, bestfirst}) {
        const SearchResult r = search(1, SearchLimits{0, 0}, {});
        EXPECT_EQ(r.verdict, Verdict::Unknown);
        EXPECT_FALSE(r.outofmemory);
        EXPECT_TRUE(r.walkthrough.empty());
    }
}

} // namespace

namespace {

// Whether the keys, played from level n's start, ever leave the player
// carried out of a port (its momentum up, left or right).
bool flies(int n, const std::vector<unsigned>& keys)
{
    startfromlevel(n);
    for (unsigned k : keys) {
        gamepass<everystage & ~StageDisplay>(k);
        if (pmdir != Down)
            return true;
    }
    return false;
}

constexpr unsigned firekeys = InW | InS | InA | InD;

} // namespace

// A cap of states stops the search where it would hold one state more, the
// same on every run: at the cap the verdict is unknown, with exactly that
// many states; a cap the search never reaches changes nothing.
TEST_F(BigSearchTest, ACapOfStatesStopsTheSearchAtThatManyStates)
{
    const SearchResult whole = breadthfirst(1, SearchLimits{});
    ASSERT_EQ(whole.verdict, Verdict::Solvable);
    for (std::size_t cap : {std::size_t(1), std::size_t(5000), whole.states - 1}) {
        SearchLimits limits;
        limits.states = cap;
        const SearchResult r = breadthfirst(1, limits);
        EXPECT_EQ(r.verdict, Verdict::Unknown) << cap;
        EXPECT_EQ(r.states, cap);
        EXPECT_FALSE(r.outofmemory);
        EXPECT_TRUE(r.walkthrough.empty());
        EXPECT_EQ(breadthfirst(1, limits).depth, r.depth) << "the same cap stops at the same depth";
    }
    SearchLimits enough;
    enough.states = whole.states;
    const SearchResult r = breadthfirst(1, enough);
    EXPECT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_EQ(r.walkthrough, whole.walkthrough);
}

// Without the fire keys no port opens: level 0 has no way then; level 7,
// where the player runs under its boulder, is done so as fast.
TEST(RestrictedSearch, WithoutTheFireKeysNoPortOpens)
{
    usebuiltinlevels();
    SearchLimits noshot;
    noshot.keys = ~firekeys;
    EXPECT_EQ(breadthfirst(0, noshot).verdict, Verdict::NotSolvable);
    const SearchResult walked = breadthfirst(7, noshot);
    ASSERT_EQ(walked.verdict, Verdict::Solvable);
    EXPECT_EQ(walked.walkthrough.size(), rig::walkthrough(7).passes.size());
    for (unsigned keys : walked.walkthrough)
        EXPECT_EQ(keys & firekeys, 0u);
    EXPECT_TRUE(replays(7, walked.walkthrough));
    releasesearchmemory();
}

// Level 16's exit lies behind grates that only a flight out of a port gets
// past: without flight there is no way. Level 11 has a longer way without,
// which never leaves the player carried. Level 1 is done by a fall into a
// port from standing, which carries nothing: as short without flight.
TEST(RestrictedSearch, WithoutFlightThePlayerIsNeverCarriedOutOfAPort)
{
    usebuiltinlevels();
    for (bool mirrored : {true, false}) {
        SCOPED_TRACE(mirrored ? "mirror images as one" : "every state as it is");
        SearchLimits noflight;
        noflight.flight = false;
        noflight.mirrored = mirrored;
        EXPECT_EQ(breadthfirst(16, noflight).verdict, Verdict::NotSolvable);
        EXPECT_TRUE(flies(16, rig::walkthrough(16).passes));

        const SearchResult longer = breadthfirst(11, noflight);
        ASSERT_EQ(longer.verdict, Verdict::Solvable);
        EXPECT_GT(longer.walkthrough.size(), rig::walkthrough(11).passes.size());
        EXPECT_TRUE(replays(11, longer.walkthrough));
        EXPECT_FALSE(flies(11, longer.walkthrough));
        EXPECT_TRUE(flies(11, rig::walkthrough(11).passes));

        const SearchResult fall = breadthfirst(1, noflight);
        ASSERT_EQ(fall.verdict, Verdict::Solvable);
        EXPECT_EQ(fall.walkthrough.size(), rig::walkthrough(1).passes.size());
        EXPECT_FALSE(flies(1, fall.walkthrough));
    }
    releasesearchmemory();
}

// Ports A and B taken as mirror images are not quite alike: here the way
// opens a port on the other's cell, whose mirror image is another state.
// The walkthrough found is found again in the game all the same, as long
// as the search with every state as it is finds.
TEST(MirrorImages, AWayThroughAPortOnTheOthersCellIsFoundAgainInTheGame)
{
    std::string text = "ports-levels 1\nlevel Two ports on one cell\n";
    const char* rows[levelsize] = {
        "", "", "", "", "", "",
        "### ####",
        "#.###..#",
        "#......#",
        "#......#",
        "#......#",
        "#...E..#",
        "#.####.####",
        "#.........#",
        "#.........#",
        "#######..S#",
        "      #####",
        "", "", "",
    };
    for (const char* row : rows) {
        std::string r = row;
        r.resize(levelsize, ' ');
        text += "|" + r + "|\n";
    }
    text += "level The end\n";
    for (int y = 0; y < levelsize; ++y)
        text += y == 5 ? "|#.S#                |\n" : y == 4 || y == 6 ? "|####                |\n" : "|                    |\n";
    LevelProblem problems[maxlevelproblems];
    ASSERT_EQ(readlevelset(text.data(), text.size(), problems), 0) << problems[0].what;
    SearchLimits exact;
    exact.mirrored = false;
    const SearchResult asis = breadthfirst(0, exact);
    ASSERT_EQ(asis.verdict, Verdict::Solvable);
    const SearchResult r = breadthfirst(0, SearchLimits{});
    ASSERT_EQ(r.verdict, Verdict::Solvable);
    EXPECT_EQ(r.walkthrough.size(), asis.walkthrough.size());
    EXPECT_TRUE(replays(0, r.walkthrough));
    usebuiltinlevels();
    releasesearchmemory();
}
