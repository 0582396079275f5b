// Passes a second of the game natively through the same C API that the web
// build runs (web/replay.cpp): each demo replayed from its start, every pass
// with its frame taken, as the page does, again and again for about a
// second. bench/web.sh runs it beside the WebAssembly build's run of the
// same demos (bench/web_passes.js).
//
//   web_passes DEMO...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

extern "C" {
const char* ports_readdemo(const char* text, int length, const char* name);
int ports_forward();
const unsigned char* ports_frame();
}

int main(int argc, char** argv)
{
    long passes = 0;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string demo = text.str();
        const auto begin = std::chrono::steady_clock::now();
        double spent = 0;
        do {
            const std::string error = ports_readdemo(demo.data(), int(demo.size()), argv[i]);
            if (!error.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
            while (ports_forward()) {
                ports_frame();
                ++passes;
            }
            spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        } while (spent < 1.0 / (argc - 1));
        seconds += spent;
    }
    std::printf("native: %.0f passes a second (%ld passes in %.2f s)\n", double(passes) / seconds, passes, seconds);
    return 0;
}
