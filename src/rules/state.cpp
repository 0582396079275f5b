// Storage for the game state declared in game.h. Everything starts at zero.
#include "rules/game.h"

GameState gamestate;
PassEvents passevents;

GameState savestate() { return gamestate; }

void restorestate(const GameState& saved) { gamestate = saved; }

namespace {

// One field: its 32 bits, the lowest byte first.
unsigned long long hashfield(unsigned long long h, long long value)
{
    const unsigned long v = static_cast<unsigned long>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return fnv(h, bytes, sizeof bytes);
}

// Twenty-seven fields, whatever their type, in the order declared: a field
// added to GameState must be added here, in its place, and to README.
static_assert(sizeof(GameState) == 104, "every field of GameState is in fieldsof()");
constexpr int fieldcount = 27, inputfield = 25;

void fieldsof(const GameState& s, long long (&fields)[fieldcount])
{
    const long long all[] = {
        s.curlevel,
        s.px, s.py, s.pm, s.pmdir,
        s.boulder, s.bx, s.by, s.bdir, s.bsx, s.bsy,
        s.shooting, s.canfire, s.sx, s.sy, s.sdir, s.scol,
        s.pax, s.pay, s.padir, s.paon,
        s.pbx, s.pby, s.pbdir, s.pbon,
        s.input,
        s.levelendtimer,
    };
    static_assert(sizeof all / sizeof all[0] == fieldcount, "27 fields");
    for (int i = 0; i < fieldcount; ++i)
        fields[i] = all[i];
}

} // namespace

unsigned long long statehash()
{
    long long fields[fieldcount];
    fieldsof(gamestate, fields);
    unsigned long long h = fnvbasis;
    for (long long value : fields)
        h = hashfield(h, value);
    return h;
}

bool samegame(const GameState& a, const GameState& b)
{
    long long one[fieldcount], other[fieldcount];
    fieldsof(a, one);
    fieldsof(b, other);
    for (int i = 0; i < fieldcount; ++i)
        if (i != inputfield && one[i] != other[i])
            return false;
    return true;
}

void clearpassevents() { passevents = PassEvents{}; }

// Full volume, centre, the sample's own pitch, once.
void notesound(int sample)
{
    if (passevents.soundcount < maxpasssounds)
        passevents.sounds[passevents.soundcount++] = SoundEvent{sample, 255, 128, 1000, 0};
}
