// The shapes are painted at several times the cell's size with the library's
// filled polygons and circles, then averaged down: smooth edges from
// primitives that have none.
#include "platform/symbolsdraw.h"

#include "platform/text.h"
#include "session/symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Pixels painted for each pixel of the cell, across and down; fewer for a
// large cell, which has pixels enough of its own.
int oversample(int cellsize) { return std::clamp(400 / cellsize, 1, 4); }

// Cells kept; past this many (sizes come and go as a screen changes) they
// are all forgotten.
constexpr std::size_t mostcells = 512;

using CellKey = std::tuple<int, int, int, int, int, int, int, int, int>;  // code, size, depth, fill, ink

// Kept for the whole run, like the frame's buffer.
std::map<CellKey, BITMAP*>& cells = *new std::map<CellKey, BITMAP*>;

int scaled(double unit, int pixels) { return int(std::lround(unit * pixels)); }

void paintpolygon(BITMAP* big, const std::vector<Point>& points, int colour)
{
    std::vector<int> xy;
    for (const Point& p : points) {
        xy.push_back(scaled(p.x, big->w));
        xy.push_back(scaled(p.y, big->h));
    }
    polygon(big, int(points.size()), xy.data(), colour);
}

void paintline(BITMAP* big, const Shape& s, int colour)
{
    const Point a = s.points[0], b = s.points[1];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length <= 0)
        return;
    const double nx = -dy / length * s.width / 2, ny = dx / length * s.width / 2;
    paintpolygon(big, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                 colour);
}

void paintring(BITMAP* big, const Shape& s, int colour)
{
    const double cx = s.points[0].x * big->w, cy = s.points[0].y * big->h;
    const double outer = s.radius * big->w, inner = std::max(0.0, (s.radius - s.width) * big->w);
    const int x0 = std::max(0, int(cx - outer) - 1), x1 = std::min(big->w - 1, int(cx + outer) + 1);
    const int y0 = std::max(0, int(cy - outer) - 1), y1 = std::min(big->h - 1, int(cy + outer) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= outer && d >= inner)
                putpixel(big, x, y, colour);
        }
}

// The letter in the bold face, its ink's box centred on the point and as
// high as asked: drawn white on black once to find its box and its
// coverage, which is then laid over the cell in the colour.
void paintletter(BITMAP* big, const Shape& s, int colour)
{
    const std::string text(1, s.letter);
    const int wanted = std::max(1, scaled(s.height, big->h));
    // A capital letter is about 0.73 of the em in DejaVu Sans; the box found
    // below corrects for any other face.
    TextStyle style{std::max(1, int(std::lround(wanted / 0.73))), Rgb{255, 255, 255}, true};
    BITMAP* glyph = create_bitmap_ex(32, textwidth(style, text) + 2, lineheight(style) + 2);
    if (!glyph)
        return;
    clear_to_color(glyph, makecol32(0, 0, 0));
    drawstring(glyph, 1, 1, style, text);
    int gx0 = glyph->w, gx1 = -1, gy0 = glyph->h, gy1 = -1;
    for (int y = 0; y < glyph->h; ++y)
        for (int x = 0; x < glyph->w; ++x)
            if (getr32(getpixel(glyph, x, y)) > 0) {
                gx0 = std::min(gx0, x), gx1 = std::max(gx1, x);
                gy0 = std::min(gy0, y), gy1 = std::max(gy1, y);
            }
    if (gx1 >= 0) {
        const int left = scaled(s.points[0].x, big->w) - (gx1 - gx0 + 1) / 2;
        const int top = scaled(s.points[0].y, big->h) - (gy1 - gy0 + 1) / 2;
        const int r = getr32(colour), g = getg32(colour), b = getb32(colour);
        for (int y = gy0; y <= gy1; ++y)
            for (int x = gx0; x <= gx1; ++x) {
                const int a = getr32(getpixel(glyph, x, y));
                const int tx = left + x - gx0, ty = top + y - gy0;
                if (a == 0 || tx < 0 || ty < 0 || tx >= big->w || ty >= big->h)
                    continue;
                const int under = getpixel(big, tx, ty);
                const int ur = getr32(under), ug = getg32(under), ub = getb32(under);
                putpixel(big, tx, ty,
                         makecol32(ur + (r - ur) * a / 255, ug + (g - ug) * a / 255, ub + (b - ub) * a / 255));
            }
    }
    destroy_bitmap(glyph);
}

void paintshape(BITMAP* big, const Shape& s, int ink, int fill)
{
    const int colour = s.cut ? fill : ink;
    switch (s.kind) {
    case ShapeKind::Polygon:
        paintpolygon(big, s.points, colour);
        break;
    case ShapeKind::Disc:
        circlefill(big, scaled(s.points[0].x, big->w), scaled(s.points[0].y, big->h), scaled(s.radius, big->w),
                   colour);
        break;
    case ShapeKind::Ring:
        paintring(big, s, colour);
        break;
    case ShapeKind::Line:
        paintline(big, s, colour);
        break;
    case ShapeKind::Letter:
        paintletter(big, s, colour);
        break;
    }
}

BITMAP* makecell(int cellsize, int code, int depth, Rgb fill, Rgb ink)
{
    const int n = oversample(cellsize), size = cellsize * n;
    BITMAP* big = create_bitmap_ex(32, size, size);
    BITMAP* cell = create_bitmap_ex(depth, cellsize, cellsize);
    if (!big || !cell) {
        destroy_bitmap(big);
        destroy_bitmap(cell);
        return nullptr;
    }
    const int fill32 = makecol32(fill.r, fill.g, fill.b), ink32 = makecol32(ink.r, ink.g, ink.b);
    clear_to_color(big, fill32);
    for (const Shape& s : symbol(code))
        paintshape(big, s, ink32, fill32);
    for (int y = 0; y < cellsize; ++y)
        for (int x = 0; x < cellsize; ++x) {
            int r = 0, g = 0, b = 0;
            for (int v = 0; v < n; ++v) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(big->line[y * n + v]) + x * n;
                for (int u = 0; u < n; ++u) {
                    r += getr32(int(row[u]));
                    g += getg32(int(row[u]));
                    b += getb32(int(row[u]));
                }
            }
            const int area = n * n;
            putpixel(cell, x, y, makecol_depth(depth, (r + area / 2) / area, (g + area / 2) / area, (b + area / 2) / area));
        }
    destroy_bitmap(big);
    return cell;
}

} // namespace

void drawsymbolcell(BITMAP* target, int left, int top, int cellsize, int code, const Palette& palette)
{
    if (cellsize < 1 || code < 0 || code >= lookcodes)
        return;
    const int depth = bitmap_color_depth(target);
    const Rgb fill = palette.fill[code], ink = palette.ink[code];
    const CellKey key{code, cellsize, depth, fill.r, fill.g, fill.b, ink.r, ink.g, ink.b};
    auto found = cells.find(key);
    if (found == cells.end()) {
        if (cells.size() >= mostcells) {
            for (auto& kept : cells)
                destroy_bitmap(kept.second);
            cells.clear();
        }
        found = cells.emplace(key, makecell(cellsize, code, depth, fill, ink)).first;
    }
    if (found->second)
        blit(found->second, target, 0, 0, left, top, cellsize, cellsize);
    else
        rectfill(target, left, top, left + cellsize - 1, top + cellsize - 1,
                 makecol_depth(depth, fill.r, fill.g, fill.b));
}
