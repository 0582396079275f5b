// Sound: the five samples, and playing what a pass noted.
#pragma once

#include "rules/game.h"

#include <allegro.h>

#include <string>

// The samples, by Sound* index; null where one failed to load.
extern SAMPLE* sound[soundcount];

// Starts the library's sound; without a device the game plays on in
// silence, after one line on standard error.
void startsound();

// The sample NAME (e.g. "wavs/port.wav") for a program in programdir: null,
// and one line on standard error, if it is missing or unreadable.
SAMPLE* loadsample(const std::string& programdir, const char* name);
void loadsamples(const std::string& programdir);  // fills `sound` as start-up does

// Plays the samples a pass noted, in order, unless muted. A sample that
// failed to load is skipped.
void playsamples(const PassEvents& events, bool muted);

// If set, told of every play playsamples() makes or would make if not muted:
// the index, the sample (null if it did not load) and the play parameters.
extern void (*soundobserver)(int index, SAMPLE* sample, int volume, int pan, int frequency, int loop);
