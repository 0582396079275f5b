// Playing the levels.
#include "screens/play/play.h"

#include "session/checks.h"
#include "par.h"
#include "rules/pass.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "files/progress.h"
#include "platform/sound.h"
#include "session/timeline.h"
#include "files/demofile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int deathcuepasses = 15;      // how long "back to the start" shows

} // namespace

int levelpar(int n) { return builtinlevelsinplay() && n < builtinlevelcount ? builtinpar[n] : 0; }

void pushplay(int n, bool saveprogress)
{
    curlevel = n;
    initlevel();
    PlaySettings settings;
    settings.frontend = true;
    settings.saveprogress = saveprogress;
    showpointer(false);
    pushscreen(std::make_unique<PlayScreen>(settings));
}

PlayScreen::PlayScreen(const PlaySettings& s) : settings(s), begin(std::chrono::steady_clock::now())
{
    beginlevel();
    tick<StageDisplay>();               // the level at its start, until the first pass
    if (settings.frontend)
        records = loadrecords(recordspath(), stderr);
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
    if (moved) {
        tick<StageDisplay>();
        deathcue = 0;
        if (levelendtimer == 0)
            completedin = 0;
    }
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
    if (replaying())
        play(nextreplaykeys(), false);
    else
        play(readkeys(), true);
}

// A pass played, kept in the level's history (a replay's is only recorded,
// when recording), with its sounds and what it tells the player.
void PlayScreen::play(unsigned keys, bool kept)
{
    gamepass(keys);
    if (kept)
        keeppass(keys);
    else if (recordingon())
        recordpass(keys);
    if (!kept && !replaycheck()) {
        std::fprintf(stderr, "%s\n", replayerror().c_str());
        setexitstatus(1);
        endscreen();
        return;
    }
    playsounds(passevents);
    if (deathcue > 0)
        --deathcue;
    if (passevents.died)
        deathcue = deathcuepasses;
    if (passevents.newlevel)
        completedin = 0;
    if (passevents.completed)
        levelcompleted();
}

// A timedemo draws and copies every pass, to time all the work of a pass.
bool PlayScreen::draw(BITMAP* target, bool redraw)
{
    const std::string status = settings.frontend ? statusline() : "", cue = settings.frontend ? cueline() : "";
    const bool statuschanged = status != drawnstatus || cue != drawncue;
    if (!redraw && !settings.timedemo && !statuschanged && !frame.changed())
        return false;
    if (redraw)
        clear_to_color(target, makecol(0, 0, 0));    // around the frame, where a screen wider than it has room
    drawframe(target, frameleft(target), frametop(target), framecell);
    frame.remember();
    if (settings.frontend)
        drawstatus(target, status, cue);
    return true;
}

// A level was completed in the last pass: the next one is reached.
void PlayScreen::levelcompleted()
{
    if (settings.frontend && !replaying())
        keeprecord();
    if (!settings.saveprogress || cannotsave)
        return;
    cannotsave = !saveprogress(progresspath(), curlevel + 1, stderr);
}

// The run of this attempt is the level's record if it took fewer passes than
// the one kept. A run that began with a death on a level with a boulder
// cannot be replayed from the level's start alone (the boulder had already
// rolled on when the player was put back): the whole level kept since it
// began is the run then.
void PlayScreen::keeprecord()
{
    const unsigned long long level = levelhash(curlevel);
    completedin = int(attemptpasses());
    const auto kept = records.find(level);
    bestbefore = kept == records.end() ? 0 : kept->second;
    if (bestbefore != 0 && bestbefore <= completedin)
        return;
    Demo run;
    run.level = curlevel;
    run.passes = attemptkeys();
    if (!reachesexit(run))
        run.passes = levelkeys();
    if (!reachesexit(run))
        return;
    run.comment = "the best run of level " + std::to_string(curlevel) + ": " + std::to_string(completedin) + " passes";
    if (saverecord(recordspath(), level, completedin, run, stderr))
        records[level] = completedin;
}

std::string PlayScreen::statusline() const
{
    const int n = curlevel;
    std::string line = "Level " + std::to_string(n);
    if (leveltitle[n][0])
        line += ": " + std::string(leveltitle[n]);
    line += "   passes " + std::to_string(attemptpasses());
    const auto kept = records.find(levelhash(n));
    if (kept != records.end())
        line += "   best " + std::to_string(kept->second);
    if (const int par = levelpar(n))
        line += "   par " + std::to_string(par);
    return line;
}

std::string PlayScreen::cueline() const
{
    std::string cue;
    if (levelendtimer > 0 && completedin > 0) {
        cue = "Level complete in " + std::to_string(completedin) + " passes";
        if (const int par = levelpar(curlevel))
            cue += ", par " + std::to_string(par);
        if (bestbefore == 0 || completedin < bestbefore)
            cue += bestbefore == 0 ? ": your first" : ": a new best (was " + std::to_string(bestbefore) + ")";
        else
            cue += ", best " + std::to_string(bestbefore);
    } else if (deathcue > 0) {
        cue = "Ouch! Back to the start";
    }
    if (pausedon)
        cue += std::string(cue.empty() ? "" : "   ") + "Paused: P to go on";
    if (muted)
        cue += std::string(cue.empty() ? "" : "   ") + "Sound off: M";
    if (cue.empty() && !replaying())
        cue = "Backspace: step back   R: restart   Esc: levels";
    return cue;
}

// The status line above the level and the cue below it, each on a black
// band across the frame, outside the level's 20 x 20 cells.
void PlayScreen::drawstatus(BITMAP* target, const std::string& status, const std::string& cue)
{
    const int scale = textscale(framecell);
    const int band = textline * scale;
    const int left = frameleft(target), top = frametop(target);
    const int right = left + framecolumns * framecell - 1, bottom = top + framerows * framecell - 1;
    const int black = makecol(0, 0, 0), white = makecol(255, 255, 255), yellow = makecol(255, 255, 0);
    rectfill(target, left, top, right, top + band - 1, black);
    rectfill(target, left, bottom - band + 1, right, bottom, black);
    drawtext(target, left + 2 * scale, top + 2 * scale, scale, white, status.c_str());
    drawtext(target, left + 2 * scale, bottom - band + 1 + 2 * scale, scale, yellow, cue.c_str());
    drawnstatus = status;
    drawncue = cue;
}

void PlayScreen::leave()
{
    if (replaying() && !settings.frontend && replayerror().empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::printf("%s\n", replayline(replayedpasses(), replaylength(), replaychecksmatched(), ms.count()).c_str());
        std::fflush(stdout);
    }
    if (settings.record) {
        std::string message;
        Demo checked = recording();
        addchecks(checked);
        if (!saverecording(settings.record, checked, settings.reads, message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            setexitstatus(1);
        }
    }
}
