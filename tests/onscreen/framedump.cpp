// Replays a demo headless and saves the frame that the game would have on
// the screen at the end, to compare with screenshots of the real program.
//
//   framedump LEVEL OUT.bmp [TOKEN ...]
//   framedump DEMOFILE OUT.bmp
//   framedump --select CHOICE OUT.bmp [WxH]
//   framedump --front WxH LEVEL OUT.bmp [--symbols] [--card] [TOKEN ...]
//   framedump --viewer DEMOFILE OUT-%d.bmp
//
// The first form is a demo written on the command line: it starts on LEVEL,
// and each TOKEN is one token of a demo ("-" for no key, or key names
// joined by "+", optionally followed by "*N"). With no TOKEN one pass runs
// with no key. Both forms go through the game's own demo reader, so a
// timeline that the game would refuse is refused here too. Every pass runs
// as the game's main loop runs it while replaying: a game tick, or a pass
// of the level-end pause while one is running.
//
// The third form draws the level select with level CHOICE chosen, as
// `game --menu` shows it on a screen of W x H pixels (800 x 600 unless
// given), with the progress and the records of the data directory in the
// environment.
//
// The fourth draws level LEVEL played from the level select (as `game
// --menu` plays it, with the default keys) on a screen of W x H pixels,
// after the passes of the TOKENs (none: the level at its start), with
// --symbols in the symbols look, with --card under the card of keys and
// colours (as the first start of level 0 shows it, before any pass), and
// prints where the camera put the level: "camera CELL LEFT TOP", the cell's
// size and the pixel of level cell (0, 0), "cells X0 Y0 X1 Y1", the level's
// cells that are not Void, from the first to the last, and "bands ABOVE
// BELOW", the heights of the bands of text at the top and the bottom.
//
// The fifth draws the demo viewer of the level select (W on level 0, as
// `game --menu` shows a walkthrough) on 800 x 600 pixels, paused on each of
// the demo's passes in turn: OUT-P.bmp is the viewer paused with pass P
// shown (0: the level at its start).
//
// If OUT contains "%d", the frame of every pass is saved, numbered from 1,
// and as number 0 the level at its start, as the demo viewer shows it before
// the first pass.
// Every pass prints "pass N level L player X Y", followed by "boulder X Y"
// while the level has a boulder and "beam X Y" while a beam is in flight.
// At the end comes the line the game prints after a replay, without the
// time: "demo: P passes, S steps, level L, player X Y", followed by ", K
// checks matched" when the demo has check lines and ", set complete" when it
// completed the last level of its set. A demo that differs from one of
// its check lines stops there with the game's message, and status 1.
#include "session/demo.h"
#include "platform/draw.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/options.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/viewer/viewer.h"
#include "session/session.h"
#include "files/demofile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Demo demo;

bool isnumber(const char* text) { return *text && std::strspn(text, "0123456789") == std::strlen(text); }

bool readsize(const char* text, int& w, int& h)
{
    char tail = 0;
    return std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0;
}

// The front end's play screen, drawn after the steps.
int front(int argc, char** argv)
{
    int w, h;
    if (argc < 5 || !readsize(argv[2], w, h) || !isnumber(argv[3]) || !startheadless())
        return 2;
    int first = 5;
    bool card = false;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
        if (std::strcmp(argv[first], "--symbols") == 0)
            frontoptions().symbols = true;
        else if (std::strcmp(argv[first], "--card") == 0)
            card = true;
        else
            return 2;
    }
    const int n = std::atoi(argv[3]);
    std::string error;
    if (!parsetokens(n, argv + first, argc - first, "(command line)", demo, error)) {
        std::fprintf(stderr, "framedump: %s\n", error.c_str());
        return 2;
    }
    if (first == argc)
        demo.passes.clear();             // no pass at all: the level as it starts
    PlaySettings settings;
    settings.frontend = true;
    settings.card = card;
    PlayScreen play(settings, Session(n));
    for (unsigned keys : demo.passes)
        play.step(keys);
    BITMAP* target = create_bitmap(w, h);
    if (!target)
        return 1;
    BitmapCanvas canvas(target);
    play.draw(canvas, true);
    const View view = placeview(canvas, level[curlevel], keyline(bindings(), settings.back));
    std::printf("camera %d %d %d\n", view.camera.cell, view.camera.levelleft, view.camera.leveltop);
    int x0 = levelsize, y0 = levelsize, x1 = -1, y1 = -1;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            if (level[curlevel][y][x] != Void) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    std::printf("cells %d %d %d %d\n", x0, y0, x1, y1);
    std::printf("bands %d %d\n", view.above, view.below);
    return save_bitmap(argv[4], target, nullptr) == 0 ? 0 : 1;
}

