// Watches the game's screen from outside, on the X server in $DISPLAY: the
// pixels are read straight from the root window with XGetImage (a small
// region, polled in a tight loop), keys are sent through XTest. The game's
// window covers the screen from (0, 0), so a level cell (x, y) is the 10 x 10
// pixels from (10 x + 300, 10 y + 200).
//
//   xprobe latency PRESSES       the game on level 0: key press to changed
//                                pixels, PRESSES times, at random phases of
//                                the game's tick
//   xprobe startup PROGRAM [ARG...]
//                                starts the program and times exec to the
//                                first frame of level 0 on the screen, then
//                                ends it with Esc
//   xprobe pacing SECONDS        the game on level 9, whose boulder moves
//                                every pass: the times at which the screen
//                                changes, for SECONDS
//   xprobe keys PRESSES X Y W H  any screen (the level editor's): Right and
//                                Left in turn, at random phases, each timed
//                                from the press to changed pixels in the
//                                rectangle W x H at (X, Y)
//
// Times are printed in milliseconds, one figure per line, then a summary
// line starting with "#".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

Display* dpy;
Window root;

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void pause(double ms)
{
    timespec t{time_t(ms / 1e3), long(std::fmod(ms, 1e3) * 1e6)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

struct Region {
    int x, y, w, h;
};

// The pixels of some regions of the screen, one 32-bit value each.
std::vector<unsigned> grab(const std::vector<Region>& regions)
{
    std::vector<unsigned> pixels;
    for (const Region& r : regions) {
        XImage* image = XGetImage(dpy, root, r.x, r.y, r.w, r.h, AllPlanes, ZPixmap);
        if (!image) {
            std::fprintf(stderr, "xprobe: XGetImage failed\n");
            std::exit(1);
        }
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                pixels.push_back(unsigned(XGetPixel(image, x, y)) & 0xffffff);
        XDestroyImage(image);
    }
    return pixels;
}

// The colour of the centre of level cell (x, y).
unsigned cell(int x, int y)
{
    return grab({{10 * x + 305, 10 * y + 205, 1, 1}})[0];
}

constexpr unsigned green = 0x00ff00;   // the player

void key(KeySym sym, bool down)
{
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down, CurrentTime);
    XFlush(dpy);
}

void summary(const char* what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("# %s: no figures\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("# %s: n %zu  median %.1f  mean %.1f  min %.1f  max %.1f ms\n", what, n, median, sum / n,
                ms.front(), ms.back());
}

// The player's column on level 0's floor row (11), or -1.
int playercolumn()
{
    const std::vector<unsigned> row = grab({{300, 315, 200, 1}});
    for (int x = 0; x < 20; ++x)
        if (row[10 * x + 5] == green)
            return x;
    return -1;
}

// PRESSES key presses at random phases of the game's tick, each timed from
// the press to a change in the watched regions; choose(i) names the i-th
// press's key.
template <typename Choose>
int timepresses(int presses, const std::vector<Region>& watched, Choose choose)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> phase(0, 100);
    std::vector<double> figures;
    int lost = 0;
    for (int i = 0; i < presses; ++i) {
        // Long enough for the screen to settle after the last press, then a
        // random part of a tick.
        pause(300 + phase(random));
        const KeySym sym = choose(i);
        const std::vector<unsigned> before = grab(watched);
        const double t0 = now();
        key(sym, true);
        double t1 = -1;
        while (now() - t0 < 1000) {
            if (grab(watched) != before) {
                t1 = now();
                break;
            }
            pause(0.1);   // leaves the two cores to the game and the server
        }
        key(sym, false);
        if (t1 < 0) {
            ++lost;
            std::printf("press %d: no change within 1 s\n", i + 1);
            continue;
        }
        figures.push_back(t1 - t0);
        std::printf("%.1f\n", t1 - t0);
    }
    summary("key to screen", figures);
    return lost ? 1 : 0;
}

int latency(int presses)
{
    const double start = now();
    while (playercolumn() < 0) {
        if (now() - start > 10000) {
            std::fprintf(stderr, "xprobe: level 0 never showed\n");
            return 1;
        }
        pause(10);
    }
    // Walk back and forth around the Start cell (5, 11), away from the Exit
    // at (10, 11), watching the floor row.
    return timepresses(presses, {{300, 310, 200, 10}},
                       [](int) { return playercolumn() >= 5 ? XK_Left : XK_Right; });
}

