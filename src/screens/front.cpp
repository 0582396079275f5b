// What the front end's screens share.
#include "screens/front.h"

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/symbolsdraw.h"
#include "screens/options.h"
#include "session/seenports.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// The settings
// ---------------------------------------------------------------------------

GameSettings& gamesettings()
{
    static GameSettings settings;
    return settings;
}

bool keepsettings(const GameSettings& before, std::string& error)
{
    return changesettings(settingspath(), before, gamesettings(), error);
}

bool frontend() { return options.menu; }

const DrawLook& lookinforce()
{
    return options.symbols || (frontend() && gamesettings().symbols) ? symbolslook : gamelook;
}

ScreenChoice screenchoice(PictureSize size)
{
    switch (size) {
    case PictureSize::FullScreen: return {false, 1, true, true};
    case PictureSize::WindowFit: return {true, 1, true, true};
    case PictureSize::Window1: return {true, 1, false, false};
    case PictureSize::Window2: return {true, 2, true, false};
    }
    return {false, 1, true, true};
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

int textsize(int width, int height) { return std::max(12, std::min(height / 40, width * 3 / 160)); }

TextStyle textstyle(const BITMAP* target, int colour, bool bold)
{
    return TextStyle{textsize(target->w, target->h), colour, bold};
}

Ink ink()
{
    return Ink{makecol(235, 235, 235), makecol(165, 165, 165), makecol(255, 226, 84), makecol(110, 225, 120),
               makecol(255, 150, 0)};
}

// ---------------------------------------------------------------------------
// The level through the camera
// ---------------------------------------------------------------------------

namespace {

// The margin of a band's text: a third of the text's size.
int margin(int size) { return std::max(2, size / 3); }

// The grid the symbols look paints: the display grid, with port A seen
// through the ports marked.
int (&markedgrid())[displaysize][displaysize]
{
    static int grid[displaysize][displaysize];
    return grid;
}

} // namespace

std::vector<std::string> wrapitems(const TextStyle& style, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find("   ", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 3;
        if (item.empty())
            continue;
        if (line.empty() || textwidth(style, line + "   " + item) <= width) {
            line += (line.empty() ? "" : "   ") + item;
            continue;
        }
        lines.push_back(line);
        line = item;
    }
    if (!line.empty())
        lines.push_back(line);
    // An item wider than a line on its own is wrapped at its spaces.
    std::vector<std::string> fitted;
    for (const std::string& l : lines)
        for (const std::string& piece : textwidth(style, l) <= width ? std::vector<std::string>{l}
                                                                       : wraptext(style, l, width))
            fitted.push_back(piece);
    return fitted;
}

View placeview(const BITMAP* target, const int (&cells)[levelsize][levelsize], const std::string& widestbelow)
{
    const TextStyle style = textstyle(target, 0);
    const int line = lineheight(style), m = margin(style.size);
    View v;
    v.linesbelow = std::clamp(int(wrapitems(style, widestbelow, target->w - 2 * m).size()), 1, 2);
    v.above = line + 2 * m;
    v.below = v.linesbelow * line + 2 * m;
    v.camera = placecamera(cells, target->w, target->h, v.above, v.below);
    return v;
}

void drawview(BITMAP* target, const View& view, const std::string& above, const std::string& below, int belowcolour)
{
    const DrawLook& look = lookinforce();
    if (look.symbols) {
        std::memcpy(markedgrid(), display, sizeof markedgrid());
        markportaseen(markedgrid());
        drawcamera(target, view.camera, look, markedgrid());
    } else {
        drawcamera(target, view.camera, look);
    }

    // The bands: the view through the ports darkened behind the words.
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, 208);
    const int black = makecol(0, 0, 0);
    rectfill(target, 0, 0, target->w - 1, view.above - 1, black);
    rectfill(target, 0, target->h - view.below, target->w - 1, target->h - 1, black);
    solid_mode();

    const Ink colours = ink();
    const TextStyle top = textstyle(target, colours.text, true), bottom = textstyle(target, belowcolour);
    const int m = margin(top.size), width = target->w - 2 * m;
    drawstring(target, m, m, top, fittext(top, above, width));
    std::vector<std::string> lines = wrapitems(bottom, below, width);
    if (int(lines.size()) > view.linesbelow) {
        std::string rest;
        for (std::size_t i = std::size_t(view.linesbelow) - 1; i < lines.size(); ++i)
            rest += (rest.empty() ? "" : " ") + lines[i];
        lines.resize(std::size_t(view.linesbelow));
        lines.back() = fittext(bottom, rest, width);
    }
    int y = target->h - view.below + m;
    for (const std::string& l : lines) {
        drawstring(target, m, y, bottom, l);
        y += lineheight(bottom);
    }
}

bool GridMemory::changed() const
{
    return drawn.size() != std::size_t(displaysize * displaysize) ||
           std::memcmp(drawn.data(), display, sizeof display) != 0;
}

void GridMemory::remember() { drawn.assign(&display[0][0], &display[0][0] + displaysize * displaysize); }

// ---------------------------------------------------------------------------
// The card
// ---------------------------------------------------------------------------

