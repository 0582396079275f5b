// The demo viewer: a demo replayed at the game's speed, which the player can
// pause, step one pass forward and back, slow down and speed up, and stop.
#pragma once

#include "rules/savedgame.h"
#include "screens/front.h"
#include "screens/screen.h"
#include "session/demo.h"
#include "session/session.h"

#include <chrono>
#include <memory>
#include <string>

// Actions (with their default keys): viewer-pause (Space) pauses and goes
// on; viewer-forward and viewer-back (Right, Left) step one pass forward and
// back, pausing first; faster and slower (Up or +, Down or -) change the
// speed, from a quarter of the game's speed to eight times; mute (M) turns
// the sound off and on; back (Esc) stops it. The frame and the state of every pass are those of
// the same pass replayed headless, at every speed: at 8 times, 8 passes run
// in a pass of the loop and the last is drawn; at a quarter, one runs every
// 4 passes of the loop. The sounds of a pass are played at the game's own
// speed only.
//
// Each check line of the demo is compared when its pass is first played;
// the first that differs ends the viewer with "NAME:LINE: the game differs
// from the recording after pass P", said to whoever runs the game.
//
// The viewer plays the demo in a session of its own, from its level's start,
// and puts the game back as it found it when it ends, so that it can run on
// top of another screen.
//
// In the front end (frontview()), the level fills the screen through the
// camera, with the level and what is replayed above it and the viewer's
// state below: playing or paused, the speed, and the step shown of how many;
// at the end, a line that says the replay ended, which stays until Esc when
// the viewer holds its end.
class ViewerScreen : public Screen {
public:
    // With closing set, the viewer says the replay's closing line when it
    // ends (see replayline()), and a demo that differs from the game makes
    // the exit status 1.
    ViewerScreen(const Demo& demo, std::string name, bool closing);
    // The same for a replay made already (a hint's way on, from where the
    // player stands), without the closing line.
    explicit ViewerScreen(Session replay);

    unsigned contexts() const override { return Viewing; }
    void press(const Press& press) override;
    void pass() override;
    bool draw(Canvas& canvas, bool redraw) override;
    bool still() const override { return pausedon || (hold && position() == length()); }
    void leave() override;

    // The passes played: the frame shown is that of this pass (0: the level
    // at its start, before the first).
    std::size_t position() const { return session.position(); }
    std::size_t length() const { return session.length(); }
    bool paused() const { return pausedon; }
    // The speed, as a multiple of the game's: "1/4", "1/2", "1", "2", "4", "8".
    const char* speed() const;

    // Shows the replay as the front end does; what names what is replayed
    // ("the shortest walkthrough"). With holdatend, the viewer stays on the
    // last step until Esc.
    void frontview(std::string what, bool holdatend);
    // The lines above and below the level, as shown now (front end only).
    std::string titleline() const;
    std::string stateline() const;
    // The size of a level cell on the canvas last drawn, in pixels, and
    // where the camera put the level there (through the camera: in the front
    // end).
    int cellsize() const { return drawncell; }
    const Camera& camera() const { return drawncamera; }

private:
    void playnext();                    // plays the next pass
    void differs(const std::string& error);
    std::string keysline() const;       // the viewer's keys, after its state

    std::unique_ptr<KeepGame> below;    // the game as the viewer found it
    Session session;
    bool closingline;
    int speedstep;                      // index into the speeds
    int waited = 0;                     // passes of the loop since the last pass played, below the game's speed
    bool pausedon = false;
    bool failed = false;
    FrameMemory frame;
    std::chrono::steady_clock::time_point begin;
    bool front = false;
    bool hold = false;
    std::string replayed;               // what is replayed, as the title line names it
    GridMemory grid;
    std::string drawntitle, drawnstate;
    int drawncell = 0;
    Camera drawncamera{};
};
