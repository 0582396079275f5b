// The command line: what each option sets, and the refusals, each one line
// naming what is wrong and a hint to ask for --help, with status 2.
#include "rig.h"
#include "platform/start.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Parsed {
    int status;
    Options options;
    std::string out, err;
    std::vector<std::vector<char>> args;  // the options point into these
};

// "PROGRAM ARGS..." as fresh, writable copies in storage (getopt reorders
// them), and the argv that points into them.
std::vector<char*> argvof(const std::string& program, const std::vector<std::string>& args,
                          std::vector<std::vector<char>>& storage)
{
    storage.emplace_back(program.c_str(), program.c_str() + program.size() + 1);
    for (const auto& a : args)
        storage.emplace_back(a.c_str(), a.c_str() + a.size() + 1);
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

// Parses "game ARGS..." with the two streams caught in temporary files.
Parsed parse(const std::vector<std::string>& args)
{
    Parsed p;
    std::vector<char*> argv = argvof("game", args, p.args);

    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(err, nullptr);
    p.options.level = 12345;             // parseoptions must start from the defaults
    p.options.windowed = p.options.mute = p.options.resume = true;
    p.status = parseoptions(int(argv.size() - 1), argv.data(), p.options, out, err);
    p.out = rig::contents(out);
    p.err = rig::contents(err);
    std::fclose(out);
    std::fclose(err);
    return p;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string str(const char* s) { return s ? s : "(none)"; }

std::string describe(const std::vector<std::string>& args)
{
    std::string text = "game";
    for (const auto& a : args)
        text += " '" + a + "'";
    return text;
}

} // namespace

TEST(Options, GoodCommandLinesSetWhatTheySay)
{
    struct Case {
        std::vector<std::string> args;
        bool windowed;
        int scale;
        int level;
        bool resume, mute;
        const char *record, *playdemo, *timedemo;
    };
    const Case cases[] = {
        {{}, false, 1, -1, false, false, nullptr, nullptr, nullptr},
        {{"--windowed"}, true, 1, -1, false, false, nullptr, nullptr, nullptr},
        {{"--windowed", "--scale", "2"}, true, 2, -1, false, false, nullptr, nullptr, nullptr},
        {{"--scale=4", "--windowed"}, true, 4, -1, false, false, nullptr, nullptr, nullptr},
        {{"--windowed", "--scale", "1"}, true, 1, -1, false, false, nullptr, nullptr, nullptr},
        {{"--level", "7"}, false, 1, 7, false, false, nullptr, nullptr, nullptr},
        {{"--level=0"}, false, 1, 0, false, false, nullptr, nullptr, nullptr},
        {{"--level", "24", "--mute"}, false, 1, 24, false, true, nullptr, nullptr, nullptr},
        {{"--continue"}, false, 1, -1, true, false, nullptr, nullptr, nullptr},
        {{"--continue", "--mute", "--windowed"}, true, 1, -1, true, true, nullptr, nullptr, nullptr},
        {{"--record", "a.demo", "--level", "3"}, false, 1, 3, false, false, "a.demo", nullptr, nullptr},
        {{"--record=b.demo", "--continue"}, false, 1, -1, true, false, "b.demo", nullptr, nullptr},
        {{"--playdemo", "c.demo", "--windowed", "--scale", "3"}, true, 3, -1, false, false, nullptr, "c.demo", nullptr},
        {{"--timedemo", "d.demo", "--mute"}, false, 1, -1, false, true, nullptr, nullptr, "d.demo"},
        // Options repeated: the last one counts.
        {{"--level", "2", "--level", "5"}, false, 1, 5, false, false, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.options.windowed, c.windowed);
        EXPECT_EQ(p.options.scale, c.scale);
        EXPECT_EQ(p.options.level, c.level);
        EXPECT_EQ(p.options.resume, c.resume);
        EXPECT_EQ(p.options.mute, c.mute);
        EXPECT_EQ(p.options.levels, nullptr);
        EXPECT_EQ(str(p.options.record), str(c.record));
        EXPECT_EQ(str(p.options.playdemo), str(c.playdemo));
        EXPECT_EQ(str(p.options.timedemo), str(c.timedemo));
    }
}

// The front end, the picture's size and the symbols: --scale is no longer
// tied to a window (in full screen it asks for the desktop's own
// resolution).
TEST(Options, MenuAndScaleToTheScreen)
{
    struct Case {
        std::vector<std::string> args;
        bool menu, windowed, scalegiven, scalefit;
        int scale, level;
        bool symbols;
    };
    const Case cases[] = {
        {{}, false, false, false, false, 1, -1, false},
        {{"--menu"}, true, false, false, false, 1, -1, false},
        {{"--scale", "2"}, false, false, true, false, 2, -1, false},
        {{"--scale", "fit"}, false, false, true, true, 1, -1, false},
        {{"--windowed", "--scale=fit", "--menu", "--level", "3"}, true, true, true, true, 1, 3, false},
        {{"--scale", "fit", "--scale", "3"}, false, false, true, false, 3, -1, false},
        {{"--symbols"}, false, false, false, false, 1, -1, true},
        {{"--menu", "--symbols", "--windowed"}, true, true, false, false, 1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, -1) << p.err;
        EXPECT_EQ(p.options.menu, c.menu);
        EXPECT_EQ(p.options.windowed, c.windowed);
        EXPECT_EQ(p.options.scalegiven, c.scalegiven);
        EXPECT_EQ(p.options.scalefit, c.scalefit);
        EXPECT_EQ(p.options.scale, c.scale);
        EXPECT_EQ(p.options.level, c.level);
        EXPECT_EQ(p.options.symbols, c.symbols);
    }
}

TEST(Options, EditOpensAFileWithALevelTheSoundAndAWindow)
{
    struct Case {
        std::vector<std::string> args;
        int level;
        bool mute;
        int scale;
        bool scalefit;
    };
    const Case cases[] = {
        {{"--edit", "set.txt"}, -1, false, 1, false},
        {{"--edit=set.txt", "--level", "3", "--mute"}, 3, true, 1, false},
        {{"--windowed", "--edit", "set.txt"}, -1, false, 1, false},   // the editor is in a window anyway
        {{"--edit", "set.txt", "--scale", "2"}, -1, false, 2, false},  // its window grows as the game's does
        {{"--edit", "set.txt", "--scale", "fit"}, -1, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(str(p.options.edit), "set.txt");
        EXPECT_EQ(p.options.level, c.level);
        EXPECT_EQ(p.options.mute, c.mute);
        EXPECT_EQ(p.options.scale, c.scale);
        EXPECT_EQ(p.options.scalefit, c.scalefit);
    }
    EXPECT_EQ(parse({"--level", "3"}).options.edit, nullptr);
}

TEST(Options, HelpListsEveryOptionAndTheKeys)
{
    for (const auto& args : {std::vector<std::string>{"--help"}, {"--windowed", "--help", "--level", "3"}}) {
        SCOPED_TRACE(describe(args));
        const Parsed p = parse(args);
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.out.rfind("Usage: game", 0), 0u) << p.out;
        for (const char* option : {"--menu", "--windowed", "--scale N", "--scale fit", "--level N", "--continue",
                                   "--mute", "--record FILE", "--playdemo FILE", "--timedemo FILE", "--edit FILE",
                                   "--help", "--version"})
            EXPECT_NE(p.out.find(option), std::string::npos) << option;
        // The keys that the rules do not use are documented too.
        for (const char* keys : {"R restarts", "Backspace steps back", "M turns the sound", "P pauses", "Esc quits"})
            EXPECT_NE(p.out.find(keys), std::string::npos) << keys;
        // And the demo viewer's.
        for (const char* keys : {"Space pauses", "Right and Left step", "Up and Down", "Esc stops"})
            EXPECT_NE(p.out.find(keys), std::string::npos) << keys;
        EXPECT_NE(p.out.find("ports/progress"), std::string::npos);
    }
}

TEST(Options, VersionIsOneLineWithTheName)
{
    const Parsed p = parse({"--version"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
    ASSERT_EQ(lines(p.out).size(), 1u) << p.out;
    EXPECT_EQ(p.out.rfind("ports ", 0), 0u) << p.out;
    EXPECT_NE(p.out.find_first_of("0123456789"), std::string::npos) << p.out;
}

// Every bad command line: status 2, nothing on standard output, and on the
// error stream one line naming the culprit, then the hint.
TEST(Options, BadCommandLinesAreRefusedWithOneLineNamingThem)
{
    struct Case {
        std::vector<std::string> args;
        const char* named;               // what the first line must contain
    };
    const Case cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"--windowed", "--bogus=3"}, "'--bogus=3'"},
        {{"-x"}, "'-x'"},
        {{"-xy"}, "'-x'"},
        {{"-w"}, "'-w'"},
        {{"stray"}, "'stray'"},
        {{"--level", "3", "extra"}, "'extra'"},
        {{"--help=yes"}, "'--help'"},
        {{"--mute=1"}, "'--mute'"},
        {{"--windowed", "--scale"}, "'--scale'"},
        {{"--level"}, "'--level'"},
        {{"--record"}, "'--record'"},
        {{"--windowed", "--scale", "0"}, "--scale"},
        {{"--windowed", "--scale", "5"}, "'5'"},
        {{"--windowed", "--scale", "two"}, "'two'"},
        {{"--windowed", "--scale", "2x"}, "'2x'"},
        {{"--windowed", "--scale="}, "--scale"},
        {{"--windowed", "--scale", "-2"}, "'-2'"},
        {{"--menu", "--record", "a"}, "--record"},
        {{"--menu", "--playdemo", "a"}, "--playdemo"},
        {{"--timedemo", "a", "--menu"}, "--timedemo"},
        {{"--scale", "fits"}, "'fits'"},
        {{"--level", "-1"}, "'-1'"},
        {{"--level", "seven"}, "'seven'"},
        {{"--level", "3.5"}, "'3.5'"},
        {{"--level", "+3"}, "'+3'"},
        {{"--level", " 3"}, "' 3'"},
        {{"--windowed", "--scale", "+2"}, "'+2'"},
        {{"--lev", "3"}, "'--lev' is ambiguous: --level, --levels"},
        {{"--l=3"}, "'--l=3' is ambiguous: --level, --levels"},
        {{"--level", "99999999999999999999"}, "'99999999999999999999'"},
        {{"--level", ""}, "--level"},
        {{"--level", "3", "--continue"}, "--continue"},
        {{"--record", "a", "--playdemo", "b"}, "--playdemo"},
        {{"--playdemo", "a", "--timedemo", "b"}, "--timedemo"},
        {{"--record", "a", "--timedemo", "b"}, "--timedemo"},
        {{"--playdemo", "a", "--level", "2"}, "--level"},
        {{"--timedemo", "a", "--continue"}, "--continue"},
        {{"--edit"}, "'--edit'"},
        {{"--edit", "a", "--levels", "b"}, "--levels"},
        {{"--levels", "b", "--edit", "a"}, "--levels"},
        {{"--edit", "a", "--continue"}, "--continue"},
        {{"--edit", "a", "--record", "b"}, "--record"},
        {{"--playdemo", "b", "--edit", "a"}, "--playdemo"},
        {{"--edit", "a", "--timedemo", "b"}, "--timedemo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        const auto said = lines(p.err);
        ASSERT_EQ(said.size(), 2u) << p.err;
        EXPECT_EQ(said[0].rfind("game: ", 0), 0u) << said[0];
        EXPECT_NE(said[0].find(c.named), std::string::npos) << said[0];
        EXPECT_NE(said[1].find("game --help"), std::string::npos) << said[1];
    }
}

// A refusal midway through the arguments leaves nothing behind: the next
// command line is read from its start.
TEST(Options, EachParseStartsAfresh)
{
    EXPECT_EQ(parse({"--windowed", "--bogus", "--mute"}).status, 2);
    const Parsed p = parse({"--mute"});
    EXPECT_EQ(p.status, -1);
    EXPECT_TRUE(p.options.mute);
    EXPECT_FALSE(p.options.windowed);
    EXPECT_EQ(parse({"-xy"}).status, 2);
    EXPECT_EQ(parse({"--level", "4"}).options.level, 4);
}

// --levels takes a file, or a share link or its code. An existing file wins
// over a share code read from the same word ("level=mine.txt" in the folder
// the game starts in); a word that names no file and is no good code is
// refused with the code's problem and, unless it is plainly a link or its
// fragment, a line that says how a share code is told apart from a file.
class Start : public TempDirectory {
protected:
    void SetUp() override
    {
        TempDirectory::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        before = here;
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(before.c_str()), 0);
        options = Options{};
        usebuiltinlevels();
        TempDirectory::TearDown();
    }

    // prepare() on "ports ARGS...": its status and what it said.
    int start(const std::vector<std::string>& args, std::string& said)
    {
        std::vector<std::vector<char>> storage;
        std::vector<char*> argv = argvof("ports", args, storage);
        const rig::Env config("XDG_CONFIG_HOME", root.c_str()), data("XDG_DATA_HOME", root.c_str());
        rig::Stderr err;
        const int status = prepare(int(argv.size() - 1), argv.data());
        said = err.said();
        return status;
    }

    std::string before;
};

