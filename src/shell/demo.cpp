// Demos: the keys of every pass, written and read as text.
//
//   ports-demo 1
//   level 3
//   # a comment runs to the end of its line
//   - S -*3 LSHIFT+D -*20
//
// One token per pass: "-" for no key, or key names joined by "+", each token
// optionally followed by "*N" to repeat it N times.
#include "demo.h"

#include "files.h"
#include "game.h"
#include "progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// A demo longer than this (more than a day of play) or a file larger than
// this is surely a mistake, and would only fill the memory.
constexpr long maxpasses = 1000000;
constexpr size_t maxdemobytes = 16 << 20;
constexpr int tokensperline = 20;
// recordable() compares with this, while parsedemo(), parsetokens() and formatdemo() spell the
// same text out, so all four must change together.
const std::string demoheader = "ports-demo 1";

std::string where(const char* name, int line) { return std::string(name) + ":" + std::to_string(line) + ": "; }

// Splits one token at each '+' and sets the bit whose index is the name's place in inputkeynames:
// "LSHIFT+D" is cut at 6 into "LSHIFT" and "D". An unknown name or one given twice, as in "D+D",
// fails, and keys may then hold the bits found so far.
bool keysof(const std::string& text, unsigned& keys)
{
    keys = 0;
    if (text == "-")
        return true;
    size_t start = 0;
    for (;;) {
        const size_t plus = text.find('+', start);
        const std::string name = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int bit = -1;
        for (int i = 0; i < inputkeys; ++i)
            if (name == inputkeynames[i])
                bit = i;
        if (bit < 0 || (keys & (1u << bit)))
            return false;
        keys |= 1u << bit;
        if (plus == std::string::npos)
            return true;
        start = plus + 1;
    }
}

// "LEFT RIGHT W ...", for messages.
std::string keylist()
{
    std::string list;
    for (const char* name : inputkeynames)
        list += (list.empty() ? "" : " ") + std::string(name);
    return list;
}

} // namespace

// Names come out in bit order, so the same keys give the same token however they were typed.
std::string demotoken(unsigned keys)
{
    if (keys == 0)
        return "-";
    std::string token;
    for (int i = 0; i < inputkeys; ++i)
        if (keys & (1u << i)) {
            if (!token.empty())
                token += '+';
            token += inputkeynames[i];
        }
    return token;
}

