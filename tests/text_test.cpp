// Text in the scalable font: measured, drawn over what is there, wrapped to
// a width and shortened with an ellipsis; and the library's font when no
// scalable one can be had.
#include "platform/text.h"
#include "rig.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string dots = "\xe2\x80\xa6";  // the ellipsis, U+2026

TextStyle style(int size, bool bold = false) { return TextStyle{size, Rgb{255, 255, 255}, bold}; }

// Every pixel of the buffer, to tell what a drawing changed.
std::vector<int> pixels()
{
    std::vector<int> all;
    for (int y = 0; y < buffer->h; ++y)
        for (int x = 0; x < buffer->w; ++x)
            all.push_back(getpixel(buffer, x, y));
    return all;
}

// The fonts fontconfig finds, put back after a test that chose others.
struct FoundFonts {
    ~FoundFonts() { usefontfiles("", ""); }
};

} // namespace

TEST(Text, DejaVuSansIsFound)
{
    EXPECT_TRUE(scalabletext()) << "fonts-dejavu-core is one of the game's dependencies";
}

TEST(Text, WidthsGrowWithTheTextTheSizeAndTheWeight)
{
    EXPECT_EQ(textwidth(style(20), ""), 0);
    const int ports = textwidth(style(20), "Ports");
    EXPECT_GT(ports, 0);
    // A scalable font: twice the size, twice the width, give or take the
    // pixels each glyph is rounded to.
    const int twice = textwidth(style(40), "Ports");
    EXPECT_NEAR(twice, 2 * ports, 5);
    EXPECT_GT(textwidth(style(20, true), "Ports"), ports);
    // Words side by side measure what they measure apart, but for kerning.
    EXPECT_NEAR(textwidth(style(20), "Ports Ports"), 2 * ports + textwidth(style(20), " "), 2);
    // A line holds the em, and not half as much again.
    for (int size : {10, 20, 57}) {
        EXPECT_GE(lineheight(style(size)), size) << size;
        EXPECT_LE(lineheight(style(size)), size * 3 / 2) << size;
    }
}

// Red over blue: a pixel the text covers in part is a mix of the two, so its
// red and blue add up to full, with no green; stems of a 40-pixel H are red
// through; and nothing changes outside the line's box.
TEST_F(Headless, StringsAreBlendedOverWhatIsThere)
{
    const int blue = makecol(0, 0, 255), red = makecol(255, 0, 0);
    clear_to_color(buffer, blue);
    const TextStyle s{40, Rgb{255, 0, 0}, false};
    const int x0 = 10, y0 = 10, w = textwidth(s, "Hi"), h = lineheight(s);
    drawstring(buffer, x0, y0, s, "Hi");
    int full = 0, partial = 0;
    for (int y = 0; y < buffer->h; ++y)
        for (int x = 0; x < buffer->w; ++x) {
            const int c = getpixel(buffer, x, y);
            if (c == blue)
                continue;
            SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
            EXPECT_TRUE(x >= x0 && x < x0 + w && y >= y0 && y < y0 + h);
            EXPECT_EQ(getg(c), 0);
            EXPECT_NEAR(getr(c) + getb(c), 255, 1);
            if (c == red)
                ++full;
            else
                ++partial;
        }
    EXPECT_GT(full, 2 * 4 * 25) << "two stems of the H, some 4 pixels wide and 25 high, are red through";
    EXPECT_GT(partial, 0) << "the glyphs' edges are smoothed";
}

TEST_F(Headless, StringsStayInsideTheClippingRectangle)
{
    clear_to_color(buffer, makecol(0, 0, 0));
    const std::vector<int> before = pixels();
    set_clip_rect(buffer, 20, 20, 59, 39);
    drawstring(buffer, 0, 0, style(60, true), "WWWW");
    drawstring(buffer, 30, 30, style(60, true), "WWWW");
    set_clip_rect(buffer, 0, 0, buffer->w - 1, buffer->h - 1);
    const std::vector<int> after = pixels();
    int inside = 0;
    for (int y = 0; y < buffer->h; ++y)
        for (int x = 0; x < buffer->w; ++x) {
            const std::size_t i = std::size_t(y) * buffer->w + x;
            if (x >= 20 && x <= 59 && y >= 20 && y <= 39)
                inside += after[i] != before[i];
            else
                ASSERT_EQ(after[i], before[i]) << "pixel (" << x << ", " << y << ") outside the clip";
        }
    EXPECT_GT(inside, 0);
}

// Each character is rendered once for each size and face: a string drawn
// again, or measured, renders nothing new.
TEST_F(Headless, GlyphsAreRenderedOnce)
{
    const TextStyle fresh = style(37);   // a size no other test uses
    const long before = glyphsdrawn();
    drawstring(buffer, 0, 0, fresh, "abcabc");
    EXPECT_EQ(glyphsdrawn() - before, 3);
    drawstring(buffer, 0, 50, fresh, "cab");
    textwidth(fresh, "bac");
    EXPECT_EQ(glyphsdrawn() - before, 3);
    drawstring(buffer, 0, 0, style(37, true), "a");
    EXPECT_EQ(glyphsdrawn() - before, 4) << "the bold face is a face of its own";
}

