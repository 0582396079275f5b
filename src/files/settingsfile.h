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

// Keeps a change of the settings: those that differ between before and
// after are written into the file as it is on disk now (changedsettings()),
// read, changed and replaced as one step (updatefile(), under PATH.lock),
// so that what another game changed there meanwhile stays; the directory is
// made when there is none. A file that cannot be read is not written over.
// False, with why in error, when the file is not changed.
bool changesettings(const std::string& path, const GameSettings& before, const GameSettings& after,
                    std::string& error);
