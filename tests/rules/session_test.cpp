// The session, the game of one player, without a screen: stepping back and
// playing on is as if the passes stepped back over had never been played;
// a run kept as a record after steps back replays to the exit; a replay's
// step back is the replay to that pass, frame included; a step back by move
// goes to just before the player's last move; and everything played on the
// side leaves the game, the grid and the set in play as they were.
#include "rulesrig.h"

#include "files/demofile.h"
#include "rules/savedgame.h"
#include "session/checks.h"
#include "session/session.h"
#include "session/sharecode.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<int> grid()
{
    return std::vector<int>(&display[0][0], &display[0][0] + displaysize * displaysize);
}

// Level 9's boulder rolls every pass; the player walks, fires and opens
// ports.
const std::vector<unsigned> someplay = {
    0, InRight, InRight, InS, 0, 0, InLeft | InD | InShift, 0, InW, InLeft,
    InLeft, 0, InE, InA, 0, InRight, 0, 0, InS | InShift, 0,
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { usebuiltinlevels(); }
};

} // namespace

// Steps back then the same passes again give the game, hash for hash, that
// never stepping back gives; other passes after a step back give the game
// those passes give from there.
TEST_F(SessionTest, SteppingBackThenPlayingOnIsAsIfNeverSteppedBack)
{
    Session straight(9);
    std::vector<unsigned long long> hashes;
    for (unsigned k : someplay) {
        straight.play(k);
        hashes.push_back(statehash());
    }

    for (std::size_t back : {1u, 5u, 19u}) {
        SCOPED_TRACE(back);
        Session s(9);
        for (unsigned k : someplay)
            s.play(k);
        for (std::size_t i = 0; i < back; ++i)
            ASSERT_TRUE(s.stepback());
        EXPECT_EQ(s.position(), someplay.size() - back);
        EXPECT_EQ(statehash(), hashes[someplay.size() - back - 1]);
        for (std::size_t i = someplay.size() - back; i < someplay.size(); ++i)
            s.play(someplay[i]);
        EXPECT_EQ(statehash(), hashes.back());
        EXPECT_EQ(s.recording().passes, someplay);
    }

    // The passes stepped back over come again with forward(), until a new
    // pass is played.
    Session redo(9);
    for (unsigned k : someplay)
        redo.play(k);
    redo.seek(8);
    EXPECT_EQ(statehash(), hashes[7]);
    ASSERT_TRUE(redo.forward());
    EXPECT_EQ(statehash(), hashes[8]);
    redo.play(InE);
    EXPECT_EQ(redo.length(), 10u);
    EXPECT_FALSE(redo.forward());
}

// A run completed after steps back, with a detour stepped back over, is
// kept as its level's record: the passes kept, which replay from the
// level's start to its exit on the last one.
TEST_F(SessionTest, ARecordKeptAfterStepsBackReplaysToTheExit)
{
    const Demo w = rig::walkthrough(5);
    Session s(5);
    s.keeprecords({});
    const std::size_t half = w.passes.size() / 2;
    for (std::size_t i = 0; i < half; ++i)
        s.play(w.passes[i]);
    for (int i = 0; i < 7; ++i)
        s.play(InLeft | InW);            // a detour, taken back
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(s.stepback());
    for (std::size_t i = half; i < w.passes.size(); ++i) {
        ASSERT_FALSE(s.takerecord()) << "before the exit, at pass " << i;
        s.play(w.passes[i]);
    }
    ASSERT_TRUE(s.events().completed);
    const auto record = s.takerecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->level, levelhash(5));
    EXPECT_EQ(record->steps, int(w.passes.size()));
    EXPECT_EQ(record->run.passes, w.passes);
    EXPECT_TRUE(reachesexit(record->run));
    EXPECT_FALSE(s.takerecord()) << "taken once";

    // No better than the record kept: nothing to keep.
    Session again(5);
    again.keeprecords(Records{{{levelhash(5), int(w.passes.size())}}, {}});
    for (unsigned k : w.passes)
        again.play(k);
    EXPECT_FALSE(again.takerecord());
}