TEST_F(Headless, TextIsReadAsUtf8)
{
    const TextStyle fresh = style(41);
    const long before = glyphsdrawn();
    EXPECT_GT(textwidth(fresh, "\xc3\xa9"), 0);          // é, two bytes
    EXPECT_EQ(glyphsdrawn() - before, 1) << "one character, one glyph";
    EXPECT_GT(textwidth(fresh, dots), 0);
    // Bytes of no character are each drawn as one replacement character.
    EXPECT_EQ(textwidth(fresh, "\xff"), textwidth(fresh, "\xef\xbf\xbd"));
    EXPECT_EQ(textwidth(fresh, "\xe2\x80"), textwidth(fresh, "\xef\xbf\xbd\xef\xbf\xbd"));
    // Line breaks and other control characters take no room.
    EXPECT_EQ(textwidth(fresh, "a\nb\t"), textwidth(fresh, "ab"));
}

// The lines are the widest each can be: the width is that of the widest
// line expected, and no line could have taken the next line's first word.
TEST(Text, WrappingBreaksAtSpaces)
{
    const TextStyle s = style(18);
    const std::vector<std::vector<std::string>> cases = {
        {"Through the", "grate"},
        {"Through", "the grate"},
        {"The player walks left and right,", "falls whenever nothing holds it", "up, and carries a beam gun."},
        {"One"},
    };
    for (const auto& expected : cases) {
        std::string text;
        int width = 0;
        for (const std::string& line : expected) {
            text += (text.empty() ? "" : " ") + line;
            width = std::max(width, textwidth(s, line));
        }
        SCOPED_TRACE(text);
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            const std::string next = expected[i + 1].substr(0, expected[i + 1].find(' '));
            ASSERT_GT(textwidth(s, expected[i] + " " + next), width) << "a case of no use: the word fits";
        }
        EXPECT_EQ(wraptext(rig::canvas(), s, text, width), expected);
    }
}

TEST(Text, WrappingKeepsLineBreaksAndCutsOnlyWordsTooWide)
{
    const TextStyle s = style(18);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(wraptext(rig::canvas(), s, "", 500), Lines{});
    EXPECT_EQ(wraptext(rig::canvas(), s, "Up the shaft\n\nOver  the wall ", 500), (Lines{"Up the shaft", "", "Over the wall"}));

    const std::string word = "Supercalifragilistic";
    const int width = textwidth(s, "Superc");
    const Lines pieces = wraptext(rig::canvas(), s, "to " + word + " end", width);
    ASSERT_GE(pieces.size(), 4u);
    EXPECT_EQ(pieces.front(), "to");
    EXPECT_EQ(pieces.back(), "end");
    std::string joined;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        EXPECT_LE(textwidth(s, pieces[i]), width) << pieces[i];
        if (i + 2 < pieces.size()) {
            EXPECT_GT(textwidth(s, pieces[i] + pieces[i + 1][0]), width) << "the piece could take one more letter";
        }
        joined += pieces[i];
    }
    EXPECT_EQ(joined, word);

    // No width at all: still a character a line, and an end.
    EXPECT_EQ(wraptext(rig::canvas(), s, "ab c", 0), (Lines{"a", "b", "c"}));
}

TEST(Text, FittingShortensAtAWordWithAnEllipsis)
{
    const TextStyle s = style(18);
    const std::string title = "Through the grate";
    struct Case {
        std::string text;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {title, textwidth(s, title), title},
        {title, textwidth(s, title) - 1, "Through the" + dots},
        {title, textwidth(s, "Through the" + dots), "Through the" + dots},
        {title, textwidth(s, "Through the" + dots) - 1, "Through" + dots},
        {title, textwidth(s, "Through" + dots), "Through" + dots},
        {"Supercalifragilistic", textwidth(s, "Super" + dots), "Super" + dots},
        {title, textwidth(s, dots), dots},
        {title, textwidth(s, dots) - 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        EXPECT_EQ(fittext(rig::canvas(), s, c.text, c.width), c.expected);
        EXPECT_LE(textwidth(s, fittext(rig::canvas(), s, c.text, c.width)), c.width);
    }
    // The first word cut when even it does not fit with the ellipsis: as
    // many of its letters as fit.
    const int width = textwidth(s, "Through" + dots) - 1;
    const std::string cut = fittext(rig::canvas(), s, title, width);
    ASSERT_GE(cut.size(), dots.size());
    const std::string kept = cut.substr(0, cut.size() - dots.size());
    EXPECT_EQ(cut.substr(kept.size()), dots);
    EXPECT_LE(textwidth(s, cut), width);
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0);
    EXPECT_GT(textwidth(s, title.substr(0, kept.size() + 1) + dots), width);
}

// With no font file to be had, the library's 8 x 8 font, two of its pixels
// to each pixel of the font for a 16-pixel text; one line on standard
// error, once.
TEST_F(Headless, WithoutAFontTheLibrarysFontIsScaled)
{
    FoundFonts found;
    testing::internal::CaptureStderr();
    usefontfiles("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf");
    const TextStyle s{16, Rgb{255, 255, 255}, false};
    EXPECT_FALSE(scalabletext());
    EXPECT_EQ(textwidth(s, "Ports"), 5 * 8 * 2);
    EXPECT_EQ(lineheight(s), 10 * 2);
    clear_to_color(buffer, makecol(0, 0, 0));
    drawstring(buffer, 0, 0, s, "Ports");
    drawstring(buffer, 0, 40, s, "Ports");
    EXPECT_EQ(fittext(rig::canvas(), s, "Through the grate", 8 * 2 * 11), "Through...");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("font"), std::string::npos) << said;
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            lit += getpixel(buffer, x, y) == makecol(255, 255, 255);
    EXPECT_GT(lit, 40);
    EXPECT_EQ(getpixel(buffer, 81, 5), makecol(0, 0, 0));

    usefontfiles("", "");
    EXPECT_TRUE(scalabletext());
}
