// Keys and gamepad buttons. The keyboard driver calls keyevent() from the
// library's input thread (and from the main thread when it reads the X input
// at the top of a pass); the gamepads are polled from the main thread.
#include "platform/input.h"

#include <allegro.h>

#include <atomic>

namespace {

// The input of each key code, made once from the names.
struct KeyName {
    int scancode;
    const char* name;
};
const KeyName keynames[] = {
    {KEY_A, "A"}, {KEY_B, "B"}, {KEY_C, "C"}, {KEY_D, "D"}, {KEY_E, "E"}, {KEY_F, "F"}, {KEY_G, "G"},
    {KEY_H, "H"}, {KEY_I, "I"}, {KEY_J, "J"}, {KEY_K, "K"}, {KEY_L, "L"}, {KEY_M, "M"}, {KEY_N, "N"},
    {KEY_O, "O"}, {KEY_P, "P"}, {KEY_Q, "Q"}, {KEY_R, "R"}, {KEY_S, "S"}, {KEY_T, "T"}, {KEY_U, "U"},
    {KEY_V, "V"}, {KEY_W, "W"}, {KEY_X, "X"}, {KEY_Y, "Y"}, {KEY_Z, "Z"}, {KEY_0, "0"}, {KEY_1, "1"},
    {KEY_2, "2"}, {KEY_3, "3"}, {KEY_4, "4"}, {KEY_5, "5"}, {KEY_6, "6"}, {KEY_7, "7"}, {KEY_8, "8"},
    {KEY_9, "9"}, {KEY_F1, "F1"}, {KEY_F2, "F2"}, {KEY_F3, "F3"}, {KEY_F4, "F4"}, {KEY_F5, "F5"},
    {KEY_F6, "F6"}, {KEY_F7, "F7"}, {KEY_F8, "F8"}, {KEY_F9, "F9"}, {KEY_F10, "F10"}, {KEY_F11, "F11"},
    {KEY_F12, "F12"}, {KEY_ESC, "ESC"}, {KEY_TILDE, "TILDE"}, {KEY_MINUS, "MINUS"}, {KEY_EQUALS, "EQUALS"},
    {KEY_BACKSPACE, "BACKSPACE"}, {KEY_TAB, "TAB"}, {KEY_OPENBRACE, "OPENBRACE"}, {KEY_CLOSEBRACE, "CLOSEBRACE"},
    {KEY_ENTER, "ENTER"}, {KEY_COLON, "SEMICOLON"}, {KEY_SEMICOLON, "SEMICOLON"}, {KEY_QUOTE, "QUOTE"},
    {KEY_BACKSLASH, "BACKSLASH"}, {KEY_BACKSLASH2, "BACKSLASH"}, {KEY_COMMA, "COMMA"}, {KEY_STOP, "STOP"},
    {KEY_SLASH, "SLASH"}, {KEY_SPACE, "SPACE"}, {KEY_INSERT, "INSERT"}, {KEY_DEL, "DEL"}, {KEY_HOME, "HOME"},
    {KEY_END, "END"}, {KEY_PGUP, "PGUP"}, {KEY_PGDN, "PGDN"}, {KEY_LEFT, "LEFT"}, {KEY_RIGHT, "RIGHT"},
    {KEY_UP, "UP"}, {KEY_DOWN, "DOWN"}, {KEY_0_PAD, "KP-0"}, {KEY_1_PAD, "KP-1"}, {KEY_2_PAD, "KP-2"},
    {KEY_3_PAD, "KP-3"}, {KEY_4_PAD, "KP-4"}, {KEY_5_PAD, "KP-5"}, {KEY_6_PAD, "KP-6"}, {KEY_7_PAD, "KP-7"},
    {KEY_8_PAD, "KP-8"}, {KEY_9_PAD, "KP-9"}, {KEY_SLASH_PAD, "KP-SLASH"}, {KEY_ASTERISK, "KP-ASTERISK"},
    {KEY_MINUS_PAD, "KP-MINUS"}, {KEY_PLUS_PAD, "KP-PLUS"}, {KEY_DEL_PAD, "KP-DEL"}, {KEY_ENTER_PAD, "KP-ENTER"},
    {KEY_PRTSCR, "PRTSCR"}, {KEY_PAUSE, "PAUSE"}, {KEY_LSHIFT, "LSHIFT"}, {KEY_RSHIFT, "RSHIFT"},
    {KEY_LCONTROL, "LCTRL"}, {KEY_RCONTROL, "RCTRL"}, {KEY_ALT, "ALT"}, {KEY_ALTGR, "ALTGR"}, {KEY_LWIN, "LWIN"},
    {KEY_RWIN, "RWIN"}, {KEY_MENU, "MENU"}, {KEY_SCRLOCK, "SCRLOCK"}, {KEY_NUMLOCK, "NUMLOCK"},
    {KEY_CAPSLOCK, "CAPSLOCK"},
};

struct KeyInputs {
    int of[KEY_MAX];                    // by scancode
    int keys[128][2];                   // the scancodes of each input, 0 for none
    KeyInputs() : keys{}
    {
        for (int& i : of)
            i = -1;
        for (const KeyName& k : keynames) {
            const int input = inputnamed(k.name);
            of[k.scancode] = input;
            keys[input][keys[input][0] ? 1 : 0] = k.scancode;
        }
    }
};
const KeyInputs &keyinputs()
{
    static const KeyInputs table;
    return table;
}

// Which keys are down, as the driver last reported them, to tell a repeat
// from a press; and which gamepad buttons and directions are down. Whether
// a key is held is the library's own key state array.
std::atomic<bool> keydown[keyreleased];   // by scancode, without the release mark
constexpr int inputslots = 128;
std::atomic<bool> paddown[inputslots];

// A modifier held with a press, as the driver reported it; and held now, as
// the library's key state has it.
bool modifier(int left, int right) { return keydown[left] || keydown[right]; }
bool held(int left, int right) { return key[left] || key[right]; }

// The gamepads: whether any was found, each button's input by its number
// (Xbox-style pads, in the order of Linux's joystick driver), and how many
// passes each direction has been held (a held direction repeats).
bool padsstarted;
const char* const buttonnames[] = {"PAD-A",    "PAD-B",     "PAD-X",    "PAD-Y",      "PAD-LB",    "PAD-RB",
                                   "PAD-BACK", "PAD-START", "PAD-GUIDE", "PAD-LSTICK", "PAD-RSTICK"};
constexpr int padbuttons = sizeof buttonnames / sizeof buttonnames[0];
const char* const directionnames[] = {"PAD-LEFT", "PAD-RIGHT", "PAD-UP", "PAD-DOWN"};
int heldfor[4];
constexpr int repeatafter = 4;          // passes before a held direction repeats, once a pass
int escheld;                            // passes Esc has been held, for leaveheld()

bool padholds(int input)
{
    for (int j = 0; j < num_joysticks; ++j) {
        const JOYSTICK_INFO& pad = joy[j];
        for (int b = 0; b < padbuttons && b < pad.num_buttons; ++b)
            if (pad.button[b].b && inputnamed(buttonnames[b]) == input)
                return true;
        // The directions: the left stick (the first) and the d-pad (the
        // last, where a pad reports it as a stick of its own).
        for (int d = 0; d < 4; ++d) {
            if (inputnamed(directionnames[d]) != input)
                continue;
            for (int s : {0, pad.num_sticks - 1}) {
                if (s < 0 || pad.stick[s].num_axis < 2)
                    continue;
                const JOYSTICK_AXIS_INFO& axis = pad.stick[s].axis[d / 2];
                if (d % 2 ? axis.d2 : axis.d1)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

bool inputheld(int input)
{
    if (input < 0 || input >= inputslots)
        return false;
    if (padinput(input))
        return paddown[input];
    for (int scancode : keyinputs().keys[input])
        if (scancode && key[scancode])
            return true;
    return false;
}

bool controlheld() { return held(KEY_LCONTROL, KEY_RCONTROL); }

void startinput()
{
    install_keyboard();
    keyboard_lowlevel_callback = keyevent;
    keyboard_ucallback = typedcharacter;
    padsstarted = install_joystick(JOY_TYPE_AUTODETECT) == 0;
}

int inputofkey(int scancode) { return scancode > 0 && scancode < KEY_MAX ? keyinputs().of[scancode] : -1; }

void keyevent(int scancode)
{
    const int code = scancode & 0x7f;
    const int input = inputofkey(code);
    if (scancode & keyreleased) {
        keydown[code] = false;
        return;
    }
    const bool repeat = keydown[code].exchange(true);
    if (input < 0)
        return;
    pressinput(InputPress{input, modifier(KEY_LCONTROL, KEY_RCONTROL), modifier(KEY_LSHIFT, KEY_RSHIFT)}, repeat);
}

int typedcharacter(int character, int* scancode)
{
    typedby(inputofkey(*scancode), character);
    return character;
}

void pollpads()
{
    if (padsstarted)
        poll_joystick();
    if (num_joysticks <= 0)
        return;
    // What is held first, so that a press made with the pad's Shift going
    // down in the same poll has it.
    bool holds[inputslots] = {};
    for (int input = 0; input < inputcount && input < inputslots; ++input)
        holds[input] = padinput(input) && padholds(input);
    const bool shift = holds[inputnamed(padshiftname)];
    for (int input = 0; input < inputcount && input < inputslots; ++input) {
        if (!padinput(input))
            continue;
        const bool now = holds[input];
        const bool before = paddown[input].exchange(now);
        int direction = -1;
        for (int d = 0; d < 4; ++d)
            if (inputnamed(directionnames[d]) == input)
                direction = d;
        if (direction >= 0)
            heldfor[direction] = now ? heldfor[direction] + 1 : 0;
        if (now && !before)
            pressinput(InputPress{input, false, shift}, false);
        else if (now && direction >= 0 && heldfor[direction] > repeatafter)
            pressinput(InputPress{input, false, shift}, true);
    }
}

void forgetheld()
{
    for (auto& k : keydown)
        k = false;
    for (auto& p : paddown)
        p = false;
    for (int& h : heldfor)
        h = 0;
    escheld = 0;
}

bool leaveheld()
{
    escheld = key[KEY_ESC] ? escheld + 1 : 0;
    return escheld == leavepasses;
}
