// Check lines: worked out by replaying, compared while replaying.
#include "session/checks.h"

#include "rules/pass.h"
#include "rules/savedgame.h"

#include <cstdio>

// Stamps a demo with hashes of the game state while replaying it, and holds later replays against
// them. Cutting a recording to size replays it twice at most: the first addchecks() gives the text
// to measure, trial cuts are measured on copies without replaying, and the last addchecks() hashes
// what is kept. Comparing and reporting read the live game, so they must run right after the pass
// they speak of.
void addchecks(Demo& demo)
{
    const KeepGame kept;
    demo.checks.clear();
    demo.fromlevelset = !builtinlevelsinplay();
    demo.levelset = demo.fromlevelset ? levelsethash() : 0;
    startfromlevel(demo.level);
    const std::size_t n = demo.passes.size();
    for (std::size_t i = 0; i < n; ++i) {
        gamepass<everystage & ~StageDisplay>(demo.passes[i]);
        // Passes count from 1 here: 250 of them are hashed after 100, 200 and 250, while 200 get
        // no second check at the end, since one condition covers both cases.
        if ((i + 1) % checkinterval == 0 || i + 1 == n)
            demo.checks.push_back(DemoCheck{i + 1, statehash()});
    }
}

namespace {

// The length of the demo's text cut after pass n, with its check lines as
// addchecks() would put them (a hash is 16 digits whatever it is).
std::size_t cutsize(const Demo& demo, std::size_t n)
{
    Demo cut = demo;
    cut.passes.resize(n);
    while (!cut.checks.empty() && cut.checks.back().pass > n)
        cut.checks.pop_back();
    // Cut at 250, checks after 100, 200 and 300 lose the last and gain one after 250.
    if (n > 0 && (cut.checks.empty() || cut.checks.back().pass != n))
        cut.checks.push_back(DemoCheck{n, 0});
    while (!cut.notes.empty() && cut.notes.back().pass > n)
        cut.notes.pop_back();
    return formatdemo(cut).size();
}

} // namespace

std::size_t addchecksfitting(Demo& demo, std::size_t mostpasses, std::size_t mostbytes)
{
    if (demo.passes.size() > mostpasses)
        demo.passes.resize(mostpasses);
    addchecks(demo);
    if (formatdemo(demo).size() <= mostbytes)
        return demo.passes.size();
    // The most passes that fit: the text grows with the passes.
    std::size_t fits = 0, fitsnot = demo.passes.size();
    // fits is 0 or a length measured to fit, fitsnot a length known to be too long; the search
    // ends when they are neighbours.
    while (fitsnot - fits > 1) {
        const std::size_t n = fits + (fitsnot - fits) / 2;
        (cutsize(demo, n) <= mostbytes ? fits : fitsnot) = n;
    }
    demo.passes.resize(fits);
    while (!demo.notes.empty() && demo.notes.back().pass > fits)
        demo.notes.pop_back();
    // The cut made another pass the last one, and it needs a real hash.
    addchecks(demo);
    return fits;
}

std::string comparecheck(const Demo& demo, std::size_t pass, const std::string& name)
{
    const DemoCheck* check = checkafter(demo, pass);
    if (!check || check->hash == statehash())
        return "";
    return name + ":" + std::to_string(check->line) + ": the game differs from the recording after pass " +
           std::to_string(pass);
}

std::string replayline(std::size_t played, std::size_t length, std::size_t steps, std::size_t checks,
                       bool setcomplete, long long ms)
{
    char line[200];
    if (played < length)
        std::snprintf(line, sizeof line, "demo: stopped after %zu of %zu passes, %zu %s, level %d, player %d %d",
                      played, length, steps, steps == 1 ? "step" : "steps", curlevel, px, py);
    else
        std::snprintf(line, sizeof line, "demo: %zu passes, %zu %s, level %d, player %d %d", played, steps,
                      steps == 1 ? "step" : "steps", curlevel, px, py);
    std::string text = line;
    if (ms >= 0)
        text += ", " + std::to_string(ms) + " ms";
    // A replay that stopped early has not met every check, so no count is given.
    if (played >= length && checks > 0)
        text += ", " + std::to_string(checks) + (checks == 1 ? " check matched" : " checks matched");
    if (setcomplete)
        text += ", set complete";
    return text;
}
