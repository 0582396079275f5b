// The front end: the level select's choices, locked levels, the par taken
// from the walkthroughs, records kept only when beaten, the level's steps
// on the status line, the lines under each picture, the choice after a
// level rolls on, the card of keys and colours, and the camera.
#include "rig.h"
#include "files/demofile.h"
#include "files/settingsfile.h"
#include "screens/front.h"
#include "platform/start.h"
#include "session/seenports.h"
#include "session/sharecode.h"
#include "session/text.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A data directory of the test's own for the progress and the records.
class FrontEnd : public TempDirectory {
protected:
    void SetUp() override
    {
        TempDirectory::SetUp();
        data = std::make_unique<rig::Env>("XDG_DATA_HOME", root.c_str());
        mkdir((root + "/ports").c_str(), 0755);
        rig::startlevel(0);
        rig::forgetkeys();
        forgetclicks();
        keeper() = gamekeeper();
    }
    void TearDown() override
    {
        keeper() = gamekeeper();
        data.reset();
        rig::forgetkeys();
        rig::releaseall();
        TempDirectory::TearDown();
    }

    void reached(int level)
    {
        rig::writefile(root + "/ports/progress", "ports-progress 1\nlevel " + std::to_string(level) + "\n");
    }

    std::unique_ptr<rig::Env> data;     // XDG_DATA_HOME is root while the test runs
};


} // namespace

// The arrows move the choice one level across, a row up or down, and stop
// at the first and the last level.
TEST_F(FrontEnd, ArrowsMoveTheChoice)
{
    reached(24);
    SelectScreen select(0);
    select.draw(rig::canvas(), true);          // lays out the grid: 9 columns on 800 x 600
    struct Step {
        int key;
        int expected;
    };
    const Step steps[] = {
        {KEY_LEFT, 0}, {KEY_RIGHT, 1}, {KEY_RIGHT, 2}, {KEY_DOWN, 11}, {KEY_DOWN, 20}, {KEY_DOWN, 24},
        {KEY_RIGHT, 24}, {KEY_UP, 15}, {KEY_HOME, 0}, {KEY_UP, 0}, {KEY_END, 24},
    };
    for (const Step& s : steps) {
        rig::presskey(select, s.key);
        EXPECT_EQ(select.choice(), s.expected) << "key " << s.key;
    }
}

// Built-in levels above the highest reached are locked and cannot be
// played; below it they count as completed.
TEST_F(FrontEnd, LevelsAboveTheHighestReachedAreLocked)
{
    reached(3);
    SelectScreen select(3);
    EXPECT_FALSE(select.locked(0));
    EXPECT_FALSE(select.locked(3));
    EXPECT_TRUE(select.locked(4));
    EXPECT_TRUE(select.locked(24));
    EXPECT_TRUE(select.completed(2));
    EXPECT_FALSE(select.completed(3));
    rig::presskey(select, KEY_RIGHT);
    rig::presskey(select, KEY_ENTER);
    EXPECT_EQ(select.choice(), 4);
    EXPECT_NE(select.message().find("locked"), std::string::npos) << select.message();
}

// A set from a file has every level open.
TEST_F(FrontEnd, EveryLevelOfAFileIsOpen)
{
    std::string room = "level Small\n|                    |\n| ####               |\n| #SE#               |\n"
                       "| ####               |\n";
    for (int i = 0; i < 16; ++i)
        room += "|                    |\n";
    const std::string text = "ports-levels 1\n" + room + room + room;
    LevelProblem problems[maxlevelproblems];
    ASSERT_EQ(readlevelset(text.data(), text.size(), problems), 0);
    reached(0);
    SelectScreen select(0);
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(select.locked(n)) << n;
    usebuiltinlevels();
}

// Enter plays the chosen level, Esc comes back to the select, and Esc there
// ends the game.
TEST_F(FrontEnd, EnterPlaysTheChosenLevelAndEscComesBack)
{
    reached(5);
    rig::HeadlessLoop loop;
    std::vector<int> levels;             // curlevel at each wait
    loop.atwait = [&](int wait) {
        levels.push_back(curlevel);
        if (wait == 1) {
            rig::tap(KEY_RIGHT);
            rig::tap(KEY_RIGHT);
        }
        if (wait == 2)
            rig::tap(KEY_ENTER);
        if (wait == 4 || wait == 6)
            rig::tap(KEY_ESC);
    };
    EXPECT_EQ(runscreens(std::make_unique<SelectScreen>(0)), 0);
    ASSERT_EQ(loop.waits, 6);
    EXPECT_EQ(levels[2], 2);            // playing level 2
    EXPECT_EQ(levels[3], 2);
}

// Right chooses a level and Enter starts it in the same pass: the play
// screen shows level 1 from its first frame, and the tap of Right was the
// level select's, so the player starts on level 1's Start, (5, 16), rather
// than a step to the right of it.
TEST_F(FrontEnd, ALevelChosenStartsAsItIsOnItsStart)
{
    reached(5);
    rig::HeadlessLoop loop;
    int x = -1, y = -1;
    std::vector<int> first;              // the grid the play screen drew before its first pass
    loop.atwait = [&](int wait) {
        if (wait == 1) {
            rig::tap(KEY_RIGHT);
            rig::tap(KEY_ENTER);
        }
        if (wait == 2)
            first.assign(&display[0][0], &display[0][0] + 120 * 120);
        if (wait == 3) {                 // after the play screen's first pass
            EXPECT_EQ(curlevel, 1);
            x = px;
            y = py;
            rig::tap(KEY_ESC);
        }
        if (wait == 4)
            rig::tap(KEY_ESC);
    };
    EXPECT_EQ(runscreens(std::make_unique<SelectScreen>(0)), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 16);
    // What it showed first was level 1 at its start.
    rig::startlevel(1);
    tick<StageDisplay>();
    EXPECT_TRUE(std::equal(first.begin(), first.end(), &display[0][0]));
}

