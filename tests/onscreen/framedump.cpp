// Plays a key timeline headless on one level and saves the frame that the
// game would have on the screen at the end, to compare with screenshots of
// the real program.
//
//   framedump LEVEL OUT.bmp [STEP ...]
//
// Each STEP is one pass of the main loop with a set of keys held: "-" for no
// key, or key names joined by "+" (W A S D E LEFT RIGHT LSHIFT), optionally
// followed by "*N" to repeat the pass N times. A pass runs a game tick, or a
// pass of the level-end pause while one is running, just as the main loop
// does. With no STEP one pass runs with no key held.
//
// If OUT contains "%d", the frame of every pass is saved, numbered from 1.
// Every pass also prints "pass N level L player X Y", followed by
// "boulder X Y" while the level has a boulder and "beam X Y" while a beam
// is in flight.
#include "game.h"
#include "headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Step {
    std::vector<int> keys;
    int count;
};

int keycode(const std::string& name)
{
    static const struct { const char* name; int code; } names[] = {
        {"W", KEY_W}, {"A", KEY_A}, {"S", KEY_S}, {"D", KEY_D}, {"E", KEY_E},
        {"LEFT", KEY_LEFT}, {"RIGHT", KEY_RIGHT}, {"LSHIFT", KEY_LSHIFT},
    };
    for (const auto& n : names)
        if (name == n.name)
            return n.code;
    return -1;
}

bool parsestep(const std::string& text, Step& step)
{
    std::string keys = text;
    step.count = 1;
    const auto star = text.find('*');
    if (star != std::string::npos) {
        keys = text.substr(0, star);
        char* end = nullptr;
        const long n = std::strtol(text.c_str() + star + 1, &end, 10);
        if (*end != '\0' || n < 1 || n > 100000)
            return false;
        step.count = int(n);
    }
    step.keys.clear();
    if (keys == "-")
        return true;
    size_t start = 0;
    while (start <= keys.size()) {
        const auto plus = keys.find('+', start);
        const std::string name = keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const int code = keycode(name);
        if (code < 0)
            return false;
        step.keys.push_back(code);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LEVEL OUT.bmp [STEP ...]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long lev = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || lev < 0 || lev > lastlevel) {
        std::fprintf(stderr, "framedump: no level %s\n", argv[1]);
        return 2;
    }
    const std::string out = argv[2];
    const bool everypass = out.find("%d") != std::string::npos;

    std::vector<Step> steps;
    for (int i = 3; i < argc; ++i) {
        Step step;
        if (!parsestep(argv[i], step)) {
            std::fprintf(stderr, "framedump: bad step '%s'\n", argv[i]);
            return 2;
        }
        steps.push_back(step);
    }
    if (steps.empty())
        steps.push_back(Step{{}, 1});

    if (!startheadless())
        return 2;

    curlevel = int(lev);
    initlevel();

    int pass = 0;
    for (const Step& step : steps) {
        holdonly(step.keys);
        for (int i = 0; i < step.count; ++i) {
            gamepass();
            ++pass;
            std::printf("pass %d level %d player %d %d", pass, curlevel, px, py);
            if (boulder)
                std::printf(" boulder %d %d", bx, by);
            if (shooting)
                std::printf(" beam %d %d", sx, sy);
            std::printf("\n");
            if (everypass) {
                char name[4096];
                std::snprintf(name, sizeof name, out.c_str(), pass);
                if (save_bitmap(name, buffer, nullptr) != 0) {
                    std::fprintf(stderr, "framedump: cannot write %s\n", name);
                    return 1;
                }
            }
        }
    }
    if (!everypass && save_bitmap(out.c_str(), buffer, nullptr) != 0) {
        std::fprintf(stderr, "framedump: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
END_OF_MAIN()
