// Share codes: one level, or a whole set, as a short word of letters,
// digits, '-' and '_' that fits in a link ("...#level=CODE") and in a
// command line (--levels '#level=CODE'). A code carries a checksum, so that
// a link cut short or mistyped is refused rather than played as another
// level.
//
// Inside, a code is bytes written in base64url (RFC 4648, without padding):
// the format (1), the number of levels, then each level: its title (its
// length and its bytes), how its cells are written and its 400 cells, row
// by row, each as its tile's place in tilekinds. Cells are written either
// (0) as runs, a byte each: the place in the high half, the run's length
// less one in the low half, where 15 says that the next byte holds the
// length less 16; or (1) packed, five cells in two bytes, highest first:
// the first cell plus 9 times the second, and so on. The shorter is
// written. At the end come the low 32 bits of the FNV-1a hash of all the
// bytes before, highest byte first. A decoded code is a level set's text,
// read and checked as a file is.
#pragma once

#include "rules/game.h"

#include <string>
#include <vector>

constexpr int sharecodeformat = 1;
constexpr std::size_t maxsharecodelength = 200000;   // far more than 100 levels need

// The code of count levels (1 to maxlevelcount), their cells indexed
// [level][y][x] and their titles.
std::string sharecode(const int (*cells)[levelsize][levelsize], const char (*titles)[leveltitlesize], int count);
// The code of levels first to first + count - 1 of the set in play.
std::string sharecodeinplay(int first, int count);

// The level set text that a code holds, or false and the one line that
// says what is wrong with the code ("share code: ...").
bool decodesharecode(const std::string& code, std::string& settext, std::string& error);

// Reads a code and makes its levels the set in play. A bad code, or one
// whose levels do not pass the checks of a level set, leaves the built-in
// set in play and puts its problems into errors, one line each
// ("share code: level N, cell X Y: what is wrong"); the result is then false.
bool takesharecode(const std::string& code, std::vector<std::string>& errors);

// Bytes as a code writes them: base64url (RFC 4648), without padding. And
// back, or false and the line that says what is wrong, for a code of the
// kind `what` names ("share code").
std::string base64url(const std::string& bytes);
bool frombase64url(const std::string& text, std::string& bytes, std::string& error, const std::string& what);

// The code in what a player gives: a link or its fragment ("#level=CODE"),
// or "level=CODE". False when it holds none.
bool sharecodein(const std::string& given, std::string& code);
