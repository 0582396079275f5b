#include "files/demofile.h"
#include "platform/desktop.h"
#include "platform/loop.h"
#include "platform/options.h"
#include "platform/start.h"
#include "screens/host.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/viewer/viewer.h"
#include "session/checks.h"

#include <memory>

namespace {

// --record: the passes kept, with their check lines, written when the game
// ends (or kept elsewhere, and said, when the file cannot be written).
void keeprecording(const Session& session)
{
    std::string message;
    Demo checked = session.recording();
    addchecks(checked);
    if (!saverecording(options.record, checked, readsof(options), message)) {
        host().complain(message);
        setexitstatus(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int status = prepare(argc, argv);
    if (status >= 0)
        return status;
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
            play.atend = keeprecording;
        first = std::make_unique<PlayScreen>(play, Session());
    }
    const int exitstatus = runscreens(std::move(first));
    deinit();
    return exitstatus;
}
END_OF_MAIN()
