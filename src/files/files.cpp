// Reading and replacing the small text files the game keeps (demos,
// progress, records, level sets), and the numbers written in them and on the
// command line.
//
// Every file is opened without blocking and must turn out to be a regular
// file: a FIFO or a device given where a file belongs would otherwise hold
// the game in open() or read(), where it answers no key.
#include "files/files.h"
#include "rules/game.h"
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

bool present(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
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
        const int why = errno;
        error = path + (why == ENOENT && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)
                            ? std::string(": a symbolic link that leads to no file")
                            : ": cannot be read: " + std::string(std::strerror(why)));
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = path + ": not a regular file";
        return -1;
    }
    return fd;
}

namespace {

// Reads all of fd (at most limit bytes and one more, to tell a file that is
// too large); 0, or the error number.
int readall(int fd, size_t limit, std::string& text)
{
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) != 0 && text.size() <= limit) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.append(chunk, size_t(got));
    }
    return 0;
}

// readtext(), and what fstat() says of the very file read in info, when
// given.
bool readregular(const std::string& path, size_t limit, std::string& text, std::string& error,
                 struct stat* info)
{
    text.clear();
    const int fd = openregular(path, O_RDONLY, error);
    if (fd < 0)
        return false;
    const int why = info && fstat(fd, info) != 0 ? errno : readall(fd, limit, text);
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

} // namespace

bool readtext(const std::string& path, size_t limit, std::string& text, std::string& error)
{
    return readregular(path, limit, text, error, nullptr);
}

namespace {

// The mark of a file whose content is text, as fstat() gave it.
FileMark markof(const struct stat& info, const std::string& text)
{
    FileMark mark;
    mark.exists = true;
    mark.inode = info.st_ino;
    mark.size = info.st_size;
    mark.hash = fnv(fnvbasis, text.data(), text.size());
    return mark;
}

} // namespace

bool readmarked(const std::string& path, size_t limit, std::string& text, FileMark& mark, std::string& error)
{
    mark = FileMark{};
    text.clear();
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return true;
    if (!readregular(path, limit, text, error, &info)) {
        text.clear();
        return false;
    }
    mark = markof(info, text);
    return true;
}

bool markfile(const std::string& path, size_t limit, FileMark& mark, std::string& error)
{
    std::string text;
    return readmarked(path, limit, text, mark, error);
}

bool samecontent(const FileMark& a, const FileMark& b)
{
    if (a.exists != b.exists)
        return false;
    return !a.exists || (a.size == b.size && a.hash == b.hash);
}

namespace {

// The file a replacement is for, and what the new file keeps of it.
struct Target {
    std::string path;                    // the file itself: symbolic links followed
    bool exists = false;
    mode_t mode = 0;                     // the new file's permission bits
    uid_t uid = 0;
    gid_t gid = 0;
};

// What a new file's mode is: 0666 less the umask, as any program makes one.
mode_t newfilemode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Finds the file a replacement of path is for, and checks it by the rules
// of replacefile() (files.h). False with the one line that says why.
bool findtarget(const std::string& path, Target& target, std::string& error)
{
    if (path.empty() || path.back() == '/') {
        // Named whole, as every message names a file: a folder of the
        // player's may have any letters in its name, and any length.
        error = (path.empty() ? std::string("''") : path) + ": not a file name";
        return false;
    }
    target = Target{};
    target.path = path;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = path + ": cannot be written: " + std::strerror(errno);
            return false;
        }
        target.mode = newfilemode();
        return true;
    }
    if (S_ISLNK(info.st_mode)) {
        // The file the links lead to, replaced in its own directory.
        char* real = realpath(path.c_str(), nullptr);
        if (!real) {
            error = path + (errno == ENOENT ? std::string(": a symbolic link that leads to no file; not written")
                                            : ": cannot be written: " + std::string(std::strerror(errno)));
            return false;
        }
        target.path = real;
        std::free(real);
        if (lstat(target.path.c_str(), &info) != 0) {
            error = path + ": cannot be written: " + std::strerror(errno);
            return false;
        }
    }
    if (S_ISDIR(info.st_mode)) {
        error = path + ": cannot be written: " + std::strerror(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    if (info.st_nlink > 1) {
        error = path + ": the file has " + std::to_string(info.st_nlink) +
                " names (hard links); it is not replaced, so that they stay one file";
        return false;
    }
    // The new file is renamed over the old one, which needs no right to
    // write the old file itself: a file its owner made read-only is left
    // alone all the same, even by root.
    const uid_t me = geteuid();
    if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        error = path + (errno == EACCES || errno == EPERM ? std::string(": read-only; not replaced")
                                                          : ": cannot be written: " + std::string(std::strerror(errno)));
        return false;
    }
    if (me == 0 && !(info.st_mode & 0222)) {
        error = path + ": read-only; not replaced";
        return false;
    }
    // In a sticky directory (as /tmp is) only the file's owner, the
    // directory's owner and root may rename over a file.
    struct stat dir;
    if (me != 0 && info.st_uid != me && stat(directoryof(target.path).c_str(), &dir) == 0 &&
        (dir.st_mode & S_ISVTX) && dir.st_uid != me) {
        error = path + ": cannot be written: another user's file in a directory that protects it";
        return false;
    }
    target.exists = true;
    target.mode = info.st_mode & 0777;
    target.uid = info.st_uid;
    target.gid = info.st_gid;
    return true;
}

// A temporary file of its own beside path, named path.XXXXXX.
int maketemporary(const std::string& path, std::string& temporary, std::string& error)
{
    temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0)
        error = path + ": cannot be written: " + std::strerror(errno);
    return fd;
}

// Writes all of text to fd and syncs it; 0, or the error number.
int writeall(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            return errno;
        if (n > 0)
            done += size_t(n);
    }
    return fsync(fd) != 0 ? errno : 0;
}

