// Share codes: levels in a link.
#include "session/sharecode.h"

#include "session/levelset.h"
#include "session/text.h"

#include <cstring>

namespace {

// Packs levels into bytes with a checksum, spells the bytes as link-safe characters, and undoes
// both for a code that a player gives. sharecode writes the format, the count and each level in
// the shorter of two cell writings, and sums the bytes last. decodesharecode checks length,
// characters and checksum before it looks at the contents, then produces level set text rather
// than levels. takesharecode hands that text to the level set reader, so a code meets the same
// checks as a file, and turns the reader's line numbers back into levels and cells.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int cells = levelsize * levelsize;
constexpr int longrun = 15;             // the low half that says the length is in the next byte
enum Writing { Runs = 0, Packed = 1 };   // how a level's cells are written
// The packing holds only while tilekindcount is at most 9, since 10 to the 5th no longer fits two
// bytes. The number of cells must also divide by 5, or the last group would reach past the level.
constexpr int packedcells = 5;          // cells in two bytes: 9 to the 5th is below 65536
constexpr const char* name = "share code";

unsigned checksum(const std::string& bytes)
{
    return unsigned(fnv(fnvbasis, bytes.data(), bytes.size()) & 0xffffffffu);
}

} // namespace

std::string base64url(const std::string& bytes)
{
    // Bits wait in the low end of bits, and held counts those not yet written. Older bits shift
    // out at the top of the unsigned harmlessly, because the mask takes six at a time. The byte 1
    // gives 'A' with two bits left, which are padded with zeros to 16, 'Q': 'AQ'.
    std::string text;
    unsigned bits = 0;
    int held = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += alphabet[(bits >> held) & 63];
        }
    }
    if (held > 0)
        text += alphabet[(bits << (6 - held)) & 63];
    return text;
}

bool frombase64url(const std::string& text, std::string& bytes, std::string& error, const std::string& what)
{
    unsigned bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // strchr also finds the terminating NUL, so a NUL character would pass as value 64 if it
        // were not ruled out first.
        const char* at = c ? std::strchr(alphabet, c) : nullptr;
        if (!at) {
            error = what + ": character " + std::to_string(i + 1) + " is '" +
                    escaped(std::string(1, c)) + "', which no code holds (only A-Z, a-z, 0-9, '-' and '_')";
            return false;
        }
        bits = (bits << 6) | unsigned(at - alphabet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += char((bits >> held) & 0xff);
        }
    }
    // What is left over must be the padding bits of the last byte.
    if (held >= 6 || (bits & ((1u << held) - 1)) != 0) {
        error = what + ": damaged (it does not end where a code can): copy the whole link";
        return false;
    }
    return true;
}

namespace {

// The bytes of a code being read, with what is wrong when they run out.
struct Reader {
    // A reference, so the string must outlive the Reader.
    const std::string& bytes;
    std::size_t at = 0;
    bool next(int& value)
    {
        if (at >= bytes.size())
            return false;
        // Through unsigned char, so that bytes from 128 up do not come out negative where char is
        // signed.
        value = static_cast<unsigned char>(bytes[at++]);
        return true;
    }
};

std::string where(int level) { return std::string(name) + ": level " + std::to_string(level) + ": "; }

} // namespace

