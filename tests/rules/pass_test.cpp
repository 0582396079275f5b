// The pass as the rules run it, without a screen, keyboard or sound card:
// what a pass reports, going back to a saved state, and a tick without its
// display stage.
#include "rules/game.h"
#include "rules/pass.h"
#include "rulesrig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int> samples()
{
    std::vector<int> s;
    for (int i = 0; i < passevents.soundcount; ++i)
        s.push_back(passevents.sounds[i].sample);
    return s;
}

} // namespace

// Each pass reports the samples it played, in order, and what became of the
// level; the next pass starts from nothing.
TEST(Pass, ReportsWhatItDid)
{
    struct Case {
        const char* what;
        int level;
        void (*setup)();
        unsigned keys;
        std::vector<int> sounds;
        bool completed, died, restarted, newlevel;
    };
    const Case cases[] = {
        // Level 0: the player stands at (5, 11) on a Wall floor; the gun is ready.
        {"a shot into the floor opens a port at once", 0, [] { canfire = true; }, InS,
         {SoundShoot, SoundPort}, false, false, false, false},
        {"the Exit (10, 11) is reached", 0, [] { px = 9; }, InRight, {SoundFinish}, true, false, false, false},
        // Level 3: a Hazard at (12, 13).
        {"standing on a Hazard", 3, [] { px = 12, py = 13; }, 0, {SoundDead}, false, true, false, false},
        {"R", 3, [] { px = 12, py = 13; }, InR, {}, false, false, true, false},
        // Level 6: (4, 12) is walled in left and below.
        {"the boulder is stuck", 6, [] { bx = 4, by = 12; }, 0, {SoundBoulderDrop}, false, false, false, false},
        {"the pause ends", 0, [] { levelendtimer = 1; }, 0, {}, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startfromlevel(c.level);
        gamepass(0);                     // leaves something behind in the events
        startfromlevel(c.level);
        c.setup();
        gamepass(c.keys);
        EXPECT_EQ(samples(), c.sounds);
        for (int i = 0; i < passevents.soundcount; ++i) {
            EXPECT_EQ(passevents.sounds[i].volume, 255);
            EXPECT_EQ(passevents.sounds[i].pan, 128);
            EXPECT_EQ(passevents.sounds[i].frequency, 1000);
            EXPECT_EQ(passevents.sounds[i].loop, 0);
        }
        EXPECT_EQ(passevents.completed, c.completed);
        EXPECT_EQ(passevents.died, c.died);
        EXPECT_EQ(passevents.restarted, c.restarted);
        EXPECT_EQ(passevents.newlevel, c.newlevel);
    }
    EXPECT_EQ(curlevel, 1);              // the last case
}

// A state put back is the game at that moment: the passes after it run
// again exactly as they ran the first time. Level 9's boulder rolls every
// pass, and the keys fire, walk and open ports.
TEST(Pass, RestoredStatePlaysOnAsBefore)
{
    const unsigned keys[] = {0, InRight, InRight, InS, 0, 0, InLeft | InD | InShift, 0, InW, InLeft,
                             InLeft, 0, InE, InA, 0, InRight, 0, 0, InS | InShift, 0};
    startfromlevel(9);
    for (int i = 0; i < 7; ++i)
        gamepass(keys[i]);
    const GameState saved = savestate();
    std::vector<GameState> after;
    for (int i = 7; i < 20; ++i) {
        gamepass(keys[i]);
        after.push_back(savestate());
    }
    ASSERT_FALSE(rig::samestate(after.back(), saved));

    restorestate(saved);
    EXPECT_TRUE(rig::samestate(savestate(), saved));
    for (int i = 7; i < 20; ++i) {
        gamepass(keys[i]);
        ASSERT_TRUE(rig::samestate(savestate(), after[size_t(i - 7)])) << "pass " << i + 1;
    }
}

// A tick that skips the display stage changes the game exactly as a whole
// tick does, and leaves the display grid as it was.
TEST(Pass, TickWithoutTheDisplayLeavesTheGridAlone)
{
    startfromlevel(6);
    canfire = true;
    input = InD | InRight;
    const GameState before = savestate();
    tick();
    const GameState whole = savestate();

    restorestate(before);
    for (auto& column : display)
        for (int& cell : column)
            cell = Hazard;
    tick<everystage & ~StageDisplay>();
    EXPECT_TRUE(rig::samestate(savestate(), whole));
    for (const auto& column : display)
        for (int cell : column)
            ASSERT_EQ(cell, Hazard);
}

// A level is known by its cells and a set by its levels and titles: FNV-1a
// of 64 bits, the values worked out from levels/builtin.txt by a separate
// script. Any change of a cell, or of a title, makes another set.
TEST(LevelSet, KnownByItsContent)
{
    ASSERT_TRUE(builtinlevelsinplay());
    EXPECT_EQ(levelhash(0), 0x8686794b5a098a87ull);
    EXPECT_EQ(levelhash(24), 0x57a14d2b7052785aull);
    EXPECT_EQ(levelsethash(), 0xe2c40da703347303ull);

    const std::string room = "level A\n"
                             "|                    |\n"
                             "| ###                |\n"
                             "| #S#                |\n"
                             "| ###                |\n";
    std::string rows;
    for (int i = 0; i < 16; ++i)
        rows += "|                    |\n";
    LevelProblem problems[maxlevelproblems];
    const std::string one = "ports-levels 1\n" + room + rows;
    ASSERT_EQ(readlevelset(one.data(), one.size(), problems), 0);
    const unsigned long long set = levelsethash(), cells = levelhash(0);
    EXPECT_FALSE(builtinlevelsinplay());

    std::string retitled = one;
    retitled.replace(retitled.find("level A"), 7, "level B");
    ASSERT_EQ(readlevelset(retitled.data(), retitled.size(), problems), 0);
    EXPECT_NE(levelsethash(), set);
    EXPECT_EQ(levelhash(0), cells);       // the level itself is the same

    ASSERT_EQ(readlevelset(one.data(), one.size(), problems), 0);
    EXPECT_EQ(levelsethash(), set);       // the same text again: the same set
    usebuiltinlevels();
}
