/*
 * Overwrites Allegro's global key array, clearing earlier holds before setting new ones.
 */
#include "headless.h"

#include <allegro.h>

void holdonly(const std::vector<int>& keys)
{
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    for (int k : keys)
        key[k] = -1;
}
