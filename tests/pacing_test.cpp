// Pacing on a clock the test drives: passes 100 ms apart, a slow pass not
// made up, never two passes for one tick.
#include "platform/loop.h"
#include "rig.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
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

// ---------------------------------------------------------------------------
// The clock a test drives (PORTS_TESTCLOCK)
// ---------------------------------------------------------------------------

namespace {

// A directory holding the clock's FIFO and its count of passes, and the
// test's end of the FIFO, held open for writing.
class TestClock : public TempDirectory {
protected:
    void SetUp() override
    {
        TempDirectory::SetUp();
        ASSERT_EQ(mkfifo((root + "/steps").c_str(), 0600), 0);
        rig::writefile(root + "/passes", "");
        steps = open((root + "/steps").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(steps, 0);
    }
    void TearDown() override
    {
        stoptestclock();
        if (steps >= 0)
            close(steps);
        TempDirectory::TearDown();
    }
    void step(const char* bytes) { ASSERT_EQ(write(steps, bytes, std::strlen(bytes)), ssize_t(std::strlen(bytes))); }

    int steps = -1;
};

// A screen that ends itself after a number of passes, counting them.
class Passes : public Screen {
public:
    explicit Passes(int n) : left(n) {}
    unsigned contexts() const override { return Playing; }
    void press(const Press&) override {}
    void pass() override
    {
        if (--left == 0)
            endscreen();
    }
    bool draw(Canvas&, bool) override { return true; }
    int left;
};

} // namespace

// The loop on the test clock: the first pass runs at once, every later one
// after one byte from the test, and each pass is counted in DIR/passes once
// it is over and the loop waits. The game's time is its passes.
TEST_F(TestClock, EachPassAfterTheFirstWaitsForAStep)
{
    rig::HeadlessLoop loop;
    std::string error;
    ASSERT_TRUE(usetestclock(root, error)) << error;
    step("abc");
    auto screen = std::make_unique<Passes>(4);
    EXPECT_EQ(runscreens(std::move(screen)), 0);
    EXPECT_EQ(rig::readfile(root + "/passes"), "1\n2\n3\n");
    EXPECT_EQ(pacingclock(), 3 * passperiod);
    int waiting = -1;
    ASSERT_EQ(ioctl(steps, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);                           // every step taken, and no more
}

// A clock without its FIFO is refused, and the real clock stays.
TEST_F(TestClock, ADirectoryWithoutTheFifoIsRefused)
{
    const auto real = pacingclock;
    std::string error;
    EXPECT_FALSE(usetestclock(root + "/none", error));
    EXPECT_EQ(error, root + "/none/steps: not a FIFO (PORTS_TESTCLOCK)");
    std::remove((root + "/passes").c_str());
    EXPECT_FALSE(usetestclock(root, error));
    EXPECT_EQ(error, root + "/passes: No such file or directory (PORTS_TESTCLOCK)");
    EXPECT_EQ(pacingclock, real);
}

// When the test that held the steps is gone, the game does not wait for
// ever: it ends with status 1.
TEST_F(TestClock, TheGameEndsWhenTheStepsEnd)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(steps);
        std::string error;
        if (!usetestclock(root, error))
            _exit(3);
        startpacing();
        waitforpass();
        _exit(0);
    }
    close(steps);
    steps = -1;
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(rig::readfile(root + "/passes"), "1\n");
}
