// The game of one player.
#include "session/session.h"

#include "par.h"
#include "rules/pass.h"
#include "session/checks.h"
#include "rules/savedgame.h"

#include <algorithm>

namespace {

constexpr int deathcuepasses = 15;      // how long "back to the start" shows
long sessions;                          // the last session's number

} // namespace

int levelpar(int n)
{
    if (builtinlevelsinplay() && n >= 0 && n < builtinlevelcount)
        return builtinpar[n];
    if (lessonlevelsinplay() && n >= 0 && n < lessonlevelcount)
        return lessonpar[n];
    return 0;
}

bool reachesexit(const Demo& demo)
{
    const KeepGame kept;
    return replays(demo.level, demo.passes);
}

// Counts a pass only when samegame() finds the state changed, so a pass that does nothing costs no
// step. The exit must come on the very last pass: a pause already running before a pass, or no
// completion after the last, gives 0.
int runsteps(const Demo& demo)
{
    const KeepGame kept;
    startfromlevel(demo.level);
    int steps = 0;
    for (unsigned keys : demo.passes) {
        if (levelendtimer > 0)
            return 0;       // the exit came before the last pass
        const GameState before = gamestate;
        gamepass<everystage & ~StageDisplay>(keys);
        steps += !samegame(before, gamestate);
    }
    return passevents.completed ? steps : 0;
}

// The history's shape starts here: states and stepcount hold an entry for the start and one for
// each pass played, so both are one longer than flags, and index at is the position in each.
Session::Session() : set(setinplay()), serial(++sessions), states{gamestate}, stepcount{0}, firstlevel(curlevel) {}

Session::Session(int level) : set(setinplay()), serial(++sessions), stepcount{0}, firstlevel(level)
{
    startfromlevel(level);
    states.push_back(gamestate);
}

// All the keys are known at once, while states holds only the start; forward() fills in the rest
// as it plays them.
Session::Session(const Demo& demo, std::string n) : Session(demo.level)
{
    replay = true;
    script = demo;
    name = std::move(n);
    keys = demo.passes;
}

// The keys are moved into the member first, so the script must copy them from there.
Session::Session(const GameState& from, std::vector<unsigned> k, std::string n)
    : set(setinplay()), serial(++sessions), keys(std::move(k)), states{from}, stepcount{0}, firstlevel(from.curlevel),
      replay(true), name(std::move(n))
{
    script.level = from.curlevel;
    script.passes = keys;
}

void Session::putinplay() const
{
    putsetinplay(set);
    gamestate = states[at];
}

// A pass of the pause after an exit draws nothing: the grid must already
// show this session's frame for the pass to leave it right.
void Session::run(unsigned k)
{
    if (states[at].levelendtimer > 0)
        showgrid();
    putinplay();
    // Read before the pass, for the pass that reaches the exit starts the pause: it ran a tick and
    // drew a frame, though the timer is no longer 0 after it.
    const bool ticks = levelendtimer == 0;
    gamepass(k);
    lastevents = passevents;
    // Taken while at still names the state before the pass. With 7 steps so far, a pass that
    // changes the game stores 8, one that changes nothing stores 7 again.
    const unsigned step = stepcount[at] + !samegame(states[at], gamestate);
    ++at;
    // A pass played again after a step back overwrites its old entry; a new one is appended.
    if (states.size() > at) {
        states[at] = gamestate;
        stepcount[at] = step;
    } else {
        states.push_back(gamestate);
        stepcount.push_back(step);
    }
    unsigned char f = ticks ? Ticked : 0;
    if (passevents.newlevel)
        f |= Began;
    if (passevents.completed && curlevel == lastlevel)
        f |= SetDone;
    if (flags.size() >= at)
        flags[at - 1] = f;
    else
        flags.push_back(f);
    // moved() has dropped the marks beyond the position, so playing a pass again adds its mark
    // once and the list stays in rising order.
    if (f & Began)
        begins.push_back(at);
    if (f & SetDone)
        setdone.push_back(at);
    displayowner = serial;
    gridat = at;
    note();
}

void Session::play(unsigned k)
{
    // What lay ahead of the position is cut off before the new pass. The key goes in before run(),
    // because note() may read the level's keys up to and including this pass.
    keys.resize(at);
    states.resize(at + 1);
    stepcount.resize(at + 1);
    flags.resize(at);
    keys.push_back(k);
    run(k);
}

bool Session::forward()
{
    if (at >= keys.size() || !differs.empty())
        return false;
    // Read before run() moves the position. A pass played again after a step back is not compared
    // a second time, so matched counts each check once.
    const bool firsttime = states.size() == at + 1;
    run(keys[at]);
    if (replay && firsttime) {
        differs = comparecheck(script, at, name);
        if (checkafter(script, at) && differs.empty())
            ++matched;
    }
    return true;
}

