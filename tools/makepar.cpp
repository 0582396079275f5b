// makepar DEMODIR OUT.h: the par of each built-in level and of each lesson,
// for the level select and the status line, taken from the walkthroughs in
// DEMODIR and DEMODIR/lessons while the game is built: the passes of
// levelNN.demo when its comment says it is the shortest (the solver writes
// "the shortest" only when it proved it), else 0, no par. The walkthroughs
// are read with the game's own demo reader, built in here, each with its
// set in play: the session's library is made with the table this writes.
#include "rules/game.h"
#include "session/demo.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The pars of the count levels of the set in play from DIR/levelNN.demo, as
// a table's entries; false after saying so when a walkthrough is bad.
bool pars(const std::string& dir, int count, std::string& table)
{
    for (int n = 0; n < count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.demo", n);
        const std::string path = dir + name;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        std::string error;
        long par = 0;
        if (file && text << file.rdbuf()) {
            Demo demo;
            if (!parsedemo(text.str(), path.c_str(), demo, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return false;
            }
            const bool proven = demo.comment.find(", the shortest") != std::string::npos;
            if (demo.level == n && proven)
                par = long(demo.passes.size());
        }
        table += (n ? ", " : "") + std::to_string(par);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makepar DEMODIR OUT.h\n");
        return 2;
    }
    std::string builtin, lessons;
    usebuiltinlevels();
    if (!pars(argv[1], builtinlevelcount, builtin))
        return 1;
    uselessonlevels();
    if (!pars(argv[1] + std::string("/lessons"), lessonlevelcount, lessons))
        return 1;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "// Made by tools/makepar from the walkthroughs in demos/ and demos/lessons/: the\n"
                 "// passes of each level's proven shortest walkthrough, 0 where there is none.\n"
                 "#pragma once\n\n"
                 "constexpr int builtinpar[%d] = {%s};\n"
                 "constexpr int lessonpar[%d] = {%s};\n",
                 builtinlevelcount, builtin.c_str(), lessonlevelcount, lessons.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
