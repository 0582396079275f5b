// Records: for each level completed from the level select, the fewest steps
// in which the player completed it, and that run as a demo; and apart from
// it, the fewest steps of a run played with a hint (no run kept). A level is
// known by its cells (levelhash), so two copies of a set share their
// records, a level keeps its record in whatever set it is, and an edited
// level starts fresh.
//
//   DATA/ports/records                 ports-records 3
//                                      level 8686794b5a098a87 19 8686794b5a098a87-Qx3k9a.demo
//                                      hinted 8686794b5a098a87 17
//   DATA/ports/runs/8686794b5a098a87-Qx3k9a.demo
//
// DATA is $XDG_DATA_HOME, or ~/.local/share. Each record names its run, a
// file of runs/ that holds nothing else: a new run is written under a new
// name first, the records file then names it, and the run it replaces goes
// last, so that a record and its run are kept together or not at all. (A
// file of the first version, "ports-records 1", has no names: the run of
// level HASH is runs/HASH.demo there.)
//
// Files before the third version counted passes, standing still included.
// Read, a record of such a file is counted again in steps from its run
// when its level is in the set in play; one that cannot be yet keeps its
// passes, and a file written with it says so: "level HASH PASSES RUN
// passes". A record with a hint of such a file keeps its passes, which are
// never fewer than its steps.
#pragma once

#include "session/demo.h"
#include "session/keeper.h"
#include "session/session.h"

#include <cstdio>
#include <map>
#include <string>

// The records file; empty if there is no data directory.
std::string recordspath();

// The directory of the runs beside a records file.
std::string runsdirectory(const std::string& records);

// A level's records: its steps without a hint and its run's name in the
// runs directory (0 and "" when it has none), and its steps with a hint (0:
// none). inpasses: the record without a hint is one of an older file, in
// passes, not yet counted again in steps.
struct KeptRecord {
    int steps = 0;
    std::string run;
    int hinted = 0;
    bool inpasses = false;

    bool operator==(const KeptRecord& o) const
    {
        return steps == o.steps && run == o.run && hinted == o.hinted && inpasses == o.inpasses;
    }
};
using RecordBook = std::map<unsigned long long, KeptRecord>;

// The records in the file: none when there is no file. A file that cannot be
// read or makes no sense ("PATH:LINE: what is wrong") is named in one line on
// err, once while it stays as it is, and counts as empty; it is kept aside,
// never overwritten in place, when a record is next saved.
RecordBook loadrecordbook(const std::string& path, std::FILE* err);
// The same, the steps alone.
Records loadrecords(const std::string& path, std::FILE* err);

// Keeps the steps of a run played with a hint, if they beat the record with
// a hint (or there is none), as saverecord() keeps a record, without its run.
// Returns whether they are the record with a hint now; false after one line
// on err if it could not be saved.
bool savehintedrecord(const std::string& path, unsigned long long level, int steps, std::FILE* err);

// Keeps a run of the level that took `steps` steps, if it beats the record
// (or there is none): the run is written as a new file, then the records file
// is read, compared and replaced as one step for every process, naming it,
// and the run of the record it beat is removed. A run that turns out no
// better, or whose record could not be saved, is removed again. Returns
// whether the run is the record now; false after one line on err if it
// could not be saved.
bool saverecord(const std::string& path, unsigned long long level, int steps, const Demo& run, std::FILE* err);

// The same without a word: Kept when the run is the record now; NoBetter
// when the record kept is as good; Failed, with the one line that says why
// in why, when it could not be saved (a run too long for a demo among
// them). A records file kept aside is said in aside. patient: whether to
// wait for another game that holds the lock (see updatefile()).
Saved keeprecord(const std::string& path, unsigned long long level, int steps, const Demo& run, bool patient,
                 std::string& why, std::string& aside);
Saved keephintedrecord(const std::string& path, unsigned long long level, int steps, bool patient,
                       std::string& why, std::string& aside);

// Level n's best run (of the set in play), as the records in path name it,
// read and checked: it must replay from the level's start to its exit in no
// fewer steps than its record (passes, for a record of an older file). None when the level has no record; Bad,
// after one line on err, when the run is missing, unreadable or does not
// match its record. file is the run's path (for messages).
BestRun loadbestrun(const std::string& path, int n, Demo& run, std::string& file, std::FILE* err);