// The par of each built-in level is the length of its walkthrough in
// demos/, read here with the demo reader.
TEST(Par, IsTheLengthOfEachWalkthrough)
{
    for (int n = 0; n < 24; ++n)
        EXPECT_EQ(levelpar(n), int(rig::walkthrough(n).passes.size())) << "level " << n;
    EXPECT_EQ(levelpar(24), 0);        // the closing screen has none
}

// ---------------------------------------------------------------------------
// Records and their runs
// ---------------------------------------------------------------------------

namespace {

// The records file's lines after its first, each "level HASH STEPS RUN",
// with RUN's own six letters or digits put as "XXXXXX", so that they
// compare.
std::string recordlines(const std::string& text)
{
    std::istringstream in(text);
    std::string l, out;
    std::getline(in, l);
    if (l != "ports-records 3")
        return "first line: " + l;
    while (std::getline(in, l)) {
        const std::size_t dash = l.rfind('-');
        const bool own = dash != std::string::npos && l.size() == dash + 12 && l.compare(dash + 7, 5, ".demo") == 0 &&
                         std::all_of(l.begin() + long(dash) + 1, l.begin() + long(dash) + 7,
                                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        out += (own ? l.substr(0, dash + 1) + "XXXXXX.demo" : l) + "\n";
    }
    return out;
}

// The name of the run a records file gives for a level.
std::string runof(const std::string& text, unsigned long long level)
{
    const std::string start = "level " + hex16(level) + " ";
    const std::size_t at = text.find(start);
    if (at == std::string::npos)
        return "";
    const std::size_t name = text.find(' ', at + start.size()) + 1;
    return text.substr(name, text.find('\n', name) - name);
}

// A demo of the given number of passes with no key.
Demo stillrun(int passes)
{
    Demo run;
    run.passes.assign(std::size_t(passes), 0u);
    return run;
}

} // namespace

// A run is kept only when it beats the record: then it is written under a
// name of its own, the records file names it, and the run it beat goes.
// One that is no better leaves nothing behind.
TEST_F(FrontEnd, RecordsAreWrittenOnlyWhenBeaten)
{
    const std::string path = recordspath(), runs = root + "/ports/runs";
    ASSERT_EQ(path, root + "/ports/records");
    ASSERT_EQ(runsdirectory(path), runs);
    ASSERT_TRUE(saverecord(path, 0xabcull, 25, stillrun(25), stderr));
    const std::string first = rig::readfile(path);
    EXPECT_EQ(recordlines(first), "level 0000000000000abc 25 0000000000000abc-XXXXXX.demo\n");
    const std::string run25 = runof(first, 0xabc);
    EXPECT_EQ(rig::entries(runs), std::set<std::string>{run25});
    EXPECT_EQ(rig::readfile(runs + "/" + run25), formatdemo(stillrun(25)));

    EXPECT_FALSE(saverecord(path, 0xabcull, 30, stillrun(30), stderr));
    EXPECT_FALSE(saverecord(path, 0xabcull, 25, stillrun(25), stderr));
    EXPECT_EQ(rig::readfile(path), first);
    EXPECT_EQ(rig::entries(runs), std::set<std::string>{run25});

    ASSERT_TRUE(saverecord(path, 0xabcull, 19, stillrun(19), stderr));
    ASSERT_TRUE(saverecord(path, 0x1ull, 40, stillrun(40), stderr));
    const std::string now = rig::readfile(path);
    EXPECT_EQ(recordlines(now), "level 0000000000000001 40 0000000000000001-XXXXXX.demo\n"
                                "level 0000000000000abc 19 0000000000000abc-XXXXXX.demo\n");
    const std::string run19 = runof(now, 0xabc);
    EXPECT_NE(run19, run25);
    EXPECT_EQ(rig::entries(runs), (std::set<std::string>{run19, runof(now, 0x1)}));
    EXPECT_EQ(rig::readfile(runs + "/" + run19), formatdemo(stillrun(19)));
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{0xabc, 19}, {0x1, 40}}, {}}));
}

// A run played with a hint is a record of its own, without a run: it never
// takes the place of the best without one, however few its steps, and is
// kept only when it beats the record with a hint.
TEST_F(FrontEnd, RecordsWithAHintAreKeptApart)
{
    const std::string path = recordspath(), runs = root + "/ports/runs";
    ASSERT_TRUE(saverecord(path, 0xabcull, 25, stillrun(25), stderr));
    const std::string run25 = runof(rig::readfile(path), 0xabc);

    EXPECT_TRUE(savehintedrecord(path, 0xabcull, 12, stderr));
    EXPECT_FALSE(savehintedrecord(path, 0xabcull, 12, stderr));
    EXPECT_FALSE(savehintedrecord(path, 0xabcull, 14, stderr));
    EXPECT_TRUE(savehintedrecord(path, 0x1ull, 30, stderr));
    EXPECT_EQ(recordlines(rig::readfile(path)), "level 0000000000000abc 25 0000000000000abc-XXXXXX.demo\n"
                                                "hinted 0000000000000001 30\n"
                                                "hinted 0000000000000abc 12\n");
    EXPECT_EQ(rig::entries(runs), std::set<std::string>{run25});
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{0xabc, 25}}, {{0xabc, 12}, {0x1, 30}}}));

    // A run without a hint, worse than the one with, is still the best.
    ASSERT_TRUE(saverecord(path, 0xabcull, 20, stillrun(20), stderr));
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{0xabc, 20}}, {{0xabc, 12}, {0x1, 30}}}));
    EXPECT_EQ(rig::entries(runs), std::set<std::string>{runof(rig::readfile(path), 0xabc)});

    // B has no best run to play of a level with a record with a hint alone.
    ASSERT_TRUE(savehintedrecord(path, levelhash(0), 9, stderr));
    Demo best;
    std::string file;
    EXPECT_EQ(loadbestrun(path, 0, best, file, stderr), BestRun::None);
}

