// The platform the screens run on, and what they keep through it.
#include "screens/host.h"

#include "screens/store.h"

namespace {

Host* hostinuse;
Store* storeinuse;
Documents* documentsinuse;

} // namespace

bool muted;

Host& host() { return *hostinuse; }
void usehost(Host& h) { hostinuse = &h; }

Store& store() { return *storeinuse; }
void usestore(Store& s) { storeinuse = &s; }

Documents& documents() { return *documentsinuse; }
void usedocuments(Documents& d) { documentsinuse = &d; }

void playsounds(const PassEvents& events) { host().playsounds(events, muted); }
