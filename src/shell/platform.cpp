// The platform: the library, the screen mode and the window.
#include "platform.h"

#include "draw.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

BITMAP* buffer;

namespace {

// The window's close button, where there is one, quits like Esc.
std::atomic<bool> closeclicked;
void closebutton() { closeclicked = true; }

std::atomic<bool> screenback;
void switchedin() { screenback = true; }

} // namespace

namespace {

// The screen mode: w x h pixels, in a window or full screen.
void setscreen(bool windowed, int w, int h)
{
    if (startlibrary() != 0) {
        // Without a display the library fails here and leaves its error
        // text empty; anything further would crash, so stop now.
        allegro_message("%s\n", allegro_error[0] ? allegro_error : "Could not start the graphics system.");
        std::exit(-1);
    }

    int depth = desktop_color_depth();
    if (depth == 0)
        depth = 32;
    set_color_depth(depth);
    const int mode = windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    if (set_gfx_mode(mode, w, h, 0, 0) != 0) {
        allegro_message("%s", allegro_error);
        std::exit(-1);
    }
    set_window_title("Ports");
    if (windowed)
        set_close_button_callback(closebutton);
    set_display_switch_callback(SWITCH_IN, switchedin);
    makepalette();
    buffer = create_bitmap(w, h);
}

} // namespace

void openscreen(bool windowed, int scale)
{
    setscreen(windowed, screenwidth * scale, screenheight * scale);
}

void openwindow(int width, int height)
{
    setscreen(true, width, height);
}

bool startheadless()
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    set_color_depth(32);
    makepalette();
    buffer = create_bitmap(screenwidth, screenheight);
    return buffer != nullptr;
}

bool closerequested() { return closeclicked; }

bool screenreturned() { return screenback.exchange(false); }

void showframe()
{
    blit(buffer, screen, 0, 0, 0, 0, buffer->w, buffer->h);
    flushscreen();
}