// A file of the first version names no runs: level HASH's is runs/HASH.demo.
// It is read as it is, and a new record makes it a file of the third; its
// records count passes, and keep them while their levels are not in play.
TEST_F(FrontEnd, RecordsOfTheFirstVersionAreReadAndCarriedOver)
{
    const std::string path = recordspath(), runs = root + "/ports/runs";
    ASSERT_EQ(mkdir(runs.c_str(), 0755), 0);
    rig::writefile(path, "ports-records 1\nlevel 0000000000000abc 25\nlevel 0000000000000def 30\n");
    rig::writefile(runs + "/0000000000000abc.demo", formatdemo(stillrun(25)));
    rig::writefile(runs + "/0000000000000def.demo", formatdemo(stillrun(30)));
    EXPECT_EQ(loadrecordbook(path, stderr), (RecordBook{{0xabc, {25, "0000000000000abc.demo", 0, true}},
                                                        {0xdef, {30, "0000000000000def.demo", 0, true}}}));
    ASSERT_TRUE(saverecord(path, 0xabcull, 20, stillrun(20), stderr));
    const std::string now = rig::readfile(path);
    EXPECT_EQ(recordlines(now), "level 0000000000000abc 20 0000000000000abc-XXXXXX.demo\n"
                                "level 0000000000000def 30 0000000000000def.demo passes\n");
    EXPECT_EQ(rig::entries(runs), (std::set<std::string>{runof(now, 0xabc), "0000000000000def.demo"}));
}

// A file of the second version counts passes, waits included. Read with its
// level in the set in play, a record is counted again as the steps of its
// run; until then it keeps its passes, and a file written meanwhile says so.
// Its best run still plays, and a run must beat its steps to replace it. A
// record with a hint keeps its passes.
TEST_F(FrontEnd, RecordsOfAnOlderFileAreCountedAgainInSteps)
{
    const std::string path = recordspath(), runs = root + "/ports/runs";
    ASSERT_EQ(mkdir(runs.c_str(), 0755), 0);
    // Level 0's walkthrough after a long wait at its start, where nothing
    // but the first pass changes the game: 296 passes, 19 steps.
    Demo slow = rig::walkthrough(0);
    ASSERT_EQ(slow.passes.size(), 19u);
    ASSERT_EQ(slow.passes.front(), 0u);
    slow.passes.insert(slow.passes.begin(), 277, 0u);
    const unsigned long long zero = levelhash(0);
    const std::string run = hex16(zero) + "-aaaaaa.demo";
    rig::writefile(runs + "/" + run, formatdemo(slow));
    rig::writefile(path, "ports-records 2\nlevel " + hex16(zero) + " 296 " + run + "\nhinted " + hex16(zero) + " 300\n");

    // Level 1 alone in play: level 0's record keeps its passes.
    std::vector<std::string> errors;
    ASSERT_TRUE(takesharecode(sharecodeinplay(1, 1), errors));
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{zero, 296}}, {{zero, 300}}}));
    ASSERT_TRUE(saverecord(path, 0xabcull, 5, stillrun(5), stderr));
    std::string text = rig::readfile(path);
    EXPECT_NE(text.find("\nlevel " + hex16(zero) + " 296 " + run + " passes\n"), std::string::npos) << text;

    // The built-in levels in play: 19 steps, and its run still plays.
    usebuiltinlevels();
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{zero, 19}, {0xabc, 5}}, {{zero, 300}}}));
    Demo best;
    std::string file;
    EXPECT_EQ(loadbestrun(path, 0, best, file, stderr), BestRun::Found);
    EXPECT_EQ(best.passes, slow.passes);
    EXPECT_FALSE(saverecord(path, zero, 25, rig::walkthrough(0), stderr)) << "25 steps beat 296 passes, not 19 steps";
    EXPECT_TRUE(savehintedrecord(path, zero, 200, stderr));
    text = rig::readfile(path);
    EXPECT_EQ(text.rfind("ports-records 3\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nlevel " + hex16(zero) + " 19 " + run + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nhinted " + hex16(zero) + " 200\n"), std::string::npos) << text;
    EXPECT_EQ(loadbestrun(path, 0, best, file, stderr), BestRun::Found);
}

// When the records file cannot be written, the run written for it goes
// again: the record and its run stay as they were, together.
TEST_F(FrontEnd, ARecordAndItsRunAreKeptTogetherOrNotAtAll)
{
    const std::string path = recordspath(), runs = root + "/ports/runs";
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
    };
    const Case cases[] = {
        {"the lock is a FIFO",
         [&] {
             std::remove((path + ".lock").c_str());
             ASSERT_EQ(mkfifo((path + ".lock").c_str(), 0644), 0);
         },
         [&] { std::remove((path + ".lock").c_str()); }},
        {"the records file is read-only", [&] { ASSERT_EQ(chmod(path.c_str(), 0444), 0); },
         [&] { ASSERT_EQ(chmod(path.c_str(), 0644), 0); }},
        {"a directory stands where the new records file is renamed",
         [&] {
             ASSERT_EQ(std::rename(path.c_str(), (path + ".aside").c_str()), 0);
             ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
         },
         [&] {
             ASSERT_EQ(rmdir(path.c_str()), 0);
             ASSERT_EQ(std::rename((path + ".aside").c_str(), path.c_str()), 0);
         }},
    };
    ASSERT_TRUE(saverecord(path, 0xabcull, 12, stillrun(12), stderr));
    const std::string records = rig::readfile(path), run12 = runof(records, 0xabc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.block();
        FILE* err = std::tmpfile();
        EXPECT_FALSE(saverecord(path, 0xabcull, 9, stillrun(9), err));
        const std::string said = rig::contents(err);
        std::fclose(err);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("the record is not saved"), std::string::npos) << said;
        c.unblock();
        EXPECT_EQ(rig::readfile(path), records);
        EXPECT_EQ(rig::entries(runs), std::set<std::string>{run12});
        EXPECT_EQ(rig::readfile(runs + "/" + run12), formatdemo(stillrun(12)));
    }
    // And the next run, worse than the lost one, is still compared with the
    // record kept.
    EXPECT_FALSE(saverecord(path, 0xabcull, 13, stillrun(13), stderr));
    EXPECT_TRUE(saverecord(path, 0xabcull, 10, stillrun(10), stderr));
}

