// The game of one player: a level set, the passes played on it and the state
// after each, as one value that the screens drive. Play, the demo viewer and
// the editor's test play are each a session; recording, rewind and the
// viewer's steps are all this one history.
//
// The rules run over their global state; a session puts its own game in
// before every pass and takes it back after, so that a viewer opened on top
// of a game leaves that game as it was. After any call the globals hold the
// session's game at its position.
#pragma once

#include "rules/game.h"
#include "session/demo.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Records: for each level, known by its cells (levelhash), the fewest steps
// in which the player completed it without a hint, and with one. A run is
// played with a hint when a hint was shown while the level was being played
// (from the level's beginning on, restarts included): its record is kept
// apart, and never counts as the best.
struct Records {
    std::map<unsigned long long, int> best;         // without a hint
    std::map<unsigned long long, int> hinted;       // with one

    bool operator==(const Records& o) const { return best == o.best && hinted == o.hinted; }
};

// The par of level n of the set in play: the length of its proven shortest
// walkthrough, for the built-in levels and the lessons; 0 when there is none.
int levelpar(int n);

// A run that beat its level's record (or the first run of it), for the
// shell to keep: the level, its steps, and a demo that replays the run from
// the level's start to its exit; hinted, a run played with a hint, which
// beat the record with a hint.
struct RecordRun {
    unsigned long long level;
    int steps;
    Demo run;
    bool hinted = false;
};

// What is known of a level's best run: none kept, found and sound, or kept
// but missing or damaged.
enum class BestRun { None, Found, Bad };

// Whether the demo, replayed from its level's start, reaches the exit on its
// last pass and not before. The game is left as it was.
bool reachesexit(const Demo& demo);
// The steps of the demo replayed from its level's start: the passes that
// changed the game, up to the exit on its last pass; 0 when it does not
// reach the exit there. The game is left as it was.
int runsteps(const Demo& demo);

class Session {
public:
    // The game as the globals hold it now, on the set in play: the game
    // started without options begins so.
    Session();
    // Level n of the set in play from its start, as a replay starts: the
    // whole state zero, then the level's reset.
    explicit Session(int level);
    // A replay of the demo from its level's start: forward() plays its
    // passes, and compares each check line when its pass is first played
    // (name is the demo's in messages).
    Session(const Demo& demo, std::string name);
    // A replay of the keys from the given state, on the set in play (a
    // hint played for the player to watch).
    Session(const GameState& from, std::vector<unsigned> keys, std::string name);

    // ---- Passes
    // A new pass from these keys (In* bits) after the position; the passes
    // stepped back over are gone.
    void play(unsigned keys);
    // The next pass already known: a replay's next, or one stepped back
    // over. False at the end of what is known.
    bool forward();
    // One pass back; false, and nothing changes, at the floor: the
    // beginning of the level being played, or a replay's start.
    bool stepback();
    // Back to just before the player's last move: over the passes at the
    // end that changed nothing, then over every pass of the last run of
    // passes with the same keys (a key held down is one move), no further
    // than the floor. The passes stepped back over, how many.
    std::size_t backmove();
    // Forward again over what backmove() stepped back over: the next run of
    // passes with the same keys, and the passes after it where no key was
    // held. The passes played, how many.
    std::size_t forwardmove();
    // To the given pass of what is known (0: the start), by steps back or
    // forward; a replay may go below the level's floor.
    void seek(std::size_t pass);

    std::size_t position() const { return at; }           // passes kept
    std::size_t length() const { return keys.size(); }    // passes known, kept or ahead
    std::size_t floor() const;
    bool isreplay() const { return replay; }

    // ---- The game
    const GameState& state() const { return states[at]; }
    // The state after pass i played (0: the start), up to the position.
    const GameState& stateat(std::size_t i) const { return states[i]; }
    // The events of the pass just played; none after a step back.
    const PassEvents& events() const { return lastevents; }
    // Makes the display grid this session's frame at its position: the
    // frame of the last pass that ran a tick (the pause after an exit draws
    // nothing new). Does nothing when the grid holds it already.
    void showgrid();

