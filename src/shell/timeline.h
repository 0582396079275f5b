// The timeline: the passes kept. A recording keeps the keys of every pass
// played; a replay hands a demo's passes to the game one by one.
#pragma once

#include "demo.h"

#include <cstddef>

// Replaying: the demo's passes become the keys of gamepass(), one each. The
// caller resets the demo's level first.
void startreplay(const Demo& demo);
void stopreplay();                      // back to playing with the keyboard
bool replaying();
bool replaydone();                      // every pass of the demo has been taken
unsigned nextreplaykeys();              // the keys of the next pass
std::size_t replayedpasses();
std::size_t replaylength();
bool replaypass();                      // runs the next pass; false when none is left

// Recording: the keys of every pass played from the given level on.
void startrecording(int level);
void stoprecording();
bool recordingon();
void recordpass(unsigned keys);
const Demo& recording();