// A disk that fills up: with room for the run but not for the records file,
// or for neither, the record and its run are as they were.
TEST_F(FrontEnd, AFullDiskLosesNoRecord)
{
    rig::SmallDisk disk(root + "/ports", 64 << 10);
    if (!disk.why.empty())
        GTEST_SKIP() << disk.why;
    const std::string path = recordspath(), runs = root + "/ports/runs";
    ASSERT_TRUE(saverecord(path, 0xabcull, 12, stillrun(12), stderr));
    const std::string records = rig::readfile(path), run12 = runof(records, 0xabc);
    for (const std::size_t room : {std::size_t(4096), std::size_t(0)}) {
        SCOPED_TRACE(room);
        disk.fill(room);
        FILE* err = std::tmpfile();
        EXPECT_FALSE(saverecord(path, 0xabcull, 9, stillrun(9), err));
        const std::string said = rig::contents(err);
        std::fclose(err);
        EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
        EXPECT_EQ(rig::readfile(path), records);
        EXPECT_EQ(rig::entries(runs), std::set<std::string>{run12});
        EXPECT_EQ(rig::readfile(runs + "/" + run12), formatdemo(stillrun(12)));
    }
}

// A records file that makes no sense is named in one line and counts as
// empty; the next record keeps it aside and starts a new file.
TEST_F(FrontEnd, CorruptRecordsAreKeptAside)
{
    const std::string path = recordspath();
    const std::string junk = "ports-records 2\nlevel zz 3\n";
    rig::writefile(path, junk);
    FILE* err = std::tmpfile();
    EXPECT_EQ(loadrecords(path, err), Records{});
    const std::string said = rig::contents(err);
    EXPECT_NE(said.find(path + ":2:"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

    EXPECT_TRUE(saverecord(path, 7, 5, stillrun(5), err));
    EXPECT_EQ(recordlines(rig::readfile(path)), "level 0000000000000007 5 0000000000000007-XXXXXX.demo\n");
    EXPECT_EQ(rig::readfile(path + ".bad"), junk);
    std::fclose(err);
}

// The records are read on every play and every return to the level select:
// a bad file is named once, until it changes.
TEST_F(FrontEnd, BadRecordsAreNamedOnceUntilTheyChange)
{
    const std::string path = recordspath();
    rig::writefile(path, "ports-records 2\nlevel zz 3\n");
    FILE* err = std::tmpfile();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loadrecords(path, err), Records{});
    {
        PlaySettings settings;
        settings.frontend = true;
        PlayScreen play(settings, Session());
    }
    EXPECT_EQ(rig::contents(err), path + ":2: not 'level HASH STEPS RUN', RUN the name of the level's run "
                                         "(HASH-XXXXXX.demo); no records are shown\n");
    rig::writefile(path, "ports-records 9\n");
    EXPECT_EQ(loadrecords(path, err), Records{});
    EXPECT_EQ(loadrecords(path, err), Records{});
    const std::string said = rig::contents(err);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    std::fclose(err);
}

// A record line is "level", 16 lowercase hex digits, a whole number of
// steps and the name of the level's run, and nothing else but " passes" for
// a record of an older file: a NUL and what follows it is not a number, and
// a level has one record.
TEST_F(FrontEnd, RecordLinesAreReadWhole)
{
    const std::string path = recordspath();
    const std::string good = "level 00000000000000ab 7 00000000000000ab-Zz09aA.demo";
    rig::writefile(path, "ports-records 2\n" + good + "\n");
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{0xab, 7}}, {}}));
    struct Case {
        std::string text;
        int line;
        std::string what;
    };
    const std::string shape = "not 'level HASH STEPS RUN', RUN the name of the level's run (HASH-XXXXXX.demo)";
    const Case cases[] = {
        {good + std::string(1, '\0') + "junk", 2, shape},
        {good + " 8", 2, shape},
        {good + "x", 2, shape},
        {"level 00000000000000AB 7 00000000000000ab-Zz09aA.demo", 2, shape},
        {"level 0000000000000ab 7 00000000000000ab-Zz09aA.demo", 2, shape},
        {"level 00000000000000ab 0 00000000000000ab-Zz09aA.demo", 2, shape},
        {"level 00000000000000ab 7", 2, shape},
        {"level 00000000000000ab 7 00000000000000cd-Zz09aA.demo", 2, shape},     // another level's run
        {"level 00000000000000ab 7 ../00000000000000ab.demo", 2, shape},
        {"level 00000000000000ab 7 00000000000000ab-Zz/9aA.demo", 2, shape},
        {good + "\n" + good, 3, "a second record of level 00000000000000ab (the first is on line 2)"},
        {good + "\nlevel 00000000000000ab 3 00000000000000ab.demo", 3,
         "a second record of level 00000000000000ab (the first is on line 2)"},
        {good + " passes", 2, shape},                                     // not in the second version
        {"hinted 00000000000000ab", 2, "not 'hinted HASH STEPS'"},
        {"hinted 00000000000000ab 0", 2, "not 'hinted HASH STEPS'"},
        {"hinted 00000000000000ab 7 00000000000000ab-Zz09aA.demo", 2, "not 'hinted HASH STEPS'"},
        {"hinted 00000000000000AB 7", 2, "not 'hinted HASH STEPS'"},
        {"hinted 00000000000000ab 5\n" + good + "\nhinted 00000000000000ab 4", 4,
         "a second record with a hint of level 00000000000000ab (the first is on line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rig::writefile(path, "ports-records 2\n" + c.text + "\n");
        FILE* err = std::tmpfile();
        EXPECT_EQ(loadrecords(path, err), Records{});
        EXPECT_EQ(rig::contents(err), path + ":" + std::to_string(c.line) + ": " + c.what + "; no records are shown\n");
        std::fclose(err);
    }
    // In the third version, steps, or passes not yet counted again.
    for (const std::string& third : {good, good + " passes"}) {
        rig::writefile(path, "ports-records 3\n" + third + "\n");
        EXPECT_EQ(loadrecordbook(path, stderr),
                  (RecordBook{{0xab, {7, "00000000000000ab-Zz09aA.demo", 0, third != good}}}));
    }
    rig::writefile(path, "ports-records 3\n" + good + " passes 8\n");
    FILE* bad = std::tmpfile();
    EXPECT_EQ(loadrecords(path, bad), Records{});
    EXPECT_EQ(rig::contents(bad), path + ":2: " + shape + "; no records are shown\n");
    std::fclose(bad);
    // A record with a hint beside the one without, in either order; not in
    // the first version.
    rig::writefile(path, "ports-records 2\nhinted 00000000000000cd 3\n" + good + "\nhinted 00000000000000ab 5\n");
    EXPECT_EQ(loadrecords(path, stderr), (Records{{{0xab, 7}}, {{0xab, 5}, {0xcd, 3}}}));
    rig::writefile(path, "ports-records 1\nhinted 00000000000000ab 5\n");
    FILE* err = std::tmpfile();
    EXPECT_EQ(loadrecords(path, err), Records{});
    EXPECT_EQ(rig::contents(err), path + ":2: not 'level HASH PASSES'; no records are shown\n");
    std::fclose(err);
    rig::writefile(path, "ports-records 1\nlevel 00000000000000ab 7\nlevel 00000000000000ab 5\n");
    err = std::tmpfile();
    EXPECT_EQ(loadrecords(path, err), Records{});
    EXPECT_EQ(rig::contents(err),
              path + ":3: a second record of level 00000000000000ab (the first is on line 2); no records are shown\n");
    std::fclose(err);
}

