// The loop that runs the screens.
#include "platform/loop.h"

#include "platform/input.h"
#include "platform/platform.h"

BitmapCanvas& framecanvas()
{
    static BitmapCanvas canvas(&buffer);
    return canvas;
}

// Each pass's frame goes to the screen as soon as it is drawn, then the
// pass waits for its deadline.
int runscreens(std::unique_ptr<Screen> first)
{
    startscreens(std::move(first));
    startpacing();
    for (;;) {
        pollinput();
        pollpads();
        const PassDone done = runpass(framecanvas(), closerequested() || leaveheld());
        if (done.over)
            break;
        if (done.drew || screenreturned())
            showframe();
        if (done.paced)
            waitforpass();
    }
    return exitstatus();
}
