// The timeline of replays and recordings.
#include "session/timeline.h"

#include "session/checks.h"
#include "rules/pass.h"

namespace {

Demo replay;                             // the demo being replayed, if any
std::string replayname;                  // its name in messages
std::size_t replayed;                    // its passes taken so far
std::size_t matched;                     // its check lines matched so far
std::string mismatch;                    // where the game first differed from it
bool replayon;

Demo recorded;                           // the passes played so far, while recording
bool recordon;

// The level's history: the state where it began, then after each kept pass,
// with the keys of that pass, and the passes (counted from 1) that reset the
// level, in order.
std::vector<GameState> states;
std::vector<unsigned> passkeys;
std::vector<std::size_t> resets;

} // namespace

void startreplay(const Demo& demo, const std::string& name)
{
    replay = demo;
    replayname = name;
    replayed = 0;
    matched = 0;
    mismatch.clear();
    replayon = true;
}

void stopreplay() { replayon = false; }
bool replaying() { return replayon; }
bool replaydone() { return replayed == replay.passes.size(); }
unsigned nextreplaykeys() { return replay.passes[replayed++]; }
std::size_t replayedpasses() { return replayed; }
std::size_t replaylength() { return replay.passes.size(); }

bool replaypass()
{
    if (replaydone() || !mismatch.empty())
        return false;
    gamepass(nextreplaykeys());
    return replaycheck();
}

bool replaycheck()
{
    if (!mismatch.empty())
        return false;
    if (!checkafter(replay, replayed))
        return true;
    mismatch = comparecheck(replay, replayed, replayname);
    matched += mismatch.empty();
    return mismatch.empty();
}

const std::string& replayerror() { return mismatch; }
std::size_t replaychecksmatched() { return matched; }

void startrecording(int level)
{
    recorded = Demo{};
    recorded.level = level;
    recordon = true;
}

void stoprecording() { recordon = false; }
bool recordingon() { return recordon; }
void recordpass(unsigned keys) { recorded.passes.push_back(keys); }
const Demo& recording() { return recorded; }

void beginlevel()
{
    states.assign(1, savestate());
    passkeys.clear();
    resets.clear();
}

void keeppass(unsigned keys)
{
    if (recordon)
        recordpass(keys);
    if (passevents.newlevel) {
        beginlevel();
        return;
    }
    states.push_back(savestate());
    passkeys.push_back(keys);
    if (passevents.died || passevents.restarted)
        resets.push_back(passkeys.size());
}

bool rewindpass()
{
    if (states.size() <= 1)
        return false;
    states.pop_back();
    passkeys.pop_back();
    if (!resets.empty() && resets.back() > passkeys.size())
        resets.pop_back();
    if (recordon && !recorded.passes.empty())
        recorded.passes.pop_back();
    restorestate(states.back());
    return true;
}

std::size_t levelpasses() { return passkeys.size(); }

std::size_t attemptpasses() { return passkeys.size() - (resets.empty() ? 0 : resets.back() - 1); }

std::vector<unsigned> attemptkeys()
{
    std::vector<unsigned> keys(passkeys.end() - std::ptrdiff_t(attemptpasses()), passkeys.end());
    // A restart is a reset before anything moves: from the level's start
    // the same pass without R does the same.
    if (!keys.empty() && !resets.empty())
        keys.front() &= ~unsigned(InR);
    return keys;
}

std::vector<unsigned> levelkeys() { return passkeys; }

bool reachesexit(const Demo& demo)
{
    const GameState saved = savestate();
    const bool reached = replays(demo.level, demo.passes);
    restorestate(saved);
    return reached;
}

std::size_t historybytes()
{
    return states.capacity() * sizeof(GameState) + passkeys.capacity() * sizeof(unsigned) +
           resets.capacity() * sizeof(std::size_t);
}
