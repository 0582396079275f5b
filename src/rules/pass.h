// The order of a tick, written once, and the one entry that runs a pass.
//
// A tick is the rules' phases and the display's phases in a fixed order.
// Every phase belongs to one stage; whoever runs a tick asks for the stages
// it wants, and gets their phases in this order. The game asks for all of
// them; a search that never shows a frame asks for all but the display.
#pragma once

#include "rules/display.h"
#include "rules/game.h"

#include <cstddef>
#include <utility>
#include <vector>

enum Stage : unsigned {
    StageRestart = 1u << 0,                  // R starts the level again
    StageObjects = 1u << 1,                  // the boulder, the first death check, the beam's flight
    StageMove = 1u << 2,                     // the player's move and momentum, the crush and exit checks
    StageFire = 1u << 3,                     // firing, and the port the beam opens
    StageClose = 1u << 4,                    // E closes the ports
    StageDisplay = 1u << 5,                  // the display grid
};
constexpr unsigned everystage = (1u << 6) - 1;

struct Phase {
    void (*run)();
    Stage stage;
};

// After a death the remaining phases run on the reset level.
constexpr Phase tickphases[] = {
    {restart, StageRestart},
    {displayreset, StageDisplay},
    {boulderstep, StageObjects},
    {deathcheck, StageObjects},
    {beamflight, StageObjects},
    {playermove, StageMove},
    {momentumdecay, StageMove},
    {crushcheck, StageMove},
    {exitcheck, StageMove},
    {trigger, StageFire},
    {portopening, StageFire},
    {portreset, StageClose},
    {compose, StageDisplay},
    {portview, StageDisplay},
    {portmarks, StageDisplay},
};

constexpr std::size_t phasecount = sizeof tickphases / sizeof tickphases[0];

namespace passdetail {

template <unsigned stages, std::size_t... phase>
inline void run(std::index_sequence<phase...>)
{
    ((tickphases[phase].stage & stages ? tickphases[phase].run() : void()), ...);
}

} // namespace passdetail

// Runs the phases of the given stages, in the order of the tick, on the
// input already in `input`. The stages are chosen while compiling, so that
// a search pays nothing for the phases it leaves out.
template <unsigned stages = everystage>
inline void tick()
{
    passdetail::run<stages>(std::make_index_sequence<phasecount>());
}

// One pass of the game from the given keys (In* bits): the events are
// emptied, the keys become `input`, and then a pass of the level-end pause
// runs while one is running, else a tick of the stages asked for (the game
// asks for all of them).
template <unsigned stages = everystage>
inline void gamepass(unsigned keys)
{
    clearpassevents();
    input = keys;
    if (levelendtimer > 0)
        countdown();
    else
        tick<stages>();
}

// Whether the passes, played from level n's start (startfromlevel), reach
// its exit on the last pass and not before. The game is left where they
// left it.
inline bool replays(int n, const std::vector<unsigned>& passes)
{
    startfromlevel(n);
    for (unsigned keys : passes) {
        if (levelendtimer > 0)
            return false;   // the exit came before the last pass
        gamepass<everystage & ~StageDisplay>(keys);
    }
    return passevents.completed;
}
