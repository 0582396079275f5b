// Playing the levels: the game as it starts without options, and replays.
#pragma once

#include "draw.h"
#include "loop.h"

#include <chrono>

struct PlaySettings {
    bool timedemo = false;              // a replay as fast as it goes, every frame drawn
    bool saveprogress = false;          // a completed built-in level is kept as progress
    const char* record = nullptr;       // where the recording is written when the game ends
};

// The level in play is the one the game state holds. Each pass takes its
// keys from the keyboard, or from the timeline while it replays (and then
// ends with it), and plays the sounds the pass noted. Esc ends it; M turns
// the sound on and off and P pauses, except in a replay.
class PlayScreen : public Screen {
public:
    explicit PlayScreen(const PlaySettings& settings);

    void key(const KeyPress& press) override;
    void pass() override;
    bool draw(BITMAP* frame, bool redraw) override;
    bool paced() const override { return !settings.timedemo; }
    void leave() override;

    bool paused() const { return pausedon; }

private:
    void levelcompleted();

    PlaySettings settings;
    bool pausedon = false;
    bool cannotsave = false;            // the progress could not be saved once: no more tries
    FrameMemory frame;
    std::chrono::steady_clock::time_point begin;
};
