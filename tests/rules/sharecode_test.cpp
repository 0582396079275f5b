// Share codes: every built-in level and the whole set through a code and
// back, the same levels by their hashes; damaged and ill-made codes refused
// with their messages; and a code changed at random never crashes the
// reader, nor passes for another level.
#include "rulesrig.h"
#include "session/sharecode.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class ShareCode : public Headless {
protected:
    void TearDown() override
    {
        usebuiltinlevels();
        Headless::TearDown();
    }
};

// A code made here from its bytes, as the format is written down: the
// bytes, then the low 32 bits of their FNV-1a hash highest first, all in
// base64url without padding.
std::string codeof(std::string bytes)
{
    unsigned long long h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((h >> shift) & 0xff);
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        const std::size_t chars = std::min<std::size_t>(4, (bytes.size() - i) * 8 / 6 + 1);
        for (std::size_t k = 0; k < chars; ++k)
            text += digits[(v >> (18 - 6 * k)) & 63];
    }
    return text;
}

// A level as bytes of the format: its title, then its cells as the given
// runs.
std::string levelbytes(const std::string& title, const std::string& runs)
{
    return std::string(1, char(title.size())) + title + char(0) + runs;
}

// A level with its cells packed, five to two bytes: the rows as a level
// file draws them.
std::string packedlevel(const std::string& title, const std::vector<std::string>& rows)
{
    const std::string places = " #.E%^S<>";
    std::string cells;
    for (const std::string& row : rows)
        cells += row;
    std::string bytes = std::string(1, char(title.size())) + title + char(1);
    for (std::size_t i = 0; i < cells.size(); i += 5) {
        unsigned value = 0;
        for (int k = 4; k >= 0; --k)
            value = value * 9 + unsigned(places.find(cells[i + std::size_t(k)]));
        bytes += char(value >> 8);
        bytes += char(value & 0xff);
    }
    return bytes;
}

// A room of Open cells closed by Walls with a Start and an Exit, as runs:
// row 0 Wall; rows 1-18 Wall, 18 Open (the Start and the Exit in row 1), Wall;
// row 19 Wall. Tile places: Wall 1, Open 2, Exit 3, Start 6.
std::string roomruns()
{
    std::string r;
    r += char(0x10 | 15), r += char(20 - 16);          // row 0: 20 Walls
    r += char(0x10), r += char(0x60), r += char(0x30);  // row 1: Wall, Start, Exit,
    r += char(0x20 | 15), r += char(0);                // 16 Open,
    r += char(0x10);                                   // Wall
    for (int y = 2; y < 19; ++y)
        r += char(0x10), r += char(0x20 | 15), r += char(2), r += char(0x10);  // Wall, 18 Open, Wall
    r += char(0x10 | 15), r += char(20 - 16);          // row 19
    return r;
}

std::vector<std::string> taken(const std::string& code)
{
    std::vector<std::string> errors;
    takesharecode(code, errors);
    return errors;
}

TEST_F(ShareCode, EveryBuiltinLevelComesBackTheSameLevel)
{
    for (int n = 0; n < builtinlevelcount; ++n) {
        usebuiltinlevels();
        const unsigned long long hash = levelhash(n);
        const std::string title = leveltitle[n];
        const std::string code = sharecodeinplay(n, 1);
        EXPECT_LT(code.size(), 240u) << "level " << n << ": a code fits in a link";
        std::vector<std::string> errors;
        ASSERT_TRUE(takesharecode(code, errors)) << "level " << n << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_FALSE(builtinlevelsinplay());
        EXPECT_EQ(levelcount, 1);
        EXPECT_EQ(levelhash(0), hash) << "level " << n;
        EXPECT_EQ(std::string(leveltitle[0]), title) << "level " << n;
    }
}

TEST_F(ShareCode, TheWholeSetComesBackTheSameSet)
{
    const unsigned long long hash = levelsethash();
    std::string code;
    std::vector<std::string> errors;
    ASSERT_TRUE(sharecodein("https://example.org/ports/#level=" + sharecodeinplay(0, builtinlevelcount), code));
    ASSERT_TRUE(takesharecode(code, errors));
    EXPECT_EQ(levelcount, builtinlevelcount);
    EXPECT_EQ(levelsethash(), hash);
    // The same levels in the same order: a demo recorded on one replays on the other.
    EXPECT_EQ(sharecodeinplay(0, levelcount), code);
}

