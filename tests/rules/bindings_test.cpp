// Actions and bindings: the default table gives every action its keys and
// never one key two actions of one screen; a press asks for the actions of
// the screen's contexts, Shift and Ctrl as the bindings ask; the keys file
// rebinds an action, and each bad line is named and changes nothing.
#include "rulesrig.h"

#include "files/keysfile.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

InputPress pressof(const char* name, bool control = false, bool shift = false, int character = 0)
{
    return InputPress{inputnamed(name), control, shift, character};
}

std::vector<Binding> parsed(std::initializer_list<const char*> words)
{
    std::vector<Binding> bindings;
    for (const char* w : words) {
        Binding b;
        EXPECT_TRUE(parsebinding(w, b)) << w;
        bindings.push_back(b);
    }
    return bindings;
}

} // namespace

// Every action has a name of its own and at least one binding; in each
// context, no binding asks for two actions; the game's actions keep the
// game's own keys.
TEST(Bindings, TheDefaultsAreTheGamesKeysWithoutClashes)
{
    const Bindings defaults;
    std::set<std::string> names;
    for (int a = 0; a < actioncount; ++a) {
        EXPECT_TRUE(names.insert(actioninfo[a].name).second) << actioninfo[a].name;
        EXPECT_FALSE(defaults.bindingsof(Action(a)).empty()) << actioninfo[a].name;
    }
    for (unsigned context = 1; context <= everycontext; context <<= 1) {
        std::map<std::string, int> taken;
        for (int a = 0; a < actioncount; ++a) {
            if (!(actioninfo[a].contexts & context))
                continue;
            for (const Binding& b : defaults.bindingsof(Action(a))) {
                const auto [at, fresh] = taken.emplace(bindingname(b), a);
                EXPECT_TRUE(fresh) << bindingname(b) << " asks for " << actioninfo[at->second].name << " and "
                                   << actioninfo[a].name << " in context " << context;
            }
        }
    }
    const struct {
        Action action;
        const char* key;
    } game[] = {{WalkLeft, "LEFT"}, {WalkRight, "RIGHT"}, {FireUp, "W"},        {FireDown, "S"},
                {FireLeft, "A"},    {FireRight, "D"},     {OpenPortB, "LSHIFT"}, {ClosePorts, "E"},
                {Restart, "R"},     {StepBack, "BACKSPACE"}, {Pause, "P"},      {Mute, "M"}, {Back, "ESC"},
                {Help, "F1"}};
    for (const auto& g : game)
        EXPECT_EQ(defaults.actionsof(pressof(g.key), Playing), bit(g.action)) << g.key;
    // The card of keys and colours also on '?', however it is typed; the
    // settings from the level select.
    EXPECT_EQ(defaults.actionsof(pressof("SLASH", false, true, '?'), Playing), bit(Help));
    EXPECT_EQ(defaults.actionsof(pressof("F1"), Choosing), bit(Help));
    EXPECT_EQ(defaults.actionsof(pressof("O"), Choosing), bit(Settings));
}

