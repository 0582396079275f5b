// Where the game finds its data files: beside the program (a build tree),
// then in the data directory of an installed tree (PREFIX/games/ports reads
// PREFIX/share/games/ports), whatever the current directory.
#include "rulesrig.h"
#include "files/datadir.h"

#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DataDir : public TempDirectory {
protected:
    void touch(const std::string& path)
    {
        fs::create_directories(fs::path(root + "/" + path).parent_path());
        rig::writefile(root + "/" + path, "RIFF");
    }
};

} // namespace

TEST_F(DataDir, BuildTreeFileBesideTheProgramComesFirst)
{
    touch("build/wavs/port.wav");
    touch("share/games/ports/wavs/port.wav");    // the installed place, beside build/
    EXPECT_EQ(datafilefrom(root + "/build", "wavs/port.wav"), root + "/build/wavs/port.wav");
}

TEST_F(DataDir, InstalledTreeIsFoundFromTheProgramWhereverItWasPut)
{
    touch("prefix/games/ports");
    touch("prefix/share/games/ports/wavs/shoot.wav");
    touch("prefix/share/games/ports/levels/set.txt");
    EXPECT_EQ(datafilefrom(root + "/prefix/games", "wavs/shoot.wav"), root + "/prefix/share/games/ports/wavs/shoot.wav");
    EXPECT_EQ(datafilefrom(root + "/prefix/games", "levels/set.txt"), root + "/prefix/share/games/ports/levels/set.txt");
    // The current directory plays no part.
    const fs::path here = fs::current_path();
    fs::current_path(root);
    touch("wavs/dead.wav");
    EXPECT_EQ(datafilefrom(root + "/prefix/games", "wavs/dead.wav"), "");
    fs::current_path(here);
}

TEST_F(DataDir, MissingFilesAndDirectoriesInTheirPlaceGiveNothing)
{
    fs::create_directories(root + "/games/wavs/finish.wav");
    fs::create_directories(root + "/share/games/ports/wavs/finish.wav");
    EXPECT_EQ(datafilefrom(root + "/games", "wavs/finish.wav"), "");
    EXPECT_EQ(datafilefrom(root + "/games", "wavs/no such sound.wav"), "");
}

TEST_F(DataDir, WithoutAProgramDirectoryOnlyTheFixedDataDirectoryIsSearched)
{
    touch("wavs/port.wav");
    const fs::path here = fs::current_path();
    fs::current_path(root);
    const std::string fixed = std::string(INSTALLED_DATA_DIR) + "/wavs/port.wav";
    EXPECT_EQ(datafilefrom("", "wavs/port.wav"), fs::is_regular_file(fixed) ? fixed : "");
    fs::current_path(here);
}

// The running test program's directory, found through the process, is
// where a build tree's files are looked for first.
TEST_F(DataDir, RunningProgramLooksBesideItself)
{
    const std::string dir = fs::canonical("/proc/self/exe").parent_path().string();
    const std::string name = "datadir_test_probe_" + std::to_string(getpid()) + ".txt";
    rig::writefile(dir + "/" + name, "x");
    EXPECT_EQ(datafile(name.c_str()), dir + "/" + name);
    fs::remove(dir + "/" + name);
    EXPECT_EQ(datafile(name.c_str()), "");
}
