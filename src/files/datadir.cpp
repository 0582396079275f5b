// Where the game finds its data files (the sounds, the walkthroughs).
//
// A game run from its build tree finds them beside the program (build/wavs/);
// an installed one in its data directory, PREFIX/share/games/ports. That
// directory is first looked for relative to the program (PREFIX/games/ports),
// so that an installed tree works wherever it was put, and then at the path
// fixed when the game was built. The current directory plays no part: the
// game starts the same from anywhere.
#include "files/datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

// Both are given by the build: the installed data directory, and the same
// directory relative to the installed program's.
#if !defined(PORTS_DATADIR) || !defined(PORTS_PROGRAMTODATA)
#error "PORTS_DATADIR and PORTS_PROGRAMTODATA must be defined"
#endif

namespace {

bool isfile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string programdir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    const std::string program = path;
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

const char* const installeddatadir = PORTS_DATADIR;

namespace {

// The directories searched, in order, for a program in dir.
std::vector<std::string> datadirs(const std::string& dir)
{
    std::vector<std::string> dirs;
    if (!dir.empty()) {
        dirs.push_back(dir);
        // PREFIX/games and ../share/games/ports make PREFIX/share/games/ports.
        std::string installed = dir, rest = PORTS_PROGRAMTODATA;
        while (rest.compare(0, 3, "../") == 0 && installed.rfind('/') != std::string::npos) {
            installed.erase(installed.rfind('/'));
            rest.erase(0, 3);
        }
        dirs.push_back(installed + "/" + rest);
    }
    dirs.push_back(installeddatadir);
    return dirs;
}

} // namespace

std::string datafilefrom(const std::string& dir, const char* name)
{
    for (const std::string& d : datadirs(dir)) {
        const std::string path = d + "/" + name;
        if (isfile(path))
            return path;
    }
    return "";
}

std::string datafile(const char* name)
{
    return datafilefrom(programdir(), name);
}

std::string datadirlist(const std::string& dir)
{
    std::string list;
    for (const std::string& d : datadirs(dir))
        list += (list.empty() ? "" : ", ") + d;
    return list;
}
