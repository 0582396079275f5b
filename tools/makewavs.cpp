// Writes the game's five sounds as 16-bit mono PCM WAV files, 22 050 Hz:
//   makewavs DIR   ->   DIR/boulderdrop.wav, dead.wav, finish.wav, port.wav, shoot.wav
// Every sound is synthesized here from plain waveforms and noise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;

// A small deterministic noise source, so the files come out the same every build.
struct Noise {
    std::uint32_t state = 12345;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24) * 2.0 - 1.0;
    }
};

using Wave = std::vector<double>;

Wave silence(double seconds) { return Wave(std::size_t(seconds * rate), 0.0); }

// A low thud: a deep sine sliding down, with a burst of low noise at the hit.
Wave boulderdrop()
{
    Wave w = silence(0.35);
    Noise noise;
    double phase = 0, rumble = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) / rate;
        phase += 2 * pi * (90.0 - 50.0 * t / 0.35) / rate;
        rumble += (noise.next() - rumble) * 0.05;    // low-passed noise
        w[i] = (0.8 * std::sin(phase) + 1.5 * rumble * std::exp(-t * 40)) * std::exp(-t * 9);
    }
    return w;
}

// A falling buzz: a square wave gliding from 440 Hz down to 70 Hz.
Wave dead()
{
    Wave w = silence(0.6);
    double phase = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) / rate, f = 440.0 * std::pow(70.0 / 440.0, t / 0.6);
        phase += 2 * pi * f / rate;
        const double square = std::sin(phase) >= 0 ? 1.0 : -1.0;
        w[i] = 0.35 * square * std::min(1.0, (0.6 - t) * 10);
    }
    return w;
}

// A rising chime: C, E, G and high C struck one after another, each ringing on.
Wave finish()
{
    Wave w = silence(0.6);
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    for (int n = 0; n < 4; ++n) {
        const std::size_t start = std::size_t(n * 0.09 * rate);
        for (std::size_t i = start; i < w.size(); ++i) {
            const double t = double(i - start) / rate;
            const double ring = std::sin(2 * pi * notes[n] * t) + 0.3 * std::sin(4 * pi * notes[n] * t);
            w[i] += 0.22 * ring * std::exp(-t * 6) * std::min(1.0, (0.6 - double(i) / rate) * 20);
        }
    }
    return w;
}

// A soft whoosh: noise through a filter that opens and closes, swelling and fading.
Wave port()
{
    Wave w = silence(0.4);
    Noise noise;
    double low = 0, band = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) / rate, shape = std::sin(pi * t / 0.4);
        const double cutoff = 0.02 + 0.15 * shape;
        low += (noise.next() - low) * cutoff;
        band += (low - band) * 0.5;
        w[i] = 1.6 * (low - band * 0.5) * shape * shape;
    }
    return w;
}

// A short zap: a bright square wave sweeping down fast.
Wave shoot()
{
    Wave w = silence(0.15);
    double phase = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) / rate, f = 1800.0 * std::pow(300.0 / 1800.0, t / 0.15);
        phase += 2 * pi * f / rate;
        const double square = std::sin(phase) >= 0 ? 1.0 : -1.0;
        w[i] = 0.3 * square * std::exp(-t * 12);
    }
    return w;
}

void put16(std::FILE* f, unsigned v) { std::fputc(v & 0xff, f), std::fputc((v >> 8) & 0xff, f); }
void put32(std::FILE* f, unsigned v) { put16(f, v & 0xffff), put16(f, v >> 16); }

bool write(const std::string& path, const Wave& w)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const unsigned bytes = unsigned(w.size() * 2);
    std::fputs("RIFF", f), put32(f, 36 + bytes), std::fputs("WAVE", f);
    std::fputs("fmt ", f), put32(f, 16), put16(f, 1), put16(f, 1);
    put32(f, rate), put32(f, rate * 2), put16(f, 2), put16(f, 16);
    std::fputs("data", f), put32(f, bytes);
    for (double s : w) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        put16(f, unsigned(std::int16_t(std::lround(clipped * 32767))) & 0xffff);
    }
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makewavs DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = write(dir + "/boulderdrop.wav", boulderdrop()) && write(dir + "/dead.wav", dead()) &&
                    write(dir + "/finish.wav", finish()) && write(dir + "/port.wav", port()) &&
                    write(dir + "/shoot.wav", shoot());
    return ok ? 0 : 1;
}
