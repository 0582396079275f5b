// Hints.
#include "screens/play/hint.h"

#include "screens/host.h"

// Turns a session's history into a question for a background search, and the verdict into trail
// cells and cue words. The question holds the states from floor to position, both included, oldest
// first: floor 3 and position 5 give three states. start() drops the previous hint before asking;
// poll() or wait() then traces the cells, while the other readers consult the verdict at each
// call.
SearchQuestion hintquestion(const Session& session)
{
    SearchQuestion q;
    q.kind = SearchQuestion::Hint;
    for (std::size_t i = session.floor(); i <= session.position(); ++i)
        q.history.push_back(session.stateat(i));
    return q;
}

Searcher& Hinter::searcher()
{
    if (!search)
        search = host().searcher();
    return *search;
}

const SearchVerdict& Hinter::verdict() const
{
    static const SearchVerdict none;
    return search ? search->verdict() : none;
}

void Hinter::start(const Session& session)
{
    stop();
    askedat = session.position();
    // A copy, since the game goes on during the search and the walkthrough must be traced from the
    // state it was asked from.
    asked = session.state();
    searcher().start(hintquestion(session));
}

void Hinter::stop()
{
    if (search)
        search->stop();
    cells.clear();
}

bool Hinter::poll()
{
    if (!search || !search->poll())
        return false;
    trace();
    return true;
}

void Hinter::wait()
{
    if (search)
        search->wait();
    trace();
}

void Hinter::trace()
{
    // Cells already traced are kept until stop() clears them, so repeated polls don't trace them
    // again.
    if (verdict().kind == SearchVerdict::Solvable && cells.empty())
        cells = hintpath(asked, verdict().walkthrough);
}

bool Hinter::helps() const
{
    const SearchVerdict& v = verdict();
    // A back of 0 or more counts as help; a negative one does not.
    return v.kind == SearchVerdict::Solvable || (v.kind == SearchVerdict::NotSolvable && v.back >= 0);
}

Hinter::State Hinter::state() const
{
    switch (verdict().kind) {
    case SearchVerdict::Searching: return Searching;
    case SearchVerdict::Failed: return Failed;
    case SearchVerdict::None: return None;
    // Found means only that the search ended with an answer, even that there is no way; cue()
    // tells these apart.
    default: return Found;
    }
}

std::string Hinter::cue(const Bindings& bindings) const { return cue(bindingnames(bindings)); }

std::string Hinter::cue(const KeyNamer& names) const
{
    const SearchVerdict& v = verdict();
    switch (state()) {
    case None: return "";
    case Searching: return hintlookingcue(names);
    case Failed: return hintfailedcue(v.failure);
    case Found: break;
    }
    switch (v.kind) {
    case SearchVerdict::Solvable: return hintwaycue(v.walkthrough, names);
    case SearchVerdict::NotSolvable: return hintnowaycue(v.back, names);
    case SearchVerdict::NoExit: return hintnoexitcue();
    default: return hintunknowncue(v.outofmemory);
    }
}
