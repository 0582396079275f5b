// The display grid, the palette and the frame's pixels.
#include "platform/symbolsdraw.h"
#include "rig.h"
#include "session/seenports.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr Rgb background{50, 50, 50};
constexpr Rgb white{255, 255, 255};
constexpr Rgb green{0, 255, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb pink{255, 200, 200};
constexpr Rgb lightblue{200, 200, 255};
constexpr Rgb yellow{255, 255, 0};
constexpr Rgb grey{128, 128, 128};
constexpr Rgb brown{93, 40, 11};
constexpr Rgb olive{128, 128, 0};

int c(Rgb k) { return rig::colour(k.r, k.g, k.b); }

// The drawing phases of a tick, without moving anything.
void draw()
{
    displayreset();
    compose();
    if (paon && pbon)
        portview();
    portmarks();
    rig::draw();
}

// Checks the first and the last pixel of level cell (x, y), which covers
// pixels 10x + 300 to 10x + 309 across and 10y + 200 to 10y + 209 down.
void expectcell(int x, int y, Rgb k)
{
    SCOPED_TRACE(testing::Message() << "level cell (" << x << ", " << y << ")");
    EXPECT_EQ(rig::pixel(10 * x + 300, 10 * y + 200), c(k));
    EXPECT_EQ(rig::pixel(10 * x + 309, 10 * y + 209), c(k));
}

int shown(int x, int y) { return display[x + 50][y + 50]; }  // level cell (x, y) is display cell (x + 50, y + 50)

} // namespace

TEST_F(Headless, PaletteHoldsTheColourOfEveryCode)
{
    const Rgb colours[17] = {
        black,            // Empty, never drawn
        white,            // Wall
        black,            // Open
        green,            // Player
        red,              // PortA
        blue,             // PortB
        pink,             // BeamA
        lightblue,        // BeamB
        yellow,           // Exit
        grey,             // Grate
        blue,             // PortSeen
        {255, 0, 255},    // Hazard
        {192, 192, 192},  // WallSeen
        brown,            // Boulder
        olive,            // Start
        black,            // SpawnerLeft
        black,            // SpawnerRight
    };
    for (int code = 0; code < 17; ++code)
        EXPECT_EQ(colorkey[code], c(colours[code])) << "code " << code;
}

TEST_F(Headless, LevelCellsFillTheirSquaresExactly)
{
    px = 12, py = 11;  // off the Start cell
    draw();
    // The Exit (10, 11), with Open on both sides, Open above and Wall below.
    expectcell(10, 11, yellow);
    EXPECT_EQ(rig::pixel(399, 310), c(black));
    EXPECT_EQ(rig::pixel(410, 319), c(black));
    EXPECT_EQ(rig::pixel(409, 309), c(black));
    EXPECT_EQ(rig::pixel(400, 320), c(white));
    // The Wall corner (2, 7), with Void to the left and above.
    expectcell(2, 7, white);
    EXPECT_EQ(rig::pixel(319, 270), c(background));
    EXPECT_EQ(rig::pixel(320, 269), c(background));
    expectcell(7, 8, grey);
    expectcell(12, 11, green);
    // Level 0 draws its Start cell like Open.
    expectcell(5, 11, black);
    EXPECT_EQ(shown(5, 11), Open);
}

TEST_F(Headless, StartIsOliveOnOtherLevels)
{
    rig::startlevel(1);
    px = 8;
    draw();
    expectcell(5, 16, olive);
    EXPECT_EQ(shown(5, 16), Start);
}

TEST_F(Headless, BackgroundShowsOutsideTheLevelAndOnVoid)
{
    draw();
    EXPECT_EQ(rig::pixel(0, 0), c(background));
    EXPECT_EQ(rig::pixel(799, 599), c(background));
    EXPECT_EQ(rig::pixel(299, 280), c(background));  // just left of the level
    EXPECT_EQ(rig::pixel(500, 280), c(background));  // just right of it
    expectcell(0, 0, background);
    expectcell(19, 19, background);

    // The Void cell inside level 22's room, between a Grate and a Wall.
    rig::startlevel(22);
    draw();
    expectcell(18, 7, background);
    EXPECT_EQ(shown(18, 7), Empty);
    expectcell(17, 7, grey);
    expectcell(19, 7, white);
    expectcell(18, 8, yellow);
}

TEST_F(Headless, SpawnerIsBlackAndTheBoulderBrown)
{
    rig::startlevel(6);  // SpawnerLeft at (15, 6)
    bx = 10, by = 11;
    draw();
    expectcell(15, 6, black);
    expectcell(10, 11, brown);
    bx = 15, by = 6;
    draw();
    expectcell(15, 6, brown);

    boulder = false;  // a level without a spawner draws no boulder
    draw();
    expectcell(15, 6, black);
}

