// Start-up, the input snapshot, the order of a tick and the main loop.
#include "game.h"
#include "shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

void (*soundobserver)(int index, SAMPLE* sample, int volume, int pan, int frequency, int loop);
unsigned (*inputsource)() = readkeys;
void (*inputobserver)(unsigned keys);
bool muted;

namespace {

// Set by the keyboard driver's thread: the game's keys pressed since the
// last snapshot (a key pressed and released between two passes still counts
// in the next), the presses of M and P, whether Esc was pressed (a tap
// between two passes still quits), and which of these keys are down.
std::atomic<unsigned> tapped;
std::atomic<int> mutepresses, pausepresses;
std::atomic<bool> escapepressed;
std::atomic<unsigned> downkeys;                  // input bits, then M, P and Esc
constexpr unsigned mutebit = 1u << inputkeys, pausebit = 1u << (inputkeys + 1), escapebit = 1u << (inputkeys + 2);

// The window's close button, where there is one, quits like Esc.
std::atomic<bool> closerequested;
void closebutton() { closerequested = true; }

// Set when the library hands the screen back after a switch away, which may
// have lost what was on it: the next pass copies the frame again.
std::atomic<bool> screenback;
void switchedin() { screenback = true; }

constexpr const char* samplefiles[5] = {
    "wavs/boulderdrop.wav", "wavs/dead.wav", "wavs/finish.wav", "wavs/port.wav", "wavs/shoot.wav",
};

// What the command line asked for, worked out before the screen opens.
int startlevel;
Demo replay;                             // the demo being replayed, if any
size_t replayed;                         // its passes run so far
Demo recording;                          // the passes played so far, with --record

unsigned replayinput() { return replay.passes[replayed++]; }
bool replaying() { return inputsource == replayinput; }
void recordinput(unsigned keys) { recording.passes.push_back(keys); }

// Runs install_sound with the standard error stream shut, so that the sound
// library's own complaints about missing cards stay off the terminal.
int quietinstallsound()
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    const int result = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
    if (saved >= 0 && null >= 0)
        dup2(saved, STDERR_FILENO);
    if (null >= 0)
        close(null);
    if (saved >= 0)
        close(saved);
    return result;
}

void showframe()
{
    if (options.scale == 1)
        blit(buffer, screen, 0, 0, 0, 0, screenwidth, screenheight);
    else
        stretch_blit(buffer, screen, 0, 0, screenwidth, screenheight, 0, 0, screenwidth * options.scale,
                     screenheight * options.scale);
    flushscreen();
    framepending = false;
}

// A level was completed in the last pass: the next one is reached.
void levelcompleted()
{
    static bool cannotsave;
    if (options.levels || replaying() || cannotsave)
        return;
    cannotsave = !saveprogress(progresspath(), curlevel + 1, stderr);
}

} // namespace

bool quitrequested()
{
    return key[KEY_ESC] || escapepressed.exchange(false) || closerequested;
}

bool pausedafterkeys(bool paused)
{
    if (takemutepresses() % 2)
        muted = !muted;
    return takepausepresses() % 2 ? !paused : paused;
}

void keyevent(int scancode)
{
    const int code = scancode & 0x7f;
    unsigned bit = code == KEY_M ? mutebit : code == KEY_P ? pausebit : code == KEY_ESC ? escapebit : 0;
    for (int i = 0; i < inputkeys; ++i)
        if (inputkeytable[i].scancode == code)
            bit = 1u << i;
    if (!bit)
        return;
    if (scancode & 0x80) {
        downkeys &= ~bit;                // a release
        return;
    }
    if (downkeys.fetch_or(bit) & bit)
        return;                          // the driver's repeat of a held key
    if (bit == mutebit)
        ++mutepresses;
    else if (bit == pausebit)
        ++pausepresses;
    else if (bit == escapebit)
        escapepressed = true;
    else
        tapped |= bit;
}

void startreplay(const Demo& demo)
{
    replay = demo;
    replayed = 0;
    inputsource = replayinput;
}

bool replaypass()
{
    if (replayed == replay.passes.size())
        return false;
    gamepass();
    return true;
}

size_t replayedpasses() { return replayed; }

bool startheadless()
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    set_color_depth(32);
    makepalette();
    buffer = create_bitmap(screenwidth, screenheight);
    return buffer != nullptr;
}

int takemutepresses() { return mutepresses.exchange(0); }
int takepausepresses() { return pausepresses.exchange(0); }

