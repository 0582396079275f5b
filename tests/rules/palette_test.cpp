// The colours of the looks, as eyes of each kind see them: the symbols
// look's colours keep apart everything a player must tell apart, for normal
// vision and the three dichromacies; the game's own colours are measured and
// reported, never changed.
#include "session/palette.h"
#include "session/symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Matrix = double[3][3];

// The dichromacies as Machado, Oliveira and Fernandes ("A physiologically-
// based model for simulation of color vision deficiency", IEEE TVCG 2009)
// give them at severity 1.0: a matrix applied to linear sRGB.
constexpr Matrix protanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr Matrix deuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix tritanopia = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

struct Vision {
    const char* name;
    const Matrix* simulation;                // none for normal vision
};
const Vision visions[] = {
    {"normal vision", nullptr},
    {"protanopia", &protanopia},
    {"deuteranopia", &deuteranopia},
    {"tritanopia", &tritanopia},
};

struct Lab {
    double l, a, b;
};

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB (D65 white) of an sRGB colour as the vision sees it.
Lab seen(Rgb colour, const Vision& vision)
{
    double rgb[3] = {linear(colour.r), linear(colour.g), linear(colour.b)};
    if (vision.simulation) {
        const Matrix& m = *vision.simulation;
        double out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
        std::copy(out, out + 3, rgb);
    }
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double degrees(double radians) { return radians * 180 / M_PI; }
double radians(double degrees) { return degrees * M_PI / 180; }

// CIEDE2000, as Sharma, Wu and Dalal set it out ("The CIEDE2000 color-
// difference formula: implementation notes, supplementary test data, and
// mathematical observations", Color Research & Application 2005), with
// kL = kC = kH = 1.
double ciede2000(Lab one, Lab two)
{
    const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
    const double cmean7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cmean7 / (cmean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a, a2 = (1 + g) * two.a;
    const double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, two.b);
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
    const double dl = two.l - one.l, dc = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dhh = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
    const double lmean = (one.l + two.l) / 2, cpmean = (cp1 + cp2) / 2;
    double hmean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hmean = (h1 + h2) / 2;
        else
            hmean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hmean - 30)) + 0.24 * std::cos(radians(2 * hmean)) +
                     0.32 * std::cos(radians(3 * hmean + 6)) - 0.20 * std::cos(radians(4 * hmean - 63));
    const double dtheta = 30 * std::exp(-std::pow((hmean - 275) / 25, 2));
    const double cpmean7 = std::pow(cpmean, 7);
    const double rc = 2 * std::sqrt(cpmean7 / (cpmean7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lmean - 50) * (lmean - 50) / std::sqrt(20 + (lmean - 50) * (lmean - 50));
    const double sc = 1 + 0.045 * cpmean, sh = 1 + 0.015 * cpmean * t;
    const double rt = -std::sin(radians(2 * dtheta)) * rc;
    return std::sqrt((dl / sl) * (dl / sl) + (dc / sc) * (dc / sc) + (dhh / sh) * (dhh / sh) +
                     rt * (dc / sc) * (dhh / sh));
}

// What a player must tell apart on the screen, and where each is in a
// palette: the background, or a display code's fill.
struct Thing {
    const char* name;
    int code;                                // -1: the background
};
const Thing things[] = {
    {"background", -1}, {"Wall", Wall},     {"Open", Open},         {"player", Player}, {"Exit", Exit},
    {"port A", PortA},  {"port B", PortB},  {"beam A", BeamA},      {"beam B", BeamB},  {"Hazard", Hazard},
    {"Start", Start},   {"boulder", Boulder}, {"Grate", Grate},     {"Wall seen", WallSeen},
};

Rgb colourof(const Palette& palette, const Thing& thing)
{
    return thing.code < 0 ? palette.background : palette.fill[thing.code];
}

struct Pair {
    double distance;
    const Thing* one;
    const Thing* two;
};

// Every pair of things, nearest first, as the vision sees them.
std::vector<Pair> pairs(const Palette& palette, const Vision& vision)
{
    std::vector<Pair> all;
    for (const Thing& one : things)
        for (const Thing& two : things)
            if (&one < &two)
                all.push_back({ciede2000(seen(colourof(palette, one), vision), seen(colourof(palette, two), vision)),
                               &one, &two});
    std::sort(all.begin(), all.end(), [](const Pair& p, const Pair& q) { return p.distance < q.distance; });
    return all;
}

