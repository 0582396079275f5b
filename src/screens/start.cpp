// Start-up.
#include "screens/start.h"

#include "files/datadir.h"
#include "files/files.h"
#include "files/keysfile.h"
#include "rules/game.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/mouse.h"
#include "screens/options.h"
#include "platform/platform.h"
#include "files/progress.h"
#include "platform/sound.h"
#include "files/demofile.h"
#include "files/levelfile.h"
#include "files/settingsfile.h"
#include "screens/front.h"
#include "session/sharecode.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int startlevel;
Demo demogiven;

} // namespace

int prepare(int argc, char** argv)
{
    const int status = parseoptions(argc, argv, options, stdout, stderr);
    if (status >= 0)
        return status;
    // A clock the on-screen tests drive, for developers (README, Tests).
    if (const char* clock = std::getenv("PORTS_TESTCLOCK"); clock && *clock) {
        std::string error;
        if (!usetestclock(clock, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    loadkeys(keyspath(), bindings(), stderr);
    // The player's settings are the front end's; the game started without
    // --menu plays as its options say.
    if (options.menu)
        gamesettings() = loadsettings(settingspath(), stderr);
    muted = options.mute || (options.menu && !gamesettings().sound);
    if (options.edit)
        return -1;                       // the editor opens its file itself
    // --levels takes a file, or a share link or its code ("#level=CODE"):
    // a file that is there is read as a file, whatever its name holds.
    std::string code;
    if (options.levels && !present(options.levels) && sharecodein(options.levels, code)) {
        std::vector<std::string> errors;
        const bool good = takesharecode(code, errors);
        for (const std::string& line : errors)
            std::fprintf(stderr, "%s\n", line.c_str());
        if (!good) {
            // A word that could have been meant as a file, not a link or
            // its "#level=" fragment: how it was told a code.
            const std::string given = options.levels;
            if (given[0] != '#' && given.find("://") == std::string::npos)
                std::fprintf(stderr,
                             "%s: --levels '%s' names no file, so it was read as a share code (a link or code with "
                             "'#level=', or one that starts with 'level=')\n",
                             gamename, options.levels);
            return 2;
        }
    } else if (options.levels && !loadlevelset(options.levels, stderr)) {
        return 2;
    }
    if (options.level > lastlevel) {
        std::fprintf(stderr, "%s: there is no level %d (the levels are 0 to %d)\nTry '%s --help' for more information.\n",
                     argv[0], options.level, lastlevel, argv[0]);
        return 2;
    }
    startlevel = options.level >= 0 ? options.level : 0;
    if (options.resume)
        startlevel = loadprogress(progresspath(), stderr);

    if (const char* path = options.playdemo ? options.playdemo : options.timedemo) {
        Demo demo;
        std::string error;
        if (!readdemo(path, demo, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        startlevel = demo.level;
        demogiven = demo;
    }
    if (options.record) {
        // Refuse now a file that could not be written at the end.
        std::string error;
        if (!recordable(options.record, readsof(options), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    return -1;
}

const Demo& givendemo() { return demogiven; }

void init()
{
    if (options.edit) {
        openeditorwindow(options.scale, options.scalefit);
    } else if (options.menu && !options.windowed && !options.scalegiven) {
        // The front end's picture: the size the player chose, at first as
        // large as fits.
        const ScreenChoice c = screenchoice(gamesettings().picture);
        openscreen(c.windowed, c.scale, c.scalegiven, c.scalefit);
    } else {
        openscreen(options.windowed, options.scale, options.scalegiven, options.scalefit);
    }
    // No timer: the main loop paces itself, and a driver that needs the
    // library's timer installs it by itself.
    startinput();
    startmouse();
    quietx();
    startsound();
    loadsamples(programdir());

    curlevel = startlevel;
    initlevel();
}

int startinglevel() { return startlevel; }

void deinit()
{
    clear_keybuf();
}
