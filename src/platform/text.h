// Text in a real scalable font: UTF-8 strings drawn anti-aliased into a
// bitmap at any pixel size, and measured (screens/canvas.h lays them out).
//
// The font is DejaVu Sans (and its bold face) as fontconfig finds it, else
// from where Debian's fonts-dejavu-core puts it. Without either, text is the
// library's own 8 x 8 font scaled to about the size asked for, and one line
// on standard error says so. Each glyph is drawn by FreeType once for each
// size and face, then kept.
#pragma once

#include "screens/canvas.h"

#include <allegro.h>

#include <string>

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
