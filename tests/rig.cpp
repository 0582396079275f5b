/*
 * Drives the game through global state: key helpers feed the input layer, and drawing helpers fill
 * and read back the shared buffer. HeadlessLoop swaps the global screen, clock and sleep for its
 * own and restores them when destroyed. Its sleep advances the clock and then calls the test's
 * script, so a loop runs without real waiting.
 */
#include "rig.h"

#include <allegro.h>

namespace rig {

void holdkeys(const std::vector<int>& keys) { holdonly(keys); }

void tap(int scancode)
{
    keyevent(scancode);
    keyevent(scancode | released);
}

void forgetkeys()
{
    forgetinputs();
    holdonly({});
}

void deliver(Screen& screen) { deliverpresses(screen); }

void presskey(Screen& screen, int scancode, bool repeat, int character)
{
    // Built by hand, so this press never enters the queue that deliver() empties.
    const InputPress press{inputofkey(scancode), false, false, character};
    screen.press(Press{bindings().actionsof(press, screen.contexts()), repeat, character, press.input});
}

BitmapCanvas& canvas() { return framecanvas(); }

int pixel(int x, int y) { return getpixel(buffer, x, y); }

int colour(int r, int g, int b) { return makecol(r, g, b); }

void pass()
{
    sounds();                            // those noted so far are kept before the pass clears them
    gamepass(readgameinput());
    draw();
}

void draw() { drawframe(buffer, 0, 0, cellpixels); }

std::vector<std::uint32_t> frame()
{
    std::vector<std::uint32_t> f;
    f.reserve(screenwidth * screenheight);
    for (int y = 0; y < screenheight; ++y) {
        // Reading pixels as 32-bit words needs a buffer of that colour depth.
        const auto* row = reinterpret_cast<const std::uint32_t*>(buffer->line[y]);
        f.insert(f.end(), row, row + screenwidth);
    }
    return f;
}

namespace {

HeadlessLoop* running;                   // the one alive
long long loopnow;

long long loopclock() { return loopnow; }

void loopsleep(long long deadline)
{
    // Time jumps straight to the deadline before the script runs, so a script reading the clock
    // sees the wait as over.
    loopnow = deadline;
    ++running->waits;
    if (running->atwait)
        running->atwait(running->waits);
}

} // namespace

HeadlessLoop::HeadlessLoop()
    : savedscreen(screen), savedclock(pacingclock), savedsleep(pacingsleep)
{
    screen = create_bitmap(screenwidth, screenheight);
    clear_to_color(screen, colour(1, 2, 3));
    pacingclock = loopclock;
    pacingsleep = loopsleep;
    loopnow = 1'000'000'000;
    // A single pointer serves loopsleep, so two of these must not be alive at once.
    running = this;
}

HeadlessLoop::~HeadlessLoop()
{
    running = nullptr;
    pacingclock = savedclock;
    pacingsleep = savedsleep;
    // Destroyed while screen still names the bitmap made here; restoring first would free the
    // saved one.
    destroy_bitmap(screen);
    screen = savedscreen;
}

} // namespace rig

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!startheadless())
        return 2;
    startmouse();
    return RUN_ALL_TESTS();
}
