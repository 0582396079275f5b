// The real game, started on the level given as its one argument instead of
// level 0. Only the on-screen tests use it; the game itself reads no command
// line.
#include "game.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long n = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || *end != '\0' || n < 0 || n > lastlevel) {
        std::fprintf(stderr, "usage: %s LEVEL (0 to %d)\n", argv[0], lastlevel);
        return 2;
    }
    init();
    curlevel = int(n);
    initlevel();
    return mainloop();
}
END_OF_MAIN()
