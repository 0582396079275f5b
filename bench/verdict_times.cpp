// The time from a level's load in the level editor to the solver's verdict
// on it, headless, one level at a time: the editor opens the set on the
// level (which starts the search in its child process), and its passes run
// until the verdict is in.
//
//   verdict_times SETFILE [LEVEL...]      (default: every level)
//
// Per level: the verdict, the walkthrough's length, the states, the
// wall-clock seconds from the load to the verdict, and the processor seconds
// of the search's child process (on a busy machine the wall clock runs
// ahead: the child is niced).
#include "files/files.h"
#include "platform/platform.h"
#include "screens/editor/editor.h"
#include "session/levelset.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETFILE [LEVEL...]\n", argv[0]);
        return 2;
    }
    std::string text, errors;
    std::vector<DrawnLevel> levels;
    if (!readtext(argv[1], maxlevelsetbytes, text, errors)) {
        std::fprintf(stderr, "%s\n", errors.c_str());
        return 2;
    }
    if (!readdrawnset(text, argv[1], levels, errors)) {
        std::fputs(errors.c_str(), stderr);
        return 2;
    }
    std::vector<int> which;
    for (int i = 2; i < argc; ++i)
        which.push_back(std::atoi(argv[i]));
    if (which.empty())
        for (int n = 0; n < int(levels.size()); ++n)
            which.push_back(n);
    if (!startheadless())
        return 1;

    const char* names[] = {"none", "no exit", "searching", "solvable", "no walkthrough", "unknown", "failed"};
    std::printf("%-5s  %-16s  %6s  %11s  %8s  %8s\n", "level", "verdict", "passes", "states", "seconds",
                "cpu");
    const auto childseconds = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    for (int n : which) {
        const double cpu0 = childseconds();
        const auto t0 = std::chrono::steady_clock::now();
        EditorScreen editor(argv[1], levels, n);
        while (editor.verdict().kind == SearchVerdict::Searching) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            editor.pass();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const SearchVerdict& v = editor.verdict();
        std::string verdict = names[v.kind];
        if (v.kind == SearchVerdict::Unknown)
            verdict += v.outofmemory ? " (memory)" : " (time)";
        const std::string passes = v.kind == SearchVerdict::Solvable ? std::to_string(v.walkthrough.size()) : "-";
        editor.leave();   // reaps the child
        std::printf("%-5d  %-16s  %6s  %11zu  %8.2f  %8.2f\n", n, verdict.c_str(), passes.c_str(), v.states, seconds,
                    childseconds() - cpu0);
        std::fflush(stdout);
    }
    return 0;
}
END_OF_MAIN()