void report(const char* look, const Palette& palette, int worst)
{
    for (const Vision& vision : visions) {
        std::printf("  %s, %s:", look, vision.name);
        const std::vector<Pair> all = pairs(palette, vision);
        for (int i = 0; i < worst; ++i)
            std::printf("%s %s/%s %.1f", i ? "," : "", all[i].one->name, all[i].two->name, all[i].distance);
        std::printf("\n");
    }
}

// WCAG's contrast ratio of two colours, from their relative luminances.
double contrast(Rgb one, Rgb two)
{
    const auto luminance = [](Rgb c) {
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double l1 = luminance(one), l2 = luminance(two);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

} // namespace

// The measure itself, against the pairs of Sharma, Wu and Dalal's test data
// and their published differences; and the simulation keeps a grey grey.
TEST(Palette, DistancesAreMeasuredAsPublished)
{
    struct Case {
        Lab one, two;
        double expected;
    };
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{90.8027, -2.0831, 1.441}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ciede2000(c.one, c.two), c.expected, 1e-4);
        EXPECT_NEAR(ciede2000(c.two, c.one), c.expected, 1e-4);
    }
    for (const Vision& vision : visions)
        for (int grey : {0, 50, 128, 240, 255}) {
            const Lab lab = seen({grey, grey, grey}, vision);
            EXPECT_NEAR(lab.a, 0, 0.05) << vision.name << " " << grey;
            EXPECT_NEAR(lab.b, 0, 0.05) << vision.name << " " << grey;
        }
    // Red and green, far apart to a normal eye, come close for the red-green
    // dichromacies and stay apart for tritanopia.
    const Rgb red{200, 40, 40}, green{90, 120, 40};
    const double normal = ciede2000(seen(red, visions[0]), seen(green, visions[0]));
    EXPECT_GT(normal, 30);
    EXPECT_LT(ciede2000(seen(red, visions[1]), seen(green, visions[1])), normal / 3);
    EXPECT_LT(ciede2000(seen(red, visions[2]), seen(green, visions[2])), normal / 3);
    EXPECT_GT(ciede2000(seen(red, visions[3]), seen(green, visions[3])), normal / 2);
}

TEST(Palette, SymbolsColoursStayApartForEveryEye)
{
    for (const Vision& vision : visions)
        for (const Pair& pair : pairs(symbolspalette, vision))
            EXPECT_GE(pair.distance, symbolsdistinct)
                << pair.one->name << " and " << pair.two->name << " in " << vision.name;
    std::printf("The nearest pairs, in CIEDE2000:\n");
    report("symbols look", symbolspalette, 3);
}

// The game's own colours are the game's picture: they are reported, and the
// symbols look does better than them for every dichromacy.
TEST(Palette, GameColoursAreReportedAndBettered)
{
    std::printf("The nearest pairs, in CIEDE2000 (the game's own colours stay as they are):\n");
    report("game's colours", gamepalette, 3);
    for (const Vision& vision : visions) {
        const double game = pairs(gamepalette, vision).front().distance;
        const double symbols = pairs(symbolspalette, vision).front().distance;
        EXPECT_GT(symbols, game) << vision.name;
    }
}

TEST(Palette, PortsSeenTakeTheirPortsColours)
{
    EXPECT_EQ(symbolspalette.fill[PortASeen], symbolspalette.fill[PortA]);
    EXPECT_EQ(symbolspalette.fill[PortSeen], symbolspalette.fill[PortB]);
    EXPECT_NE(symbolspalette.fill[PortASeen], symbolspalette.fill[PortSeen]);
    // The game draws every port seen in port B's blue, port A's too.
    EXPECT_EQ(gamepalette.fill[PortSeen], gamepalette.fill[PortB]);
    EXPECT_EQ(gamepalette.fill[PortASeen], gamepalette.fill[PortSeen]);
    // Only the looks know PortASeen; the display grid's codes end before it.
    EXPECT_EQ(PortASeen, displaycodes);
}

// A symbol stands out from its cell as text should (WCAG's 4.5:1, since the
// ports' symbols are letters), in both looks.
TEST(Palette, InkStandsOutFromItsFill)
{
    for (const Palette* palette : {&gamepalette, &symbolspalette})
        for (int code = 0; code < lookcodes; ++code)
            if (!symbol(code).empty()) {
                EXPECT_GE(contrast(palette->fill[code], palette->ink[code]), 4.5)
                    << "code " << code << (palette == &gamepalette ? " in the game's colours" : " in the symbols look");
            }
}
