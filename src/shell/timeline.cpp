// The timeline of replays and recordings.
#include "timeline.h"

#include "checks.h"
#include "pass.h"

namespace {

Demo replay;                             // the demo being replayed, if any
std::string replayname;                  // its name in messages
std::size_t replayed;                    // its passes taken so far
std::size_t matched;                     // its check lines matched so far
std::string mismatch;                    // where the game first differed from it
bool replayon;

Demo recorded;                           // the passes played so far, while recording
bool recordon;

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
