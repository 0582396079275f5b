// Reading a level set from a file (the text format and its checks are in
// levels.cpp).
#include "files/levelfile.h"

#include "files/files.h"
#include "rules/game.h"
#include "session/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The largest file taken as a level set: a hundred levels with room for
// plenty of comments. Kept static, like the set itself.
char filetext[maxlevelsetbytes];

// Opens path for reading without waiting: a FIFO or a device is refused
// without being read, before it could hold the game. -1 after the message.
int openlevelset(const char* path, std::FILE* errors)
{
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        std::fprintf(errors, "%s: not a regular file\n", path);
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(errors, "%s: %s\n", path, std::strerror(errno));
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int why = S_ISDIR(info.st_mode) ? EISDIR : 0;
        std::fprintf(errors, "%s: %s\n", path, why ? std::strerror(why) : "not a regular file");
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool loadlevelset(const char* path, std::FILE* errors)
{
    usebuiltinlevels();
    const int fd = openlevelset(path, errors);
    if (fd < 0)
        return false;
    std::size_t length = 0;
    ssize_t got = 0;
    char extra;
    while (length < sizeof filetext && (got = read(fd, filetext + length, sizeof filetext - length)) > 0)
        length += std::size_t(got);
    const int error = got < 0 ? errno : 0;
    const bool toolong = !error && length == sizeof filetext && read(fd, &extra, 1) > 0;
    close(fd);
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
        std::fprintf(errors, "%s\n", problemline(path, problems[i]).c_str());
    return count == 0;
}

std::string problemline(const std::string& name, const LevelProblem& p)
{
    std::string line = name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.what;
    if (p.byte >= 0)
        line += " '" + escaped(std::string(1, char(p.byte))) + "'";
    return line;
}
