// What a player keeps while playing.
#include "session/keeper.h"

// Holds progress and records until they are saved, so that a failed save is tried again instead of
// lost. New results are queued and tried at once, pass() tries again at intervals while something
// waits, and flush() makes a patient try; all of them go through tryall(), which calls the save
// functions, reports through say and leaves the state that cue() puts into words.
Keeper::Keeper(SaveLevel l, SaveRecord r, Say s) : savelevel(std::move(l)), saverecord(std::move(r)), say(std::move(s))
{
}

void Keeper::reached(int n)
{
    // A higher level waiting already says as much.
    if (n > level) {
        // If level 4 failed to save and 5 is reached, the late mark carries over, so saving 5 is
        // still announced; with nothing waiting it starts unset.
        late.level = level >= 0 && late.level;
        level = n;
    }
    tryall(false);
}

void Keeper::record(const RecordRun& run)
{
    const auto key = std::make_pair(run.level, run.hinted);
    const auto waits = records.find(key);
    // Runs with and without a hint wait separately, and an equal step count keeps the run already
    // waiting.
    if (waits == records.end() || run.steps < waits->second.steps) {
        records[key] = run;
        late.records.erase(key);
    }
    tryall(false);
}

void Keeper::pass()
{
    // Counted down before the retry, so a message set by this very pass keeps its full toldpasses.
    if (toldfor > 0)
        --toldfor;
    if (waiting() && ++sincetry >= retrypasses)
        tryall(false);
}

void Keeper::flush()
{
    if (waiting())
        tryall(true);
}

std::vector<RecordRun> Keeper::takekept()
{
    std::vector<RecordRun> taken;
    taken.swap(kept);
    return taken;
}

namespace {

std::string steps(int n) { return std::to_string(n) + (n == 1 ? " step" : " steps"); }

std::string recordwords(const RecordRun& run)
{
    return std::string("your record ") + (run.hinted ? "with a hint " : "") + "of level " +
           std::to_string(run.run.level) + " (" + steps(run.steps) + ")";
}

std::string levelwords(int n) { return "your progress to level " + std::to_string(n); }

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

} // namespace

// Everything that waits is tried; what was kept late, after a try that
// failed, is told.
void Keeper::tryall(bool patient)
{
    sincetry = 0;
    std::vector<std::string> savednow;
    std::string failed;
    if (level >= 0) {
        std::string w;
        const Saved s = savelevel(level, patient, w);
        if (s == Saved::Failed) {
            // The same failure is told once, even when the level and several records meet it in
            // one try or in later ones; another reason is told anew.
            if (w != said)
                say(w + "; " + levelwords(level) + " is not saved yet, and is tried again later");
            said = failed = w;
            late.level = true;
        } else {
            if (late.level)
                savednow.push_back(levelwords(level));
            level = -1;
            late.level = false;
        }
    }
    for (auto it = records.begin(); it != records.end();) {
        std::string w;
        const Saved s = saverecord(it->second, patient, w);
        if (s == Saved::Failed) {
            if (w != said)
                say(w + "; " + recordwords(it->second) + " is not saved yet, and is tried again later");
            said = failed = w;
            late.records.insert(it->first);
            ++it;
            continue;
        }
        if (s == Saved::Kept)
            kept.push_back(it->second);
        // The erase comes first in the condition, so the late mark goes whatever the result, but
        // only a record really kept is announced.
        if (late.records.erase(it->first) && s == Saved::Kept)
            savednow.push_back(recordwords(it->second));
        it = records.erase(it);
    }
    why = failed;
    // With nothing left waiting, a later failure is told again even if its words are the same.
    if (!waiting())
        said.clear();
    if (!savednow.empty()) {
        told = joined(savednow);
        toldfor = toldpasses;
        say("Saved now: " + told);
    }
}

std::string Keeper::waitingwords() const
{
    std::vector<std::string> items;
    if (level >= 0)
        items.push_back(levelwords(level));
    for (const auto& [key, run] : records)
        items.push_back(recordwords(run));
    return joined(items);
}

std::string Keeper::cue() const
{
    // What still waits comes before the news of what was saved.
    if (waiting())
        return "Not saved yet: " + waitingwords() + " (" + why + "); tried again in a moment";
    if (toldfor > 0)
        return "Saved now: " + told;
    return "";
}
