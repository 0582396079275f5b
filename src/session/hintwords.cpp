// What a hint tells the player.
#include "session/hintwords.h"

#include "rules/savedgame.h"
#include "session/session.h"

// Turns the result of a hint search into what the player sees: the cells of the way, its keys in
// words, the steps back to a state with a way on, and the cue sentences. The sentences take key
// names through a KeyNamer, so the same words serve any kind of input; the overloads taking
// Bindings only wrap them with bindingnames() and pass on.
std::vector<std::pair<int, int>> hintpath(const GameState& from, const std::vector<unsigned>& keys)
{
    // Declared before the session, so it is destroyed after it and puts the game back last.
    const KeepGame kept;
    Session way(from, keys, "the hint");
    std::vector<std::pair<int, int>> cells;
    while (way.forward())
        cells.emplace_back(px, py);
    return cells;
}

std::string keyname(Action action, const Bindings& bindings)
{
    const Binding* b = namingbinding(bindings, action);
    return b ? shownbinding(*b) : "?";
}

KeyNamer bindingnames(const Bindings& bindings)
{
    // The namer holds a reference, so bindings must outlive it; the overloads here use it only
    // within their own call.
    return [&bindings](Action a) { return keyname(a, bindings); };
}

std::string describemoves(const std::vector<unsigned>& keys, const Bindings& bindings, int moves)
{
    return describemoves(keys, bindingnames(bindings), moves);
}

std::string describemoves(const std::vector<unsigned>& keys, const KeyNamer& names, int moves)
{
    // Port B's key first: it is held while the other keys are pressed.
    static const Action order[gameactions] = {OpenPortB, WalkLeft,  WalkRight,  FireUp, FireDown,
                                              FireLeft,  FireRight, ClosePorts, Restart};
    std::string text;
    std::size_t i = 0;
    for (int m = 0; m < moves && i < keys.size(); ++m) {
        const unsigned move = keys[i];
        std::size_t n = 0;
        // Three passes of WalkRight and then two without a key use up two of moves, not five, and
        // end in "x3" and "wait x2".
        while (i < keys.size() && keys[i] == move)
            ++i, ++n;
        std::string named;
        for (Action a : order) {
            if (!(move & (1u << a)))
                continue;
            named += (named.empty() ? "" : "+") + names(a);
        }
        if (named.empty())
            named = "wait";
        text += (text.empty() ? "" : ", ") + named + (n > 1 ? " x" + std::to_string(n) : "");
    }
    // Passes are left over only when moves ran out first.
    if (i < keys.size())
        text += ", ...";
    return text;
}

int stepsbacktoway(std::size_t count, const std::function<bool(std::size_t)>& way)
{
    // count must be at least 1, or the subtraction wraps round. The last state is taken to have no
    // way on and is not asked about.
    std::size_t with = 0, without = count - 1;
    if (!way(with))
        return -1;
    // With 9 states and a way on from 0 to 5, the middles 4, 6 and 5 are asked; with ends at 5 and
    // the answer is 8 - 5 = 3 steps back.
    while (without - with > 1) {
        const std::size_t mid = with + (without - with) / 2;
        (way(mid) ? with : without) = mid;
    }
    return int(count - 1 - with);
}

std::string hintlookingcue(const KeyNamer& names)
{
    return "Looking for the shortest way on from here (" + names(Hint) + " again stops)";
}

std::string hintfailedcue(const std::string& failure) { return "The search for a way on failed: " + failure; }

std::string hintwaycue(const std::vector<unsigned>& way, const KeyNamer& names)
{
    if (way.empty())
        return "You are on the exit";
    return "Way on in " + std::to_string(way.size()) + " steps: " + describemoves(way, names, 4) + " (" +
           names(Hint) + " again: watch it)";
}

std::string hintnowaycue(int back, const Bindings& bindings) { return hintnowaycue(back, bindingnames(bindings)); }

std::string hintnowaycue(int back, const KeyNamer& names)
{
    if (back < 0)
        return "No way on from here, nor from the level's start";
    return "No way on from here: step back " + std::to_string(back) + (back == 1 ? " step" : " steps") + " (" +
           names(StepBack) + ") to where there is one";
}

std::string hintnoexitcue() { return "This level has no exit"; }

std::string hintunknowncue(bool outofmemory)
{
    return outofmemory ? "No way on found before the search ran out of memory"
                       : "No way on found in the time the search may take";
}
