// Rewind: Backspace steps the level back pass by pass, through deaths and
// restarts, to the pass the level began and no further; play goes on from
// there, and a recording keeps only the passes kept.
#include "rig.h"

#include <cstring>
#include <vector>

namespace {

// The play screen of a game started without options, on a fresh level,
// recording.
class Rewind : public Headless {
protected:
    void SetUp() override
    {
        Headless::SetUp();
        rig::forgetkeys();
    }
    void TearDown() override
    {
        rig::forgetkeys();
        Headless::TearDown();
    }

    // Starts level n and the play screen on it, the game as setup leaves
    // it; returns the level's first state.
    GameState start(int n, void (*setup)() = [] {})
    {
        rig::startlevel(n);
        setup();
        play = std::make_unique<PlayScreen>(PlaySettings{}, Session());
        return savestate();
    }

    std::size_t levelpasses() const { return play->game().levelpasses(); }
    Demo recording() const { return play->game().recording(); }

    // One pass of the loop: the presses to the screen, then its pass.
    void pass()
    {
        rig::deliver(*play);
        play->pass();
    }

    // Plays the keys, one pass each, and returns the state after each (and,
    // if asked, the frame the screen drew after each).
    std::vector<GameState> playkeys(const std::vector<std::vector<int>>& keys,
                                    std::vector<std::vector<std::uint32_t>>* frames = nullptr)
    {
        std::vector<GameState> after;
        for (const auto& held : keys) {
            holdonly(held);
            pass();
            after.push_back(savestate());
            if (frames) {
                play->draw(rig::canvas(), true);
                frames->push_back(rig::frame());
            }
        }
        holdonly({});
        return after;
    }

    // k presses of Backspace, each between two passes.
    void rewind(int k)
    {
        for (int i = 0; i < k; ++i) {
            rig::tap(KEY_BACKSPACE);
            pass();
        }
    }

    // Shift+Backspace for a pass: forward a move.
    void stepforward()
    {
        keyevent(KEY_LSHIFT);
        holdonly({KEY_LSHIFT});
        rig::tap(KEY_BACKSPACE);
        pass();
        keyevent(KEY_LSHIFT | keyreleased);
        holdonly({});
    }

    std::unique_ptr<PlayScreen> play;
};

// Level 9's boulder rolls every pass; the player walks, fires and opens
// ports.
const std::vector<std::vector<int>> someplay = {
    {}, {KEY_RIGHT}, {KEY_RIGHT}, {KEY_S}, {}, {}, {KEY_LEFT, KEY_D, KEY_LSHIFT}, {}, {KEY_W}, {KEY_LEFT},
    {KEY_LEFT}, {}, {KEY_E}, {KEY_A}, {}, {KEY_RIGHT}, {}, {}, {KEY_S, KEY_LSHIFT}, {},
};

} // namespace

// Each press of Backspace goes back to just before the player's last move:
// over the passes at the end where no key was held, then over the last run
// of passes with the same keys. After k presses the game is where it was
// after the passes kept, and the frame shows that pass.
TEST_F(Rewind, EachPressStepsBackOneMove)
{
    // The passes kept after each press, by the moves of someplay, from its
    // end: S+Shift, Right, A, E, Left Left, W, Left+D+Shift, S, Right Right,
    // then the first pass, where no key was held.
    const std::size_t kept[] = {18, 15, 13, 12, 9, 8, 6, 3, 1, 0, 0};
    for (int k : {1, 2, 5, 8, 10, 11}) {
        SCOPED_TRACE(k);
        const GameState first = start(9);
        std::vector<std::vector<std::uint32_t>> frames;
        const std::vector<GameState> after = playkeys(someplay, &frames);
        rewind(k);
        const std::size_t at = kept[k - 1];
        EXPECT_EQ(levelpasses(), at);
        EXPECT_EQ(recording().passes.size(), at);
        if (at == 0) {
            EXPECT_TRUE(rig::samestate(savestate(), first));
            continue;
        }
        ASSERT_TRUE(rig::samestate(savestate(), after[at - 1]));

        // The frame is the one that pass showed when it was played.
        ASSERT_TRUE(play->draw(rig::canvas(), false));
        EXPECT_TRUE(rig::frame() == frames[at - 1]);
    }
}

// Shift+Backspace goes forward again a move at a time over what Backspace
// stepped back over, to where the game was; a new pass ends it.
TEST_F(Rewind, StepForwardComesBackAMoveAtATime)
{
    start(9);
    const std::vector<GameState> after = playkeys(someplay);
    rewind(4);
    ASSERT_EQ(levelpasses(), 12u);
    const std::size_t forward[] = {13, 15, 18, 20, 20};
    for (std::size_t at : forward) {
        stepforward();
        EXPECT_EQ(levelpasses(), at);
        EXPECT_TRUE(rig::samestate(savestate(), after[at - 1]));
    }
    rewind(1);
    playkeys({{KEY_E}});
    stepforward();
    EXPECT_EQ(levelpasses(), 19u) << "nothing to go forward to after a new pass";
}

