// The actions, their default keys and buttons, and the keys file.
#include "session/bindings.h"

#include "session/text.h"

#include <sstream>

// The gamepad's defaults name the buttons of an Xbox-style pad: A, B, X, Y
// the four face buttons, LB and RB the shoulders, BACK and START the two in
// the middle, LSTICK and RSTICK the sticks pressed; PAD-LEFT and the other
// directions are the d-pad or the left stick. LB held is the pad's Shift
// (SHIFT+PAD-START: Start with LB held), as Left Shift is the keyboard's: in
// play it opens port B, elsewhere it asks for nothing alone. So a pad
// reaches every action of play, the level select and the viewer.
const ActionInfo actioninfo[actioncount] = {
    {"walk-left", Playing, "LEFT PAD-LEFT", "walk left"},
    {"walk-right", Playing, "RIGHT PAD-RIGHT", "walk right"},
    {"fire-up", Playing, "W PAD-Y", "fire the beam up"},
    {"fire-down", Playing, "S PAD-A", "fire the beam down"},
    {"fire-left", Playing, "A PAD-X", "fire the beam left"},
    {"fire-right", Playing, "D PAD-B", "fire the beam right"},
    {"port-b", Playing, "LSHIFT PAD-LB", "held while firing: the beam opens port B"},
    {"close-ports", Playing, "E PAD-RB", "close both ports"},
    {"restart", Playing, "R PAD-RSTICK", "restart the level"},
    {"step-back", Playing, "BACKSPACE PAD-LSTICK",
     "back to before your last move (held: keep going back, step by step)"},
    {"step-forward", Playing, "SHIFT+BACKSPACE SHIFT+PAD-LSTICK",
     "forward again over what was stepped back over, a move at a time"},
    {"hint", Playing, "H PAD-GUIDE", "the shortest way on from here (again: stop looking, or watch it)"},
    {"pause", Playing, "P PAD-START", "pause, and go on"},
    {"mute", Playing | Viewing, "M SHIFT+PAD-START", "sound off or on"},
    {"back", everycontext, "ESC PAD-BACK", "back: to the level select, out of the viewer or the editor, or quit"},
    {"choose-left", Choosing, "LEFT PAD-LEFT", "choose the level before"},
    {"choose-right", Choosing, "RIGHT PAD-RIGHT", "choose the level after"},
    {"choose-up", Choosing, "UP PAD-UP", "choose the level above"},
    {"choose-down", Choosing, "DOWN PAD-DOWN", "choose the level below"},
    {"choose-first", Choosing, "HOME SHIFT+PAD-LEFT", "choose the first level"},
    {"choose-last", Choosing, "END SHIFT+PAD-RIGHT", "choose the last level"},
    {"confirm", Choosing | Titling, "ENTER KP-ENTER PAD-A PAD-START", "play the chosen level; keep a title typed"},
    {"watch", Choosing, "W PAD-Y", "watch the level's shortest walkthrough"},
    {"watch-best", Choosing, "B PAD-X", "watch your best run of the level"},
    {"help", Playing | Choosing, "F1 '?' SHIFT+PAD-BACK", "show the keys and what the colours are"},
    {"settings", Choosing, "O F2 PAD-RB", "the settings: symbols, sound, picture size and keys"},
    {"viewer-pause", Viewing, "SPACE PAD-A PAD-START", "pause the replay, and go on"},
    {"viewer-forward", Viewing, "RIGHT PAD-RIGHT", "one step forward (held: repeats)"},
    {"viewer-back", Viewing, "LEFT PAD-LEFT", "one step back (held: repeats)"},
    {"faster", Viewing, "UP KP-PLUS '+' PAD-UP", "replay faster"},
    {"slower", Viewing, "DOWN KP-MINUS '-' PAD-DOWN", "replay slower"},
    {"cursor-left", Editing, "LEFT", "move the cursor left"},
    {"cursor-right", Editing, "RIGHT", "move the cursor right"},
    {"cursor-up", Editing, "UP", "move the cursor up"},
    {"cursor-down", Editing, "DOWN", "move the cursor down"},
    {"next-row", Editing, "ENTER KP-ENTER", "the cursor to column 0 of the next row"},
    {"previous-level", Editing, "PGUP", "the previous level"},
    {"next-level", Editing, "PGDN", "the next level"},
    {"new-level", Editing, "CTRL+N", "a new empty level after this one"},
    {"delete-level", Editing, "CTRL+D", "delete this level (asks first)"},
    {"edit-title", Editing, "CTRL+T", "edit the level's title"},
    {"undo", Editing, "CTRL+Z", "undo"},
    {"redo", Editing, "CTRL+Y", "redo"},
    {"save", Editing, "CTRL+S", "save the set"},
    {"play-level", Editing, "F5", "play the level"},
    {"play-walkthrough", Editing, "F6", "play the shortest walkthrough found"},
    {"erase", Titling, "BACKSPACE", "erase the last character of the title"},
    {"yes", Asking, "'y' 'Y'", "yes, to a question"},
    {"save-as", Editing | Asking, "CTRL+SHIFT+S", "save the set under another name"},
    {"reload", Asking, "'r' 'R'", "read the file again, when it changed on disk since the editor read it"},
    {"edit", Choosing, "E PAD-B", "the level editor, on the chosen level"},
    {"edit-new", Choosing, "N SHIFT+PAD-B", "the level editor, on a new level"},
    {"copy-code", Editing | Choosing, "CTRL+C SHIFT+PAD-Y", "copy the level's share code"},
    {"next-set", Choosing, "TAB PAD-RSTICK", "the next set of levels: the lessons, the level of the day, a new level"},
    {"previous-set", Choosing, "SHIFT+TAB SHIFT+PAD-RSTICK", "the set of levels before"},
};

