// What the editor opens above itself to play a level: the play screen, as
// the game has it. Each is one function, so that a later play screen (with
// more to show, or a viewer of replays) takes its place here alone.
#pragma once

#include <vector>

// Plays level n of the set in play from its start; Esc comes back.
void pushtestplay(int n);

// Replays a walkthrough of level n of the set in play (the keys of each
// pass), and stays on its last frame a moment; Esc comes back sooner.
void pushwalkthrough(int n, const std::vector<unsigned>& keys);

// The editor is back on top after either.
void playended();
