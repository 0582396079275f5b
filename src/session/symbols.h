// The symbols look: a shape for each kind of cell and object, drawn over its
// colour, so that no two things a player must tell apart differ by colour
// alone. Shapes are a few primitives in the cell's own unit square, x from
// 0 (left) to 1 (right) and y from 0 (top) to 1 (bottom), for any painter:
// platform/symbolsdraw.h paints them with the library, and a browser can
// paint the same list.
#pragma once

#include <vector>

enum class ShapeKind {
    Polygon,                                 // filled, through points in order (it may be concave)
    Disc,                                    // filled circle about points[0], of radius
    Ring,                                    // circle about points[0]: outer radius, and width inwards
    Line,                                    // from points[0] to points[1], width wide, with square ends
    Letter,                                  // one capital letter, bold, its capital height height,
                                             // centred on points[0]
};

struct Point {
    double x, y;
};

struct Shape {
    ShapeKind kind;
    std::vector<Point> points;
    double radius = 0;
    double width = 0;
    double height = 0;
    char letter = 0;
    bool cut = false;                        // drawn in the cell's fill colour, over shapes before it,
                                             // rather than in the ink
};

// The shapes of a display code (or PortASeen), drawn in order in the code's
// ink over its fill (session/palette.h). Empty and Open have none; a port
// seen through the ports has its own port's symbol. Nothing for a code
// outside 0 to lookcodes - 1.
const std::vector<Shape>& symbol(int code);
