// Hints: the shortest way on from where the player stands, found in a child
// process while the game goes on; from a state with no way on, the steps
// back to the nearest state with one; on the play screen, H looks, a move
// stops it, the way is washed over the level, and H again plays it in the
// viewer and comes back to where it was asked.
#include "rig.h"

#include "screens/front.h"
#include "screens/play/hint.h"
#include "solver/search.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A room with the Exit left of the Start and, right of it, a hole in the
// floor over a cage of grates: a player who falls in can never leave it
// (ports open only on walls, and none is beside the cage's cell). Twice, so
// that the first is no closing screen.
std::string trapset()
{
    std::vector<std::string> rows(20, "|                    |");
    rows[6] = "|  ##########        |";
    rows[7] = "|  #E....S..#        |";
    rows[8] = "|  #######.##        |";
    rows[9] = "|       #%.%#        |";
    rows[10] = "|       #%%%#        |";
    rows[11] = "|       #####        |";
    std::string level = "level Trap\n";
    for (const std::string& row : rows)
        level += row + "\n";
    return "ports-levels 1\n" + level + level;
}

class Hints : public Headless {
protected:
    void SetUp() override
    {
        Headless::SetUp();
        usebuiltinlevels();
        rig::forgetkeys();
    }
    void TearDown() override
    {
        rig::forgetkeys();
        usebuiltinlevels();
        Headless::TearDown();
    }

    // The front end's play screen on level n, for the loop to run.
    static std::unique_ptr<PlayScreen> frontplay(int n)
    {
        PlaySettings settings;
        settings.frontend = true;
        return std::make_unique<PlayScreen>(settings, Session(n));
    }
};

} // namespace

// From states along the walkthroughs, the way found reaches the exit when
// played and is no longer than the rest of the walkthrough; the trail is
// the player's cell after each of its passes.
TEST_F(Hints, FromAlongTheWalkthroughsTheWayOnReachesTheExit)
{
    const struct {
        int level;
        std::size_t at;
    } cases[] = {{5, 10}, {13, 34}, {9, 8}, {20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " after " << c.at << " passes");
        const Demo w = rig::walkthrough(c.level);
        ASSERT_GE(w.passes.size(), c.at);
        Session game(c.level);
        for (std::size_t i = 0; i < c.at; ++i)
            game.play(w.passes[i]);
        const GameState asked = game.state();
        Hinter hint;
        hint.start(game);
        hint.wait();
        ASSERT_EQ(hint.state(), Hinter::Found);
        const SearchVerdict& v = hint.verdict();
        ASSERT_EQ(v.kind, SearchVerdict::Solvable);
        EXPECT_LE(v.walkthrough.size(), w.passes.size() - c.at);
        EXPECT_TRUE(rig::samestate(gamestate, asked)) << "the game goes on as it was";

        Session way(asked, v.walkthrough, "the hint");
        std::vector<std::pair<int, int>> cells;
        while (way.forward())
            cells.emplace_back(px, py);
        EXPECT_TRUE(way.events().completed) << "the last pass reaches the exit, at " << px << " " << py;
        EXPECT_EQ(hint.path(), cells);
    }
}

// Fallen into the cage, there is no way on: the nearest state with one is
// the one before the step right that led there, four passes back (the step
// onto the hole, two passes falling, one standing in the cage).
TEST_F(Hints, WithNoWayOnItSaysHowFarBackThereIsOne)
{
    const std::string text = trapset();
    LevelProblem problems[maxlevelproblems];
    ASSERT_EQ(readlevelset(text.data(), text.size(), problems), 0) << problems[0].what;
    Session game(0);
    for (unsigned k : {unsigned(InRight), 0u, 0u, 0u})
        game.play(k);
    ASSERT_EQ(px, 9);
    ASSERT_EQ(py, 9);
    Hinter hint;
    hint.start(game);
    hint.wait();
    ASSERT_EQ(hint.verdict().kind, SearchVerdict::NotSolvable);
    EXPECT_EQ(hint.verdict().back, 4);
    EXPECT_TRUE(hint.path().empty());
    EXPECT_EQ(hint.cue(bindings()), "No way on from here: step back 4 steps (Backspace) to where there is one");
    EXPECT_TRUE(hint.helps()) << "how far back a way is: the level is played with a hint from then on";
    // As the solver sees those states: a way from the one 4 back, none from
    // the one after it; with R, a way from anywhere, starting over.
    EXPECT_EQ(searchfrom(game.stateat(0), hintlimits()).verdict, Verdict::Solvable);
    EXPECT_EQ(searchfrom(game.stateat(1), hintlimits()).verdict, Verdict::NotSolvable);
    const SearchResult over = searchfrom(game.state(), SearchLimits{});
    ASSERT_EQ(over.verdict, Verdict::Solvable);
    EXPECT_EQ(over.walkthrough.front() & InR, unsigned(InR));
}