// The last write wins: player over beam over boulder over the level's tile,
// and the port marks over all of them.
TEST_F(Headless, LaterObjectsCoverEarlierOnes)
{
    struct Case { bool rock, beam, beamb, player, port; int x, y; Rgb shows; int code; };
    const Case cases[] = {
        {false, false, false, false, false, 12, 9, black, Open},
        {true, false, false, false, false, 12, 9, brown, Boulder},
        {true, false, false, false, false, 2, 9, brown, Boulder},  // on a Wall
        {true, true, false, false, false, 12, 9, pink, BeamA},
        {true, true, true, false, false, 12, 9, lightblue, BeamB},
        {false, true, false, true, false, 12, 9, green, Player},
        {true, true, true, true, false, 12, 9, green, Player},
        {true, true, false, true, true, 2, 9, red, PortA},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "boulder " << k.rock << " beam " << k.beam << " port B beam " << k.beamb
                                        << " player " << k.player << " port " << k.port);
        rig::startlevel(0);
        boulder = k.rock, bx = k.x, by = k.y;
        shooting = k.beam, sx = k.x, sy = k.y, scol = k.beamb;
        if (k.player)
            px = k.x, py = k.y;
        if (k.port)
            rig::openporta(k.x, k.y, Left);
        draw();
        EXPECT_EQ(shown(k.x, k.y), k.code);
        expectcell(k.x, k.y, k.shows);
    }
}

TEST_F(Headless, PortsAreMarkedInTheirOwnColours)
{
    // Port A on the left Wall (2, 8), port B on the right Wall (17, 9).
    struct Case { int aon, bon; bool shared; Rgb a, b; };
    const Case cases[] = {
        {0, 0, false, white, white},
        {1, 0, false, red, white},
        {0, 1, false, white, blue},
        {1, 1, false, red, blue},
        {1, 1, true, blue, blue},  // both on (17, 9): port B's mark is last
        {1, 0, true, red, red},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "A " << k.aon << " B " << k.bon << " shared " << k.shared);
        rig::startlevel(0);
        pax = k.shared ? 17 : 2, pay = k.shared ? 9 : 8, padir = k.shared ? Right : Left, paon = k.aon;
        pbx = 17, pby = 9, pbdir = Right, pbon = k.bon;
        draw();
        expectcell(pax, pay, k.a);
        expectcell(pbx, pby, k.b);
        if (k.aon && !k.shared) {
            EXPECT_EQ(shown(pax, pay), PortA);
        }
        if (k.bon) {
            EXPECT_EQ(shown(pbx, pby), PortB);
        }
        if (!(k.aon && k.bon)) {  // no port view: the space around stays bare
            EXPECT_EQ(rig::pixel(0, 0), c(background));
        }
    }
}

// The frame paints display columns 20 to 99 and rows 30 to 89, 10 pixels
// a cell, and leaves codes of 0 or less undrawn.
TEST_F(Headless, FrameShowsTheWindowOfTheDisplayGrid)
{
    std::memset(display, 0, sizeof display);
    display[19][30] = Wall;   // left of the window
    display[20][29] = Wall;   // above it
    display[20][30] = Wall;
    display[99][89] = Exit;
    display[100][89] = Wall;  // right of the window
    display[99][90] = Wall;   // below it
    display[60][60] = -1;
    rig::draw();
    EXPECT_EQ(rig::pixel(0, 0), c(white));
    EXPECT_EQ(rig::pixel(9, 9), c(white));
    EXPECT_EQ(rig::pixel(10, 0), c(background));
    EXPECT_EQ(rig::pixel(0, 10), c(background));
    EXPECT_EQ(rig::pixel(790, 590), c(yellow));
    EXPECT_EQ(rig::pixel(799, 599), c(yellow));
    EXPECT_EQ(rig::pixel(789, 599), c(background));
    EXPECT_EQ(rig::pixel(799, 589), c(background));
    EXPECT_EQ(rig::pixel(400, 300), c(background));
    EXPECT_EQ(rig::pixel(409, 309), c(background));
}

