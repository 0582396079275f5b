// Demos that check themselves: the hash of the whole game state after every
// 100th pass and after the last, worked out by replaying a recording when
// it is written, and compared by every replay.
#pragma once

#include "session/demo.h"
#include "rules/game.h"

#include <cstddef>
#include <string>

constexpr std::size_t checkinterval = 100;   // passes between two check lines

// Replays the demo headless from its level's start and puts a check line
// after every 100th pass and after the last, replacing any it had; names
// the set in play when it is not the built-in one. The game is left as it
// was.
void addchecks(Demo& demo);

// addchecks() for a recording that a demo file must hold whole: one of more
// than mostpasses passes, or whose text would be longer than mostbytes, is
// cut to the most passes from its start that fit, check lines and all. The
// passes kept.
std::size_t addchecksfitting(Demo& demo, std::size_t mostpasses = std::size_t(maxdemopasses),
                             std::size_t mostbytes = maxdemobytes);

// "" when the game state matches the demo's check line after the given pass
// or there is none; else "NAME:LINE: the game differs from the recording
// after pass P".
std::string comparecheck(const Demo& demo, std::size_t pass, const std::string& name);

// The line a replay ends with, from the game as it is now: "demo: P passes,
// S steps, level L, player X Y, T ms" after all length passes, followed by
// ", K checks matched" when the demo had K check lines; "demo: stopped after
// P of N passes, S steps, level L, player X Y, T ms" before its end. S is the
// steps among the passes played (the passes that changed the game); ", set
// complete" ends the line when the replay completed the last level of its
// set (a set of one level: its only one). A negative ms leaves out the time.
std::string replayline(std::size_t played, std::size_t length, std::size_t steps, std::size_t checks,
                       bool setcomplete, long long ms);
