// The settings screen: each line changes what it names and keeps it at
// once, the settings merged into the player's settings file, the keys in
// the lines of the keys file they change; a key bound to an action leaves
// every other action of play; a file the game could not read is never
// written over.
#include "rig.h"
#include "files/keysfile.h"
#include "files/settingsfile.h"
#include "screens/front.h"
#include "screens/settings/settings.h"

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class SettingsScreenTest : public TempDirectory {
protected:
    void SetUp() override
    {
        TempDirectory::SetUp();
        config = std::make_unique<rig::Env>("XDG_CONFIG_HOME", root.c_str());
        saved = bindings();
        gamesettings() = GameSettings{};
        frontoptions().menu = true;
        rig::forgetkeys();
    }
    void TearDown() override
    {
        bindings() = saved;
        gamesettings() = GameSettings{};
        frontoptions().menu = false;
        muted = false;
        config.reset();
        rig::forgetkeys();
        TempDirectory::TearDown();
    }

    GameSettings kept()
    {
        std::FILE* err = std::tmpfile();
        const GameSettings s = loadsettings(settingspath(), err);
        EXPECT_EQ(rig::contents(err), "");
        std::fclose(err);
        return s;
    }

    // The line of an action's keys.
    static int lineof(Action a)
    {
        const auto& actions = SettingsScreen::boundactions();
        return 3 + int(std::find(actions.begin(), actions.end(), a) - actions.begin());
    }

    static void moveto(SettingsScreen& s, int line)
    {
        while (s.choice() != line)
            rig::presskey(s, s.choice() < line ? KEY_DOWN : KEY_UP);
    }

    std::unique_ptr<rig::Env> config;
    Bindings saved;
};

} // namespace

// Symbols and sound: Enter turns each on or off, in force at once and kept.
TEST_F(SettingsScreenTest, SymbolsAndSoundAreKeptAtOnce)
{
    SettingsScreen s;
    EXPECT_EQ(&lookinforce(), &gamelook);
    rig::presskey(s, KEY_ENTER);
    EXPECT_TRUE(gamesettings().symbols);
    EXPECT_EQ(&lookinforce(), &symbolslook);
    EXPECT_TRUE(kept().symbols);
    rig::presskey(s, KEY_DOWN);
    rig::presskey(s, KEY_RIGHT);
    EXPECT_TRUE(muted);
    EXPECT_FALSE(kept().sound);
    EXPECT_TRUE(kept().symbols);
    rig::presskey(s, KEY_UP);
    rig::presskey(s, KEY_LEFT);
    EXPECT_EQ(&lookinforce(), &gamelook);
    EXPECT_FALSE(kept().symbols);
    EXPECT_NE(s.shownlines()[0].find("off"), std::string::npos) << s.shownlines()[0];
}