namespace {

// Every input's name, by input: the keyboard's keys, then the gamepad's.
const char* const inputnames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12", "ESC", "TILDE", "MINUS", "EQUALS", "BACKSPACE", "TAB", "OPENBRACE",
    "CLOSEBRACE", "ENTER", "SEMICOLON", "QUOTE", "BACKSLASH", "COMMA", "STOP", "SLASH", "SPACE", "INSERT", "DEL",
    "HOME", "END", "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN", "KP-0", "KP-1", "KP-2", "KP-3", "KP-4", "KP-5",
    "KP-6", "KP-7", "KP-8", "KP-9", "KP-SLASH", "KP-ASTERISK", "KP-MINUS", "KP-PLUS", "KP-DEL", "KP-ENTER",
    "PRTSCR", "PAUSE", "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "ALT", "ALTGR", "LWIN", "RWIN", "MENU", "SCRLOCK",
    "NUMLOCK", "CAPSLOCK",
    // The gamepad's, from here on.
    "PAD-UP", "PAD-DOWN", "PAD-LEFT", "PAD-RIGHT", "PAD-A", "PAD-B", "PAD-X", "PAD-Y", "PAD-LB", "PAD-RB",
    "PAD-BACK", "PAD-START", "PAD-GUIDE", "PAD-LSTICK", "PAD-RSTICK",
};
// The index of PAD-UP, and so the count of keyboard names before it. padinput() tells pad from
// keyboard by this bound alone, so a key added above moves it up by one; the static_assert below
// stops the build when the number and the table's length disagree.
constexpr int firstpadinput = 104;

// The words of a line, split at blanks; a '#' outside quotes ends it.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> found;
    std::string word;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A quote opens a character only at the start of a word and only when another quote stands
        // two places on; a lone quote falls into the ordinary word below. The line help F1 '?' #
        // card gives three words, help, F1 and '?', the quotes kept because parsebinding() tells a
        // character by them.
        if (c == '\'' && word.empty() && i + 2 < line.size() && line[i + 2] == '\'') {
            found.push_back(line.substr(i, 3));      // a quoted character, blank or '#' included
            i += 2;
        } else if (c == '#' && word.empty()) {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty())
                found.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        found.push_back(word);
    return found;
}

// Reads the table's defaults through the same words() and parsebinding() as a keys file, so both
// have one syntax. The answer of parsebinding() is not looked at: each word in actioninfo must be
// one it accepts, as a misspelt name would leave a binding with neither input nor character, which
// no press matches.
std::vector<Binding> defaults(Action a)
{
    std::vector<Binding> bindings;
    for (const std::string& word : words(actioninfo[a].keys)) {
        Binding b;
        parsebinding(word, b);
        bindings.push_back(b);
    }
    return bindings;
}

} // namespace

const int inputcount = int(sizeof inputnames / sizeof inputnames[0]);
static_assert(sizeof inputnames / sizeof inputnames[0] == firstpadinput + 15, "the gamepad's inputs come last");

// Compares whole names, case included, so left is no input though LEFT is. The -1 for a name not
// found is also what a Binding holds for a typed character; parsebinding() turns it into a
// refusal.
int inputnamed(const std::string& name)
{
    for (int i = 0; i < inputcount; ++i)
        if (name == inputnames[i])
            return i;
    return -1;
}