TEST_F(ShareCode, ACodeMadeFromTheFormatReadsAsThatLevel)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(takesharecode(codeof(std::string("\1\1", 2) + levelbytes("A room", roomruns())), errors))
        << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(std::string(leveltitle[0]), "A room");
    EXPECT_EQ(level[0][0][0], Wall);
    EXPECT_EQ(level[0][1][1], Start);
    EXPECT_EQ(level[0][1][2], Exit);
    EXPECT_EQ(level[0][1][3], Open);
    EXPECT_EQ(level[0][18][18], Open);
    EXPECT_EQ(level[0][19][19], Wall);
}

TEST_F(ShareCode, ACodeOfPackedCellsReadsAsThatLevel)
{
    std::vector<std::string> rows(20, "####################");
    rows[1] = "#S%^E.<............#";
    for (int y = 2; y < 19; ++y)
        rows[std::size_t(y)] = "#..................#";
    std::vector<std::string> errors;
    ASSERT_TRUE(takesharecode(codeof(std::string("\1\1", 2) + packedlevel("Packed", rows)), errors))
        << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(std::string(leveltitle[0]), "Packed");
    const int expected[] = {Wall, Start, Grate, Hazard, Exit, Open, SpawnerLeft, Open};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(level[0][1][x], expected[x]) << x;
    EXPECT_EQ(level[0][19][5], Wall);
}

