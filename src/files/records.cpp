// Records: the fewest steps of each level completed from the level select,
// and the run itself.
#include "files/records.h"

#include "files/demofile.h"
#include "files/files.h"
#include "files/progress.h"
#include "session/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

namespace {

const char header1[] = "ports-records 1", header2[] = "ports-records 2", header[] = "ports-records 3";
constexpr std::size_t maxrecordsbytes = 1 << 20;

// Whether name may be the run of level: HASH.demo (a file of the first
// version), or HASH-XXXXXX.demo, six letters or digits of its own.
bool runname(const std::string& name, unsigned long long level)
{
    const std::string hash = hex16(level);
    if (name == hash + ".demo")
        return true;
    if (name.size() != hash.size() + 12 || name.compare(0, hash.size() + 1, hash + "-") != 0 ||
        name.compare(name.size() - 5, 5, ".demo") != 0)
        return false;
    for (std::size_t i = hash.size() + 1; i < hash.size() + 7; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The records of an older file count passes: each whose level is in the set
// in play is counted again, as the steps of its run, when the run replays
// the level to its exit in no fewer passes than its record. The others keep
// their passes until their level is played.
void countinsteps(RecordBook& book, const std::string& path)
{
    std::map<unsigned long long, int> inplay;
    for (int n = lastlevel; n >= 0; --n)
        inplay[levelhash(n)] = n;
    for (auto& [level, kept] : book) {
        const auto n = inplay.find(level);
        if (!kept.inpasses || n == inplay.end())
            continue;
        Demo run;
        std::string error;
        if (!readdemo((runsdirectory(path) + "/" + kept.run).c_str(), run, error))
            continue;
        run.level = n->second;
        const int steps = runsteps(run);
        if (steps > 0 && run.passes.size() >= std::size_t(kept.steps)) {
            kept.steps = steps;
            kept.inpasses = false;
        }
    }
}

// The records in text, or false with why in error ("PATH:LINE: ...").
bool parserecords(const std::string& text, const std::string& path, RecordBook& book, std::string& error)
{
    book.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    ++number;
    if (!std::getline(lines, line) || (line != header && line != header2 && line != header1))
        return fail(std::string("the first line must be exactly '") + header + "'");
    const bool named = line != header1, insteps = line == header;
    std::map<unsigned long long, int> at, hintedat;     // the line of each level's record
    while (std::getline(lines, line)) {
        ++number;
        // hinted HASH STEPS: the record with a hint (not in the first
        // version).
        if (named && line.compare(0, 7, "hinted ") == 0) {
            unsigned long long level = 0;
            long steps = 0;
            if (line.size() < 25 || line[23] != ' ' || !hexnumber(line.substr(7, 16), level) ||
                !wholenumber(line.substr(24), 1, 1000000, steps))
                return fail("not 'hinted HASH STEPS'");
            if (hintedat.count(level))
                return fail("a second record with a hint of level " + hex16(level) + " (the first is on line " +
                            std::to_string(hintedat[level]) + ")");
            hintedat[level] = number;
            book[level].hinted = int(steps);
            continue;
        }
        // level HASH STEPS RUN: 16 hex digits, a whole number and the run's
        // name (not in the first version), and " passes" after it for a
        // record of an older file not yet counted in steps.
        unsigned long long level = 0;
        long steps = 0;
        const std::size_t end = named ? line.find(' ', 23) : std::string::npos;
        std::string run = end == std::string::npos ? "" : line.substr(end + 1);
        bool inpasses = !insteps;
        if (insteps && run.size() > 7 && run.compare(run.size() - 7, 7, " passes") == 0) {
            run.resize(run.size() - 7);
            inpasses = true;
        }
        const bool good = line.size() > 23 && line.compare(0, 6, "level ") == 0 && line[22] == ' ' &&
                          hexnumber(line.substr(6, 16), level) &&
                          wholenumber(line.substr(23, end == std::string::npos ? end : end - 23), 1, 1000000,
                                      steps) &&
                          (!named || (end != std::string::npos && runname(run, level)));
        if (!good)
            return fail(named ? "not 'level HASH STEPS RUN', RUN the name of the level's run (HASH-XXXXXX.demo)"
                              : "not 'level HASH PASSES'");
        if (at.count(level))
            return fail("a second record of level " + hex16(level) + " (the first is on line " +
                        std::to_string(at[level]) + ")");
        at[level] = number;
        book[level].steps = int(steps);
        book[level].run = named ? run : hex16(level) + ".demo";
        book[level].inpasses = inpasses;
    }
    countinsteps(book, path);
    return true;
}

std::string formatrecords(const RecordBook& book)
{
    std::string text = std::string(header) + "\n";
    for (const auto& [level, kept] : book)
        if (kept.steps > 0)
            text += "level " + hex16(level) + " " + std::to_string(kept.steps) + " " + kept.run +
                    (kept.inpasses ? " passes" : "") + "\n";
    for (const auto& [level, kept] : book)
        if (kept.hinted > 0)
            text += "hinted " + hex16(level) + " " + std::to_string(kept.hinted) + "\n";
    return text;
}

} // namespace

std::string recordspath()
{
    const std::string home = datahome();
    return home.empty() ? "" : home + "/records";
}

std::string runsdirectory(const std::string& records) { return directoryof(records) + "/runs"; }

RecordBook loadrecordbook(const std::string& path, std::FILE* err)
{
    RecordBook book;
    std::string text, error;
    struct stat info;
    if (path.empty() || (lstat(path.c_str(), &info) != 0 && errno == ENOENT))
        return book;
    if (!readtext(path, maxrecordsbytes, text, error) || !parserecords(text, path, book, error)) {
        // Read again on every play and on every return to the level select:
        // named once, until it changes.
        static std::set<std::string> named;
        if (named.insert(error + '\n' + text).second)
            std::fprintf(err, "%s; no records are shown\n", error.c_str());
        book.clear();
    }
    return book;
}

Records loadrecords(const std::string& path, std::FILE* err)
{
    Records records;
    for (const auto& [level, kept] : loadrecordbook(path, err)) {
        if (kept.steps > 0)
            records.best[level] = kept.steps;
        if (kept.hinted > 0)
            records.hinted[level] = kept.hinted;
    }
    return records;
}

namespace {

// Reads the records file, lets alter() change them, and replaces it, as one
// step for every process (updatefile()); a file that makes no sense is kept
// aside first, never written over, and said in aside. alter() returns false
// to leave the file as it is (NoBetter).
Saved changerecords(const std::string& path, const std::function<bool(RecordBook&)>& alter, bool patient,
                    std::string& why, std::string& aside)
{
    bool changed = false;
    std::string keptas, bad;
    const Update update = [&](const std::string* old, std::string& text, std::string& error) {
        RecordBook book;
        if (old && !parserecords(*old, path, book, bad)) {
            keptas = setaside(path, *old, error);
            if (keptas.empty())
                return false;
            book.clear();
        }
        if (!alter(book))
            return false;                // no better: nothing to change
        text = formatrecords(book);
        changed = true;
        return true;
    };
    const bool saved = updatefile(path, path + ".lock", maxrecordsbytes, update, why, patient);
    if (!keptas.empty())
        aside = bad + "; kept as " + keptas;
    return !saved ? Saved::Failed : changed ? Saved::Kept : Saved::NoBetter;
}

std::string nodatahome() { return std::string(gamename) + ": neither XDG_DATA_HOME nor HOME is set"; }

// The old way of telling: the lines on err, and whether the record is kept.
bool told(Saved saved, const std::string& why, const std::string& aside, std::FILE* err)
{
    if (!aside.empty())
        std::fprintf(err, "%s\n", aside.c_str());
    if (saved == Saved::Failed)
        std::fprintf(err, "%s; the record is not saved\n", why.c_str());
    return saved == Saved::Kept;
}

} // namespace

Saved keeprecord(const std::string& path, unsigned long long level, int steps, const Demo& run, bool patient,
                 std::string& why, std::string& aside)
{
    aside.clear();
    if (path.empty()) {
        why = nodatahome();
        return Saved::Failed;
    }
    const std::string text = formatdemo(run);
    if (run.passes.size() > std::size_t(maxdemopasses) || text.size() > maxdemobytes) {
        why = "the run is longer than a demo may be (" + std::to_string(maxdemopasses) + " passes, " +
              std::to_string(maxdemobytes) + " bytes)";
        return Saved::Failed;
    }
    const std::string runs = runsdirectory(path);
    if (!makedirs(runs)) {
        why = runs + ": cannot be written: " + std::strerror(errno);
        return Saved::Failed;
    }
    // The run first, under a name no record holds yet.
    const std::string made = keepnew(runs, hex16(level) + "-", ".demo", text, why);
    if (made.empty())
        return Saved::Failed;
    const std::string name = made.substr(runs.size() + 1);
    std::string beaten;
    const Saved saved = changerecords(path, [&](RecordBook& book) {
        KeptRecord& kept = book[level];
        if (kept.steps > 0 && kept.steps <= steps)
            return false;
        beaten = kept.run;
        kept.steps = steps;
        kept.run = name;
        kept.inpasses = false;
        return true;
    }, patient, why, aside);
    if (saved != Saved::Kept) {
        unlink(made.c_str());
        return saved;
    }
    // The record names the new run now: the one it beat goes.
    if (!beaten.empty() && beaten != name)
        unlink((runs + "/" + beaten).c_str());
    return Saved::Kept;
}

Saved keephintedrecord(const std::string& path, unsigned long long level, int steps, bool patient,
                       std::string& why, std::string& aside)
{
    aside.clear();
    if (path.empty()) {
        why = nodatahome();
        return Saved::Failed;
    }
    return changerecords(path, [&](RecordBook& book) {
        KeptRecord& kept = book[level];
        if (kept.hinted > 0 && kept.hinted <= steps)
            return false;
        kept.hinted = steps;
        return true;
    }, patient, why, aside);
}

bool saverecord(const std::string& path, unsigned long long level, int steps, const Demo& run, std::FILE* err)
{
    std::string why, aside;
    const Saved saved = keeprecord(path, level, steps, run, true, why, aside);
    return told(saved, why, aside, err);
}

bool savehintedrecord(const std::string& path, unsigned long long level, int steps, std::FILE* err)
{
    std::string why, aside;
    const Saved saved = keephintedrecord(path, level, steps, true, why, aside);
    return told(saved, why, aside, err);
}

BestRun loadbestrun(const std::string& path, int n, Demo& run, std::string& file, std::FILE* err)
{
    const RecordBook book = loadrecordbook(path, err);
    file.clear();
    const auto kept = book.find(levelhash(n));
    if (kept == book.end() || kept->second.steps == 0)
        return BestRun::None;
    file = runsdirectory(path) + "/" + kept->second.run;
    std::string error;
    if (!readdemo(file.c_str(), run, error)) {
        std::fprintf(err, "%s; the best run of level %d is not played\n", error.c_str(), n);
        return BestRun::Bad;
    }
    run.level = n;                       // a run is the level's wherever it was played
    std::string wrong;
    const int record = kept->second.steps;
    int steps = 0;
    if (kept->second.inpasses && run.passes.size() < std::size_t(record))
        wrong = std::to_string(run.passes.size()) + " passes, fewer than its record of " + std::to_string(record) +
                " in " + path;
    else if (!reachesexit(run))
        wrong = "it does not replay level " + std::to_string(n) + " from its start to its exit";
    else if (!kept->second.inpasses && (steps = runsteps(run)) < record)
        wrong = std::to_string(steps) + (steps == 1 ? " step" : " steps") + ", fewer than its record of " +
                std::to_string(record) + " in " + path;
    if (!wrong.empty()) {
        std::fprintf(err, "%s: does not match its record: %s; the best run of level %d is not played\n", file.c_str(),
                     wrong.c_str(), n);
        return BestRun::Bad;
    }
    return BestRun::Found;
}
