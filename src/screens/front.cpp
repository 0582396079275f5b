// What the front end's screens share.
#include "screens/front.h"

#include "rules/savedgame.h"
#include "screens/input.h"
#include "screens/store.h"
#include "session/demo.h"
#include "session/seenports.h"
#include "session/session.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// The settings
// ---------------------------------------------------------------------------

GameSettings& gamesettings()
{
    // Built on the first call and then shared: callers get a reference and change it in place, so
    // a change is in force at once everywhere that reads it.
    static GameSettings settings;
    return settings;
}

FrontOptions& frontoptions()
{
    static FrontOptions options;
    return options;
}

// Before must be a copy taken ahead of the changes. A reference to gamesettings() itself would be
// compared with the same object and show no difference.
bool keepsettings(const GameSettings& before, std::string& error)
{
    return store().keepsettings(before, gamesettings(), error);
}

bool frontend() { return frontoptions().menu; }

// The symbols option wins on its own; the player's setting counts only while the front end runs.
const DrawLook& lookinforce()
{
    return frontoptions().symbols || (frontend() && gamesettings().symbols) ? symbolslook : gamelook;
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

int textsize(int width, int height) { return std::max(12, std::min(height / 40, width * 3 / 160)); }

TextStyle textstyle(const Canvas& canvas, Rgb colour, bool bold)
{
    return TextStyle{textsize(canvas.width(), canvas.height()), colour, bold};
}

Ink ink() { return Ink{{235, 235, 235}, {165, 165, 165}, {255, 226, 84}, {110, 225, 120}, {255, 150, 0}}; }

// ---------------------------------------------------------------------------
// The level through the camera
// ---------------------------------------------------------------------------

namespace {

// The margin of a band's text: a third of the text's size.
int margin(int size) { return std::max(2, size / 3); }

} // namespace

// Works in two stages: whole items are packed greedily into lines, then a line still too wide is
// broken at its spaces. Empty text gives no lines at all.
std::vector<std::string> wrapitems(const Canvas& canvas, const TextStyle& style, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    // The last item sets end to the text's size, so start becomes size + 3 and the loop stops.
    // Text ending in three spaces leaves start equal to size: one more turn, whose empty item is
    // skipped.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find("   ", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 3;
        if (item.empty())
            continue;
        // An empty line takes its item however wide it is; otherwise an item wider than width
        // would push an empty line. The second stage deals with its width.
        if (line.empty() || canvas.textwidth(style, line + "   " + item) <= width) {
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
    // Either branch yields a vector by value, which the range-for keeps alive until its loop ends.
    for (const std::string& l : lines)
        for (const std::string& piece : canvas.textwidth(style, l) <= width ? std::vector<std::string>{l}
                                                                              : wraptext(canvas, style, l, width))
            fitted.push_back(piece);
    return fitted;
}

// Measures the bands first, because the camera is placed in the height they leave. On 800 x 600
// the text size is 15 and the margin 5, so the band above is one line plus 10 pixels.
View placeview(const Canvas& canvas, const int (&cells)[levelsize][levelsize], const std::string& widestbelow)
{
    const TextStyle style = textstyle(canvas, black);
    const int line = canvas.lineheight(style), m = margin(style.size);
    View v;
    // Empty text wraps to no lines but still gets a band of one; longer text gets three at most,
    // and drawview() shortens what is over.
    v.linesbelow = std::clamp(int(wrapitems(canvas, style, widestbelow, canvas.width() - 2 * m).size()), 1, 3);
    v.above = line + 2 * m;
    v.below = v.linesbelow * line + 2 * m;
    v.camera = placecamera(cells, canvas.width(), canvas.height(), v.above, v.below);
    return v;
}

// The order matters: the level first, the bands over it, then the words over the bands. The view
// should come from placeview() on a canvas of the same size, since the bands' heights are taken
// from it.
void drawview(Canvas& canvas, const View& view, const std::string& above, const std::string& below, Rgb belowcolour)
{
    drawcamera(canvas, view.camera, lookinforce());

    // The bands: the view through the ports darkened behind the words.
    const int w = canvas.width(), h = canvas.height();
    canvas.fill(0, 0, w, view.above, black, 208);
    canvas.fill(0, h - view.below, w, view.below, black, 208);

    const Ink colours = ink();
    const TextStyle top = textstyle(canvas, colours.text, true), bottom = textstyle(canvas, belowcolour);
    const int m = margin(top.size), width = w - 2 * m;
    canvas.text(m, m, top, fittext(canvas, top, above, width));
    // Wrapped to the same width as in placeview(), so text that was measured there breaks into the
    // same lines here.
    std::vector<std::string> lines = wrapitems(canvas, bottom, below, width);
    if (int(lines.size()) > view.linesbelow) {
        std::string rest;
        for (std::size_t i = std::size_t(view.linesbelow) - 1; i < lines.size(); ++i)
            rest += (rest.empty() ? "" : "   ") + lines[i];
        lines.resize(std::size_t(view.linesbelow));
        lines.back() = fittext(canvas, bottom, rest, width);
    }
    int y = h - view.below + m;
    for (const std::string& l : lines) {
        canvas.text(m, y, bottom, l);
        y += canvas.lineheight(bottom);
    }
}

bool GridMemory::changed() const
{
    // Nothing is remembered at first, so the sizes differ and the first frame counts as changed.
    // The size test also has to come before memcmp, which reads the whole grid's length from
    // drawn.
    return drawn.size() != std::size_t(displaysize * displaysize) ||
           std::memcmp(drawn.data(), display, sizeof display) != 0;
}

// Call it once the grid has been drawn; remembering a grid that was not drawn would make changed()
// suppress its frame.
void GridMemory::remember() { drawn.assign(&display[0][0], &display[0][0] + displaysize * displaysize); }

// Only the frame's part of the grid counts: the frame is drawn from nothing
// else.
bool FrameMemory::changed() const
{
    // The array holds no meaningful values until remember() has run, so valid is tested before any
    // cell is compared.
    if (!valid)
        return true;
    for (int x = 0; x < framecolumns; ++x)
        for (int y = 0; y < framerows; ++y)
            if (display[framefirstcolumn + x][framefirstrow + y] != drawn[x][y])
                return true;
    return false;
}

void FrameMemory::remember()
{
    for (int x = 0; x < framecolumns; ++x)
        for (int y = 0; y < framerows; ++y)
            drawn[x][y] = display[framefirstcolumn + x][framefirstrow + y];
    valid = true;
}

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

// The card lists these in this order. The code picks both the sample's colour or symbol and, by
// its row, the wrapped text beside it.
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
void drawsample(Canvas& canvas, int x, int y, int size, int code, const DrawLook& look)
{
    if (look.symbols)
        canvas.symbolcell(x, y, size, code, *look.palette);
    else
        canvas.fill(x, y, size, size, look.palette->fill[code]);
}

// The flight through the ports, as the card shows it: a room of its own in
// which the player opens port A in the far wall, walks off a shelf, opens
// port B in the floor as it falls, falls into it, and flies out of port A
// across the room, as far as the fall was long; the game's own rules play
// it, over and over.
constexpr const char* flightrows[] = {
    "###############",
    "#S............#",
    "####..........#",
    "#.............#",
    "#.............#",
    "#.............#",
    "#.............#",
    "#.............#",
    "###############",
};
// These must match flightrows, 9 strings of 15 characters: made() indexes the strings by them, and
// drawcard() sizes the room from them.
constexpr int flightcolumns = 15, flightrowcount = 9;
// Parsed by parsetokens() into the keys of each pass. They are timed to the room above, so a
// change to its walls or shelf needs new keys.
constexpr const char* flightkeys[] = {"-", "D", "-*13", "RIGHT*3", "LSHIFT+S", "-*26"};

// Owns one replay that cardpass() moves on and drawcard() paints. It uses the same display grid
// and set in play as the level behind the card, so each method that touches them holds a KeepGame
// for its whole length.
class Flight {
public:
    Flight() : replay(made()) {}

    // The next pass, or the start again after the last.
    void step()
    {
        const KeepGame kept;
        if (!replay.forward())
            replay.seek(0);
    }

    // Its room now, each cell a square of cell pixels from (left, top).
    void draw(Canvas& canvas, int left, int top, int cell, const DrawLook& look)
    {
        // Must live until drawcells() has finished, because showgrid() puts the room in the shared
        // display grid and drawcells() reads it from there.
        const KeepGame kept;
        replay.showgrid();
        drawcells(canvas, left, top, cell, displayorigin, displayorigin, flightcolumns, flightrowcount, look);
    }

private:
    static Session made()
    {
        // Static, so the cells remain after made() returns, and zero wherever the room does not
        // reach. Rows come first here, unlike the display grid, where the column comes first.
        static int cells[1][levelsize][levelsize];
        static const char titles[1][leveltitlesize] = {};
        for (int y = 0; y < flightrowcount; ++y)
            for (int x = 0; x < flightcolumns; ++x)
                for (const TileKind& k : tilekinds)
                    if (k.character == flightrows[y][x])
                        cells[0][y][x] = k.tile;
        // Taken before putsetinplay(), which replaces the set that the level behind the card may
        // be using.
        const KeepGame kept;
        putsetinplay(SetInPlay{cells, titles, 1});
        Demo demo;
        std::string error;
        parsetokens(0, flightkeys, int(std::size(flightkeys)), "the flight", demo, error);
        // The session is built before kept is destroyed, so the room is still the set in play
        // while it is made.
        return Session(demo, "the flight");
    }

    Session replay;
};

Flight& flight()
{
    // Made when first asked for, by cardpass() or drawcard(). There is only the one, so a card
    // opened again goes on from where the flight stopped.
    static Flight f;
    return f;
}

} // namespace

void cardpass() { flight().step(); }

// Measures both columns first, since the card's height and place depend on them, then paints with
// the same steps. A spacing changed in one half must be changed in the other. It never moves the
// flight on, so drawing twice in a pass shows the same frame.
void drawcard(Canvas& canvas, const std::string& back)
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
        {key(StepForward), "forward again a move"},
        {key(Hint), "a hint: the shortest way on from here"},
        {key(Restart), "restart the level"},
        {key(Pause) + ", " + key(Mute), "pause; sound off or on"},
        {key(Back), "back to the " + back},
        {key(Help), "this card"},
    };

    const Ink colours = ink();
    const TextStyle plain = textstyle(canvas, colours.text), bold = textstyle(canvas, colours.text, true);
    const TextStyle heading{plain.size * 5 / 4, colours.text, true};
    const int line = canvas.lineheight(plain), m = std::max(4, plain.size * 2 / 3);
    const int cardwidth = std::min(canvas.width() - 2 * m, plain.size * 44);
    // Three margins: left, between the columns, and right. On 800 x 600 the text size is 15, m is
    // 10 and the card 660 wide, so each column gets (660 - 30) / 2 = 315.
    const int column = (cardwidth - 3 * m) / 2;

    // The keys on the left, each with what it does beside it, wrapped.
    int keywidth = 0;
    for (const KeyRow& row : keyrows)
        keywidth = std::max(keywidth, canvas.textwidth(bold, row.keys) + m);
    // Long key names may take at most half the column, so that the words beside them keep the
    // rest; names that do not fit are cut when painted.
    keywidth = std::min(keywidth, column / 2);
    int keysheight = 0;
    std::vector<std::vector<std::string>> keytexts;
    for (const KeyRow& row : keyrows) {
        keytexts.push_back(wraptext(canvas, plain, row.what, column - keywidth));
        keysheight += std::max<int>(1, int(keytexts.back().size())) * line;
    }
    // Two pixels less than a line leave room for the one-pixel black rim above and below the
    // sample.
    const int cell = std::max(8, line - 2);
    const int colourwidth = column - cell - m;
    int coloursheight = 0;
    std::vector<std::vector<std::string>> colourtexts;
    for (const ColourRow& row : colourrows) {
        colourtexts.push_back(wraptext(canvas, plain, row.what, colourwidth));
        // The 2 is the gap added after each row when the colours are painted.
        coloursheight += std::max<int>(1, int(colourtexts.back().size())) * line + 2;
    }
    const int headingheight = canvas.lineheight(heading) + m / 2;
    // Under the colours, the flight: its room as wide as the column allows
    // in cells of up to two thirds of a line, and under it what it shows.
    const int flightcell = std::max(3, std::min(line * 2 / 3, column / flightcolumns));
    // With lines of 18 pixels and a column of 315, a cell is the smaller of 12 and 21, so the room
    // is 180 x 108.
    const int flightheight = flightrowcount * flightcell;
    const std::vector<std::string> flightwords =
        wraptext(canvas, plain,
                 "Fall into a port and you fly out of the other, away from its wall: the longer the fall, the "
                 "farther the flight. Here port A is in the far wall, port B in the floor on the way down.",
                 column);
    const int rightheight = coloursheight + m + flightheight + m / 2 + int(flightwords.size()) * line;
    // The taller column decides the height, with room below it for the closing line, but the card
    // stays within the canvas's margins.
    const int cardheight =
        std::min(canvas.height() - 2 * m, m + headingheight + std::max(keysheight, rightheight) + m / 2 + line + m);
    const int left = (canvas.width() - cardwidth) / 2, top = (canvas.height() - cardheight) / 2;
    canvas.fill(left, top, cardwidth, cardheight, Rgb{20, 20, 28});
    outline(canvas, left, top, left + cardwidth - 1, top + cardheight - 1, 1, colours.cue);

    canvas.text(left + m, top + m, heading, "How to play");
    const int first = top + m + headingheight;
    int y = first;
    for (std::size_t i = 0; i < keytexts.size(); ++i) {
        // Painted once, level with the first line of its text; y moves on only with the lines of
        // text. Half the margin stays free as a gap.
        canvas.text(left + m, y, bold, fittext(canvas, bold, keyrows[i].keys, keywidth - m / 2));
        for (const std::string& l : keytexts[i]) {
            canvas.text(left + m + keywidth, y, plain, l);
            y += line;
        }
    }
    const DrawLook& look = lookinforce();
    const int x = left + 2 * m + column;
    y = first;
    for (std::size_t i = 0; i < colourtexts.size(); ++i) {
        // Painted before the sample, which covers all but a one-pixel rim.
        canvas.fill(x - 1, y, cell + 2, cell + 2, black);
        drawsample(canvas, x, y + 1, cell, colourrows[i].code, look);
        for (const std::string& l : colourtexts[i]) {
            canvas.text(x + cell + m, y, plain, l);
            y += line;
        }
        y += 2;
    }
    // Starts from the measured height, not from where the loop left y, so it agrees with
    // rightheight.
    y = first + coloursheight + m;
    canvas.fill(x - 1, y - 1, flightcolumns * flightcell + 2, flightheight + 2, ink().dim);
    flight().draw(canvas, x, y, flightcell, look);
    y += flightheight + m / 2;
    for (const std::string& l : flightwords) {
        canvas.text(x, y, plain, l);
        y += line;
    }

    const TextStyle cue = textstyle(canvas, colours.cue, true);
    const std::string go = "Any key to go on";
    // Placed up from the card's bottom edge, so it stays there whichever column is taller.
    canvas.text(left + (cardwidth - canvas.textwidth(cue, go)) / 2, top + cardheight - m - line, cue, go);
}

// ---------------------------------------------------------------------------
// The game's own frame
// ---------------------------------------------------------------------------

int frameleft(const Canvas& canvas) { return (canvas.width() - framecolumns * frontoptions().framecell) / 2; }

// Half of what the frame leaves over: 60 rows of 10 pixels on a height of 768 start at 84. It is
// negative when the frame is higher than the canvas.
int frametop(const Canvas& canvas) { return (canvas.height() - framerows * frontoptions().framecell) / 2; }

void drawframeinlook(Canvas& canvas)
{
    drawframe(canvas, frameleft(canvas), frametop(canvas), frontoptions().framecell, lookinforce());
}
