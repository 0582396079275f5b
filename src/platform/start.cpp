// Start-up.
#include "platform/start.h"

#include "files/datadir.h"
#include "files/demofile.h"
#include "files/files.h"
#include "files/keysfile.h"
#include "files/levelfile.h"
#include "files/progress.h"
#include "files/settingsfile.h"
#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/mouse.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "rules/game.h"
#include "screens/editor/editor.h"
#include "screens/front.h"
#include "screens/host.h"
#include "session/levelset.h"
#include "session/sharecode.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    usedesktop();
    frontoptions().menu = options.menu;
    frontoptions().symbols = options.symbols;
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
    } else if (options.levels) {
        if (!loadlevelset(options.levels, stderr))
            return 2;
        frontoptions().levelsfile = options.levels;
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

// ---------------------------------------------------------------------------
// Opening a file for the editor
// ---------------------------------------------------------------------------

namespace {

std::string openedpath;
std::vector<DrawnLevel> openedlevels;
int openedlevel;
DocumentMark openedmark;

} // namespace

bool openeditor(const char* path, int n, std::FILE* err)
{
    struct stat info;
    std::vector<DrawnLevel> levels;
    FileMark mark;
    if (stat(path, &info) != 0) {
        std::string error;
        if (errno != ENOENT) {
            std::fprintf(err, "%s: %s\n", path, std::strerror(errno));
            return false;
        }
        if (!canreplace(path, error)) {
            std::fprintf(err, "%s\n", error.c_str());
            return false;
        }
        levels.emplace_back();   // a new set: one empty level
    } else if (!S_ISREG(info.st_mode)) {
        std::fprintf(err, "%s: not a regular file, so not a level set\n", path);
        return false;
    } else {
        // The text and the mark of the very file read: a save compares the
        // file with it first.
        std::string text, errors;
        if (!readmarked(path, maxlevelsetbytes, text, mark, errors)) {
            std::fprintf(err, "%s\n", errors.c_str());
            return false;
        }
        if (!readdrawnset(text, path, levels, errors)) {
            std::fputs(errors.c_str(), err);
            return false;
        }
    }
    if (n >= int(levels.size())) {
        std::fprintf(err, "%s: there is no level %d (the levels are 0 to %d)\n", path, n, int(levels.size()) - 1);
        return false;
    }
    openedpath = path;
    openedlevels = std::move(levels);
    openedlevel = n < 0 ? 0 : n;
    openedmark = DocumentMark{mark.exists, mark.size, mark.hash};
    return true;
}

std::unique_ptr<Screen> openededitor()
{
    return std::make_unique<EditorScreen>(openedpath, std::move(openedlevels), openedlevel, openedmark);
}
