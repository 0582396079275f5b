/*
 * Drives the game's global state for the tests and gives them surroundings they can spoil. Held
 * actions are turned once into input bits and put back into input before each tick, while the
 * sounds of the pass before move from passevents into heard, so the answers rest on state shared
 * by the whole process. The helper objects change something outside the game when made (an
 * environment variable, a child process, file descriptor 2, a mount) and undo it when destroyed. A
 * global test environment, registered before main runs, points the XDG directories at a temporary
 * place.
 */
#include "rulesrig.h"

#include "files/demofile.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rig {

namespace {

// The sounds of passes already over.
std::vector<int> heard;

// The game's actions held, as input bits.
unsigned held;

// Moves what the rules noted so far into heard.
void takesounds()
{
    for (int i = 0; i < passevents.soundcount; ++i)
        heard.push_back(passevents.sounds[i].sample);
    // With the count back at 0 a second call adds nothing, so sounds() can be asked repeatedly
    // without counting a sound twice.
    passevents.soundcount = 0;
}

} // namespace

std::vector<int> sounds()
{
    takesounds();
    return heard;
}

void forgetsounds()
{
    clearpassevents();
    heard.clear();
}

void startlevel(int n)
{
    releaseall();
    forgetsounds();
    std::memset(display, 0, sizeof display);
    startfromlevel(n);
}

// Naming the vector type picks the other overload; a plain hold(actions) would call itself.
void hold(std::initializer_list<Action> actions) { hold(std::vector<Action>(actions)); }

void hold(const std::vector<Action>& actions)
{
    Actions a = 0;
    for (Action action : actions)
        a |= bit(action);
    held = gameinput(a);
    input = held;
}

void releaseall() { hold({}); }

void openporta(int x, int y, int dir)
{
    pax = x, pay = y, padir = dir, paon = 1;
}

void openportb(int x, int y, int dir)
{
    pbx = x, pby = y, pbdir = dir, pbon = 1;
}

void run(int n)
{
    for (int i = 0; i < n; ++i) {
        // Taken before the tick, as passevents tells of the latest pass; the last tick's sounds
        // stay there until sounds() fetches them.
        takesounds();
        input = held;
        tick();
    }
}

int cellcode(int x, int y) { return display[x + displayorigin][y + displayorigin]; }

int playcount(int sample)
{
    const std::vector<int> all = sounds();
    return int(std::count(all.begin(), all.end(), sample));
}

std::string contents(FILE* f)
{
    std::string text;
    // Reading to the end leaves the position there again. Stderr relies on this: descriptor 2
    // shares its offset with the kept file, so later writes land after the text already read.
    std::rewind(f);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    return text;
}

std::string readfile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writefile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Env::Env(const char* n, const char* value) : name(n)
{
    const char* o = std::getenv(n);
    had = o != nullptr;
    // Copied before setenv(), which may overwrite what getenv() points to; had tells an unset
    // variable from an empty one.
    old = o ? o : "";
    if (value)
        setenv(n, value, 1);
    else
        unsetenv(n);
}

Env::~Env()
{
    if (had)
        setenv(name.c_str(), old.c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::set<std::string> entries(const std::string& dir)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        names.insert(entry.path().filename().string());
    return names;
}

FifoWriter::FifoWriter(const std::string& path, const std::string& text)
{
    if (mkfifo(path.c_str(), 0644) != 0) {
        ADD_FAILURE() << path << ": " << std::strerror(errno);
        return;
    }
    pid = fork();
    if (pid == 0) {
        // Blocks until a reader opens the FIFO, which is why a child does it and the test runs on.
        const int fd = open(path.c_str(), O_WRONLY);
        size_t done = 0;
        while (fd >= 0 && done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        // Leaves without the exit handlers and stdio buffers copied from the test program.
        _exit(0);
    }
    EXPECT_GT(pid, 0) << std::strerror(errno);
}

FifoWriter::~FifoWriter()
{
    if (pid <= 0)
        return;
    // Ends a child still blocked in open(). One that has already finished keeps its pid until the
    // waitpid() below, so the signal cannot hit another process.
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
}

std::string cannotactasnobody()
{
    if (geteuid() != 0)
        return "needs root, to act as the user nobody";
    if (!getpwnam("nobody"))
        return "there is no user nobody";
    return "";
}

int asnobody(const std::function<int()>& body)
{
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: once setuid() has given up root, the groups can no longer be changed.
        // Status 126 is kept for a failure here, which the parent reports as -1.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(126);
        _exit(body());
    }
    int status = -1;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 126)
        return -1;
    return WEXITSTATUS(status);
}