// B on the level select plays the best run the records name. A run that is
// missing, broken or does not match its record is named in one line and not
// played; the select says so, rather than that there is none.
TEST_F(FrontEnd, ABestRunThatDoesNotMatchItsRecordIsNamedAndNotPlayed)
{
    const Demo walkthrough = rig::walkthrough(0);
    ASSERT_FALSE(walkthrough.passes.empty());
    const int passes = int(walkthrough.passes.size());
    const std::string path = recordspath(), runs = root + "/ports/runs", run = hex16(levelhash(0)) + "-abcdef.demo";
    ASSERT_EQ(mkdir(runs.c_str(), 0755), 0);
    Demo nowhere = walkthrough;
    nowhere.passes.back() = 0;           // the last step not taken: no exit
    Demo longer = walkthrough;
    longer.passes.push_back(0);          // at the exit a pass before its end
    struct Case {
        const char* what;
        int record;                      // 0: none
        std::string run;                 // the run file's text; empty: none
        BestRun found;
        std::string said;                // what stderr gets, after the run's path
    };
    const std::string file = runs + "/" + run;
    const Case cases[] = {
        {"no record", 0, formatdemo(walkthrough), BestRun::None, ""},
        {"the walkthrough as the run", passes, formatdemo(walkthrough), BestRun::Found, ""},
        {"no run", passes, "", BestRun::Bad,
         ": cannot be read: No such file or directory; the best run of level 0 is not played\n"},
        {"not a demo", passes, "hello\n", BestRun::Bad,
         ":1: the first line must be exactly 'ports-demo 1'; the best run of level 0 is not played\n"},
        {"a run shorter than its record", passes + 3, formatdemo(walkthrough), BestRun::Bad,
         ": does not match its record: " + std::to_string(passes) + " passes, fewer than its record of " +
             std::to_string(passes + 3) + " in " + path + "; the best run of level 0 is not played\n"},
        {"a run that does not reach the exit", passes, formatdemo(nowhere), BestRun::Bad,
         ": does not match its record: it does not replay level 0 from its start to its exit; the best run of "
         "level 0 is not played\n"},
        {"a run that reaches it before its end", passes, formatdemo(longer), BestRun::Bad,
         ": does not match its record: it does not replay level 0 from its start to its exit; the best run of "
         "level 0 is not played\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::writefile(path, c.record ? "ports-records 2\nlevel " + hex16(levelhash(0)) + " " +
                                            std::to_string(c.record) + " " + run + "\n"
                                      : "ports-records 2\n");
        std::remove(file.c_str());
        if (!c.run.empty())
            rig::writefile(file, c.run);
        FILE* err = std::tmpfile();
        Demo got;
        std::string named;
        EXPECT_EQ(loadbestrun(path, 0, got, named, err), c.found);
        EXPECT_EQ(rig::contents(err), c.said.empty() ? "" : file + c.said);
        std::fclose(err);
        if (c.found == BestRun::Found) {
            EXPECT_EQ(named, file);
            EXPECT_EQ(got.passes, walkthrough.passes);
        }

        // The select's B: a word why not. (A run found opens the viewer,
        // as the tests of the viewer's own keys do.)
        if (c.found == BestRun::Found)
            continue;
        SelectScreen select(0);
        testing::internal::CaptureStderr();
        rig::presskey(select, KEY_B);
        const std::string stderrsaid = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stderrsaid, c.said.empty() ? "" : file + c.said);
        EXPECT_EQ(select.message(), c.found == BestRun::None
                                        ? "No best run of level 0 yet"
                                        : "Your best run of level 0 is missing or damaged; it is not played");
    }
}

// The status line counts the level's steps: the passes that changed the
// game since it began. A walk into a wall or a wait is none; a restart or a
// death takes back none of those before it, and is one itself.
TEST_F(FrontEnd, TheStepsCountWhatChangedTheGameSinceTheLevelBegan)
{
    rig::startlevel(3);
    PlaySettings settings;
    settings.frontend = true;
    PlayScreen play(settings, Session());
    const auto steps = [&] {
        const std::string line = play.statusline();
        const std::size_t at = line.find("steps ");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 6);
    };
    EXPECT_NE(play.statusline().find("Level 3"), std::string::npos) << play.statusline();
    EXPECT_EQ(steps(), 0);
    // Level 3: one cell left of the Start is the room's wall.
    holdonly({KEY_LEFT});
    for (int i = 0; i < 4; ++i)
        play.pass();
    EXPECT_EQ(px, 1);
    EXPECT_EQ(steps(), 1);
    holdonly({KEY_R});
    play.pass();
    EXPECT_EQ(steps(), 2);              // the restart is a step
    holdonly({});
    play.pass();
    EXPECT_EQ(steps(), 2);
    // Walking right from the Start drops the player onto a Hazard: every
    // pass moves it, up to the death's.
    holdonly({KEY_RIGHT});
    int deaths = 0, passes = 0;
    for (int i = 0; i < 12 && !deaths; ++i, ++passes) {
        play.pass();
        deaths += passevents.died;
    }
    holdonly({});
    ASSERT_EQ(deaths, 1);
    EXPECT_EQ(steps(), 2 + passes);
    EXPECT_NE(play.cueline().find("Back to the start"), std::string::npos) << play.cueline();
}

