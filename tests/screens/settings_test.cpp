// The settings screen: its lines and the one chosen, each change kept at
// once through the store, the picture's size as the host allows it, and a
// key bound to an action of play, which another action then loses.
#include "screensrig.h"

#include "screens/front.h"
#include "screens/input.h"
#include "screens/settings/settings.h"

#include <string>
#include <vector>

using namespace screens;

namespace {

// The lines as they are at first, with the default keys.
const std::vector<std::string> firstlines = {
    "Symbols over the cells: off",
    "Sound: on",
    "Picture: full screen, as large as fits",
    "walk left: Left, pad LEFT",
    "walk right: Right, pad RIGHT",
    "fire the beam up: W, pad Y",
    "fire the beam down: S, pad A",
    "fire the beam left: A, pad X",
    "fire the beam right: D, pad B",
    "held while firing: the beam opens port B: Left Shift, pad LB",
    "close both ports: E, pad RB",
    "restart the level: R, pad RSTICK",
    "back to before your last move (held: keep going back, step by step): Backspace, pad LSTICK",
    "pause, and go on: P, pad START",
    "sound off or on: M, pad LB+START",
    "show the keys and what the colours are: F1, ?, pad LB+BACK",
    "The game's own keys, as they were at first",
};
constexpr int fireupline = 5, firedownline = 6, lastline = 16;
const std::string keysline = "Up Down choose   Left Right Enter change   Esc back";

class SettingsOnCanvas : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        canvas.resize(1920, 1080);
    }

    SettingsScreen* open()
    {
        start(std::make_unique<SettingsScreen>());
        return top<SettingsScreen>();
    }

    // Chooses line n from the first, with Down.
    void choose(int n)
    {
        for (int i = 0; i < n; ++i)
            tap("DOWN");
    }

    // What the line above the screen's keys says, in the cue's colour, or
    // "" when it says nothing.
    std::string said() const
    {
        const std::vector<Text> texts = canvas.texts();
        return texts.size() >= 2 && texts[texts.size() - 2].style.colour == ink().cue ? texts[texts.size() - 2].words
                                                                                       : "";
    }
};

} // namespace