// A replay stepped back to any pass is the replay played to that pass: the
// state, and the frame, also inside the pause after an exit, whose passes
// draw nothing new.
TEST_F(SessionTest, AReplaysStepBackIsTheReplayToThatPass)
{
    Demo joined = rig::walkthrough(0);
    const Demo next = rig::walkthrough(1);
    ASSERT_FALSE(joined.passes.empty());
    ASSERT_GE(next.passes.size(), 12u);
    joined.passes.insert(joined.passes.end(), levelendpause, 0u);
    joined.passes.insert(joined.passes.end(), next.passes.begin(), next.passes.begin() + 12);
    const std::size_t exit = rig::walkthrough(0).passes.size();

    Session stepped(joined, "joined");
    stepped.seek(joined.passes.size());
    ASSERT_EQ(stepped.position(), joined.passes.size());
    for (std::size_t to : {joined.passes.size() - 1, exit + levelendpause, exit + levelendpause - 1, exit + 3,
                           exit, exit - 1, std::size_t(1), std::size_t(0)}) {
        SCOPED_TRACE(to);
        while (stepped.position() > to)
            ASSERT_TRUE(stepped.stepback());
        stepped.showgrid();
        const GameState state = gamestate;
        const std::vector<int> frame = grid();

        Session played(joined, "joined");
        for (std::size_t i = 0; i < to; ++i)
            ASSERT_TRUE(played.forward());
        played.showgrid();
        EXPECT_TRUE(rig::samestate(state, gamestate));
        EXPECT_TRUE(frame == grid());
    }
    // The pass that began level 1 still shows level 0's exit, as the game
    // showed it.
    Session atexit(joined, "joined");
    atexit.seek(exit);
    atexit.showgrid();
    const std::vector<int> exitframe = grid();
    atexit.seek(exit + levelendpause);
    EXPECT_EQ(curlevel, 1);
    atexit.showgrid();
    EXPECT_TRUE(grid() == exitframe);
}

// A step back by move goes over the passes at the end where no key was
// held, then over the last run of passes with the same keys: to just before
// the player's last move, and no further.
TEST_F(SessionTest, AStepBackByMoveGoesToJustBeforeTheLastMove)
{
    struct Case {
        const char* what;
        int level;
        std::vector<unsigned> keys;
        std::size_t after;               // the passes kept after one step back by move
    };
    const std::vector<unsigned> walkandwait = {InLeft, InLeft, InLeft, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"a walk, then waiting", 0, walkandwait, 0},
        {"a shot after a walk", 0, {InRight, InRight, 0, InS, 0, 0}, 3},
        {"a key held down is one move", 0, {0, InW, InW, InW, InW}, 1},
        {"two presses of one key are two moves", 0, {InA, 0, InA, 0}, 2},
        {"keys changing while held", 0, {InRight, InRight | InD, InRight}, 2},
        {"nothing but waiting", 0, {0, 0, 0}, 0},
        // Level 3: Right from the Start drops the player onto a Hazard; the
        // death is part of the move that led to it.
        {"a death at the end of a move", 3, std::vector<unsigned>(12, InRight), 0},
        {"a move after a death", 3, [] {
             std::vector<unsigned> k(12, InRight);
             k.insert(k.end(), {0, 0, InLeft, 0});
             return k;
         }(), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.level);
        std::vector<GameState> states{gamestate};
        for (unsigned k : c.keys) {
            s.play(k);
            states.push_back(gamestate);
        }
        EXPECT_EQ(s.backmove(), c.keys.size() - c.after);
        EXPECT_EQ(s.position(), c.after);
        EXPECT_TRUE(rig::samestate(gamestate, states[c.after]));
        // And forward again, pass by pass, to where it was.
        while (s.forward()) {
        }
        EXPECT_TRUE(rig::samestate(gamestate, states.back()));
    }

    // Not across the level's beginning: after an exit the floor is the pass
    // that began the next level.
    const Demo w = rig::walkthrough(0);
    Session s(0);
    for (unsigned k : w.passes)
        s.play(k);
    for (int i = 0; i < levelendpause; ++i)
        s.play(InLeft);
    const std::size_t began = s.position();
    ASSERT_EQ(curlevel, 1);
    s.play(InRight);
    s.play(InRight);
    EXPECT_EQ(s.backmove(), 2u);
    EXPECT_EQ(s.backmove(), 0u);
    EXPECT_EQ(s.position(), began);
    EXPECT_EQ(curlevel, 1);
}

