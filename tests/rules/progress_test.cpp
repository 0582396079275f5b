// The saved progress: where it lives, how it is read, and that nothing the
// player has is lost, whatever the file or its directory holds.
#include "rulesrig.h"
#include "files/progress.h"
#include "files/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using rig::readfile;
using rig::writefile;
using rig::entries;

bool isdirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A fresh directory for each test, removed with all it holds afterwards,
// and a stream that catches what the functions say.
class Progress : public TempDirectory {
protected:
    FILE* err = nullptr;

    void SetUp() override
    {
        TempDirectory::SetUp();
        err = std::tmpfile();
        ASSERT_NE(err, nullptr);
    }
    void TearDown() override
    {
        if (err)
            std::fclose(err);
        TempDirectory::TearDown();
    }
    // What was said since the last call, as lines.
    std::vector<std::string> said()
    {
        std::vector<std::string> lines;
        std::istringstream in(rig::contents(err));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::fclose(err);
        err = std::tmpfile();
        return lines;
    }
};

using rig::Env;

} // namespace

TEST_F(Progress, LivesUnderXdgDataHomeElseUnderHome)
{
    {
        Env data("XDG_DATA_HOME", "/somewhere/data");
        Env home("HOME", "/home/someone");
        EXPECT_EQ(progresspath(), "/somewhere/data/ports/progress");
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        Env data("XDG_DATA_HOME", unset);
        Env home("HOME", "/home/someone");
        EXPECT_EQ(progresspath(), "/home/someone/.local/share/ports/progress");
    }
    {
        Env data("XDG_DATA_HOME", nullptr);
        Env home("HOME", nullptr);
        EXPECT_EQ(progresspath(), "");
        // Nowhere to keep it: level 0, and a save says why it did not happen.
        EXPECT_EQ(loadprogress(progresspath(), err), 0);
        EXPECT_TRUE(said().empty());
        EXPECT_FALSE(saveprogress(progresspath(), 3, err));
        EXPECT_EQ(said().size(), 1u);
    }
}

// The XDG rule: a relative XDG_DATA_HOME is ignored, as if it were unset,
// so that the file never lands in whatever the current directory is.
TEST_F(Progress, RelativeXdgDataHomeIsIgnored)
{
    for (const char* relative : {"data", "./data", "../data/share", "~/data", "data/"}) {
        SCOPED_TRACE(relative);
        Env data("XDG_DATA_HOME", relative);
        Env home("HOME", "/home/someone");
        EXPECT_EQ(progresspath(), "/home/someone/.local/share/ports/progress");
    }
    Env data("XDG_DATA_HOME", "data");
    Env home("HOME", nullptr);
    EXPECT_EQ(progresspath(), "");
}

TEST_F(Progress, NoFileMeansLevelZeroSilently)
{
    EXPECT_EQ(loadprogress(root + "/ports/progress", err), 0);
    EXPECT_EQ(loadprogress(root + "/progress", err), 0);
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(entries(root).empty());
}

TEST_F(Progress, SavedLevelsOnlyGoUp)
{
    const std::string dir = root + "/data/deeper/ports";
    const std::string path = dir + "/progress";

    // The first save creates the missing directories.
    EXPECT_TRUE(saveprogress(path, 1, err));
    EXPECT_TRUE(isdirectory(dir));
    EXPECT_EQ(loadprogress(path, err), 1);
    // No temporary file left; the lock file beside it stays.
    EXPECT_EQ(entries(dir), (std::set<std::string>{"progress", "progress.lock"}));

    EXPECT_TRUE(saveprogress(path, 7, err));
    EXPECT_EQ(loadprogress(path, err), 7);

    // A lower or equal level (a level played again) keeps the file as it is.
    const std::string before = readfile(path);
    for (int lower : {0, 3, 6, 7}) {
        EXPECT_TRUE(saveprogress(path, lower, err));
        EXPECT_EQ(readfile(path), before) << lower;
        EXPECT_EQ(loadprogress(path, err), 7);
    }

    // The last level of the set is a level like any other.
    EXPECT_TRUE(saveprogress(path, 24, err));
    EXPECT_EQ(loadprogress(path, err), 24);
    EXPECT_EQ(entries(dir), (std::set<std::string>{"progress", "progress.lock"}));
    EXPECT_TRUE(said().empty());
}

