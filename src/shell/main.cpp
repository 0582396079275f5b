#include "editor.h"
#include "options.h"
#include "play.h"
#include "start.h"
#include "timeline.h"

#include <memory>

int main(int argc, char** argv)
{
    const int status = prepare(argc, argv);
    if (status >= 0)
        return status;
    init();
    PlaySettings play;
    play.timedemo = options.timedemo != nullptr;
    play.saveprogress = !options.levels && !replaying();
    play.record = options.record;
    const int exitstatus = runscreens(options.edit ? openededitor() : std::make_unique<PlayScreen>(play));
    deinit();
    return exitstatus;
}
END_OF_MAIN()
