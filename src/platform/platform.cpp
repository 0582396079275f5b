// The platform: the library, the screen mode and the window.
#include "platform/platform.h"

#include "files/files.h"
#include "platform/desktop.h"
#include "platform/draw.h"
#include "screens/front.h"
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

namespace {

std::atomic<bool> closeclicked;

std::atomic<bool> screenback;
void switchedin() { screenback = true; }

} // namespace

ScreenChoice screenchoice(PictureSize size)
{
    switch (size) {
    case PictureSize::FullScreen: return {false, 1, true, true};
    case PictureSize::WindowFit: return {true, 1, true, true};
    case PictureSize::Window1: return {true, 1, false, false};
    case PictureSize::Window2: return {true, 2, true, false};
    }
    return {false, 1, true, true};
}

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

namespace {

// The largest cell at which the frame fits in width x height (at least 1).
int fittingcell(int width, int height) { return std::max(1, std::min(width / framecolumns, height / framerows)); }

} // namespace

ScreenSize screensize(bool windowed, int scale, bool scalegiven, bool scalefit, int desktopwidth, int desktopheight)
{
    const bool known = desktopwidth > 0 && desktopheight > 0;
    if (windowed) {
        // The window that fits: in whole cells, in nine tenths of the desktop
        // (its panels and the window's frame take some of it).
        const int fitting = known ? fittingcell(desktopwidth * 9 / 10, desktopheight * 9 / 10) : cellpixels;
        const int cell = !scalegiven ? cellpixels : scalefit ? fitting : cellpixels * scale;
        ScreenSize size{framecolumns * cell, framerows * cell, cell};
        if (known && (size.width > desktopwidth || size.height > desktopheight))
            size = {framecolumns * fitting, framerows * fitting, fitting, true, size.width, size.height};
        return size;
    }
    if (!scalegiven)
        return {screenwidth, screenheight, cellpixels};
    if (!known)
        return {screenwidth * scale, screenheight * scale, cellpixels * scale};
    const int most = fittingcell(desktopwidth, desktopheight);
    return {desktopwidth, desktopheight, scalefit ? most : std::min(cellpixels * scale, most)};
}

ScreenSize editorscreensize(int scale, bool scalefit, int desktopwidth, int desktopheight)
{
    const bool known = desktopwidth > 0 && desktopheight > 0;
    // As large as fits nine tenths of the desktop, in the proportions of
    // 1024 x 768.
    const auto fitting = [&] {
        const int w = std::max(1, std::min(desktopwidth * 9 / 10,
                                           desktopheight * 9 / 10 * editorbasewidth / editorbaseheight));
        const int h = std::max(1, w * editorbaseheight / editorbasewidth);
        return ScreenSize{w, h, fittingcell(w, h)};
    };
    if (scalefit && known)
        return fitting();
    const int n = scalefit ? 1 : std::max(1, scale);
    ScreenSize size{editorbasewidth * n, editorbaseheight * n, fittingcell(editorbasewidth * n, editorbaseheight * n)};
    if (known && (size.width > desktopwidth || size.height > desktopheight)) {
        const ScreenSize asked = size;
        size = fitting();
        size.shrunk = true;
        size.askedwidth = asked.width;
        size.askedheight = asked.height;
    }
    return size;
}

std::string shrunkline(const ScreenSize& size, int desktopwidth, int desktopheight)
{
    return std::string(gamename) + ": a window of " + std::to_string(size.askedwidth) + " x " +
           std::to_string(size.askedheight) + " pixels would not fit the desktop of " + std::to_string(desktopwidth) +
           " x " + std::to_string(desktopheight) + ", so it is " + std::to_string(size.width) + " x " +
           std::to_string(size.height) + " instead";
}

namespace {

// The screen mode: width x height pixels, in a window or full screen, and the
// frame's cell size in it; false, with the library's reason in why, when
// the mode cannot be had.
bool trysetscreen(bool windowed, int width, int height, int cell, std::string& why)
{
    const int mode = windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    if (set_gfx_mode(mode, width, height, 0, 0) != 0) {
        why = modeproblem(windowed, width, height, allegro_error);
        return false;
    }
    frontoptions().framecell = cell;
    set_window_title("Ports");
    if (windowed)
        set_close_button_callback(closebutton);
    set_display_switch_callback(SWITCH_IN, switchedin);
    makepalette();
    if (buffer)
        destroy_bitmap(buffer);
    buffer = create_bitmap(width, height);
    clear_to_color(buffer, makecol(0, 0, 0));
    return true;
}

void setscreen(bool windowed, int width, int height, int cell)
{
    std::string why;
    if (!trysetscreen(windowed, width, height, cell, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        allegro_message("%s\n", why.c_str());
        std::exit(-1);
    }
}

// The screen in force: what changescreen() goes back to.
struct ScreenInForce {
    bool windowed;
    int width, height, cell;
};
ScreenInForce inforce;

void desktopsize(int& width, int& height)
{
    if (get_desktop_resolution(&width, &height) != 0)
        width = height = 0;
}

// Sets the size, saying in one line when a window was shrunk to fit.
void openscreensize(bool windowed, const ScreenSize& size, int desktopwidth, int desktopheight)
{
    if (size.shrunk)
        std::fprintf(stderr, "%s\n", shrunkline(size, desktopwidth, desktopheight).c_str());
    setscreen(windowed, size.width, size.height, size.cell);
    inforce = {windowed, size.width, size.height, size.cell};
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
    int desktopwidth, desktopheight;
    desktopsize(desktopwidth, desktopheight);
    openscreensize(windowed, screensize(windowed, scale, scalegiven, scalefit, desktopwidth, desktopheight),
                   desktopwidth, desktopheight);
}

void openeditorwindow(int scale, bool scalefit)
{
    startgraphics();
    int desktopwidth, desktopheight;
    desktopsize(desktopwidth, desktopheight);
    openscreensize(true, editorscreensize(scale, scalefit, desktopwidth, desktopheight), desktopwidth, desktopheight);
}

bool changescreen(bool windowed, int scale, bool scalegiven, bool scalefit, std::string& error)
{
    int desktopwidth, desktopheight;
    desktopsize(desktopwidth, desktopheight);
    const ScreenSize size = screensize(windowed, scale, scalegiven, scalefit, desktopwidth, desktopheight);
    if (trysetscreen(windowed, size.width, size.height, size.cell, error)) {
        inforce = {windowed, size.width, size.height, size.cell};
        screenback = true;
        return true;
    }
    std::string again;
    if (!trysetscreen(inforce.windowed, inforce.width, inforce.height, inforce.cell, again)) {
        std::fprintf(stderr, "%s\n", again.c_str());
        std::exit(-1);
    }
    screenback = true;
    return false;
}

bool startheadless()
{
    usedesktop();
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
