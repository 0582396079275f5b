// The files the game writes: what the start-up check of a record file lets
// through is what the save at the end can write, and nothing else.
#include "rulesrig.h"
#include "files/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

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
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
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
