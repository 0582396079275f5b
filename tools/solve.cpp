// solve: finds the shortest walkthrough of each level by a search over the
// game's exact states (A*, src/solver), stepping them with the game's own
// tick phases, and writes each walkthrough as a demo.
#include "files/demofile.h"
#include "files/files.h"
#include "files/levelfile.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "session/checks.h"
#include "session/demo.h"
#include "session/text.h"
#include "solver/search.h"

#include <getopt.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// On Linux ru_maxrss is the largest resident size so far in kilobytes, so main divides it by 1024
// for megabytes. It covers the whole process, not one level.
long peakkilobytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The caller picks the stream: --help prints to stdout and ends with 0, a bad command line prints
// to stderr and ends with 2.
void usage(FILE* to)
{
    std::fprintf(to,
        "Usage: solve [--levels FILE] [--level N] [--budget SECONDS] [--out DIR]\n"
        "Searches every level but the closing screen (or level N only) for its shortest\n"
        "walkthrough\n"
        "and writes each one found as the demo DIR/levelNN.demo.\n"
        "\n"
        "  --levels FILE     search the level set in FILE instead of the built-in levels\n"
        "  --level N         search level N only (the closing screen too: without an\n"
        "                    exit, it has the verdict no exit at once)\n"
        "  --budget SECONDS  processor seconds for a level's search for the shortest,\n"
        "                    and as many again for the best-first search after it;\n"
        "                    without it the search for the shortest runs to its end, so\n"
        "                    that every walkthrough written is proven the shortest on\n"
        "                    any machine\n"
        "  --out DIR         where the demos go (default: the current directory)\n"
        "  --help            show this text\n"
        "\n"
        "Per level it prints: solvable (with the walkthrough's length in passes),\n"
        "not solvable (no state the level can reach leads to the exit), no exit (the\n"
        "level has no Exit cell: nothing to search) or unknown (budget spent), the\n"
        "states found and the seconds taken.\n");
}

} // namespace