// The text in a file just made at path, open as fd, with the mode of a new
// file, and fd closed; 0, or the error number, the file gone then.
int fillnew(int fd, const std::string& path, const std::string& text)
{
    int why = fchmod(fd, newfilemode()) != 0 ? errno : writeall(fd, text);
    if (close(fd) != 0 && !why)
        why = errno;
    if (why)
        unlink(path.c_str());
    return why;
}

// The old file's owner and group given to the new one where we may: root
// gives both, another user at least a group it belongs to. The owner first:
// a change of owner clears the special bits of the mode.
void keepowner(int fd, const Target& target)
{
    if (!target.exists || (target.uid == geteuid() && target.gid == getegid()))
        return;
    if (fchown(fd, target.uid, target.gid) != 0 && target.gid != getegid()) {
        [[maybe_unused]] const int ignored = fchown(fd, uid_t(-1), target.gid);
    }
}

// A name for fd, a file made with O_TMPFILE: path.XXXXXX, through its entry
// in /proc (linkat with AT_EMPTY_PATH would need a privilege). 0, or the
// error number.
int nametemporary(int fd, const std::string& path, std::string& temporary)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long seed = (unsigned long long)(getpid()) * 0x9e3779b97f4a7c15ull;
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    seed ^= (unsigned long long)(t.tv_nsec) << 20 ^ (unsigned long long)(t.tv_sec);
    for (int tries = 0; tries < 100; ++tries) {
        temporary = path + ".";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            temporary += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST) {
            temporary.clear();
            return errno;
        }
    }
    temporary.clear();
    return EEXIST;
}

// The text in a complete new file beside the target, named temporary, with
// the mode and owner it keeps; its mark in made. 0, or the error number;
// nothing is left behind then. The file has no name while it is written
// where the file system allows it (and /proc is there to name it through
// afterwards), so that a game stopped meanwhile leaves nothing either.
int writetemporary(const Target& target, const std::string& text, std::string& temporary, FileMark* made,
                   bool unnamed = true)
{
    temporary.clear();
    int fd = unnamed ? open(directoryof(target.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
        unnamed = false;
        std::string ignored;
        fd = maketemporary(target.path, temporary, ignored);
        if (fd < 0)
            return errno;
    }
    keepowner(fd, target);
    int why = fchmod(fd, target.mode) != 0 ? errno : writeall(fd, text);
    struct stat info;
    if (!why)
        why = fstat(fd, &info) != 0 ? errno : 0;
    if (!why && unnamed) {
        why = nametemporary(fd, target.path, temporary);
        if (why == ENOENT) {
            close(fd);
            return writetemporary(target, text, temporary, made, false);
        }
    }
    close(fd);
    if (why) {
        if (!temporary.empty())
            unlink(temporary.c_str());
        temporary.clear();
        return why;
    }
    if (made)
        *made = markof(info, text);
    return 0;
}

// The rename into the directory made lasting, as the file's content is.
void syncdirectory(const std::string& directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool canreplace(const std::string& path, std::string& error)
{
    Target target;
    if (!findtarget(path, target, error))
        return false;
    // The very temporary file the save will make, made and removed: the
    // directory exists and takes new files, and the name fits.
    std::string temporary;
    const int fd = maketemporary(target.path, temporary, error);
    if (fd < 0) {
        error = path + error.substr(target.path.size());
        return false;
    }
    close(fd);
    unlink(temporary.c_str());
    return true;
}

bool replacefile(const std::string& path, const std::string& text, std::string& error, FileMark* made)
{
    Target target;
    if (!findtarget(path, target, error))
        return false;
    std::string temporary;
    int why = writetemporary(target, text, temporary, made);
    if (!why && std::rename(temporary.c_str(), target.path.c_str()) != 0) {
        why = errno;
        unlink(temporary.c_str());
    }
    if (why) {
        error = path + ": cannot be written: " + std::strerror(why);
        return false;
    }
    syncdirectory(directoryof(target.path));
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
    if (const int why = fillnew(fd, path, text)) {
        error = path + ": " + std::strerror(why);
        return "";
    }
    syncdirectory(directory);
    return path;
}

std::string setaside(const std::string& path, const std::string& text, std::string& error)
{
    // A copy under a new name each time, never over one that is taken
    // (O_EXCL), so that the file itself, a link or not, is replaced next by
    // the rules of every replacement.
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = path + ".bad" + (n ? "-" + std::to_string(n) : "");
        const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = path + ": cannot be kept aside: " + std::strerror(errno);
            return "";
        }
        if (const int why = fillnew(fd, aside, text)) {
            error = path + ": cannot be kept aside: " + std::strerror(why);
            return "";
        }
        return aside;
    }
    error = path + ": cannot be kept aside: every name for it is taken";
    return "";
}

bool updatefile(const std::string& path, const std::string& lockpath, size_t limit, const Update& update,
                std::string& error, bool patient)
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
    // for ever: after a second the update is given up (after 50 ms while a
    // game is being played, which tries again later).
    int tries = 0;
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || ++tries == (patient ? 100 : 5)) {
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
    if (!exists && errno != ENOENT)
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

bool changeconfig(const std::string& path, const std::string& what, size_t limit, const Change& change,
                  std::string& error)
{
    if (path.empty()) {
        error = "no place for " + what + ": neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    if (!makedirs(directoryof(path))) {
        error = directoryof(path) + ": cannot make the directory: " + std::strerror(errno);
        return false;
    }
    const Update update = [&](const std::string* old, std::string& text, std::string&) {
        text = change(old ? *old : "");
        return !old || text != *old;
    };
    return updatefile(path, path + ".lock", limit, update, error);
}
