// The timeline of replays and recordings.
#include "timeline.h"

#include "pass.h"

namespace {

Demo replay;                             // the demo being replayed, if any
std::size_t replayed;                    // its passes taken so far
bool replayon;

Demo recorded;                           // the passes played so far, while recording
bool recordon;

} // namespace

void startreplay(const Demo& demo)
{
    replay = demo;
    replayed = 0;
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
    if (replaydone())
        return false;
    gamepass(nextreplaykeys());
    return true;
}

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