std::string sharecode(const int (*cell)[levelsize][levelsize], const char (*title)[leveltitlesize], int count)
{
    std::string bytes;
    // The format and the count take one byte each, and the decoder counts on these two coming
    // first.
    bytes += char(sharecodeformat);
    bytes += char(count);
    for (int n = 0; n < count; ++n) {
        std::size_t length = 0;
        // Stops at the title's NUL or, if there is none, at the last byte that a title may use.
        while (length < leveltitlesize - 1 && title[n][length])
            ++length;
        bytes += char(length);
        bytes.append(title[n], length);
        // Both writings begin with the byte that names them, so their sizes can be compared
        // directly.
        std::string runs(1, char(Runs)), packed(1, char(Packed));
        for (int i = 0; i < cells;) {
            const int tile = cell[n][i / levelsize][i % levelsize];
            int run = 1;
            // A run ends after 271 cells, the most that 15 + 1 + 255 can say; a longer stretch
            // goes on in a new run. Runs pass from one row into the next.
            while (i + run < cells && run < longrun + 1 + 255 &&
                   cell[n][(i + run) / levelsize][(i + run) % levelsize] == tile)
                ++run;
            const int kind = tilekindof(tile) << 4;
            // A run of 15 has 14 in the low half. A run of 20 has 15 there and then the byte 4,
            // which the decoder reads as 15 + 1 + 4.
            if (run <= longrun) {
                runs += char(kind | (run - 1));
            } else {
                runs += char(kind | longrun);
                runs += char(run - longrun - 1);
            }
            i += run;
        }
        for (int i = 0; i < cells; i += packedcells) {
            unsigned value = 0;
            // Goes from the last cell to the first, so that the first is the lowest digit and the
            // decoder gets it first by remainder. Kinds 1, 2, 0, 0, 0 give 1 + 2 * 9 = 19, the
            // bytes 0 and 19.
            for (int k = packedcells - 1; k >= 0; --k)
                value = value * tilekindcount + unsigned(tilekindof(cell[n][(i + k) / levelsize][(i + k) % levelsize]));
            packed += char(value >> 8);
            packed += char(value & 0xff);
        }
        bytes += runs.size() <= packed.size() ? runs : packed;
    }
    // Taken before its own four bytes are added, as the decoder sums only what stands before them.
    const unsigned sum = checksum(bytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((sum >> shift) & 0xff);
    return base64url(bytes);
}

std::string sharecodeinplay(int first, int count)
{
    // Nothing is checked here: first and first + count - 1 must be levels of the set in play.
    return sharecode(level + first, leveltitle + first, count);
}

bool decodesharecode(const std::string& code, std::string& text, std::string& error)
{
    if (code.empty()) {
        error = std::string(name) + ": empty: the link holds no level";
        return false;
    }
    if (code.size() > maxsharecodelength) {
        error = std::string(name) + ": longer than " + std::to_string(maxsharecodelength) +
                " characters, too long for a level set";
        return false;
    }
    std::string bytes;
    if (!frombase64url(code, bytes, error, name))
        return false;
    // Four bytes of checksum and two for format and count are the least a code can have. The two
    // reads of the header below therefore cannot fail.
    if (bytes.size() < 4 + 2) {
        error = std::string(name) + ": cut short: copy the whole link";
        return false;
    }
    const std::string body = bytes.substr(0, bytes.size() - 4);
    unsigned sum = 0;
    for (std::size_t i = body.size(); i < bytes.size(); ++i)
        sum = (sum << 8) | static_cast<unsigned char>(bytes[i]);
    // Compared before the format and the count are read, so a damaged code is reported as damaged
    // and not as one of a strange format.
    if (sum != checksum(body)) {
        error = std::string(name) + ": damaged (its checksum does not match): copy the whole link";
        return false;
    }

    Reader in{body};
    int format = 0, count = 0;
    in.next(format);
    in.next(count);
    if (format != sharecodeformat) {
        error = std::string(name) + ": made in format " + std::to_string(format) + "; this game reads format " +
                std::to_string(sharecodeformat);
        return false;
    }
    if (count < 1 || count > maxlevelcount) {
        error = std::string(name) + ": holds " + std::to_string(count) + " levels; a set holds 1 to " +
                std::to_string(maxlevelcount);
        return false;
    }
    // From here on text is filled as levels are read, so after a failure it may hold a part and
    // must not be used.
    text = "ports-levels 1\n";
    for (int n = 0; n < count; ++n) {
        int length = 0;
        if (!in.next(length)) {
            error = where(n) + "cut short before it";
            return false;
        }
        if (length > leveltitlesize - 1) {
            error = where(n) + "a title is at most " + std::to_string(leveltitlesize - 1) + " bytes";
            return false;
        }
        std::string title;
        for (int i = 0; i < length; ++i) {
            int c = 0;
            if (!in.next(c)) {
                error = where(n) + "cut short in its title";
                return false;
            }
            // The title goes onto a line of the level set's text, where a line break in it would
            // start another line. Bytes from 0x80 up pass.
            if (c < 0x20 || c == 0x7f || (i == 0 && c == ' ') || (i == length - 1 && c == ' ')) {
                error = where(n) + "its title holds " + (c == ' ' ? "a blank at an end" : "a control character");
                return false;
            }
            title += char(c);
        }
        std::string rows[levelsize];
        int writing = 0;
        if (!in.next(writing)) {
            error = where(n) + "cut short in its cells";
            return false;
        }
        if (writing == Packed) {
            for (int i = 0; i < cells; i += packedcells) {
                int high = 0, low = 0;
                if (!in.next(high) || !in.next(low)) {
                    error = where(n) + "cut short in its cells";
                    return false;
                }
                unsigned value = unsigned(high) << 8 | unsigned(low);
                for (int k = 0; k < packedcells; ++k, value /= tilekindcount)
                    rows[(i + k) / levelsize] += tilekinds[value % tilekindcount].character;
                // Five kinds use up any value below 9 to the 5th, 59049. A larger one leaves a
                // rest, as 65535 leaves 1, and stands for no cells.
                if (value > 0) {
                    error = where(n) + "two bytes that hold no five cells";
                    return false;
                }
            }
        } else if (writing != Runs) {
            error = where(n) + "its cells written in no known way (" + std::to_string(writing) + ")";
            return false;
        }
        // Packed cells are complete by now, so the loop over runs starts at its end and does
        // nothing.
        for (int i = writing == Packed ? cells : 0; i < cells;) {
            int byte = 0, extra = 0;
            // The second byte is read only when the low half is 15; otherwise it belongs to the
            // next run.
            if (!in.next(byte) || ((byte & 15) == longrun && !in.next(extra))) {
                error = where(n) + "cut short in its cells";
                return false;
            }
            const int kind = byte >> 4;
            const int run = (byte & 15) == longrun ? longrun + 1 + extra : (byte & 15) + 1;
            if (kind >= tilekindcount) {
                error = where(n) + "a cell of no known kind (" + std::to_string(kind) + ")";
                return false;
            }
            // Checked before the cells are added, as rows has no place for more: at cell 390 a run
            // of 16 would end at 406.
            if (i + run > cells) {
                error = where(n) + "its cells run past the 400 of a level";
                return false;
            }
            for (int k = 0; k < run; ++k, ++i)
                rows[i / levelsize] += tilekinds[kind].character;
        }
        text += "level" + (title.empty() ? "" : " " + title) + "\n";
        for (const std::string& row : rows)
            text += "|" + row + "|\n";
    }
    // A matching checksum does not show that the count fits the contents, so bytes left over are
    // refused.
    if (in.at != body.size()) {
        error = std::string(name) + ": " + std::to_string(body.size() - in.at) + " bytes after its last level";
        return false;
    }
    return true;
}

bool takesharecode(const std::string& code, std::vector<std::string>& errors)
{
    // Done first, so that a code that cannot be decoded leaves the built-in set in play.
    usebuiltinlevels();
    std::string text, error;
    if (!decodesharecode(code, text, error)) {
        errors.push_back(error);
        return false;
    }
    LevelProblem problems[maxlevelproblems];
    const int count = readlevelset(text.data(), text.size(), problems);
    // The text holds its header on line 1, then each level's "level" line
    // and its 20 rows, 21 lines a level: a line tells the level and the row.
    for (int i = 0; i < count; ++i) {
        const LevelProblem& p = problems[i];
        const int n = (p.line - 2) / (levelsize + 1), row = (p.line - 2) % (levelsize + 1) - 1;
        if (p.line < 2)
            errors.push_back(levelproblemline(name, p));
        else if (row < 0)
            errors.push_back(where(n) + p.what);
        else
            errors.push_back(std::string(name) + ": level " + std::to_string(n) + ", cell " +
                             std::to_string(p.column - 2) + " " + std::to_string(row) + ": " + p.what);
    }
    return count == 0;
}

bool sharecodein(const std::string& given, std::string& code)
{
    const std::string key = "#level=";
    // The code is everything after the first '#level=', wherever that stands. It may be empty,
    // which decodesharecode refuses.
    const std::size_t at = given.find(key);
    if (at != std::string::npos) {
        code = given.substr(at + key.size());
        return true;
    }
    // Compares with the key less its '#', and only at the very start of what was given.
    if (given.compare(0, key.size() - 1, key, 1, std::string::npos) == 0) {
        code = given.substr(key.size() - 1);
        return true;
    }
    return false;
}