// A session puts its own game in before every pass: another session played
// in between (a viewer over a game) changes nothing of it.
TEST_F(SessionTest, EachSessionPlaysItsOwnGame)
{
    Session one(9), two(4);
    Session alone(9);
    for (unsigned k : someplay) {
        one.play(k);
        two.play(InRight);
        alone.play(k);
        ASSERT_TRUE(rig::samestate(one.state(), alone.state()));
    }
    EXPECT_TRUE(rig::samestate(gamestate, alone.state()));
    EXPECT_EQ(two.state().curlevel, 4);
}

// Writing a demo's check lines, trying whether a run reaches the exit and
// searching leave the game as they found it: the state, the last pass's
// events, the display grid, and the set in play.
TEST_F(SessionTest, WhatIsPlayedOnTheSideLeavesTheGameAsItWas)
{
    std::string room = "level Room\n";
    for (int y = 0; y < 20; ++y)
        room += y == 9 ? "|  #.S..E.#          |\n" : y == 8 || y == 10 ? "|  ########          |\n"
                                                                       : "|                    |\n";
    const std::string text = "ports-levels 1\n" + room + room;
    LevelProblem problems[maxlevelproblems];
    ASSERT_EQ(readlevelset(text.data(), text.size(), problems), 0);
    Session game(0);
    game.play(InRight);
    game.play(InS);
    const SavedGame before = savegame();

    const auto unchanged = [&](const char* what) {
        const SavedGame now = savegame();
        EXPECT_TRUE(rig::samestate(now.state, before.state)) << what;
        EXPECT_EQ(std::memcmp(&now.events, &before.events, sizeof now.events), 0) << what;
        EXPECT_TRUE(now.grid == before.grid) << what;
        EXPECT_EQ(now.set.cells, before.set.cells) << what;
        EXPECT_EQ(now.set.count, 2) << what;
    };
    Demo run;
    run.level = 0;
    run.passes = {InRight, InRight, InRight};
    addchecks(run);
    unchanged("check lines written");
    EXPECT_TRUE(reachesexit(run));
    unchanged("a run tried");
    {
        const KeepGame kept;
        Session replay(run, "run");
        while (replay.forward()) {
        }
        EXPECT_EQ(levelendtimer, levelendpause);
    }
    unchanged("a replay");
    usebuiltinlevels();
}

