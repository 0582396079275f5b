// Puts check lines into demos: each demo is replayed headless with the
// game's own pass and written back with a check line after every 100th pass
// and after the last, keeping its comments.
//
//   checkdemo [--levels FILE] DEMO...
//
// A demo that already has check lines must match them to be written again:
// one that differs from its own recording is named and left as it is. With
// --levels, the demos are of the level set in FILE, and are written naming
// it. The status is 0 when every demo was written, 1 when one differs from
// its check lines or cannot be written, 2 for a bad command line, level set
// or demo.
#include "session/checks.h"
#include "session/demo.h"
#include "files/files.h"
#include "session/session.h"
#include "files/demofile.h"
#include "files/levelfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--levels") == 0) {
        if (!loadlevelset(argv[arg + 1], stderr))
            return 2;
        arg += 2;
    }
    if (arg >= argc || argv[arg][0] == '-') {
        std::fprintf(stderr, "usage: %s [--levels FILE] DEMO...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (; arg < argc; ++arg) {
        const char* path = argv[arg];
        Demo demo;
        std::string error;
        if (!readdemo(path, demo, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 2;
            continue;
        }
        Session replay(demo, path);
        while (replay.forward()) {
        }
        if (!replay.mismatch().empty()) {
            std::fprintf(stderr, "%s\n", replay.mismatch().c_str());
            status = std::max(status, 1);
            continue;
        }
        addchecks(demo);
        if (!writedemo(path, demo, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = std::max(status, 1);
            continue;
        }
        const size_t checks = demo.checks.size();
        std::printf("%s: %zu passes, %zu check line%s\n", path, demo.passes.size(), checks, checks == 1 ? "" : "s");
    }
    return status;
}
