// Playing the levels: the game as it starts without options, and replays.
#pragma once

#include "screens/front.h"
#include "screens/play/hint.h"
#include "screens/screen.h"
#include "session/keeper.h"
#include "session/session.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct PlaySettings {
    bool timedemo = false;              // a replay as fast as it goes, every frame drawn
    bool saveprogress = false;          // a completed built-in level is kept as progress
    // Called with the game played when the screen ends (to keep a
    // recording of it, say).
    std::function<void(const Session&)> atend;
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

// What the player keeps while playing, for the whole game: the level reached
// and the records, saved in the data directory, what cannot be saved now
// tried again at the next chance (see session/keeper.h). gamekeeper() makes
// a keeper of those files, as the game starts with.
Keeper& keeper();
Keeper gamekeeper();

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
// mute, pause, step back and forward and the hint work, except in a replay.
//
// In the front end the level fills the screen through the camera, between
// the status line above and the cue below; help (F1, '?') shows the card of
// keys and colours, and while it shows the game stands still; any key puts
// it away.
//
// Step back (Backspace): a press goes back to just before the player's last
// move (see Session::backmove()) instead of running a pass; held, it goes on
// stepping back pass by pass from the next pass, ten passes a second for the
// first half second, then twice as many every half second, up to 320 a
// second. No sound plays, and the frame shows each earlier pass as it was.
// Step forward (Shift+Backspace) goes forward again a move at a time, until
// a new pass is played. Play goes on from where they stop.
//
// Hint (H), in the front end only: looks for the shortest way on from here
// in the background while the game goes on; the cue line says so, and H
// again or a move stops it. Found, the cells the player would pass through
// are washed faintly over the level and the cue line names the next moves'
// keys (the game goes on meanwhile; passes where no key is held keep the
// hint); H again plays the way in the demo viewer from where it was asked,
// and comes back there.
class PlayScreen : public Screen {
public:
    PlayScreen(const PlaySettings& settings, Session session);

    unsigned contexts() const override { return Playing; }
    void press(const Press& press) override;
    void pass() override;
    bool draw(Canvas& canvas, bool redraw) override;
    bool paced() const override { return !settings.timedemo; }
    bool still() const override;
    void leave() override;

    bool paused() const { return pausedon; }
    bool cardshown() const { return card; }
    const Session& game() const { return session; }
    const Hinter& hint() const { return hinter; }
    Hinter& hint() { return hinter; }

    // One pass played with the given keys, as pass() plays the player's
    // (for the tools that draw the game as it is played).
    void step(unsigned keys) { play(keys); }

    // The status line above the level and the cue below it, as shown now
    // (front end only).
    std::string statusline() const { return session.statusline(); }
    std::string cueline() const;
    // The size of a level cell on the canvas last drawn, in pixels, and
    // where the camera put the level there (through the camera: in the front
    // end).
    int cellsize() const { return drawncell; }
    const Camera& camera() const { return drawncamera; }

private:
    void play(unsigned keys);
    void replaynext();
    void played();
    void takesaved();
    void rewind(int passes);
    void askhint();
    bool drawfront(Canvas& canvas, bool redraw);

    PlaySettings settings;
    Session session;
    Hinter hinter;
    bool pausedon = false;
    bool rewound = false;               // step back was pressed since the last pass
    bool rewinding = false;             // step back was pressed last, and its key may still be held
    int rewindheld = 0;                 // passes step back has been held
    FrameMemory frame;
    std::chrono::steady_clock::time_point begin;
    std::string drawnstatus, drawncue;
    std::vector<std::pair<int, int>> drawntrail;
    bool card = false;                  // the card of keys and colours is shown
    bool carddrawn = false;
    GridMemory grid;                    // the front end's picture, as drawn last
    int drawncell = 0;
    Camera drawncamera{};
};