// The level's steps stop at the exit's step and stay there through
// the pause after it; the cue says how the run went, as a sentence, against
// the par and the best kept before it: the best without a hint, or, for a
// run played with a hint, the best with one; a record, once it is kept. A run played with a hint is a
// record with a hint, never the best; the status line shows both.
TEST(Session, TheStepsStopAtTheExitAndTheCueSaysHowItWent)
{
    const Demo run = rig::walkthrough(0);
    const int steps = int(run.passes.size());
    ASSERT_EQ(levelpar(0), steps);
    const std::string par = " (par " + std::to_string(steps) + ")";
    struct Case {
        int best, hintedbest;               // kept before the run; 0: none
        bool hint;                          // a hint was shown during the run
        std::string cue;
        bool kept;                          // the run is a record to keep
    };
    const std::string done = "Level complete in " + std::to_string(steps) + " steps";
    const Case cases[] = {
        {0, 0, false, done + par + ": your first record of it.", true},
        {steps + 6, 0, false, done + par + ": a new best, 6 steps fewer than before.", true},
        {steps + 1, 0, false, done + par + ": a new best, 1 step fewer than before.", true},
        {steps, 0, false, done + par + "; your best is " + std::to_string(steps) + ".", false},
        {steps, steps - 1, false, done + par + "; your best is " + std::to_string(steps) + ".", false},
        {steps + 3, 0, true, done + " with a hint" + par + ": your first record of it with a hint.", true},
        {0, steps + 2, true, done + " with a hint" + par + ": a new best with a hint, 2 steps fewer than before.",
         true},
        {steps + 3, steps, true, done + " with a hint" + par + "; your best with a hint is " + std::to_string(steps) + ".",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("best before " + std::to_string(c.best) + ", with a hint " + std::to_string(c.hintedbest) +
                     (c.hint ? ", a hint shown" : ""));
        Session s(0);
        s.setkeyline("the keys");
        Records records;
        if (c.best)
            records.best[levelhash(0)] = c.best;
        if (c.hintedbest)
            records.hinted[levelhash(0)] = c.hintedbest;
        s.keeprecords(records);
        const std::string shown = std::string(c.best ? "   best " + std::to_string(c.best) : "") +
                                  (c.hintedbest ? "   with a hint " + std::to_string(c.hintedbest) : "") +
                                  "   par " + std::to_string(steps);
        EXPECT_EQ(s.statusline().substr(s.statusline().size() - shown.size()), shown);
        for (std::size_t i = 0; i + 1 < run.passes.size(); ++i) {
            if (c.hint && i == 3)
                s.hintshown();
            s.play(run.passes[i]);
        }
        EXPECT_EQ(s.stepsshown(), std::size_t(steps - 1));
        EXPECT_EQ(s.cueline(false, false), "the keys");
        s.play(run.passes.back());
        ASSERT_TRUE(s.events().completed);
        const std::optional<RecordRun> record = s.takerecord();
        EXPECT_EQ(record.has_value(), c.kept);
        if (record) {
            EXPECT_EQ(record->hinted, c.hint);
            EXPECT_EQ(record->steps, steps);
            // A record only once it is kept: until then the cue claims none.
            EXPECT_EQ(s.cueline(false, false), done + (c.hint ? " with a hint" : "") + par + ".");
            s.recordkept(*record);
        }
        for (int pause = 0; pause < levelendpause - 1; ++pause) {
            EXPECT_EQ(s.stepsshown(), std::size_t(steps)) << "pause pass " << pause;
            EXPECT_NE(s.statusline().find("steps " + std::to_string(steps)), std::string::npos) << s.statusline();
            EXPECT_EQ(s.cueline(false, false), c.cue);
            s.play(0);
        }
        s.play(0);                          // the pause's last pass: level 1 begins
        EXPECT_EQ(s.state().curlevel, 1);
        EXPECT_EQ(s.stepsshown(), 0u);
        EXPECT_EQ(s.cueline(false, false), "the keys");
        EXPECT_FALSE(s.playedwithhint()) << "the next level begins without a hint";
    }
}

// Stepped back into the pause after the exit, the steps are still those of
// the run, not of the passes since.
TEST(Session, TheStepsHeldAtTheExitAfterAStepBack)
{
    const Demo run = rig::walkthrough(0);
    Session s(0);
    for (unsigned k : run.passes)
        s.play(k);
    for (int i = 0; i < 5; ++i)
        s.play(0);
    s.stepback();
    s.stepback();
    EXPECT_EQ(s.stepsshown(), run.passes.size());
    EXPECT_NE(s.statusline().find("steps " + std::to_string(run.passes.size())), std::string::npos);
}

namespace {

// Whether a pass of these keys from the state leaves the game as it was,
// the keys held aside: by the rules alone, the game left as it was.
bool stillpass(const GameState& from, unsigned keys)
{
    const KeepGame kept;
    restorestate(from);
    gamepass<everystage & ~StageDisplay>(keys);
    GameState after = savestate();
    after.input = from.input;
    return rig::samestate(after, from);
}

} // namespace

// Steps are the passes that change the game: passes where nothing moved,
// flew or ran down, at the start, in the middle and just before the exit,
// count for nothing, in the steps shown, the cue and the record; the run
// kept holds every pass, and replays to the exit.
TEST_F(SessionTest, PassesThatChangeNothingAreNoSteps)
{
    const Demo w = rig::walkthrough(0);
    const std::size_t par = w.passes.size();
    ASSERT_EQ(levelpar(0), int(par));
    // Where a wait changes nothing, by the rules: the first such place, one
    // half-way and the last.
    startfromlevel(0);
    std::vector<std::size_t> still;
    for (std::size_t i = 0; i < par; ++i) {
        if (stillpass(gamestate, 0))
            still.push_back(i);
        gamepass<everystage & ~StageDisplay>(w.passes[i]);
    }
    ASSERT_GE(still.size(), 3u);
    const std::size_t middle = *std::lower_bound(still.begin(), still.end(), par / 2);
    const std::set<std::size_t> waits = {still.front(), middle, still.back()};
    std::vector<unsigned> keys;
    for (std::size_t i = 0; i < par; ++i) {
        if (waits.count(i))
            keys.insert(keys.end(), 40, 0u);
        keys.push_back(w.passes[i]);
    }
    ASSERT_EQ(keys.size(), par + 120);

    Session s(0);
    s.setkeyline("the keys");
    s.keeprecords({});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        s.play(keys[i]);
        ASSERT_LE(s.stepsshown(), std::min(i + 1, par)) << "pass " << i + 1;
    }
    ASSERT_TRUE(s.events().completed);
    EXPECT_EQ(s.stepsshown(), par);
    EXPECT_NE(s.statusline().find("steps " + std::to_string(par) + "   par " + std::to_string(par)),
              std::string::npos)
        << s.statusline();
    const auto record = s.takerecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->steps, int(par));
    EXPECT_EQ(record->run.passes, keys) << "the run keeps every pass";
    s.recordkept(*record);
    EXPECT_EQ(s.cueline(false, false), "Level complete in " + std::to_string(par) + " steps (par " +
                                           std::to_string(par) + "): your first record of it.");
    EXPECT_TRUE(reachesexit(record->run));
    EXPECT_EQ(s.recording().passes, keys) << "so does a recording";
}

