// libFuzzer target for the level set reader: any bytes go through the parser
// and the checks. A refused text must leave the built-in set in play with
// 1 to 20 well-formed problems; a taken one must hold 1 to 100 levels, each
// with one Start, and the rules must be able to play any level of it with
// keys pressed at random without reading outside the 20 x 20 grid (the
// sanitizers' bounds checks watch every lookup). Built and run by
// tools/fuzz_levelset.sh.
#include "rules/game.h"
#include "rules/pass.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

int countlines(const char* text, std::size_t length)
{
    int lines = 1;
    for (std::size_t i = 0; i < length; ++i)
        lines += text[i] == '\n';
    return lines;
}

// The keys a player might hold: mostly walking, often firing, sometimes with
// Left Shift, now and then E.
unsigned randomkeys(std::uint64_t& seed)
{
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const unsigned r = unsigned(seed >> 33);
    unsigned keys = r & (InLeft | InRight);
    if (r & 0x100)
        keys |= InW << ((r >> 9) & 3);
    if (r & 0x800)
        keys |= InShift;
    if ((r & 0x7000) == 0)
        keys |= InE;
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    LevelProblem problems[maxlevelproblems];
    const int count = readlevelset(text, size, problems);

    if (count > 0) {
        require(count <= maxlevelproblems);
        require(levelcount == builtinlevelcount && lastlevel == builtinlevelcount - 1);
        const int lines = countlines(text, size);
        for (int i = 0; i < count; ++i)
            require(problems[i].line >= 1 && problems[i].line <= lines && problems[i].column >= 1 &&
                    problems[i].what != nullptr);
        return 0;
    }

    require(levelcount >= 1 && levelcount <= maxlevelcount && lastlevel == levelcount - 1);
    std::uint64_t seed = size;
    for (std::size_t i = 0; i < size; ++i)
        seed = seed * 31 + data[i];
    for (int l = 0; l < levelcount; ++l) {
        int starts = 0;
        for (int y = 0; y < levelsize; ++y)
            for (int x = 0; x < levelsize; ++x)
                starts += level[l][y][x] == Start;
        require(starts == 1);
    }

    // One level of the set, picked by the input, played as the main loop
    // plays it.
    const int l = int(seed % unsigned(levelcount));
    curlevel = l;
    initlevel();
    for (int pass = 0; pass < 200; ++pass) {
        gamepass(randomkeys(seed));
        require(curlevel >= l && curlevel <= lastlevel);
    }
    usebuiltinlevels();
    return 0;
}
