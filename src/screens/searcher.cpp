// The searches the screens ask for.
#include "screens/searcher.h"

#include "generator/generator.h"
#include "session/hintwords.h"

#include <cstdio>
#include <sstream>

// Turns a question into a verdict within one blocking call. answer() branches on the kind: a Make
// order is parsed back from the text dayorder() or neworder() wrote and goes to the generator,
// while a drawn level or a hint goes to the solver under the limits picked here. Bad input comes
// back as a Failed verdict with its reason in failure, so kind must be looked at first.
SearchLimits limitsof(const SearchQuestion& question)
{
    return question.kind == SearchQuestion::Hint ? hintlimits() : editorsearchlimits();
}

std::string dayorder(int year, int month, int day)
{
    return "day " + std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day);
}

std::string neworder(unsigned long long seed, int difficulty)
{
    return "new " + std::to_string(seed) + " " + std::to_string(difficulty);
}

namespace {

// The level an order asks for, made and proven: the set of it alone (with
// its closing screen) and its shortest walkthrough. The set in play is left
// as it was.
SearchVerdict make(const std::string& order)
{
    SearchVerdict v;
    v.kind = SearchVerdict::Failed;
    std::istringstream in(order);
    std::string what;
    long long a = 0, b = 0, c = 0;
    MadeLevel level;
    std::string error;
    bool made = false;
    std::string comment;
    // The ranges are tested on the long long values, before the casts to int can cut them. They
    // also bound the date text: the longest, 99999-12-31, takes 11 of the 32 bytes.
    if (in >> what && what == "day" && in >> a >> b >> c && a > 0 && a < 100000 && b > 0 && b <= 12 && c > 0 && c <= 31) {
        made = daylevel(int(a), int(b), int(c), level, error);
        char date[32];
        std::snprintf(date, sizeof date, "%04lld-%02lld-%02lld", a, b, c);
        comment = std::string("The level of the day, ") + date;
    } else if (what == "new") {
        unsigned long long seed = 0;
        // b must be in range before it indexes difficultynames; "new 7 1" gives seed 7 and b 1.
        if (in >> seed >> b && b >= 0 && b < difficultycount) {
            made = newlevel(seed, int(b), level, error);
            comment = std::string("A new level, ") + difficultynames[b] + ", seed " + std::to_string(seed);
        } else {
            error = "not an order for a level: " + order.substr(0, 60);
        }
    } else {
        error = "not an order for a level: " + order.substr(0, 60);
    }
    if (!made) {
        v.failure = error;
        return v;
    }
    v.kind = SearchVerdict::Made;
    v.levels = levelsettext({level}, comment);
    v.walkthrough = level.walkthrough;
    v.states = level.measure.states;
    v.depth = int(level.walkthrough.size());
    return v;
}

} // namespace

SearchVerdict answer(const SearchQuestion& question, const ProgressCallback& progress)
{
    // Returns before limits and progress come into use, so making a level reports nothing through
    // the callback.
    if (question.kind == SearchQuestion::Make)
        return make(question.order);
    const SearchLimits limits = limitsof(question);
    if (question.kind == SearchQuestion::Level) {
        LevelProblem problems[maxlevelproblems];
        if (readlevelset(question.levels.data(), question.levels.size(), problems) != 0) {
            SearchVerdict failed;
            failed.kind = SearchVerdict::Failed;
            failed.failure = std::string("the level does not load: ") + problems[0].what;
            return failed;
        }
        // Level 0 is the drawn one; the copy behind it is not searched.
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
    // Each probe is a whole search under the same limits, without progress. One that ends
    // undecided counts as no way on, since just Solvable is accepted.
    v.back = stepsbacktoway(history.size(), [&](std::size_t i) {
        return searchfrom(history[i], limits).verdict == Verdict::Solvable;
    });
    return v;
}
