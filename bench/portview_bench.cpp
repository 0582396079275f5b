// The port view against the plain sweeps, on the port pairs of the built-in
// levels that take the most sweeps. Both are timed in the same run, on the
// same composed grid, and must leave identical grids; the ratio is printed
// at the end.
//
//   portview_bench [benchmark flags]   time the pairs in the table below
//   portview_bench --search [D]        search every level for the heaviest
//                                      pairs again, port B within D cells of
//                                      port A on both axes if D is given
//                                      (the whole search takes hours)
#include "portview_reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Pair {
    int lvl;
    int ax, ay, adir;
    int bx, by, bdir;
};

// The heaviest pairs found by `--search 1`: ports on Wall cells that a beam
// can reach (the cell behind, against the port's direction, is not a Wall).
// The heaviest pairs are always two ports side by side: one view then shifts
// the picture by one cell against the scan order, one cell per sweep, across
// the whole grid. The full search of levels 0 to 2 finds the same maxima as
// the search near each port. Level 7's is the heaviest of all; the others are
// the heaviest of their level, of other shapes. A quarter-turn pair of level 0
// (two sweeps) is timed for comparison.
constexpr Pair heaviest[] = {
    {7, 0, 10, Down, 1, 10, Down},     // 69 sweeps, floor ports, mirror
    {9, 0, 2, Up, 1, 2, Up},           // 68 sweeps, ceiling ports, mirror
    {20, 4, 9, Down, 4, 10, Up},       // 66 sweeps, stacked Walls hit from above and below
    {1, 2, 12, Right, 2, 13, Left},    // 63 sweeps, one above the other, hit from either side
    {0, 2, 7, Right, 2, 8, Left},      // 58 sweeps
    {0, 17, 11, Right, 10, 7, Up},     // 2 sweeps, right wall and ceiling
};

const char* dirname[4] = {"Up", "Down", "Left", "Right"};

displaygrid composed;
displaygrid work;

// This tick's grid with both ports open, as phases 1 and 12 leave it.
void setup(const Pair& p)
{
    curlevel = p.lvl;
    initlevel();
    pax = p.ax, pay = p.ay, padir = p.adir, paon = 1;
    pbx = p.bx, pby = p.by, pbdir = p.bdir, pbon = 1;
    displayreset();
    compose();
    std::memcpy(composed, display, sizeof composed);
}

std::string label(const Pair& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "level%d/A(%d,%d,%s)/B(%d,%d,%s)", p.lvl, p.ax, p.ay,
                  dirname[p.adir], p.bx, p.by, dirname[p.bdir]);
    return text;
}

int referencesweeps(const Pair& p)
{
    setup(p);
    std::memcpy(work, composed, sizeof work);
    return referenceportview(work);
}

// Both start from a copy of the composed grid, so the copy costs the same in each.
// Both report the number of sweeps of the plain fill.
void referencerun(benchmark::State& state, Pair p)
{
    state.counters["sweeps"] = referencesweeps(p);
    for (auto _ : state) {
        std::memcpy(work, composed, sizeof work);
        referenceportview(work);
        benchmark::DoNotOptimize(work);
    }
}

void fastrun(benchmark::State& state, Pair p)
{
    state.counters["sweeps"] = referencesweeps(p);
    for (auto _ : state) {
        std::memcpy(display, composed, sizeof display);
        portview();
        benchmark::DoNotOptimize(display);
    }
}

// Reports as usual, and keeps each run's time per iteration by name.
class Keeper : public benchmark::ConsoleReporter {
public:
    Keeper() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanos[run.benchmark_name()] = run.GetAdjustedRealTime() * timescale(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double timescale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
};


int search(int reach)
{
    struct Found { Pair pair; int sweeps; };
    std::vector<Found> best;
    for (int lvl = 0; lvl < levelcount; ++lvl) {
        const std::vector<Placement> ports = beamplacements(lvl);
        Found top{{}, 0};
        long long total = 0, count = 0;
        for (const Placement& a : ports)
            for (const Placement& b : ports) {
                if (std::abs(b.x - a.x) > reach || std::abs(b.y - a.y) > reach)
                    continue;
                const Pair p{lvl, a.x, a.y, a.dir, b.x, b.y, b.dir};
                const int sweeps = referencesweeps(p);
                total += sweeps;
                ++count;
                best.push_back(Found{p, sweeps});
                if (sweeps > top.sweeps)
                    top = Found{p, sweeps};
            }
        std::printf("level %2d: %3zu placements, mean %.2f sweeps, most %d at %s\n", lvl, ports.size(),
                    double(total) / double(count), top.sweeps, label(top.pair).c_str());
        std::fflush(stdout);
        std::stable_sort(best.begin(), best.end(),
                         [](const Found& l, const Found& r) { return l.sweeps > r.sweeps; });
        best.resize(std::min<size_t>(best.size(), 12));
    }
    std::printf("heaviest pairs:\n");
    for (const Found& f : best)
        std::printf("    {%d, %d, %d, %s, %d, %d, %s},    // %d sweeps\n", f.pair.lvl, f.pair.ax, f.pair.ay,
                    dirname[f.pair.adir], f.pair.bx, f.pair.by, dirname[f.pair.bdir], f.sweeps);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--search") == 0)
        return search(argc > 2 ? std::atoi(argv[2]) : levelsize);

    // The fast view must leave exactly the grid the sweeps leave.
    for (const Pair& p : heaviest) {
        const int sweeps = referencesweeps(p);
        std::memcpy(display, composed, sizeof display);
        portview();
        if (std::memcmp(display, work, sizeof display) != 0) {
            std::fprintf(stderr, "%s: the port view differs from the sweeps\n", label(p).c_str());
            return 1;
        }
        std::printf("%s: %d sweeps, %d cell visits, grids identical\n", label(p).c_str(), sweeps,
                    sweeps * 2 * displaysize * displaysize);
    }

    for (const Pair& p : heaviest) {
        benchmark::RegisterBenchmark(("reference/" + label(p)).c_str(), referencerun, p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("portview/" + label(p)).c_str(), fastrun, p)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    std::printf("\n%-40s %14s %14s %8s\n", "pair", "reference us", "portview us", "ratio");
    for (const Pair& p : heaviest) {
        const auto slow = keeper.nanos.find("reference/" + label(p));
        const auto fast = keeper.nanos.find("portview/" + label(p));
        if (slow == keeper.nanos.end() || fast == keeper.nanos.end())
            continue;    // filtered out
        std::printf("%-40s %14.1f %14.1f %7.1fx\n", label(p).c_str(), slow->second / 1e3, fast->second / 1e3,
                    slow->second / fast->second);
    }
    return 0;
}