// A gamepad reaches every action of play, the level select and the viewer:
// each has a button or a direction of its own there, alone or with LB held
// (the pad's Shift, as Left Shift is the keyboard's: port B's button in
// play, and nothing alone elsewhere, so that it can be held first).
TEST(Bindings, AGamepadReachesEveryActionOfPlayTheSelectAndTheViewer)
{
    const Bindings defaults;
    for (int a = 0; a < actioncount; ++a) {
        if (!(actioninfo[a].contexts & (Playing | Choosing | Viewing)))
            continue;
        bool pad = false;
        for (const Binding& b : defaults.bindingsof(Action(a)))
            pad |= padinput(b.input);
        EXPECT_TRUE(pad) << actioninfo[a].name << " has no gamepad button";
    }
    EXPECT_EQ(defaults.actionsof(pressof("PAD-LB", false, true), Playing), bit(OpenPortB));
    EXPECT_EQ(defaults.actionsof(pressof("PAD-LB", false, true), Choosing), 0u);
    EXPECT_EQ(defaults.actionsof(pressof("PAD-LB", false, true), Viewing), 0u);
    // LB held with the button of step back steps forward, as Shift does
    // with Backspace; a button that asks for nothing with LB held asks for
    // what it asks alone.
    EXPECT_EQ(defaults.actionsof(pressof("PAD-LSTICK", false, true), Playing), bit(StepForward));
    EXPECT_EQ(defaults.actionsof(pressof("PAD-LSTICK"), Playing), bit(StepBack));
    EXPECT_EQ(defaults.actionsof(pressof("PAD-B", false, true), Playing), bit(FireRight));
    Binding b;
    EXPECT_TRUE(parsebinding("SHIFT+PAD-START", b));
    EXPECT_EQ(bindingname(b), "SHIFT+PAD-START");
    EXPECT_EQ(shownbinding(b), "pad LB+START");
    EXPECT_FALSE(parsebinding("CTRL+PAD-START", b));
}

