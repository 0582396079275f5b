// Playing the levels.
#include "screens/play/play.h"

#include "screens/host.h"
#include "screens/input.h"
#include "screens/store.h"
#include "screens/viewer/viewer.h"
#include "session/checks.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

int levelleft = -1;                     // the level a front end's play screen ended on

} // namespace

Keeper gamekeeper()
{
    return Keeper([](int reached, bool patient, std::string& why) { return store().keepprogress(reached, patient, why); },
                  [](const RecordRun& run, bool patient, std::string& why) { return store().keeprecord(run, patient, why); },
                  [](const std::string& line) { host().complain(line); });
}

Keeper& keeper()
{
    static Keeper kept = gamekeeper();
    return kept;
}

bool cardbefore(int n)
{
    GameSettings& kept = gamesettings();
    if (!frontend() || n != 0 || !builtinlevelsinplay() || kept.cardseen)
        return false;
    const GameSettings before = kept;
    kept.cardseen = true;
    std::string error;
    if (!keepsettings(before, error))
        host().complain(error);
    return true;
}

void pushplay(int n, bool saveprogress, const std::string& back)
{
    PlaySettings settings;
    settings.frontend = true;
    settings.saveprogress = saveprogress;
    settings.back = back;
    settings.card = cardbefore(n);
    host().showpointer(false);
    pushscreen(std::make_unique<PlayScreen>(settings, Session(n)));
}

int takelevelleft()
{
    const int n = levelleft;
    levelleft = -1;
    return n;
}

PlayScreen::PlayScreen(const PlaySettings& s, Session game)
    : settings(s), session(std::move(game)), begin(std::chrono::steady_clock::now()), card(s.card)
{
    if (settings.frontend && !session.isreplay()) {
        session.keeprecords(store().records());
        session.setkeyline(keyline(bindings(), settings.back));
    }
}

void PlayScreen::press(const Press& press)
{
    if (card) {
        // Any key puts the card away, and does nothing else: not even a
        // move in the pass that follows.
        if (!press.repeat) {
            card = false;
            readgameinput();
        }
        return;
    }
    if (settings.frontend && press.is(Help) && !press.repeat) {
        card = true;
        return;
    }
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
    if (found.kind == SearchVerdict::Solvable && !found.walkthrough.empty()) {
        // Back to where it was asked (the passes since, where no key was
        // held, can come again forward), then the way, and a second on the
        // exit to see it there.
        session.seek(hinter.from());
        std::vector<unsigned> keys = found.walkthrough;
        keys.insert(keys.end(), 10, 0u);
        auto viewer = std::make_unique<ViewerScreen>(Session(session.state(), keys, "the hint"));
        if (settings.frontend)
            viewer->frontview("the hint's way on", false);
        pushscreen(std::move(viewer));
        return;
    }
    hinter.start(session);
}

// Steps back, and shows the earliest pass reached.
void PlayScreen::rewind(int passes)
{
    while (passes-- > 0 && session.stepback()) {
    }
}

void PlayScreen::pass()
{
    keeper().pass();
    takesaved();
    if (card) {
        readgameinput();                 // the game stands still under the card
        cardpass();
        return;
    }
    if (actionheld(Back) || (session.isreplay() && session.position() == session.length())) {
        endscreen();
        return;
    }
    hinter.poll();
    if (hinter.helps())
        session.hintshown();             // the level is played with a hint now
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
        replaynext();
        return;
    }
    rewinding = false;
    const unsigned keys = readgameinput();
    if (ismove(keys))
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
void PlayScreen::replaynext()
{
    session.forward();
    if (!session.mismatch().empty()) {
        host().complain(session.mismatch());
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
    if (session.events().completed && settings.saveprogress)
        keeper().reached(curlevel + 1);
    if (const auto run = session.takerecord())
        keeper().record(*run);
    takesaved();
}

// The records saved, now or late: the session holds its next runs against
// them, and calls a run just played a new best once it is kept.
void PlayScreen::takesaved()
{
    for (const RecordRun& run : keeper().takekept())
        session.recordkept(run);
}

// A timedemo draws and copies every pass, to time all the work of a pass.
bool PlayScreen::draw(Canvas& canvas, bool redraw)
{
    session.showgrid();
    if (settings.frontend)
        return drawfront(canvas, redraw);
    if (!redraw && !settings.timedemo && !frame.changed())
        return false;
    if (redraw)
        canvas.fill(0, 0, canvas.width(), canvas.height(), black);  // around the frame, where a screen wider than it has room
    drawframeinlook(canvas);
    drawncell = frontoptions().framecell;
    frame.remember();
    return true;
}

// The level through the camera, the status line above it and the cue below;
// the card over them while it shows.
bool PlayScreen::drawfront(Canvas& canvas, bool redraw)
{
    const std::string status = statusline(), cue = cueline();
    if (!redraw && !card && status == drawnstatus && cue == drawncue && card == carddrawn &&
        hinter.path() == drawntrail && !grid.changed())
        return false;
    const View view = placeview(canvas, level[session.state().curlevel], keyline(bindings(), settings.back));
    const bool said = session.state().levelendtimer > 0 || pausedon || muted;
    drawview(canvas, view, status, cue, said ? ink().cue : ink().dim);
    const Camera& c = view.camera;
    drawtrail(canvas, c.left, c.top, c.cell, c.column, c.row, hinter.path(), lookinforce());
    drawncell = c.cell;
    drawncamera = c;
    drawntrail = hinter.path();
    grid.remember();
    if (card)
        drawcard(canvas, settings.back);
    drawnstatus = status;
    drawncue = cue;
    carddrawn = card;
    return true;
}

std::string PlayScreen::cueline() const
{
    // The hint names keys as the player presses them: on a touch screen, by
    // the touch buttons' symbols.
    const std::string hinted = hinter.cue([](Action a) {
        const std::string touched = host().touchname(a);
        return touched.empty() ? keyname(a, bindings()) : touched;
    });
    if (!hinted.empty())
        return hinted;
    const std::string cue = session.cueline(pausedon, muted), saved = keeper().cue();
    if (saved.empty())
        return cue;
    // What waits to be saved, or was saved late, is said after what
    // happened, in the place of the keys.
    return cue == keyline(bindings(), settings.back) ? saved : cue + "   " + saved;
}

// Paused, with nothing looked for or stepped back: nothing moves until a
// key does.
bool PlayScreen::still() const
{
    return pausedon && !card && !rewinding && hinter.state() != Hinter::Searching;
}

void PlayScreen::leave()
{
    keeper().flush();
    if (settings.frontend)
        levelleft = session.state().curlevel;
    if (session.isreplay() && !settings.frontend && session.mismatch().empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        host().say(session.closingline(ms.count()));
    }
    if (settings.atend)
        settings.atend(session);
}
