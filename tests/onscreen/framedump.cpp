// Replays a demo headless and saves the frame that the game would have on
// the screen at the end, to compare with screenshots of the real program.
//
//   framedump LEVEL OUT.bmp [TOKEN ...]
//   framedump DEMOFILE OUT.bmp
//   framedump --select CHOICE OUT.bmp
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
// `game --menu` shows it on an 800 x 600 screen, with the progress and the
// records of the data directory in the environment.
//
// If OUT contains "%d", the frame of every pass is saved, numbered from 1,
// and as number 0 the level at its start, as the demo viewer shows it before
// the first pass.
// Every pass prints "pass N level L player X Y", followed by "boulder X Y"
// while the level has a boulder and "beam X Y" while a beam is in flight.
// At the end comes the line the game prints after a replay, without the
// time: "demo: P passes, level L, player X Y", followed by ", K checks
// matched" when the demo has check lines. A demo that differs from one of
// its check lines stops there with the game's message, and status 1.
#include "session/checks.h"
#include "session/demo.h"
#include "platform/draw.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "platform/platform.h"
#include "screens/select/select.h"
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LEVEL OUT.bmp [TOKEN ...]\n       %s DEMOFILE OUT.bmp\n", argv[0], argv[0]);
        return 2;
    }
    std::string error;
    if (std::strcmp(argv[1], "--select") == 0) {
        if (argc != 4 || !isnumber(argv[2]) || !startheadless())
            return 2;
        SelectScreen select(std::atoi(argv[2]));
        select.draw(buffer, true);
        return save_bitmap(argv[3], buffer, nullptr) == 0 ? 0 : 1;
    }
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

    const auto save = [&out](size_t pass) {
        char name[4096];
        std::snprintf(name, sizeof name, out.c_str(), int(pass));
        if (save_bitmap(name, buffer, nullptr) == 0)
            return true;
        std::fprintf(stderr, "framedump: cannot write %s\n", name);
        return false;
    };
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
    std::printf("%s\n", replayline(replay.position(), replay.length(), replay.checksmatched(), -1).c_str());
    drawframe(buffer, 0, 0, cellpixels);
    if (!everypass && save_bitmap(out.c_str(), buffer, nullptr) != 0) {
        std::fprintf(stderr, "framedump: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
END_OF_MAIN()