const char* inputname(int input) { return input >= 0 && input < inputcount ? inputnames[input] : "?"; }

bool padinput(int input) { return input >= firstpadinput && input < inputcount; }

bool Binding::operator==(const Binding& o) const
{
    return input == o.input && control == o.control && shift == o.shift && character == o.character;
}

// Writes a binding so that parsebinding() reads an equal one back. Ctrl goes before Shift whatever
// order the player used: SHIFT+CTRL+S in a file is written again as CTRL+SHIFT+S.
std::string bindingname(const Binding& b)
{
    if (b.input < 0)
        return std::string("'") + char(b.character) + "'";
    return std::string(b.control ? "CTRL+" : "") + (b.shift ? "SHIFT+" : "") + inputname(b.input);
}

bool parsebinding(const std::string& word, Binding& b)
{
    b = Binding{};
    if (word.size() == 3 && word.front() == '\'' && word.back() == '\'') {
        const unsigned char c = static_cast<unsigned char>(word[1]);
        if (c < 0x20 || c >= 0x7f)
            return false;
        b.character = c;
        return true;
    }
    std::string rest = word;
    // Modifiers come off the front in either order until neither matches: CTRL+SHIFT+S leaves S
    // for inputnamed(). The size tests leave a bare CTRL+ whole, so that it fails as an unknown
    // name.
    for (;;) {
        if (rest.compare(0, 5, "CTRL+") == 0 && rest.size() > 5) {
            b.control = true;
            rest.erase(0, 5);
        } else if (rest.compare(0, 6, "SHIFT+") == 0 && rest.size() > 6) {
            b.shift = true;
            rest.erase(0, 6);
        } else {
            break;
        }
    }
    b.input = inputnamed(rest);
    // A gamepad's button knows no Ctrl; its Shift is LB held.
    return b.input >= 0 && !(padinput(b.input) && b.control);
}

Bindings::Bindings()
{
    for (int a = 0; a < actioncount; ++a)
        of[a] = defaults(Action(a));
}

// Sorts the matches into three sets, because whether a shifted press may fall back to a plain
// binding is known only once every action of the contexts has been seen. Ctrl has no such fallback
// and must match both ways, and a press without Shift does not reach a binding that asks for it.
Actions Bindings::actionsof(const InputPress& press, unsigned contexts) const
{
    Actions exact = 0, unshifted = 0, typed = 0;
    for (int a = 0; a < actioncount; ++a) {
        if (!(actioninfo[a].contexts & contexts))
            continue;
        for (const Binding& b : of[a]) {
            if (b.input < 0) {
                if (press.character != 0 && b.character == press.character)
                    typed |= bit(Action(a));
            } else if (b.input == press.input && b.control == press.control) {
                if (b.shift == press.shift)
                    exact |= bit(Action(a));
                else if (!b.shift)
                    unshifted |= bit(Action(a));
            }
        }
    }
    // One exact match drops all the plain ones. In play, Shift with Backspace finds step-forward
    // exactly and step-back unshifted, and gives step-forward; Shift with D finds nothing exact,
    // so fire-right stands. Typed characters are added in either case, as they are matched without
    // regard to key or modifiers.
    return (exact ? exact : unshifted) | typed;
}

void Bindings::read(const std::string& text, const std::string& name, std::vector<std::string>& errors)
{
    int given[actioncount];
    readlines(text, name, errors, given);
}

