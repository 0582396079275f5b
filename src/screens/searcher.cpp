// The searches the screens ask for.
#include "screens/searcher.h"

#include "session/hintwords.h"

SearchLimits limitsof(const SearchQuestion& question)
{
    return question.kind == SearchQuestion::Hint ? hintlimits() : editorsearchlimits();
}

SearchVerdict answer(const SearchQuestion& question, const ProgressCallback& progress)
{
    const SearchLimits limits = limitsof(question);
    if (question.kind == SearchQuestion::Level) {
        LevelProblem problems[maxlevelproblems];
        if (readlevelset(question.levels.data(), question.levels.size(), problems) != 0) {
            SearchVerdict failed;
            failed.kind = SearchVerdict::Failed;
            failed.failure = std::string("the level does not load: ") + problems[0].what;
            return failed;
        }
        return verdictof(breadthfirst(0, limits, progress));
    }
    const std::vector<GameState>& history = question.history;
    if (history.empty()) {
        SearchVerdict failed;
        failed.kind = SearchVerdict::Failed;
        failed.failure = "no state to search from";
        return failed;
    }
    SearchVerdict v = verdictof(searchfrom(history.back(), limits, progress));
    if (v.kind != SearchVerdict::NotSolvable)
        return v;
    v.back = stepsbacktoway(history.size(), [&](std::size_t i) {
        return searchfrom(history[i], limits).verdict == Verdict::Solvable;
    });
    return v;
}
