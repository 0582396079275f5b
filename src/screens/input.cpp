// Input as the screens take it.
#include "screens/input.h"

#include "screens/host.h"

#include <mutex>

namespace {

Bindings inforce;

// The presses since the last snapshot, for the pass's input; and the
// presses not yet taken by the screens, oldest first. Both are emptied every
// pass; should either fill, the newest presses are dropped.
constexpr int queuesize = 256;
std::mutex queuelock;
InputPress latched[queuesize];
int latchedcount;
QueuedPress queue[queuesize];
int queuehead, queuelength;

constexpr int clicksize = 64;
Click clicks[clicksize];
int clickhead, clicklength;

bool isdown(int input) { return host().inputdown(input); }

} // namespace

Bindings& bindings() { return inforce; }

void pressinput(const InputPress& press, bool repeat)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (!repeat && latchedcount < queuesize)
        latched[latchedcount++] = press;
    if (queuelength < queuesize)
        queue[(queuehead + queuelength++) % queuesize] = QueuedPress{press, repeat};
}

void typedby(int input, int character)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (queuelength > 0) {
        InputPress& last = queue[(queuehead + queuelength - 1) % queuesize].press;
        if (last.input == input && last.character == 0)
            last.character = character;
    }
    if (latchedcount > 0) {
        InputPress& last = latched[latchedcount - 1];
        if (last.input == input && last.character == 0)
            last.character = character;
    }
}

void clickat(int x, int y, int button)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (clicklength < clicksize)
        clicks[(clickhead + clicklength++) % clicksize] = Click{x, y, button};
}

unsigned readgameinput()
{
    // The held keys first, then the latch: a press that comes in between
    // still counts in this pass, and is not left latched for the next.
    const bool control = host().controldown();
    Actions actions = 0;
    for (int a = 0; a < gameactions; ++a)
        if (inforce.held(Action(a), isdown, control))
            actions |= bit(Action(a));
    const std::lock_guard<std::mutex> hold(queuelock);
    for (int i = 0; i < latchedcount; ++i)
        actions |= inforce.actionsof(latched[i], Playing);
    latchedcount = 0;
    return gameinput(actions);
}

bool actionheld(Action a) { return inforce.held(a, isdown, host().controldown()); }

bool nextpress(QueuedPress& press)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (queuelength == 0)
        return false;
    press = queue[queuehead];
    queuehead = (queuehead + 1) % queuesize;
    --queuelength;
    return true;
}

bool nextclick(Click& click)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (clicklength == 0)
        return false;
    click = clicks[clickhead];
    clickhead = (clickhead + 1) % clicksize;
    --clicklength;
    return true;
}

void forgetclicks()
{
    const std::lock_guard<std::mutex> hold(queuelock);
    clickhead = clicklength = 0;
}

void forgetinputs()
{
    host().forgetdown();
    const std::lock_guard<std::mutex> hold(queuelock);
    latchedcount = 0;
    queuehead = queuelength = 0;
}
