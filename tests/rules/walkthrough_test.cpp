// The walkthroughs of the built-in levels, replayed through the game's own
// pass and checked against their check lines: each reaches its level's exit
// on its last pass and not before, and the whole game played from them ends
// on the closing screen. A walkthrough edited by one token is caught at the
// check line after the edit.
#include "rules/pass.h"
#include "session/checks.h"
#include "session/demo.h"
#include "rules/game.h"
#include "session/session.h"
#include "files/demofile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Walkthrough = Demo;

// A walkthrough read with the game's demo reader; a fault fails the test.
Walkthrough readwalkthrough(const std::string& path)
{
    Walkthrough w;
    std::string error;
    if (!readdemo(path.c_str(), w, error))
        ADD_FAILURE() << error;
    return w;
}

std::string demopath(const std::string& name) { return std::string(DEMO_DIR) + "/" + name; }

class WalkthroughTest : public ::testing::Test {
protected:
    // A replay of the walkthrough from its level's start, as at start-up.
    void start(const Walkthrough& w, const std::string& name = "walkthrough") { replay = Session(w, name); }

    // The next pass; false at the end, or when it differs from its check line.
    bool replaypass() { return replay.forward() && replay.mismatch().empty(); }

    Session replay{0};
};

// The passes of the check lines a walkthrough of n passes has: every 100th
// and the last.
std::vector<size_t> checkpasses(size_t n)
{
    std::vector<size_t> passes;
    for (size_t p = 100; p < n; p += 100)
        passes.push_back(p);
    passes.push_back(n);
    return passes;
}

std::vector<size_t> checkpasses(const Walkthrough& w)
{
    std::vector<size_t> passes;
    for (const DemoCheck& c : w.checks)
        passes.push_back(c.pass);
    return passes;
}

TEST_F(WalkthroughTest, EachLevelsWalkthroughReachesTheExitOnItsLastPass)
{
    for (int n = 0; n <= 23; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.demo", n);
        SCOPED_TRACE(name);
        const Walkthrough w = readwalkthrough(demopath(name));
        ASSERT_EQ(w.level, n);
        ASSERT_FALSE(w.passes.empty());
        EXPECT_EQ(checkpasses(w), checkpasses(w.passes.size()));
        start(w);
        for (size_t i = 0; i + 1 < w.passes.size(); ++i) {
            ASSERT_TRUE(replaypass()) << replay.mismatch();
            ASSERT_EQ(levelendtimer, 0) << "the exit is reached at pass " << i + 1 << " of " << w.passes.size();
            ASSERT_EQ(curlevel, n);
        }
        ASSERT_TRUE(replaypass()) << replay.mismatch();
        EXPECT_EQ(levelendtimer, 20) << "the last pass does not reach the exit";
        EXPECT_EQ(curlevel, n);
        EXPECT_EQ(replay.checksmatched(), w.checks.size());
    }
}

// A step is a pass that changes the game. No pass of a shortest
// walkthrough leaves the game as it was (the keys held aside): by the rules,
// each moves, flies or runs something down, so every pass is a step and the
// par, the walkthrough's length, is the same in steps as in passes.
TEST_F(WalkthroughTest, EveryPassOfTheShortestWalkthroughsIsAStep)
{
    for (int n = 0; n < builtinlastlevel; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.demo", n);
        SCOPED_TRACE(name);
        const Walkthrough w = readwalkthrough(demopath(name));
        ASSERT_FALSE(w.passes.empty());
        EXPECT_EQ(levelpar(n), int(w.passes.size()));
        startfromlevel(n);
        for (size_t i = 0; i < w.passes.size(); ++i) {
            // The hashes of the state before and after the pass, each with
            // the pass's keys.
            GameState held = savestate();
            held.input = w.passes[i];
            restorestate(held);
            const unsigned long long before = statehash();
            gamepass<everystage & ~StageDisplay>(w.passes[i]);
            EXPECT_NE(statehash(), before) << "pass " << i + 1 << " changes nothing";
        }
        EXPECT_EQ(levelendtimer, levelendpause);
        // The steps the game counts.
        start(w);
        while (replaypass()) {
        }
        EXPECT_EQ(replay.stepsplayed(), w.passes.size());
        EXPECT_EQ(replay.levelsteps(), w.passes.size());
    }
}

