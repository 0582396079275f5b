// The settings screen: each line changes what it names and keeps it at
// once, the settings in the player's settings file, the keys as the whole
// keys file; a key bound to an action leaves every other action of play.
#include "rig.h"
#include "files/keysfile.h"
#include "files/settingsfile.h"
#include "screens/front.h"
#include "screens/settings/settings.h"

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
// holds the bindings whole, and Esc while waiting leaves it as it was.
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
