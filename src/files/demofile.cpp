// Demo files: read, written whole, and a recording kept safe at the end of
// the game.
#include "files/demofile.h"

#include "files/files.h"
#include "files/progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

bool readdemo(const char* path, Demo& demo, std::string& error)
{
    std::string text;
    return readtext(path, maxdemobytes, text, error) && parsedemo(text, path, demo, error);
}

bool writedemo(const char* path, const Demo& demo, std::string& error)
{
    // Never a demo that the game itself would refuse to read.
    const std::string text = formatdemo(demo);
    if (text.size() > maxdemobytes || demo.passes.size() > std::size_t(maxdemopasses)) {
        error = std::string(path) + ": not written: it would be " + std::to_string(text.size()) + " bytes and " +
                std::to_string(demo.passes.size()) + " passes, and a demo may be at most " +
                std::to_string(maxdemobytes) + " bytes and " + std::to_string(maxdemopasses) + " passes";
        return false;
    }
    return replacefile(path, text, error);
}

bool recordable(const std::string& path, const std::vector<std::string>& reads, std::string& error)
{
    // What the name leads to, through any symbolic link: the file written.
    struct stat info;
    if (!path.empty() && stat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            for (const std::string& read : reads) {
                struct stat other;
                if (stat(read.c_str(), &other) == 0 && other.st_dev == info.st_dev && other.st_ino == info.st_ino) {
                    error = path + ": the game reads this file" + (read == path ? "" : " (as " + read + ")") +
                            "; a recording may not replace it";
                    return false;
                }
            }
            // Only the demo's header is needed to tell a demo; a file that
            // cannot be read cannot be told one.
            const int fd = openregular(path, O_RDONLY, error);
            if (fd < 0)
                return false;
            char head[32];
            const ssize_t got = read(fd, head, sizeof head);
            close(fd);
            std::string first(head, got > 0 ? size_t(got) : 0);
            first = first.substr(0, first.find('\n'));
            if (!first.empty() && first.back() == '\r')
                first.pop_back();
            if (first != demoheader) {
                error = path + ": not a demo (its first line is not '" + demoheader +
                        "'); a recording replaces only a demo";
                return false;
            }
        } else if (!S_ISDIR(info.st_mode)) {
            error = path + ": not a regular file; a recording is written only to a new file or over a demo";
            return false;
        }
    }
    return canreplace(path, error);
}

bool saverecording(const char* path, const Demo& demo, const std::vector<std::string>& reads, std::string& message)
{
    // Asked again: what is there may have changed while the game was played.
    std::string error;
    if (recordable(path, reads, error) && writedemo(path, demo, error))
        return true;

    // Kept where a new file can be made, rather than lost.
    const std::string text = formatdemo(demo);
    std::vector<std::string> places;
    if (!datahome().empty())
        places.push_back(datahome());
    const char* tmp = std::getenv("TMPDIR");
    places.push_back(tmp && tmp[0] == '/' ? tmp : "/tmp");
    for (const std::string& place : places) {
        std::string ignored;
        makedirs(place);
        const std::string kept = keepnew(place, "recording-", ".demo", text, ignored);
        if (!kept.empty()) {
            message = error + "; the recording is kept in " + kept;
            return false;
        }
    }
    message = error + "; the recording is lost";
    return false;
}
