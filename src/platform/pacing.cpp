// Pacing: one pass every 100 ms, on absolute deadlines of the monotonic
// clock, so that the passes neither drift nor add up the time they take.
#include "platform/loop.h"

#include <cerrno>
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
