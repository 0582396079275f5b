// Sound. The rules only note what a pass played; this is where it is heard.
#include "platform/sound.h"

#include "files/datadir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Opens the sound device, loads the samples into a table and plays from it the events each pass
// noted. init() calls startsound() before loadsamples(), and playsamples() then looks up each
// event's sample by index. Failures are reported on standard error and never stop the game: a
// sample that did not load stays null in the table and is passed over.
SAMPLE* sound[soundcount];
void (*soundobserver)(int index, SAMPLE* sample, int volume, int pan, int frequency, int loop);

namespace {

// In the order of the sample indices: loadsamples() puts entry i in sound[i].
constexpr const char* samplefiles[soundcount] = {
    "wavs/boulderdrop.wav", "wavs/dead.wav", "wavs/finish.wav", "wavs/port.wav", "wavs/shoot.wav",
};

// Runs install_sound with the standard error stream shut, so that the sound
// library's own complaints about missing cards stay off the terminal.
int quietinstallsound()
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Redirected only when the old stream could be saved, as it could not be put back otherwise.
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

} // namespace

void startsound()
{
    // Standard error is restored by now, so both messages are seen. Initialising can succeed
    // without a device, hence the driver check.
    if (quietinstallsound() != 0)
        std::fprintf(stderr, "Error initialising sound system: %s; playing without sound\n", allegro_error);
    else if (!digi_driver || digi_driver->id == DIGI_NONE)
        std::fprintf(stderr, "No sound device found; playing without sound\n");
}

SAMPLE* loadsample(const std::string& programdir, const char* name)
{
    const std::string path = datafilefrom(programdir, name);
    if (path.empty()) {
        std::fprintf(stderr, "ports: sound file %s is in none of %s; playing without it\n", name,
                     datadirlist(programdir).c_str());
        return nullptr;
    }
    SAMPLE* sample = load_wav(path.c_str());
    if (!sample)
        std::fprintf(stderr, "ports: sound file %s cannot be read; playing without it\n", path.c_str());
    return sample;
}

void loadsamples(const std::string& programdir)
{
    for (int i = 0; i < soundcount; ++i)
        sound[i] = loadsample(programdir, samplefiles[i]);
}

void playsamples(const PassEvents& events, bool muted)
{
    // events.soundcount counts this pass's plays, not the table's entries.
    for (int i = 0; i < events.soundcount; ++i) {
        const SoundEvent& e = events.sounds[i];
        if (soundobserver)
            soundobserver(e.sample, sound[e.sample], e.volume, e.pan, e.frequency, e.loop);
        if (sound[e.sample] && !muted)
            play_sample(sound[e.sample], e.volume, e.pan, e.frequency, e.loop);
    }
}
