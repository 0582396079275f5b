// The demo viewer.
#include "screens/viewer/viewer.h"

#include "screens/front.h"
#include "screens/host.h"
#include "screens/input.h"
#include "session/checks.h"

namespace {

// The speeds, in quarters of a pass per pass of the loop, and their names.
constexpr int speedquarters[] = {1, 2, 4, 8, 16, 32};
// Runs parallel to speedquarters: speedstep indexes both, so a speed added to one needs its name
// at the same place here, and gamespeed must stay the index of the entry 4.
constexpr const char* speednames[] = {"1/4", "1/2", "1", "2", "4", "8"};
constexpr int speedcount = sizeof speedquarters / sizeof speedquarters[0];
constexpr int gamespeed = 2;            // the game's own: one pass per pass of the loop

} // namespace

// Members are built in the order the class declares them, so below keeps the game before session
// is made.
ViewerScreen::ViewerScreen(const Demo& d, std::string n, bool c)
    : below(std::make_unique<KeepGame>()), session(d, std::move(n)), closingline(c), speedstep(gamespeed),
      begin(std::chrono::steady_clock::now())
{
}

// With closingline false, a replay that differs leaves the exit status alone and leave() says
// nothing.
ViewerScreen::ViewerScreen(Session replay)
    : below(std::make_unique<KeepGame>()), session(std::move(replay)), closingline(false), speedstep(gamespeed),
      begin(std::chrono::steady_clock::now())
{
}

const char* ViewerScreen::speed() const { return speednames[speedstep]; }

void ViewerScreen::press(const Press& press)
{
    // Handled before the test for repeats, which would otherwise stop a held key from stepping on.
    if (press.is(ViewerForward) || press.is(ViewerBack)) {
        // Held, the step repeats with the keyboard's repeat.
        pausedon = true;
        if (press.is(ViewerForward))
            playnext();
        else
            session.stepback();
        return;
    }
    if (press.repeat)
        return;
    if (press.is(Back)) {
        endscreen();
        return;
    }
    if (press.is(ViewerPause)) {
        pausedon = !pausedon;
        // The count towards the next slow pass starts afresh here and at each change of speed, so
        // a pass does not come early on a count from before.
        waited = 0;
    }
    if (press.is(Faster)) {
        // Stops at the last speed, as slowing down stops at index 0; speedstep thus always fits
        // both tables.
        speedstep = std::min(speedstep + 1, speedcount - 1);
        waited = 0;
    }
    if (press.is(Slower)) {
        speedstep = std::max(speedstep - 1, 0);
        waited = 0;
    }
    if (press.is(Mute))
        muted = !muted;
}

void ViewerScreen::pass()
{
    readgameinput();                     // the game's keys do nothing here, nor after the viewer
    // At the end the viewer closes by itself unless it holds its end or is paused; paused there,
    // the player can still step back.
    if (actionheld(Back) || (!pausedon && !hold && position() == length())) {
        endscreen();
        return;
    }
    if (pausedon)
        return;
    const int quarters = speedquarters[speedstep];
    // waited counts only below the game's speed. At 1 quarter 4 / 1 is 4: three passes of the loop
    // return and the fourth plays. At 2 quarters every second one plays.
    if (quarters < 4 && ++waited < 4 / quarters)
        return;
    waited = 0;
    // 32 quarters play 8 passes, and 1 or 2 quarters, which divide to 0, are raised to 1. The end
    // of the replay or a difference stops the loop early.
    for (int n = std::max(quarters / 4, 1); n > 0 && position() < length() && !failed; --n)
        playnext();
    if (speedstep == gamespeed && !failed)
        playsounds(session.events());
}

void ViewerScreen::playnext()
{
    // At the end nothing was played, so there is no new check to look at.
    if (!session.forward())
        return;
    if (!session.mismatch().empty())
        differs(session.mismatch());
}

// failed is set before endscreen(), as leave() reads it to hold back the closing line; it also
// stops the loop in pass() and its sounds.
void ViewerScreen::differs(const std::string& error)
{
    host().complain(error);
    if (closingline)
        setexitstatus(1);
    failed = true;
    endscreen();
}

void ViewerScreen::frontview(std::string what, bool holdatend)
{
    front = true;
    hold = holdatend;
    replayed = std::move(what);
}

std::string ViewerScreen::titleline() const
{
    const int n = session.state().curlevel;
    std::string line = "Level " + std::to_string(n);
    if (leveltitle[n][0])
        line += ": " + std::string(leveltitle[n]);
    return line + "   " + replayed;
}

std::string ViewerScreen::stateline() const
{
    const Bindings& b = bindings();
    const std::string at = "step " + std::to_string(position()) + " of " + std::to_string(length());
    // A replay with no passes is at its end from the start, and is not said to have ended.
    if (position() == length() && length() > 0)
        return "The replay has ended at " + at + ".   " + shownkey(b, Back) + " goes back   " +
               shownkey(b, ViewerBack) + " steps back";
    const std::string speedwords =
        speedstep == gamespeed ? "the game's speed" : std::string(speed()) + " times the game's speed";
    return std::string(pausedon ? "Paused" : "Playing at " + speedwords) + ", " + at + keysline();
}

std::string ViewerScreen::keysline() const
{
    const Bindings& b = bindings();
    return "   " + shownkey(b, ViewerPause) + " pause   " + shownkey(b, ViewerBack) + " " +
           shownkey(b, ViewerForward) + " step   " + shownkey(b, Faster) + " " + shownkey(b, Slower) + " speed   " +
           shownkey(b, Back) + " back";
}

bool ViewerScreen::draw(Canvas& canvas, bool redraw)
{
    session.showgrid();
    if (front) {
        const std::string title = titleline(), state = stateline();
        // The lines are compared as well as the grid, since a pause or a new speed changes only
        // the words.
        if (!redraw && title == drawntitle && state == drawnstate && !grid.changed())
            return false;
        // The band below is laid out for the longest state line, so that the
        // level stays where it is.
        const std::string widest = "Playing at 1/4 times the game's speed, step " + std::to_string(length()) +
                                   " of " + std::to_string(length()) + keysline();
        const View view = placeview(canvas, level[session.state().curlevel], widest);
        drawview(canvas, view, title, state, position() == length() ? ink().cue : ink().dim);
        drawncell = view.camera.cell;
        drawncamera = view.camera;
        // What was drawn is remembered only once it is on the canvas, for the next call to compare
        // with.
        grid.remember();
        drawntitle = title;
        drawnstate = state;
        return true;
    }
    if (!redraw && !frame.changed())
        return false;
    if (redraw)
        canvas.fill(0, 0, canvas.width(), canvas.height(), black);  // around the frame, where a screen wider than it has room
    drawframeinlook(canvas);
    drawncell = frontoptions().framecell;
    frame.remember();
    return true;
}

void ViewerScreen::leave()
{
    // After a difference the complaint has been said already, and the closing line would follow a
    // replay that was cut short.
    if (closingline && !failed) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        host().say(session.closingline(ms.count()));
    }
    // Letting go of the kept game puts it back as the viewer found it, so this comes last, once
    // the replay has given its closing line.
    below.reset();
}
