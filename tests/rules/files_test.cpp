// The files the game writes: what the start-up check of a record file lets
// through is what the save at the end can write, and nothing else.
#include "rulesrig.h"
#include "files/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using rig::entries;

class Files : public TempDirectory {};

} // namespace

// Names whose temporary file beside them could not be made (too long a
// name) and names that are no file's name are refused at start-up; a long
// name whose temporary file fits is let through, and then written. The
// check leaves nothing behind.
TEST_F(Files, StartUpCheckAgreesWithTheSaveAtTheEnd)
{
    struct Case {
        std::string name;                 // under root
        bool writable;
    };
    const Case cases[] = {
        {"/" + std::string(200, 'x'), true},
        {"/" + std::string(248, 'x'), true},
        {"/" + std::string(249, 'x'), false},   // with ".XXXXXX", 256 bytes: longer than a name may be
        {"/" + std::string(250, 'x'), false},
        {"/" + std::string(300, 'x'), false},
        {"/none/x.demo", false},
        {"/slash/", false},
        {"/.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string path = root + c.name;
        std::string error;
        EXPECT_EQ(canreplace(path, error), c.writable) << error;
        EXPECT_EQ(entries(root), std::set<std::string>{});
        if (c.writable) {
            EXPECT_TRUE(replacefile(path, "ports-demo 1\nlevel 0\n", error)) << error;
            EXPECT_EQ(rig::readfile(path), "ports-demo 1\nlevel 0\n");
            std::remove(path.c_str());
        } else {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(canreplace("", error));
    EXPECT_FALSE(error.empty());
}

// In a sticky directory (as /tmp is) that we do not own, another user's
// file cannot be renamed over, even where its mode lets us write it: it is
// refused at start-up, and the save at the end agrees. Our own file there
// is fine. Run as another user (nobody) in a child process.
TEST_F(Files, StickyDirectoryProtectsAnotherUsersFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    ASSERT_NO_FATAL_FAILURE(openroot());
    const std::string dir = root + "/shared";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
    const std::string theirs = dir + "/theirs.demo";
    const std::string demo = "ports-demo 1\nlevel 0\n- S\n";
    rig::writefile(theirs, demo);
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);

    // Bit 0: the start-up check passed; bit 1: the save wrote the file.
    const auto asnobody = [&](const std::string& path) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (setgid(gid) != 0 || setuid(uid) != 0)
                _exit(8);
            std::string error;
            const bool checked = canreplace(path, error);
            const bool written = replacefile(path, "ports-demo 1\nlevel 3\n", error);
            _exit((checked ? 1 : 0) | (written ? 2 : 0));
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(asnobody(theirs), 0);
    EXPECT_EQ(rig::readfile(theirs), demo);
    EXPECT_EQ(asnobody(dir + "/mine.demo"), 3);
    EXPECT_EQ(asnobody(dir + "/mine.demo"), 3);   // now our own file
    EXPECT_EQ(rig::readfile(dir + "/mine.demo"), "ports-demo 1\nlevel 3\n");
}

// updatefile(): read, compare and replace as one step for every process.
// Two processes add 1 to a count in the same file, 25 times each, started
// together: under the lock not one addition is lost.
TEST_F(Files, UpdatesOfOneFileByTwoProcessesLoseNothing)
{
    const std::string path = root + "/count", lock = root + "/count.lock";
    const Update addone = [](const std::string* old, std::string& text, std::string&) {
        text = std::to_string((old ? std::stoi(*old) : 0) + 1);
        return true;
    };
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            while (read(go[0], &c, 1) > 0) {}
            bool done = true;
            for (int i = 0; i < 25; ++i) {
                std::string error;
                done = updatefile(path, lock, 100, addone, error) && done;
            }
            _exit(done ? 0 : 1);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : pids) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(rig::readfile(path), "50");
    EXPECT_EQ(entries(root), (std::set<std::string>{"count", "count.lock"}));
}

// An update that changes nothing leaves the file as it is (the same file,
// not a copy); one that fails says why and leaves it too; a file that is
// not a regular one is never given to the update.
TEST_F(Files, UpdatesThatChangeNothingOrFailLeaveTheFile)
{
    const std::string path = root + "/file", lock = root + "/file.lock";
    rig::writefile(path, "old");
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string error;
    int calls = 0;
    EXPECT_TRUE(updatefile(path, lock, 100, [&](const std::string* old, std::string&, std::string&) {
        ++calls;
        EXPECT_TRUE(old && *old == "old");
        return false;
    }, error)) << error;
    EXPECT_FALSE(updatefile(path, lock, 100, [&](const std::string*, std::string&, std::string& why) {
        ++calls;
        why = "no good";
        return false;
    }, error));
    EXPECT_EQ(error, "no good");
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(rig::readfile(path), "old");
    EXPECT_EQ(calls, 2);

    // Larger than the limit: not read, not replaced.
    error.clear();
    EXPECT_FALSE(updatefile(path, lock, 2, [&](const std::string*, std::string&, std::string&) {
        ++calls;
        return true;
    }, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(rig::readfile(path), "old");

    const std::string fifo = root + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    error.clear();
    EXPECT_FALSE(updatefile(fifo, lock, 100, [&](const std::string*, std::string&, std::string&) {
        ++calls;
        return true;
    }, error));
    EXPECT_EQ(error, fifo + ": not a regular file");
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(calls, 2);
}

// ---------------------------------------------------------------------------
// Replacing a file the player has
// ---------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

// A tree under a directory: each name with what it is (a file's content, a
// link's target, "<dir>" or "<fifo>"), its mode and its inode, to compare
// before and after.
struct Entry {
    std::string what;
    mode_t mode;
    ino_t inode;
    bool operator==(const Entry& o) const { return what == o.what && mode == o.mode && inode == o.inode; }
};
std::map<std::string, Entry> tree(const std::string& dir)
{
    std::map<std::string, Entry> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = it->path().string();
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            continue;
        std::string what;
        if (S_ISLNK(info.st_mode))
            what = "-> " + fs::read_symlink(path).string();
        else if (S_ISDIR(info.st_mode))
            what = "<dir>";
        else if (S_ISFIFO(info.st_mode))
            what = "<fifo>";
        else
            what = rig::readfile(path);
        found[path.substr(dir.size() + 1)] = Entry{what, mode_t(info.st_mode & 07777), info.st_ino};
    }
    return found;
}

void make(const std::string& path, const std::string& text, mode_t mode)
{
    rig::writefile(path, text);
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void link(const std::string& target, const std::string& path)
{
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path << ": " << std::strerror(errno);
}

// What a replacement met, and what it must do: write the file `file` (the
// name's own, or the one its links lead to) keeping the mode `mode`, or
// refuse with "PATH" + refusal and change nothing.
struct ReplaceCase {
    const char* what;
    std::function<void(const std::string& dir)> setup;
    std::string name;                    // the name given, under the case's directory
    std::string file;                    // the file written; empty: refused
    mode_t mode;
    std::string refusal;
};

const std::vector<ReplaceCase>& replacecases()
{
    static const std::vector<ReplaceCase> cases = {
        {"a new file", [](const std::string&) {}, "new", "new", 0644, ""},
        {"a file of mode 0600", [](const std::string& d) { make(d + "/f", "old\n", 0600); }, "f", "f", 0600, ""},
        {"a file of mode 0640", [](const std::string& d) { make(d + "/f", "old\n", 0640); }, "f", "f", 0640, ""},
        {"a file of mode 0755", [](const std::string& d) { make(d + "/f", "old\n", 0755); }, "f", "f", 0755, ""},
        {"a set-user-ID file loses that bit", [](const std::string& d) { make(d + "/f", "old\n", 04755); }, "f", "f",
         0755, ""},
        {"a symbolic link: the file it names is written",
         [](const std::string& d) {
             make(d + "/real", "old\n", 0640);
             link("real", d + "/link");
         },
         "link", "real", 0640, ""},
        {"links in a chain, into another directory",
         [](const std::string& d) {
             ASSERT_EQ(mkdir((d + "/sub").c_str(), 0755), 0);
             make(d + "/sub/real", "old\n", 0600);
             link("sub/real", d + "/second");
             link(d + "/second", d + "/first");
         },
         "first", "sub/real", 0600, ""},
        {"a read-only file", [](const std::string& d) { make(d + "/f", "old\n", 0444); }, "f", "", 0,
         ": read-only; not replaced"},
        {"a link to a read-only file",
         [](const std::string& d) {
             make(d + "/real", "old\n", 0444);
             link("real", d + "/link");
         },
         "link", "", 0, ": read-only; not replaced"},
        {"a file with two names",
         [](const std::string& d) {
             make(d + "/f", "old\n", 0644);
             ASSERT_EQ(::link((d + "/f").c_str(), (d + "/g").c_str()), 0);
         },
         "f", "", 0, ": the file has 2 names (hard links); it is not replaced, so that they stay one file"},
        {"a link to a file with two names",
         [](const std::string& d) {
             make(d + "/f", "old\n", 0644);
             ASSERT_EQ(::link((d + "/f").c_str(), (d + "/g").c_str()), 0);
             link("g", d + "/link");
         },
         "link", "", 0, ": the file has 2 names (hard links); it is not replaced, so that they stay one file"},
        {"a link that leads nowhere", [](const std::string& d) { link("nothing", d + "/link"); }, "link", "", 0,
         ": a symbolic link that leads to no file; not written"},
        {"links in a loop",
         [](const std::string& d) {
             link("b", d + "/a");
             link("a", d + "/b");
         },
         "a", "", 0, ": cannot be written: Too many levels of symbolic links"},
        {"a directory", [](const std::string& d) { ASSERT_EQ(mkdir((d + "/f").c_str(), 0755), 0); }, "f", "", 0,
         ": cannot be written: Is a directory"},
        {"a FIFO", [](const std::string& d) { ASSERT_EQ(mkfifo((d + "/f").c_str(), 0644), 0); }, "f", "", 0,
         ": not a regular file"},
    };
    return cases;
}

// Runs one case in dir: the start-up check and the replacement, and what
// they said. Bit 0: canreplace() let it through; bit 1: replacefile()
// wrote.
int replaceonce(const ReplaceCase& c, const std::string& dir, std::string& checked, std::string& said)
{
    const std::string path = dir + "/" + c.name;
    const bool can = canreplace(path, checked);
    const bool wrote = replacefile(path, "new\n", said);
    return (can ? 1 : 0) | (wrote ? 2 : 0);
}

// What the case left, against what was there before.
void expectoutcome(const ReplaceCase& c, const std::string& dir, const std::map<std::string, Entry>& before,
                   int result, const std::string& checked, const std::string& said)
{
    const std::string path = dir + "/" + c.name;
    std::map<std::string, Entry> after = tree(dir);
    if (c.file.empty()) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(checked, path + c.refusal);
        EXPECT_EQ(said, path + c.refusal);
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_EQ(result, 3) << checked << " / " << said;
    ASSERT_EQ(after.count(c.file), 1u);
    EXPECT_EQ(after[c.file].what, "new\n");
    EXPECT_EQ(after[c.file].mode, c.mode);
    // Nothing else changed, and nothing was left beside it.
    after.erase(c.file);
    std::map<std::string, Entry> others = before;
    others.erase(c.file);
    EXPECT_EQ(after, others);
}

class Replace : public TempDirectory {
protected:
    void SetUp() override
    {
        TempDirectory::SetUp();
        mask = umask(022);
    }
    void TearDown() override
    {
        umask(mask);
        TempDirectory::TearDown();
    }
    mode_t mask = 0;
};

// Every writer replaces a file by these rules: a mode kept, links followed
// to the file they name, read-only files and files with two names refused,
// and nothing left beside the file.
TEST_F(Replace, FilesAreReplacedByOneSetOfRules)
{
    int n = 0;
    for (const ReplaceCase& c : replacecases()) {
        SCOPED_TRACE(c.what);
        const std::string dir = root + "/" + std::to_string(n++);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        c.setup(dir);
        const auto before = tree(dir);
        std::string checked, said;
        const int result = replaceonce(c, dir, checked, said);
        expectoutcome(c, dir, before, result, checked, said);
    }
}

// The same as an ordinary user, whose rights the system checks: the files
// are nobody's own.
TEST_F(Replace, FilesAreReplacedByTheSameRulesForAnOrdinaryUser)
{
    const std::string why = rig::cannotactasnobody();
    if (!why.empty())
        GTEST_SKIP() << why;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NO_FATAL_FAILURE(openroot());
    int n = 0;
    for (const ReplaceCase& c : replacecases()) {
        SCOPED_TRACE(c.what);
        const std::string dir = root + "/" + std::to_string(n++);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        c.setup(dir);
        for (const auto& [name, entry] : tree(dir))
            ASSERT_EQ(lchown((dir + "/" + name).c_str(), nobody->pw_uid, nobody->pw_gid), 0) << name;
        ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        const auto before = tree(dir);
        // The child tells its result, what the check said and what the
        // replacement said, a line each.
        const std::string told = rig::asnobodysays([&] {
            std::string checked, said;
            const int r = replaceonce(c, dir, checked, said);
            return std::to_string(r) + '\n' + checked + '\n' + said;
        });
        const std::size_t first = told.find('\n'), second = told.find('\n', first + 1);
        ASSERT_TRUE(second != std::string::npos && told.find_first_not_of("0123456789") == first) << told;
        expectoutcome(c, dir, before, std::stoi(told.substr(0, first)), told.substr(first + 1, second - first - 1),
                      told.substr(second + 1));
        // The new file is nobody's too.
        struct stat info;
        if (!c.file.empty() && stat((dir + "/" + c.file).c_str(), &info) == 0) {
            EXPECT_EQ(info.st_uid, nobody->pw_uid);
        }
    }
}

// An update under a lock replaces by the same rules: through a link to the
// file it names, the link kept; a file with two names is not replaced.
TEST_F(Replace, UpdatesUnderALockFollowTheSameRules)
{
    const std::string real = root + "/real", name = root + "/progress", lock = root + "/progress.lock";
    make(real, "1", 0640);
    link("real", name);
    const Update addone = [](const std::string* old, std::string& text, std::string&) {
        text = std::to_string((old ? std::stoi(*old) : 0) + 1);
        return true;
    };
    std::string error;
    ASSERT_TRUE(updatefile(name, lock, 100, addone, error)) << error;
    const auto after = tree(root);
    EXPECT_EQ(after.size(), 3u);                     // real, progress, progress.lock
    EXPECT_EQ(after.at("real").what, "2");
    EXPECT_EQ(after.at("real").mode, 0640u);
    EXPECT_EQ(after.at("progress").what, "-> real");
    ASSERT_EQ(::link(real.c_str(), (root + "/twin").c_str()), 0);
    EXPECT_FALSE(updatefile(name, lock, 100, addone, error));
    EXPECT_EQ(error, name + ": the file has 2 names (hard links); it is not replaced, so that they stay one file");
    EXPECT_EQ(rig::readfile(real), "2");
}

// A new file takes the umask, as any program's does.
TEST_F(Replace, ANewFileTakesTheUmask)
{
    umask(027);
    std::string error;
    ASSERT_TRUE(replacefile(root + "/new", "text\n", error)) << error;
    struct stat info;
    ASSERT_EQ(stat((root + "/new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Root writing another user's file keeps its owner and group.
TEST_F(Replace, TheOwnerIsKeptWhereItMayBe)
{
    const std::string why = rig::cannotactasnobody();
    if (!why.empty())
        GTEST_SKIP() << why;
    const passwd* nobody = getpwnam("nobody");
    const std::string path = root + "/theirs";
    make(path, "old\n", 0640);
    ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::string error;
    ASSERT_TRUE(replacefile(path, "new\n", error)) << error;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(rig::readfile(path), "new\n");
}

// A disk that fills up while the new file is written: the old file is as
// it was, and nothing is left beside it.
TEST_F(Replace, AFullDiskLeavesTheOldFileAndNothingElse)
{
    const std::string dir = root + "/disk";
    rig::SmallDisk disk(dir, 64 << 10);
    if (!disk.why.empty())
        GTEST_SKIP() << disk.why;
    const std::string path = dir + "/f";
    make(path, "old\n", 0600);
    disk.fill(0);
    const auto before = tree(dir);
    std::string error;
    EXPECT_FALSE(replacefile(path, std::string(20000, 'n'), error));
    EXPECT_EQ(error, path + ": cannot be written: " + std::strerror(ENOSPC));
    EXPECT_EQ(tree(dir), before);
}

// A mark tells whether a file's content changed since it was read: not when
// it was written again with the same bytes (another file, the same
// content), or only touched; when its content changed, or it went.
TEST_F(Replace, AMarkTellsAChangedFileFromTheSameContent)
{
    const std::string path = root + "/set";
    make(path, "first\n", 0644);
    FileMark read, now;
    std::string text, error;
    ASSERT_TRUE(readmarked(path, 100, text, read, error)) << error;
    EXPECT_EQ(text, "first\n");
    EXPECT_TRUE(read.exists);

    ASSERT_TRUE(replacefile(path, "first\n", error)) << error;
    ASSERT_TRUE(markfile(path, 100, now, error)) << error;
    EXPECT_NE(now.inode, read.inode);
    EXPECT_TRUE(samecontent(now, read));

    ASSERT_TRUE(replacefile(path, "other\n", error)) << error;
    ASSERT_TRUE(markfile(path, 100, now, error)) << error;
    EXPECT_FALSE(samecontent(now, read));

    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_TRUE(markfile(path, 100, now, error)) << error;
    EXPECT_FALSE(now.exists);
    EXPECT_FALSE(samecontent(now, read));
    EXPECT_TRUE(samecontent(now, FileMark{}));

    // The mark replacefile() gives is the file's as it is then.
    FileMark made;
    ASSERT_TRUE(replacefile(path, "made\n", error, &made)) << error;
    ASSERT_TRUE(markfile(path, 100, now, error)) << error;
    EXPECT_EQ(made.inode, now.inode);
    EXPECT_TRUE(samecontent(made, now));
}

} // namespace