// The heading, the lines of the settings, the keys of play under a heading
// of their own, the line that puts the game's keys back, and the screen's
// keys at the bottom; the chosen line bold on a band of its own, moved by Up
// and Down, Home and End.
TEST_F(SettingsOnCanvas, ItsLinesAndTheChoice)
{
    SettingsScreen* settings = open();
    std::vector<std::string> drawn;
    for (const Text& t : canvas.texts())
        drawn.push_back(t.words);
    std::vector<std::string> expected{"Settings"};
    expected.insert(expected.end(), firstlines.begin(), firstlines.begin() + 3);
    expected.push_back("The keys of play");
    expected.insert(expected.end(), firstlines.begin() + 3, firstlines.end());
    expected.push_back(keysline);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(settings->shownlines(), firstlines);

    const struct {
        const char* key;
        int chosen;
    } moves[] = {{"DOWN", 1}, {"DOWN", 2}, {"DOWN", 3}, {"UP", 2}, {"END", lastline}, {"HOME", 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        tap(m.key);
        pass();
        EXPECT_EQ(settings->choice(), m.chosen);
        int bold = 0;
        for (const Text& t : canvas.texts()) {
            if (t.style.bold && t.words != "Settings" && t.words != "The keys of play") {
                ++bold;
                EXPECT_EQ(t.words, firstlines[std::size_t(m.chosen)]);
                bool behind = false;
                for (const Fill& f : canvas.fills())
                    behind = behind || (f.colour == Rgb{48, 48, 64} && f.y == t.y && f.x < t.x);
                EXPECT_TRUE(behind) << "the chosen line on its band";
            }
        }
        EXPECT_EQ(bold, 1);
    }
    tap("ESC");
    pass();
    EXPECT_EQ(topscreen(), nullptr);
}

// Left, Right and Enter change the chosen line, and each change is kept at
// once; the picture's size is chosen with Left and Right, and set by Enter
// as the host allows it, its refusal said; a store that cannot keep a
// change says so.
TEST_F(SettingsOnCanvas, EachChangeIsKept)
{
    const struct {
        const char* what;
        std::vector<const char*> keys;
        std::string refusal, failure;
        int line;
        std::string shown, said;
        int saves;
        std::vector<PictureSize> pictures;
    } cases[] = {
        {"symbols", {"RIGHT"}, "", "", 0, "Symbols over the cells: on", "", 1, {}},
        {"symbols twice", {"ENTER", "LEFT"}, "", "", 0, "Symbols over the cells: off", "", 2, {}},
        {"sound", {"DOWN", "ENTER"}, "", "", 1, "Sound: off", "", 1, {}},
        {"a picture chosen",
         {"DOWN", "DOWN", "RIGHT"},
         "",
         "",
         2,
         "Picture: a window, as large as fits   (Enter sets it)",
         "",
         0,
         {}},
        {"the last picture", {"DOWN", "DOWN", "LEFT"}, "", "", 2, "Picture: a window of 1600 x 1200   (Enter sets it)", "", 0, {}},
        {"a picture set",
         {"DOWN", "DOWN", "RIGHT", "RIGHT", "ENTER"},
         "",
         "",
         2,
         "Picture: a window of 800 x 600",
         "",
         1,
         {PictureSize::Window1}},
        {"a picture refused",
         {"DOWN", "DOWN", "RIGHT", "ENTER"},
         "no window fits on this screen",
         "",
         2,
         "Picture: full screen, as large as fits",
         "no window fits on this screen",
         0,
         {}},
        {"kept nowhere", {"RIGHT"}, "", "settings: disk full", 0, "Symbols over the cells: on",
         "settings: disk full; the change holds until the game ends", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gamesettings() = GameSettings();
        muted = false;
        store = MemoryStore();
        store.failsettings = c.failure;
        host.refusal = c.refusal;
        host.pictures.clear();
        open();
        for (const char* key : c.keys)
            tap(key);
        pass();
        const Text* line = canvas.textwith(c.shown.substr(0, c.shown.find(':')));
        ASSERT_NE(line, nullptr) << canvas.alltext();
        EXPECT_EQ(line->words, c.shown);
        EXPECT_EQ(said(), c.said);
        EXPECT_EQ(store.settingssaves, c.saves);
        EXPECT_EQ(host.pictures, c.pictures);
        if (c.saves) {
            EXPECT_EQ(store.settings, gamesettings()) << "the settings in force are those kept";
        }
        EXPECT_EQ(muted, !gamesettings().sound);
        endall();
    }
}

// Enter on an action of play waits for a key, said in the cue's colour; the
// key pressed becomes the action's key (its gamepad button stays), an action
// of play that had it loses it, and the lines of the actions changed are
// kept, and only they; the keys in force are those kept. Esc while waiting
// leaves it as it was; the last line puts the game's own keys back.
TEST_F(SettingsOnCanvas, AKeyBoundToAnAction)
{
    const struct {
        const char* what;
        const char* key;
        int character;
        std::string failure;
        std::string fireup, firedown, said;
        std::vector<std::string> kept;       // lines of the keys file kept, none when nothing is kept
    } cases[] = {
        {"a free key", "I", 0, "", "fire the beam up: I, pad Y", "fire the beam down: S, pad A", "I: fire the beam up",
         {"fire-up I PAD-Y"}},
        {"another action's key", "S", 0, "", "fire the beam up: S, pad Y", "fire the beam down: pad A",
         "S: fire the beam up; it no longer does: fire the beam down", {"fire-up S PAD-Y", "fire-down PAD-A"}},
        {"with Ctrl", "CTRL+K", 0, "", "fire the beam up: Ctrl+K, pad Y", "fire the beam down: S, pad A",
         "Ctrl+K: fire the beam up", {"fire-up CTRL+K PAD-Y"}},
        {"a Ctrl key alone", "CTRL+RCTRL", 0, "", "fire the beam up: Right Ctrl, pad Y", "fire the beam down: S, pad A",
         "Right Ctrl: fire the beam up", {"fire-up RCTRL PAD-Y"}},
        {"Esc", "ESC", 0, "", "fire the beam up: W, pad Y", "fire the beam down: S, pad A", "Left as it was", {}},
        {"a key the game does not know", "'~'", 0, "", "fire the beam up: W, pad Y", "fire the beam down: S, pad A",
         "That key is not one the game knows", {}},
        {"kept nowhere", "I", 0, "keys: read-only", "fire the beam up: W, pad Y", "fire the beam down: S, pad A",
         "keys: read-only; the keys are left as they were", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bindings() = Bindings();
        store = MemoryStore();
        store.failkeys = c.failure;
        SettingsScreen* settings = open();
        choose(fireupline);
        tap("ENTER");
        pass();
        EXPECT_TRUE(settings->waitingforkey());
        EXPECT_EQ(said(), "Press the key for: fire the beam up (Esc leaves it as it was)");
        const Text* waiting = canvas.textwith("fire the beam up:");
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->style.colour, ink().cue);
        tap(c.key, c.character);
        pass();
        EXPECT_FALSE(settings->waitingforkey());
        EXPECT_EQ(settings->shownlines()[fireupline], c.fireup);
        EXPECT_EQ(settings->shownlines()[firedownline], c.firedown);
        EXPECT_TRUE(canvas.says(c.fireup));
        EXPECT_EQ(said(), c.said);
        EXPECT_EQ(top<SettingsScreen>(), settings) << "Esc while waiting does not leave";
        EXPECT_EQ(store.keyssaves, c.kept.empty() ? 0 : 1);
        std::string file = c.kept.empty() ? "" : keysfileheading;
        for (const std::string& line : c.kept)
            file += line + "\n";
        EXPECT_EQ(store.keys, file);
        endall();
    }

    bindings() = Bindings();
    bindings().bind(FireUp, {Binding{inputof("I")}});
    store = MemoryStore();
    store.keys = std::string(keysfileheading) + "# mine\nfire-up I\n";
    SettingsScreen* settings = open();
    tap("END");
    tap("ENTER");
    pass();
    EXPECT_EQ(said(), "The game's own keys again");
    EXPECT_EQ(settings->shownlines(), firstlines);
    EXPECT_EQ(store.keys, std::string(keysfileheading) + "# mine\n# fire-up I\n") << "the line kept as a comment";
}
