// libFuzzer target for the share code reader: any text goes through the
// decoder and the level set checks. An input whose first byte is odd is
// taken as the bytes inside a code instead, made into a code with a good
// checksum, so that the reader of the levels is reached as often as the
// checks of the text. A refused code must leave the built-in
// set in play with messages of the share code; a taken one must hold 1 to
// 100 levels, encode again to a code that reads as the same set, and hold no
// text that the code did not carry. Built and run by tools/fuzz_sharecode.sh.
#include "rules/game.h"
#include "session/sharecode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

// The bytes as a code: the low 32 bits of their FNV-1a hash after them,
// highest first, all in base64url without padding.
std::string codeof(std::string bytes)
{
    const unsigned long long h = fnv(fnvbasis, bytes.data(), bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((h >> shift) & 0xff);
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    unsigned bits = 0;
    int held = 0;
    for (unsigned char c : bytes) {
        bits = (bits << 8) | c;
        for (held += 8; held >= 6;)
            text += digits[(bits >> (held -= 6)) & 63];
    }
    if (held > 0)
        text += digits[(bits << (6 - held)) & 63];
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string code(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1))
        code = codeof(code.substr(1));
    std::vector<std::string> errors;
    if (!takesharecode(code, errors)) {
        require(!errors.empty() && builtinlevelsinplay());
        for (const std::string& e : errors)
            require(e.compare(0, 12, "share code: ") == 0 && e.find('\n') == std::string::npos);
        return 0;
    }
    require(errors.empty() && !builtinlevelsinplay() && levelcount >= 1 && levelcount <= maxlevelcount);
    const unsigned long long set = levelsethash();
    const std::string again = sharecodeinplay(0, levelcount);
    std::vector<std::string> none;
    require(takesharecode(again, none) && levelsethash() == set);
    usebuiltinlevels();
    return 0;
}
