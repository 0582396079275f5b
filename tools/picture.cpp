// Draws a picture of the game with the game's own drawing code, headless,
// and saves it as PNG: the pictures of the README and the game's icon.
//
//   picture LEVEL OUT.png [-screen WxH] [-crop WxH+X+Y] [-size WxH] [-front] [-symbols] [-card] [STEP ...]
//   picture LEVEL OUT.png [-screen WxH] [-crop WxH+X+Y] [-size WxH] -select [-sets N]
//   picture LEVEL OUT.png [-screen WxH] [-crop WxH+X+Y] [-size WxH] -settings
//
// The level is played from its start for the given passes of the main loop,
// then the frame on the screen (800 x 600 unless -screen gives another size)
// is cut to the crop rectangle and scaled to the size (nearest pixel; a
// scale that keeps cells whole keeps the picture sharp). The STEPs are the
// passes, written as in a demo file: "-" for no key, or key names joined by
// "+" (LEFT RIGHT W S A D LSHIFT E R), each optionally followed by "*N" for
// N passes. With -front, the level is played as from the level select,
// through the camera with its status line and cue; -symbols draws it in the
// symbols look, -card with the card of keys and colours over it (its
// flight through the ports as far as the passes have taken it). With
// -select, the picture is the level select with LEVEL chosen, with the
// progress and records of the data directory in the environment (-sets N:
// after Tab pressed N times, and the level made, if it is one); with
// -settings, the settings screen.
#include "files/files.h"
#include "platform/desktop.h"
#include "platform/draw.h"
#include "platform/platform.h"
#include "rules/game.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/settings/settings.h"
#include "savepng.h"
#include "session/checks.h"
#include "session/demo.h"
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
        std::fprintf(stderr,
                     "usage: %s LEVEL OUT.png [-screen WxH] [-crop WxH+X+Y] [-size WxH] [-front [-symbols] [-card] | "
                     "-select | -settings] [STEP ...]\n",
                     argv[0]);
        return 2;
    }
    long lev;
    if (!wholenumber(argv[1], 0, lastlevel, lev)) {
        std::fprintf(stderr, "picture: no level %s\n", argv[1]);
        return 2;
    }
    const char* out = argv[2];
    int sw = screenwidth, sh = screenheight;
    int cw = 0, ch = 0, cx = 0, cy = 0, w = 0, h = 0;
    int arg = 3;
    bool front = false, select = false, settings = false, card = false;
    int sets = 0;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; arg += 2) {
        const struct {
            const char* name;
            bool& flag;
        } flags[] = {{"-front", front}, {"-select", select}, {"-settings", settings}, {"-card", card},
                     {"-symbols", frontoptions().symbols}};
        bool flag = false;
        for (const auto& f : flags)
            if (std::strcmp(argv[arg], f.name) == 0)
                flag = f.flag = true;
        if (flag) {
            --arg;
            continue;
        }
        if (arg + 1 == argc)
            break;
        const bool ok = std::strcmp(argv[arg], "-sets") == 0     ? (sets = std::atoi(argv[arg + 1])) >= 0
                      : std::strcmp(argv[arg], "-crop") == 0     ? readsize(argv[arg + 1], cw, ch, &cx, &cy)
                      : std::strcmp(argv[arg], "-size") == 0     ? readsize(argv[arg + 1], w, h)
                      : std::strcmp(argv[arg], "-screen") == 0   ? readsize(argv[arg + 1], sw, sh)
                      : false;
        if (!ok) {
            std::fprintf(stderr, "picture: bad option %s %s\n", argv[arg], argv[arg + 1]);
            return 2;
        }
    }
    if (cw == 0) {
        cw = sw;
        ch = sh;
    }
    if (cx < 0 || cy < 0 || cx + cw > sw || cy + ch > sh) {
        std::fprintf(stderr, "picture: the crop is not inside the %dx%d screen\n", sw, sh);
        return 2;
    }
    if (w == 0) {
        w = cw;
        h = ch;
    }

    if (!startheadless())
        return 1;
    BITMAP* picture = create_bitmap(w, h);
    BITMAP* shown = create_bitmap(sw, sh);
    if (!picture || !shown)
        return 1;
    BitmapCanvas canvas(shown);

    // The steps are read as a demo of the level; with none, one pass runs.
    Demo steps;
    std::string error;
    if (!parsetokens(int(lev), argv + arg, argc - arg, "steps", steps, error)) {
        std::fprintf(stderr, "picture: %s\n", error.c_str());
        return 2;
    }

    if (select) {
        SelectScreen screen{int(lev)};
        for (int n = 0; n < sets; ++n)
            screen.press(Press{bit(NextSet), false});
        while (screen.making())
            screen.pass();
        screen.draw(canvas, true);
    } else if (settings) {
        SettingsScreen().draw(canvas, true);
    } else if (front) {
        PlaySettings play;
        play.frontend = true;
        play.card = card;
        PlayScreen screen(play, Session(int(lev)));
        for (unsigned keys : steps.passes) {
            screen.step(keys);
            if (card)
                cardpass();
        }
        screen.draw(canvas, true);
    } else {
        Session replay(steps, "steps");
        while (replay.forward()) {
        }
        replay.showgrid();
        drawframe(shown, (sw - screenwidth) / 2, (sh - screenheight) / 2, cellpixels);
    }

    stretch_blit(shown, picture, cx, cy, cw, ch, 0, 0, w, h);
    if (!savepng(picture, out)) {
        std::fprintf(stderr, "picture: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