// The exit status is 0 when every level searched is solvable and its demo is written, 1 when a
// level has another verdict or a search, replay or write fails, and 2 for a bad command line, a
// level set that does not load or a demo path that cannot be replaced.
int main(int argc, char** argv)
{
    // -1 means that no --level was given; the option itself accepts nothing below 0.
    int only = -1;
    double budget = std::numeric_limits<double>::infinity();   // no limit
    std::string out = ".";
    const char* levelsfile = nullptr;

    static const option options[] = {
        {"levels", required_argument, nullptr, 'f'},
        {"level", required_argument, nullptr, 'l'},
        {"budget", required_argument, nullptr, 'b'},
        {"out", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    // The short option string is empty, so the letters in the table are only return values for the
    // switch: a typed "-l 3" ends in the default case.
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        char* end = nullptr;
        switch (c) {
        case 'f':
            levelsfile = optarg;
            break;
        case 'l': {
            long n;
            // Only the sign and the int range are checked here. Whether the set has such a level
            // is checked after the loop, as --levels may still follow.
            if (!wholenumber(optarg, 0, INT_MAX, n)) {
                std::fprintf(stderr, "solve: --level wants a level number\n");
                return 2;
            }
            only = int(n);
            break;
        }
        case 'b':
            budget = std::strtod(optarg, &end);
            // For an empty word strtod leaves end at its terminator, which would look like a
            // complete number, so that case has its own test. !(budget > 0) turns down NaN as well
            // as zero and negative values.
            if (*optarg == '\0' || *end != '\0' || !(budget > 0)) {
                std::fprintf(stderr, "solve: --budget wants a positive number of seconds\n");
                return 2;
            }
            break;
        case 'o':
            out = optarg;
            break;
        case 'h':
            usage(stdout);
            return 0;
        default:
            usage(stderr);
            return 2;
        }
    }
    if (optind != argc) {
        usage(stderr);
        return 2;
    }
    if (levelsfile && !loadlevelset(levelsfile, stderr))
        return 2;
    if (only > lastlevel) {
        std::fprintf(stderr, "solve: --level wants a level of the set, 0 to %d\n", lastlevel);
        return 2;
    }

    const int first = only >= 0 ? only : 0;
    // Without --level, a last level that exitends refuses is left out. In a set of that one level
    // alone, last becomes -1 and the loops below do not run.
    const int last = only >= 0 ? only : exitends(lastlevel) ? lastlevel : lastlevel - 1;
    const auto demopath = [&out](int n) {
        char name[32];
        // %02d pads but does not cut: level 7 gives /level07.demo, level 123 gives /level123.demo.
        std::snprintf(name, sizeof name, "/level%02d.demo", n);
        return out + name;
    };
    // Where the walkthroughs go is checked before a search that may take
    // minutes.
    for (int n = first; n <= last; ++n) {
        std::string error;
        if (!canreplace(demopath(n), error)) {
            std::fprintf(stderr, "solve: %s\n", error.c_str());
            return 2;
        }
    }

    std::printf("%-5s  %-12s  %6s  %-19s  %11s  %8s  %9s\n", "level", "verdict", "passes", "shortest",
                "states", "seconds", "states/s");
    int status = 0;
    double total = 0;
    size_t totalstates = 0;
    for (int n = first; n <= last; ++n) {
        SearchLimits limits;
        limits.seconds = budget;
        SearchResult r;
        // exact tells which search found the walkthrough, for the demo's comment; proven tells
        // whether its length is known to be the least, which can hold for a best-first find too.
        bool exact = false, proven = false;
        int bound = 0;
        try {
            r = breadthfirst(n, limits);
            exact = r.verdict == Verdict::Solvable;
            proven = exact;
            // If the first search runs out of time with depth 41, bound is 42: a best-first
            // walkthrough of 42 passes is then proven the shortest, one of 43 is not.
            bound = r.depth + 1;
            if (r.verdict == Verdict::Unknown) {
                // Out of time: rank the states instead, for some walkthrough. It is
                // the shortest after all if the search for the shortest ruled out
                // every shorter one.
                const SearchResult b = bestfirst(n, limits);
                // The verdict and walkthrough are replaced, but states and seconds are added up,
                // so that the row and the totals count both searches.
                r.verdict = b.verdict;
                r.walkthrough = b.walkthrough;
                r.states += b.states;
                r.seconds += b.seconds;
                proven = r.verdict == Verdict::Solvable && static_cast<int>(r.walkthrough.size()) == bound;
            }
        } catch (const SearchError& e) {
            std::fprintf(stderr, "solve: %s\n", e.what());
            return 1;
        }
        total += r.seconds;
        totalstates += r.states;
        const char* verdict = r.verdict == Verdict::Solvable ? "solvable"
                            : r.verdict == Verdict::NotSolvable ? "not solvable"
                            : r.verdict == Verdict::NoExit ? "no exit" : "unknown";
        const std::string passes = r.verdict == Verdict::Solvable ? std::to_string(r.walkthrough.size()) : "-";
        // "-" is for the verdicts that settle that there is no walkthrough. An unknown level still
        // shows the bound, as the first search established it.
        const std::string shortest = proven ? "yes"
                                   : r.verdict != Verdict::Solvable && r.verdict != Verdict::Unknown ? "-"
                                   : "not proven (>= " + std::to_string(bound) + ")";
        std::printf("%-5d  %-12s  %6s  %-19s  %11zu  %8.2f  %9.0f\n", n, verdict, passes.c_str(), shortest.c_str(),
                    r.states, r.seconds, r.states / (r.seconds > 0 ? r.seconds : 1e-9));
        // Through a pipe stdout is buffered, and without this the row could stay unseen during the
        // next level's search.
        std::fflush(stdout);
        if (r.verdict != Verdict::Solvable) {
            status = 1;
            continue;
        }
        // A walkthrough that fails here is not written and ends the whole run; the demos of
        // earlier levels stay.
        if (!replays(n, r.walkthrough)) {
            std::fprintf(stderr, "solve: level %d: the walkthrough does not replay to the exit\n", n);
            return 1;
        }
        // makepar looks for ", the shortest" in this comment to take the passes as a par. "42
        // passes, the shortest, found by A* search" matches; "42 passes, maybe not the shortest"
        // does not, as "maybe" follows the comma. Change the wording in both places or in neither.
        const std::string comment = std::to_string(r.walkthrough.size()) + " passes, " +
            (proven ? "the shortest" : "maybe not the shortest") + ", found by " +
            (exact ? "A* search"
                       : "best-first search; none is shorter than " + std::to_string(bound) + " passes");
        Demo demo;
        demo.level = n;
        demo.passes = r.walkthrough;
        demo.comment = comment;
        addchecks(demo);
        std::string error;
        if (!writedemo(demopath(n).c_str(), demo, error)) {
            std::fprintf(stderr, "solve: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("total  %.2f s, %zu states, %.0f states/s, peak memory %ld MB\n", total, totalstates,
                totalstates / (total > 0 ? total : 1e-9), peakkilobytes() / 1024);
    return status;
}
