// What the editor opens above itself besides a level played (pushplay(),
// as the level select opens it): the demo viewer.
#pragma once

#include <vector>

// Replays a walkthrough of level n of the set in play (the keys of each
// pass) in the demo viewer, and stays on its last frame a moment; Esc comes
// back sooner.
void pushwalkthrough(int n, const std::vector<unsigned>& keys);