    // ---- Steps: the passes that changed the game (samegame() in
    // rules/game.h). Every pass is kept, and a step back goes back a pass;
    // the steps are what the player is told and what records count.
    std::size_t stepsplayed() const;        // up to the position, from the session's start
    // Whether a pass up to the position completed the last level of the set
    // in play (a set of one level: its only one).
    bool setcompleted() const { return !setdone.empty(); }

    // ---- The level being played
    std::size_t levelpasses() const;        // kept since the level began
    // The steps kept since the level began: restarts and deaths do not
    // take back those before them, a step back does, so that going back
    // never raises the count.
    std::size_t levelsteps() const;
    std::vector<unsigned> levelkeys() const;

    // ---- The passes kept, as a demo from the session's first level.
    Demo recording() const;
    // The memory the history holds.
    std::size_t historybytes() const;

    // ---- Replays
    const Demo& demo() const { return script; }
    // The closing line of the replay at its position (see replayline() in
    // session/checks.h); a negative ms leaves out the time.
    std::string closingline(long long ms) const;
    // "NAME:LINE: the game differs from the recording after pass P" once a
    // check line did not match (the replay goes no further), else "".
    const std::string& mismatch() const { return differs; }
    std::size_t checksmatched() const { return matched; }

    // ---- Records and what the player is told
    // Compares every level completed from now on with these records; a
    // run that beats one waits in takerecord().
    void keeprecords(Records records);
    const Records& records() const { return kept; }
    std::optional<RecordRun> takerecord();
    // A run is kept as its level's record: later runs are held against it,
    // and the run just completed, if it is this one, is called a record in
    // the cue (not before: one that could not be kept is no record).
    void recordkept(const RecordRun& run);
    // A hint was shown: the level is played with a hint until the next one
    // begins.
    void hintshown() { hinted = true; }
    bool playedwithhint() const { return hinted; }
    // The line above the level: its number and title, its steps (held at
    // the exit's step through the pause after it), the best without a hint
    // and with one, and the par.
    std::string statusline() const;
    // The level's steps as the status line counts them: up to the step that
    // reached the exit, while the pause after it runs.
    std::size_t stepsshown() const;
    // The line below it: what just happened (an exit reached, against the
    // par and the best, as a sentence; a death), the pause, the sound off,
    // or the keys (keyline()).
    std::string cueline(bool paused, bool muted) const;
    // The keys the cue names when nothing else is said (none until given):
    // keyline() in session/bindings.h makes one from the bindings in force.
    void setkeyline(std::string line) { keys_ = std::move(line); }

private:
    enum Flag : unsigned char { Ticked = 1, Began = 2, SetDone = 4 };
    void run(unsigned k);                   // one pass from the position, kept
    void note();                            // what the pass just run tells the player
    void putinplay() const;
    void moved();                           // after a step back: marks and cues follow the position

    SetInPlay set;
    long serial;                            // the grid's owner while it shows this session's frame
    std::size_t gridat = 0;                 // the position whose frame the grid holds, while owned
    std::vector<unsigned> keys;             // of each pass known, from 1
    std::vector<GameState> states;          // the start, then after each pass played
    std::vector<unsigned> stepcount;        // the steps among the passes before each state
    std::vector<unsigned char> flags;       // of each pass played, from 1 (Flag bits)
    std::vector<std::size_t> begins;        // passes up to the position that began a level
    std::vector<std::size_t> setdone;       // passes up to the position that completed the set's last level
    std::size_t at = 0;
    PassEvents lastevents{};
    int firstlevel;

    bool replay = false;
    Demo script;
    std::string name;
    std::size_t matched = 0;
    std::string differs;

    Records kept;
    bool keeping = false;
    std::optional<RecordRun> beaten;
    int completedin = 0;                    // steps of the run that reached the exit shown now
    int bestbefore = 0;                     // the record before it (0: none)
    unsigned long long completedlevel = 0;  // the level of the run that reached the exit shown now
    bool completedkept = false;             // that run is kept as a record
    bool hinted = false;                    // a hint was shown since the level began
    bool completedhinted = false;           // the run shown now was played with a hint
    int deathcue = 0;                       // passes left of the cue after a death
    std::string keys_;                      // the cue's line of keys
};
