// Hints.
#include "screens/play/hint.h"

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
        v.back = stepsbacktoway(history.size(), [&](std::size_t i) {
            return searchfrom(history[i], hintlimits()).verdict == Verdict::Solvable;
        });
        return v;
    };
}

void Hinter::start(const Session& session)
{
    stop();
    askedat = session.position();
    asked = session.state();
    search.start(hintsearch(session));
}

void Hinter::stop()
{
    search.stop();
    cells.clear();
}

bool Hinter::poll()
{
    if (!search.poll())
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
    if (search.verdict().kind == SearchVerdict::Solvable && cells.empty())
        cells = hintpath(asked, search.verdict().walkthrough);
}

bool Hinter::helps() const
{
    const SearchVerdict& v = search.verdict();
    return v.kind == SearchVerdict::Solvable || (v.kind == SearchVerdict::NotSolvable && v.back >= 0);
}

Hinter::State Hinter::state() const
{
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
    case Searching: return hintlookingcue(bindings);
    case Failed: return hintfailedcue(v.failure);
    case Found: break;
    }
    switch (v.kind) {
    case SearchVerdict::Solvable: return hintwaycue(v.walkthrough, bindings);
    case SearchVerdict::NotSolvable: return hintnowaycue(v.back, bindings);
    case SearchVerdict::NoExit: return hintnoexitcue();
    default: return hintunknowncue(v.outofmemory);
    }
}