// A key bound to an action of play: it is the action's only key (its
// gamepad buttons stay), no other action of play keeps it, the keys file
// gives them, and Esc while waiting leaves it as it was.
TEST_F(SettingsScreenTest, AKeyBoundIsKeptInTheKeysFile)
{
    SettingsScreen s;
    moveto(s, lineof(FireUp));
    rig::presskey(s, KEY_ENTER);
    ASSERT_TRUE(s.waitingforkey());
    rig::presskey(s, KEY_I);
    EXPECT_FALSE(s.waitingforkey());
    Binding i, pady;
    ASSERT_TRUE(parsebinding("I", i) && parsebinding("PAD-Y", pady));
    EXPECT_EQ(bindings().bindingsof(FireUp), (std::vector<Binding>{i, pady}));
    Bindings read;
    std::FILE* err = std::tmpfile();
    loadkeys(keyspath(), read, err);
    EXPECT_EQ(rig::contents(err), "");
    std::fclose(err);
    EXPECT_EQ(read.bindingsof(FireUp), bindings().bindingsof(FireUp));

    // D from fire-right to walk-left.
    moveto(s, lineof(WalkLeft));
    rig::presskey(s, KEY_ENTER);
    rig::presskey(s, KEY_D);
    Binding d;
    ASSERT_TRUE(parsebinding("D", d));
    EXPECT_EQ(bindings().bindingsof(WalkLeft).front(), d);
    for (const Binding& b : bindings().bindingsof(FireRight))
        EXPECT_FALSE(b == d) << bindingname(b);
    EXPECT_NE(s.message().find(actioninfo[FireRight].what), std::string::npos) << s.message();
    EXPECT_EQ(bindings().actionsof(InputPress{inputnamed("D"), false, false}, Playing), bit(WalkLeft));

    // Esc while waiting: as it was.
    moveto(s, lineof(Restart));
    rig::presskey(s, KEY_ENTER);
    rig::presskey(s, KEY_ESC);
    EXPECT_EQ(bindings().bindingsof(Restart), Bindings().bindingsof(Restart));

    // The game's own keys again, on the last line.
    moveto(s, int(s.shownlines().size()) - 1);
    rig::presskey(s, KEY_ENTER);
    for (int a = 0; a < actioncount; ++a)
        EXPECT_EQ(bindings().bindingsof(Action(a)), Bindings().bindingsof(Action(a))) << actioninfo[a].name;
    Bindings again;
    err = std::tmpfile();
    loadkeys(keyspath(), again, err);
    std::fclose(err);
    EXPECT_EQ(again.bindingsof(FireUp), Bindings().bindingsof(FireUp));
}

// The picture's size is chosen with Left and Right, and set only by Enter.
TEST_F(SettingsScreenTest, ThePictureSizeIsChosenBeforeItIsSet)
{
    SettingsScreen s;
    moveto(s, 2);
    rig::presskey(s, KEY_RIGHT);
    EXPECT_NE(s.shownlines()[2].find(picturesizewords(PictureSize::WindowFit)), std::string::npos) << s.shownlines()[2];
    EXPECT_NE(s.shownlines()[2].find("Enter sets it"), std::string::npos) << s.shownlines()[2];
    EXPECT_EQ(gamesettings().picture, PictureSize::FullScreen);
    rig::presskey(s, KEY_LEFT);
    EXPECT_EQ(s.shownlines()[2], std::string("Picture: ") + picturesizewords(PictureSize::FullScreen));
}

// The keys file is the player's: a rebind writes the line of the action it
// changes (and of one it took the key from), and every other line, comment
// and blank line stays as it was, in order.
TEST_F(SettingsScreenTest, ARebindKeepsEveryOtherLineOfTheKeysFile)
{
    ASSERT_EQ(mkdir((root + "/ports").c_str(), 0755), 0);
    const std::string mine = "# my keys\n"
                             "fire-up I PAD-Y   # the right hand\n"
                             "\n"
                             "jump SPACE\n"
                             "walk-left J LEFT\n";
    rig::writefile(keyspath(), mine);
    std::FILE* err = std::tmpfile();
    loadkeys(keyspath(), bindings(), err);
    std::fclose(err);
    SettingsScreen s;
    moveto(s, lineof(FireUp));
    rig::presskey(s, KEY_ENTER);
    rig::presskey(s, KEY_K);
    EXPECT_EQ(rig::readfile(keyspath()), "# my keys\n"
                                         "fire-up K PAD-Y   # the right hand\n"
                                         "\n"
                                         "jump SPACE\n"
                                         "walk-left J LEFT\n");
    // J from walk-left to fire-left: both lines, nothing else.
    moveto(s, lineof(FireLeft));
    rig::presskey(s, KEY_ENTER);
    rig::presskey(s, KEY_J);
    EXPECT_EQ(rig::readfile(keyspath()), "# my keys\n"
                                         "fire-up K PAD-Y   # the right hand\n"
                                         "\n"
                                         "jump SPACE\n"
                                         "walk-left LEFT\n"
                                         "fire-left J PAD-X\n");
}

