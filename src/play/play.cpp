// Playing the levels.
#include "play.h"

#include "checks.h"
#include "pass.h"
#include "progress.h"
#include "sound.h"
#include "timeline.h"

#include <cstdio>
#include <string>

// The clock starts at construction, so the time leave() reports also counts whatever runs before
// the first pass.
PlayScreen::PlayScreen(const PlaySettings& s) : settings(s), begin(std::chrono::steady_clock::now()) {}

void PlayScreen::key(const KeyPress& press)
{
    // Tested ahead of the replay guard below, so Esc ends a replay too, while M and P do nothing
    // in one.
    if (press.scancode == KEY_ESC && !press.repeat) {
        endscreen();
        return;
    }
    if (replaying() || press.repeat)
        return;
    if (press.scancode == KEY_M)
        muted = !muted;
    else if (press.scancode == KEY_P)
        pausedon = !pausedon;
}

void PlayScreen::pass()
{
    if (keyheld(KEY_ESC) || (replaying() && replaydone())) {
        endscreen();
        return;
    }
    // Returning here skips recordpass() as well as gamepass(), so a pause leaves no passes in the
    // recording.
    if (pausedon) {
        readkeys();                      // a key tapped during the pause does not act after it
        return;
    }
    const unsigned keys = replaying() ? nextreplaykeys() : readkeys();
    if (recordingon())
        recordpass(keys);
    gamepass(keys);
    // Checked once the pass has run; a mismatch ends the screen before any sound or saved
    // progress, and the error text keeps leave() from printing the result line.
    if (replaying() && !replaycheck()) {
        std::fprintf(stderr, "%s\n", replayerror().c_str());
        setexitstatus(1);
        endscreen();
        return;
    }
    playsounds(passevents);
    if (passevents.completed)
        levelcompleted();
}

// A timedemo draws and copies every pass, to time all the work of a pass.
bool PlayScreen::draw(BITMAP* target, bool redraw)
{
    if (!redraw && !settings.timedemo && !frame.changed())
        return false;
    // Whole-number division: a width that is not a multiple of framecolumns leaves the remainder
    // unused.
    drawframe(target, 0, 0, target->w / framecolumns);
    frame.remember();
    return true;
}

// A level was completed in the last pass: the next one is reached.
void PlayScreen::levelcompleted()
{
    if (!settings.saveprogress || cannotsave)
        return;
    // One failure sets cannotsave, and the test above then skips every later level's save.
    cannotsave = !saveprogress(progresspath(), curlevel + 1, stderr);
}

void PlayScreen::leave()
{
    // A replay cut short by Esc has no error, so it still gets its line, with the passes replayed
    // so far.
    if (replaying() && replayerror().empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::printf("%s\n", replayline(replayedpasses(), replaylength(), replaychecksmatched(), ms.count()).c_str());
        std::fflush(stdout);
    }
    if (settings.record) {
        std::string error;
        Demo checked = recording();
        addchecks(checked);
        if (!writedemo(settings.record, checked, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            setexitstatus(1);
        }
    }
}
