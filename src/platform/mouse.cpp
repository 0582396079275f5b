// The mouse. The driver calls the latch from the library's input thread.
#include "platform/mouse.h"

#include "screens/input.h"

#include <allegro.h>

namespace {

void mouseevent(int flags)
{
    if (flags & MOUSE_FLAG_LEFT_DOWN)
        clickat(mouse_x, mouse_y, 1);
    if (flags & MOUSE_FLAG_RIGHT_DOWN)
        clickat(mouse_x, mouse_y, 2);
}

} // namespace

// The latch is hooked even without a mouse driver, where nothing calls it
// but the tests.
void startmouse()
{
    install_mouse();
    mouse_callback = mouseevent;
}

void mousestate(int& x, int& y, int& buttons)
{
    if (mouse_needs_poll())
        poll_mouse();
    x = mouse_x;
    y = mouse_y;
    buttons = mouse_b & 3;
}

// The system's own pointer: the library draws nothing, and needs no timer
// to move it, so that an idle screen with a pointer costs what one without
// does. Only on a real screen: without a graphics driver (headless) there is
// no pointer to show.
void showpointer(bool shown)
{
    if (!gfx_driver || !mouse_driver)
        return;
    show_os_cursor(shown ? MOUSE_CURSOR_ARROW : MOUSE_CURSOR_NONE);
}
