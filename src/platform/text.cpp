// Text with FreeType: each glyph rendered once as 8-bit coverage and kept,
// then blended into the target wherever a string is drawn.
#include "platform/text.h"

#include "files/files.h"
#include "session/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace {

// Where Debian's fonts-dejavu-core puts the faces, for a system whose
// fontconfig finds nothing.
constexpr const char* debianfont[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// A glyph as FreeType rendered it: its coverage, row by row, placed from
// the pen at (pen + left, baseline - top); the pen then moves by advance
// (26.6 fixed point).
struct Glyph {
    std::vector<unsigned char> coverage;
    int width = 0, rows = 0, left = 0, top = 0;
    long advance = 0;
    unsigned index = 0;                      // in the face, for kerning; 0 for a character it lacks
};

// The ascender and the line's height of a face at a size, in pixels.
struct Metrics {
    int ascender, height;
};

// More glyphs than a few screens of text in a few sizes ever need: past this
// the kept glyphs are forgotten and rendered again as they are asked for.
constexpr std::size_t mostglyphs = 8192;

struct Fonts {
    bool ready = false;                      // a choice of fonts was made
    bool told = false;                       // the line about the library's font was said for it
    std::string chosen[2];                   // files given to usefontfiles(), or none
    FT_Library library = nullptr;
    FT_Face face[2] = {nullptr, nullptr};    // regular, bold; bold may be the regular face
    int sized[2] = {0, 0};                   // each face's pixel size set last
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, Metrics> metrics;
    long drawn = 0;
};

Fonts fonts;

// The file fontconfig matches for DejaVu Sans in the weight asked for: the
// best match it has, which is another face when DejaVu is not installed.
std::string fontconfigfile(bool bold)
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
            file = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// A scalable face from the file, or none.
FT_Face openface(const std::string& file)
{
    FT_Face face = nullptr;
    if (file.empty() || FT_New_Face(fonts.library, file.c_str(), 0, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

void forgetfaces()
{
    if (fonts.face[1] && fonts.face[1] != fonts.face[0])
        FT_Done_Face(fonts.face[1]);
    if (fonts.face[0])
        FT_Done_Face(fonts.face[0]);
    fonts.face[0] = fonts.face[1] = nullptr;
    fonts.sized[0] = fonts.sized[1] = 0;
    fonts.glyphs.clear();
    fonts.metrics.clear();
}

// Makes the choice of fonts on first use: the files given, else fontconfig's,
// else Debian's; for each face the first of these that opens.
void choosefonts()
{
    if (fonts.ready)
        return;
    fonts.ready = true;
    if (!fonts.library && FT_Init_FreeType(&fonts.library) != 0)
        fonts.library = nullptr;
    if (fonts.library)
        for (int bold = 0; bold < 2; ++bold) {
            if (!fonts.chosen[0].empty()) {
                fonts.face[bold] = openface(fonts.chosen[bold]);
                continue;
            }
            fonts.face[bold] = openface(fontconfigfile(bold));
            if (!fonts.face[bold])
                fonts.face[bold] = openface(debianfont[bold]);
        }
    if (!fonts.face[0] && fonts.face[1]) {
        FT_Done_Face(fonts.face[1]);
        fonts.face[1] = nullptr;
    }
    if (!fonts.face[1])
        fonts.face[1] = fonts.face[0];
    if (!fonts.face[0] && !fonts.told) {
        std::fprintf(stderr, "%s: no scalable font (DejaVu Sans, from fonts-dejavu-core) could be had: text is drawn "
                             "in the built-in 8 x 8 font\n",
                     gamename);
        fonts.told = true;
    }
}

// The face for regular (0) or bold (1) text, set to the pixel size. When
// bold text has no face of its own, the regular face serves both.
FT_Face sizedface(int bold, int size)
{
    const int slot = fonts.face[bold] == fonts.face[0] ? 0 : bold;
    if (fonts.sized[slot] != size) {
        FT_Set_Pixel_Sizes(fonts.face[slot], 0, FT_UInt(size));
        fonts.sized[slot] = size;
    }
    return fonts.face[slot];
}

int facenumber(const TextStyle& style) { return style.bold ? 1 : 0; }

int pixelsize(const TextStyle& style) { return std::clamp(style.size, 1, 4096); }

std::uint64_t glyphkey(int bold, int size, unsigned value)
{
    return std::uint64_t(value) | std::uint64_t(size) << 21 | std::uint64_t(bold) << 40;
}

const Glyph& glyph(int bold, int size, unsigned character)
{
    const std::uint64_t k = glyphkey(bold, size, character);
    auto found = fonts.glyphs.find(k);
    if (found != fonts.glyphs.end())
        return found->second;
    if (fonts.glyphs.size() >= mostglyphs)
        fonts.glyphs.clear();
    Glyph& g = fonts.glyphs[k];
    FT_Face face = sizedface(bold, size);
    g.index = FT_Get_Char_Index(face, character);
    if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    g.advance = slot->advance.x;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.num_grays == 256) {
        g.width = int(b.width);
        g.rows = int(b.rows);
        g.coverage.resize(std::size_t(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y)
            std::copy_n(b.buffer + std::ptrdiff_t(y) * b.pitch, g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
    }
    ++fonts.drawn;
    return g;
}

Metrics facemetrics(int bold, int size)
{
    const std::uint64_t k = glyphkey(bold, size, 0);
    auto found = fonts.metrics.find(k);
    if (found != fonts.metrics.end())
        return found->second;
    const FT_Size_Metrics& m = sizedface(bold, size)->size->metrics;
    const Metrics made{int((m.ascender + 63) >> 6), int((m.height + 63) >> 6)};
    fonts.metrics[k] = made;
    return made;
}

bool control(unsigned character) { return character < 0x20 || (character >= 0x7f && character < 0xa0); }

// Lays the text out from pen position 0, calling place(glyph, x) with each
// glyph and the pixel its pen stands on; returns the text's width.
template <class Place>
int layout(const TextStyle& style, const std::string& text, Place place)
{
    const int bold = facenumber(style), size = pixelsize(style);
    const bool kerning = FT_HAS_KERNING(fonts.face[bold]);
    long pen = 0;
    int right = 0;
    unsigned previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned character = nextcharacter(text, i);
        if (control(character))
            continue;
        const Glyph& g = glyph(bold, size, character);
        if (kerning && previous && g.index) {
            FT_Vector delta;
            if (FT_Get_Kerning(sizedface(bold, size), previous, g.index, FT_KERNING_DEFAULT, &delta) == 0)
                pen += delta.x;
        }
        const int x = int((pen + 32) >> 6);
        place(g, x);
        if (g.width > 0)
            right = std::max(right, x + g.left + g.width);
        pen += g.advance;
        previous = g.index;
    }
    return std::max(right, int((pen + 32) >> 6));
}

// Blends the glyph's coverage over the target with its top-left pixel at
// (left, top), in the colour (r, g, b), inside the clipping rectangle.
void blend(BITMAP* target, int left, int top, const Glyph& g, int r, int gr, int b, int colour)
{
    const int depth = bitmap_color_depth(target);
    const bool direct = depth == 32 && is_memory_bitmap(target);
    const int x0 = std::max(left, target->cl), x1 = std::min(left + g.width, target->cr);
    const int y0 = std::max(top, target->ct), y1 = std::min(top + g.rows, target->cb);
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = g.coverage.data() + std::ptrdiff_t(y - top) * g.width - left;
        auto* line = direct ? reinterpret_cast<std::uint32_t*>(target->line[y]) : nullptr;
        for (int x = x0; x < x1; ++x) {
            const int a = row[x];
            if (a == 0)
                continue;
            int mixed = colour;
            if (a < 255) {
                const int under = direct ? int(line[x]) : getpixel(target, x, y);
                const int ur = getr_depth(depth, under), ug = getg_depth(depth, under), ub = getb_depth(depth, under);
                mixed = makecol_depth(depth, ur + ((r - ur) * a + 127) / 255, ug + ((gr - ug) * a + 127) / 255,
                                      ub + ((b - ub) * a + 127) / 255);
            }
            if (direct)
                line[x] = std::uint32_t(mixed);
            else
                putpixel(target, x, y, mixed);
        }
    }
}

// The library's own font, each of its pixels a square of this many.
int fallbackscale(const TextStyle& style) { return std::max(1, (pixelsize(style) + 4) / 8); }

// The text without its control characters, as the library's font draws it.
std::string printable(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        const unsigned character = nextcharacter(text, i);
        if (character == 0xfffd && i - from == 1)
            shown += '?';                    // a byte of no character
        else if (!control(character))
            shown += text.substr(from, i - from);
    }
    return shown;
}

void drawfallback(BITMAP* target, int x, int y, const TextStyle& style, const std::string& text)
{
    const std::string shown = printable(text);
    const int scale = fallbackscale(style);
    const int w = text_length(font, shown.c_str()), h = text_height(font);
    if (w <= 0)
        return;
    const int colour = makecol_depth(bitmap_color_depth(target), style.colour.r, style.colour.g, style.colour.b);
    if (scale == 1) {
        textout_ex(target, font, shown.c_str(), x, y + scale, colour, -1);
        return;
    }
    BITMAP* small = create_bitmap_ex(bitmap_color_depth(target), w, h);
    if (!small)
        return;
    clear_to_color(small, bitmap_mask_color(small));
    textout_ex(small, font, shown.c_str(), 0, 0, colour, -1);
    masked_stretch_blit(small, target, 0, 0, w, h, x, y + scale, w * scale, h * scale);
    destroy_bitmap(small);
}

} // namespace

int textwidth(const TextStyle& style, const std::string& text)
{
    choosefonts();
    if (!fonts.face[0])
        return text_length(font, printable(text).c_str()) * fallbackscale(style);
    return layout(style, text, [](const Glyph&, int) {});
}

int lineheight(const TextStyle& style)
{
    choosefonts();
    if (!fonts.face[0])
        return (text_height(font) + 2) * fallbackscale(style);
    return facemetrics(facenumber(style), pixelsize(style)).height;
}

void drawstring(BITMAP* target, int x, int y, const TextStyle& style, const std::string& text)
{
    choosefonts();
    if (!fonts.face[0]) {
        drawfallback(target, x, y, style, text);
        return;
    }
    const int depth = bitmap_color_depth(target);
    const int colour = makecol_depth(depth, style.colour.r, style.colour.g, style.colour.b);
    const int r = getr_depth(depth, colour), g = getg_depth(depth, colour), b = getb_depth(depth, colour);
    const int baseline = y + facemetrics(facenumber(style), pixelsize(style)).ascender;
    layout(style, text, [&](const Glyph& glyph, int pen) {
        if (glyph.width > 0)
            blend(target, x + pen + glyph.left, baseline - glyph.top, glyph, r, g, b, colour);
    });
}

void usefontfiles(const std::string& regular, const std::string& bold)
{
    forgetfaces();
    fonts.chosen[0] = regular;
    fonts.chosen[1] = bold;
    fonts.ready = false;
    fonts.told = false;
}

bool scalabletext()
{
    choosefonts();
    return fonts.face[0] != nullptr;
}

long glyphsdrawn() { return fonts.drawn; }
