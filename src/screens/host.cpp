// The platform the screens run on, and what they keep through it.
#include "screens/host.h"

#include "screens/store.h"

#include <ctime>
#include <random>

namespace {

// Not owned: the objects must outlive their use here. All three start null, so each use function
// must run before its accessor.
Host* hostinuse;
Store* storeinuse;
Documents* documentsinuse;

} // namespace

bool muted;

void Host::today(int& year, int& month, int& day) const
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // The tm_year field counts from 1900 and tm_mon from 0. A null from localtime gives 1 January
    // 1970.
    year = local ? local->tm_year + 1900 : 1970;
    month = local ? local->tm_mon + 1 : 1;
    day = local ? local->tm_mday : 1;
}

unsigned long long Host::freshseed()
{
    std::random_device device;
    // One draw fills the upper 32 bits, another the lower.
    return (static_cast<unsigned long long>(device()) << 32) ^ device();
}

Host& host() { return *hostinuse; }
void usehost(Host& h) { hostinuse = &h; }

Store& store() { return *storeinuse; }
void usestore(Store& s) { storeinuse = &s; }

Documents& documents() { return *documentsinuse; }
void usedocuments(Documents& d) { documentsinuse = &d; }

void playsounds(const PassEvents& events) { host().playsounds(events, muted); }
