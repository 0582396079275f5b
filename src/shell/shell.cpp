// Start-up, pacing and the order of a tick.
#include "game.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

void (*soundobserver)(int index, SAMPLE* sample, int volume, int pan, int frequency, int loop);
unsigned (*inputsource)() = readkeys;
void (*inputobserver)(unsigned keys);

namespace {

// The keyboard keys behind the input bits, in bit order.
constexpr int inputkeycodes[inputkeys] = {
    KEY_LEFT, KEY_RIGHT, KEY_W, KEY_S, KEY_A, KEY_D, KEY_LSHIFT, KEY_E, KEY_R,
};

// Keys pressed since the last snapshot, set by the keyboard driver's thread:
// a key pressed and released between two passes still counts in the next.
std::atomic<unsigned> tapped;

void latchkey(int scancode)
{
    if (scancode & 0x80)
        return;                              // a release
    for (int i = 0; i < inputkeys; ++i)
        if (inputkeycodes[i] == scancode)
            tapped |= 1u << i;
}

// The timer thread wakes the main loop through these instead of the loop
// spinning on `ticks`.
std::mutex tickmutex;
std::condition_variable tickwake;

constexpr const char* samplefiles[5] = {
    "wavs/boulderdrop.wav", "wavs/dead.wav", "wavs/finish.wav", "wavs/port.wav", "wavs/shoot.wav",
};

} // namespace

void init()
{
    if (allegro_init() != 0) {
        // Without a display the library fails here and leaves its error
        // text empty; anything further would crash, so stop now.
        allegro_message("%s\n", allegro_error[0] ? allegro_error : "Could not start the graphics system.");
        std::exit(-1);
    }

    int depth = desktop_color_depth();
    if (depth == 0)
        depth = 32;
    set_color_depth(depth);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, screenwidth, screenheight, 0, 0) != 0) {
        allegro_message("%s", allegro_error);
        std::exit(-1);
    }

    install_timer();
    install_keyboard();
    keyboard_lowlevel_callback = latchkey;
    install_mouse();
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0)
        allegro_message("Error initialising sound system\n%s\n", allegro_error);
    install_int_ex(ticker, BPS_TO_TIMER(10));

    loadsamples();
    makepalette();
    buffer = create_bitmap(screenwidth, screenheight);

    curlevel = 0;
    initlevel();
}

void deinit()
{
    clear_keybuf();
}

void ticker()
{
    {
        std::lock_guard<std::mutex> lock(tickmutex);
        ++ticks;
    }
    tickwake.notify_one();
}

// Waits for at least one tick and spends them all: a slow pass is never made
// up by extra passes.
void waitfortick()
{
    std::unique_lock<std::mutex> lock(tickmutex);
    tickwake.wait(lock, [] { return ticks.load() != 0; });
    ticks = 0;
}

void loadsamples()
{
    for (int i = 0; i < 5; ++i)
        sound[i] = load_wav(samplefiles[i]);
}

// Full volume, centre, the sample's own pitch, once. A sample that failed to
// load is skipped: the game goes on without it.
void playsound(int index)
{
    const int volume = 255, pan = 128, frequency = 1000, loop = 0;
    if (soundobserver)
        soundobserver(index, sound[index], volume, pan, frequency, loop);
    if (sound[index])
        play_sample(sound[index], volume, pan, frequency, loop);
}

// One pass of the pause after an exit; the last one starts the next level.
void countdown()
{
    --levelendtimer;
    if (levelendtimer <= 0) {
        ++curlevel;
        initlevel();
    }
}

unsigned readkeys()
{
    unsigned keys = tapped.exchange(0);
    for (int i = 0; i < inputkeys; ++i)
        if (key[inputkeycodes[i]])
            keys |= 1u << i;
    return keys;
}

// Every phase runs, whatever an earlier one did: after a death the rest of
// the tick works on the reset level. Without draw the display phases are
// left out; nothing else reads what they write.
void gametick(bool draw)
{
    restart();
    if (draw)
        displayreset();
    boulderstep();
    deathcheck();
    beamflight();
    playermove();
    momentumdecay();
    crushcheck();
    exitcheck();
    trigger();
    portopening();
    portreset();
    if (draw) {
        compose();
        if (paon && pbon)
            portview();
        portmarks();
        drawframe();
    }
}

void gamepass()
{
    input = inputsource();
    if (inputobserver)
        inputobserver(input);
    if (levelendtimer > 0)
        countdown();
    else
        gametick();
}

int mainloop()
{
    while (!key[KEY_ESC]) {
        gamepass();
        waitfortick();
        blit(buffer, screen, 0, 0, 0, 0, screenwidth, screenheight);
    }
    deinit();
    return 0;
}
