// The colours of the display codes, apart from any library: the game's own
// picture, and the symbols look's colours for players who tell fewer colours
// apart. platform/draw.h packs them into pixel values; a browser can use the
// same numbers.
#pragma once

#include "rules/display.h"

// A code of the looks only, never of the display grid a tick makes: a
// PortSeen cell of the view through the ports that shows port A (the game
// draws both ports seen alike; session/seenports.h tells them apart).
constexpr int PortASeen = displaycodes;
constexpr int lookcodes = displaycodes + 1;  // the display codes and PortASeen

struct Rgb {
    int r, g, b;
};
constexpr bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
constexpr bool operator!=(Rgb a, Rgb b) { return !(a == b); }

// A look's colours: the background, where no cell is drawn; each code's
// fill, the square of its cell; and each code's ink, in which its symbol is
// drawn over the fill (black or white, whichever stands out more).
struct Palette {
    Rgb background;
    Rgb fill[lookcodes];
    Rgb ink[lookcodes];
};

namespace palettedetail {
constexpr Rgb black{0, 0, 0}, white{255, 255, 255};
} // namespace palettedetail

// The game's own picture, never to change: 13 colours for 17 codes, port B
// and every port seen through the ports in one blue, Open and the spawners
// black.
inline constexpr Palette gamepalette = {
    {50, 50, 50},
    {
        {0, 0, 0},          // Empty: never drawn, the background shows
        {255, 255, 255},    // Wall
        {0, 0, 0},          // Open
        {0, 255, 0},        // Player
        {255, 0, 0},        // PortA
        {0, 0, 255},        // PortB
        {255, 200, 200},    // BeamA
        {200, 200, 255},    // BeamB
        {255, 255, 0},      // Exit
        {128, 128, 128},    // Grate
        {0, 0, 255},        // PortSeen
        {255, 0, 255},      // Hazard
        {192, 192, 192},    // WallSeen
        {93, 40, 11},       // Boulder
        {128, 128, 0},      // Start
        {0, 0, 0},          // SpawnerLeft
        {0, 0, 0},          // SpawnerRight
        {0, 0, 255},        // PortASeen: as the game draws it, the blue of every port seen
    },
    {
        palettedetail::white,  // Empty
        palettedetail::black,  // Wall
        palettedetail::white,  // Open
        palettedetail::black,  // Player
        palettedetail::black,  // PortA
        palettedetail::white,  // PortB
        palettedetail::black,  // BeamA
        palettedetail::black,  // BeamB
        palettedetail::black,  // Exit
        palettedetail::black,  // Grate
        palettedetail::white,  // PortSeen
        palettedetail::black,  // Hazard
        palettedetail::black,  // WallSeen
        palettedetail::white,  // Boulder
        palettedetail::black,  // Start
        palettedetail::white,  // SpawnerLeft
        palettedetail::white,  // SpawnerRight
        palettedetail::white,  // PortASeen
    },
};

// The symbols look's colours. Each of the things a player tells apart (the
// background, Wall, Open, the player, the Exit, both ports, both beams,
// Grate, Hazard, a Wall seen through the ports, the boulder and the Start)
// differs from every other by at least symbolsdistinct in CIEDE2000, in
// normal vision and as protanopes, deuteranopes and tritanopes see it: the
// dichromat's colour as the simulation of Machado, Oliveira and Fernandes
// (2009) at severity 1.0 gives it, its matrix applied in linear sRGB, and
// the distance between the two colours' CIELAB (D65) values.
// tests/palette_test.cpp measures it. The ports seen through the ports take
// their own port's colour; the spawners are Open with an arrow.
inline constexpr double symbolsdistinct = 15;  // CIEDE2000 units: many times a just noticeable difference

inline constexpr Palette symbolspalette = {
    {58, 58, 66},
    {
        {58, 58, 66},       // Empty: the background
        {240, 240, 240},    // Wall
        {0, 0, 0},          // Open
        {25, 167, 123},     // Player
        {220, 120, 17},     // PortA
        {22, 75, 254},      // PortB
        {242, 216, 174},    // BeamA
        {140, 213, 255},    // BeamB
        {182, 236, 0},      // Exit
        {109, 99, 94},      // Grate
        {22, 75, 254},      // PortSeen: port B seen
        {175, 17, 135},     // Hazard
        {149, 145, 167},    // WallSeen
        {55, 37, 9},        // Boulder
        {41, 101, 6},       // Start
        {0, 0, 0},          // SpawnerLeft
        {0, 0, 0},          // SpawnerRight
        {220, 120, 17},     // PortASeen: port A seen
    },
    {
        palettedetail::white,  // Empty
        palettedetail::black,  // Wall
        palettedetail::white,  // Open
        palettedetail::black,  // Player
        palettedetail::black,  // PortA
        palettedetail::white,  // PortB
        palettedetail::black,  // BeamA
        palettedetail::black,  // BeamB
        palettedetail::black,  // Exit
        palettedetail::white,  // Grate
        palettedetail::white,  // PortSeen
        palettedetail::white,  // Hazard
        palettedetail::black,  // WallSeen
        palettedetail::white,  // Boulder
        palettedetail::white,  // Start
        palettedetail::white,  // SpawnerLeft
        palettedetail::white,  // SpawnerRight
        palettedetail::black,  // PortASeen
    },
};
