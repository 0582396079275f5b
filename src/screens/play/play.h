// Playing the levels: the game as it starts without options, and replays.
#pragma once

#include "platform/draw.h"
#include "platform/loop.h"
#include "screens/front.h"
#include "session/session.h"

#include <chrono>
#include <string>
#include <vector>

struct PlaySettings {
    bool timedemo = false;              // a replay as fast as it goes, every frame drawn
    bool saveprogress = false;          // a completed built-in level is kept as progress
    const char* record = nullptr;       // where the recording is written when the game ends
    std::vector<std::string> reads;     // the files the game reads, which a recording may not replace
    bool frontend = false;              // opened from the level select or the editor: the camera, a status
                                        // line and a cue, records kept, and no closing line after a replay
    std::string back = "levels";        // where Esc goes, as the cue names it
    bool card = false;                  // the card of keys and colours shows first
};

// Plays level n of the set in play from its start, with the status line
// and the records, above the screen that asks (the level select, the
// editor), with the pointer hidden; back names where Esc goes. A completed
// built-in level is kept as progress when saveprogress is set. The first
// time a player of the front end starts built-in level 0, the card of keys
// and colours shows before it begins.
void pushplay(int n, bool saveprogress, const std::string& back = "levels");

// Whether the card of keys and colours shows before level n begins: the
// first time a player of the front end starts built-in level 0. Once it
// says yes, the player's settings keep that the card was seen (a file that
// cannot be written is said in one line on standard error).
bool cardbefore(int n);

// The level a play screen of the front end was on when it ended, once
// (then -1): the level select chooses it.
int takelevelleft();

// A screen over a session: each pass takes its keys from the game's actions
// held and pressed, or from the session's demo while it replays (and then
// ends with it), and plays the sounds the pass noted. Back (Esc) ends it;
// mute and pause work, and step back (Backspace), except in a replay.
//
// In the front end the level fills the screen through the camera, between
// the status line above and the cue below; help (F1, '?') shows the card of
// keys and colours, and while it shows the game stands still; any key puts
// it away.
//
// Step back: each press steps back one pass instead of running one; held,
// it keeps stepping back, ten passes a second for the first half second,
// then twice as many every half second, up to 320 a second. No sound plays,
// and the frame shows each earlier pass as it was. Play goes on from there.
class PlayScreen : public Screen {
public:
    PlayScreen(const PlaySettings& settings, Session session);

    unsigned contexts() const override { return Playing; }
    void press(const Press& press) override;
    void pass() override;
    bool draw(BITMAP* frame, bool redraw) override;
    bool paced() const override { return !settings.timedemo; }
    void leave() override;

    bool paused() const { return pausedon; }
    bool cardshown() const { return card; }
    const Session& game() const { return session; }

    // One pass played with the given keys, as pass() plays the player's
    // (for the tools that draw the game as it is played).
    void step(unsigned keys) { play(keys); }

    // The status line above the level and the cue below it, as shown now
    // (front end only).
    std::string statusline() const { return session.statusline(); }
    std::string cueline() const;

private:
    void play(unsigned keys);
    void replay();
    void played();
    void rewind(int passes);
    bool drawfront(BITMAP* target, bool redraw);

    PlaySettings settings;
    Session session;
    bool pausedon = false;
    bool rewound = false;               // step back was pressed since the last pass
    int rewindheld = 0;                 // passes step back has been held
    bool cannotsave = false;            // the progress could not be saved once: no more tries
    FrameMemory frame;
    std::chrono::steady_clock::time_point begin;
    std::string drawnstatus, drawncue;
    bool card = false;                  // the card of keys and colours is shown
    bool carddrawn = false;
    GridMemory grid;                    // the front end's picture, as drawn last
};
