// The solver's search on the built-in levels, as the level editor and a hint
// would run it. bench/solve_bench.sh builds it against each tree it compares
// (also trees from before the search from a state, with -DNO_SEARCHFROM).
//
//   search_bench verdicts [LEVEL...]   each level's verdict under the editor's
//                                      budget, searched in a child process:
//                                      the verdict, the walkthrough's passes,
//                                      the states, the child's processor
//                                      seconds and peak resident memory
//   search_bench hints                 a search from every 10th pass of every
//                                      walkthrough in demos/: per level the
//                                      searches, their median and longest
//                                      processor seconds, and those whose
//                                      walkthrough is not the rest's length;
//                                      then the median, 90th percentile and
//                                      longest of all, and the peak memory
// Its headers are named bare, as every tree it is built against has them
// (one folder of the sources each on the include path).
#include "demo.h"
#include "game.h"
#include "pass.h"
#include "search.h"
#if __has_include("demofile.h")
#include "demofile.h"                     // a tree where the demo files are apart from demos
#endif

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The level editor's budget (editorsearchlimits()): 10 processor seconds and
// 512 MB.
SearchLimits editorbudget()
{
    SearchLimits limits;
    limits.seconds = 10;
    limits.bytes = std::size_t(512) << 20;
    return limits;
}

const char* name(Verdict v)
{
    switch (v) {
    case Verdict::Solvable: return "solvable";
    case Verdict::NotSolvable: return "notsolvable";
    case Verdict::NoExit: return "noexit";
    case Verdict::Unknown: return "unknown";
    }
    return "?";
}

int verdicts(const std::vector<int>& which)
{
    std::printf("%-5s  %-11s  %6s  %10s  %8s  %7s\n", "level", "verdict", "passes", "states", "cpu-s", "peak-MB");
    for (int n : which) {
        int pipeends[2];
        if (pipe(pipeends) != 0)
            return 1;
        const pid_t child = fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            close(pipeends[0]);
            const SearchResult r = breadthfirst(n, editorbudget());
            char line[128];
            const int length = std::snprintf(line, sizeof line, "%s %zu %zu", name(r.verdict), r.walkthrough.size(),
                                              r.states);
            if (write(pipeends[1], line, std::size_t(length)) != length)
                _exit(1);
            _exit(0);
        }
        close(pipeends[1]);
        char line[128] = {};
        std::size_t got = 0;
        for (ssize_t k; got + 1 < sizeof line && (k = read(pipeends[0], line + got, sizeof line - 1 - got)) > 0;)
            got += std::size_t(k);
        close(pipeends[0]);
        int status = 0;
        rusage u{};
        wait4(child, &status, 0, &u);
        char verdict[32] = "failed";
        std::size_t passes = 0, states = 0;
        if (std::sscanf(line, "%31s %zu %zu", verdict, &passes, &states) != 3)
            std::snprintf(verdict, sizeof verdict, "failed");
        const double cpu = u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
        std::printf("%-5d  %-11s  %6s  %10zu  %8.2f  %7ld\n", n, verdict,
                    passes ? std::to_string(passes).c_str() : "-", states, cpu, u.ru_maxrss / 1024);
        std::fflush(stdout);
    }
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

int hints()
{
#ifdef NO_SEARCHFROM
    std::printf("this tree has no search from a state\n");
    return 0;
#else
    std::vector<double> all;
    int wrong = 0;
    std::printf("%-5s  %8s  %8s  %8s  %7s\n", "level", "searches", "median-s", "max-s", "wrong");
    for (int n = 0; n < lastlevel; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "/level%02d.demo", n);
        const std::string path = DEMO_DIR + std::string(file);
        Demo demo;
        std::string error;
        if (!readdemo(path.c_str(), demo, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::vector<double> seconds;
        int levelwrong = 0;
        for (std::size_t at = 0; at < demo.passes.size(); at += 10) {
            startfromlevel(n);
            for (std::size_t p = 0; p < at; ++p)
                gamepass(demo.passes[p]);
            const SearchResult r = searchfrom(savestate(), editorbudget());
            seconds.push_back(r.seconds);
            // From a state of a shortest walkthrough, the rest of it is the
            // shortest.
            if (r.verdict != Verdict::Solvable || r.walkthrough.size() != demo.passes.size() - at)
                ++levelwrong;
        }
        std::printf("%-5d  %8zu  %8.3f  %8.3f  %7d\n", n, seconds.size(), percentile(seconds, 0.5),
                    percentile(seconds, 1), levelwrong);
        std::fflush(stdout);
        all.insert(all.end(), seconds.begin(), seconds.end());
        wrong += levelwrong;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("all    %8zu searches: median %.3f s, 90th percentile %.3f s, max %.3f s, %d wrong, peak memory %ld MB\n",
                all.size(), percentile(all, 0.5), percentile(all, 0.9), percentile(all, 1), wrong, u.ru_maxrss / 1024);
    return wrong == 0 ? 0 : 1;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "verdicts") {
        std::vector<int> which;
        for (int i = 2; i < argc; ++i)
            which.push_back(std::atoi(argv[i]));
        if (which.empty())
            for (int n = 0; n < lastlevel; ++n)
                which.push_back(n);
        return verdicts(which);
    }
    if (mode == "hints")
        return hints();
    std::fprintf(stderr, "usage: %s verdicts [LEVEL...] | hints\n", argv[0]);
    return 2;
}