namespace {

struct KeyRow {
    std::string keys, what;
};

struct ColourRow {
    int code;
    const char* what;
};

constexpr ColourRow colourrows[] = {
    {Player, "you"},
    {Exit, "the exit: reach it"},
    {Wall, "wall: a beam opens a port in it"},
    {PortA, "port A"},
    {PortB, "port B: in at one port, out at the other"},
    {Grate, "grate: the beam passes, you do not"},
    {Hazard, "hazard: back to the start"},
    {Boulder, "boulder: keep out of its way"},
    {Start, "where you started the level"},
    {WallSeen, "a wall seen through the ports"},
};

// One cell of the look at (x, y), size pixels a side.
void drawsample(BITMAP* target, int x, int y, int size, int code, const DrawLook& look)
{
    if (look.symbols) {
        drawsymbolcell(target, x, y, size, code, *look.palette);
        return;
    }
    const Rgb& c = look.palette->fill[code];
    rectfill(target, x, y, x + size - 1, y + size - 1, makecol(c.r, c.g, c.b));
}

} // namespace

void drawcard(BITMAP* target, const std::string& back)
{
    const Bindings& b = bindings();
    const auto key = [&](Action a) { return shownkey(b, a); };
    const KeyRow keyrows[] = {
        {key(WalkLeft) + " " + key(WalkRight), "walk; you fall wherever nothing holds you up"},
        {key(FireUp) + " " + key(FireLeft) + " " + key(FireDown) + " " + key(FireRight),
         "fire the beam up, left, down, right: it opens port A on a white wall"},
        {key(OpenPortB) + " + fire", "the beam opens port B instead"},
        {key(ClosePorts), "close both ports"},
        {key(StepBack), "take back your last move (hold it to keep going back)"},
        {key(Hint), "a hint: the shortest way on from here"},
        {key(Restart), "restart the level"},
        {key(Pause) + ", " + key(Mute), "pause; sound off or on"},
        {key(Back), "back to the " + back},
        {key(Help), "this card"},
    };

    const Ink colours = ink();
    const TextStyle plain = textstyle(target, colours.text), bold = textstyle(target, colours.text, true);
    const TextStyle heading{plain.size * 5 / 4, colours.text, true};
    const int line = lineheight(plain), m = std::max(4, plain.size * 2 / 3);
    const int cardwidth = std::min(target->w - 2 * m, plain.size * 44);
    const int column = (cardwidth - 3 * m) / 2;

    // The keys on the left, each with what it does beside it, wrapped.
    int keywidth = 0;
    for (const KeyRow& row : keyrows)
        keywidth = std::max(keywidth, textwidth(bold, row.keys) + m);
    keywidth = std::min(keywidth, column / 2);
    int keysheight = 0;
    std::vector<std::vector<std::string>> keytexts;
    for (const KeyRow& row : keyrows) {
        keytexts.push_back(wraptext(plain, row.what, column - keywidth));
        keysheight += std::max<int>(1, int(keytexts.back().size())) * line;
    }
    const int cell = std::max(8, line - 2);
    const int colourwidth = column - cell - m;
    int coloursheight = 0;
    std::vector<std::vector<std::string>> colourtexts;
    for (const ColourRow& row : colourrows) {
        colourtexts.push_back(wraptext(plain, row.what, colourwidth));
        coloursheight += std::max<int>(1, int(colourtexts.back().size())) * line + 2;
    }
    const int headingheight = lineheight(heading) + m / 2;
    const int cardheight = std::min(target->h - 2 * m,
                                    m + headingheight + std::max(keysheight, coloursheight) + m / 2 + line + m);
    const int left = (target->w - cardwidth) / 2, top = (target->h - cardheight) / 2;
    rectfill(target, left, top, left + cardwidth - 1, top + cardheight - 1, makecol(20, 20, 28));
    rect(target, left, top, left + cardwidth - 1, top + cardheight - 1, colours.cue);

    drawstring(target, left + m, top + m, heading, "How to play");
    const int first = top + m + headingheight;
    int y = first;
    for (std::size_t i = 0; i < keytexts.size(); ++i) {
        drawstring(target, left + m, y, bold, fittext(bold, keyrows[i].keys, keywidth - m / 2));
        for (const std::string& l : keytexts[i]) {
            drawstring(target, left + m + keywidth, y, plain, l);
            y += line;
        }
    }
    const DrawLook& look = lookinforce();
    const int x = left + 2 * m + column;
    y = first;
    for (std::size_t i = 0; i < colourtexts.size(); ++i) {
        rectfill(target, x - 1, y, x + cell, y + cell + 1, makecol(0, 0, 0));
        drawsample(target, x, y + 1, cell, colourrows[i].code, look);
        for (const std::string& l : colourtexts[i]) {
            drawstring(target, x + cell + m, y, plain, l);
            y += line;
        }
        y += 2;
    }
    const TextStyle cue = textstyle(target, colours.cue, true);
    const std::string go = "Any key to go on";
    drawstring(target, left + (cardwidth - textwidth(cue, go)) / 2, top + cardheight - m - line, cue, go);
}

// ---------------------------------------------------------------------------
// The game's own frame
// ---------------------------------------------------------------------------

void drawframeinlook(BITMAP* target)
{
    const int left = frameleft(target), top = frametop(target);
    const DrawLook& look = lookinforce();
    if (!look.symbols) {
        drawframe(target, left, top, framecell);
        return;
    }
    const Rgb& b = look.palette->background;
    rectfill(target, left, top, left + framecolumns * framecell - 1, top + framerows * framecell - 1,
             makecol(b.r, b.g, b.b));
    std::memcpy(markedgrid(), display, sizeof markedgrid());
    markportaseen(markedgrid());
    drawcells(target, left, top, framecell, framefirstcolumn, framefirstrow, framecolumns, framerows, look,
              markedgrid());
}
