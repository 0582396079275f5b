#include "headless.h"

#include "game.h"

#include <cerrno>
#include <cstdlib>

bool startheadless()
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    set_color_depth(32);
    makepalette();
    buffer = create_bitmap(screenwidth, screenheight);
    return buffer != nullptr;
}

void holdonly(const std::vector<int>& keys)
{
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    for (int k : keys)
        key[k] = -1;
}
