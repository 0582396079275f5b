// The keyboard. The driver calls keyevent() from the library's input thread
// (and from the main thread when it reads the X input at the top of a pass);
// the game reads the latch and the queue from the main thread.
#include "platform/keyboard.h"

#include <atomic>
#include <mutex>

namespace {

// The game's keys pressed since the last snapshot, as input bits.
std::atomic<unsigned> tapped;

// Which keys are down, as the driver last reported them, to tell a repeat
// from a press.
std::atomic<bool> down[keyreleased];   // by scancode, without the release mark

// The presses not yet taken, oldest first. The queue is emptied every pass;
// should it ever fill, the newest presses are dropped.
constexpr int queuesize = 256;
std::mutex queuelock;
KeyPress queue[queuesize];
int queuehead, queuelength;

unsigned inputbit(int code)
{
    for (int i = 0; i < inputkeys; ++i)
        if (inputscancodes[i] == code)
            return 1u << i;
    return 0;
}

} // namespace

void startkeyboard()
{
    install_keyboard();
    keyboard_lowlevel_callback = keyevent;
    keyboard_ucallback = typedcharacter;
}

void keyevent(int scancode)
{
    const int code = scancode & 0x7f;
    if (scancode & keyreleased) {
        down[code] = false;
        return;
    }
    const bool repeat = down[code].exchange(true);
    if (!repeat)
        tapped |= inputbit(code);
    const std::lock_guard<std::mutex> hold(queuelock);
    if (queuelength < queuesize)
        queue[(queuehead + queuelength++) % queuesize] =
            KeyPress{code, repeat, 0, down[KEY_LCONTROL] || down[KEY_RCONTROL]};
}

int typedcharacter(int character, int* scancode)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (queuelength > 0) {
        KeyPress& last = queue[(queuehead + queuelength - 1) % queuesize];
        if (last.scancode == *scancode && last.character == 0)
            last.character = character;
    }
    return character;
}

unsigned readkeys()
{
    // The held keys first, then the latch: a press that comes in between
    // still counts in this pass, and is not left latched for the next.
    unsigned keys = 0;
    for (int i = 0; i < inputkeys; ++i)
        if (key[inputscancodes[i]])
            keys |= 1u << i;
    return keys | tapped.exchange(0);
}

bool nextkeypress(KeyPress& press)
{
    const std::lock_guard<std::mutex> hold(queuelock);
    if (queuelength == 0)
        return false;
    press = queue[queuehead];
    queuehead = (queuehead + 1) % queuesize;
    --queuelength;
    return true;
}

bool keyheld(int scancode) { return key[scancode] != 0; }

void forgetkeys()
{
    for (auto& k : down)
        k = false;
    tapped = 0;
    const std::lock_guard<std::mutex> hold(queuelock);
    queuehead = queuelength = 0;
}
