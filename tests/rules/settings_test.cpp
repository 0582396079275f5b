// The player's settings: kept beside the keys file, changed a setting at a
// time and read back as written; a bad line is named and changes nothing;
// and the keys file written from the bindings reads back as those bindings.
#include "rulesrig.h"

#include "files/keysfile.h"
#include "files/settingsfile.h"

#include <string>
#include <vector>

class SettingsFile : public TempDirectory {};

TEST_F(SettingsFile, IsKeptBesideTheKeysAndReadsBackAsWritten)
{
    const rig::Env config("XDG_CONFIG_HOME", root.c_str());
    EXPECT_EQ(settingspath(), root + "/ports/settings");

    std::FILE* err = std::tmpfile();
    EXPECT_EQ(loadsettings(settingspath(), err), GameSettings{}) << "no file: the defaults";
    const GameSettings defaults;
    EXPECT_FALSE(defaults.symbols);
    EXPECT_TRUE(defaults.sound);
    EXPECT_EQ(defaults.picture, PictureSize::FullScreen);
    EXPECT_FALSE(defaults.cardseen);

    GameSettings before;
    for (int size = 0; size < picturesizes; ++size) {
        GameSettings s;
        s.symbols = size % 2 == 0;
        s.sound = size % 2 == 1;
        s.picture = PictureSize(size);
        s.cardseen = size > 1;
        std::string error;
        ASSERT_TRUE(changesettings(settingspath(), before, s, error)) << error;   // the directory made as well
        EXPECT_EQ(loadsettings(settingspath(), err), s) << rig::readfile(settingspath());
        before = s;
    }
    EXPECT_EQ(rig::contents(err), "");
    std::fclose(err);
}

TEST(Settings, EachBadLineIsNamedAndChangesNothing)
{
    GameSettings s;
    std::vector<std::string> errors;
    readsettings("# mine\n"
                 "symbols on   # shapes, please\n"
                 "sound maybe\n"
                 "picture window-fit\n"
                 "picture huge\n"
                 "colour red\n"
                 "card\n"
                 "card seen\n",
                 "settings", s, errors);
    const std::vector<std::string> expected = {
        "settings:3: sound is 'on' or 'off', not 'maybe'",
        "settings:5: picture is fullscreen, window-fit, window-800x600 or window-1600x1200, not 'huge'",
        "settings:6: 'colour' is no setting (they are symbols, sound, picture and card)",
        "settings:7: a setting is a name and one value, as in 'symbols on'",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_TRUE(s.symbols);
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(s.picture, PictureSize::WindowFit);
    EXPECT_TRUE(s.cardseen);
}

// The keys file the settings screen writes, made with its directory when
// there is none: the actions changed, read back as they were bound.
TEST_F(SettingsFile, TheKeysWrittenReadBackAsBound)
{
    const rig::Env config("XDG_CONFIG_HOME", (root + "/config").c_str());
    Bindings b;
    Binding i;
    ASSERT_TRUE(parsebinding("I", i));
    b.bind(FireUp, {i});
    Binding pada;
    ASSERT_TRUE(parsebinding("PAD-A", pada));
    b.bind(FireDown, {pada});
    std::string error;
    ASSERT_TRUE(rebindkeys(keyspath(), b, bit(FireUp) | bit(FireDown), error)) << error;
    Bindings read;
    std::FILE* err = std::tmpfile();
    loadkeys(keyspath(), read, err);
    EXPECT_EQ(rig::contents(err), "");
    std::fclose(err);
    for (int a = 0; a < actioncount; ++a)
        EXPECT_EQ(read.bindingsof(Action(a)), b.bindingsof(Action(a))) << actioninfo[a].name;
}
