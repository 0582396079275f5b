// Demos: the keys of every pass, written and read as text.
//
//   ports-demo 1
//   level 3
//   # a comment runs to the end of its line
//   - S -*3 LSHIFT+D -*20
//
// One token per pass: "-" for no key, or key names joined by "+", each token
// optionally followed by "*N" to repeat it N times. A recording on a level
// set from a file names the set in a third line, "levels HASH"; a check line
// "= P HASH" gives the game state's hash after pass P.
#include "session/demo.h"

#include "rules/game.h"
#include "session/text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int tokensperline = 20;

std::string where(const char* name, int line) { return std::string(name) + ":" + std::to_string(line) + ": "; }

bool keysof(const std::string& text, unsigned& keys)
{
    keys = 0;
    if (text == "-")
        return true;
    size_t start = 0;
    for (;;) {
        const size_t plus = text.find('+', start);
        const std::string name = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int which = -1;
        for (int i = 0; i < inputkeys; ++i)
            if (name == inputkeynames[i])
                which = i;
        if (which < 0 || (keys & (1u << which)))
            return false;
        keys |= 1u << which;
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
    demo = Demo{};
    std::size_t at = 0;                  // where the next line starts in text
    std::string line;
    int number = 0;
    // The next line, without its '\n'; false at the end of the text.
    const auto getline = [&]() {
        if (at >= text.size())
            return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, at, end - at);
        at = end + 1;
        return true;
    };
    auto failat = [&](int at, const std::string& what) {
        error = where(name, at) + what;
        return false;
    };
    auto fail = [&](const std::string& what) { return failat(number, what); };

    // The header: the format's name and version, then the start level. A
    // line may end in CR LF, as one saved on another system does.
    const auto headerline = [&]() {
        ++number;
        if (!getline())
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    if (!headerline() || line != demoheader)
        return fail(std::string("the first line must be exactly '") + demoheader + "'");
    if (!headerline() || line.compare(0, 6, "level ") != 0)
        return fail("the second line must be 'level N'");
    long startlevel;
    const std::string levelgiven = line.substr(6);
    if (!wholenumber(levelgiven, 0, LONG_MAX, startlevel))
        return fail("'" + escaped(levelgiven) + "' is not a level number");

    // The body, and first maybe the set the demo was recorded on.
    bool body = false;                   // a line after the header has been read
    bool headcomment = false;            // a comment line before the first pass has been read
    std::vector<std::string> tokens;
    while (getline()) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string comment;
        bool commented = false;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            // Carriage returns at the end are the line's end, however many
            // there are: a comment that kept one would be read back without
            // it once written.
            comment = line.substr(hash + 1);
            while (!comment.empty() && comment.back() == '\r')
                comment.pop_back();
            if (!comment.empty() && comment[0] == ' ')
                comment.erase(0, 1);
            commented = true;
            line.erase(hash);
        }
        // The tokens: what lies between white space, as the C locale has it.
        tokens.clear();
        for (std::size_t i = 0; i < line.size();) {
            const auto blank = [&](std::size_t k) { return std::strchr(" \t\v\f\r", line[k]) && line[k]; };
            while (i < line.size() && blank(i))
                ++i;
            std::size_t end = i;
            while (end < line.size() && !blank(end))
                ++end;
            if (end > i)
                tokens.emplace_back(line, i, end - i);
            i = end;
        }

        if (!tokens.empty() && tokens[0] == "levels") {
            if (body)
                return fail("the 'levels' line must be the third line, right after 'level N'");
            if (tokens.size() != 2 || !hexnumber(tokens[1], demo.levelset) || commented || line != "levels " + tokens[1])
                return fail("the third line must be 'levels' and the set's 16 hex digits (0-9, a-f), one blank apart");
            demo.fromlevelset = true;
            body = true;
            continue;
        }
        body = true;

        if (!tokens.empty() && tokens[0] == "=") {
            // A check line: "= PASS HASH", after the passes read so far.
            long pass;
            DemoCheck check{0, 0, number};
            if (tokens.size() != 3 || !wholenumber(tokens[1], 0, LONG_MAX, pass) ||
                !hexnumber(tokens[2], check.hash))
                return fail("a check line is '= PASS HASH': the pass, and the state's hash in 16 hex digits (0-9, a-f)");
            if (demo.passes.empty())
                return fail("a check line must follow a pass");
            if (size_t(pass) != demo.passes.size())
                return fail("the check line is after pass " + std::to_string(demo.passes.size()) + ", not pass " +
                            escaped(tokens[1]));
            if (!demo.checks.empty() && demo.checks.back().pass == size_t(pass))
                return fail("a second check line after pass " + escaped(tokens[1]));
            check.pass = size_t(pass);
            demo.checks.push_back(check);
        } else {
            for (const std::string& token : tokens) {
                if (token == "=")
                    return fail("a check line '= PASS HASH' must be a line of its own");
                std::string keys = token;
                long count = 1;
                const size_t star = token.find('*');
                if (star != std::string::npos) {
                    keys = token.substr(0, star);
                    if (!wholenumber(token.substr(star + 1), 1, LONG_MAX, count))
                        return fail("bad count in '" + escaped(token) + "'");
                }
                unsigned bits = 0;
                if (!keysof(keys, bits))
                    return fail("'" + escaped(keys) + "' is not '-' or key names (" + keylist() + ") joined by '+'");
                if (count > maxdemopasses - long(demo.passes.size()))
                    return fail("the demo is longer than " + std::to_string(maxdemopasses) + " passes");
                demo.passes.insert(demo.passes.end(), size_t(count), bits);
            }
        }
        if (!commented)
            continue;
        if (demo.passes.empty()) {
            if (headcomment)
                demo.comment += '\n';
            demo.comment += comment;
            headcomment = true;
        } else if (!demo.notes.empty() && demo.notes.back().pass == demo.passes.size()) {
            // Lines after one pass are one note: a note for each line would
            // take some forty bytes for a line of two.
            demo.notes.back().text += '\n' + comment;
        } else {
            demo.notes.push_back(DemoNote{demo.passes.size(), comment});
        }
    }

    // One empty comment line before the first pass is no comment joined:
    // it is kept as a note before the first pass, written in the same place.
    if (headcomment && demo.comment.empty())
        demo.notes.insert(demo.notes.begin(), DemoNote{0, ""});

    // The set first: a demo of another set may well start on a level this
    // one does not have.
    if (demo.fromlevelset && demo.levelset != levelsethash()) {
        const std::string inplay = builtinlevelsinplay() ? "the built-in one" : hex16(levelsethash());
        return failat(3, "the demo needs the level set " + hex16(demo.levelset) +
                             ", given with --levels FILE; the set in play is " + inplay);
    }
    if (startlevel > lastlevel)
        return failat(2, "level " + levelgiven + " is out of range (0 to " + std::to_string(lastlevel) + ")");
    demo.level = int(startlevel);
    return true;
}