std::string asnobodysays(const std::function<std::string()>& body)
{
    int words[2];
    if (pipe(words) != 0)
        return std::string("no pipe: ") + std::strerror(errno);
    const int result = asnobody([&] {
        const std::string said = body();
        return write(words[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 125;
    });
    // The parent's own writing end must be closed, or the read loop would wait for ever instead of
    // meeting the end of the pipe.
    close(words[1]);
    std::string said;
    char chunk[4096];
    for (ssize_t got; (got = read(words[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, size_t(got));
    close(words[0]);
    return result == 0 ? said : "the child acting as nobody ended with " + std::to_string(result) + ": " + said;
}

Stderr::Stderr() : kept(std::tmpfile()), saved(dup(2))
{
    // Sends text buffered earlier to the old standard error, before descriptor 2 changes.
    std::fflush(stderr);
    if (kept)
        dup2(fileno(kept), 2);
}

Stderr::~Stderr()
{
    // Flushed while descriptor 2 still leads to the kept file, so that captured text does not
    // spill onto the real one.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    if (kept)
        std::fclose(kept);
}

std::string Stderr::said()
{
    std::fflush(stderr);
    return kept ? contents(kept) : "";
}

SmallDisk::SmallDisk(const std::string& where, std::size_t bytes) : dir(where)
{
    if (geteuid() != 0) {
        why = "needs root, to mount a small file system";
        return;
    }
    mkdir(dir.c_str(), 0755);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        why = std::string("cannot mount a small file system here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk()
{
    // An empty why is the record that the mount succeeded. MNT_DETACH takes the mount out of the
    // tree even if a file on it is still open.
    if (why.empty())
        umount2(dir.c_str(), MNT_DETACH);
}

void SmallDisk::fill(std::size_t leave)
{
    const std::string filler = dir + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << filler << ": " << std::strerror(errno);
    const std::string block(4096, 'x');
    off_t size = 0;
    for (;;) {
        const ssize_t n = write(fd, block.data(), block.size());
        if (n <= 0)
            break;
        size += n;
    }
    // Keeps the new length from going negative. With 65536 bytes written and 4096 to leave, the
    // filler is cut to 61440.
    ASSERT_GE(size, off_t(leave)) << "the disk is smaller than the room to leave";
    ASSERT_EQ(ftruncate(fd, size - off_t(leave)), 0) << std::strerror(errno);
    close(fd);
}

bool samestate(const GameState& a, const GameState& b)
{
    // Padding bytes, if there are any, count too, so equal fields alone do not promise true.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Demo walkthrough(int n)
{
    // Levels below 10 get a leading zero: 7 gives level07.demo, 13 gives level13.demo.
    const std::string name = std::string(DEMO_DIR) + "/level" + (n < 10 ? "0" : "") + std::to_string(n) + ".demo";
    Demo demo;
    std::string error;
    if (!readdemo(name.c_str(), demo, error)) {
        ADD_FAILURE() << error;
        return Demo{};
    }
    return demo;
}

} // namespace rig

void TempDirectory::SetUp()
{
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    std::string pattern = ::testing::TempDir() + suite + ".XXXXXX";
    // mkdtemp() writes the final name into pattern, so root is set only afterwards; on failure it
    // stays empty and TearDown() removes nothing.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern << ": " << std::strerror(errno);
    root = pattern;
}

namespace {

// Removes dir with all it holds, whatever permissions a test left on what it
// made; the test fails if anything is left.
void removetree(const std::string& dir)
{
    namespace fs = std::filesystem;
    // The owner's rights back on everything first, from the top down, so
    // that every directory can be walked into and emptied. Links are not
    // followed out of the tree.
    std::error_code walk, ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::recursive_directory_iterator it(dir, walk), end;
    while (!walk && it != end) {
        // permissions() follows links, so changing one would alter its target, perhaps outside the
        // tree.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        // A directory is entered here, after its rights were restored above. An error ends the
        // walk, and the checks after remove_all() tell whether anything stayed.
        it.increment(walk);
    }
    std::error_code removed;
    fs::remove_all(dir, removed);
    EXPECT_FALSE(removed) << dir << ": " << removed.message();
    EXPECT_FALSE(fs::exists(dir, ignored)) << dir;
}

} // namespace

namespace {

// No test reads or writes the files of the player who runs the tests (the
// progress, the records, the keys, the settings): the whole run has a data
// and a config directory of its own, removed at its end. A test that wants
// others sets XDG_DATA_HOME or XDG_CONFIG_HOME itself.
class OwnHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "home.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern << ": " << std::strerror(errno);
        dir = pattern;
        setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    }
    void TearDown() override
    {
        if (!dir.empty())
            removetree(dir);
    }

private:
    std::string dir;
};

// GoogleTest takes ownership of the object and deletes it itself.
[[maybe_unused]] ::testing::Environment* const ownhome = ::testing::AddGlobalTestEnvironment(new OwnHome);

} // namespace

void TempDirectory::openroot()
{
    removetree(root);
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    std::string pattern = "/tmp/ports-" + suite + ".XXXXXX";
    // The old directory is gone; if mkdtemp() fails, TearDown() must not be left with its name.
    root.clear();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern << ": " << std::strerror(errno);
    root = pattern;
    // mkdtemp() makes the directory with mode 0700, which would shut other users out.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0) << root << ": " << std::strerror(errno);
}

void TempDirectory::TearDown()
{
    if (!root.empty())
        removetree(root);
}
