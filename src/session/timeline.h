// The timeline: the passes kept. A recording keeps the keys of every pass
// played; a replay hands a demo's passes to the game one by one; and the
// level's history keeps the state after every pass of the level being
// played, so that play can step back to any of them.
#pragma once

#include "session/demo.h"
#include "rules/game.h"

#include <cstddef>
#include <string>
#include <vector>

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

// The level's history. A pass that is stepped back over is dropped, from
// the recording too: the timeline holds only the passes kept.
void beginlevel();                      // the game state now is where the level begins
void keeppass(unsigned keys);           // the pass just run took these keys: kept, and recorded while recording;
                                        // a pass that began the next level begins its history
bool rewindpass();                      // back one kept pass: the state before it is restored (not drawn);
                                        // false, and nothing changes, at the level's beginning
std::size_t levelpasses();              // passes kept since the level began
std::size_t attemptpasses();            // passes kept since the level's last reset: its beginning, a restart
                                        // or a death (the pass that reset it is the attempt's first)
std::vector<unsigned> attemptkeys();    // their keys, as a demo from the level's start would give them
std::vector<unsigned> levelkeys();      // the keys of every pass kept since the level began
std::size_t historybytes();             // the memory the history holds

// Whether the demo, replayed from its level's start, reaches the exit on its
// last pass and not before. The game state is left as it was.
bool reachesexit(const Demo& demo);
