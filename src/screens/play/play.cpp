// Playing the levels.
#include "screens/play/play.h"

#include "files/demofile.h"
#include "files/progress.h"
#include "files/records.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "screens/viewer/viewer.h"
#include "session/checks.h"

#include <algorithm>
#include <cstdio>
#include <string>

void pushplay(int n, bool saveprogress)
{
    PlaySettings settings;
    settings.frontend = true;
    settings.saveprogress = saveprogress;
    showpointer(false);
    pushscreen(std::make_unique<PlayScreen>(settings, Session(n)));
}

PlayScreen::PlayScreen(const PlaySettings& s, Session game)
    : settings(s), session(std::move(game)), begin(std::chrono::steady_clock::now())
{
    if (settings.frontend && !session.isreplay())
        session.keeprecords(loadrecords(recordspath(), stderr));
}

void PlayScreen::press(const Press& press)
{
    if (press.is(Back) && !press.repeat) {
        endscreen();
        return;
    }
    if (session.isreplay() || press.repeat)
        return;
    if (press.is(Mute))
        muted = !muted;
    if (press.is(Pause))
        pausedon = !pausedon;
    if (press.is(StepBack)) {
        session.backmove();
        rewound = rewinding = true;
        rewindheld = 0;
    }
    if (press.is(StepForward)) {
        session.forwardmove();
        rewound = true;                  // instead of a pass, as a step back
        rewinding = false;
    }
    if (press.is(Hint) && settings.frontend)
        askhint();
    if (session.position() < hinter.from())
        hinter.stop();                   // stepped back past where the hint was asked
}

// H: looks for a way on; while looking, stops; with a way on found from
// here, plays it in the viewer, which comes back here when it ends.
void PlayScreen::askhint()
{
    if (hinter.state() == Hinter::Searching) {
        hinter.stop();
        return;
    }
    const SearchVerdict& found = hinter.verdict();
    if (hinter.state() == Hinter::Found && found.kind == SearchVerdict::Solvable && !found.walkthrough.empty()) {
        // Back to where it was asked (the passes since, where no key was
        // held, can come again forward), then the way, and a second on the
        // exit to see it there.
        session.seek(hinter.from());
        std::vector<unsigned> keys = found.walkthrough;
        keys.insert(keys.end(), 10, 0u);
        pushscreen(std::make_unique<ViewerScreen>(Session(session.state(), keys, "the hint")));
        return;
    }
    hinter.start(session);
}

// Steps back, and shows the earliest pass reached.
void PlayScreen::rewind(int passes)
{
    while (passes-- > 0 && session.back()) {
    }
}

void PlayScreen::pass()
{
    if (actionheld(Back) || (session.isreplay() && session.position() == session.length())) {
        endscreen();
        return;
    }
    hinter.poll();
    if (!session.isreplay() && (rewound || (rewinding && actionheld(StepBack)))) {
        // Held from the pass after the press on: faster the longer it is held.
        if (!rewound && actionheld(StepBack)) {
            ++rewindheld;
            rewind(rewindheld <= 5 ? 1 : 1 << std::min(5, (rewindheld - 1) / 5));
        }
        rewound = false;
        readgameinput();                 // a key tapped while stepping back does not act after it
        return;
    }
    if (pausedon) {
        readgameinput();                 // a key tapped during the pause does not act after it
        return;
    }
    if (session.isreplay()) {
        replay();
        return;
    }
    rewinding = false;
    const unsigned keys = readgameinput();
    if (keys != 0)
        hinter.stop();                   // a move: the hint was for where the player was
    play(keys);
}

// A pass played from the player's keys, kept in the session's history.
void PlayScreen::play(unsigned keys)
{
    session.play(keys);
    played();
}

// The demo's next pass, compared with its check line.
void PlayScreen::replay()
{
    session.forward();
    if (!session.mismatch().empty()) {
        std::fprintf(stderr, "%s\n", session.mismatch().c_str());
        setexitstatus(1);
        endscreen();
        return;
    }
    played();
}

// The pass's sounds, and what it did: a level completed is the next one
// reached, and a run that beat its record is kept.
void PlayScreen::played()
{
    playsounds(session.events());
    if (const auto run = session.takerecord())
        if (saverecord(recordspath(), run->level, run->passes, run->run, stderr))
            session.recordkept(run->level, run->passes);
    if (!session.events().completed || !settings.saveprogress || cannotsave)
        return;
    cannotsave = !saveprogress(progresspath(), curlevel + 1, stderr);
}

// A timedemo draws and copies every pass, to time all the work of a pass.
bool PlayScreen::draw(BITMAP* target, bool redraw)
{
    session.showgrid();
    const std::string status = settings.frontend ? statusline() : "", cue = settings.frontend ? cueline() : "";
    const bool statuschanged = status != drawnstatus || cue != drawncue || hinter.path() != drawntrail;
    if (!redraw && !settings.timedemo && !statuschanged && !frame.changed())
        return false;
    if (redraw)
        clear_to_color(target, makecol(0, 0, 0));    // around the frame, where a screen wider than it has room
    drawframe(target, frameleft(target), frametop(target), framecell);
    drawtrail(target, frameleft(target), frametop(target), framecell, framefirstcolumn, framefirstrow, hinter.path());
    drawntrail = hinter.path();
    frame.remember();
    if (settings.frontend)
        drawstatus(target, status, cue);
    return true;
}

std::string PlayScreen::cueline() const
{
    const std::string hinted = hinter.cue(bindings());
    return hinted.empty() ? session.cueline(pausedon, muted) : hinted;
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
    if (session.isreplay() && !settings.frontend && session.mismatch().empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::printf("%s\n", replayline(session.position(), session.length(), session.checksmatched(), ms.count()).c_str());
        std::fflush(stdout);
    }
    if (settings.record) {
        std::string message;
        Demo checked = session.recording();
        addchecks(checked);
        if (!saverecording(settings.record, checked, settings.reads, message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            setexitstatus(1);
        }
    }
}
