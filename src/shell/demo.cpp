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
    std::istringstream in(text);
    std::string line;
    int number = 0;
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
        if (!wholenumber(line.c_str() + 6, 0, LONG_MAX, n))
            return fail("'" + line.substr(6) + "' is not a level number");
        if (n < 0 || n > lastlevel)
            return fail("level " + line.substr(6) + " is out of range (0 to " + std::to_string(lastlevel) + ")");
        demo.level = int(n);
    }

    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            std::string keys = token;
            long count = 1;
            const size_t star = token.find('*');
            if (star != std::string::npos) {
                keys = token.substr(0, star);
                if (!wholenumber(token.c_str() + star + 1, 1, LONG_MAX, count))
                    return fail("bad count in '" + token + "'");
            }
            unsigned bits = 0;
            if (!keysof(keys, bits))
                return fail("'" + keys + "' is not '-' or key names (" + keylist() + ") joined by '+'");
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
    return readtext(path, maxdemobytes, text, error) && parsedemo(text, path, demo, error);
}

bool parsetokens(int level, const char* const* tokens, int count, const char* name, Demo& demo, std::string& error)
{
    std::string text = "ports-demo 1\nlevel " + std::to_string(level) + "\n";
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
    std::string text = "ports-demo 1\nlevel " + std::to_string(demo.level) + "\n";
    if (!demo.comment.empty())
        text += "# " + demo.comment + "\n";
    int onthisline = 0;
    const size_t n = demo.passes.size();
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && demo.passes[i + run] == demo.passes[i])
            ++run;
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