TEST_F(Progress, SavesThroughTheEnvironmentsPlace)
{
    Env data("XDG_DATA_HOME", root.c_str());
    EXPECT_TRUE(saveprogress(progresspath(), 5, err));
    EXPECT_EQ(loadprogress(root + "/ports/progress", err), 5);
    EXPECT_TRUE(said().empty());
}

// A file that is not what the game writes: one line naming it, level 0, and
// the file stays as it is at start-up. The next completed level keeps it
// aside first, under a name of its own that the one line gives, and only
// then writes the new file; nothing kept aside before is touched.
TEST_F(Progress, UnparsableFileCountsAsLevelZeroAndIsKeptAsideBySaving)
{
    const std::string path = root + "/progress";
    const std::string bad[] = {
        "",
        "garbage\n",
        "ports-progress 1\n",
        "ports-progress 1\nlevel\n",
        "ports-progress 1\nlevel x\n",
        "ports-progress 1\nlevel 3x\n",
        "ports-progress 1\nlevel -3\n",
        "ports-progress 1\nlevel 25\n",
        "ports-progress 1\nlevel 99999999999999999999\n",
        "ports-progress 2\nlevel 3\n",
        "level 3\n",
        std::string("\x7f" "ELF\0\0\x01\x02", 8),
        std::string("ports-progress 1\nlevel 7\0junk\n", 30),
    };
    std::map<std::string, std::string> kept;      // kept aside so far: name, text
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        writefile(path, text);
        EXPECT_EQ(loadprogress(path, err), 0);
        auto lines = said();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\0'), std::string::npos) << "a NUL printed";
        EXPECT_EQ(readfile(path), text);

        std::set<std::string> before = entries(root);
        EXPECT_TRUE(saveprogress(path, 2, err));
        EXPECT_EQ(loadprogress(path, err), 2);
        lines = said();
        ASSERT_EQ(lines.size(), 1u);
        std::set<std::string> added;
        for (const std::string& name : entries(root))
            if (!before.count(name) && name != "progress.lock")
                added.insert(name);
        ASSERT_EQ(added.size(), 1u);
        const std::string aside = *added.begin();
        EXPECT_NE(lines[0].find(root + "/" + aside), std::string::npos) << lines[0];
        EXPECT_EQ(readfile(root + "/" + aside), text);
        for (const auto& [name, old] : kept)
            EXPECT_EQ(readfile(root + "/" + name), old) << name;
        kept[aside] = text;
    }
}

// The place of the file is a directory: it cannot be read, nor replaced,
// and it is left alone.
TEST_F(Progress, UnreadablePlaceIsReportedAndLeftAlone)
{
    const std::string path = root + "/progress";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    writefile(path + "/keep", "mine");

    EXPECT_EQ(loadprogress(path, err), 0);
    auto lines = said();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path + ": cannot be read"), std::string::npos) << lines[0];

    EXPECT_FALSE(saveprogress(path, 4, err));
    lines = said();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_EQ(readfile(path + "/keep"), "mine");
    EXPECT_EQ(entries(root), (std::set<std::string>{"progress", "progress.lock"}));
}

TEST_F(Progress, UnreadableFileIsReportedAndLeftAlone)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = root + "/progress";
    writefile(path, "ports-progress 1\nlevel 6\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(loadprogress(path, err), 0);
    EXPECT_EQ(said().size(), 1u);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(readfile(path), "ports-progress 1\nlevel 6\n");
}

