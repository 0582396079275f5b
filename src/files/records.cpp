// Records: the fewest passes of each level completed from the level select,
// and the run itself.
#include "files/records.h"

#include "files/files.h"
#include "files/progress.h"
#include "session/text.h"
#include "files/demofile.h"

#include <sys/stat.h>

#include <cerrno>
#include <sstream>

namespace {

const char header[] = "ports-records 1";
constexpr std::size_t maxrecordsbytes = 1 << 20;

// The records in text, or false with why in error ("PATH:LINE: ...").
bool parserecords(const std::string& text, const std::string& path, Records& records, std::string& error)
{
    records.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    ++number;
    if (!std::getline(lines, line) || line != header)
        return fail(std::string("the first line must be exactly '") + header + "'");
    while (std::getline(lines, line)) {
        ++number;
        // level HASH PASSES: 16 hex digits, then a whole number.
        unsigned long long level = 0;
        long passes = 0;
        const bool good = line.size() > 23 && line.compare(0, 6, "level ") == 0 && line[22] == ' ' &&
                          hexnumber(line.substr(6, 16), level) && wholenumber(line.substr(23), 1, 1000000, passes);
        if (!good)
            return fail("not 'level HASH PASSES'");
        records[level] = int(passes);
    }
    return true;
}

std::string formatrecords(const Records& records)
{
    std::string text = std::string(header) + "\n";
    for (const auto& [level, passes] : records)
        text += "level " + hex16(level) + " " + std::to_string(passes) + "\n";
    return text;
}

} // namespace

std::string recordspath()
{
    const std::string home = datahome();
    return home.empty() ? "" : home + "/records";
}

std::string runpath(unsigned long long level)
{
    const std::string home = datahome();
    if (home.empty())
        return "";
    return home + "/runs/" + hex16(level) + ".demo";
}

Records loadrecords(const std::string& path, std::FILE* err)
{
    Records records;
    std::string text, error;
    struct stat info;
    if (path.empty() || (lstat(path.c_str(), &info) != 0 && errno == ENOENT))
        return records;
    if (!readtext(path, maxrecordsbytes, text, error) || !parserecords(text, path, records, error)) {
        std::fprintf(err, "%s; no records are shown\n", error.c_str());
        records.clear();
    }
    return records;
}

bool saverecord(const std::string& path, unsigned long long level, int passes, const Demo& run, std::FILE* err)
{
    if (path.empty()) {
        std::fprintf(err, "ports: neither XDG_DATA_HOME nor HOME is set; records are not saved\n");
        return false;
    }
    std::string error;
    const std::string demo = runpath(level);
    if (!makedirs(directoryof(demo)) || !makedirs(directoryof(path))) {
        std::fprintf(err, "%s: cannot be written; the record is not saved\n", directoryof(demo).c_str());
        return false;
    }
    bool best = false;
    const Update update = [&](const std::string* old, std::string& text, std::string& why) {
        Records records;
        if (old && !parserecords(*old, path, records, why)) {
            // Not ours to understand: kept aside, never written over.
            std::string aside = setaside(path, why);
            if (aside.empty())
                return false;
            std::fprintf(err, "%s: makes no sense; kept as %s\n", path.c_str(), aside.c_str());
            records.clear();
        }
        const auto kept = records.find(level);
        if (kept != records.end() && kept->second <= passes)
            return false;                // no better: nothing to change
        // The run first: a record always has its run.
        if (!writedemo(demo.c_str(), run, why))
            return false;
        records[level] = passes;
        text = formatrecords(records);
        best = true;
        return true;
    };
    if (!updatefile(path, path + ".lock", maxrecordsbytes, update, error)) {
        std::fprintf(err, "%s; the record is not saved\n", error.c_str());
        return false;
    }
    return best;
}
