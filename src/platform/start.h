// Start-up: what the command line asks for, made ready before the screen
// opens, then the screen, the keyboard and the sound.
#pragma once

#include "screens/screen.h"
#include "session/demo.h"

#include <cstdio>
#include <memory>

// Everything that must hold before the screen opens: the command line, the
// level set, the demo, the record file and the start level. Returns -1 when
// the game should start, else the exit status (messages already printed).
int prepare(int argc, char** argv);

// The demo given with --playdemo or --timedemo (read by prepare()).
const Demo& givendemo();

// Opens the screen as the options ask (the level editor's window with
// --edit; with --menu and no --windowed or --scale, the picture size of the
// player's settings), starts the keyboard, the mouse and the sound, loads
// the samples and resets the start level. Ends the program with status -1
// if the screen cannot be had.
void init();

// Empties the library's keyboard buffer.
void deinit();

// The level the game starts on, or the level select starts at: --level N,
// the highest reached with --continue, a demo's level, else 0.
int startinglevel();

// Opens the level set in path for the editor, on level n (-1: level 0),
// before the screen opens: a file that does not exist yet is a new set of
// one empty level. Refuses, with the reasons on err and false, a path that
// is not a regular file, a file that cannot be read or whose levels cannot
// all be read whole (problems the checks find do not stop it), a level n the
// set does not have, and a new file that could not be written.
bool openeditor(const char* path, int n, std::FILE* err);

// The editor's screen on the set opened.
std::unique_ptr<Screen> openededitor();