int prepare(int argc, char** argv)
{
    const int status = parseoptions(argc, argv, options, stdout, stderr);
    if (status >= 0)
        return status;
    if (options.levels && !loadlevelset(options.levels, stderr))
        return 2;
    if (options.level > lastlevel) {
        std::fprintf(stderr, "%s: there is no level %d (the levels are 0 to %d)\nTry '%s --help' for more information.\n",
                     argv[0], options.level, lastlevel, argv[0]);
        return 2;
    }
    startlevel = options.level >= 0 ? options.level : 0;
    if (options.resume)
        startlevel = loadprogress(progresspath(), stderr);

    if (const char* path = options.playdemo ? options.playdemo : options.timedemo) {
        Demo demo;
        std::string error;
        if (!readdemo(path, demo, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        startlevel = demo.level;
        startreplay(demo);
    }
    if (options.record) {
        // Refuse now a file that could not be written at the end.
        std::string error;
        if (!recordable(options.record, readsof(options), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        recording.level = startlevel;
        inputobserver = recordinput;
    }
    muted = options.mute;
    return -1;
}

void init()
{
    if (startlibrary() != 0) {
        // Without a display the library fails here and leaves its error
        // text empty; anything further would crash, so stop now.
        std::fprintf(stderr, "%s\n", displayproblem().c_str());
        std::exit(-1);
    }

    int depth = desktop_color_depth();
    if (depth == 0)
        depth = 32;
    set_color_depth(depth);
    const int mode = options.windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    if (set_gfx_mode(mode, screenwidth * options.scale, screenheight * options.scale, 0, 0) != 0) {
        const std::string why = modeproblem(options, allegro_error);
        std::fprintf(stderr, "%s\n", why.c_str());
        allegro_message("%s\n", why.c_str());
        std::exit(-1);
    }
    set_window_title("Ports");
    if (options.windowed)
        set_close_button_callback(closebutton);

    // No timer: the main loop paces itself, and a driver that needs the
    // library's timer installs it by itself.
    install_keyboard();
    keyboard_lowlevel_callback = keyevent;
    install_mouse();
    quietx();
    set_display_switch_callback(SWITCH_IN, switchedin);
    if (quietinstallsound() != 0)
        std::fprintf(stderr, "Error initialising sound system: %s; playing without sound\n", allegro_error);
    else if (!digi_driver || digi_driver->id == DIGI_NONE)
        std::fprintf(stderr, "No sound device found; playing without sound\n");

    loadsamples(programdir());
    makepalette();
    buffer = create_bitmap(screenwidth, screenheight);

    curlevel = startlevel;
    initlevel();
}

void deinit()
{
    clear_keybuf();
}

void loadsamples(const std::string& programdir)
{
    for (int i = 0; i < 5; ++i)
        sound[i] = loadsample(programdir, samplefiles[i]);
}

// Full volume, centre, the sample's own pitch, once. A sample that failed to
// load is skipped: the game goes on without it.
void playsound(int index)
{
    const int volume = 255, pan = 128, frequency = 1000, loop = 0;
    if (soundobserver)
        soundobserver(index, sound[index], volume, pan, frequency, loop);
    if (sound[index] && !muted)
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
    // The held keys first, then the latch: a press that comes in between
    // still counts in this pass, and is not left latched for the next.
    unsigned keys = 0;
    for (int i = 0; i < inputkeys; ++i)
        if (key[inputkeytable[i].scancode])
            keys |= 1u << i;
    return keys | tapped.exchange(0);
}

// Every phase runs, whatever an earlier one did: after a death the rest of
// the tick works on the reset level. Without draw the display phases are
// left out; nothing else reads what they write. A frame the same as the one
// in buffer is not drawn again, nor copied to the screen.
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
        if (framechanged()) {
            drawframe();
            framepending = true;
        }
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

// Each pass's frame goes to the screen as soon as it is drawn, then the
// pass waits for its deadline. A timedemo runs unpaced and draws and copies
// every pass, to time all the work of a pass.
int mainloop()
{
    const bool timedemo = options.timedemo != nullptr;
    const auto begin = std::chrono::steady_clock::now();
    bool paused = false;

    startpacing();
    for (;;) {
        pollinput();
        if (quitrequested())
            break;
        if (replaying() && replayed == replay.passes.size())
            break;
        if (!replaying())
            paused = pausedafterkeys(paused);
        if (paused) {
            readkeys();                  // a key tapped during the pause does not act after it
            if (screenback.exchange(false))
                showframe();
            waitforpass();
            continue;
        }
        const bool playing = levelendtimer <= 0;
        if (timedemo)
            drawnvalid = false;
        gamepass();
        if (playing && levelendtimer > 0)
            levelcompleted();
        if (framepending || timedemo || screenback.exchange(false))
            showframe();
        if (!timedemo)
            waitforpass();
    }

    int status = 0;
    if (replaying()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::printf("demo: %zu passes, level %d, player %d %d, %lld ms\n", replayed, curlevel, px, py,
                    static_cast<long long>(ms.count()));
        std::fflush(stdout);
    }
    if (options.record) {
        std::string message;
        if (!saverecording(options.record, recording, readsof(options), message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            status = 1;
        }
    }
    deinit();
    return status;
}
