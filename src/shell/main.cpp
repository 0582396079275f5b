/*
 * Turns the command line into a first screen and hands it to runscreens(), whose result becomes
 * the exit status; prepare() comes first and may end the program with a status of its own.
 */
#include "editor.h"
#include "options.h"
#include "play.h"
#include "select.h"
#include "start.h"
#include "timeline.h"
#include "viewer.h"

#include <memory>

int main(int argc, char** argv)
{
    const int status = prepare(argc, argv);
    if (status >= 0)
        return status;
    if (options.edit) {
        // Opened before init(), so a failure returns with nothing for deinit() to undo.
        if (!openeditor(options.edit, options.level, stderr))
            return 2;
        init(editorwidth, editorheight);
    } else {
        init();
    }
    std::unique_ptr<Screen> first;
    if (options.edit) {
        first = openededitor();
    } else if (options.menu) {
        first = std::make_unique<SelectScreen>(startinglevel());
    } else if (options.playdemo) {
        first = std::make_unique<ViewerScreen>(givendemo(), options.playdemo, true);
    } else {
        PlaySettings play;
        play.timedemo = options.timedemo != nullptr;
        // Progress counts only for the built-in levels played without a replay.
        play.saveprogress = !options.levels && !replaying();
        play.record = options.record;
        play.reads = readsof(options);
        first = std::make_unique<PlayScreen>(play);
    }
    const int exitstatus = runscreens(std::move(first));
    deinit();
    return exitstatus;
}
END_OF_MAIN()
