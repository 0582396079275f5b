// The numbers and hashes written in the game's files and on its command line,
// bad text quoted in a message, and UTF-8 text read a character at a time.
#pragma once

#include <cstddef>
#include <string>

// A whole decimal number written in digits only (no sign, no blanks), from
// lo to hi: the numbers of the command line, demos and the progress file.
// The string form refuses a NUL anywhere in text.
bool wholenumber(const char* text, long lo, long hi, long& value);
bool wholenumber(const std::string& text, long lo, long hi, long& value);

// A 64-bit hash as files write it: exactly 16 hex digits, 0-9 and a-f.
bool hexnumber(const std::string& text, unsigned long long& value);
std::string hex16(unsigned long long value);

// Bad text as a message quotes it: a backslash as "\\", a NUL as "\0", tab,
// CR and LF as "\t", "\r" and "\n", any other byte outside printable ASCII
// as "\xHH"; cut, with "...", where it would grow past `most` characters.
std::string escaped(const std::string& text, std::size_t most = 40);

// The next character of UTF-8 text from i, which moves past it. A byte that
// starts no well-formed UTF-8 sequence is U+FFFD and moves i by one.
unsigned nextcharacter(const std::string& text, std::size_t& i);
