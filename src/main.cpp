/*
 * Turns the options into one first screen and runs the screens from there, between init() and
 * deinit(). Modes are tried in a fixed order, so the editor wins over the menu, the menu over a
 * demo, and a plain game is what remains. The exit status comes from runscreens().
 */
#include "platform/desktop.h"
#include "platform/loop.h"
#include "platform/options.h"
#include "platform/start.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/viewer/viewer.h"

#include <memory>

int main(int argc, char** argv)
{
    const int status = prepare(argc, argv);
    if (status >= 0)
        return status;
    // Before init(), so a failed opening can return 2 with no deinit() owed.
    if (options.edit && !openeditor(options.edit, options.level, stderr))
        return 2;
    init();
    std::unique_ptr<Screen> first;
    if (options.edit) {
        first = openededitor();
    } else if (options.menu) {
        first = std::make_unique<SelectScreen>(startinglevel());
    } else if (options.playdemo) {
        first = std::make_unique<ViewerScreen>(givendemo(), options.playdemo, true);
    } else if (options.timedemo) {
        PlaySettings play;
        play.timedemo = true;
        first = std::make_unique<PlayScreen>(play, Session(givendemo(), options.timedemo));
    } else {
        PlaySettings play;
        play.saveprogress = !options.levels;
        if (options.record)
            play.atend = recorder(options.record, readsof(options));
        first = std::make_unique<PlayScreen>(play, Session());
    }
    const int exitstatus = runscreens(std::move(first));
    deinit();
    return exitstatus;
}
END_OF_MAIN()
