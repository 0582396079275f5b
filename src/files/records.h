// Records: for each level completed from the level select, the fewest passes
// in which the player completed it, and that run as a demo. A level is known
// by its cells (levelhash), so two copies of a set share their records, a
// level keeps its record in whatever set it is, and an edited level starts
// fresh.
//
//   DATA/ports/records                 ports-records 1
//                                      level 8686794b5a098a87 19
//   DATA/ports/runs/8686794b5a098a87.demo
//
// DATA is $XDG_DATA_HOME, or ~/.local/share.
#pragma once

#include "session/demo.h"
#include "session/session.h"

#include <cstdio>
#include <map>
#include <string>

// The records file and a level's run; empty if there is no data directory.
std::string recordspath();
std::string runpath(unsigned long long level);

// The records in the file: none when there is no file. A file that cannot be
// read or makes no sense is named in one line on err and counts as empty; it
// is kept aside, never overwritten in place, when a record is next saved.
Records loadrecords(const std::string& path, std::FILE* err);

// Keeps a run of the level that took `passes` passes, if it beats the record
// (or there is none): its demo is written, then the records file is read,
// compared and replaced as one step for every process. Returns whether the
// run is the record now; false after one line on err if it could not be
// saved.
bool saverecord(const std::string& path, unsigned long long level, int passes, const Demo& run, std::FILE* err);