// Every level's picture on the select is its first frame: each cell in the
// colour of its tile, the player on the Start and the boulder on its
// spawner, on the dark grey of the space around it.
TEST_F(FrontEnd, EachPictureShowsItsLevelInTheGamesColours)
{
    reached(24);
    SelectScreen select(0);
    select.draw(rig::canvas(), true);
    for (int n = 0; n < 25; ++n) {
        int left, top, cell;
        select.picture(n, left, top, cell);
        ASSERT_GE(cell, 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int tile = level[n][y][x];
                int code = tile;
                if (tile == Start)
                    code = Player;
                if (tile == SpawnerLeft || tile == SpawnerRight)
                    code = Boulder;
                const int expected = code > 0 ? colorkey[code] : rig::colour(50, 50, 50);
                ASSERT_EQ(getpixel(buffer, left + cell * x + cell / 2, top + cell * y + cell / 2), expected)
                    << "level " << n << " cell (" << x << ", " << y << ")";
            }
    }
}

// A click on a level's picture chooses it, a click on the chosen level plays
// it; a click elsewhere or with the right button does nothing.
TEST_F(FrontEnd, TheMousePicksALevel)
{
    reached(24);
    SelectScreen select(0);
    select.draw(rig::canvas(), true);
    int x, y, cell;
    select.picture(9, x, y, cell);
    const auto click = [](int atx, int aty, int flags) {
        mouse_x = atx;
        mouse_y = aty;
        mouse_callback(flags);
    };
    click(x + 3, y + 3, MOUSE_FLAG_RIGHT_DOWN);
    click(2, 2, MOUSE_FLAG_LEFT_DOWN);               // the title, no level
    select.pass();
    EXPECT_EQ(select.choice(), 0);
    click(x + 3, y + 3, MOUSE_FLAG_LEFT_DOWN);
    select.pass();
    EXPECT_EQ(select.choice(), 9);
    EXPECT_EQ(curlevel, 0);
    click(x + 20 * cell - 1, y + 20 * cell - 1, MOUSE_FLAG_LEFT_DOWN);
    select.pass();
    EXPECT_EQ(curlevel, 9);                          // level 9 reset to be played
    EXPECT_EQ(levelendtimer, 0);
}

namespace {

// The keys (KEY_*) that give a pass's input bits.
std::vector<int> keysof(unsigned input)
{
    static const struct {
        unsigned bit;
        int key;
    } keys[] = {{InLeft, KEY_LEFT}, {InRight, KEY_RIGHT}, {InW, KEY_W}, {InS, KEY_S}, {InA, KEY_A},
                {InD, KEY_D},       {InShift, KEY_LSHIFT}, {InE, KEY_E}, {InR, KEY_R}};
    std::vector<int> held;
    for (const auto& k : keys)
        if (input & k.bit)
            held.push_back(k.key);
    return held;
}

// Whether a line under a picture is made of whole words of the text, or of
// whole words and the ellipsis.
bool wholewords(const std::string& line, const std::string& text)
{
    const std::string dots = "\xe2\x80\xa6";
    std::string words = line;
    if (words.size() >= dots.size() && words.compare(words.size() - dots.size(), dots.size(), dots) == 0)
        words.erase(words.size() - dots.size());
    const std::size_t at = text.find(words);
    if (words.empty() || at == std::string::npos)
        return false;
    const std::size_t end = at + words.size();
    return (at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ');
}

} // namespace

// Under every picture, on every screen: the title in whole words (cut only
// with an ellipsis), and what matters of a level with a record all there,
// the best (or solved, with no record kept) and the par, each line as wide as
// its tile allows.
TEST_F(FrontEnd, TheLinesUnderEachPictureKeepSolvedBestAndPar)
{
    reached(5);
    Demo run;
    run.level = 0;
    run.passes.assign(40, 0u);
    ASSERT_TRUE(saverecord(recordspath(), levelhash(0), 140, run, stderr));
    ASSERT_TRUE(saverecord(recordspath(), levelhash(3), 77, run, stderr));
    const struct {
        int width, height;
    } screens[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        BITMAP* target = create_bitmap(size.width, size.height);
        ASSERT_NE(target, nullptr);
        BitmapCanvas canvas(target);
        SelectScreen select(0);
        select.draw(canvas, true);
        const TextStyle style{select.labelsize(), black};
        for (int n = 0; n < levelcount; ++n) {
            int titlelines = 0;
            const std::vector<std::string> lines = select.labels(canvas, n, titlelines);
            std::string all;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TextStyle drawn{style.size, black, int(i) < titlelines};
                EXPECT_LE(canvas.textwidth(drawn, lines[i]), select.labelwidth()) << lines[i];
                all += " " + lines[i] + " ";
            }
            const std::string title = std::to_string(n) + " " + leveltitle[n];
            EXPECT_TRUE(wholewords(lines.front(), title)) << lines.front();
            const struct {
                int level;
                std::vector<std::string> facts;
            } expected[] = {
                {0, {"best 140", "par " + std::to_string(levelpar(0))}},
                {3, {"best 77", "par " + std::to_string(levelpar(3))}},
                {4, {"solved", "par " + std::to_string(levelpar(4))}},
                {6, {"locked"}},
            };
            for (const auto& e : expected)
                if (e.level == n) {
                    for (const std::string& fact : e.facts)
                        EXPECT_NE(all.find(" " + fact + " "), std::string::npos) << fact << " of level " << n << " in" << all;
                }
        }
        destroy_bitmap(target);
    }
}

