// Drawing on a canvas: shapes, text laid out in lines, and the level's cells.
#include "screens/canvas.h"

#include "rules/pass.h"
#include "rules/savedgame.h"
#include "session/seenports.h"
#include "session/text.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

void outline(Canvas& canvas, int left, int top, int right, int bottom, int thickness, Rgb colour)
{
    // All four edges are inclusive, and each turn draws a ring one pixel further in, so the
    // thickness grows inwards and never beyond the given rectangle.
    for (int i = 0; i < thickness; ++i) {
        const int l = left + i, t = top + i, r = right - i, b = bottom - i;
        // A thickness larger than the shape holds ends here once the edges cross: with left 0 and
        // right 4, ring 2 is the single column 2, and ring 3 would have l = 3 and r = 1.
        if (l > r || t > b)
            return;
        canvas.fill(l, t, r - l + 1, 1, colour);
        canvas.fill(l, b, r - l + 1, 1, colour);
        canvas.fill(l, t, 1, b - t + 1, colour);
        canvas.fill(r, t, 1, b - t + 1, colour);
    }
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

namespace {

bool fits(const Canvas& canvas, const TextStyle& style, const std::string& text, int width)
{
    return canvas.textwidth(style, text) <= width;
}

// The longest run of whole characters from the start of the text that fits
// in width with the tail after it; at least one character when least is set.
std::size_t fittingcharacters(const Canvas& canvas, const TextStyle& style, const std::string& text,
                              const std::string& tail, int width, bool least)
{
    // Both are byte offsets: end runs ahead one whole character at a time, and best stays at the
    // last end that fitted.
    std::size_t end = 0, best = 0;
    while (end < text.size()) {
        nextcharacter(text, end);
        if (!fits(canvas, style, text.substr(0, end) + tail, width)) {
            // Only a first character that is already too wide gets here with best at 0. Taking it
            // anyway gives wraptext() a cut above zero, so its cutting loop always moves on.
            if (best == 0 && least)
                best = end;
            break;
        }
        best = end;
    }
    return best;
}

} // namespace

std::vector<std::string> wraptext(const Canvas& canvas, const TextStyle& style, const std::string& text, int width)
{
    std::vector<std::string> lines;
    // Empty text gives no lines at all, whereas a lone newline gives two blank ones, one for each
    // side of it.
    if (text.empty())
        return lines;
    std::size_t start = 0;
    while (true) {
        // The min turns "no newline left" into the end of the text. After a trailing newline start
        // equals text.size(), which substr still accepts, and the last paragraph is blank.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        bool any = false;
        for (std::size_t i = 0; i < paragraph.size();) {
            // Spaces are dropped here and one is put back when words are joined, so leading spaces
            // vanish and a run of them shrinks to one.
            if (paragraph[i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t wordend = std::min(paragraph.find(' ', i), paragraph.size());
            std::string word = paragraph.substr(i, wordend - i);
            i = wordend;
            if (!line.empty() && fits(canvas, style, line + " " + word, width)) {
                line += " " + word;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            // A word wider than a whole line is cut into pieces that fit.
            while (!fits(canvas, style, word, width)) {
                // If four characters fit, "abcdefghij" gives the lines "abcd" and "efgh" and
                // leaves "ij" in word.
                const std::size_t cut = fittingcharacters(canvas, style, word, "", width, true);
                if (cut >= word.size())
                    break;    // one character wider than the line: it stands alone
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            // What is left of the word is held back rather than pushed, so that the next words can
            // still join it on the same line.
            line = word;
            any = true;
        }
        // A paragraph that is blank or only spaces still takes one empty line, which keeps the
        // text's vertical spacing.
        if (any)
            lines.push_back(line);
        else
            lines.emplace_back();
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

std::string fittext(const Canvas& canvas, const TextStyle& style, const std::string& text, int width)
{
    if (fits(canvas, style, text, width))
        return text;
    const std::string dots = canvas.ellipsis();
    if (!fits(canvas, style, dots, width))
        return "";
    // The last space after which the words before it fit with the ellipsis.
    for (std::size_t space = text.rfind(' '); space != std::string::npos && space > 0;
         space = text.rfind(' ', space - 1)) {
        // Steps back over a run of spaces so the ellipsis follows the word directly: in "ab  cd"
        // the space found is at 3, end becomes 1 and words is "ab". Nothing but spaces before it
        // means there is no word to keep.
        const std::size_t end = text.find_last_not_of(' ', space);
        if (end == std::string::npos)
            break;
        const std::string words = text.substr(0, end + 1);
        if (fits(canvas, style, words + dots, width))
            return words + dots;
    }
    // Not even the first word fits whole, so it is cut between characters. With least unset the
    // cut may be zero, which leaves the ellipsis alone, already known to fit.
    return text.substr(0, fittingcharacters(canvas, style, text, dots, width, false)) + dots;
}

// ---------------------------------------------------------------------------
// The level's cells
// ---------------------------------------------------------------------------

namespace {

Rgb dimmed(Rgb c) { return Rgb{c.r / 3, c.g / 3, c.b / 3}; }

template <class Paint>
void eachcell(int left, int top, int cellsize, int x0, int y0, int columns, int rows, const int (*grid)[displaysize],
              Paint paint)
{
    // x and y count cells of the window, which may hang over the grid's edges. With x0 = -5 the
    // loop starts at x = 5, grid column 0, and the five columns before it stay unpainted.
    for (int x = std::max(0, -x0); x < columns && x0 + x < displaysize; ++x)
        for (int y = std::max(0, -y0); y < rows && y0 + y < displaysize; ++y) {
            const int code = grid[x0 + x][y0 + y];
            // Other codes leave what is already on the canvas, and those that pass can index the
            // palette's fill table.
            if (code > 0 && code < lookcodes)
                paint(left + cellsize * x, top + cellsize * y, code);
        }
}

// The grid the symbols look paints: the display grid, with port A seen
// through the ports marked.
const int (*markedgrid())[displaysize]
{
    // The marks go on a copy, so the display grid keeps its own codes. The copy is one shared
    // buffer: the pointer stays valid, but the next call overwrites what it shows.
    static int grid[displaysize][displaysize];
    std::memcpy(grid, display, sizeof grid);
    markportaseen(grid);
    return grid;
}

} // namespace

void drawcells(Canvas& canvas, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
               const DrawLook& look, const int (*grid)[displaysize])
{
    eachcell(left, top, cellsize, x0, y0, columns, rows, grid, [&](int l, int t, int code) {
        if (look.symbols)
            canvas.symbolcell(l, t, cellsize, code, *look.palette);
        else
            canvas.fill(l, t, cellsize, cellsize, look.palette->fill[code]);
    });
}

void drawdimcells(Canvas& canvas, int left, int top, int cellsize, int x0, int y0, int columns, int rows,
                  const DrawLook& look)
{
    // Always plain fills from the display grid, even when the look asks for symbols.
    eachcell(left, top, cellsize, x0, y0, columns, rows, display, [&](int l, int t, int code) {
        canvas.fill(l, t, cellsize, cellsize, dimmed(look.palette->fill[code]));
    });
}

void drawcamera(Canvas& canvas, const Camera& camera, const DrawLook& look, const int (*grid)[displaysize])
{
    // The background goes first because eachcell() skips cells with no colour and cells beyond the
    // grid.
    canvas.fill(0, 0, canvas.width(), canvas.height(), look.palette->background);
    // Compares addresses, not contents: only the display grid itself is swapped for its marked
    // copy, and a caller's own grid is painted as given.
    if (look.symbols && grid == display)
        grid = markedgrid();
    drawcells(canvas, camera.left, camera.top, camera.cell, camera.column, camera.row, camera.columns, camera.rows,
              look, grid);
}

void drawlevel(Canvas& canvas, int n, int left, int top, int cellsize, const DrawLook& look, bool dim)
{
    // Must come before curlevel changes: it saves the running game, and its destructor puts
    // everything back, display grid included, once the drawing is done.
    const KeepGame kept;
    curlevel = n;
    initlevel();
    // Composes the grid without moving anything. initlevel() has just closed both ports, so
    // portview() returns at once.
    tick<StageDisplay>();
    if (dim)
        drawdimcells(canvas, left, top, cellsize, displayorigin, displayorigin, levelsize, levelsize, look);
    else
        drawcells(canvas, left, top, cellsize, displayorigin, displayorigin, levelsize, levelsize, look);
}

void drawframe(Canvas& canvas, int left, int top, int cellsize, const DrawLook& look)
{
    canvas.fill(left, top, framecolumns * cellsize, framerows * cellsize, look.palette->background);
    drawcells(canvas, left, top, cellsize, framefirstcolumn, framefirstrow, framecolumns, framerows, look,
              look.symbols ? markedgrid() : display);
}

void drawtrail(Canvas& canvas, int left, int top, int cellsize, int x0, int y0,
               const std::vector<std::pair<int, int>>& cells, const DrawLook& look)
{
    bool washed[displaysize][displaysize] = {};
    // Division rounds down: a cell of 10 gets a margin of 2 and a square of 6, and a cell under 4
    // is covered whole.
    const int inset = cellsize / 4;
    for (const auto& [x, y] : cells) {
        const int dx = x + displayorigin, dy = y + displayorigin;
        // The player's present cell is left clear, and a cell crossed twice is washed once, since
        // a second wash would add to the first. The range tests must precede washed[dx][dy], which
        // they keep within the array.
        if ((x == px && y == py) || dx < 0 || dy < 0 || dx >= displaysize || dy >= displaysize || washed[dx][dy])
            continue;
        washed[dx][dy] = true;
        const int l = left + cellsize * (dx - x0), t = top + cellsize * (dy - y0);
        canvas.fill(l + inset, t + inset, cellsize - 2 * inset, cellsize - 2 * inset, look.palette->fill[Player],
                    trailopacity);
    }
}
