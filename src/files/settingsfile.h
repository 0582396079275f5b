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
#include "session/settings.h"

#include <cstdio>
#include <string>
#include <vector>

// The settings file; empty if neither XDG_CONFIG_HOME nor HOME gives a place.
std::string settingspath();

// Reads the settings file: without one, the defaults. A file that cannot be
// read is named in one line on err; each bad line too, and ignored.
GameSettings loadsettings(const std::string& path, std::FILE* err);

// Writes the settings as a complete new file (its directory made if need
// be); false with why in error.
bool savesettings(const std::string& path, const GameSettings& settings, std::string& error);

// Writes the bindings as the player's whole keys file (keyspath()), a
// complete new file (its directory made if need be); false with why in
// error.
bool savekeysfile(const std::string& path, const Bindings& bindings, std::string& error);
