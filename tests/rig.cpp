#include "rig.h"

#include <algorithm>
#include <cstring>

namespace rig {

std::vector<int> plays;

namespace {

void record(int sample, SAMPLE*, int, int, int, int) { plays.push_back(sample); }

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
    drawnvalid = false;
    framepending = false;
    input = 0;
    levelendtimer = 0;
    std::memset(display, 0, sizeof display);
    initlevel();
}

void hold(const std::vector<int>& keys)
{
    holdonly(keys);
    input = readkeys();
}

void releaseall() { hold({}); }

void tap(int scancode)
{
    keyevent(scancode);
    keyevent(scancode | released);
}

void forgetkeys()
{
    for (int code : {KEY_LEFT, KEY_RIGHT, KEY_W, KEY_S, KEY_A, KEY_D, KEY_LSHIFT, KEY_E, KEY_R, KEY_M, KEY_P})
        keyevent(code | released);
    readkeys();
    takemutepresses();
    takepausepresses();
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
    for (int i = 0; i < n; ++i) {
        input = readkeys();
        gametick();
    }
}

int playcount(int sample) { return int(std::count(plays.begin(), plays.end(), sample)); }

std::string contents(FILE* f)
{
    std::string text;
    std::rewind(f);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    return text;
}

} // namespace rig

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!startheadless())
        return 2;
    soundobserver = rig::record;
    return RUN_ALL_TESTS();
}