// A keys file the game could not read is never written over: the rebind is
// refused, the line at the bottom says why, and the keys stay as they are.
// As root (a file over the size a keys file may have) and as an ordinary
// user (a file that user may write but not read).
TEST_F(SettingsScreenTest, AKeysFileThatCouldNotBeReadIsNeverWritten)
{
    ASSERT_EQ(mkdir((root + "/ports").c_str(), 0755), 0);
    const std::string large = "fire-up I PAD-Y\n" + std::string(70000, '#') + "\n";
    rig::writefile(keyspath(), large);
    std::FILE* err = std::tmpfile();
    loadkeys(keyspath(), bindings(), err);
    std::fclose(err);
    ASSERT_EQ(bindings().bindingsof(FireUp), Bindings().bindingsof(FireUp));
    SettingsScreen s;
    moveto(s, lineof(FireDown));
    rig::presskey(s, KEY_ENTER);
    rig::presskey(s, KEY_K);
    EXPECT_TRUE(rig::readfile(keyspath()) == large) << "the keys file was written over";
    EXPECT_EQ(s.message(), keyspath() + ": larger than 65536 bytes; the keys are left as they were");
    EXPECT_EQ(bindings().bindingsof(FireDown), Bindings().bindingsof(FireDown));
    // The game's own keys again: refused the same.
    moveto(s, int(s.shownlines().size()) - 1);
    rig::presskey(s, KEY_ENTER);
    EXPECT_TRUE(rig::readfile(keyspath()) == large) << "the keys file was written over";

    const std::string why = rig::cannotactasnobody();
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(openroot());
    const passwd* nobody = getpwnam("nobody");
    const std::string dir = root + "/ports", keys = dir + "/keys";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    rig::writefile(keys, "fire-up I PAD-Y\n");
    ASSERT_EQ(chmod(keys.c_str(), 0200), 0);
    ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown(keys.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const rig::Env config("XDG_CONFIG_HOME", root.c_str());
    const int result = rig::asnobody([&] {
        std::FILE* none = std::tmpfile();
        loadkeys(keys, bindings(), none);
        SettingsScreen asnobody;
        moveto(asnobody, lineof(FireDown));
        rig::presskey(asnobody, KEY_ENTER);
        rig::presskey(asnobody, KEY_K);
        const bool refused = asnobody.message() == keys + ": cannot be read: Permission denied; the keys are left "
                                                          "as they were";
        const bool kept = bindings().bindingsof(FireDown) == Bindings().bindingsof(FireDown);
        return (refused ? 1 : 0) | (kept ? 2 : 0);
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(rig::readfile(keys), "fire-up I PAD-Y\n");
}

// A key taken from an action that has no other is refused: a keys file
// gives every action it names a key, so the action would have its defaults
// again the next time.
TEST_F(SettingsScreenTest, TheLastKeyOfAnActionIsNotTaken)
{
    // A player's keys file gave mute M alone.
    bindings().bind(Mute, {Binding{inputnamed("M")}});
    const Bindings before = bindings();
    SettingsScreen s;
    moveto(s, lineof(Pause));
    rig::presskey(s, KEY_ENTER);
    rig::presskey(s, KEY_M);
    EXPECT_EQ(s.message(), "M is the only key of: sound off or on; give that another key first");
    EXPECT_EQ(bindings().bindingsof(Mute), before.bindingsof(Mute));
    EXPECT_EQ(bindings().bindingsof(Pause), before.bindingsof(Pause));
}

// Two games at once: each change of a setting merges with the file as it is
// on disk, keeping what another game changed there since this one read it,
// and the lines it does not know.
TEST_F(SettingsScreenTest, AChangeMergesWithTheFileOnDisk)
{
    ASSERT_EQ(mkdir((root + "/ports").c_str(), 0755), 0);
    // Another game turned the symbols on after this one read its settings.
    rig::writefile(settingspath(), "# mine\nsymbols on\n");
    SettingsScreen s;
    moveto(s, 1);
    rig::presskey(s, KEY_RIGHT);
    EXPECT_FALSE(gamesettings().sound);
    const GameSettings k = kept();
    EXPECT_TRUE(k.symbols);
    EXPECT_FALSE(k.sound);
    EXPECT_EQ(rig::readfile(settingspath()).rfind("# mine\nsymbols on\n", 0), 0u) << rig::readfile(settingspath());
}