// Once a level has begun in play, its beginning is the lowest position a step back can reach; a
// replay can go back to its start.
std::size_t Session::floor() const { return replay || begins.empty() ? 0 : begins.back(); }

void Session::moved()
{
    while (!begins.empty() && begins.back() > at)
        begins.pop_back();
    while (!setdone.empty() && setdone.back() > at)
        setdone.pop_back();
    lastevents = PassEvents{};
    // Needed although showgrid() also sets the globals: it returns early when the grid is already
    // right.
    putinplay();
    showgrid();
    deathcue = 0;
    if (levelendtimer == 0)
        completedin = 0;
}

bool Session::stepback()
{
    if (at <= floor())
        return false;
    --at;
    moved();
    return true;
}

// With keys 4 4 8 8 0 and the position at 5, it passes over the 0, then both 8s, and stops at 2,
// returning 3. If only empty passes lie above the floor, it goes back over those alone.
std::size_t Session::backmove()
{
    const std::size_t from = at, lowest = floor();
    std::size_t to = at;
    while (to > lowest && keys[to - 1] == 0)
        --to;                           // the passes since the move, where no key was held
    if (to > lowest) {
        const unsigned move = keys[to - 1];
        while (to > lowest && keys[to - 1] == move)
            --to;
    }
    if (to == from)
        return 0;
    at = to;
    moved();
    return from - to;
}

std::size_t Session::forwardmove()
{
    const std::size_t from = at;
    if (at < keys.size()) {
        const unsigned move = keys[at];
        // forward() advances the position inside the condition, so the bodies are empty; a false
        // result, as after a failed check, ends the loop.
        while (at < keys.size() && keys[at] == move && forward()) {
        }
        while (at < keys.size() && keys[at] == 0 && forward()) {
        }
    }
    return at - from;
}

void Session::seek(std::size_t pass)
{
    // Going back is one jump, since the earlier states are stored; going forward plays each pass,
    // since later ones may have no state yet.
    pass = std::min(pass, keys.size());
    if (pass < at) {
        at = std::max(pass, floor());
        moved();
    }
    while (at < pass && forward()) {
    }
}

void Session::showgrid()
{
    if (displayowner == serial && gridat == at)
        return;
    std::size_t drawn = at;             // the last pass up to the position that ran a tick
    while (drawn > 0 && !(flags[drawn - 1] & Ticked))
        --drawn;
    // If the exit came on pass 40 and the position is 43, the frame is drawn from state 40. The
    // state of pass 43 goes in only after the drawing tick, so the globals end at the position.
    putsetinplay(set);
    gamestate = states[drawn];
    tick<StageDisplay>();
    gamestate = states[at];
    displayowner = serial;
    gridat = at;
}

std::size_t Session::stepsplayed() const { return stepcount[at]; }

std::size_t Session::levelpasses() const { return at - (begins.empty() ? 0 : begins.back()); }

// The counts run from the session's start, so a level begun at 30 steps and now at 42 has taken
// 12.
std::size_t Session::levelsteps() const { return stepcount[at] - stepcount[at - levelpasses()]; }

std::vector<unsigned> Session::levelkeys() const
{
    // The key of pass i is at index i - 1, so a level begun after pass 5 starts with keys[5].
    return std::vector<unsigned>(keys.begin() + std::ptrdiff_t(at - levelpasses()), keys.begin() + std::ptrdiff_t(at));
}

Demo Session::recording() const
{
    Demo demo;
    demo.level = firstlevel;
    demo.passes.assign(keys.begin(), keys.begin() + std::ptrdiff_t(at));
    return demo;
}

std::size_t Session::historybytes() const
{
    return keys.capacity() * sizeof(unsigned) + states.capacity() * sizeof(GameState) +
           stepcount.capacity() * sizeof(unsigned) + flags.capacity() +
           (begins.capacity() + setdone.capacity()) * sizeof(std::size_t);
}

std::string Session::closingline(long long ms) const
{
    return replayline(at, length(), stepsplayed(), checksmatched(), setcompleted(), ms);
}

void Session::keeprecords(Records records)
{
    kept = std::move(records);
    // A flag of its own, because empty records still mean that runs are to be compared: each is
    // then a first one.
    keeping = true;
}

std::optional<RecordRun> Session::takerecord()
{
    // The swap leaves beaten empty, so a run is handed out once.
    std::optional<RecordRun> run;
    run.swap(beaten);
    return run;
}