TEST_F(Start, AFileWinsOverAShareCodeOfTheSameName)
{
    std::string room = "|                    |\n| ####               |\n| #SE#               |\n| ####               |\n";
    for (int i = 0; i < 16; ++i)
        room += "|                    |\n";
    rig::writefile(root + "/level=mine.txt", "ports-levels 1\nlevel Mine\n" + room + "level The end\n" + room);
    std::string said;
    EXPECT_EQ(start({"--levels", "level=mine.txt"}, said), -1);
    EXPECT_EQ(said, "");
    EXPECT_EQ(levelcount, 2);
    EXPECT_STREQ(leveltitle[0], "Mine");

    usebuiltinlevels();
    EXPECT_EQ(start({"--levels", "level=nothere.txt"}, said), 2);
    EXPECT_EQ(said, "share code: character 8 is '.', which no code holds (only A-Z, a-z, 0-9, '-' and '_')\n"
                    "ports: --levels 'level=nothere.txt' names no file, so it was read as a share code (a link or "
                    "code with '#level=', or one that starts with 'level=')\n");
    // A link or its fragment is a code, and is said to be no more than that.
    EXPECT_EQ(start({"--levels", "#level=AAAA"}, said), 2);
    EXPECT_EQ(said, "share code: cut short: copy the whole link\n");
}
