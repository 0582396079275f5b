// Storage for the game state declared in game.h. Everything starts at zero.
#include "game.h"

GameState gamestate;
PassEvents passevents;

GameState savestate() { return gamestate; }

void restorestate(const GameState& saved) { gamestate = saved; }

void clearpassevents() { passevents = PassEvents{}; }

// Full volume, centre, the sample's own pitch, once.
void notesound(int sample)
{
    if (passevents.soundcount < maxpasssounds)
        passevents.sounds[passevents.soundcount++] = SoundEvent{sample, 255, 128, 1000, 0};
}
