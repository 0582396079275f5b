// Pacing on a clock the test drives: passes 100 ms apart, a slow pass not
// made up, never two passes for one tick.
#include "platform/loop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr long long ms = 1'000'000;       // ns
constexpr long long start = 7'000 * ms;   // any time will do

long long fakenow;
std::vector<long long> slept;             // the deadline of every sleep

long long fakeclock() { return fakenow; }

void fakesleep(long long deadline)
{
    slept.push_back(deadline);
    if (deadline > fakenow)
        fakenow = deadline;
}

class Pacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedclock = pacingclock;
        savedsleep = pacingsleep;
        pacingclock = fakeclock;
        pacingsleep = fakesleep;
        fakenow = start;
        slept.clear();
        startpacing();
    }
    void TearDown() override
    {
        pacingclock = savedclock;
        pacingsleep = savedsleep;
    }

    // Runs passes that take the given times (ms), each followed by its wait
    // as the main loop does, and gives the time each pass started (ms from
    // the start).
    static std::vector<long long> run(const std::vector<long long>& durations)
    {
        std::vector<long long> starts;
        for (long long d : durations) {
            starts.push_back((fakenow - start) / ms);
            fakenow += d * ms;
            waitforpass();
        }
        return starts;
    }

    long long (*savedclock)();
    void (*savedsleep)(long long);
};

} // namespace

TEST_F(Pacing, PassesStartEveryHundredMillisecondsWhateverTheyTake)
{
    EXPECT_EQ(run({0, 30, 99, 1, 50, 0}), (std::vector<long long>{0, 100, 200, 300, 400, 500}));
    // Each wait slept until an absolute deadline of the grid.
    EXPECT_EQ(slept, (std::vector<long long>{start + 100 * ms, start + 200 * ms, start + 300 * ms,
                                             start + 400 * ms, start + 500 * ms, start + 600 * ms}));
}

// A pass of 350 ms: the next one starts as soon as it ends, without a wait,
// and is followed by the normal grid. The ticks missed are not made up.
TEST_F(Pacing, SlowPassIsNotMadeUp)
{
    EXPECT_EQ(run({10, 350, 10, 10, 10}), (std::vector<long long>{0, 100, 450, 500, 600}));
    EXPECT_EQ(slept.size(), 4u);  // every wait but the one after the slow pass
}

TEST_F(Pacing, OverrunCases)
{
    struct Case {
        const char* what;
        std::vector<long long> durations;
        std::vector<long long> starts;
    };
    const Case cases[] = {
        {"ends exactly at its deadline", {100, 10, 10}, {0, 100, 200}},
        {"ends just after its deadline", {101, 10, 10}, {0, 101, 200}},
        {"takes several ticks", {10, 1000, 10, 10}, {0, 100, 1100, 1200}},
        {"several ticks and a bit", {10, 1050, 10, 10}, {0, 100, 1150, 1200}},
        {"two slow passes in a row", {150, 150, 10, 10}, {0, 150, 300, 400}},
        {"a pass that fills the whole next tick", {10, 190, 10}, {0, 100, 290}},
    };
    for (const Case& c : cases) {
        fakenow = start;
        slept.clear();
        startpacing();
        EXPECT_EQ(run(c.durations), c.starts) << c.what;
    }
}

// Whatever the passes take, no two start within one tick of the grid (no
// pass doubled), and while they fit in a tick each tick has its pass (none
// skipped).
TEST_F(Pacing, OnePassPerTickAtMost)
{
    const std::vector<long long> durations = {3, 97, 250, 0, 0, 120, 80, 99, 101, 399, 1, 60, 0, 0, 0};
    const std::vector<long long> starts = run(durations);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i] / 100, starts[i - 1] / 100) << "passes " << i << " and " << i + 1 << " in one tick";
        if (durations[i - 1] < 100 && starts[i - 1] % 100 == 0) {
            EXPECT_EQ(starts[i], starts[i - 1] + 100) << "pass " << i + 1;
        }
    }
    // After all that the grid is where it was: the last pass is on it.
    EXPECT_EQ(starts.back() % 100, 0);
}
