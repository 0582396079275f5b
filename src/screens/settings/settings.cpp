// The settings screen.
#include "screens/settings/settings.h"

#include "screens/front.h"
#include "screens/host.h"
#include "screens/input.h"
#include "screens/store.h"

#include <algorithm>
#include <memory>

namespace {

// The lines before the keys'.
enum Line { SymbolsLine, SoundLine, PictureLine, firstkeyline };

// A Ctrl key bound alone is that key, not Ctrl and itself.
bool controlkey(int input) { return input == inputnamed("LCTRL") || input == inputnamed("RCTRL"); }

// An empty text marks the first binding, so the comma goes only between entries: bindings shown as
// A and B give "A, B".
std::string joined(const std::vector<Binding>& bindings)
{
    std::string text;
    for (const Binding& b : bindings)
        text += (text.empty() ? "" : ", ") + shownbinding(b);
    return text.empty() ? "(none)" : text;
}

} // namespace

void pushsettings() { pushscreen(std::make_unique<SettingsScreen>()); }

// The order here is the order of the key lines: entry k has kind firstkeyline + k. shownlines(),
// change() and bindkey() index this one list, so an action added here gets its line and its
// rebinding together.
const std::vector<Action>& SettingsScreen::boundactions()
{
    static const std::vector<Action> actions{WalkLeft,  WalkRight,  FireUp,   FireDown, FireLeft, FireRight, OpenPortB,
                                             ClosePorts, Restart,   StepBack, Pause,    Mute,     Help};
    return actions;
}

SettingsScreen::SettingsScreen() : chosensize(int(gamesettings().picture)) {}

// The order must follow Line, since kind() turns an index of this list into a Line value. With the
// picture's line there are 3 + 13 + 1 = 17 lines, without it 16.
std::vector<std::string> SettingsScreen::shownlines() const
{
    const GameSettings& s = gamesettings();
    std::vector<std::string> l{
        std::string("Symbols over the cells: ") + (s.symbols ? "on" : "off"),
        std::string("Sound: ") + (s.sound ? "on" : "off"),
    };
    // The note about Enter appears only while the size chosen on the line differs from the one in
    // force.
    if (host().picturesizes())
        l.push_back(std::string("Picture: ") + picturesizewords(PictureSize(chosensize)) +
                    (chosensize != int(s.picture) ? "   (Enter sets it)" : ""));
    for (Action a : boundactions())
        l.push_back(std::string(actioninfo[a].what) + ": " + joined(bindings().bindingsof(a)));
    // Its kind is firstkeyline plus the number of bound actions, which is what leads change() to
    // its last branch.
    l.push_back("The game's own keys, as they were at first");
    return l;
}

void SettingsScreen::press(const Press& press)
{
    changed = true;
    // While a key is awaited, each press goes to bindkey(), so the keys that move the choice can
    // be bound too.
    if (waiting) {
        // A repeat is dropped here, so that the Enter that began the wait, still held, does not
        // bind itself.
        if (!press.repeat)
            bindkey(press);
        return;
    }
    const int count = int(shownlines().size());
    if (press.is(ChooseUp))
        chosen = (chosen + count - 1) % count;
    if (press.is(ChooseDown))
        chosen = (chosen + 1) % count;
    if (press.is(ChooseFirst))
        chosen = 0;
    if (press.is(ChooseLast))
        chosen = count - 1;
    // A held key goes on moving the choice, but changes nothing a second time.
    if (press.repeat)
        return;
    if (press.is(ChooseLeft))
        change(-1);
    else if (press.is(ChooseRight))
        change(1);
    else if (press.is(Confirm))
        change(0);
    else if (press.is(Back))
        endscreen();
}

// What line n shows: the picture's line is there only where the platform
// sets the picture's size.
int SettingsScreen::kind(int n) const { return n >= PictureLine && !host().picturesizes() ? n + 1 : n; }

void SettingsScreen::change(int step)
{
    GameSettings& s = gamesettings();
    // The settings as they were, copied before any change, so that keepall() can tell the store
    // what differs.
    const GameSettings before = s;
    said.clear();
    const int keys = int(boundactions().size());
    const int line = kind(chosen);
    if (line == SymbolsLine) {
        s.symbols = !s.symbols;
        keepall(before);
    } else if (line == SoundLine) {
        s.sound = !s.sound;
        // The sound in force follows muted, not the setting, so the two change together.
        muted = !s.sound;
        keepall(before);
    } else if (line == PictureLine) {
        // Left and Right only move the size shown, wrapping at both ends; nothing is set or kept
        // until Enter gives step 0.
        if (step != 0) {
            chosensize = (chosensize + picturesizes + step) % picturesizes;
            return;
        }
        std::string error;
        // The host must take the size before the setting does. If it refuses, the line goes back
        // to the size in force and nothing is written.
        if (!host().setpicture(PictureSize(chosensize), error)) {
            said = error;
            chosensize = int(s.picture);
            return;
        }
        s.picture = PictureSize(chosensize);
        keepall(before);
    } else if (line < firstkeyline + keys) {
        if (step == 0) {
            waiting = true;
            said = std::string("Press the key for: ") + actioninfo[boundactions()[std::size_t(line - firstkeyline)]].what +
                   " (Esc leaves it as it was)";
        }
    } else if (step == 0) {
        // The mask has the lowest actioncount bits set: a count of 20 shifts by 44 and leaves 20
        // ones. So the lines of every action count as changed, not only those this screen binds.
        // The shift needs a count from 1 to 64.
        if (keepkeys(Bindings(), ~Actions(0) >> (64 - actioncount)))
            said = "The game's own keys again";
    }
}

