// The generator's speed: levels made a minute for each wish, as
// tools/generate makes them, and the time to the first level of "a new
// level" at each difficulty (the median and the longest over many seeds,
// with the peak memory of the process); each beside a generator that tries
// random grids and keeps the first that the solver proves completable and
// needing the wish and of the difficulty asked, with no rooms, no climbing
// and no ranking (4000 grids at most for a level). Times are
// processor seconds: the machine is shared.
//
//   generate_bench [--benchmark_filter=REGEX]
#include "generator/dice.h"
#include "generator/generator.h"
#include "rules/game.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

double processseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

long peakmegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

Wish wished(const char* text)
{
    Wish wish;
    std::string error;
    readwish(text, wish, error);
    return wish;
}

// A random grid: a box of random size, walled round, its cells Open or Wall
// (a grate or a hazard now and then when wished), the Start and the Exit
// and a spawner (when wished) on random Open cells.
bool randomgrid(Dice& dice, const Wish& wish, int (&c)[levelsize][levelsize])
{
    for (auto& row : c)
        for (int& t : row)
            t = Void;
    const int w = dice.between(6, 18), h = dice.between(4, 18);
    const int x0 = dice.between(1, 19 - w), y0 = dice.between(1, 19 - h);
    std::vector<std::pair<int, int>> open;
    for (int y = y0 - 1; y <= y0 + h; ++y)
        for (int x = x0 - 1; x <= x0 + w; ++x) {
            const bool edge = y < y0 || y >= y0 + h || x < x0 || x >= x0 + w;
            const int roll = int(dice.below(100));
            c[y][x] = edge || roll < 25 ? Wall
                    : (wish.needs & NeedGrates) && roll < 31 ? Grate
                    : (wish.needs & NeedHazards) && roll < 37 ? Hazard
                    : Open;
            if (c[y][x] == Open)
                open.emplace_back(x, y);
        }
    const int needed = (wish.needs & (NeedBoulder | NeedSpawner)) ? 3 : 2;
    if (int(open.size()) < needed)
        return false;
    for (int placed = 0; placed < needed; ++placed) {
        const std::size_t i = dice.below(uint32_t(open.size()));
        const auto [x, y] = open[i];
        c[y][x] = placed == 0 ? Start : placed == 1 ? Exit : dice.chance(50) ? SpawnerLeft : SpawnerRight;
        open.erase(open.begin() + long(i));
    }
    return true;
}

// The random grids' first level for the wish from the seed, of its
// difficulty, within `tries` grids; false when none.
bool randomlevel(uint64_t seed, const Wish& wish, int tries, MadeLevel& level)
{
    int lowest, highest;
    difficultyband(wish.difficulty, lowest, highest);
    Dice dice(seed);
    for (int t = 0; t < tries; ++t) {
        int cells[levelsize][levelsize];
        if (randomgrid(dice, wish, cells) && provewish(cells, wish, level) && level.measure.score >= lowest &&
            level.measure.score < highest)
            return true;
    }
    return false;
}

constexpr int randomtries = 4000;

// Levels made a minute for a wish: `levels` seeds, one level each, as
// tools/generate makes them (or as the random grids do).
void levelsaminute(benchmark::State& state, const char* wishtext, bool random)
{
    const Wish wish = wished(wishtext);
    int made = 0, failed = 0, score = 0;
    double seconds = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        const double t0 = processseconds();
        MadeLevel level;
        std::vector<MadeLevel> levels;
        std::string error;
        const bool good = random ? randomlevel(seed, wish, randomtries, level)
                                 : generate(seed, wish, GenerateLimits{}, levels, error);
        seconds += processseconds() - t0;
        if (good) {
            ++made;
            score += random ? level.measure.score : levels[0].measure.score;
        } else {
            ++failed;
        }
        ++seed;
    }
    state.counters["levels/min"] = seconds > 0 ? made * 60.0 / seconds : 0;
    state.counters["score"] = made ? double(score) / made : 0;
    state.counters["none"] = failed;
}

// The time to the first level of "a new level" at a difficulty (or of the
// random grids, needing ports, of that difficulty), over many seeds: the
// median and the longest, with the peak memory so far.
void firstlevel(benchmark::State& state, int difficulty, bool random)
{
    std::vector<double> times;
    int failed = 0, score = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        const double t0 = processseconds();
        MadeLevel level;
        std::string error;
        const bool good = random ? randomlevel(seed, newlevelwish(difficulty), randomtries, level)
                                 : newlevel(seed, difficulty, level, error);
        times.push_back(processseconds() - t0);
        failed += !good;
        score += good ? level.measure.score : 0;
        ++seed;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_s"] = times[times.size() / 2];
    state.counters["longest_s"] = times.back();
    state.counters["score"] = times.size() > std::size_t(failed) ? double(score) / double(times.size() - failed) : 0;
    state.counters["none"] = failed;
    state.counters["peak_MB"] = double(peakmegabytes());
}

constexpr int seeds = 11;

} // namespace

BENCHMARK_CAPTURE(levelsaminute, ports, "ports:middle", false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, flight, "flight:middle", false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, boulder, "boulder:middle", false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, grates, "grates:middle", false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, hazards, "hazards:middle", false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, spawner, "spawner:middle", false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, random_ports, "ports:middle", true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, random_flight, "flight:middle", true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, random_boulder, "boulder:middle", true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, random_grates, "grates:middle", true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, random_hazards, "hazards:middle", true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(levelsaminute, random_spawner, "spawner:middle", true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstlevel, easy, Easy, false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstlevel, middle, Middle, false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstlevel, hard, Hard, false)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstlevel, random_easy, Easy, true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstlevel, random_middle, Middle, true)->Iterations(seeds)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(firstlevel, random_hard, Hard, true)->Iterations(seeds)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
