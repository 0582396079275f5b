// Hints.
#include "screens/play/hint.h"

#include "rules/savedgame.h"

SearchLimits hintlimits()
{
    SearchLimits limits;
    limits.seconds = 10;
    limits.bytes = std::size_t(512) << 20;
    limits.restart = false;             // a way on from here, not starting over
    return limits;
}

SearchJob hintsearch(const Session& session)
{
    // The level's states up to now: the child searches from the last, and
    // from earlier ones when there is no way on.
    std::vector<GameState> history;
    for (std::size_t i = session.floor(); i <= session.position(); ++i)
        history.push_back(session.stateat(i));
    return [history](const ProgressCallback& progress) {
        SearchVerdict v = verdictof(searchfrom(history.back(), hintlimits(), progress));
        if (v.kind != SearchVerdict::NotSolvable)
            return v;
        const auto way = [&](std::size_t i) {
            return searchfrom(history[i], hintlimits()).verdict == Verdict::Solvable;
        };
        std::size_t with = 0, without = history.size() - 1;
        if (!way(with))
            return v;                    // none from the level's beginning either: back stays -1
        while (without - with > 1) {
            const std::size_t mid = with + (without - with) / 2;
            (way(mid) ? with : without) = mid;
        }
        v.back = int(history.size() - 1 - with);
        return v;
    };
}

std::vector<std::pair<int, int>> hintpath(const GameState& from, const std::vector<unsigned>& keys)
{
    const KeepGame kept;
    Session way(from, keys, "the hint");
    std::vector<std::pair<int, int>> cells;
    while (way.forward())
        cells.emplace_back(px, py);
    return cells;
}

std::string keyname(Action action, const Bindings& bindings)
{
    for (const Binding& b : bindings.bindingsof(action))
        if (!padinput(b.input))
            return bindingname(b);
    return bindings.bindingsof(action).empty() ? "?" : bindingname(bindings.bindingsof(action)[0]);
}

std::string describemoves(const std::vector<unsigned>& keys, const Bindings& bindings, int moves)
{
    std::string text;
    std::size_t i = 0;
    for (int m = 0; m < moves && i < keys.size(); ++m) {
        const unsigned move = keys[i];
        std::size_t n = 0;
        while (i < keys.size() && keys[i] == move)
            ++i, ++n;
        std::string named;
        for (int a = 0; a < gameactions; ++a) {
            if (!(move & (1u << a)))
                continue;
            named += (named.empty() ? "" : "+") + keyname(Action(a), bindings);
        }
        if (named.empty())
            named = "wait";
        text += (text.empty() ? "" : ", ") + named + (n > 1 ? " x" + std::to_string(n) : "");
    }
    if (i < keys.size())
        text += ", ...";
    return text;
}

void Hinter::start(const Session& session)
{
    stop();
    on = true;
    askedat = session.position();
    asked = session.state();
    search.start(hintsearch(session));
}

void Hinter::stop()
{
    search.stop();
    on = false;
    cells.clear();
}

bool Hinter::poll()
{
    if (!on || !search.poll())
        return false;
    trace();
    return true;
}

void Hinter::wait()
{
    search.wait();
    trace();
}

void Hinter::trace()
{
    if (on && search.verdict().kind == SearchVerdict::Solvable && cells.empty())
        cells = hintpath(asked, search.verdict().walkthrough);
}

Hinter::State Hinter::state() const
{
    if (!on)
        return None;
    switch (search.verdict().kind) {
    case SearchVerdict::Searching: return Searching;
    case SearchVerdict::Failed: return Failed;
    case SearchVerdict::None: return None;
    default: return Found;
    }
}

std::string Hinter::cue(const Bindings& bindings) const
{
    const SearchVerdict& v = search.verdict();
    switch (state()) {
    case None: return "";
    case Searching: return "Looking for the shortest way on from here (" + keyname(Hint, bindings) + " again stops)";
    case Failed: return "The search for a way on failed: " + v.failure;
    case Found: break;
    }
    switch (v.kind) {
    case SearchVerdict::Solvable:
        if (v.walkthrough.empty())
            return "You are on the exit";
        return "Way on in " + std::to_string(v.walkthrough.size()) + " steps: " +
               describemoves(v.walkthrough, bindings, 4) + " (" + keyname(Hint, bindings) + " again: watch it)";
    case SearchVerdict::NotSolvable:
        if (v.back < 0)
            return "No way on from here, nor from the level's start";
        return "No way on from here: step back " + std::to_string(v.back) +
               (v.back == 1 ? " step" : " steps") + " (" + keyname(StepBack, bindings) + ") to where there is one";
    case SearchVerdict::NoExit: return "This level has no exit";
    default:
        return v.outofmemory ? "No way on found before the search ran out of memory"
                             : "No way on found in the time the search may take";
    }
}
