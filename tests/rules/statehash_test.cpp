// The hash of the whole game state that a demo's check lines give, as README
// defines it: FNV-1a 64 over the 27 fields of GameState in the order
// declared, each as a 32-bit two's-complement integer, little-endian.
#include "rules/game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// A state with every field set to something other than zero where it can
// be, negative numbers and bools included.
GameState filled()
{
    GameState s{};
    s.curlevel = 3;
    s.px = -1, s.py = 19, s.pm = 8, s.pmdir = Down;
    s.boulder = true, s.bx = 4, s.by = 5, s.bdir = -1, s.bsx = 6, s.bsy = 7;
    s.shooting = false, s.canfire = true, s.sx = 10, s.sy = 11, s.sdir = Right, s.scol = true;
    s.pax = 12, s.pay = 13, s.padir = Left, s.paon = 1;
    s.pbx = 14, s.pby = 15, s.pbdir = Up, s.pbon = 0;
    s.input = 0x1ff;
    s.levelendtimer = 20;
    return s;
}

} // namespace

// The values worked out by hand from the definition (a separate program over
// the bytes of the 27 fields).
TEST(StateHash, IsFnv1aOverTheFieldsInOrder)
{
    const GameState saved = savestate();
    restorestate(GameState{});
    EXPECT_EQ(statehash(), 0xefcba20c0c70c415ull);     // 108 zero bytes
    restorestate(filled());
    EXPECT_EQ(statehash(), 0x95d4da5402257a14ull);
    restorestate(saved);
}

// Every field counts: changing any one alone changes the hash, each to a
// hash of its own.
TEST(StateHash, EveryFieldCounts)
{
    const GameState saved = savestate();
    void (*const changes[])(GameState&) = {
        [](GameState& s) { ++s.curlevel; }, [](GameState& s) { ++s.px; },    [](GameState& s) { ++s.py; },
        [](GameState& s) { ++s.pm; },       [](GameState& s) { ++s.pmdir; }, [](GameState& s) { s.boulder = !s.boulder; },
        [](GameState& s) { ++s.bx; },       [](GameState& s) { ++s.by; },    [](GameState& s) { ++s.bdir; },
        [](GameState& s) { ++s.bsx; },      [](GameState& s) { ++s.bsy; },   [](GameState& s) { s.shooting = !s.shooting; },
        [](GameState& s) { s.canfire = !s.canfire; },
        [](GameState& s) { ++s.sx; },       [](GameState& s) { ++s.sy; },    [](GameState& s) { ++s.sdir; },
        [](GameState& s) { s.scol = !s.scol; },
        [](GameState& s) { ++s.pax; },      [](GameState& s) { ++s.pay; },   [](GameState& s) { ++s.padir; },
        [](GameState& s) { ++s.paon; },     [](GameState& s) { ++s.pbx; },   [](GameState& s) { ++s.pby; },
        [](GameState& s) { ++s.pbdir; },    [](GameState& s) { ++s.pbon; },  [](GameState& s) { ++s.input; },
        [](GameState& s) { ++s.levelendtimer; },
    };
    restorestate(filled());
    const unsigned long long base = statehash();
    std::set<unsigned long long> seen{base};
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        GameState s = filled();
        changes[i](s);
        restorestate(s);
        EXPECT_TRUE(seen.insert(statehash()).second) << "field " << i << " does not change the hash on its own";
    }
    EXPECT_EQ(seen.size(), 28u);
    restorestate(saved);
}
