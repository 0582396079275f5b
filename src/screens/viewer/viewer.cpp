// The demo viewer.
#include "screens/viewer/viewer.h"

#include "platform/platform.h"

#include "platform/keyboard.h"
#include "rules/pass.h"
#include "platform/sound.h"

namespace {

// The speeds, in quarters of a pass per pass of the loop, and their names.
constexpr int speedquarters[] = {1, 2, 4, 8, 16, 32};
constexpr const char* speednames[] = {"1/4", "1/2", "1", "2", "4", "8"};
constexpr int speedcount = sizeof speedquarters / sizeof speedquarters[0];
constexpr int gamespeed = 2;            // the game's own: one pass per pass of the loop

// Any 21 passes in a row hold a tick of the game: the pause after an exit
// is 20 passes. A pass of the pause draws nothing, so the frame of a pass is
// that of the last tick up to it.
constexpr std::size_t passeswithatick = levelendpause + 1;

} // namespace

ViewerScreen::ViewerScreen(const Demo& d, std::string n, bool c, std::FILE* o, std::FILE* e)
    : demo(d), name(std::move(n)), closingline(c), out(o), err(e), below(std::make_unique<KeptGame>()),
      speedstep(gamespeed), begin(std::chrono::steady_clock::now())
{
    startfromlevel(demo.level);
    kept.push_back(savestate());
    tick<StageDisplay>();               // the level at its start, until the first pass
}

const char* ViewerScreen::speed() const { return speednames[speedstep]; }

void ViewerScreen::key(const KeyPress& press)
{
    const int code = press.scancode;
    if (code == KEY_RIGHT || code == KEY_LEFT) {
        // Held, the arrow steps on with the keyboard's repeat.
        pausedon = true;
        if (code == KEY_RIGHT && at < demo.passes.size())
            forward();
        else if (code == KEY_LEFT && at > 0)
            back();
        return;
    }
    if (press.repeat)
        return;
    if (code == KEY_ESC) {
        endscreen();
    } else if (code == KEY_SPACE) {
        pausedon = !pausedon;
        waited = 0;
    } else if (code == KEY_UP || code == KEY_PLUS_PAD || press.character == '+') {
        speedstep = std::min(speedstep + 1, speedcount - 1);
        waited = 0;
    } else if (code == KEY_DOWN || code == KEY_MINUS_PAD || press.character == '-') {
        speedstep = std::max(speedstep - 1, 0);
        waited = 0;
    } else if (code == KEY_M) {
        muted = !muted;
    }
}

void ViewerScreen::pass()
{
    readkeys();                          // the game's keys do nothing here, nor after the viewer
    if (keyheld(KEY_ESC) || (!pausedon && at == demo.passes.size())) {
        endscreen();
        return;
    }
    if (pausedon)
        return;
    const int quarters = speedquarters[speedstep];
    if (quarters < 4 && ++waited < 4 / quarters)
        return;
    waited = 0;
    for (int n = std::max(quarters / 4, 1); n > 0 && at < demo.passes.size() && !failed; --n)
        forward();
    if (speedstep == gamespeed && !failed)
        playsounds(passevents);
}

void ViewerScreen::forward()
{
    gamepass(demo.passes[at]);
    ++at;
    if (at % checkinterval == 0 && at / checkinterval == kept.size())
        kept.push_back(savestate());
    const std::string error = comparecheck(demo, at, name);
    if (!error.empty())
        differs(error);
}

// From a kept state at least 21 passes back (or the level's start), so that
// a tick of the game draws the frame again.
void ViewerScreen::back()
{
    const std::size_t to = at - 1;
    const std::size_t from = to >= passeswithatick ? (to - passeswithatick) / checkinterval * checkinterval : 0;
    restorestate(kept[from / checkinterval]);
    if (from == 0)
        tick<StageDisplay>();
    for (std::size_t i = from; i < to; ++i)
        gamepass(demo.passes[i]);
    at = to;
}

void ViewerScreen::differs(const std::string& error)
{
    std::fprintf(err, "%s\n", error.c_str());
    std::fflush(err);
    if (closingline)
        setexitstatus(1);
    failed = true;
    endscreen();
}

bool ViewerScreen::draw(BITMAP* target, bool redraw)
{
    if (!redraw && !frame.changed())
        return false;
    if (redraw)
        clear_to_color(target, makecol(0, 0, 0));    // around the frame, where a screen wider than it has room
    drawframe(target, frameleft(target), frametop(target), framecell);
    frame.remember();
    return true;
}

void ViewerScreen::leave()
{
    if (closingline && !failed) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::fprintf(out, "%s\n", replayline(at, demo.passes.size(), demo.checks.size(), ms.count()).c_str());
        std::fflush(out);
    }
    below->putback();
}
