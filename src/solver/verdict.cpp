// What a search came to.
#include "solver/verdict.h"

#include <sstream>

namespace {

// A level set's text on one line, and back: a backslash and a line's end
// escaped.
std::string oneline(const std::string& text)
{
    std::string line;
    for (char c : text) {
        // The backslash is escaped too, so that one already in the text can't be taken for an
        // escape: a backslash followed by the letter n goes out as two backslashes and n, and
        // unline gives back the same two characters.
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line;
}

std::string unline(const std::string& line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A backslash that ends the line has nothing after it to read, so it is kept as it stands.
        if (line[i] != '\\' || i + 1 == line.size()) {
            text += line[i];
            continue;
        }
        // Stepping past the escaped character here keeps the second backslash of a pair from
        // starting another escape. Any character but n and r stands for itself.
        const char c = line[++i];
        text += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return text;
}

} // namespace

// The memorylimit and back of the result keep their defaults, 0 and -1, since a SearchResult
// carries neither.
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

// The first word names the kind, and verdictfromline reads the fields after it by position, so the
// two functions must change together. A solvable line leaves out the depth, which reads back as 0;
// the walkthrough's length tells it.
std::string verdictline(const SearchVerdict& v)
{
    std::string line;
    switch (v.kind) {
    case SearchVerdict::Solvable:
        // With 57 states and passes of keys 2, 0 and 2 the line is "solvable 57 2 0 2": a pass
        // without keys still takes its place, as 0.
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
    case SearchVerdict::Made:
        // The keys first: the set's text, which has spaces, takes the rest.
        line = "made " + std::to_string(v.walkthrough.size());
        for (unsigned keys : v.walkthrough)
            line += " " + std::to_string(keys);
        line += " " + oneline(v.levels);
        break;
    // None is written here too, and so reads back as Failed.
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
        // After "time" the line ends, so memorylimit stays 0 and whose stays empty, which leaves
        // both flags false.
        std::string why, whose;
        in >> found.states >> found.depth >> why >> found.memorylimit >> whose;
        found.outofmemory = why == "memory";
        found.systemlimit = whose == "system";
    } else if (word == "made") {
        found.kind = SearchVerdict::Made;
        std::size_t count = 0;
        in >> count;
        // The count is tested before the read: one read too many would fail on the set's text and
        // leave the stream unable to give it to getline.
        for (unsigned keys; found.walkthrough.size() < count && in >> keys;)
            found.walkthrough.push_back(keys);
        std::string rest;
        std::getline(in, rest);
        // The rest begins with the separating space, so fewer than two characters means no set.
        // Starting from a fresh verdict drops the keys already read.
        if (found.walkthrough.size() != count || rest.size() < 2) {
            found = SearchVerdict{};
            found.kind = SearchVerdict::Failed;
            found.failure = "the search said something else: " + line.substr(0, 60);
        } else {
            found.levels = unline(rest.substr(1));
        }
    } else if (word == "failed") {
        found.kind = SearchVerdict::Failed;
        // Skipping the space first lets getline take the whole message, spaces included.
        std::getline(in >> std::ws, found.failure);
    } else {
        found.kind = SearchVerdict::Failed;
        found.failure = "the search said something else: " + line.substr(0, 60);
    }
    return found;
}
