// Draws a picture of the game with the game's own drawing code, headless,
// and saves it as PNG: the pictures of the README and the game's icon.
//
//   picture LEVEL OUT.png [-crop WxH+X+Y] [-size WxH] [-front] [STEP ...]
//   picture LEVEL OUT.png [-crop WxH+X+Y] [-size WxH] -select
//
// The level is played from its start for the given passes of the main loop,
// then the frame on the screen (800 x 600) is cut to the crop rectangle and
// scaled to the size (nearest pixel; a scale that keeps cells whole keeps
// the picture sharp). The STEPs are the passes, written as in a demo file:
// "-" for no key, or key names joined by "+" (LEFT RIGHT W S A D LSHIFT E R),
// each optionally followed by "*N" for N passes. With -front, the level is
// played as from the level select, with its status line. With -select, the
// picture is the level select with LEVEL chosen, with the progress and
// records of the data directory in the environment.
#include "session/checks.h"
#include "session/demo.h"
#include "platform/draw.h"
#include "files/files.h"
#include "rules/game.h"
#include "platform/platform.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "savepng.h"
#include "session/session.h"
#include "session/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool readsize(const char* text, int& w, int& h, int* x = nullptr, int* y = nullptr)
{
    char tail = 0;
    if (x)
        return std::sscanf(text, "%dx%d+%d+%d%c", &w, &h, x, y, &tail) == 4 && w > 0 && h > 0;
    return std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LEVEL OUT.png [-crop WxH+X+Y] [-size WxH] [-front | -select] [STEP ...]\n",
                     argv[0]);
        return 2;
    }
    long lev;
    if (!wholenumber(argv[1], 0, lastlevel, lev)) {
        std::fprintf(stderr, "picture: no level %s\n", argv[1]);
        return 2;
    }
    const char* out = argv[2];
    int cw = screenwidth, ch = screenheight, cx = 0, cy = 0, w = 0, h = 0;
    int arg = 3;
    bool front = false, select = false;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; arg += 2) {
        if (std::strcmp(argv[arg], "-front") == 0 || std::strcmp(argv[arg], "-select") == 0) {
            (argv[arg][1] == 'f' ? front : select) = true;
            --arg;
            continue;
        }
        if (arg + 1 == argc)
            break;
        const bool ok = std::strcmp(argv[arg], "-crop") == 0 ? readsize(argv[arg + 1], cw, ch, &cx, &cy)
                      : std::strcmp(argv[arg], "-size") == 0 ? readsize(argv[arg + 1], w, h)
                      : false;
        if (!ok) {
            std::fprintf(stderr, "picture: bad option %s %s\n", argv[arg], argv[arg + 1]);
            return 2;
        }
    }
    if (cx < 0 || cy < 0 || cx + cw > screenwidth || cy + ch > screenheight) {
        std::fprintf(stderr, "picture: the crop is not inside the %dx%d screen\n", screenwidth, screenheight);
        return 2;
    }
    if (w == 0) {
        w = cw;
        h = ch;
    }

    if (!startheadless())
        return 1;
    BITMAP* picture = create_bitmap(w, h);
    if (!picture)
        return 1;

    // The steps are read as a demo of the level; with none, one pass runs.
    Demo steps;
    std::string error;
    if (!parsetokens(int(lev), argv + arg, argc - arg, "steps", steps, error)) {
        std::fprintf(stderr, "picture: %s\n", error.c_str());
        return 2;
    }

    if (select) {
        SelectScreen(int(lev)).draw(buffer, true);
    } else if (front) {
        PlaySettings settings;
        settings.frontend = true;
        PlayScreen play(settings, Session(int(lev)));
        for (unsigned keys : steps.passes)
            play.step(keys);
        play.draw(buffer, true);
    } else {
        Session replay(steps, "steps");
        while (replay.forward()) {
        }
        replay.showgrid();
        drawframe(buffer, 0, 0, cellpixels);
    }

    stretch_blit(buffer, picture, cx, cy, cw, ch, 0, 0, w, h);
    if (!savepng(picture, out)) {
        std::fprintf(stderr, "picture: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