// Where no directory can be made (a file stands in the way) or written, the
// save says why in one line, and nothing that was there is lost.
TEST_F(Progress, UnwritableDirectoryLosesNothing)
{
    const std::string blocker = root + "/data";
    writefile(blocker, "not a directory");
    const std::string path = blocker + "/ports/progress";
    EXPECT_EQ(loadprogress(path, err), 0);
    EXPECT_EQ(said().size(), 1u);        // no such file, but no such place either
    EXPECT_FALSE(saveprogress(path, 3, err));
    const auto lines = said();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_EQ(readfile(blocker), "not a directory");
    EXPECT_EQ(entries(root), std::set<std::string>{"data"});

    if (geteuid() == 0)
        return;                          // root writes into any directory
    const std::string dir = root + "/readonly";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    EXPECT_TRUE(saveprogress(dir + "/progress", 2, err));
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    EXPECT_FALSE(saveprogress(dir + "/progress", 9, err));
    EXPECT_EQ(said().size(), 1u);
    EXPECT_EQ(loadprogress(dir + "/progress", err), 2);
    EXPECT_EQ(entries(dir), (std::set<std::string>{"progress", "progress.lock"}));
}

// A FIFO where the file should be: reading it would wait for a writer, and
// a game that waits answers no key. It is refused at once, at start-up and
// when a level is completed, in one line each, and stays as it is.
TEST_F(Progress, FifoIsRefusedWithoutWaiting)
{
    const std::string path = root + "/progress";
    {
        rig::FifoWriter fifo(path, "ports-progress 1\nlevel 7\n");
        EXPECT_EQ(loadprogress(path, err), 0);
        const auto lines = said();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path + ": not a regular file"), std::string::npos) << lines[0];
    }
    ASSERT_EQ(std::remove(path.c_str()), 0);
    {
        rig::FifoWriter fifo(path, "ports-progress 1\nlevel 2\n");
        EXPECT_FALSE(saveprogress(path, 3, err));
        const auto lines = said();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path + ": not a regular file"), std::string::npos) << lines[0];
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

// Two games complete levels at the same time: one reaches level 24 while
// the other saves levels 1 to 23 in turn. Each save reads the file, compares
// and replaces it as one step, so the file always ends at 24, however the
// two interleave. The two start together, released by the closing of a pipe.
TEST_F(Progress, TwoGamesSavingAtOnceLoseNoLevel)
{
    const std::string path = root + "/progress";
    const auto game = [&](const int (&go)[2], int from, int to) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            while (read(go[0], &c, 1) > 0) {}
            bool saved = true;
            for (int n = from; n <= to; ++n)
                saved = saveprogress(path, n, stderr) && saved;
            _exit(saved ? 0 : 1);
        }
        return pid;
    };
    int lost = 0;
    for (int round = 0; round < 12; ++round) {
        std::remove(path.c_str());
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        const pid_t low = game(go, 1, 23);
        const pid_t high = game(go, 24, 24);
        close(go[0]);
        close(go[1]);
        for (pid_t pid : {low, high}) {
            int status = -1;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const int level = loadprogress(path, err);
        if (level != 24 && lost++ == 0)
            ADD_FAILURE() << "round " << round << ": the file holds level " << level << ", not 24";
    }
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(said().empty());
}

// Lines may end in CR LF, as a file saved on another system has them, as
// demos and level sets may.
TEST_F(Progress, LinesMayEndInCarriageReturnLineFeed)
{
    const std::string path = root + "/progress";
    writefile(path, "ports-progress 1\r\nlevel 7\r\n");
    EXPECT_EQ(loadprogress(path, err), 7);
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(saveprogress(path, 9, err));
    EXPECT_EQ(loadprogress(path, err), 9);
    EXPECT_TRUE(said().empty());
}

// A file that makes no sense is named once while it stays as it is, however
// often it is read; changed, it is named again.
TEST_F(Progress, ABadFileIsNamedOnceWhileItStaysAsItIs)
{
    const std::string path = root + "/progress";
    writefile(path, "ports-progress 1\nlevel x\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loadprogress(path, err), 0);
    EXPECT_EQ(said().size(), 1u);
    writefile(path, "ports-progress 1\nlevel y\n");
    EXPECT_EQ(loadprogress(path, err), 0);
    EXPECT_EQ(loadprogress(path, err), 0);
    EXPECT_EQ(said().size(), 1u);
}
