// makepar DEMODIR OUT.h: the par of each built-in level, for the level
// select and the status line, taken from the walkthroughs in DEMODIR while
// the game is built: the passes of levelNN.demo when its comment says it is
// the shortest (the solver writes "the shortest" only when it proved it),
// else 0, no par. The walkthroughs are read with the game's own demo reader,
// built in here: the session's library is made with the table this writes.
#include "rules/game.h"
#include "session/demo.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makepar DEMODIR OUT.h\n");
        return 2;
    }
    std::string table;
    for (int n = 0; n < builtinlevelcount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.demo", n);
        const std::string path = argv[1] + std::string(name);
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        std::string error;
        long par = 0;
        if (file && text << file.rdbuf()) {
            Demo demo;
            if (!parsedemo(text.str(), path.c_str(), demo, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            const bool proven = demo.comment.find(", the shortest") != std::string::npos;
            if (demo.level == n && proven)
                par = long(demo.passes.size());
        }
        table += (n ? ", " : "") + std::to_string(par);
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "// Made by tools/makepar from the walkthroughs in demos/: the passes of each\n"
                 "// built-in level's proven shortest walkthrough, 0 where there is none.\n"
                 "#pragma once\n\n"
                 "constexpr int builtinpar[%d] = {%s};\n",
                 builtinlevelcount, table.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