bool parsedemo(const std::string& text, const char* name, Demo& demo, std::string& error)
{
    // Cleared first: after a failure demo holds only what was read before the bad line.
    demo = Demo{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Takes number by reference, so the message names the line reached when it is called; it
    // returns false so that a caller can fail in one statement.
    auto fail = [&](const std::string& what) {
        error = where(name, number) + what;
        return false;
    };

    // The header: the format's name and version, then the start level. A
    // line may end in CR LF, as one saved on another system does.
    const auto headerline = [&]() {
        ++number;
        if (!std::getline(in, line))
            return false;
        // Only the header needs this, being compared exactly; in the body, >> skips a CR as white
        // space.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    if (!headerline() || line != "ports-demo 1")
        return fail("the first line must be exactly 'ports-demo 1'");
    if (!headerline() || line.compare(0, 6, "level ") != 0)
        return fail("the second line must be 'level N'");
    {
        long n;
        // Reads up to LONG_MAX so that a number too high for the set gets the range message below
        // instead of this one. The "level " match above ensures that substr(6) is within the line.
        if (!wholenumber(line.substr(6), 0, LONG_MAX, n))
            return fail("'" + escaped(line.substr(6)) + "' is not a level number");
        if (n < 0 || n > lastlevel)
            return fail("level " + line.substr(6) + " is out of range (0 to " + std::to_string(lastlevel) + ")");
        demo.level = int(n);
    }

    while (std::getline(in, line)) {
        ++number;
        // Cut before the line is split, so a '#' ends the line even in the middle of a token:
        // "S#x" is the token "S".
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            std::string keys = token;
            long count = 1;
            const size_t star = token.find('*');
            // "-*20" splits at 1 into the keys "-" and the count 20. "S*", "S*0" and "S*2*3" are
            // all refused, as the count must be digits alone and at least 1.
            if (star != std::string::npos) {
                keys = token.substr(0, star);
                if (!wholenumber(token.substr(star + 1), 1, LONG_MAX, count))
                    return fail("bad count in '" + escaped(token) + "'");
            }
            unsigned bits = 0;
            if (!keysof(keys, bits))
                return fail("'" + escaped(keys) + "' is not '-' or key names (" + keylist() + ") joined by '+'");
            // Subtracts instead of adding, as the sum could overflow with a count near LONG_MAX.
            // The passes never exceed the limit, so the difference is never negative: after 999990
            // passes, "-*20" is refused because 20 > 10.
            if (count > maxpasses - long(demo.passes.size()))
                return fail("the demo is longer than " + std::to_string(maxpasses) + " passes");
            demo.passes.insert(demo.passes.end(), size_t(count), bits);
        }
    }
    return true;
}

bool readdemo(const char* path, Demo& demo, std::string& error)
{
    std::string text;
    // The text is parsed only if it was read whole, so error comes from the one step that failed.
    return readtext(path, maxdemobytes, text, error) && parsedemo(text, path, demo, error);
}

bool parsetokens(int level, const char* const* tokens, int count, const char* name, Demo& demo, std::string& error)
{
    // Goes through parsedemo() as text, so the level and the tokens meet the same checks as those
    // of a file. Level 3 with "S" and "-*3" becomes the header, "level 3", "S" and "-*3", a line
    // each.
    std::string text = "ports-demo 1\nlevel " + std::to_string(level) + "\n";
    for (int i = 0; i < count; ++i)
        text += std::string(tokens[i]) + "\n";
    if (!parsedemo(text, name, demo, error))
        return false;
    // Reached with no tokens, or with only blanks and comments, which parsedemo() accepts.
    if (demo.passes.empty())
        demo.passes.push_back(0);
    return true;
}

std::string formatdemo(const Demo& demo)
{
    std::string text = "ports-demo 1\nlevel " + std::to_string(demo.level) + "\n";
    if (!demo.comment.empty())
        text += "# " + demo.comment + "\n";
    int onthisline = 0;
    const size_t n = demo.passes.size();
    for (size_t i = 0; i < n;) {
        // Counts the equal passes from i on: three passes without a key and then S give a run of
        // 3, written "-*3", then a run of 1, written "S" with no count.
        size_t run = 1;
        while (i + run < n && demo.passes[i + run] == demo.passes[i])
            ++run;
        // The break comes before the 21st token, not after the 20th, so a demo that ends on a full
        // line gets just the one newline added after the loop.
        if (onthisline == tokensperline) {
            text += '\n';
            onthisline = 0;
        }
        if (onthisline > 0)
            text += ' ';
        text += demotoken(demo.passes[i]);
        if (run > 1)
            text += "*" + std::to_string(run);
        ++onthisline;
        i += run;
    }
    if (onthisline > 0)
        text += '\n';
    return text;
}

bool writedemo(const char* path, const Demo& demo, std::string& error)
{
    return replacefile(path, formatdemo(demo), error);
}

bool recordable(const std::string& path, const std::vector<std::string>& reads, std::string& error)
{
    struct stat info;
    // lstat() looks at a symbolic link itself, so that it can be refused below. When nothing is
    // there, only canreplace() decides.
    if (!path.empty() && lstat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            // Must be asked apart from the header check, which a demo being replayed would pass.
            // stat() follows links, so a file read through a link is matched too; a name that
            // can't be looked up is skipped.
            for (const std::string& read : reads) {
                struct stat other;
                if (stat(read.c_str(), &other) == 0 && other.st_dev == info.st_dev && other.st_ino == info.st_ino) {
                    error = path + ": the game reads this file" + (read == path ? "" : " (as " + read + ")") +
                            "; a recording may not replace it";
                    return false;
                }
            }
            // Only the demo's header is needed to tell a demo; a file that
            // cannot be read cannot be told one.
            const int fd = openregular(path, O_RDONLY, error);
            if (fd < 0)
                return false;
            // Room enough for the header's 12 characters and its CR LF; a longer first line is cut
            // short but still differs. An empty file or a failed read leaves first empty, and is
            // refused.
            char head[32];
            const ssize_t got = read(fd, head, sizeof head);
            close(fd);
            std::string first(head, got > 0 ? size_t(got) : 0);
            first = first.substr(0, first.find('\n'));
            if (!first.empty() && first.back() == '\r')
                first.pop_back();
            if (first != demoheader) {
                error = path + ": not a demo (its first line is not '" + demoheader +
                        "'); a recording replaces only a demo";
                return false;
            }
        } else if (!S_ISDIR(info.st_mode)) {
            error = path + (S_ISLNK(info.st_mode) ? ": a symbolic link" : ": not a regular file") +
                    "; a recording is written only to a new file or over a demo";
            return false;
        }
    }
    return canreplace(path, error);
}

bool saverecording(const char* path, const Demo& demo, const std::vector<std::string>& reads, std::string& message)
{
    // Asked again: what is there may have changed while the game was played.
    std::string error;
    // On failure error holds the reason from whichever step refused, and it begins every message
    // below.
    if (recordable(path, reads, error) && writedemo(path, demo, error))
        return true;

    // Kept where a new file can be made, rather than lost.
    const std::string text = formatdemo(demo);
    std::vector<std::string> places;
    if (!datahome().empty())
        places.push_back(datahome());
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is unset, empty or relative gives way to /tmp.
    places.push_back(tmp && tmp[0] == '/' ? tmp : "/tmp");
    for (const std::string& place : places) {
        // Why a place failed is dropped, since the message tells why path was not written; an
        // empty name from keepnew() moves on to the next place.
        std::string ignored;
        makedirs(place);
        const std::string kept = keepnew(place, "recording-", ".demo", text, ignored);
        if (!kept.empty()) {
            message = error + "; the recording is kept in " + kept;
            return false;
        }
    }
    message = error + "; the recording is lost";
    return false;
}