// Saves b as the file the pattern names for a pass (its %d the pass); says
// so when it cannot.
bool saveframe(const char* pattern, int pass, BITMAP* b)
{
    std::string name(std::size_t(std::snprintf(nullptr, 0, pattern, pass)), '\0');
    std::snprintf(&name[0], name.size() + 1, pattern, pass);
    if (save_bitmap(name.c_str(), b, nullptr) == 0)
        return true;
    std::fprintf(stderr, "framedump: cannot write %s\n", name.c_str());
    return false;
}

// The level select's viewer, paused on every pass of a demo in turn.
int viewer(int argc, char** argv)
{
    std::string error;
    if (argc != 4 || !readdemo(argv[2], demo, error) || !startheadless()) {
        std::fprintf(stderr, "framedump: %s\n", error.empty() ? "--viewer DEMOFILE OUT-%d.bmp" : error.c_str());
        return 2;
    }
    BITMAP* target = create_bitmap(screenwidth, screenheight);
    if (!target)
        return 1;
    BitmapCanvas canvas(target);
    ViewerScreen shown(demo, argv[2], false);
    shown.frontview("the shortest walkthrough", true);
    Press pause{bit(ViewerPause), false}, forward{bit(ViewerForward), false};
    shown.press(pause);
    for (std::size_t p = 0; p <= demo.passes.size(); ++p) {
        if (p > 0)
            shown.press(forward);
        shown.draw(canvas, true);
        if (!saveframe(argv[3], int(p), target))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LEVEL OUT.bmp [TOKEN ...]\n       %s DEMOFILE OUT.bmp\n", argv[0], argv[0]);
        return 2;
    }
    std::string error;
    if (std::strcmp(argv[1], "--select") == 0) {
        int w = screenwidth, h = screenheight;
        if (argc < 4 || argc > 5 || !isnumber(argv[2]) || (argc == 5 && !readsize(argv[4], w, h)) ||
            !startheadless())
            return 2;
        BITMAP* target = create_bitmap(w, h);
        if (!target)
            return 1;
        BitmapCanvas canvas(target);
        SelectScreen select(std::atoi(argv[2]));
        select.draw(canvas, true);
        return save_bitmap(argv[3], target, nullptr) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[1], "--front") == 0)
        return front(argc, argv);
    if (std::strcmp(argv[1], "--viewer") == 0)
        return viewer(argc, argv);
    if (isnumber(argv[1])) {
        const int level = int(std::min(std::strtol(argv[1], nullptr, 10), long(INT_MAX)));
        if (!parsetokens(level, argv + 3, argc - 3, "(command line)", demo, error)) {
            std::fprintf(stderr, "framedump: %s\n", error.c_str());
            return 2;
        }
    } else if (argc != 3) {
        std::fprintf(stderr, "framedump: a demo file takes no tokens after it\n");
        return 2;
    } else if (!readdemo(argv[1], demo, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const std::string out = argv[2];
    const bool everypass = out.find("%d") != std::string::npos;

    if (!startheadless())
        return 2;
    Session replay(demo, isnumber(argv[1]) ? "(command line)" : argv[1]);

    const auto save = [&out](size_t pass) { return saveframe(out.c_str(), int(pass), buffer); };
    if (everypass) {
        replay.showgrid();
        drawframe(buffer, 0, 0, cellpixels);
        if (!save(0))
            return 1;
    }
    while (replay.forward() && replay.mismatch().empty()) {
        const size_t pass = replay.position();
        std::printf("pass %zu level %d player %d %d", pass, curlevel, px, py);
        if (boulder)
            std::printf(" boulder %d %d", bx, by);
        if (shooting)
            std::printf(" beam %d %d", sx, sy);
        std::printf("\n");
        if (everypass) {
            drawframe(buffer, 0, 0, cellpixels);
            if (!save(pass))
                return 1;
        }
    }
    if (!replay.mismatch().empty()) {
        std::fprintf(stderr, "%s\n", replay.mismatch().c_str());
        return 1;
    }
    std::printf("%s\n", replay.closingline(-1).c_str());
    drawframe(buffer, 0, 0, cellpixels);
    if (!everypass && save_bitmap(out.c_str(), buffer, nullptr) != 0) {
        std::fprintf(stderr, "framedump: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
END_OF_MAIN()
