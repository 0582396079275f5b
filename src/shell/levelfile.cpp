// Reading a level set from a file (the text format and its checks are in
// levels.cpp).
#include "files.h"
#include "game.h"

#include <cerrno>
#include <cstring>

namespace {

// The largest file taken as a level set: a hundred levels with room for
// plenty of comments. Kept static, like the set itself.
constexpr std::size_t maxlevelsetbytes = 1 << 20;
char filetext[maxlevelsetbytes];

} // namespace

bool loadlevelset(const char* path, std::FILE* errors)
{
    usebuiltinlevels();
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(errors, "%s: %s\n", path, std::strerror(errno));
        return false;
    }
    const std::size_t length = std::fread(filetext, 1, sizeof filetext, file);
    const int error = std::ferror(file) ? errno : 0;
    const bool toolong = length == sizeof filetext && std::fgetc(file) != EOF;
    std::fclose(file);
    if (error) {
        std::fprintf(errors, "%s: %s\n", path, std::strerror(error));
        return false;
    }
    if (toolong) {
        std::fprintf(errors, "%s: longer than %zu bytes, too long for a level set\n", path, sizeof filetext);
        return false;
    }

    LevelProblem problems[maxlevelproblems];
    const int count = readlevelset(filetext, length, problems);
    for (int i = 0; i < count; ++i)
        std::fprintf(errors, "%s:%d:%d: %s\n", path, problems[i].line, problems[i].column, problems[i].what);
    return count == 0;
}
