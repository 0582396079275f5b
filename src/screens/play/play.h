// Playing the levels: the game as it starts without options, and replays.
#pragma once

#include "platform/draw.h"
#include "platform/loop.h"
#include "files/records.h"

#include <chrono>
#include <string>
#include <vector>

// The par of level n of the set in play: the length of its proven shortest
// walkthrough, for the built-in levels; 0 when there is none.
int levelpar(int n);

struct PlaySettings {
    bool timedemo = false;              // a replay as fast as it goes, every frame drawn
    bool saveprogress = false;          // a completed built-in level is kept as progress
    const char* record = nullptr;       // where the recording is written when the game ends
    std::vector<std::string> reads;     // the files the game reads, which a recording may not replace
    bool frontend = false;              // opened from the level select or the editor: a status line,
                                        // records kept, and no closing line after a replay
};

// Plays level n of the set in play from its start, with the status line
// and the records, above the screen that asks (the level select, the
// editor), with the pointer hidden. A completed built-in level is kept as
// progress when saveprogress is set.
void pushplay(int n, bool saveprogress);

// The level in play is the one the game state holds. Each pass takes its
// keys from the keyboard, or from the timeline while it replays (and then
// ends with it), and plays the sounds the pass noted. Esc ends it; M turns
// the sound on and off, P pauses and Backspace steps back, except in a
// replay.
//
// Backspace: each press steps back one pass instead of running one; held,
// it keeps stepping back, ten passes a second for the first half second,
// then twice as many every half second, up to 320 a second. No sound plays,
// and the frame shows each earlier pass as it was. Play goes on from there.
class PlayScreen : public Screen {
public:
    explicit PlayScreen(const PlaySettings& settings);

    void key(const KeyPress& press) override;
    void pass() override;
    bool draw(BITMAP* frame, bool redraw) override;
    bool paced() const override { return !settings.timedemo; }
    void leave() override;

    bool paused() const { return pausedon; }

    // One pass played with the given keys, as pass() plays the keyboard's
    // (for the tools that draw the game as it is played).
    void step(unsigned keys) { play(keys, true); }

    // The status line above the level and the cue below it, as shown now
    // (front end only).
    std::string statusline() const;
    std::string cueline() const;

private:
    void play(unsigned keys, bool kept);
    void levelcompleted();
    void keeprecord();
    void rewind(int passes);
    void drawstatus(BITMAP* target, const std::string& status, const std::string& cue);

    PlaySettings settings;
    bool pausedon = false;
    bool rewound = false;               // Backspace was pressed since the last pass
    int rewindheld = 0;                 // passes Backspace has been held
    bool cannotsave = false;            // the progress could not be saved once: no more tries
    FrameMemory frame;
    std::chrono::steady_clock::time_point begin;

    // The front end's records of the levels, what the last completion did,
    // the passes left of a death's cue, and the lines drawn last.
    Records records;
    int completedin = 0;                // passes of the run that reached the exit
    int bestbefore = 0;                 // the record before it (0: none)
    int deathcue = 0;
    std::string drawnstatus, drawncue;
};