// The keys of a way on are named as the player presses them, a move at a
// time, by the player's own bindings, as the line of keys names them: port
// B's key first, as it is held while firing.
TEST(HintWords, TheNextMovesAreNamedByTheirKeys)
{
    const Bindings keys;
    EXPECT_EQ(describemoves({InRight, InRight, InRight, 0, InS, InShift | InD, 0, 0}, keys, 4),
              "Right x3, wait, S, Left Shift+D, ...");
    EXPECT_EQ(describemoves({InLeft}, keys, 4), "Left");
    Bindings mine;
    mine.bind(FireDown, {Binding{inputnamed("PAD-A")}, Binding{inputnamed("K")}});
    mine.bind(OpenPortB, {Binding{inputnamed("RSHIFT")}});
    mine.bind(WalkRight, {Binding{inputnamed("L")}});
    EXPECT_EQ(describemoves({InS, InS, InRight | InS | InShift}, mine, 2), "K x2, Right Shift+L+K");
    EXPECT_EQ(hintnowaycue(3, mine), "No way on from here: step back 3 steps (Backspace) to where there is one");
    mine.bind(StepBack, {Binding{inputnamed("Z"), true}});
    EXPECT_EQ(hintnowaycue(1, mine), "No way on from here: step back 1 step (Ctrl+Z) to where there is one");
}

// Shift held is no move: Left Shift (port B's key) held while H is pressed,
// and after, the hint is looked for and found.
TEST_F(Hints, ShiftHeldWithHFindsAHint)
{
    rig::HeadlessLoop loop;
    auto owned = frontplay(5);
    PlayScreen* play = owned.get();
    Hinter::State looking = Hinter::None, found = Hinter::None;
    loop.atwait = [&](int wait) {
        switch (wait) {
        case 1:
            rig::holdkeys({KEY_LSHIFT});
            keyevent(KEY_LSHIFT);
            rig::tap(KEY_H);
            break;
        case 3:
            looking = play->hint().state();
            play->hint().wait();
            break;
        case 5:
            found = play->hint().state();
            endgame();
            break;
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    EXPECT_EQ(looking, Hinter::Searching);
    EXPECT_EQ(found, Hinter::Found);
}

// On the play screen of the front end: H looks (the cue says so), H again
// stops it, a move stops it too; found, the way is washed faintly over the
// level and named; H again plays it in the viewer, and the game comes back
// to the very state it was asked from. The level is played with a hint from
// the way shown on.
TEST_F(Hints, OnThePlayScreenHLooksShowsAndPlaysTheWay)
{
    rig::HeadlessLoop loop;
    auto owned = frontplay(5);
    PlayScreen* play = owned.get();
    GameState asked{};
    std::vector<std::uint32_t> plain, hinted;
    std::string cue;
    int viewerfrom = 0, length = 0;
    std::size_t from = 0;
    bool moved = false, back = false;
    std::pair<int, int> trail{-1, -1};
    loop.atwait = [&](int wait) {
        switch (wait) {
        case 1: rig::tap(KEY_H); break;
        case 2:
            EXPECT_EQ(play->hint().state(), Hinter::Searching);
            EXPECT_NE(play->cueline().find("Looking for the shortest way on"), std::string::npos);
            rig::tap(KEY_H);
            break;
        case 3:
            EXPECT_EQ(play->hint().state(), Hinter::None) << "H again stops it";
            rig::tap(KEY_H);
            break;
        case 4:
            EXPECT_EQ(play->hint().state(), Hinter::Searching);
            rig::tap(KEY_RIGHT);
            break;
        case 5:
            EXPECT_EQ(play->hint().state(), Hinter::None) << "a move stops it";
            EXPECT_FALSE(play->game().playedwithhint()) << "no hint was shown";
            plain = rig::frame();
            asked = gamestate;
            from = play->game().position();
            rig::tap(KEY_H);
            break;
        case 6:
            play->hint().wait();
            break;
        case 7:
            ASSERT_EQ(play->hint().state(), Hinter::Found);
            EXPECT_TRUE(play->hint().helps());
            EXPECT_TRUE(play->game().playedwithhint()) << "the level is played with a hint now";
            cue = play->cueline();
            hinted = rig::frame();
            for (const auto& cell : play->hint().path())
                if (cell != std::make_pair(px, py) && trail.first < 0)
                    trail = cell;
            length = int(play->hint().verdict().walkthrough.size());
            rig::tap(KEY_H);
            viewerfrom = wait;
            break;
        default:
            // The viewer plays the way and a second more, then ends.
            if (wait == viewerfrom + 3)
                moved = !rig::samestate(gamestate, asked);
            // Back on top: the game as it was asked from, before its next
            // pass.
            if (moved && !back && wait > viewerfrom + 3 && rig::samestate(gamestate, asked))
                back = play->game().position() == from;
            if (back || wait > viewerfrom + length + 40)
                endgame();
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    EXPECT_EQ(cue.rfind("Way on in ", 0), 0u) << cue;
    ASSERT_GE(trail.first, 0);
    const Camera c = placeview(rig::canvas(), level[5], keyline(bindings(), PlaySettings{}.back)).camera;
    const int x = c.levelleft + c.cell * trail.first + c.cell / 2;
    const int y = c.leveltop + c.cell * trail.second + c.cell / 2;
    EXPECT_NE(plain[std::size_t(y * screenwidth + x)], hinted[std::size_t(y * screenwidth + x)])
        << "the way is washed over the level at (" << trail.first << ", " << trail.second << ")";
    EXPECT_TRUE(moved) << "the viewer played the way";
    EXPECT_TRUE(back) << "the game came back to where the hint was asked";
}
