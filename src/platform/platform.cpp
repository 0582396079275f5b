// The platform: the library, the screen mode and the window.
#include "platform/platform.h"

#include "platform/draw.h"
#include "files/files.h"
#include "session/text.h"

#if defined(ALLEGRO_WITH_XWINDOWS)
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

BITMAP* buffer;
int framecell = cellpixels;

namespace {

std::atomic<bool> closeclicked;

std::atomic<bool> screenback;
void switchedin() { screenback = true; }

} // namespace

std::string displayproblem()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return std::string(gamename) + ": no display: DISPLAY is not set, and the game needs an X display";
#if defined(ALLEGRO_WITH_XWINDOWS)
    // The library does not say why it failed; asking the server ourselves
    // tells a display that is not there from any other failure.
    if (Display* x = XOpenDisplay(display))
        XCloseDisplay(x);
    else
        return std::string(gamename) + ": no display: cannot open the display '" + escaped(display) +
               "' (DISPLAY): no X server answers there, or it lets no one in";
#endif
    return std::string(gamename) + ": the graphics system could not start on the display '" + escaped(display) +
           "'" + (allegro_error[0] ? std::string(": ") + allegro_error : std::string());
}

std::string modeproblem(bool windowed, int width, int height, const char* why)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string reason = why && *why ? std::string(" (") + why + ")" : "";
    if (windowed)
        return std::string(gamename) + ": cannot open a window of " + size + " pixels" + reason;
    return std::string(gamename) + ": no full-screen mode of " + size + " pixels" + reason + "; try --windowed";
}

int frameleft(const BITMAP* target) { return (target->w - framecolumns * framecell) / 2; }

int frametop(const BITMAP* target) { return (target->h - framerows * framecell) / 2; }

namespace {

// The largest cell at which the frame fits in width x height (at least 1).
int fittingcell(int width, int height) { return std::max(1, std::min(width / framecolumns, height / framerows)); }

} // namespace

ScreenSize screensize(bool windowed, int scale, bool scalegiven, bool scalefit, int desktopwidth, int desktopheight)
{
    const bool known = desktopwidth > 0 && desktopheight > 0;
    if (!scalegiven)
        return {screenwidth, screenheight, cellpixels};
    if (windowed) {
        const int cell = !scalefit ? cellpixels * scale
                       : known    ? fittingcell(desktopwidth * 9 / 10, desktopheight * 9 / 10)
                                  : cellpixels;
        return {framecolumns * cell, framerows * cell, cell};
    }
    if (!known)
        return {screenwidth * scale, screenheight * scale, cellpixels * scale};
    const int most = fittingcell(desktopwidth, desktopheight);
    return {desktopwidth, desktopheight, scalefit ? most : std::min(cellpixels * scale, most)};
}

namespace {

// The screen mode: width x height pixels, in a window or full screen, and the
// frame's cell size in it.
void setscreen(bool windowed, int width, int height, int cell)
{
    const int mode = windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    if (set_gfx_mode(mode, width, height, 0, 0) != 0) {
        const std::string why = modeproblem(windowed, width, height, allegro_error);
        std::fprintf(stderr, "%s\n", why.c_str());
        allegro_message("%s\n", why.c_str());
        std::exit(-1);
    }
    framecell = cell;
    set_window_title("Ports");
    if (windowed)
        set_close_button_callback(closebutton);
    set_display_switch_callback(SWITCH_IN, switchedin);
    makepalette();
    buffer = create_bitmap(width, height);
    clear_to_color(buffer, makecol(0, 0, 0));
}

// The library, in the desktop's colour depth. Without a display the library
// fails here and leaves its error text empty; anything further would crash,
// so the program stops.
void startgraphics()
{
    if (startlibrary() != 0) {
        std::fprintf(stderr, "%s\n", displayproblem().c_str());
        std::exit(-1);
    }
    int depth = desktop_color_depth();
    if (depth == 0)
        depth = 32;
    set_color_depth(depth);
}

} // namespace

void openscreen(bool windowed, int scale, bool scalegiven, bool scalefit)
{
    startgraphics();
    int desktopwidth = 0, desktopheight = 0;
    if (get_desktop_resolution(&desktopwidth, &desktopheight) != 0)
        desktopwidth = desktopheight = 0;
    const ScreenSize size = screensize(windowed, scale, scalegiven, scalefit, desktopwidth, desktopheight);
    setscreen(windowed, size.width, size.height, size.cell);
}

void openwindow(int width, int height)
{
    startgraphics();
    setscreen(true, width, height, fittingcell(width, height));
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

void closebutton() { closeclicked = true; }

bool closerequested() { return closeclicked.exchange(false); }

bool screenreturned() { return screenback.exchange(false); }

void showframe()
{
    blit(buffer, screen, 0, 0, 0, 0, buffer->w, buffer->h);
    flushscreen();
}
