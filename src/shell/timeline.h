// The timeline: the passes kept. A recording keeps the keys of every pass
// played; a replay hands a demo's passes to the game one by one.
#pragma once

#include "demo.h"

#include <cstddef>
#include <string>

// Replaying: the demo's passes become the keys of gamepass(), one each, and
// the game is compared with each of its check lines; name is the demo's in
// messages. The caller resets the demo's level first.
void startreplay(const Demo& demo, const std::string& name = "demo");
void stopreplay();                      // back to playing with the keyboard
bool replaying();
bool replaydone();                      // every pass of the demo has been taken
unsigned nextreplaykeys();              // the keys of the next pass
std::size_t replayedpasses();
std::size_t replaylength();
// Runs the next pass and compares its check line; false when none is left,
// or when the game differs from the recording (replayerror() says where).
bool replaypass();
// Compares the check line of the pass last taken, if it has one; false when
// the game differs from the recording, and then replayerror() is
// "NAME:LINE: the game differs from the recording after pass P".
bool replaycheck();
const std::string& replayerror();       // "" while every check matched
std::size_t replaychecksmatched();

// Recording: the keys of every pass played from the given level on.
void startrecording(int level);
void stoprecording();
bool recordingon();
void recordpass(unsigned keys);
const Demo& recording();