// Each line in turn: the line that binds an action is the first that names
// it well and leaves a way out; its number goes in given (0: none).
void Bindings::readlines(const std::string& text, const std::string& name, std::vector<std::string>& errors,
                         int (&given)[actioncount])
{
    // Only given is cleared, not the bindings: the lines are laid over what the object already
    // holds, which is the defaults when it is newly made.
    for (int& g : given)
        g = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto refuse = [&](const std::string& what) {
            errors.push_back(name + ":" + std::to_string(number) + ": " + what);
        };
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        // The index found is used as the Action itself, so actioninfo must stand in the order of
        // the enum.
        int a = 0;
        while (a < actioncount && w[0] != actioninfo[a].name)
            ++a;
        if (a == actioncount) {
            refuse("'" + escaped(w[0]) + "' is no action (the actions are in README, under Keys)");
            continue;
        }
        // given is set only for a line that was taken, so a refused line does not block a later
        // good one for the same action.
        if (given[a]) {
            refuse(w[0] + " was bound already on line " + std::to_string(given[a]));
            continue;
        }
        if (w.size() == 1) {
            refuse(w[0] + " is given no key or button");
            continue;
        }
        std::vector<Binding> bindings;
        std::string bad;
        for (std::size_t i = 1; i < w.size() && bad.empty(); ++i) {
            Binding b;
            if (!parsebinding(w[i], b))
                bad = w[i];
            bindings.push_back(b);
        }
        if (!bad.empty()) {
            refuse("'" + escaped(bad) + "' is not a key or button name (" + w[0] + " keeps its defaults)");
            continue;
        }
        // No line may leave the player without a way out of every screen.
        std::vector<Binding> before = of[a];
        // Put in place before the test, because wayout() looks at the bindings held. Every
        // action's line is tested, not just back's: with the defaults, hint ESC would make Esc ask
        // for two actions in play. The test sees what the lines above have left, so back F10
        // followed by hint ESC is taken, while hint ESC put first is refused.
        of[a] = bindings;
        if (!wayout()) {
            of[a] = std::move(before);
            refuse(a == Back ? "back must keep a key of the keyboard that asks for nothing else: it is the way out of "
                               "every screen (back keeps its defaults)"
                             : "this would leave back no key of the keyboard of its own, and back is the way out of "
                               "every screen (" + w[0] + " keeps its defaults)");
            continue;
        }
        given[a] = number;
    }
}

// Tries each binding of back that is not a pad's as a press made just as it is bound, and one that
// gives back alone in every context is enough. With the other defaults W would fail, as play gives
// fire-up with it, but SHIFT+W passes, since an exact match wins over the plain W.
bool Bindings::wayout() const
{
    for (const Binding& b : of[Back]) {
        if (padinput(b.input))
            continue;
        const InputPress press = b.input >= 0 ? InputPress{b.input, b.control, b.shift, 0}
                                              : InputPress{-1, false, false, b.character};
        bool alone = true;
        // Takes the contexts one bit at a time, 1, 2, 4 up to 32, and ends at 64, past
        // everycontext, which is 63. A context added to the enum is tested only once everycontext
        // grows with it.
        for (unsigned context = 1; context <= everycontext && alone; context <<= 1)
            alone = actionsof(press, context) == bit(Back);
        if (alone)
            return true;
    }
    return false;
}

// A character is shown bare, without the quotes bindingname() gives it, and a pad's Shift is named
// by the button held, so SHIFT+PAD-START reads pad LB+START. Ctrl is not shown for a pad, as
// parsebinding() refuses it there.
std::string shownbinding(const Binding& b)
{
    if (b.input < 0)
        return std::string(1, char(b.character));
    static const struct {
        const char* name;
        const char* shown;
    } names[] = {
        {"LEFT", "Left"}, {"RIGHT", "Right"}, {"UP", "Up"}, {"DOWN", "Down"}, {"LSHIFT", "Left Shift"},
        {"RSHIFT", "Right Shift"}, {"LCTRL", "Left Ctrl"}, {"RCTRL", "Right Ctrl"}, {"BACKSPACE", "Backspace"},
        {"ESC", "Esc"}, {"ENTER", "Enter"}, {"SPACE", "Space"}, {"TAB", "Tab"}, {"HOME", "Home"}, {"END", "End"},
        {"PGUP", "Page Up"}, {"PGDN", "Page Down"}, {"INSERT", "Insert"}, {"DEL", "Delete"}, {"ALT", "Alt"},
        {"ALTGR", "AltGr"}, {"PAUSE", "Pause"}, {"MENU", "Menu"}, {"KP-ENTER", "keypad Enter"},
    };
    std::string key = inputname(b.input);
    for (const auto& n : names)
        if (key == n.name)
            key = n.shown;
    if (key.compare(0, 4, "PAD-") == 0)
        return "pad " + std::string(b.shift ? "LB+" : "") + key.substr(4);
    if (key.compare(0, 3, "KP-") == 0)
        key = "keypad " + key.substr(3);
    return std::string(b.control ? "Ctrl+" : "") + (b.shift ? "Shift+" : "") + key;
}

// The pointer goes into the vector that bindings holds for the action, so it is good only until
// that action is bound again or bindings is gone. A typed character counts as a keyboard binding,
// since padinput() is false for its input of -1.
const Binding* namingbinding(const Bindings& bindings, Action a)
{
    const std::vector<Binding>& all = bindings.bindingsof(a);
    for (const Binding& b : all)
        if (!padinput(b.input))
            return &b;
    return all.empty() ? nullptr : &all.front();
}

