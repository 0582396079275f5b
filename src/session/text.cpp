// The numbers and hashes written in the game's files and on its command line,
// and bad text quoted in a message.
#include "session/text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Converts between text and numbers strictly, quotes odd text for messages and steps through
// UTF-8. The number readers return false and leave value alone unless the whole text fits, where
// the C functions under them would take a part of it. The string form of wholenumber rules out
// NULs and then relies on the C string form.
bool wholenumber(const char* text, long lo, long hi, long& value)
{
    // strtol would skip blanks and take a sign, so the first character must be a digit. No
    // negative number is ever read.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    // strtol sets errno when the number overflows but never clears it, so an old error would spoil
    // a good number.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || n < lo || n > hi)
        return false;
    value = n;
    return true;
}

bool wholenumber(const std::string& text, long lo, long hi, long& value)
{
    // A NUL would end the C string early: "7\0junk" is no number.
    return text.find('\0') == std::string::npos && wholenumber(text.c_str(), lo, hi, value);
}

// Exactly 16 hex digits, 0-9 and a-f.
bool hexnumber(const std::string& text, unsigned long long& value)
{
    // These checks keep out the sign, blanks and '0x' that strtoull accepts. Sixteen digits are 64
    // bits, so it cannot overflow.
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

std::string hex16(unsigned long long value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

std::string escaped(const std::string& text, size_t most)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        std::string piece;
        if (b == '\\')
            piece = "\\\\";
        else if (b == '\0')
            piece = "\\0";
        else if (b == '\t')
            piece = "\\t";
        else if (b == '\r')
            piece = "\\r";
        else if (b == '\n')
            piece = "\\n";
        else if (b < 0x20 || b >= 0x7f)
            piece = std::string("\\x") + hex[b >> 4] + hex[b & 15];
        else
            piece = std::string(1, c);
        // most limits the text before the dots, and an escape is never split: with most 5, 'ab'
        // and two newlines give 'ab\n...'.
        if (out.size() + piece.size() > most)
            return out + "...";
        out += piece;
    }
    return out;
}

unsigned nextcharacter(const std::string& text, std::size_t& i)
{
    const unsigned char lead = text[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The bytes that follow the lead. Continuation bytes, 0xc0, 0xc1 and those from 0xf5 up start
    // no character and give 0.
    const int more = lead >= 0xc2 && lead < 0xe0 ? 1 : lead >= 0xe0 && lead < 0xf0 ? 2 : lead >= 0xf0 && lead < 0xf5 ? 3 : 0;
    if (more == 0 || text.size() - i <= std::size_t(more)) {
        // A bad sequence uses up one byte only, so that a good character right after it is still
        // found.
        ++i;
        return 0xfffd;
    }
    // Keeps the lead's own bits, five, four or three. The bytes c3 a9 give 3, then 3 * 64 + 0x29 =
    // 0xe9.
    unsigned value = lead & (0x3f >> more);
    for (int k = 1; k <= more; ++k) {
        const unsigned char next = text[i + k];
        if ((next & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        value = value << 6 | (next & 0x3f);
    }
    // The least value that needs each length: e0 80 80 would spell 0 in three bytes and is
    // refused, as are surrogates.
    constexpr unsigned least[4] = {0, 0x80, 0x800, 0x10000};
    if (value < least[more] || value > 0x10ffff || (value >= 0xd800 && value < 0xe000)) {
        ++i;
        return 0xfffd;
    }
    i += more + 1;
    return value;
}
