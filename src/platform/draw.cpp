// The screens' canvas on the library.
#include "platform/draw.h"

#include "platform/symbolsdraw.h"
#include "platform/text.h"

// Paints the screens' drawing calls onto Allegro bitmaps: shapes go to the library's primitives,
// text and symbols to their own drawing functions. makepalette() packs the game's colours ahead
// into the two globals, while BitmapCanvas packs each fill and line colour as it draws, for the
// depth of its current bitmap.
int colorkey[lookcodes];
int backgroundcolour;

void makepalette()
{
    for (int code = 0; code < lookcodes; ++code) {
        const Rgb& c = gamepalette.fill[code];
        colorkey[code] = makecol(c.r, c.g, c.b);
    }
    const Rgb& b = gamepalette.background;
    backgroundcolour = makecol(b.r, b.g, b.b);
}

int pixelof(const BITMAP* target, Rgb colour)
{
    return makecol_depth(bitmap_color_depth(const_cast<BITMAP*>(target)), colour.r, colour.g, colour.b);
}

void BitmapCanvas::fill(int x, int y, int w, int h, Rgb colour, int opacity)
{
    if (w <= 0 || h <= 0 || opacity <= 0)
        return;
    if (opacity < 255) {
        // The blender and the drawing mode are the library's global state, so solid_mode() below
        // must undo the change or later drawing would blend too.
        set_trans_blender(0, 0, 0, opacity);
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    }
    // rectfill() includes both corners, hence the - 1: x = 10 and w = 5 paint columns 10 to 14.
    rectfill(bitmap(), x, y, x + w - 1, y + h - 1, pixelof(bitmap(), colour));
    if (opacity < 255)
        solid_mode();
}

void BitmapCanvas::line(int x0, int y0, int x1, int y1, Rgb colour)
{
    ::line(bitmap(), x0, y0, x1, y1, pixelof(bitmap(), colour));
}

void BitmapCanvas::symbolcell(int x, int y, int size, int code, const Palette& palette)
{
    drawsymbolcell(bitmap(), x, y, size, code, palette);
}

int BitmapCanvas::textwidth(const TextStyle& style, const std::string& text) const { return ::textwidth(style, text); }

int BitmapCanvas::lineheight(const TextStyle& style) const { return ::lineheight(style); }

void BitmapCanvas::text(int x, int y, const TextStyle& style, const std::string& text)
{
    drawstring(bitmap(), x, y, style, text);
}

std::string BitmapCanvas::ellipsis() const { return scalabletext() ? Canvas::ellipsis() : "..."; }

void drawframe(BITMAP* target, int left, int top, int cellsize)
{
    BitmapCanvas canvas(target);
    drawframe(canvas, left, top, cellsize, gamelook);
}