// A level played through rolls on to the next; back on the select, the
// choice is the level the player left.
TEST_F(FrontEnd, BackFromALevelThatRolledOnTheNextIsChosen)
{
    reached(0);
    const Demo run = rig::walkthrough(0);
    rig::HeadlessLoop loop;
    SelectScreen* select = nullptr;
    auto owned = std::make_unique<SelectScreen>(0);
    select = owned.get();
    int enter = 0, esc = 0, chosen = -1;
    loop.atwait = [&](int wait) {
        if (wait == 1) {
            rig::tap(KEY_ENTER);
            enter = wait;
            return;
        }
        const std::size_t pass = std::size_t(wait - enter - 1);
        holdonly(pass < run.passes.size() ? keysof(run.passes[pass]) : std::vector<int>{});
        if (!esc && curlevel == 1 && levelendtimer == 0) {
            holdonly({});
            rig::tap(KEY_ESC);
            esc = wait;
        } else if (esc && wait == esc + 1) {
            chosen = select->choice();
            endgame();
        } else if (wait > 200) {
            endgame();
        }
    };
    EXPECT_EQ(runscreens(std::move(owned)), 0);
    ASSERT_NE(esc, 0) << "level 1 was never reached";
    EXPECT_EQ(chosen, 1);
}

// The card shows before level 0 the first time a player of the front end
// starts it, and never again; nor before any other level, nor without the
// front end.
TEST_F(FrontEnd, TheCardShowsTheFirstTimeLevelZeroStarts)
{
    const rig::Env config("XDG_CONFIG_HOME", root.c_str());
    gamesettings() = GameSettings{};
    EXPECT_FALSE(cardbefore(0)) << "not in the front end";
    frontoptions().menu = true;
    EXPECT_FALSE(cardbefore(1));
    EXPECT_TRUE(cardbefore(0));
    EXPECT_FALSE(cardbefore(0));
    std::FILE* err = std::tmpfile();
    EXPECT_TRUE(loadsettings(settingspath(), err).cardseen) << "kept for the next start";
    std::fclose(err);
    frontoptions().menu = false;
    gamesettings() = GameSettings{};
}

// Under the card the game stands still, the keys held do nothing, and any
// key puts it away; help (F1 or '?') brings it back.
TEST_F(FrontEnd, UnderTheCardTheGameStandsStill)
{
    PlaySettings settings;
    settings.frontend = true;
    settings.card = true;
    PlayScreen play(settings, Session(0));
    ASSERT_TRUE(play.cardshown());
    holdonly({KEY_RIGHT});
    for (int i = 0; i < 5; ++i)
        play.pass();
    EXPECT_EQ(play.game().position(), 0u);
    rig::presskey(play, KEY_SPACE);
    EXPECT_FALSE(play.cardshown());
    play.pass();
    EXPECT_EQ(play.game().position(), 1u);
    EXPECT_EQ(play.game().state().px, 6) << "a step right of level 0's Start, (5, 11)";
    holdonly({});
    rig::presskey(play, KEY_F1);
    EXPECT_TRUE(play.cardshown());
    rig::presskey(play, KEY_ESC);
    EXPECT_FALSE(play.cardshown()) << "Esc puts the card away";
    rig::presskey(play, KEY_SLASH, false, '?');
    EXPECT_TRUE(play.cardshown());
}

// The front end's play: the level's cells through the camera, each cell
// painted as the look paints it, as large as fit; on 1920 x 1080 level 0's
// cells are 50 pixels or more. With the symbols, port A seen through the
// ports is in port A's colour (a wide screen shows it, left of the level).
TEST_F(FrontEnd, TheCameraFillsTheScreenWithTheLevel)
{
    PlaySettings settings;
    settings.frontend = true;
    PlayScreen play(settings, Session(0));
    // Port A in the left wall, port B in the right one.
    for (unsigned keys : {0u, unsigned(InA), 0u, 0u, 0u, 0u, unsigned(InShift | InD)})
        play.step(keys);
    for (int i = 0; i < 16; ++i)
        play.step(0);
    ASSERT_TRUE(paon && pbon);
    const struct {
        int width, height;
        bool symbols;
    } cases[] = {{1920, 1080, false}, {1920, 1080, true}, {1920, 300, false}, {1920, 300, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height) + (k.symbols ? ", symbols" : ""));
        BITMAP* target = create_bitmap(k.width, k.height);
        ASSERT_NE(target, nullptr);
        BitmapCanvas canvas(target);
        frontoptions().symbols = k.symbols;
        ASSERT_TRUE(play.draw(canvas, true));
        const View view = placeview(canvas, level[0], keyline(bindings(), "levels"));
        const Camera& c = view.camera;
        if (k.height == 1080) {
            EXPECT_GE(c.cell, 50);
        }
        const DrawLook& look = lookinforce();
        EXPECT_EQ(look.symbols, k.symbols);
        int marked[displaysize][displaysize];
        std::memcpy(marked, display, sizeof marked);
        markportaseen(marked);
        BITMAP* one = create_bitmap(c.cell, c.cell);
        BitmapCanvas onecanvas(one);
        int seen = 0, cells = 0;
        for (int x = 0; x < c.columns; ++x)
            for (int y = 0; y < c.rows; ++y) {
                const int dx = c.column + x, dy = c.row + y;
                const int left = c.left + x * c.cell, top = c.top + y * c.cell;
                if (dx < 0 || dy < 0 || dx >= displaysize || dy >= displaysize || top < view.above ||
                    top + c.cell > target->h - view.below || left < 0 || left + c.cell > target->w)
                    continue;
                // The cell as the look paints it on its own.
                const int code = k.symbols ? marked[dx][dy] : display[dx][dy];
                const Rgb& b = look.palette->background;
                clear_to_color(one, makecol(b.r, b.g, b.b));
                drawcells(onecanvas, 0, 0, c.cell, dx, dy, 1, 1, look, k.symbols ? marked : display);
                for (int py = 0; py < c.cell; ++py)
                    for (int px = 0; px < c.cell; ++px)
                        ASSERT_EQ(getpixel(target, left + px, top + py), getpixel(one, px, py))
                            << "display cell (" << dx << ", " << dy << ") code " << code << " pixel " << px << ", "
                            << py;
                ++cells;
                seen += code == PortASeen;
            }
        EXPECT_GT(cells, 100);
        if (k.symbols && k.height == 300) {
            EXPECT_GT(seen, 0) << "port A seen through the ports, in port A's look";
        }
        destroy_bitmap(one);
        destroy_bitmap(target);
    }
    frontoptions().symbols = false;
}

