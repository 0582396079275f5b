// What the editor opens above itself: the play screen, as the level select
// opens it (with its status line, and Backspace), and the demo viewer.
#pragma once

#include <vector>

// Plays level n of the set in play from its start; Esc comes back.
void pushtestplay(int n);

// Replays a walkthrough of level n of the set in play (the keys of each
// pass) in the demo viewer, and stays on its last frame a moment; Esc comes
// back sooner.
void pushwalkthrough(int n, const std::vector<unsigned>& keys);
