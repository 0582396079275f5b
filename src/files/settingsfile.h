// The player's settings, kept between runs beside the keys file:
//
//   CONFIG/ports/settings              symbols on
//                                      sound off
//                                      picture window-fit
//                                      card seen
//
// CONFIG is $XDG_CONFIG_HOME, or ~/.config. The front end (the level select
// and what it opens) plays with them; the game started without options never
// reads them.
#pragma once

#include "session/bindings.h"

#include <cstdio>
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

// The settings file; empty if neither XDG_CONFIG_HOME nor HOME gives a place.
std::string settingspath();

// Reads the text of a settings file: each line "NAME VALUE"; '#' starts a
// comment; the last good line of a setting is the one that counts. A bad
// line is one "NAME:LINE: what is wrong" in errors and changes nothing.
void readsettings(const std::string& text, const std::string& name, GameSettings& settings,
                  std::vector<std::string>& errors);

// Reads the settings file: without one, the defaults. A file that cannot be
// read is named in one line on err; each bad line too, and ignored.
GameSettings loadsettings(const std::string& path, std::FILE* err);

// The first line of a settings file the game makes.
constexpr const char* settingsheading = "# The game's settings, as the settings screen keeps them\n";

// The text of a settings file with the settings that differ between before
// and after made after's, and nothing else changed: the line that sets each
// is written again in place, with its comment; a setting that has none gets
// a line at the end. Every other line stays as it was.
std::string changedsettings(const std::string& text, const GameSettings& before, const GameSettings& after);

// Keeps a change of the settings: those that differ between before and
// after are written into the file as it is on disk now (changedsettings()),
// read, changed and replaced as one step (updatefile(), under PATH.lock),
// so that what another game changed there meanwhile stays; the directory is
// made when there is none. A file that cannot be read is not written over.
// False, with why in error, when the file is not changed.
bool changesettings(const std::string& path, const GameSettings& before, const GameSettings& after,
                    std::string& error);