// The key pressed is the action's only key (its gamepad buttons stay), and
// no other action of play keeps it.
void SettingsScreen::bindkey(const Press& press)
{
    // The wait ends whatever comes of the press, so after a refusal the player must press Enter on
    // the line again.
    waiting = false;
    // chosen is still the line the wait began on, as press() moves nothing while waiting.
    const Action a = boundactions()[std::size_t(kind(chosen) - firstkeyline)];
    // Back is tested before anything is bound, so a key that means Back here cannot be given to an
    // action of play.
    if (press.is(Back) || press.input < 0) {
        said = press.is(Back) ? "Left as it was" : "That key is not one the game knows";
        return;
    }
    Binding chosenkey;
    chosenkey.input = press.input;
    chosenkey.control = press.control && !controlkey(press.input);
    // The work is done on a copy: a return before keepkeys() succeeds leaves the keys in force
    // untouched.
    Bindings b = bindings();
    std::vector<Binding> now;
    // Only bindings of the other kind are kept: a new key replaces the action's keys and leaves
    // its gamepad buttons, a new button replaces the buttons and leaves the keys.
    for (const Binding& old : b.bindingsof(a))
        if (padinput(old.input) != padinput(chosenkey.input))
            now.push_back(old);
    now.insert(now.begin(), chosenkey);
    b.bind(a, now);
    // Gathers the actions whose lines the keys file must get: this one and each that loses the
    // key. It hides the member of the same name, which draw() uses.
    Actions changed = bit(a);
    std::string taken;
    // Only the actions this screen binds are searched, so the key may go on serving an action
    // outside that list.
    for (Action other : boundactions()) {
        if (other == a)
            continue;
        std::vector<Binding> kept = b.bindingsof(other);
        const auto end = std::remove(kept.begin(), kept.end(), chosenkey);
        // remove() returns the old end when nothing matched, so an action without this key is left
        // alone.
        if (end != kept.end()) {
            kept.erase(end, kept.end());
            if (kept.empty()) {
                // A keys file gives every action it names a key: none
                // would be the defaults again when the game next starts.
                said = shownbinding(chosenkey) + " is the only key of: " + actioninfo[other].what +
                       "; give that another key first";
                return;
            }
            b.bind(other, kept);
            changed |= bit(other);
            taken += std::string(taken.empty() ? "" : ", ") + actioninfo[other].what;
        }
    }
    // keepkeys() has already put the reason in said, so it must not be overwritten here.
    if (!keepkeys(b, changed))
        return;
    said = shownbinding(chosenkey) + ": " + actioninfo[a].what;
    if (!taken.empty())
        said += "; it no longer does: " + taken;
}

// The change is in force at once; the file takes it merged with what is
// there now.
void SettingsScreen::keepall(const GameSettings& before)
{
    std::string error;
    if (!keepsettings(before, error))
        said = error + "; the change holds until the game ends";
}

// The keys in force are those of the keys file: a change comes into force
// once its lines are in the file, and only then.
bool SettingsScreen::keepkeys(const Bindings& b, Actions changed)
{
    std::string error;
    if (!store().keepkeys(b, changed, error)) {
        said = error + "; the keys are left as they were";
        return false;
    }
    bindings() = b;
    return true;
}

bool SettingsScreen::draw(Canvas& canvas, bool redraw)
{
    if (!redraw && !changed)
        return false;
    changed = false;
    const Ink colours = ink();
    const int w = canvas.width(), h = canvas.height();
    canvas.fill(0, 0, w, h, black);
    const int size = textsize(w, h);
    const TextStyle heading{size, colours.text, true}, plain{size * 9 / 10, colours.text};
    // The margin is a third of the text size, at least 4: size 24 gives 8. The width leaves two
    // margins on either side of a line's text.
    const int m = std::max(4, size / 3), line = canvas.lineheight(plain), width = w - 4 * m;
    int y = m;
    canvas.text(m, y, heading, "Settings");
    y += canvas.lineheight(heading) + m;
    const std::vector<std::string> all = shownlines();
    for (int i = 0; i < int(all.size()); ++i) {
        // Asks for the kind, not the index, as the first key line is at 3 with the picture's line
        // and at 2 without it.
        if (kind(i) == firstkeyline) {
            canvas.text(m, y + m / 2, TextStyle{plain.size, colours.dim, true}, "The keys of play");
            y += line + m;
        }
        if (i == chosen)
            canvas.fill(m, y, w - 2 * m, line, Rgb{48, 48, 64});
        const Rgb colour = i == chosen && waiting ? colours.cue : colours.text;
        canvas.text(2 * m, y, TextStyle{plain.size, colour, i == chosen}, fittext(canvas, plain, all[std::size_t(i)], width));
        y += line;
    }
    const int bottom = h - m - 2 * line;
    if (!said.empty())
        canvas.text(m, bottom, TextStyle{plain.size, colours.cue}, fittext(canvas, plain, said, w - 2 * m));
    const Bindings& b = bindings();
    const std::string keys = shownkey(b, ChooseUp) + " " + shownkey(b, ChooseDown) + " choose   " +
                             shownkey(b, ChooseLeft) + " " + shownkey(b, ChooseRight) + " " + shownkey(b, Confirm) +
                             " change   " + shownkey(b, Back) + " back";
    canvas.text(m, bottom + line, TextStyle{plain.size, colours.dim}, fittext(canvas, plain, keys, w - 2 * m));
    return true;
}
