// The headless test rig of the game on its platform: the library started
// without a display, keys held by writing the library's key array, presses
// and gamepad buttons given through the bindings, and frames drawn into the
// off-screen buffer. It adds to the rig of the libraries below the platform
// (rules/rulesrig.h).
#pragma once

#include "files/datadir.h"
#include "files/demofile.h"
#include "files/files.h"
#include "files/progress.h"
#include "files/records.h"
#include "headless.h"
#include "platform/desktop.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/mouse.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "rules/rulesrig.h"
#include "screens/host.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/viewer/viewer.h"
#include "session/checks.h"
#include "session/demo.h"
#include "session/session.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rig {

// Holds exactly the given keys (KEY_* codes); every other key is up. A held
// key reads -1, as from the real keyboard driver.
void holdkeys(const std::vector<int>& keys);

// The keyboard driver's mark of a key going up, in a scancode given to
// keyevent().
constexpr int released = keyreleased;

// A key pressed and released between two passes, as the driver reports it.
void tap(int scancode);

// Hands the queued presses to a screen, as the loop does at the top of a
// pass.
void deliver(Screen& screen);

// A key pressed straight to a screen, as the loop hands it on: the actions
// it asks for in the screen's contexts, and the character it types.
void presskey(Screen& screen, int scancode, bool repeat = false, int character = 0);

// Forgets every key and button reported down, every latched press and every
// queued one, and lets go of every key, so that none is left for the next
// test.
void forgetkeys();

// The off-screen buffer as the screens' canvas.
BitmapCanvas& canvas();

// The pixel of the off-screen buffer, and the colour that code draws in.
int pixel(int x, int y);
int colour(int r, int g, int b);

// One pass through the game's entry, from a snapshot of the keys, and its
// frame drawn into the off-screen buffer as the game draws it.
void pass();

// Draws the display grid's frame into the off-screen buffer, at the game's
// own size.
void draw();

// The off-screen buffer's 800 x 600 pixels, row by row (32-bit colour).
std::vector<std::uint32_t> frame();

// The real loop, headless: while one lives, the screen is a memory bitmap
// and the loop's clock moves only when the loop sleeps; at each sleep the
// script, if there is one, runs with the number of the wait, from 1.
class HeadlessLoop {
public:
    HeadlessLoop();
    ~HeadlessLoop();
    HeadlessLoop(const HeadlessLoop&) = delete;
    HeadlessLoop& operator=(const HeadlessLoop&) = delete;

    std::function<void(int wait)> atwait;
    int waits = 0;                       // so far

private:
    BITMAP* savedscreen;
    long long (*savedclock)();
    void (*savedsleep)(long long);
};

} // namespace rig
