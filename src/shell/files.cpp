// Reading and replacing the small text files the game keeps (demos and the
// progress file), and the numbers written in them and on the command line.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// value is set only on success.
bool wholenumber(const char* text, long lo, long hi, long& value)
{
    // strtol() alone would skip leading blanks and take a sign.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    // strtol() reports overflow only through errno, and leaves it alone on success, so an old
    // error must be cleared first.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || n < lo || n > hi)
        return false;
    value = n;
    return true;
}

std::string directoryof(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A slash at 0 needs its own case, as substr(0, 0) would be empty; "demos/a" gives "demos".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool readtext(const std::string& path, size_t limit, std::string& text, std::string& error)
{
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    char chunk[65536];
    ssize_t got;
    // Stops once text has passed limit, so a huge file costs at most one chunk more than limit.
    while ((got = read(fd, chunk, sizeof chunk)) > 0 && text.size() <= limit)
        text.append(chunk, size_t(got));
    // Saved before close(), which may change errno.
    const int why = got < 0 ? errno : 0;
    close(fd);
    if (why) {
        error = path + ": cannot be read: " + std::strerror(why);
        return false;
    }
    if (text.size() > limit) {
        error = path + ": larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    return true;
}

bool canreplace(const std::string& path, std::string& error)
{
    const std::string directory = directoryof(path);
    // Replacing a file creates and renames names in its directory, so the directory's permissions
    // count, not the file's.
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        error = path + ": cannot be written: " + directory + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + ": cannot be written: " + std::strerror(EISDIR);
        return false;
    }
    return true;
}

// A temporary file of its own beside path, synced, then renamed over it: the
// old file stays whole until the new one is complete on disk.
bool replacefile(const std::string& path, const std::string& text, std::string& error)
{
    // In the same directory, and so on the same file system, as rename() can't cross to another.
    // mkstemp() writes the real name over the X's.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // mkstemp() makes the file readable by its owner alone.
    fchmod(fd, 0644);
    size_t done = 0;
    int why = 0;
    // write() may take only part of the text, so done moves on by what it took; an interrupted
    // call is tried again.
    while (done < text.size() && !why) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            why = errno;
        else if (n > 0)
            done += size_t(n);
    }
    // Synced before the rename, or a crash could leave path naming a file whose text never reached
    // the disk.
    if (!why && fsync(fd) != 0)
        why = errno;
    // Closed even after a failure, but the first error is the one reported.
    if (close(fd) != 0 && !why)
        why = errno;
    if (!why && std::rename(temporary.c_str(), path.c_str()) != 0)
        why = errno;
    if (why) {
        std::remove(temporary.c_str());
        error = path + ": cannot be written: " + std::strerror(why);
        return false;
    }
    return true;
}
