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
#include <set>
#include <sstream>

namespace {

const char header[] = "ports-progress 1";
constexpr size_t maxbytes = 4096;

// The level in text, the file's whole content, or -1 with why in error.
int parselevel(const std::string& path, const std::string& text, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    // A line may end in CR LF, as one saved on another system does.
    const auto next = [&]() {
        if (!std::getline(lines, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    if (!next() || line != header) {
        error = path + ":1: the first line must be exactly '" + header + "'";
        return -1;
    }
    if (!next() || line.compare(0, 6, "level ") != 0) {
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
    std::string text, error;
    const int n = readtext(path, maxbytes, text, error) ? parselevel(path, text, error) : -1;
    if (n < 0) {
        // Read by --continue and again by the level select, and after every
        // level played: named once, until it changes.
        static std::set<std::string> named;
        if (named.insert(error + '\n' + text).second)
            std::fprintf(err, "%s; starting at level 0\n", error.c_str());
        return 0;
    }
    return n;
}

Saved keepprogress(const std::string& path, int reached, bool patient, std::string& why, std::string& aside)
{
    aside.clear();
    if (path.empty()) {
        why = std::string(gamename) + ": neither XDG_DATA_HOME nor HOME is set";
        return Saved::Failed;
    }
    if (!makedirs(directoryof(path))) {
        why = path + ": cannot be written: " + std::strerror(errno);
        return Saved::Failed;
    }
    // Read, compare and replace under the lock: a game that saves meanwhile
    // waits, and its level is compared with this one's.
    std::string keptas, bad;
    bool changed = false;
    const Update update = [&](const std::string* old, std::string& text, std::string& error) {
        if (old) {
            const int n = parselevel(path, *old, bad);
            if (n >= reached)
                return false;
            if (n < 0) {
                // Not ours to lose: kept aside, whole, before the new file.
                keptas = setaside(path, *old, error);
                if (keptas.empty())
                    return false;
            }
        }
        text = std::string(header) + "\nlevel " + std::to_string(reached) + "\n";
        changed = true;
        return true;
    };
    const bool saved = updatefile(path, path + ".lock", maxbytes, update, why, patient);
    if (!keptas.empty())
        aside = bad + "; the file is kept as " + keptas;
    return !saved ? Saved::Failed : changed ? Saved::Kept : Saved::NoBetter;
}

bool saveprogress(const std::string& path, int reached, FILE* err)
{
    std::string why, aside;
    const Saved saved = keepprogress(path, reached, true, why, aside);
    if (!aside.empty())
        std::fprintf(err, "%s\n", aside.c_str());
    if (saved == Saved::Failed)
        std::fprintf(err, "%s; progress is not saved\n", why.c_str());
    return saved != Saved::Failed;
}
