// What a search came to.
#include "solver/verdict.h"

#include <sstream>

SearchVerdict verdictof(const SearchResult& r)
{
    SearchVerdict v;
    v.states = r.states;
    v.depth = r.depth;
    switch (r.verdict) {
    case Verdict::Solvable:
        v.kind = SearchVerdict::Solvable;
        v.walkthrough = r.walkthrough;
        break;
    case Verdict::NotSolvable: v.kind = SearchVerdict::NotSolvable; break;
    case Verdict::NoExit: v.kind = SearchVerdict::NoExit; break;
    case Verdict::Unknown:
        v.kind = SearchVerdict::Unknown;
        v.outofmemory = r.outofmemory;
        v.systemlimit = r.systemlimit;
        break;
    }
    return v;
}

std::string verdictline(const SearchVerdict& v)
{
    std::string line;
    switch (v.kind) {
    case SearchVerdict::Solvable:
        line = "solvable " + std::to_string(v.states);
        for (unsigned keys : v.walkthrough)
            line += " " + std::to_string(keys);
        break;
    case SearchVerdict::NotSolvable:
        line = "notsolvable " + std::to_string(v.states) + " " + std::to_string(v.back);
        break;
    case SearchVerdict::NoExit: line = "noexit"; break;
    case SearchVerdict::Unknown:
        // Out of memory: the limit that was in force, the search's own cap
        // or one set from outside, which it met first.
        line = "unknown " + std::to_string(v.states) + " " + std::to_string(v.depth) +
               (!v.outofmemory ? " time"
                               : " memory " + std::to_string(v.memorylimit) + (v.systemlimit ? " system" : " cap"));
        break;
    case SearchVerdict::Searching:
        line = "progress " + std::to_string(v.states) + " " + std::to_string(v.depth);
        break;
    default: line = "failed " + v.failure; break;
    }
    return line;
}

SearchVerdict verdictfromline(const std::string& line)
{
    SearchVerdict found;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "progress") {
        found.kind = SearchVerdict::Searching;
        in >> found.states >> found.depth;
    } else if (word == "solvable") {
        found.kind = SearchVerdict::Solvable;
        in >> found.states;
        for (unsigned keys; in >> keys;)
            found.walkthrough.push_back(keys);
    } else if (word == "notsolvable") {
        found.kind = SearchVerdict::NotSolvable;
        in >> found.states >> found.back;
    } else if (word == "noexit") {
        found.kind = SearchVerdict::NoExit;
    } else if (word == "unknown") {
        found.kind = SearchVerdict::Unknown;
        std::string why, whose;
        in >> found.states >> found.depth >> why >> found.memorylimit >> whose;
        found.outofmemory = why == "memory";
        found.systemlimit = whose == "system";
    } else if (word == "failed") {
        found.kind = SearchVerdict::Failed;
        std::getline(in >> std::ws, found.failure);
    } else {
        found.kind = SearchVerdict::Failed;
        found.failure = "the search said something else: " + line.substr(0, 60);
    }
    return found;
}
