// Pacing: one pass every 100 ms, on absolute deadlines of the monotonic
// clock, so that the passes neither drift nor add up the time they take.
#include "platform/loop.h"

#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long monotonicnow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

void sleepuntil(long long deadline)
{
    const timespec t{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace

long long (*pacingclock)() = monotonicnow;
void (*pacingsleep)(long long deadline) = sleepuntil;
long long passdeadline;

void startpacing()
{
    passdeadline = pacingclock() + passperiod;
}

// A pass that ended in time sleeps until its deadline, and the next one is
// a period later. A pass that overran does not sleep, and its time is not
// made up: the next deadline is the first one still ahead, on the same grid.
void waitforpass()
{
    const long long now = pacingclock();
    if (now < passdeadline) {
        pacingsleep(passdeadline);
        passdeadline += passperiod;
    } else {
        passdeadline += ((now - passdeadline) / passperiod + 1) * passperiod;
    }
}

namespace {

// The test clock: the steps' FIFO, the passes' count, the game's time.
int stepsfd = -1, passesfd = -1;
long long testnow, passesrun;

long long testclock() { return testnow; }

// The pass just run is counted once its frame is on the server; then one
// byte from the test is the next pass.
void teststep(long long deadline)
{
    syncx();
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n", ++passesrun);
    if (write(passesfd, line, std::size_t(length)) != length)
        std::fprintf(stderr, "PORTS_TESTCLOCK: the passes cannot be counted: %s\n", std::strerror(errno));
    char byte;
    for (;;) {
        const ssize_t got = read(stepsfd, &byte, 1);
        if (got == 1)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        std::fprintf(stderr, "PORTS_TESTCLOCK: no more steps (the test has ended); the game ends\n");
        std::exit(1);
    }
    testnow = deadline;
}

} // namespace

bool usetestclock(const std::string& directory, std::string& error)
{
    const std::string steps = directory + "/steps", passes = directory + "/passes";
    struct stat info;
    if (stat(steps.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        error = steps + ": not a FIFO (PORTS_TESTCLOCK)";
        return false;
    }
    // Opened for reading without waiting for a writer, then read waiting.
    const int in = open(steps.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int out = open(passes.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0 || out < 0 || fcntl(in, F_SETFL, 0) != 0) {
        error = (in < 0 ? steps : passes) + ": " + std::strerror(errno) + " (PORTS_TESTCLOCK)";
        if (in >= 0)
            close(in);
        if (out >= 0)
            close(out);
        return false;
    }
    stoptestclock();
    stepsfd = in;
    passesfd = out;
    testnow = passesrun = 0;
    pacingclock = testclock;
    pacingsleep = teststep;
    return true;
}

bool testclockrunning() { return stepsfd >= 0; }

void stoptestclock()
{
    if (stepsfd < 0)
        return;
    close(stepsfd);
    close(passesfd);
    stepsfd = passesfd = -1;
    pacingclock = monotonicnow;
    pacingsleep = sleepuntil;
}