TEST_F(ShareCode, BadCodesAreRefusedWithTheirMessage)
{
    const std::string good = sharecodeinplay(3, 1);
    std::string flipped = good;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    std::string nostart = roomruns();
    nostart[3] = char(0x20);                            // the Start becomes Open
    const struct {
        std::string code, message;
    } cases[] = {
        {"", "share code: empty: the link holds no level"},
        {good.substr(0, 5) + "%" + good.substr(6),
         "share code: character 6 is '%', which no code holds (only A-Z, a-z, 0-9, '-' and '_')"},
        {good.substr(0, good.size() - 1) + "=", "share code: character " + std::to_string(good.size()) +
                                                    " is '=', which no code holds (only A-Z, a-z, 0-9, '-' and '_')"},
        {flipped, "share code: damaged (its checksum does not match): copy the whole link"},
        {good.substr(0, 20), "share code: damaged (its checksum does not match): copy the whole link"},
        {"AAAAA", "share code: damaged (it does not end where a code can): copy the whole link"},
        {"AAAA", "share code: cut short: copy the whole link"},
        {codeof(std::string("\2\1", 2) + levelbytes("", roomruns())), "share code: made in format 2; this game reads format 1"},
        {codeof(std::string("\1\0", 2)), "share code: holds 0 levels; a set holds 1 to 100"},
        {codeof(std::string("\1\145", 2)), "share code: holds 101 levels; a set holds 1 to 100"},
        {codeof(std::string("\1\1", 2) + levelbytes("x", roomruns().substr(0, 10))),
         "share code: level 0: cut short in its cells"},
        {codeof(std::string("\1\2", 2) + levelbytes("x", roomruns())), "share code: level 1: cut short before it"},
        {codeof(std::string("\1\1", 2) + levelbytes("x", roomruns()) + "zz"), "share code: 2 bytes after its last level"},
        {codeof(std::string("\1\1", 2) + levelbytes("x", roomruns().substr(0, roomruns().size() - 1) + char(5))),
         "share code: level 0: its cells run past the 400 of a level"},
        {codeof(std::string("\1\1", 2) + levelbytes("x", char(0x90) + roomruns().substr(1))),
         "share code: level 0: a cell of no known kind (9)"},
        {codeof(std::string("\1\1", 2) + std::string("\1x\2", 3) + roomruns()),
         "share code: level 0: its cells written in no known way (2)"},
        {codeof(std::string("\1\1", 2) + std::string("\1x\1", 3) + std::string(160, char(0xff))),
         "share code: level 0: two bytes that hold no five cells"},
        {codeof(std::string("\1\1", 2) + std::string("\1x\1", 3) + std::string(150, char(0))),
         "share code: level 0: cut short in its cells"},
        {codeof(std::string("\1\1", 2) + levelbytes(std::string(61, 'x'), roomruns())),
         "share code: level 0: a title is at most 60 bytes"},
        {codeof(std::string("\1\1", 2) + levelbytes("a\nb", roomruns())),
         "share code: level 0: its title holds a control character"},
        {codeof(std::string("\1\1", 2) + levelbytes(" a", roomruns())), "share code: level 0: its title holds a blank at an end"},
        // Read whole, and then checked as a level set is.
        {codeof(std::string("\1\1", 2) + levelbytes("x", nostart)), "share code: level 0: this level has no Start cell"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> errors = taken(c.code);
        ASSERT_EQ(errors.size(), 1u) << c.code;
        EXPECT_EQ(errors[0], c.message) << c.code;
        EXPECT_TRUE(builtinlevelsinplay()) << c.code;
    }
}

TEST_F(ShareCode, ALevelThatFailsTheChecksIsToldByItsCell)
{
    // The room with a passable cell on the border: the Exit moved into the
    // top row, at (2, 0).
    std::string runs;
    for (int byte : {0x11, 0x30, 0x1f, 0x01})           // row 0: 2 Walls, the Exit, 17 Walls
        runs += char(byte);
    for (int byte : {0x10, 0x60, 0x20, 0x2f, 0x00, 0x10}) // row 1: Wall, Start, 17 Open, Wall
        runs += char(byte);
    runs += roomruns().substr(8);
    const std::vector<std::string> errors = taken(codeof(std::string("\1\1", 2) + levelbytes("x", runs)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "share code: level 0, cell 2 0: a passable cell on the border of the grid");
}

TEST_F(ShareCode, TheCodeIsFoundInALinkOrAFragment)
{
    const struct {
        const char* given;
        bool found;
        const char* code;
    } cases[] = {
        {"https://example.org/ports/index.html#level=AbC-_9", true, "AbC-_9"},
        {"#level=AbC", true, "AbC"},
        {"level=AbC", true, "AbC"},
        {"#level=", true, ""},
        {"levels/builtin.txt", false, ""},
        {"my#levels.txt", false, ""},
    };
    for (const auto& c : cases) {
        std::string code;
        EXPECT_EQ(sharecodein(c.given, code), c.found) << c.given;
        if (c.found) {
            EXPECT_EQ(code, c.code) << c.given;
        }
    }
}

// Codes changed at random, from a fixed seed: characters replaced, dropped,
// put in, swapped and cut; and, behind a checksum made good again, bytes
// changed. Every one is refused with a message of the share code, or read
// as a set that passes every check; none with one character changed passes.
TEST_F(ShareCode, CodesChangedAtRandomAreRefusedOrReadWhole)
{
    std::mt19937 random(2024);
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<std::string> codes;
    for (int n : {0, 7, 15, 22})
        codes.push_back(sharecodeinplay(n, 1));
    codes.push_back(sharecodeinplay(0, 5));
    const auto pick = [&random](std::size_t n) { return std::size_t(random() % (n ? n : 1)); };
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string& original = codes[pick(codes.size())];
        std::string code = original;
        bool onechange = false;
        switch (random() % 5) {
        case 0: {
            const std::size_t at = pick(code.size());
            char c = digits[pick(64)];
            if (c == code[at])
                c = c == 'A' ? 'B' : 'A';
            code[at] = c;
            onechange = true;
            break;
        }
        case 1: code.erase(pick(code.size()), 1 + pick(4)); break;
        case 2: code.insert(pick(code.size() + 1), 1, char(random() % 256)); break;
        case 3: code.resize(pick(code.size())); break;
        default: std::swap(code[pick(code.size())], code[pick(code.size())]); break;
        }
        std::vector<std::string> errors;
        const bool good = takesharecode(code, errors);
        if (onechange) {
            EXPECT_FALSE(good) << code;
        }
        if (good) {
            EXPECT_TRUE(errors.empty());
            EXPECT_GE(levelcount, 1);
        } else {
            ASSERT_FALSE(errors.empty()) << code;
            for (const std::string& e : errors)
                EXPECT_EQ(e.compare(0, 12, "share code: "), 0) << e;
            EXPECT_TRUE(builtinlevelsinplay());
            ++refused;
        }
    }
    EXPECT_GT(refused, 3000);

    // Past the checksum: the bytes themselves changed, and some of them still
    // a level set.
    int read = 0;
    std::string bytes = std::string("\1\1", 2) + levelbytes("A room", roomruns());
    for (int round = 0; round < 4000; ++round) {
        std::string b = bytes;
        for (int k = 1 + int(random() % 3); k > 0; --k) {
            const std::size_t at = pick(b.size());
            switch (random() % 3) {
            case 0: b[at] = char(random() % 256); break;
            case 1: b.erase(at, 1); break;
            default: b.insert(at, 1, char(random() % 256)); break;
            }
        }
        std::vector<std::string> errors;
        if (takesharecode(codeof(b), errors)) {
            EXPECT_GE(levelcount, 1);
            ++read;
        } else {
            ASSERT_FALSE(errors.empty());
            for (const std::string& e : errors)
                EXPECT_EQ(e.compare(0, 12, "share code: "), 0) << e;
        }
    }
    EXPECT_GT(read, 0);
}

} // namespace
