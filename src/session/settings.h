// The player's settings, as the front end plays with them, and their text:
// a line a setting, as the settings file keeps them (and a browser keeps the
// same text).
//
//   symbols on
//   sound off
//   picture window-fit
//   card seen
#pragma once

#include <string>
#include <vector>

// The sizes of the picture a player can choose, as the command line would
// ask for them.
enum class PictureSize {
    FullScreen,                              // full screen, as large as fits (--scale fit)
    WindowFit,                               // a window as large as fits (--windowed --scale fit)
    Window1,                                 // a window of 800 x 600 (--windowed)
    Window2,                                 // a window of 1600 x 1200, or as large as fits (--windowed --scale 2)
};
constexpr int picturesizes = 4;
const char* picturesizename(PictureSize size);      // in the file: "fullscreen", "window-fit", ...
const char* picturesizewords(PictureSize size);     // for the player: "full screen, as large as fits", ...

struct GameSettings {
    bool symbols = false;                    // shapes over the cells, in colours apart for every eye
    bool sound = true;
    PictureSize picture = PictureSize::FullScreen;
    bool cardseen = false;                   // the card of keys and colours was shown once

    bool operator==(const GameSettings& o) const;
    bool operator!=(const GameSettings& o) const { return !(*this == o); }
};

// The text of a settings file, and back: each line "NAME VALUE"; '#' starts
// a comment. A bad line is one "NAME:LINE: what is wrong" in errors and
// changes nothing.
std::string settingstext(const GameSettings& settings);
void readsettings(const std::string& text, const std::string& name, GameSettings& settings,
                  std::vector<std::string>& errors);

// The first line of a settings file the game makes.
constexpr const char* settingsheading = "# The game's settings, as the settings screen keeps them\n";

// The text of a settings file with the settings that differ between before
// and after made after's, and nothing else changed: the line that sets each
// is written again in place, with its comment; a setting that has none gets
// a line at the end. Every other line stays as it was.
std::string changedsettings(const std::string& text, const GameSettings& before, const GameSettings& after);