// The same frame anywhere, at any cell size: here 3-pixel cells from
// (7, 5) of a larger bitmap, whose pixels around the frame stay as they were.
TEST_F(Headless, FrameDrawsAtAnyPlaceAndCellSize)
{
    std::memset(display, 0, sizeof display);
    display[20][30] = Wall;   // the frame's top-left cell
    display[99][89] = Exit;   // its bottom-right cell
    display[21][30] = Hazard;
    BITMAP* target = create_bitmap(300, 200);
    ASSERT_NE(target, nullptr);
    const int marker = rig::colour(1, 2, 3);
    clear_to_color(target, marker);
    drawframe(target, 7, 5, 3);
    struct Pixel {
        int x, y, colour;
    };
    const Pixel pixels[] = {
        {7, 5, c(white)},          {9, 7, c(white)},           {10, 5, c({255, 0, 255})},
        {12, 7, c({255, 0, 255})}, {13, 5, c(background)},     {7, 8, c(background)},
        {244, 182, c(yellow)},     {246, 184, c(yellow)},      {243, 184, c(background)},
        {6, 5, marker},            {7, 4, marker},             {247, 184, marker},
        {246, 185, marker},        {0, 0, marker},             {299, 199, marker},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(getpixel(target, p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
    destroy_bitmap(target);
}

// The game's look is the game's picture, pixel for pixel, from the display
// grid or from a copy of it whose ports seen are marked port A and port B.
TEST_F(Headless, TheGamesLookDrawsTheGamesPicture)
{
    rig::openporta(17, 11, Right);
    rig::openportb(10, 7, Up);
    draw();
    const std::vector<std::uint32_t> game = rig::frame();

    static int marked[displaysize][displaysize];
    std::memcpy(marked, display, sizeof marked);
    markportaseen(marked);
    int seena = 0;
    for (const auto& column : marked)
        seena += int(std::count(column, column + displaysize, PortASeen));
    ASSERT_GT(seena, 0) << "the view shows port A somewhere";

    using Grid = const int (*)[displaysize];
    for (Grid grid : {Grid(display), Grid(marked)}) {
        clear_to_color(buffer, rig::colour(9, 9, 9));
        rectfill(buffer, 0, 0, screenwidth - 1, screenheight - 1, backgroundcolour);
        drawcells(rig::canvas(), 0, 0, cellpixels, framefirstcolumn, framefirstrow, framecolumns, framerows, gamelook, grid);
        EXPECT_TRUE(rig::frame() == game);
    }
}

// In the symbols look each cell the camera shows is its code's cell as the
// symbols' painter paints it, cells off the grid and Empty ones the look's
// background; ports seen through the ports in their own port's colour. The
// ports face each other across level 0's room, so the room repeats to
// either side, 15 cells a copy; the screen is wide enough for a copy on each
// side.
TEST_F(Headless, TheSymbolsLookPaintsEachCellsSymbol)
{
    rig::openporta(17, 11, Right);
    rig::openportb(2, 11, Left);
    draw();
    static int marked[displaysize][displaysize];
    std::memcpy(marked, display, sizeof marked);
    markportaseen(marked);

    BITMAP* screen = create_bitmap(2400, 400);
    BITMAP* cell = create_bitmap(40, 40);
    ASSERT_TRUE(screen && cell);
    const Camera camera = placecamera(level[0], screen->w, screen->h, 0, 0);
    BitmapCanvas wide(screen);
    drawcamera(wide, camera, symbolslook, marked);
    const Rgb bg = symbolspalette.background;
    const int background = makecol(bg.r, bg.g, bg.b);
    std::set<int> codes;
    for (int i = 0; i < camera.columns; ++i)
        for (int j = 0; j < camera.rows; ++j) {
            const int x = camera.column + i, y = camera.row + j;
            const bool ongrid = x >= 0 && x < displaysize && y >= 0 && y < displaysize;
            const int code = ongrid ? marked[x][y] : Empty;
            codes.insert(code);
            clear_to_color(cell, background);
            if (code != Empty)
                drawsymbolcell(cell, 0, 0, camera.cell, code, symbolspalette);
            const int left = camera.left + i * camera.cell, top = camera.top + j * camera.cell;
            for (int v = 0; v < camera.cell; ++v)
                for (int u = 0; u < camera.cell; ++u) {
                    if (left + u >= 0 && left + u < screen->w && top + v >= 0 && top + v < screen->h) {
                        ASSERT_EQ(getpixel(screen, left + u, top + v), getpixel(cell, u, v))
                            << "display cell (" << x << ", " << y << "), code " << code;
                    }
                }
        }
    const int inview[] = {Wall, Open, Player, PortA, PortB, Exit, Grate, PortSeen, PortASeen, WallSeen, Empty};
    ASSERT_EQ(camera.cell, 40);
    for (int code : inview)
        EXPECT_EQ(codes.count(code), 1u) << "code " << code << " is in view";
    destroy_bitmap(cell);
    destroy_bitmap(screen);
}