std::string shownkey(const Bindings& bindings, Action a)
{
    const Binding* b = namingbinding(bindings, a);
    return b ? shownbinding(*b) : "";
}

// With the defaults the fire keys read W A S D: up, left, down, right, not the enum's order. An
// action without bindings leaves its label with no key before it.
std::string keyline(const Bindings& b, const std::string& back)
{
    const auto key = [&](Action a) { return shownkey(b, a); };
    return key(WalkLeft) + " " + key(WalkRight) + " walk   " + key(FireUp) + " " + key(FireLeft) + " " +
           key(FireDown) + " " + key(FireRight) + " fire   " + key(OpenPortB) + "+fire: port B   " +
           key(ClosePorts) + " close ports   " + key(StepBack) + " step back   " + key(Hint) + " hint   " + key(Restart) + " restart   " + key(Back) + " " +
           back + "   " + key(Help) + " help   " + key(StepForward) + " forward";
}

std::string Bindings::text() const
{
    std::string text = keysfileheading;
    for (int a = 0; a < actioncount; ++a)
        text += lineof(Action(a)) + "\n";
    return text;
}

std::string Bindings::lineof(Action a) const
{
    std::string line = actioninfo[a].name;
    for (const Binding& b : of[a])
        line += " " + bindingname(b);
    return line;
}

namespace {

// Where a keys file's line has its comment, as words() reads it, with the
// blanks before it: the line's length when it has none.
std::size_t commentof(const std::string& line)
{
    // Must split a line as words() does, with the same tests for a quoted character, a '#' and
    // blanks, or rebound() would cut in the wrong place. In "hint H  # mine" the last word ends at
    // 6 and the '#' stands at 8; 6 is returned, so the two blanks stay with the comment.
    bool inword = false;
    std::size_t lastword = 0;            // the end of the last word
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\'' && !inword && i + 2 < line.size() && line[i + 2] == '\'') {
            i += 2;
            lastword = i + 1;
        } else if (c == '#' && !inword) {
            return lastword;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            inword = false;
        } else {
            inword = true;
            lastword = i + 1;
        }
    }
    return line.size();
}

} // namespace

// Reads the text into a scratch Bindings just to learn from given which line binds each action,
// then walks the text again and rewrites only those lines. The errors are dropped: a refused line
// has no entry in given and is copied as it stands.
std::string rebound(const std::string& text, const Bindings& b, Actions changed)
{
    Bindings read;
    std::vector<std::string> ignored;
    int given[actioncount];
    read.readlines(text, "", ignored, given);
    const Bindings defaults;
    std::string out;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Lines are counted from 1, as readlines() counts them; the two counts must agree for
        // given to point at the right line.
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        ++number;
        int a = 0;
        while (a < actioncount && !(given[a] == number && (changed & bit(Action(a)))))
            ++a;
        if (a == actioncount) {
            out += line;
            continue;
        }
        // The line's end, as it was: "\n", "\r\n" or none at the file's end.
        std::string ending;
        if (!line.empty() && line.back() == '\n') {
            ending = "\n";
            line.pop_back();
            if (!line.empty() && line.back() == '\r') {
                ending = "\r\n";
                line.pop_back();
            }
        }
        if (b.bindingsof(Action(a)) == defaults.bindingsof(Action(a))) {
            // Its defaults again: the player's line kept as a comment.
            out += "# " + line + ending;
            continue;
        }
        // The words are replaced and what stands around them is kept: with fire-up now I PAD-Y, "
        // fire-up W  # mine" becomes "  fire-up I PAD-Y  # mine".
        const std::size_t indent = line.find_first_not_of(" \t");
        out += line.substr(0, indent) + b.lineof(Action(a)) + line.substr(commentof(line)) + ending;
    }
    // Empty text starts with the heading, which also gives out.back() below a character to look
    // at.
    if (out.empty())
        out = keysfileheading;
    // An action whose only line was refused has 0 in given too, so that line stays where it is and
    // a good one is added at the end.
    for (int a = 0; a < actioncount; ++a)
        if ((changed & bit(Action(a))) && !given[a] && b.bindingsof(Action(a)) != defaults.bindingsof(Action(a))) {
            // Without this, a last line that has no '\n' would run into the added one.
            if (out.back() != '\n')
                out += '\n';
            out += b.lineof(Action(a)) + "\n";
        }
    return out;
}