// The line of keys while playing names walk, fire, port B, close, step back,
// the hint, restart, where Esc goes and the card, by the keys bound to them.
TEST(Bindings, TheKeyLineNamesTheKeysOfPlay)
{
    Bindings b;
    const std::string line = keyline(b, "levels");
    for (const char* part : {"Left Right walk", "W A S D fire", "Left Shift+fire: port B", "E close ports",
                             "Backspace step back", "H hint", "R restart", "Esc levels", "F1 help"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
    EXPECT_NE(keyline(b, "editor").find("Esc editor"), std::string::npos);

    b.bind(FireUp, parsed({"PAD-Y", "I"}));
    b.bind(StepBack, parsed({"CTRL+Z"}));
    const std::string rebound = keyline(b, "levels");
    EXPECT_NE(rebound.find("I A S D fire"), std::string::npos) << rebound;
    EXPECT_NE(rebound.find("Ctrl+Z step back"), std::string::npos) << rebound;
    b.bind(ClosePorts, parsed({"PAD-RB"}));
    EXPECT_NE(keyline(b, "levels").find("pad RB close ports"), std::string::npos) << keyline(b, "levels");
}

// A press asks for the actions of the screen's contexts only; Shift held
// leaves D firing right unless Shift+D is bound itself; Ctrl+S is not S;
// a character typed asks for the action bound to it by whatever key.
TEST(Bindings, APressAsksForTheActionsOfItsContextAsTheModifiersSay)
{
    Bindings b;
    EXPECT_EQ(b.actionsof(pressof("LEFT"), Playing), bit(WalkLeft));
    EXPECT_EQ(b.actionsof(pressof("LEFT"), Choosing), bit(ChooseLeft));
    EXPECT_EQ(b.actionsof(pressof("LEFT"), Viewing), bit(ViewerBack));
    EXPECT_EQ(b.actionsof(pressof("LEFT"), Editing), bit(CursorLeft));
    EXPECT_EQ(b.actionsof(pressof("W"), Playing | Choosing), bit(FireUp) | bit(Watch));
    EXPECT_EQ(b.actionsof(pressof("D", false, true), Playing), bit(FireRight));
    EXPECT_EQ(b.actionsof(pressof("LSHIFT", false, true), Playing), bit(OpenPortB));
    EXPECT_EQ(b.actionsof(pressof("S", true), Editing), bit(Save));
    EXPECT_EQ(b.actionsof(pressof("S"), Editing), 0u);
    EXPECT_EQ(b.actionsof(pressof("S", true), Playing), 0u) << "Ctrl+S is no shot";
    EXPECT_EQ(b.actionsof(pressof("EQUALS", false, true, '+'), Viewing), bit(Faster));
    EXPECT_EQ(b.actionsof(pressof("KP-PLUS", false, false, '+'), Viewing), bit(Faster));
    EXPECT_EQ(b.actionsof(pressof("Y", false, false, 'y'), Asking), bit(Yes));
    EXPECT_EQ(b.actionsof(pressof("PAD-A"), Playing), bit(FireDown));
    EXPECT_EQ(b.actionsof(pressof("PAD-A"), Choosing), bit(Confirm));

    b.bind(StepBack, parsed({"SHIFT+D"}));
    EXPECT_EQ(b.actionsof(pressof("D", false, true), Playing), bit(StepBack));
    EXPECT_EQ(b.actionsof(pressof("D"), Playing), bit(FireRight));
}

// A keys file: each good line gives its action the bindings it names
// instead of the defaults; a bad line is named with its file and line,
// and its action keeps the defaults.
TEST(Bindings, TheKeysFileRebindsAndNamesEachBadLine)
{
    Bindings b;
    std::vector<std::string> errors;
    b.read("# my keys\n"
           "fire-up I PAD-Y   # with a comment\n"
           "walk-left J LEFT\r\n"
           "\n"
           "jump SPACE\n"
           "fire-down K NOPE\n"
           "restart\n"
           "fire-up U\n"
           "faster '+' '#'\n"
           "mute CTRL+PAD-A\n"
           "pause \x01\n",
           "keys", errors);
    const std::vector<std::string> expected = {
        "keys:5: 'jump' is no action (the actions are in README, under Keys)",
        "keys:6: 'NOPE' is not a key or button name (fire-down keeps its defaults)",
        "keys:7: restart is given no key or button",
        "keys:8: fire-up was bound already on line 2",
        "keys:10: 'CTRL+PAD-A' is not a key or button name (mute keeps its defaults)",
        "keys:11: '\\x01' is not a key or button name (pause keeps its defaults)",
    };
    EXPECT_EQ(errors, expected);
    const Bindings defaults;
    EXPECT_EQ(b.bindingsof(FireUp), parsed({"I", "PAD-Y"}));
    EXPECT_EQ(b.bindingsof(WalkLeft), parsed({"J", "LEFT"}));
    EXPECT_EQ(b.bindingsof(Faster), parsed({"'+'", "'#'"}));
    for (Action kept : {FireDown, Restart, Mute, Pause, WalkRight})
        EXPECT_EQ(b.bindingsof(kept), defaults.bindingsof(kept)) << actioninfo[kept].name;

    // The text of a table reads back as the same table.
    Bindings back;
    errors.clear();
    back.read(b.text(), "text", errors);
    EXPECT_TRUE(errors.empty());
    for (int a = 0; a < actioncount; ++a)
        EXPECT_EQ(back.bindingsof(Action(a)), b.bindingsof(Action(a))) << actioninfo[a].name;
}

// README lists every action, where it is taken and its default keys and
// buttons, as the table in force has them.
TEST(Bindings, ReadmeListsEveryActionAndItsDefaults)
{
    const std::string readme = rig::readfile(std::string(SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    const Bindings defaults;
    for (int a = 0; a < actioncount; ++a) {
        std::string keys;
        for (const Binding& b : defaults.bindingsof(Action(a)))
            keys += (keys.empty() ? "" : " ") + bindingname(b);
        // A row of the table of every action: "| `NAME` | WHERE | `KEYS` |".
        const std::string row = std::string("\n| `") + actioninfo[a].name + "` | ";
        bool listed = false;
        for (std::size_t at = readme.find(row); at != std::string::npos && !listed; at = readme.find(row, at + 1)) {
            const std::string line = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
            listed = line.size() > keys.size() + 4 && line.compare(line.size() - keys.size() - 4, std::string::npos,
                                                                    "`" + keys + "` |") == 0;
        }
        EXPECT_TRUE(listed) << actioninfo[a].name << " with " << keys;
    }
}

// The keys file is $XDG_CONFIG_HOME/ports/keys, or ~/.config/ports/keys when
// that is unset or not an absolute path; none is silence, a bad line is one
// line on standard error, and a file that cannot be read is named.
class KeysFile : public TempDirectory {};

TEST_F(KeysFile, IsFoundReadAndItsFaultsNamed)
{
    {
        const rig::Env config("XDG_CONFIG_HOME", "relative");
        const rig::Env home("HOME", root.c_str());
        EXPECT_EQ(keyspath(), root + "/.config/ports/keys");
    }
    const rig::Env config("XDG_CONFIG_HOME", root.c_str());
    EXPECT_EQ(keyspath(), root + "/ports/keys");

    std::FILE* err = std::tmpfile();
    Bindings b;
    loadkeys(keyspath(), b, err);
    EXPECT_EQ(rig::contents(err), "");

    mkdir((root + "/ports").c_str(), 0755);
    rig::writefile(keyspath(), "pause F9\nfire-up ??\n");
    loadkeys(keyspath(), b, err);
    EXPECT_EQ(rig::contents(err),
              keyspath() + ":2: '?\?' is not a key or button name (fire-up keeps its defaults)\n");
    EXPECT_EQ(b.bindingsof(Pause), parsed({"F9"}));
    EXPECT_EQ(b.bindingsof(FireUp), Bindings().bindingsof(FireUp));
    std::fclose(err);

    err = std::tmpfile();
    const std::string dir = root + "/dir";
    mkdir(dir.c_str(), 0755);
    loadkeys(dir, b, err);
    const std::string said = rig::contents(err);
    EXPECT_EQ(said.rfind(dir + ": ", 0), 0u) << said;
    EXPECT_NE(said.find("the default keys are used"), std::string::npos) << said;
    std::fclose(err);
}

// A rebind writes the lines of the actions it changes and nothing else: the
// line that binds each is written again in place with its comment and its
// line's end, one given its defaults back stays as a comment, an action
// without a line gets one at the end; every other line, bad ones too, stays
// as the player wrote it.
TEST(Bindings, ARebindWritesOnlyTheLinesOfTheActionsItChanges)
{
    const std::string file = "# my keys, as I like them\r\n"
                             "fire-up I PAD-Y   # right hand\n"
                             "\n"
                             "  walk-left J LEFT\n"
                             "jump SPACE\n"
                             "fire-down K NOPE\n"
                             "faster '#' UP # a quoted #\r\n"
                             "fire-right L";
    Bindings b;
    std::vector<std::string> errors;
    b.read(file, "keys", errors);
    ASSERT_EQ(errors.size(), 2u);
    b.bind(FireUp, parsed({"K", "PAD-Y"}));
    b.bind(WalkLeft, Bindings().bindingsof(WalkLeft));
    b.bind(FireDown, parsed({"U", "PAD-A"}));
    b.bind(Faster, parsed({"'#'", "PGUP"}));
    b.bind(Pause, parsed({"F9"}));                   // not among the changed: not written
    const std::string written = rebound(file, b, bit(FireUp) | bit(WalkLeft) | bit(FireDown) | bit(Faster));
    EXPECT_EQ(written, "# my keys, as I like them\r\n"
                       "fire-up K PAD-Y   # right hand\n"
                       "\n"
                       "#   walk-left J LEFT\n"
                       "jump SPACE\n"
                       "fire-down K NOPE\n"
                       "faster '#' PGUP # a quoted #\r\n"
                       "fire-right L\n"
                       "fire-down U PAD-A\n");

    // Read again, the file gives what was bound, and says the same of the
    // lines the player got wrong.
    Bindings back;
    std::vector<std::string> again;
    back.read(written, "keys", again);
    EXPECT_EQ(again, errors);
    for (Action a : {FireUp, WalkLeft, FireDown, Faster, FireRight})
        EXPECT_EQ(back.bindingsof(a), b.bindingsof(a)) << actioninfo[a].name;
    EXPECT_EQ(back.bindingsof(Pause), Bindings().bindingsof(Pause));

    // A change that leaves the file as it reads writes it the same.
    EXPECT_EQ(rebound(written, back, bit(FireUp)), written);

    // The game's own keys again: every line that binds an action becomes a
    // comment; without a file, a file of nothing but its first line.
    Actions every = 0;
    for (int a = 0; a < actioncount; ++a)
        every |= bit(Action(a));
    EXPECT_EQ(rebound(written, Bindings(), every), "# my keys, as I like them\r\n"
                                                   "# fire-up K PAD-Y   # right hand\n"
                                                   "\n"
                                                   "#   walk-left J LEFT\n"
                                                   "jump SPACE\n"
                                                   "fire-down K NOPE\n"
                                                   "# faster '#' PGUP # a quoted #\r\n"
                                                   "# fire-right L\n"
                                                   "# fire-down U PAD-A\n");
    EXPECT_EQ(rebound("", Bindings(), every), keysfileheading);
    EXPECT_EQ(rebound("", b, bit(FireUp)), std::string(keysfileheading) + "fire-up K PAD-Y\n");
}

// No keys file leaves the player without a way out: back keeps a key of
// the keyboard (or a character) that asks for nothing else in any screen. A
// line that would take the last such key away is refused as an error,
// line by line, and its action keeps what it had.
TEST(Bindings, NoLineMayLeaveNoWayOut)
{
    const std::string backline = "keys:1: back must keep a key of the keyboard that asks for nothing else: it is the "
                                 "way out of every screen (back keeps its defaults)";
    const auto taken = [](int line, const std::string& action) {
        return "keys:" + std::to_string(line) + ": this would leave back no key of the keyboard of its own, and back "
               "is the way out of every screen (" + action + " keeps its defaults)";
    };
    const struct {
        std::string file;
        std::vector<std::string> errors;
        std::vector<Binding> back;
    } cases[] = {
        {"back PAD-BACK\n", {backline}, parsed({"ESC", "PAD-BACK"})},
        {"back H\n", {backline}, parsed({"ESC", "PAD-BACK"})},            // H asks for a hint too
        {"confirm ESC\n", {taken(1, "confirm")}, parsed({"ESC", "PAD-BACK"})},
        {"pause ESC PAD-START\n", {taken(1, "pause")}, parsed({"ESC", "PAD-BACK"})},
        {"back Q\nconfirm ESC\n", {}, parsed({"Q"})},
        {"confirm ESC\nback Q\n", {taken(1, "confirm")}, parsed({"Q"})},
        {"back Q PAD-BACK\nwatch Q\n", {taken(2, "watch")}, parsed({"Q", "PAD-BACK"})},
        {"back 'q'\n", {}, parsed({"'q'"})},
        {"back CTRL+ESC\nconfirm ESC\n", {}, parsed({"CTRL+ESC"})},
        {"back F12 H\n", {}, parsed({"F12", "H"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Bindings b;
        std::vector<std::string> errors;
        b.read(c.file, "keys", errors);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(b.bindingsof(Back), c.back);
        EXPECT_TRUE(b.wayout());
    }
    EXPECT_TRUE(Bindings().wayout());
}

// A keys file that is a symbolic link to no file is named, not ignored.
TEST_F(KeysFile, ALinkToNoFileIsNamed)
{
    const rig::Env config("XDG_CONFIG_HOME", root.c_str());
    mkdir((root + "/ports").c_str(), 0755);
    ASSERT_EQ(symlink("gone", keyspath().c_str()), 0);
    std::FILE* err = std::tmpfile();
    Bindings b;
    loadkeys(keyspath(), b, err);
    EXPECT_EQ(rig::contents(err), keyspath() + ": a symbolic link that leads to no file; the default keys are used\n");
    std::fclose(err);
}
