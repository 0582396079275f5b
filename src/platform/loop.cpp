// The loop that runs the screens.
#include "platform/loop.h"

#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform.h"

#include <vector>

namespace {

std::vector<std::unique_ptr<Screen>> screens;   // the one on top last
int ending;                                     // screens to end at the end of this pass
int exitstatus;

// Ends the screens asked to end; the one that comes back on top redraws.
void endscreens(bool& redraw)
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

void setexitstatus(int status) { exitstatus = status; }

// Each pass's frame goes to the screen as soon as it is drawn, then the
// pass waits for its deadline.
int runscreens(std::unique_ptr<Screen> first)
{
    screens.clear();
    ending = 0;
    exitstatus = 0;
    pushscreen(std::move(first));
    bool redraw = true;

    startpacing();
    for (;;) {
        pollinput();
        pollpads();
        Screen* top = screens.back().get();
        const std::size_t below = screens.size();
        deliverpresses(*top);
        if (closerequested() || leaveheld())
            askclose();
        if (!ending && screens.size() == below)
            top->pass();
        endscreens(redraw);
        if (screens.empty())
            break;
        if (screens.size() != below)
            redraw = true;           // a screen was opened
        if (screens.back().get() != top) {
            // The game's keys tapped and the clicks made for one screen
            // are not the next one's.
            readgameinput();
            forgetclicks();
        }
        top = screens.back().get();
        const bool drew = top->draw(buffer, redraw);
        redraw = false;
        if (drew || screenreturned())
            showframe();
        if (top->paced())
            waitforpass();
    }
    return exitstatus;
}