bool parsetokens(int level, const char* const* tokens, int count, const char* name, Demo& demo, std::string& error)
{
    std::string text = std::string(demoheader) + "\nlevel " + std::to_string(level) + "\n";
    for (int i = 0; i < count; ++i)
        text += std::string(tokens[i]) + "\n";
    if (!parsedemo(text, name, demo, error))
        return false;
    if (demo.passes.empty())
        demo.passes.push_back(0);
    return true;
}

std::string formatdemo(const Demo& demo)
{
    std::string text = std::string(demoheader) + "\nlevel " + std::to_string(demo.level) + "\n";
    if (demo.fromlevelset)
        text += "levels " + hex16(demo.levelset) + "\n";
    const auto commentline = [&text](const std::string& comment) {
        text += comment.empty() ? "#\n" : "# " + comment + "\n";
    };
    // Every line of a comment, the empty ones at its end too.
    const auto commentlines = [&commentline](const std::string& comment) {
        for (std::size_t at = 0;;) {
            const std::size_t end = comment.find('\n', at);
            commentline(comment.substr(at, end == std::string::npos ? end : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    };
    if (!demo.comment.empty())
        commentlines(demo.comment);
    int onthisline = 0;
    const auto endline = [&]() {
        if (onthisline > 0)
            text += '\n';
        onthisline = 0;
    };
    const size_t n = demo.passes.size();
    size_t check = 0, note = 0;          // the next of each to write
    for (size_t i = 0;;) {
        // What comes after pass i: its check line, then the notes.
        for (; check < demo.checks.size() && demo.checks[check].pass <= i; ++check)
            if (demo.checks[check].pass == i) {
                endline();
                text += "= " + std::to_string(i) + " " + hex16(demo.checks[check].hash) + "\n";
            }
        for (; note < demo.notes.size() && demo.notes[note].pass <= i; ++note) {
            endline();
            commentlines(demo.notes[note].text);
        }
        if (i == n)
            break;
        // A run ends where a check line or a note comes.
        size_t limit = n;
        if (check < demo.checks.size())
            limit = std::min(limit, demo.checks[check].pass);
        if (note < demo.notes.size())
            limit = std::min(limit, demo.notes[note].pass);
        size_t run = 1;
        while (i + run < limit && demo.passes[i + run] == demo.passes[i])
            ++run;
        if (onthisline == tokensperline)
            endline();
        if (onthisline > 0)
            text += ' ';
        text += demotoken(demo.passes[i]);
        if (run > 1)
            text += "*" + std::to_string(run);
        ++onthisline;
        i += run;
    }
    // Notes after the last pass were written above; those beyond it (none
    // from a file) too.
    for (; note < demo.notes.size(); ++note) {
        endline();
        commentlines(demo.notes[note].text);
    }
    endline();
    return text;
}

const DemoCheck* checkafter(const Demo& demo, size_t pass)
{
    const auto found = std::lower_bound(demo.checks.begin(), demo.checks.end(), pass,
                                        [](const DemoCheck& c, size_t p) { return c.pass < p; });
    return found != demo.checks.end() && found->pass == pass ? &*found : nullptr;
}
