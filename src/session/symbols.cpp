// The shapes of the symbols look. Each reads at a glance from 20-pixel cells
// up: a figure for the player, a door for the Exit, the letters A and B in a
// ring for the ports, a triangle and a disc for the beams that open them
// (pointed like A, round like B), spikes for a Hazard, bars for a Grate, a
// cracked stone for the boulder, a flag on the Start, an arrow for a
// spawner's roll, brickwork for a Wall, and for a Wall seen through the
// ports brickwork struck through, a diagonal that runs on from cell to cell
// like a pane's streak.
#include "session/symbols.h"

#include "rules/display.h"
#include "session/palette.h"

#include <initializer_list>

namespace {

Shape polygon(std::initializer_list<Point> points) { return Shape{ShapeKind::Polygon, points}; }

Shape disc(double x, double y, double radius)
{
    Shape s{ShapeKind::Disc, {{x, y}}};
    s.radius = radius;
    return s;
}

Shape ring(double x, double y, double radius, double width)
{
    Shape s{ShapeKind::Ring, {{x, y}}};
    s.radius = radius;
    s.width = width;
    return s;
}

Shape line(double x0, double y0, double x1, double y1, double width)
{
    Shape s{ShapeKind::Line, {{x0, y0}, {x1, y1}}};
    s.width = width;
    return s;
}

Shape letter(char c, double x, double y, double height)
{
    Shape s{ShapeKind::Letter, {{x, y}}};
    s.letter = c;
    s.height = height;
    return s;
}

Shape cut(Shape s)
{
    s.cut = true;
    return s;
}

// Mortar between bricks half a cell high, each course shifted by half a
// brick, so that the courses run on from cell to cell.
std::vector<Shape> bricks()
{
    constexpr double w = 0.07;
    return {
        line(0, 0.25, 1, 0.25, w), line(0, 0.75, 1, 0.75, w), line(0.5, 0.25, 0.5, 0.75, w),
        line(0, 0, 0, 0.25, w),    line(1, 0, 1, 0.25, w),    line(0, 0.75, 0, 1, w),
        line(1, 0.75, 1, 1, w),
    };
}

std::vector<Shape> port(char name) { return {ring(0.5, 0.5, 0.46, 0.08), letter(name, 0.5, 0.5, 0.5)}; }

std::vector<Shape> arrow(bool left)
{
    const auto x = [left](double v) { return left ? v : 1 - v; };
    return {polygon({{x(0.12), 0.5},
                     {x(0.5), 0.16},
                     {x(0.5), 0.36},
                     {x(0.88), 0.36},
                     {x(0.88), 0.64},
                     {x(0.5), 0.64},
                     {x(0.5), 0.84}})};
}

std::vector<std::vector<Shape>> makesymbols()
{
    std::vector<std::vector<Shape>> s(lookcodes);
    s[Wall] = bricks();
    s[Player] = {
        disc(0.5, 0.2, 0.14),
        polygon({{0.37, 0.36}, {0.63, 0.36}, {0.6, 0.66}, {0.4, 0.66}}),
        line(0.22, 0.46, 0.78, 0.46, 0.1),
        line(0.45, 0.62, 0.34, 0.92, 0.11),
        line(0.55, 0.62, 0.66, 0.92, 0.11),
    };
    s[PortA] = port('A');
    s[PortB] = port('B');
    s[BeamA] = {polygon({{0.5, 0.18}, {0.82, 0.78}, {0.18, 0.78}})};
    s[BeamB] = {disc(0.5, 0.5, 0.28)};
    s[Exit] = {
        polygon({{0.26, 0.92}, {0.26, 0.3}, {0.33, 0.17}, {0.5, 0.1}, {0.67, 0.17}, {0.74, 0.3}, {0.74, 0.92}}),
        cut(disc(0.63, 0.56, 0.065)),
    };
    s[Grate] = {
        line(0.2, 0, 0.2, 1, 0.1), line(0.5, 0, 0.5, 1, 0.1), line(0.8, 0, 0.8, 1, 0.1),
        line(0, 0.5, 1, 0.5, 0.1),
    };
    s[PortSeen] = s[PortB];
    s[PortASeen] = s[PortA];
    s[Hazard] = {polygon({{0.04, 0.92},
                          {0.2, 0.3},
                          {0.36, 0.92},
                          {0.5, 0.3},
                          {0.64, 0.92},
                          {0.8, 0.3},
                          {0.96, 0.92}})};
    s[WallSeen] = bricks();
    s[WallSeen].push_back(line(0, 1, 1, 0, 0.1));
    s[Boulder] = {
        polygon({{0.2, 0.64},
                 {0.16, 0.42},
                 {0.3, 0.22},
                 {0.54, 0.12},
                 {0.78, 0.22},
                 {0.88, 0.46},
                 {0.82, 0.72},
                 {0.62, 0.9},
                 {0.36, 0.88}}),
        cut(line(0.42, 0.26, 0.56, 0.5, 0.08)),
        cut(line(0.56, 0.5, 0.46, 0.72, 0.08)),
    };
    s[Start] = {line(0.3, 0.08, 0.3, 0.94, 0.09), polygon({{0.34, 0.1}, {0.84, 0.28}, {0.34, 0.46}})};
    s[SpawnerLeft] = arrow(true);
    s[SpawnerRight] = arrow(false);
    return s;
}

} // namespace

const std::vector<Shape>& symbol(int code)
{
    static const std::vector<std::vector<Shape>> symbols = makesymbols();
    static const std::vector<Shape> none;
    return code >= 0 && code < lookcodes ? symbols[code] : none;
}
