// Writing the check lines of a long recording: addchecks() replays it whole,
// headless, as the game does when a recording is written. The recording is
// an hour of play (36,000 passes): the whole game's walkthrough, then varied
// keys on the closing screen, ports opened and closed all along.
#include "session/checks.h"
#include "session/demo.h"
#include "files/demofile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

Demo hour()
{
    Demo demo;
    std::string error;
    if (!readdemo(DEMO_DIR "/fullgame.demo", demo, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return demo;
    }
    const unsigned keys[] = {0, InLeft, InRight, InW, InS, InA, InD, InShift | InW, InShift | InD, InE};
    std::uint32_t s = 1;
    while (demo.passes.size() < 36000) {
        s = s * 1664525u + 1013904223u;
        const unsigned k = keys[(s >> 16) % 10];
        for (unsigned run = 1 + (s >> 8) % 5; run > 0 && demo.passes.size() < 36000; --run)
            demo.passes.push_back(k);
    }
    return demo;
}

void WriteChecksOfAnHour(benchmark::State& state)
{
    Demo demo = hour();
    for (auto _ : state) {
        addchecks(demo);
        benchmark::DoNotOptimize(demo.checks.data());
    }
    state.counters["passes"] = double(demo.passes.size());
    state.counters["checks"] = double(demo.checks.size());
    state.SetItemsProcessed(state.iterations() * int64_t(demo.passes.size()));
}
BENCHMARK(WriteChecksOfAnHour)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
