// What a player keeps while playing, and what the player is told of it: the
// highest level reached and the records. Each is saved as it comes; one
// that cannot be saved now (a full disk, a folder that takes no new file,
// another game holding the lock) is not lost: it waits, and is tried again
// at the next chance (with the next save, every few seconds of play, and
// when play ends). While it waits the cue line says what waits and why, and
// once it is saved, that it is. A record counts as kept, and is called a
// new best, only once it is saved.
//
// The files are the shell's: it hands the keeper the functions that save
// (on the desktop, the files under the data directory), so that the same
// rules can serve any store.
#pragma once

#include "session/session.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// How a save went: kept; nothing to keep, for what is kept is as good (a
// level as high, a record as short); or failed, with the one line that says
// why.
enum class Saved { Kept, NoBetter, Failed };

class Keeper {
public:
    // Saving the level reached, and a run that beat its record. patient:
    // whether to wait for another game that holds the lock as long as a
    // save may (when play ends), or only a moment (while the game is being
    // played, which a wait would stop).
    using SaveLevel = std::function<Saved(int reached, bool patient, std::string& why)>;
    using SaveRecord = std::function<Saved(const RecordRun& run, bool patient, std::string& why)>;
    // A line for the standard error: a failure (once while its reason stays
    // the same), and a save that came after one.
    using Say = std::function<void(const std::string& line)>;

    Keeper(SaveLevel level, SaveRecord record, Say say);

    // A level reached, a run that beat its record: tried at once, with
    // whatever waits.
    void reached(int level);
    void record(const RecordRun& run);
    // One pass of play: what waits is tried again every retrypasses passes.
    void pass();
    // Play ends (or the game): what waits is tried again, patiently.
    void flush();

    // The runs saved since the last call, for the session to hold its next
    // runs against.
    std::vector<RecordRun> takekept();

    // For the cue line: while something waits, what it is, why it is not
    // saved, and that it is tried again; for toldpasses passes after a save
    // that came late, that it is saved now; else "".
    std::string cue() const;
    bool waiting() const { return level >= 0 || !records.empty(); }

    static constexpr int retrypasses = 50;   // five seconds of play
    static constexpr int toldpasses = 50;

private:
    void tryall(bool patient);
    std::string waitingwords() const;

    SaveLevel savelevel;
    SaveRecord saverecord;
    Say say;
    using RecordKey = std::pair<unsigned long long, bool>;   // a level's hash, and whether with a hint
    int level = -1;                          // the level reached that waits; -1: none
    std::map<RecordKey, RecordRun> records;  // the runs that wait, the best of each level
    struct {
        bool level = false;
        std::set<RecordKey> records;
    } late;                                  // what waits after a try that failed
    std::string why;                         // why the last try failed
    std::string said;                        // the last failure said on the standard error
    std::string told;                        // what was saved late
    int toldfor = 0;
    int sincetry = 0;
    std::vector<RecordRun> kept;
};
