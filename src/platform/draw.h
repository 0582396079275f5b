// The screens' canvas (screens/canvas.h) on the library: a bitmap, painted
// with the library's primitives, text with FreeType and the symbols with
// their smoothed shapes.
#pragma once

#include "screens/canvas.h"

#include <allegro.h>

// The pixel value of each display code (and of PortASeen, drawn as the
// game draws every port seen), and of the background, in the game's own
// colours (gamepalette) packed in the colour depth in force when
// makepalette() ran.
extern int colorkey[lookcodes];
extern int backgroundcolour;
void makepalette();

// A colour packed for the bitmap's colour depth.
int pixelof(const BITMAP* target, Rgb colour);

class BitmapCanvas : public Canvas {
public:
    explicit BitmapCanvas(BITMAP* target) : own(target), where(&own) {}
    // A canvas on whatever bitmap *bitmap is when it draws: the off-screen
    // frame, which is made again when the screen's mode changes.
    explicit BitmapCanvas(BITMAP* const* bitmap) : where(bitmap) {}

    BITMAP* bitmap() const { return *where; }

    int width() const override { return bitmap()->w; }
    int height() const override { return bitmap()->h; }
    void fill(int x, int y, int w, int h, Rgb colour, int opacity = 255) override;
    void line(int x0, int y0, int x1, int y1, Rgb colour) override;
    void symbolcell(int x, int y, int size, int code, const Palette& palette) override;
    int textwidth(const TextStyle& style, const std::string& text) const override;
    int lineheight(const TextStyle& style) const override;
    void text(int x, int y, const TextStyle& style, const std::string& text) override;
    std::string ellipsis() const override;

private:
    BITMAP* own = nullptr;
    BITMAP* const* where;
};

// Paints the game's frame into a bitmap with its top-left corner at (left,
// top), each cell a square of cellsize pixels, in the game's own look.
void drawframe(BITMAP* target, int left, int top, int cellsize);
