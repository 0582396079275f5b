// Playing the levels.
#include "play.h"

#include "pass.h"
#include "platform.h"
#include "progress.h"
#include "sound.h"
#include "timeline.h"

#include <algorithm>
#include <cstdio>
#include <string>

PlayScreen::PlayScreen(const PlaySettings& s) : settings(s), begin(std::chrono::steady_clock::now())
{
    beginlevel();
}

void PlayScreen::key(const KeyPress& press)
{
    if (press.scancode == KEY_ESC && !press.repeat) {
        endscreen();
        return;
    }
    if (replaying() || press.repeat)
        return;
    if (press.scancode == KEY_M) {
        muted = !muted;
    } else if (press.scancode == KEY_P) {
        pausedon = !pausedon;
    } else if (press.scancode == KEY_BACKSPACE) {
        rewind(1);
        rewound = true;
        rewindheld = 0;
    }
}

// Steps back, and shows the earliest pass reached.
void PlayScreen::rewind(int passes)
{
    bool moved = false;
    while (passes-- > 0 && rewindpass())
        moved = true;
    if (moved)
        tick<StageDisplay>();
}

void PlayScreen::pass()
{
    if (keyheld(KEY_ESC) || (replaying() && replaydone())) {
        endscreen();
        return;
    }
    if (!replaying() && (rewound || keyheld(KEY_BACKSPACE))) {
        // Held from the pass after the press on: faster the longer it is held.
        if (!rewound && keyheld(KEY_BACKSPACE)) {
            ++rewindheld;
            rewind(rewindheld <= 5 ? 1 : 1 << std::min(5, (rewindheld - 1) / 5));
        }
        rewound = false;
        readkeys();                      // a key tapped while stepping back does not act after it
        return;
    }
    if (pausedon) {
        readkeys();                      // a key tapped during the pause does not act after it
        return;
    }
    const unsigned keys = replaying() ? nextreplaykeys() : readkeys();
    gamepass(keys);
    if (replaying()) {
        if (recordingon())
            recordpass(keys);
    } else {
        keeppass(keys);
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
    drawframe(target, frameleft(target), frametop(target), framecell);
    frame.remember();
    return true;
}

// A level was completed in the last pass: the next one is reached.
void PlayScreen::levelcompleted()
{
    if (!settings.saveprogress || cannotsave)
        return;
    cannotsave = !saveprogress(progresspath(), curlevel + 1, stderr);
}

void PlayScreen::leave()
{
    if (replaying()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::printf("demo: %zu passes, level %d, player %d %d, %lld ms\n", replayedpasses(), curlevel, px, py,
                    static_cast<long long>(ms.count()));
        std::fflush(stdout);
    }
    if (settings.record) {
        std::string message;
        if (!saverecording(settings.record, recording(), settings.reads, message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            setexitstatus(1);
        }
    }
}
