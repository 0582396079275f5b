// Actions and bindings: what a player can ask of the game, and the keys and
// gamepad buttons that ask it. Screens take actions, never keys; this table
// is the one place that says which key is which action, with the game's own
// keys as its defaults, and a player's keys file changes it.
//
// A key or button is an input, known by its name ("LEFT", "W", "KP-ENTER",
// "PAD-A"): the platform turns its own key codes into inputs, and so does a
// browser. A binding is an input with the modifiers it needs ("CTRL+S"), or
// a character typed ('+'), whatever key types it.
#pragma once

#include "rules/game.h"

#include <cstdint>
#include <string>
#include <vector>

// Where an action is taken: the screens' contexts. A screen takes the
// actions of its contexts; a key may be bound to actions of different
// contexts (Left walks in play and chooses on the level select).
enum Context : unsigned {
    Playing = 1u << 0,                       // playing a level
    Choosing = 1u << 1,                      // the level select
    Viewing = 1u << 2,                       // the demo viewer
    Editing = 1u << 3,                       // drawing in the level editor
    Titling = 1u << 4,                       // typing a title in the editor
    Asking = 1u << 5,                        // a question that Y answers
};
constexpr unsigned everycontext = (1u << 6) - 1;

enum Action : int {
    // The game's own: their bits in a pass's input are those of the rules
    // (In* in rules/game.h), in the order of the key names in demos.
    WalkLeft, WalkRight, FireUp, FireDown, FireLeft, FireRight, OpenPortB, ClosePorts, Restart,
    // Playing
    StepBack, StepForward, Hint, Pause, Mute,
    // Everywhere
    Back,
    // The level select
    ChooseLeft, ChooseRight, ChooseUp, ChooseDown, ChooseFirst, ChooseLast, Confirm, Watch, WatchBest,
    // Playing and on the level select: the card of keys and colours
    Help,
    // The level select: the settings screen
    Settings,
    // The demo viewer
    ViewerPause, ViewerForward, ViewerBack, Faster, Slower,
    // The level editor
    CursorLeft, CursorRight, CursorUp, CursorDown, NextRow, PreviousLevel, NextLevel, NewLevel, DeleteLevel,
    EditTitle, Undo, Redo, Save, PlayLevel, PlayWalkthrough, Erase, Yes, SaveAs, Reload,
    // The level select: the level editor; the editor and the level select:
    // the level's share code
    Edit, EditNew, CopyCode,
    // The level select: the sets of levels it offers, in turn
    NextSet, PreviousSet,
    actioncount
};
constexpr int gameactions = inputkeys;       // WalkLeft to Restart
static_assert(1u << WalkLeft == InLeft && 1u << WalkRight == InRight && 1u << FireUp == InW &&
                  1u << FireDown == InS && 1u << FireLeft == InA && 1u << FireRight == InD &&
                  1u << OpenPortB == InShift && 1u << ClosePorts == InE && 1u << Restart == InR,
              "the game's actions are the rules' input bits");

// A set of actions, one bit each.
using Actions = std::uint64_t;
static_assert(actioncount <= 64, "every action has its bit");
constexpr Actions bit(Action a) { return Actions(1) << a; }

struct ActionInfo {
    const char* name;                        // in the keys file: "fire-up"
    unsigned contexts;
    const char* keys;                        // the default bindings, as the keys file writes them
    const char* what;                        // for README and the settings screen
};
extern const ActionInfo actioninfo[actioncount];

// The inputs: every key and gamepad button known by name.
int inputnamed(const std::string& name);     // the input, or -1
const char* inputname(int input);
extern const int inputcount;
bool padinput(int input);                    // a gamepad's button or direction
// The gamepad's Shift: a pad's press with it held asks for a binding
// SHIFT+PAD-..., as a key's press with Shift held asks for SHIFT+KEY.
constexpr const char* padshiftname = "PAD-LB";

// One binding of an action.
struct Binding {
    int input = -1;                          // an input, or -1 for a character
    bool control = false, shift = false;     // the modifiers held with it
    int character = 0;                       // the character typed, when input is -1