// Level 3: walking right drops the player down a shaft onto a Hazard. One
// step back from the pass after the death is the pass before it, with the
// player where it stood. (E held every other pass makes each pass a move of
// its own.)
TEST_F(Rewind, BackThroughADeath)
{
    start(3);
    std::vector<std::vector<int>> walk;
    for (int i = 0; i < 12; ++i)
        walk.push_back(i % 2 ? std::vector<int>{KEY_RIGHT, KEY_E} : std::vector<int>{KEY_RIGHT});
    const std::vector<GameState> after = playkeys(walk);
    size_t death = 0;
    for (size_t i = 1; i < after.size() && !death; ++i)
        if (after[i].px < after[i - 1].px)
            death = i;                   // back at the Start, left of where it was
    ASSERT_GT(death, 0u) << "no death";
    rewind(int(after.size() - death));
    EXPECT_TRUE(rig::samestate(savestate(), after[death - 1]));
    EXPECT_EQ(levelpasses(), death);     // the level as it was before the death
}

// Stepping back stops at the pass the level began; more presses change
// nothing, and play goes on from there.
TEST_F(Rewind, StopsWhereTheLevelBegan)
{
    const GameState first = start(9);
    playkeys(someplay);
    rewind(int(someplay.size()) + 5);
    EXPECT_TRUE(rig::samestate(savestate(), first));
    EXPECT_EQ(levelpasses(), 0u);
    EXPECT_TRUE(recording().passes.empty());

    const std::vector<GameState> again = playkeys(someplay);
    start(9);
    const std::vector<GameState> fresh = playkeys(someplay);
    EXPECT_TRUE(rig::samestate(again.back(), fresh.back()));
}

// Not across levels: after the pause the next level's history begins, and
// stepping back stops at its first pass.
TEST_F(Rewind, NotAcrossLevels)
{
    start(0, [] { px = 9, py = 11; });   // beside the Exit (10, 11)
    std::vector<std::vector<int>> keys(1, {KEY_RIGHT});
    keys.resize(1 + 20 + 3);             // the pause, then three passes of level 1
    const std::vector<GameState> after = playkeys(keys);
    ASSERT_EQ(curlevel, 1);
    rewind(10);
    EXPECT_EQ(curlevel, 1);
    EXPECT_TRUE(rig::samestate(savestate(), after[20]));   // the pass that began level 1
    EXPECT_EQ(recording().passes.size(), 21u);
}

// Backspace held keeps stepping back: at least ten passes a second (one a
// pass), and more the longer it is held.
TEST_F(Rewind, HeldItGoesFasterTheLongerItIsHeld)
{
    start(9);
    std::vector<std::vector<int>> keys;
    for (int i = 0; i < 300; ++i)
        keys.push_back(i % 2 ? std::vector<int>{KEY_E} : std::vector<int>{KEY_E, KEY_LSHIFT});   // a move a pass
    playkeys(keys);
    keyevent(KEY_BACKSPACE);
    holdonly({KEY_BACKSPACE});
    std::vector<size_t> kept;
    for (int i = 0; i < 20; ++i) {
        pass();
        kept.push_back(levelpasses());
    }
    keyevent(KEY_BACKSPACE | keyreleased);
    holdonly({});
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_LE(kept[i], 300 - (i + 1)) << "pass " << i + 1;
    EXPECT_LT(kept[19] + 20, kept[9]);   // the second second went faster than the first
}

// A game with steps back in it, recorded, replays to the state it ended in.
TEST_F(Rewind, RecordingWithRewindsReplaysToTheSameEnd)
{
    start(9);
    playkeys(someplay);
    rewind(5);
    playkeys({{KEY_LEFT}, {KEY_LEFT}, {KEY_W}, {}});
    rewind(2);
    playkeys({{KEY_RIGHT, KEY_D}, {}, {}});
    const GameState end = savestate();
    const Demo demo = recording();
    // Five moves back leave 9 passes; four more, two moves back (W after the
    // pass with no key, then Left Left), then three.
    ASSERT_EQ(demo.passes.size(), 9u + 3u);

    Session replay(demo, "demo");
    while (replay.forward()) {
    }
    EXPECT_EQ(replay.mismatch(), "");
    EXPECT_TRUE(rig::samestate(savestate(), end));
}