// ---------------------------------------------------------------------------
// Saves that fail
// ---------------------------------------------------------------------------

namespace {

// A play screen of the front end on built-in level n, the progress kept.
std::unique_ptr<PlayScreen> frontplay(int n)
{
    PlaySettings settings;
    settings.frontend = true;
    settings.saveprogress = true;
    return std::make_unique<PlayScreen>(settings, Session(n));
}

// Plays a level's walkthrough to its exit.
void walkthrough(PlayScreen& play, const Demo& run)
{
    for (unsigned keys : run.passes)
        play.step(keys);
}

// On through the pause after an exit, to the next level's first pass.
void pastthepause(PlayScreen& play)
{
    while (play.game().state().levelendtimer > 0)
        play.step(0);
}

// Passes of play with no key held.
void idle(PlayScreen& play, int passes)
{
    for (int i = 0; i < passes; ++i)
        play.pass();
}

std::string progressfile(int n) { return "ports-progress 1\nlevel " + std::to_string(n) + "\n"; }

// "" when the text holds the part, else what it is instead.
std::string holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos ? "" : "'" + part + "' not in '" + text + "'";
}

} // namespace

// A progress save that fails is said on the cue line, is tried again every
// few seconds of play and at the next level, and the player is told when it
// succeeds; one failure stops no later save. As root, and as an ordinary
// user, whose rights the system checks: the progress file is read-only.
TEST_F(FrontEnd, AProgressSaveThatFailsIsSaidTriedAgainAndTold)
{
    // Read now: nobody may not reach the source tree's demos.
    const Demo runs[] = {rig::walkthrough(0), rig::walkthrough(1), rig::walkthrough(2)};
    const auto body = [&runs](const std::string& progress) -> std::string {
        keeper() = gamekeeper();
        rig::writefile(progress, progressfile(0));
        if (chmod(progress.c_str(), 0444) != 0)
            return "chmod";
        const auto play = frontplay(0);
        walkthrough(*play, runs[0]);
        const std::string failed = "Not saved yet: your progress to level 1 (" + progress + ": read-only; not replaced)";
        if (const std::string wrong = holds(play->cueline(), failed); !wrong.empty())
            return "after level 0: " + wrong;
        // The file writable again: saved within five seconds of play, and said.
        chmod(progress.c_str(), 0644);
        idle(*play, 50);
        if (rig::readfile(progress) != progressfile(1))
            return "after five seconds: " + rig::readfile(progress);
        if (const std::string wrong = holds(play->cueline(), "Saved now: your progress to level 1"); !wrong.empty())
            return "told: " + wrong;
        // Failing again at level 1, then fine at level 2: saved at once.
        chmod(progress.c_str(), 0444);
        pastthepause(*play);
        walkthrough(*play, runs[1]);
        if (const std::string wrong = holds(play->cueline(), "Not saved yet: your progress to level 2"); !wrong.empty())
            return "after level 1: " + wrong;
        chmod(progress.c_str(), 0644);
        pastthepause(*play);
        walkthrough(*play, runs[2]);
        if (rig::readfile(progress) != progressfile(3))
            return "after level 2: " + rig::readfile(progress);
        return holds(play->cueline(), "Saved now: your progress to level 3");
    };
    EXPECT_EQ(body(root + "/ports/progress"), "");

    const std::string why = rig::cannotactasnobody();
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(openroot());
    const passwd* nobody = getpwnam("nobody");
    const std::string dir = root + "/ports";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const rig::Env data("XDG_DATA_HOME", root.c_str());
    EXPECT_EQ(rig::asnobodysays([&] { return body(dir + "/progress"); }), "");
}

// A record is called a new best only once it is kept. While another game
// holds the records' lock, the run waits, the cue line says so, and it is
// kept once the lock is free: not lost.
TEST_F(FrontEnd, ARecordIsANewBestOnlyOnceItIsKept)
{
    const std::string records = recordspath(), lock = records + ".lock";
    const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const auto play = frontplay(0);
    walkthrough(*play, rig::walkthrough(0));
    const int steps = levelpar(0);
    EXPECT_EQ(play->cueline(), "Level complete in " + std::to_string(steps) + " steps (par " + std::to_string(steps) +
                                   ").   Not saved yet: your record of level 0 (" + std::to_string(steps) +
                                   " steps) (" + lock + ": cannot be locked: another program holds it); tried again "
                                   "in a moment");
    EXPECT_EQ(rig::readfile(records), "");
    close(held);
    idle(*play, 50);
    EXPECT_EQ(recordlines(rig::readfile(records)),
              "level " + hex16(levelhash(0)) + " " + std::to_string(steps) + " " + hex16(levelhash(0)) + "-XXXXXX.demo\n");
    EXPECT_NE(play->cueline().find("Saved now: your record of level 0 (" + std::to_string(steps) + " steps)"),
              std::string::npos)
        << play->cueline();
    EXPECT_EQ(play->game().records().best, (std::map<unsigned long long, int>{{levelhash(0), steps}}));
}

// An unreadable progress file is named once, though --continue reads it and
// the level select reads it again.
TEST_F(FrontEnd, AnUnreadableProgressFileIsNamedOnce)
{
    rig::writefile(root + "/ports/progress", "ports-progress 1\nlevel x\n");
    const rig::Env config("XDG_CONFIG_HOME", root.c_str());
    std::string said;
    {
        rig::Stderr err;
        char program[] = "ports", menu[] = "--menu", resume[] = "--continue";
        char* argv[] = {program, menu, resume, nullptr};
        EXPECT_EQ(prepare(3, argv), -1);
        SelectScreen select(startinglevel());
        said = err.said();
    }
    options = Options{};
    gamesettings() = GameSettings{};
    muted = false;
    EXPECT_EQ(said, root + "/ports/progress:2: 'x' is not a level from 0 to 24; starting at level 0\n");
}
