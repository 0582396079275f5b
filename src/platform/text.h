// Text in a real scalable font: UTF-8 strings drawn anti-aliased into a
// bitmap at any pixel size, measured, wrapped to a width and shortened with
// an ellipsis.
//
// The font is DejaVu Sans (and its bold face) as fontconfig finds it, else
// from where Debian's fonts-dejavu-core puts it. Without either, text is the
// library's own 8 x 8 font scaled to about the size asked for, and one line
// on standard error says so. Each glyph is drawn by FreeType once for each
// size and face, then kept.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

struct TextStyle {
    int size;                                // the em in pixels: a capital letter is about 0.73 of it
    int colour;                              // a pixel value of the target's colour depth, as makecol() gives it
    bool bold = false;
};

// The width of the text drawn in the style, in pixels: from the pen's start
// to the far end of its last glyph.
int textwidth(const TextStyle& style, const std::string& text);

// The distance from one line's top to the next one's, in pixels.
int lineheight(const TextStyle& style);

// Draws one line of text with the top of its line at (x, y): each glyph
// blended over what is there by its coverage, in the style's colour, inside
// the target's clipping rectangle. A line break or a control character
// draws nothing.
void drawstring(BITMAP* target, int x, int y, const TextStyle& style, const std::string& text);

// The text as lines no wider than width: broken at spaces, each line as many
// words as fit, and at each line break in the text. A word wider than the
// whole width is cut into pieces that fit (one character at least). Spaces
// where a line is broken are dropped; an empty text has no lines.
std::vector<std::string> wraptext(const TextStyle& style, const std::string& text, int width);

// The text as it is if it fits in width; else as many of its first words as
// fit with an ellipsis after them ("…"). Only when not even the first word
// fits with the ellipsis is it cut inside a word, after as many characters
// as fit. Nothing at all when not even the ellipsis fits.
std::string fittext(const TextStyle& style, const std::string& text, int width);

// Draws with the given font files (the regular face and the bold one) rather
// than those fontconfig finds; with empty names, goes back to finding them.
// A bold file that cannot be had leaves the regular face for bold text too;
// a regular file that cannot be had leaves the library's font, and the line
// on standard error is said again for this choice.
void usefontfiles(const std::string& regular, const std::string& bold);

// Whether text is drawn in a scalable font (false: the library's own font).
bool scalabletext();

// The glyphs FreeType has drawn so far: each size, face and character once,
// while it is kept.
long glyphsdrawn();