// Going back never raises the count: tap by tap (a move at a time) or pass
// by pass, through a restart and through a death, from after the exit to
// the level's beginning.
TEST_F(SessionTest, GoingBackNeverRaisesTheCount)
{
    const Demo w = rig::walkthrough(0);
    std::vector<unsigned> keys(w.passes.begin(), w.passes.begin() + 12);
    keys.insert(keys.end(), 30, 0u);
    keys.push_back(InR);                     // a restart, then a wait
    keys.insert(keys.end(), 30, 0u);
    keys.insert(keys.end(), w.passes.begin(), w.passes.end());
    keys.insert(keys.end(), 5, 0u);          // into the pause after the exit
    // Level 3: Right from the Start drops the player onto a Hazard.
    std::vector<unsigned> death(12, InRight);
    death.insert(death.end(), {0, 0, InLeft, 0, 0});
    for (const auto& [n, played] : {std::pair{0, keys}, std::pair{3, death}}) {
        for (const bool bymove : {false, true}) {
            SCOPED_TRACE(std::string("level ") + std::to_string(n) + (bymove ? ", a move at a time" : ", a pass at a time"));
            Session s(n);
            for (unsigned k : played)
                s.play(k);
            std::size_t shown = s.stepsshown();
            for (;;) {
                if (bymove ? s.backmove() == 0 : !s.stepback())
                    break;
                EXPECT_LE(s.stepsshown(), shown) << "at pass " << s.position();
                shown = s.stepsshown();
            }
            EXPECT_EQ(s.position(), 0u);
            EXPECT_EQ(shown, 0u);
        }
    }
}

// A level shared alone is a set of one level: its walkthrough, played on
// it, ends the level at its exit, as on the built-in set (level 0's check
// line included: its level is 0 in both).
TEST_F(SessionTest, ASharedLevelsWalkthroughEndsItAtItsExit)
{
    for (int n = 0; n < builtinlastlevel; ++n) {
        SCOPED_TRACE(n);
        usebuiltinlevels();
        Demo w = rig::walkthrough(n);
        std::vector<std::string> errors;
        ASSERT_TRUE(takesharecode(sharecodeinplay(n, 1), errors));
        ASSERT_EQ(levelcount, 1);
        w.level = 0;
        if (n != 0)
            w.checks.clear();                // their check lines name level n
        Session replay(w, "shared");
        while (replay.forward()) {
        }
        EXPECT_EQ(replay.mismatch(), "");
        ASSERT_EQ(replay.position(), w.passes.size());
        EXPECT_TRUE(replay.events().completed);
        EXPECT_EQ(levelendtimer, levelendpause);
        EXPECT_TRUE(replay.setcompleted());
        EXPECT_EQ(replay.stepsplayed(), w.passes.size());
    }
    // As --timedemo says it; on the built-in set, whose last level is its
    // closing screen, the set is not complete.
    usebuiltinlevels();
    std::vector<std::string> errors;
    ASSERT_TRUE(takesharecode(sharecodeinplay(0, 1), errors));
    Session shared(rig::walkthrough(0), "shared");
    while (shared.forward()) {
    }
    EXPECT_EQ(shared.closingline(-1), "demo: 19 passes, 19 steps, level 0, player 10 11, 1 check matched, set complete");
    usebuiltinlevels();
    Session builtin(rig::walkthrough(0), "builtin");
    while (builtin.forward()) {
    }
    EXPECT_EQ(builtin.closingline(-1), "demo: 19 passes, 19 steps, level 0, player 10 11, 1 check matched");
}
