// Reading and replacing the small text files the game keeps (demos,
// progress, records, level sets), and the numbers written in them and on the
// command line.
//
// Every file is opened without blocking and must turn out to be a regular
// file: a FIFO or a device given where a file belongs would otherwise hold
// the game in open() or read(), where it answers no key.
#include "files/files.h"
#include "session/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

std::string directoryof(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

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

int openregular(const std::string& path, int flags, std::string& error)
{
    // A look first, so that a device is not even opened (opening some has
    // effects of its own), then the open without blocking, and the same
    // question asked of what was opened, in case the name changed meanwhile.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = path + (S_ISDIR(info.st_mode) ? ": cannot be read: " + std::string(std::strerror(EISDIR))
                                              : ": not a regular file");
        return -1;
    }
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = path + ": not a regular file";
        return -1;
    }
    return fd;
}

bool readtext(const std::string& path, size_t limit, std::string& text, std::string& error)
{
    text.clear();
    const int fd = openregular(path, O_RDONLY, error);
    if (fd < 0)
        return false;
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0 && text.size() <= limit)
        text.append(chunk, size_t(got));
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

namespace {

// The temporary file that replacefile() writes before renaming it over path:
// a new file of its own beside path, named path.XXXXXX.
int maketemporary(const std::string& path, std::string& temporary, std::string& error)
{
    temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0)
        error = path + ": cannot be written: " + std::strerror(errno);
    return fd;
}

// Writes all of text to fd, syncs and closes it; 0, or the error number.
int writeall(int fd, const std::string& text)
{
    size_t done = 0;
    int why = 0;
    while (done < text.size() && !why) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            why = errno;
        else if (n > 0)
            done += size_t(n);
    }
    if (!why && fsync(fd) != 0)
        why = errno;
    if (close(fd) != 0 && !why)
        why = errno;
    return why;
}

} // namespace

bool canreplace(const std::string& path, std::string& error)
{
    if (path.empty() || path.back() == '/') {
        error = "'" + escaped(path) + "': not a file name";
        return false;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = path + ": cannot be written: " + std::strerror(EISDIR);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            error = path + ": not a regular file";
            return false;
        }
        // The new file is renamed over the old one, which needs no right to
        // write the old file itself; a file its owner made read-only is
        // left alone all the same.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            error = path + ": cannot be written: " + std::strerror(errno);
            return false;
        }
        // In a sticky directory (as /tmp is) only the file's owner, the
        // directory's owner and root may rename over a file.
        const std::string directory = directoryof(path);
        struct stat dir;
        const uid_t me = geteuid();
        if (me != 0 && info.st_uid != me && stat(directory.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
            dir.st_uid != me) {
            error = path + ": cannot be written: another user's file in a directory that protects it";
            return false;
        }
    } else if (errno != ENOENT) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // The very temporary file the save will make, made and removed: the
    // directory exists and takes new files, and the name fits.
    std::string temporary;
    const int fd = maketemporary(path, temporary, error);
    if (fd < 0)
        return false;
    close(fd);
    unlink(temporary.c_str());
    return true;
}

// A temporary file of its own beside path, synced, then renamed over it: the
// old file stays whole until the new one is complete on disk.
bool replacefile(const std::string& path, const std::string& text, std::string& error)
{
    std::string temporary;
    const int fd = maketemporary(path, temporary, error);
    if (fd < 0)
        return false;
    fchmod(fd, 0644);
    int why = writeall(fd, text);
    if (!why && std::rename(temporary.c_str(), path.c_str()) != 0)
        why = errno;
    if (why) {
        std::remove(temporary.c_str());
        error = path + ": cannot be written: " + std::strerror(why);
        return false;
    }
    return true;
}

std::string keepnew(const std::string& directory, const std::string& prefix, const std::string& suffix,
                    const std::string& text, std::string& error)
{
    std::string path = directory + "/" + prefix + "XXXXXX" + suffix;
    const int fd = mkstemps(&path[0], int(suffix.size()));
    if (fd < 0) {
        error = directory + ": " + std::strerror(errno);
        return "";
    }
    fchmod(fd, 0644);
    const int why = writeall(fd, text);
    if (why) {
        std::remove(path.c_str());
        error = path + ": " + std::strerror(why);
        return "";
    }
    return path;
}

std::string setaside(const std::string& path, std::string& error)
{
    // A new name each time, never one that is taken: renameat2 with
    // RENAME_NOREPLACE refuses to replace, where plain rename would not.
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = path + ".bad" + (n ? "-" + std::to_string(n) : "");
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without it: a hard link fails on a name that is
            // taken too.
            if (link(path.c_str(), aside.c_str()) == 0) {
                unlink(path.c_str());
                return aside;
            }
            if (errno == EEXIST)
                continue;
        }
        error = path + ": cannot be kept aside: " + std::strerror(errno);
        return "";
    }
    error = path + ": cannot be kept aside: every name for it is taken";
    return "";
}

bool updatefile(const std::string& path, const std::string& lockpath, size_t limit, const Update& update,
                std::string& error)
{
    // The lock file is never renamed or removed, so every process locks the
    // same file, whatever became of the one it guards.
    struct stat info;
    if (lstat(lockpath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = lockpath + ": not a regular file";
        return false;
    }
    const int lock = open(lockpath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lock < 0) {
        error = lockpath + ": cannot be locked: " + std::strerror(errno);
        return false;
    }
    if (fstat(lock, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(lock);
        error = lockpath + ": not a regular file";
        return false;
    }
    // Another game holds the lock only while it reads and replaces a small
    // file; one that holds it much longer has stopped, and is not waited on
    // for ever: after a second the update is given up.
    int tries = 0;
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || ++tries == 100) {
            error = lockpath + ": cannot be locked: " +
                    (errno == EWOULDBLOCK ? std::string("another program holds it") : std::strerror(errno));
            close(lock);
            return false;
        }
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }

    bool done = false;
    std::string old;
    struct stat now;
    const bool exists = lstat(path.c_str(), &now) == 0;
    if (exists && S_ISLNK(now.st_mode))
        error = path + ": a symbolic link; not replaced";
    else if (!exists && errno != ENOENT)
        error = path + ": cannot be read: " + std::strerror(errno);
    else if (!exists || readtext(path, limit, old, error)) {
        std::string text, why;
        if (update(exists ? &old : nullptr, text, why))
            done = replacefile(path, text, error);
        else if (why.empty())
            done = true;                 // nothing to change
        else
            error = why;
    }
    close(lock);                         // and with it the lock
    return done;
}