// Right and Left in turn, each from the press to a change in the region.
int keys(int presses, const Region& region)
{
    return timepresses(presses, {region}, [](int i) { return i % 2 == 0 ? XK_Right : XK_Left; });
}

// Holds Esc until the child ends (at most 5 s), else kills it.
void endchild(pid_t pid)
{
    key(XK_Escape, true);
    const double start = now();
    int status;
    bool ended = false;
    while (now() - start < 5000) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        pause(5);
    }
    key(XK_Escape, false);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        std::fprintf(stderr, "xprobe: the program did not end on Esc\n");
    }
}

int startup(char** argv)
{
    if (cell(5, 11) == green) {
        std::fprintf(stderr, "xprobe: the screen already shows the player\n");
        return 1;
    }
    // Esc is up before the start (the last run ended with it).
    key(XK_Escape, false);
    XSync(dpy, False);
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    double t1 = -1;
    while (now() - t0 < 10000) {
        if (cell(5, 11) == green) {
            t1 = now();
            break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "xprobe: the program ended before its first frame (status %d)\n",
                         WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
            return 1;
        }
        pause(0.5);
    }
    endchild(pid);
    if (t1 < 0) {
        std::fprintf(stderr, "xprobe: no first frame within 10 s\n");
        return 1;
    }
    std::printf("%.1f\n", t1 - t0);
    return 0;
}

int pacing(double seconds)
{
    // Level 9: the boulder rolls along row 1 from x = 2 to 17, falls down
    // column 17 to row 11 and starts again.
    const std::vector<Region> path = {{320, 210, 160, 10}, {470, 210, 10, 110}};
    std::vector<double> changes;
    std::vector<unsigned> last = grab(path);
    const double start = now();
    while (now() - start < seconds * 1000) {
        std::vector<unsigned> pixels = grab(path);
        if (pixels != last) {
            // A frame can reach the screen in more than one piece: changes
            // closer than 30 ms belong to the frame that began them.
            const double t = now();
            if (changes.empty() || t - changes.back() > 30)
                changes.push_back(t);
            last.swap(pixels);
        }
        pause(0.2);
    }
    if (changes.size() < 3) {
        std::fprintf(stderr, "xprobe: the screen hardly changed (is level 9 showing?)\n");
        return 1;
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < changes.size(); ++i)
        intervals.push_back(changes[i] - changes[i - 1]);
    // The period as the slope of a least-squares line through the change
    // times; drift shows as a difference between the two halves.
    const size_t n = changes.size();
    double mi = (n - 1) / 2.0, mt = 0;
    for (double t : changes)
        mt += t;
    mt /= n;
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (i - mi) * (changes[i] - mt);
        sxx += (i - mi) * (i - mi);
    }
    const double slope = sxy / sxx;
    double worst = 0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(changes[i] - (mt + slope * (i - mi))));
    const size_t h = intervals.size() / 2;
    double first = 0, second = 0;
    for (size_t i = 0; i < intervals.size(); ++i)
        (i < h ? first : second) += intervals[i];
    first /= h;
    second /= intervals.size() - h;
    double var = 0;
    const double mean = (changes.back() - changes.front()) / intervals.size();
    for (double v : intervals)
        var += (v - mean) * (v - mean);
    std::printf("# frames %zu  mean interval %.3f ms  fitted period %.3f ms  sd %.2f  min %.1f  max %.1f"
                "  halves %.3f / %.3f ms  worst offset from the fit %.1f ms\n",
                n, mean, slope, std::sqrt(var / intervals.size()),
                *std::min_element(intervals.begin(), intervals.end()),
                *std::max_element(intervals.begin(), intervals.end()), first, second, worst);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: xprobe latency PRESSES | startup PROGRAM [ARG...] | pacing SECONDS\n"
                         "       xprobe keys PRESSES X Y W H\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    root = DefaultRootWindow(dpy);
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xprobe: the X server has no XTest\n");
        return 1;
    }
    const std::string mode = argv[1];
    if (mode == "latency")
        return latency(std::atoi(argv[2]));
    if (mode == "startup")
        return startup(argv + 2);
    if (mode == "pacing")
        return pacing(std::atof(argv[2]));
    if (mode == "keys" && argc == 7)
        return keys(std::atoi(argv[2]), {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])});
    return usage();
}
