// The screens and the loop that runs them.
#include "screens/screen.h"

#include "screens/host.h"
#include "screens/input.h"

#include <vector>

namespace {

std::vector<std::unique_ptr<Screen>> screens;   // the one on top last
int ending;                                     // screens to end at the end of this pass
int status;
bool redraw = true;

// Ends the screens asked to end; the one that comes back on top redraws.
void endscreens()
{
    for (; ending > 0 && !screens.empty(); --ending) {
        screens.back()->leave();
        screens.pop_back();
        redraw = true;
    }
    ending = 0;
}

// The close button: every screen is asked, from the top down. The first that
// says no comes on top, the screens above it ending; if none says no, the
// game ends.
void askclose()
{
    for (std::size_t i = screens.size(); i-- > 0;)
        if (!screens[i]->closing()) {
            ending = int(screens.size() - 1 - i);
            return;
        }
    endgame();
}

} // namespace

bool deliverpresses(Screen& screen)
{
    const std::size_t below = screens.size();
    QueuedPress queued;
    while (!ending && screens.size() == below && nextpress(queued))
        screen.press(Press{bindings().actionsof(queued.press, screen.contexts()), queued.repeat,
                           queued.press.character, queued.press.input, queued.press.control});
    return !ending && screens.size() == below;
}

void pushscreen(std::unique_ptr<Screen> screen) { screens.push_back(std::move(screen)); }

void endscreen() { ++ending; }

void endgame() { ending = int(screens.size()); }

void setexitstatus(int s) { status = s; }

int exitstatus() { return status; }

Screen* topscreen() { return screens.empty() ? nullptr : screens.back().get(); }

void redrawscreens() { redraw = true; }

void startscreens(std::unique_ptr<Screen> first)
{
    screens.clear();
    ending = 0;
    status = 0;
    redraw = true;
    pushscreen(std::move(first));
}

PassDone runpass(Canvas& canvas, bool close)
{
    if (screens.empty())
        return PassDone{true, false, false};
    Screen* top = screens.back().get();
    const std::size_t below = screens.size();
    deliverpresses(*top);
    if (close)
        askclose();
    if (!ending && screens.size() == below)
        top->pass();
    endscreens();
    if (screens.empty())
        return PassDone{true, false, false};
    if (screens.size() != below)
        redraw = true;               // a screen was opened
    if (screens.back().get() != top) {
        // The game's keys tapped and the clicks made for one screen are not
        // the next one's.
        readgameinput();
        forgetclicks();
    }
    top = screens.back().get();
    const bool drew = top->draw(canvas, redraw);
    redraw = false;
    return PassDone{false, drew, top->paced()};
}
