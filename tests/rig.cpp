#include "rig.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rig {

std::vector<int> plays;

namespace {

void record(int sample) { plays.push_back(sample); }

} // namespace

void startlevel(int n)
{
    releaseall();
    plays.clear();
    curlevel = n;
    px = py = pm = pmdir = 0;
    boulder = false;
    bx = by = bdir = bsx = bsy = 0;
    shooting = canfire = scol = false;
    sx = sy = sdir = 0;
    pax = pay = padir = paon = 0;
    pbx = pby = pbdir = pbon = 0;
    ::ticks = 0;
    levelendtimer = 0;
    std::memset(display, 0, sizeof display);
    initlevel();
}

void hold(std::initializer_list<int> keys)
{
    releaseall();
    for (int k : keys)
        key[k] = -1;
}

void releaseall()
{
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
}

void openporta(int x, int y, int dir)
{
    pax = x, pay = y, padir = dir, paon = 1;
}

void openportb(int x, int y, int dir)
{
    pbx = x, pby = y, pbdir = dir, pbon = 1;
}

int pixel(int x, int y) { return getpixel(buffer, x, y); }

int colour(int r, int g, int b) { return makecol(r, g, b); }

void run(int n)
{
    for (int i = 0; i < n; ++i)
        gametick();
}

int playcount(int sample) { return int(std::count(plays.begin(), plays.end(), sample)); }

} // namespace rig

// The library runs with no display, no timer thread and no keyboard driver;
// the palette and the off-screen buffer are made as start-up makes them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    set_color_depth(32);
    makepalette();
    buffer = create_bitmap(screenwidth, screenheight);
    if (!buffer)
        return 2;
    soundobserver = rig::record;
    return RUN_ALL_TESTS();
}
