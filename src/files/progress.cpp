// The highest built-in level reached, kept in a small text file:
//
//   ports-progress 1
//   level 7
#include "files/progress.h"

#include "files/files.h"
#include "rules/game.h"
#include "session/text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const char header[] = "ports-progress 1";
constexpr size_t maxbytes = 4096;

// The level in text, the file's whole content, or -1 with why in error.
int parselevel(const std::string& path, const std::string& text, std::string& error)
{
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
    if (!wholenumber(line.substr(6), 0, builtinlastlevel, n)) {
        error = path + ":2: '" + escaped(line.substr(6)) + "' is not a level from 0 to " +
                std::to_string(builtinlastlevel);
        return -1;
    }
    return int(n);
}

// The level in the file, or -1 with why in error.
int readlevel(const std::string& path, std::string& error)
{
    // The whole file first, so that a file that cannot be read (a directory,
    // a failing disk) is told apart from one that reads but makes no sense.
    std::string text;
    if (!readtext(path, maxbytes, text, error))
        return -1;
    return parselevel(path, text, error);
}

} // namespace

std::string datahome()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG rule says: it would
    // put the file wherever the game happens to be started.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/ports";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/ports";
    return "";
}

std::string progresspath()
{
    const std::string dir = datahome();
    return dir.empty() ? "" : dir + "/progress";
}

int loadprogress(const std::string& path, FILE* err)
{
    if (path.empty())
        return 0;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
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
    std::string error;
    if (!makedirs(directoryof(path))) {
        std::fprintf(err, "%s: cannot be written: %s; progress is not saved\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // Read, compare and replace under the lock: a game that saves meanwhile
    // waits, and its level is compared with this one's.
    std::string keptas, bad;
    const Update update = [&](const std::string* old, std::string& text, std::string& why) {
        if (old) {
            const int n = parselevel(path, *old, bad);
            if (n >= reached)
                return false;
            if (n < 0) {
                // Not ours to lose: kept aside, whole, before the new file.
                keptas = setaside(path, *old, why);
                if (keptas.empty())
                    return false;
            }
        }
        text = std::string(header) + "\nlevel " + std::to_string(reached) + "\n";
        return true;
    };
    const bool saved = updatefile(path, path + ".lock", maxbytes, update, error);
    if (!keptas.empty())
        std::fprintf(err, "%s; the file is kept as %s\n", bad.c_str(), keptas.c_str());
    if (!saved)
        std::fprintf(err, "%s; progress is not saved\n", error.c_str());
    return saved;
}