    bool operator==(const Binding& o) const;
};

// A press of a key or button as the platform reports it.
struct InputPress {
    int input;
    bool control, shift;                     // a Ctrl key, a Shift key held (a pad's: its Shift)
    int character = 0;                       // what it types (0: nothing)
};

class Bindings {
public:
    Bindings();                              // the defaults

    // The actions of the given contexts that the press asks for. Shift
    // held is a modifier only to a binding that asks for it: D with Shift
    // held fires right as D does, unless Shift+D is bound itself.
    Actions actionsof(const InputPress& press, unsigned contexts) const;

    // Whether the action is held, given which inputs are down and the
    // modifiers held. Characters are never held.
    template <class Down>
    bool held(Action a, const Down& down, bool control) const
    {
        for (const Binding& b : of[a])
            if (b.input >= 0 && down(b.input) && (!b.control || control))
                return true;
        return false;
    }

    const std::vector<Binding>& bindingsof(Action a) const { return of[a]; }
    void bind(Action a, std::vector<Binding> bindings) { of[a] = std::move(bindings); }

    // Reads a keys file: each line "ACTION BINDING..." gives the action
    // those bindings instead of its defaults; '#' starts a comment. A bad
    // line is one "NAME:LINE: what is wrong" in errors and changes nothing;
    // so is a line that would leave no way out (see wayout()).
    void read(const std::string& text, const std::string& name, std::vector<std::string>& errors);
    // The same, and the line that bound each action (0: none).
    void readlines(const std::string& text, const std::string& name, std::vector<std::string>& errors,
                   int (&given)[actioncount]);

    // Whether a key of the keyboard (or a character) asks for back, and
    // for nothing else, in every screen: the way out of every screen, which
    // no keys file may take away.
    bool wayout() const;

    // A keys file that gives these bindings: a line for every action.
    std::string text() const;
    // The line of an action: "fire-up I PAD-Y".
    std::string lineof(Action a) const;

private:
    std::vector<Binding> of[actioncount];
};

// The first line of a keys file the game makes.
constexpr const char* keysfileheading = "# The keys and gamepad buttons of each action: ACTION BINDING...\n";

// The keys file's text with the lines of the changed actions made to give
// them what b gives, and nothing else changed: the line that binds such an
// action (the one read() takes) is written again in place, with its comment
// and its line's end; one given its defaults back is kept as a comment
// ("# fire-up I PAD-Y"); an action that has no line gets one at the end,
// unless its bindings are its defaults. Every other line, comment and blank
// line stays as it was, in order.
std::string rebound(const std::string& text, const Bindings& b, Actions changed);

// A binding as the keys file writes it ("CTRL+S", "'+'", "PAD-A"), and back;
// false for a word that names none.
std::string bindingname(const Binding& b);
bool parsebinding(const std::string& word, Binding& b);

// A binding as a player reads it: "Left", "Left Shift", "Backspace", "W",
// "Ctrl+S", "?", "pad A".
std::string shownbinding(const Binding& b);
// The binding that names an action to the player: its first keyboard
// binding (its first binding at all when it has only gamepad buttons);
// nullptr for none.
const Binding* namingbinding(const Bindings& bindings, Action a);
// The keys of an action as a player reads them: its naming binding, shown;
// "" for none.
std::string shownkey(const Bindings& bindings, Action a);

// The line of keys while playing, from the bindings: walk, fire, port B,
// close, step back and forward, the hint, restart, back (to where Esc goes: "levels",
// "editor") and the card of keys and colours.
std::string keyline(const Bindings& bindings, const std::string& back);

// The keys of a pass from the game's actions held and pressed (In* bits).
constexpr unsigned gameinput(Actions actions) { return unsigned(actions & ((Actions(1) << gameactions) - 1)); }
// Whether the keys of a pass are a move: any key but port B's held alone,
// which changes nothing without a shot and is held as Shift is, with other
// keys (Shift and H look for a hint as H does).
constexpr bool ismove(unsigned keys) { return (keys & ~unsigned(InShift)) != 0; }
