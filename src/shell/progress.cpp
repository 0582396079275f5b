// The highest built-in level reached, kept in a small text file:
//
//   ports-progress 1
//   level 7
#include "progress.h"

#include "files.h"
#include "game.h"
#include "options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const char header[] = "ports-progress 1";

// Creates every missing directory of path.
bool makedirs(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The level in the file, or -1 with why in error.
int readlevel(const std::string& path, std::string& error)
{
    // The whole file first, so that a file that cannot be read (a directory,
    // a failing disk) is told apart from one that reads but makes no sense.
    std::string text;
    if (!readtext(path, 4096, text, error))
        return -1;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != header) {
        error = path + ":1: the first line must be exactly '" + header + "'";
        return -1;
    }
    if (!std::getline(lines, line) || line.compare(0, 6, "level ") != 0) {
        error = path + ":2: the second line must be 'level N'";
        return -1;
    }
    long n;
    if (!wholenumber(line.c_str() + 6, 0, builtinlastlevel, n)) {
        error = path + ":2: '" + line.substr(6) + "' is not a level from 0 to " + std::to_string(builtinlastlevel);
        return -1;
    }
    return int(n);
}

} // namespace

std::string progresspath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data)
        return std::string(data) + "/ports/progress";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/ports/progress";
    return "";
}

int loadprogress(const std::string& path, FILE* err)
{
    if (path.empty())
        return 0;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return 0;
    std::string error;
    const int n = readlevel(path, error);
    if (n < 0) {
        std::fprintf(err, "%s; starting at level 0\n", error.c_str());
        return 0;
    }
    return n;
}

bool saveprogress(const std::string& path, int reached, FILE* err)
{
    if (path.empty()) {
        std::fprintf(err, "%s: neither XDG_DATA_HOME nor HOME is set; progress is not saved\n", gamename);
        return false;
    }
    std::string ignored;
    if (readlevel(path, ignored) >= reached)
        return true;

    const std::string text = std::string(header) + "\nlevel " + std::to_string(reached) + "\n";
    std::string error;
    if (!makedirs(directoryof(path)))
        error = path + ": cannot be written: " + std::strerror(errno);
    const bool saved = error.empty() && replacefile(path, text, error);
    if (!saved)
        std::fprintf(err, "%s; progress is not saved\n", error.c_str());
    return saved;
}
