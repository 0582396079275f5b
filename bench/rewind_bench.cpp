// Rewind after an hour of play on one level: the time to step back one pass
// (the state put back and its frame's display grid made again), and the
// memory the level's history holds.
//
//   rewind_bench [benchmark flags]
//
// The hour is 36,000 passes on one level, played with keys from a fixed
// generator: walking, firing, ports opened and seldom closed. A pass that
// reaches the exit is stepped back over, so the hour stays on the level.
// Level 7 has a boulder and hazards (deaths close the ports); on level 0 the
// ports stay open, and every step back makes the view through them again.
#include "rules/game.h"
#include "rules/pass.h"
#include "session/session.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int hour = 36'000;             // passes: ten a second

unsigned nextkeys(std::uint64_t& seed)
{
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const unsigned r = unsigned(seed >> 33);
    unsigned keys = r & (InLeft | InRight);
    if ((r & 0x300) == 0)
        keys |= InW << ((r >> 10) & 3);
    if (r & 0x1000)
        keys |= InShift;
    if ((r & 0xffc000) == 0)
        keys |= InE;
    return keys;
}

long residentkilobytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Plays an hour on level n, kept in a session's history.
Session playanhour(int n)
{
    Session game(n);
    std::uint64_t seed = 7;
    while (game.position() < hour) {
        game.play(nextkeys(seed));
        if (levelendtimer > 0)
            game.stepback();
    }
    return game;
}

// The memory an hour of history takes: the history's own bytes, and how much
// the process grew while it was played (the first benchmark of the run, so
// that nothing before it has grown the process already).
void MemoryOfAnHour(benchmark::State& state)
{
    for (auto _ : state) {
        const long before = residentkilobytes();
        const Session game = playanhour(7);
        state.counters["resident_growth_MB"] = double(residentkilobytes() - before) / 1024;
        state.counters["history_MB"] = double(game.historybytes()) / (1 << 20);
        state.counters["passes"] = double(game.levelpasses());
    }
}
BENCHMARK(MemoryOfAnHour)->Iterations(1)->Unit(benchmark::kMillisecond);

void RewindAfterAnHour(benchmark::State& state)
{
    Session game = playanhour(int(state.range(0)));
    int open = 0;
    for (auto _ : state) {
        game.stepback();                 // the state put back, and its frame made
        open += paon && pbon;
        if (game.position() == hour - 1000) {
            // Play the thousand passes again, untimed, so that every step
            // back is taken from a full hour's history.
            state.PauseTiming();
            while (game.forward()) {
            }
            state.ResumeTiming();
        }
    }
    state.counters["with_both_ports_open_%"] = 100.0 * open / double(state.iterations());
}
BENCHMARK(RewindAfterAnHour)->Arg(7)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
