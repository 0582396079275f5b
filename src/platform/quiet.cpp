// The only place where the game reaches behind the library's interface.
// Each piece is here because the library's X11 port, left as it is, costs
// the idle game and the X server CPU and wake-ups the game has no use for,
// or slows the start; everything else in the game uses the library's
// documented calls. On other systems, or without a display, each piece does
// what the plain call would.
#include "platform/platform.h"

#include <cstdlib>

#if defined(ALLEGRO_WITH_XWINDOWS) && defined(ALLEGRO_MULTITHREADED)
#define QUIETX 1
#include <xalleg.h>
#include <allegro/platform/aintunix.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

// The library's background thread wakes every 1 ms to see whether 10 ms
// have passed, then reads the X input, flushes the frame to the server and
// mixes the sound. A thread takes the timer slack of the thread that starts
// it: with 9 ms of slack the kernel may let its 1 ms sleeps run up to 10 ms,
// so it wakes about a hundred times a second, still once per 10 ms of work.
[[maybe_unused]] constexpr unsigned long backgroundslack = 9'000'000;   // ns

#ifdef QUIETX

// Replaces the library's X input handler, which every 10 ms makes a round
// trip to the X server (XSync) whether anything happened or not. This one
// sends what is buffered (the frame among it) and looks for events without
// waiting for the server; only when events came, or the mouse is in its
// warped mode, does the library's own handler run. The library calls it
// with its X lock held.
void quietinput()
{
    if (!_xwin.display)
        return;
    if (_xwin.mouse_warped || XEventsQueued(_xwin.display, QueuedAfterFlush) > 0)
        _xwin_private_handle_input();
}

bool onx() { return system_driver && system_driver->id == SYSTEM_XWINDOWS && _xwin.display; }
#endif

} // namespace

int startlibrary()
{
    // The X input method parses the whole Compose file (most of the
    // keyboard's start-up time) for text input the game never reads: it
    // reads only `key`. An empty one is parsed at once. It is set before
    // the library starts its threads, as changing the environment while
    // another thread may read it is not safe, and left so: nothing in the
    // game, nor the message box the library may start, takes typed text.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
#ifdef __linux__
    const int oldslack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, backgroundslack, 0, 0, 0);
    const int result = allegro_init();
    if (oldslack > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(oldslack), 0, 0, 0);
    return result;
#else
    return allegro_init();
#endif
}

void quietx()
{
#ifdef QUIETX
    if (!onx())
        return;
    XLOCK();
    if (!_xwin_input_handler)          // a driver (DGA) may have its own
        _xwin_input_handler = quietinput;
    XUNLOCK();
#endif
}

void pollinput()
{
#ifdef QUIETX
    // The library reads the X input every 10 ms in its background thread;
    // a key that reached the server since is taken now, so that the pass
    // about to start sees it rather than the next one, 100 ms later. On the
    // test clock, a key the test sent before its step is surely here: a
    // round trip to the server brings every event it had for the game.
    if (testclockrunning())
        syncx();
    if (onx())
        _xwin_handle_input();
#endif
}

void syncx()
{
#ifdef QUIETX
    if (!onx())
        return;
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
#endif
}

void flushscreen()
{
#ifdef QUIETX
    if (!onx())
        return;
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
#endif
}
