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

} // namespace

// Twenty-seven fields, 4 bytes each, whatever their type: a field added to
// GameState must be added here, in its place, and to README.
static_assert(sizeof(GameState) == 104, "every field of GameState is in statehash()");

unsigned long long statehash()
{
    const GameState& s = gamestate;
    const long long fields[] = {
        s.curlevel,
        s.px, s.py, s.pm, s.pmdir,
        s.boulder, s.bx, s.by, s.bdir, s.bsx, s.bsy,
        s.shooting, s.canfire, s.sx, s.sy, s.sdir, s.scol,
        s.pax, s.pay, s.padir, s.paon,
        s.pbx, s.pby, s.pbdir, s.pbon,
        s.input,
        s.levelendtimer,
    };
    static_assert(sizeof fields / sizeof fields[0] == 27, "27 fields");
    unsigned long long h = fnvbasis;
    for (long long value : fields)
        h = hashfield(h, value);
    return h;
}

void clearpassevents() { passevents = PassEvents{}; }

// Full volume, centre, the sample's own pitch, once.
void notesound(int sample)
{
    if (passevents.soundcount < maxpasssounds)
        passevents.sounds[passevents.soundcount++] = SoundEvent{sample, 255, 128, 1000, 0};
}