// What the pass just played tells the player; a level completed is held
// against its record.
void Session::note()
{
    // Counted down before a death sets it, so the death's own pass shows the cue at its full
    // length.
    if (deathcue > 0)
        --deathcue;
    if (lastevents.died)
        deathcue = deathcuepasses;
    if (lastevents.newlevel) {
        completedin = 0;
        hinted = false;
    }
    if (!lastevents.completed || replay || !keeping)
        return;
    // The run is the whole level kept since it began, restarts and deaths
    // included, as its steps are.
    const unsigned long long level = levelhash(curlevel);
    completedin = int(levelsteps());
    completedhinted = hinted;
    completedlevel = level;
    completedkept = false;
    const std::map<unsigned long long, int>& against = hinted ? kept.hinted : kept.best;
    const auto record = against.find(level);
    bestbefore = record == against.end() ? 0 : record->second;
    // A tie does not beat the record: against 20 steps, 20 stops here and 19 goes on.
    if (bestbefore != 0 && bestbefore <= completedin)
        return;
    Demo run;
    run.level = curlevel;
    run.passes = levelkeys();
    // Only a run that replays to its exit from the level's start is offered as a record.
    if (!reachesexit(run))
        return;
    run.comment = std::string(hinted ? "the best run with a hint" : "the best run") + " of level " +
                  std::to_string(curlevel) + ": " + std::to_string(completedin) + " steps";
    beaten = RecordRun{level, completedin, run, hinted};
}

// A save may come late, after a shorter run was kept, so the record is only ever lowered.
// bestbefore stays as it was, for the cue to tell the gain.
void Session::recordkept(const RecordRun& run)
{
    std::map<unsigned long long, int>& book = run.hinted ? kept.hinted : kept.best;
    const auto before = book.find(run.level);
    if (before == book.end() || before->second > run.steps)
        book[run.level] = run.steps;
    if (run.level == completedlevel && run.steps == completedin && run.hinted == completedhinted)
        completedkept = true;
}

std::size_t Session::stepsshown() const
{
    // From the exit's step on, each pass of the pause takes one off the
    // timer: a step each.
    const int timer = state().levelendtimer;
    const std::size_t pause = timer > 0 ? std::size_t(levelendpause - timer) : 0;
    const std::size_t steps = levelsteps();
    // The subtraction is unsigned, so a pause longer than the steps counted gives 0 rather than
    // wrapping round.
    return steps > pause ? steps - pause : 0;
}

std::string Session::statusline() const
{
    const int n = state().curlevel;
    const SetInPlay& s = set;
    std::string line = "Level " + std::to_string(n);
    if (s.titles[n][0])
        line += ": " + std::string(s.titles[n]);
    line += "   steps " + std::to_string(stepsshown());
    const auto record = kept.best.find(levelhash(n));
    if (record != kept.best.end())
        line += "   best " + std::to_string(record->second);
    const auto hintedrecord = kept.hinted.find(levelhash(n));
    if (hintedrecord != kept.hinted.end())
        line += "   with a hint " + std::to_string(hintedrecord->second);
    if (const int par = levelpar(n))
        line += "   par " + std::to_string(par);
    return line;
}

namespace {

// "1 step", "12 steps".
std::string steps(int n) { return std::to_string(n) + (n == 1 ? " step" : " steps"); }

} // namespace

// A completed level comes before a death, and the pause and sound notes are added after either.
// The keys show only when nothing else does, and never in a replay.
std::string Session::cueline(bool paused, bool muted) const
{
    std::string cue;
    const int n = state().curlevel;
    if (state().levelendtimer > 0 && completedin > 0) {
        cue = "Level complete in " + steps(completedin) + (completedhinted ? " with a hint" : "");
        if (const int par = levelpar(n))
            cue += " (par " + std::to_string(par) + ")";
        const std::string with = completedhinted ? " with a hint" : "";
        // With a best of 20, a run of 20 or more is told the old best. A run of 17 ends in a plain
        // full stop until recordkept() confirms it, then reads "a new best, 3 steps fewer than
        // before."
        if (bestbefore != 0 && completedin >= bestbefore)
            cue += "; your best" + with + " is " + std::to_string(bestbefore) + ".";
        else if (!completedkept)
            cue += ".";                 // a record only once it is kept
        else if (bestbefore == 0)
            cue += ": your first record of it" + with + ".";
        else
            cue += ": a new best" + with + ", " + steps(bestbefore - completedin) + " fewer than before.";
    } else if (deathcue > 0) {
        cue = "Ouch! Back to the start.";
    }
    if (paused)
        cue += std::string(cue.empty() ? "" : "   ") + "Paused: P to go on";
    if (muted)
        cue += std::string(cue.empty() ? "" : "   ") + "Sound off: M";
    if (cue.empty() && !replay)
        cue = keys_;
    return cue;
}