// The joined walkthroughs with the 20 passes of each pause between them:
// every level is played in turn, and the last pass starts the closing screen.
TEST_F(WalkthroughTest, TheFullGameDemoPlaysFromTheFirstLevelToTheClosingScreen)
{
    const Walkthrough w = readwalkthrough(demopath("fullgame.demo"));
    ASSERT_EQ(w.level, 0);
    EXPECT_EQ(checkpasses(w), checkpasses(w.passes.size()));
    start(w);
    int reached = 0;
    for (size_t i = 0; i < w.passes.size(); ++i) {
        ASSERT_TRUE(replaypass()) << replay.mismatch();
        if (curlevel != reached) {
            ASSERT_EQ(curlevel, reached + 1) << "at pass " << i + 1;
            reached = curlevel;
            ASSERT_TRUE(curlevel < 24 || i + 1 == w.passes.size()) << "the closing screen comes early";
        }
    }
    EXPECT_EQ(curlevel, 24);
    EXPECT_EQ(replay.checksmatched(), w.checks.size());
}

// One token edited just before a check line: other keys in as many passes
// make the game differ there (the keys of the pass are part of the state),
// and the replay stops at that line; one pass more or fewer makes the check
// line's pass number wrong, and the demo is refused at that line.
TEST_F(WalkthroughTest, AnEditedWalkthroughIsCaughtAtItsCheckLine)
{
    struct Case {
        const char* file;
        size_t check;                    // the check line after the edited token
    };
    const Case cases[] = {{"fullgame.demo", 200}, {"fullgame.demo", 1100}, {"level05.demo", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", the check after pass " + std::to_string(c.check));
        std::FILE* f = std::fopen(demopath(c.file).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string text;
        for (int ch; (ch = std::fgetc(f)) != EOF;)
            text += char(ch);
        std::fclose(f);

        // The check line, and the last token of the line before it.
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        const std::string prefix = "= " + std::to_string(c.check) + " ";
        size_t at = 0;
        while (at < lines.size() && lines[at].rfind(prefix, 0) != 0)
            ++at;
        ASSERT_LT(at, lines.size()) << "no check line after pass " << c.check;
        ASSERT_GT(at, 0u);
        std::string& before = lines[at - 1];
        const size_t last = before.rfind(' ') == std::string::npos ? 0 : before.rfind(' ') + 1;
        const std::string token = before.substr(last);
        const size_t star = token.find('*');
        const std::string keys = token.substr(0, star), count = star == std::string::npos ? "" : token.substr(star);
        const int line = int(at) + 1;

        const auto edited = [&](const std::string& replacement) {
            std::string whole;
            for (size_t i = 0; i < lines.size(); ++i)
                whole += (i == at - 1 ? before.substr(0, last) + replacement : lines[i]) + "\n";
            return whole;
        };

        // Other keys.
        Walkthrough w;
        std::string error;
        ASSERT_TRUE(parsedemo(edited((keys == "-" ? "E" : "-") + count), c.file, w, error)) << error;
        start(w, c.file);
        size_t played = 0;
        while (replaypass())
            ++played;
        EXPECT_EQ(replay.mismatch(), std::string(c.file) + ":" + std::to_string(line) +
                                     ": the game differs from the recording after pass " + std::to_string(c.check));
        EXPECT_EQ(played, c.check - 1);
        EXPECT_EQ(replay.position(), c.check);

        // One pass more.
        EXPECT_FALSE(parsedemo(edited(token + " -"), c.file, w, error));
        EXPECT_EQ(error.rfind(std::string(c.file) + ":" + std::to_string(line) + ": ", 0), 0u) << error;
    }
}

} // namespace
