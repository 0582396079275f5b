// Demos: a game played with keys and recorded replays to the same state on
// every pass; the text format folds runs and keeps lines short; a demo that
// is not well made is refused with the line that is wrong.
#include "rig.h"
#include "files/demofile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything a pass can change, and what it played.
struct State {
    int curlevel, levelendtimer;
    int px, py, pm, pmdir;
    bool boulder;
    int bx, by, bdir, bsx, bsy;
    bool shooting, canfire, scol;
    int sx, sy, sdir;
    int pax, pay, padir, paon, pbx, pby, pbdir, pbon;
    unsigned input;
    std::uint64_t display;               // a hash of the display grid
    std::vector<int> plays;

    bool operator==(const State& o) const
    {
        return std::tie(curlevel, levelendtimer, px, py, pm, pmdir, boulder, bx, by, bdir, bsx, bsy, shooting,
                        canfire, scol, sx, sy, sdir, pax, pay, padir, paon, pbx, pby, pbdir, pbon, input, display,
                        plays) ==
               std::tie(o.curlevel, o.levelendtimer, o.px, o.py, o.pm, o.pmdir, o.boulder, o.bx, o.by, o.bdir, o.bsx,
                        o.bsy, o.shooting, o.canfire, o.scol, o.sx, o.sy, o.sdir, o.pax, o.pay, o.padir, o.paon, o.pbx,
                        o.pby, o.pbdir, o.pbon, o.input, o.display, o.plays);
    }
};

std::ostream& operator<<(std::ostream& out, const State& s)
{
    out << "level " << s.curlevel << " pause " << s.levelendtimer << " player " << s.px << "," << s.py << " m" << s.pm
        << "/" << s.pmdir << " boulder " << s.boulder << " " << s.bx << "," << s.by << " beam " << s.shooting << " "
        << s.sx << "," << s.sy << " fire " << s.canfire << " A " << s.paon << " " << s.pax << "," << s.pay << " B "
        << s.pbon << " " << s.pbx << "," << s.pby << " input " << s.input << " plays " << s.plays.size();
    return out;
}

State now()
{
    std::uint64_t h = 1469598103934665603ull;
    for (int x = 0; x < displaysize; ++x)
        for (int y = 0; y < displaysize; ++y)
            h = (h ^ std::uint64_t(display[x][y])) * 1099511628211ull;
    return State{curlevel, levelendtimer, px, py, pm, pmdir, boulder, bx, by, bdir, bsx, bsy, shooting, canfire, scol,
                 sx, sy, sdir, pax, pay, padir, paon, pbx, pby, pbdir, pbon, input, h, rig::sounds()};
}

Demo recorded;

// Puts the input back as the game has it when playing with keys.
struct InputReset {
    ~InputReset() { rig::forgetkeys(); }
};

// A replay in a session of its own, as --playdemo and --timedemo run one.
struct Replay {
    Session session;
    explicit Replay(const Demo& demo, const std::string& name = "demo") : session(demo, name) {}
    // The next pass; false at the end, or when it differs from its check line.
    bool pass() { return session.forward() && session.mismatch().empty(); }
};

// The keys of a pass while playing: held, and tapped between two passes.
struct Play {
    std::vector<int> held;
    std::vector<int> tapped;
};

// Plays on the given level with real key presses, as the play screen of a
// game started with --record does, recording every pass; returns the state
// after each pass.
std::vector<State> playandrecord(int start, const std::vector<Play>& plays)
{
    rig::startlevel(start);
    PlayScreen play{PlaySettings{}, Session()};
    std::vector<State> states;
    for (const Play& p : plays) {
        holdonly(p.held);
        for (int code : p.tapped)
            rig::tap(code);
        rig::forgetsounds();
        play.pass();
        states.push_back(now());
    }
    holdonly({});
    recorded = play.game().recording();
    return states;
}

// Replays a demo through the game's own replay, as --playdemo does, and
// checks every pass against the states of the recorded game.
void replayandcompare(const Demo& demo, const std::vector<State>& states)
{
    rig::startlevel(demo.level);
    Replay replay(demo);
    ASSERT_EQ(demo.passes.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        rig::forgetsounds();
        ASSERT_TRUE(replay.pass()) << "pass " << i + 1;
        ASSERT_EQ(now(), states[i]) << "pass " << i + 1;
    }
    EXPECT_EQ(replay.session.position(), demo.passes.size());
}

// A small generator, so that the varied play is the same on every run.
struct Lcg {
    std::uint32_t s;
    int next(int n)
    {
        s = s * 1664525u + 1013904223u;
        return int((s >> 16) % unsigned(n));
    }
};

// n passes of varied keys: runs of a few passes with some keys held, taps
// now and then, R seldom.
void vary(std::vector<Play>& plays, int n, std::uint32_t seed)
{
    static const int keys[] = {KEY_LEFT, KEY_RIGHT, KEY_W, KEY_S, KEY_A, KEY_D, KEY_LSHIFT, KEY_E};
    Lcg g{seed};
    while (n > 0) {
        Play p;
        for (int k : keys)
            if (g.next(4) == 0)
                p.held.push_back(k);
        if (g.next(40) == 0)
            p.held.push_back(KEY_R);
        const int run = 1 + g.next(6);
        for (int i = 0; i < run && n > 0; ++i, --n) {
            Play q = p;
            if (g.next(5) == 0)
                q.tapped.push_back(keys[g.next(8)]);
            plays.push_back(q);
        }
    }
}

void add(std::vector<Play>& plays, std::vector<int> held, int n = 1)
{
    for (int i = 0; i < n; ++i)
        plays.push_back(Play{held, {}});
}

int count(const std::vector<State>& states, int sample)
{
    int n = 0;
    for (const State& s : states)
        for (int p : s.plays)
            n += p == sample;
    return n;
}

Demo parsed(const std::string& text)
{
    Demo demo;
    std::string error;
    EXPECT_TRUE(parsedemo(text, "t.demo", demo, error)) << error << "\n" << text;
    return demo;
}

} // namespace

// Level 0 played through with keys (a port in the floor, one in the wall,
// through them, Left to the Exit), the pause, then varied play on level 1;
// written, read back and replayed, every pass is the same.
TEST(Demo, RecordedGameThroughAnExitReplaysIdentically)
{
    InputReset reset;
    std::vector<Play> plays;
    add(plays, {});
    plays.push_back(Play{{}, {KEY_S}});  // a tap between passes fires
    add(plays, {}, 3);
    add(plays, {KEY_LSHIFT, KEY_D});
    add(plays, {}, 20);
    add(plays, {KEY_LEFT}, 30);          // on to the Exit, held through the pause
    vary(plays, 260, 7);
    const std::vector<State> states = playandrecord(0, plays);

    ASSERT_GE(count(states, SoundPort), 2) << "the ports did not open";
    ASSERT_EQ(count(states, SoundFinish), 1) << "the Exit was not reached";
    ASSERT_EQ(states.back().curlevel, 1);
    ASSERT_EQ(recorded.passes.size(), plays.size());
    EXPECT_EQ(recorded.passes[1], unsigned(InS));

    const std::string text = formatdemo(recorded);
    const Demo demo = parsed(text);
    EXPECT_EQ(demo.level, 0);
    EXPECT_EQ(demo.passes, recorded.passes);
    replayandcompare(demo, states);
}

// Level 3: walking Right drops the player down the first shaft onto a
// Hazard; then varied play with deaths, restarts, shots and ports.
TEST(Demo, RecordedGameWithDeathsReplaysIdentically)
{
    InputReset reset;
    std::vector<Play> plays;
    add(plays, {KEY_RIGHT}, 10);
    vary(plays, 300, 12345);
    const std::vector<State> states = playandrecord(3, plays);
    ASSERT_GE(count(states, SoundDead), 1) << "no death";
    ASSERT_GE(count(states, SoundShoot), 5);

    const Demo demo = parsed(formatdemo(recorded));
    EXPECT_EQ(demo.level, 3);
    EXPECT_EQ(demo.passes, recorded.passes);
    replayandcompare(demo, states);

    // Through a file, as --record writes it and --playdemo reads it.
    const std::string path = testing::TempDir() + "recorded.demo";
    std::string error;
    ASSERT_TRUE(writedemo(path.c_str(), recorded, error)) << error;
    Demo fromfile;
    ASSERT_TRUE(readdemo(path.c_str(), fromfile, error)) << error;
    EXPECT_EQ(fromfile.level, 3);
    EXPECT_EQ(fromfile.passes, recorded.passes);
    std::remove(path.c_str());
}

// R restarts the level as a reset does, without the death sound, and the
// restart is in the demo like any key.
TEST(Demo, RestartIsAPassLikeAnyOther)
{
    InputReset reset;
    std::vector<Play> plays;
    add(plays, {});
    add(plays, {KEY_S});                 // port A in the floor under the player
    add(plays, {}, 3);
    add(plays, {KEY_RIGHT});
    add(plays, {KEY_R});
    add(plays, {KEY_R, KEY_LEFT}, 2);    // each pass starts from the level's start
    const std::vector<State> states = playandrecord(0, plays);
    EXPECT_EQ(count(states, SoundDead), 0);
    EXPECT_EQ(states[1].paon, 1);
    EXPECT_EQ(states[5].px, 6);
    EXPECT_EQ(states[5].paon, 1);
    EXPECT_EQ(states[6].px, 5);
    EXPECT_EQ(states[6].py, 11);
    EXPECT_EQ(states[6].paon, 0);
    EXPECT_EQ(states[7].px, 4);
    EXPECT_EQ(states[8].px, 4);
    const std::string text = formatdemo(recorded);
    EXPECT_EQ(text, "ports-demo 1\nlevel 0\n- S -*3 RIGHT R LEFT+R*2\n");
    replayandcompare(parsed(text), states);
}

TEST(Demo, FormatFoldsRunsAndKeepsLinesShort)
{
    Demo demo;
    demo.level = 4;
    demo.passes = {0, 0, 0, InLeft, InLeft | InW, InLeft | InW, InShift | InD | InE, InR, 0};
    EXPECT_EQ(formatdemo(demo), "ports-demo 1\nlevel 4\n-*3 LEFT LEFT+W*2 D+LSHIFT+E R -\n");

    demo.passes.clear();
    EXPECT_EQ(formatdemo(demo), "ports-demo 1\nlevel 4\n");

    // 45 runs: lines of 20, 20 and 5 tokens.
    for (int i = 0; i < 45; ++i)
        demo.passes.insert(demo.passes.end(), size_t(1 + i % 3), i % 2 ? unsigned(InRight) : 0u);
    const std::string text = formatdemo(demo);
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<int> tokens;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int n = 0;
        for (std::string w; words >> w;)
            ++n;
        tokens.push_back(n);
    }
    EXPECT_EQ(tokens, (std::vector<int>{20, 20, 5})) << text;
    EXPECT_EQ(parsed(text).passes, demo.passes);
}

// Every set of keys survives the way through text, and a very long run is
// one token.
TEST(Demo, EveryKeySetRoundTrips)
{
    Demo demo;
    demo.level = 24;
    for (unsigned keys = 0; keys < 512; ++keys)
        demo.passes.push_back(keys);
    demo.passes.insert(demo.passes.end(), 100000, unsigned(InLeft | InRight));
    const Demo back = parsed(formatdemo(demo));
    EXPECT_EQ(back.level, 24);
    EXPECT_EQ(back.passes, demo.passes);
    EXPECT_NE(formatdemo(demo).find("LEFT+RIGHT*100000"), std::string::npos);
}

TEST(Demo, ReadsWhatTheFormatAllows)
{
    const unsigned L = InLeft, R = InRight, W = InW, S = InS, A = InA, D = InD, SH = InShift, E = InE, RR = InR;
    struct Case {
        std::string body;                // after "ports-demo 1\nlevel 2\n"
        std::vector<unsigned> passes;
    };
    const Case cases[] = {
        {"", {}},
        {"-", {0}},
        {"- - -", {0, 0, 0}},
        {"-*3", {0, 0, 0}},
        {"LEFT RIGHT W S A D LSHIFT E R", {L, R, W, S, A, D, SH, E, RR}},
        {"W+LEFT LEFT+W LSHIFT+D*2", {L | W, L | W, SH | D, SH | D}},
        {"  \tS*2\t -  \n\n   \nE", {S, S, 0, E}},
        {"# a comment\nA # another - D\n#\nD*01", {A, D}},
        {"LEFT#W\n-", {L, 0}},
        {"R+E+LSHIFT+A+S+W+D+RIGHT+LEFT", {L | R | W | S | A | D | SH | E | RR}},
        {"-\r", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Demo demo;
        std::string error;
        EXPECT_TRUE(parsedemo("ports-demo 1\nlevel 2\n" + c.body, "t.demo", demo, error)) << error;
        EXPECT_EQ(demo.level, 2);
        EXPECT_EQ(demo.passes, c.passes);
    }
    Demo demo;
    std::string error;
    EXPECT_TRUE(parsedemo("ports-demo 1\nlevel 0", "t.demo", demo, error)) << error;
    EXPECT_TRUE(parsedemo("ports-demo 1\nlevel 24\n", "t.demo", demo, error)) << error;
    EXPECT_EQ(demo.level, 24);
    // Lines ending in CR LF, as a demo saved on another system has them.
    EXPECT_TRUE(parsedemo("ports-demo 1\r\nlevel 3\r\nS*2\r\n-\r\n", "t.demo", demo, error)) << error;
    EXPECT_EQ(demo.level, 3);
    EXPECT_EQ(demo.passes, (std::vector<unsigned>{InS, InS, 0}));
}

// Tokens from a command line: each one line of a demo after its header; with
// no pass at all, one pass with no key.
TEST(Demo, TokensAreReadAsLinesOfADemo)
{
    const unsigned L = InLeft, S = InS, W = InW;
    struct Case {
        std::vector<const char*> tokens;
        std::vector<unsigned> passes;
    };
    const Case cases[] = {
        {{}, {0}},
        {{"-"}, {0}},
        {{"# nothing"}, {0}},
        {{"S*2", "-", "LEFT+W"}, {S, S, 0, L | W}},
        {{"- S", "LEFT # W"}, {0, S, L}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        Demo demo;
        std::string error;
        EXPECT_TRUE(parsetokens(7, c.tokens.data(), int(c.tokens.size()), "args", demo, error)) << error;
        EXPECT_EQ(demo.level, 7);
        EXPECT_EQ(demo.passes, c.passes);
    }

    Demo demo;
    std::string error;
    const char* bad[] = {"-", "S", "LEFT+", "-"};
    EXPECT_FALSE(parsetokens(0, bad, 4, "args", demo, error));
    EXPECT_EQ(error.rfind("args:5: ", 0), 0u) << error;
    EXPECT_FALSE(parsetokens(25, bad, 2, "args", demo, error));
    EXPECT_EQ(error.rfind("args:2: ", 0), 0u) << error;
}

// Each bad demo is refused with "NAME:LINE: what is wrong", one line.
TEST(Demo, MalformedDemosAreRefusedWithTheirLine)
{
    const std::string head = "ports-demo 1\nlevel 0\n";
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"\n", 1},
        {"ports-demo 2\nlevel 0\n", 1},
        {"ports-demo 1 \nlevel 0\n", 1},
        {"ports-demo  1\nlevel 0\n", 1},
        {"PORTS-DEMO 1\nlevel 0\n", 1},
        {"ports-demo 1\r\r\nlevel 0\n", 1},
        {"# first\nports-demo 1\nlevel 0\n", 1},
        {"level 0\nports-demo 1\n", 1},
        {"ports-demo 1\n", 2},
        {"ports-demo 1", 2},
        {"ports-demo 1\n- -\n", 2},
        {"ports-demo 1\nlevel\n", 2},
        {"ports-demo 1\nlevel \n", 2},
        {"ports-demo 1\nlevel x\n", 2},
        {"ports-demo 1\nlevel 1 2\n", 2},
        {"ports-demo 1\nlevel 3 # the third\n", 2},
        {"ports-demo 1\nlevel -1\n", 2},
        {"ports-demo 1\nlevel 25\n", 2},
        {"ports-demo 1\nlevel 99999999999999999999\n", 2},
        {"ports-demo 1\nlevel 1.0\n", 2},
        {"ports-demo 1\nlevel +3\n", 2},
        {"ports-demo 1\nlevel 3\r\r\n", 2},
        {head + "FOO\n", 3},
        {head + "- - -\n\n# a comment\n- left\n", 6},
        {head + "ESC\n", 3},
        {head + "M\n", 3},
        {head + "P\n", 3},
        {head + "SHIFT\n", 3},
        {head + "LEFT+\n", 3},
        {head + "+LEFT\n", 3},
        {head + "LEFT++W\n", 3},
        {head + "LEFT,W\n", 3},
        {head + "--\n", 3},
        {head + "-+LEFT\n", 3},
        {head + "*3\n", 3},
        {head + "-*\n", 3},
        {head + "-*0\n", 3},
        {head + "-*-1\n", 3},
        {head + "-*x\n", 3},
        {head + "-*1.5\n", 3},
        {head + "-*3*2\n", 3},
        {head + "-* 3\n", 3},
        {head + "- -*99999999999999999999\n", 3},
        // More than a million passes (over a day of play) in all.
        {head + "-*1000001\n", 3},
        {head + "-*600000\nW*400000 S\n", 4},
        {head + "-\n-\n-*2 W*0x10\n", 5},
        // A NUL is a bad character like any other.
        {std::string("ports-demo 1\nlevel 3\0garbage\n", 29), 2},
        {head + std::string("-*3\0garbage\n", 12), 3},
        {head + std::string("- LEFT\0 -\n", 10), 3},
        // Check lines: "= PASS HASH", a line of its own after that pass.
        {head + "= 0 0123456789abcdef\n", 3},
        {head + "= 1 0123456789abcdef\n-\n", 3},
        {head + "- -\n= 3 0123456789abcdef\n", 4},
        {head + "- -\n= 1 0123456789abcdef\n", 4},
        {head + "-*100\n= 100 0123456789ABCDEF\n", 4},
        {head + "-\n= 1 0123456789abcde\n", 4},
        {head + "-\n= 1 0123456789abcdef0\n", 4},
        {head + "-\n= 1 0x23456789abcdef\n", 4},
        {head + "-\n= 1\n", 4},
        {head + "-\n=\n", 4},
        {head + "-\n= 1 0123456789abcdef 1\n", 4},
        {head + "-\n= +1 0123456789abcdef\n", 4},
        {head + "-\n=1 0123456789abcdef\n", 4},
        {head + "-\n= 1 0123456789abcdef\n= 1 0123456789abcdef\n", 5},
        {head + "- = 1 0123456789abcdef\n", 3},
        {head + "-\n= 1 0123456789abcdef -\n", 4},
        // The set line: the third line, exactly "levels" and 16 hex digits.
        {head + "levels\n", 3},
        {head + "levels 0123\n", 3},
        {head + "levels  0123456789abcdef\n", 3},
        {head + "levels 0123456789ABCDEF\n", 3},
        {head + "levels 0123456789abcdef # set\n", 3},
        {head + "# a comment\nlevels 0123456789abcdef\n", 4},
        {head + "-\nlevels 0123456789abcdef\n", 4},
        // A well-made set line of a set not in play; the set is named before
        // a level this set does not have.
        {head + "levels 0123456789abcdef\n", 3},
        {"ports-demo 1\nlevel 30\nlevels 0123456789abcdef\n-\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Demo demo;
        std::string error;
        EXPECT_FALSE(parsedemo(c.text, "bad.demo", demo, error));
        const std::string where = "bad.demo:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        EXPECT_GT(error.size(), where.size() + 5) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Demo, FilesThatCannotBeReadOrWrittenAreSaidSo)
{
    Demo demo;
    std::string error;
    const std::string missing = testing::TempDir() + "no-such-dir/none.demo";
    EXPECT_FALSE(readdemo(missing.c_str(), demo, error));
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;

    demo.level = 1;
    demo.passes = {InLeft, InLeft};
    error.clear();
    EXPECT_FALSE(writedemo(missing.c_str(), demo, error));
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;

    // An old file is replaced whole.
    const std::string path = testing::TempDir() + "replaced.demo";
    rig::writefile(path, "ports-demo 1\nlevel 5\n" + std::string(5000, '-') + "\n");
    ASSERT_TRUE(writedemo(path.c_str(), demo, error)) << error;
    EXPECT_EQ(rig::readfile(path), "ports-demo 1\nlevel 1\nLEFT*2\n");
    std::remove(path.c_str());
}

// A message quotes the bad text with its control bytes and backslashes
// escaped, and cut to a few dozen characters: a NUL does not end it early,
// and a token of megabytes does not make a line of megabytes.
TEST(Demo, MessagesQuoteBadTextEscapedAndShort)
{
    const std::string head = "ports-demo 1\nlevel 0\n";
    struct Case {
        std::string text;
        std::string said;                  // the whole message
    };
    const Case cases[] = {
        {std::string("ports-demo 1\nlevel 3\0garbage\n", 29), "bad.demo:2: '3\\0garbage' is not a level number"},
        {head + std::string("-*3\0x\n", 6), "bad.demo:3: bad count in '-*3\\0x'"},
        {head + "LEFT\x01\\\n", "bad.demo:3: 'LEFT\\x01\\\\' is not '-' or key names (LEFT RIGHT W S A D LSHIFT E R) joined by '+'"},
        {head + std::string(8 << 20, 'Q') + "\n",
         "bad.demo:3: '" + std::string(40, 'Q') + "...' is not '-' or key names (LEFT RIGHT W S A D LSHIFT E R) joined by '+'"},
        {head + "-*" + std::string(100, '9') + "\n", "bad.demo:3: bad count in '-*" + std::string(38, '9') + "...'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Demo demo;
        std::string error;
        EXPECT_FALSE(parsedemo(c.text, "bad.demo", demo, error));
        EXPECT_EQ(error, c.said);
    }
}

// A FIFO given as a demo would wait for a writer: it is refused at once.
TEST(Demo, FifoIsRefusedWithoutWaiting)
{
    const std::string path = testing::TempDir() + "fifo.demo";
    std::remove(path.c_str());
    {
        rig::FifoWriter fifo(path, "ports-demo 1\nlevel 0\n- S\n");
        Demo demo;
        std::string error;
        EXPECT_FALSE(readdemo(path.c_str(), demo, error));
        EXPECT_EQ(error, path + ": not a regular file");
    }
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Check lines and the set line
// ---------------------------------------------------------------------------

namespace {

std::string hex(unsigned long long h)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", h);
    return text;
}

} // namespace

// A check line follows the pass it checks on a line of its own: runs are
// cut there, and a note (a comment line after the first pass) keeps its
// place; the comment before the first pass may have several lines.
TEST(Demo, CheckLinesAndCommentsAreWrittenAfterTheirPass)
{
    Demo demo;
    demo.level = 4;
    demo.passes.assign(250, 0);
    demo.passes[249] = InLeft;
    demo.checks = {{100, 0x0123456789abcdefull}, {200, 0xfedcba9876543210ull}, {250, 0x1ull}};
    demo.comment = "first\nsecond";
    demo.notes = {{120, "a note"}, {250, ""}};
    const std::string text = formatdemo(demo);
    EXPECT_EQ(text, "ports-demo 1\nlevel 4\n# first\n# second\n-*100\n= 100 0123456789abcdef\n-*20\n# a note\n"
                    "-*80\n= 200 fedcba9876543210\n-*49 LEFT\n= 250 0000000000000001\n#\n");

    const Demo back = parsed(text);
    EXPECT_EQ(back.passes, demo.passes);
    EXPECT_EQ(back.comment, "first\nsecond");
    ASSERT_EQ(back.notes.size(), 2u);
    EXPECT_EQ(back.notes[0].pass, 120u);
    EXPECT_EQ(back.notes[0].text, "a note");
    EXPECT_EQ(back.notes[1].pass, 250u);
    EXPECT_EQ(back.notes[1].text, "");
    ASSERT_EQ(back.checks.size(), 3u);
    const int lines[] = {6, 10, 12};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.checks[i].pass, demo.checks[i].pass);
        EXPECT_EQ(back.checks[i].hash, demo.checks[i].hash);
        EXPECT_EQ(back.checks[i].line, lines[i]);
    }
    EXPECT_EQ(formatdemo(back), text);
    EXPECT_FALSE(back.fromlevelset);
}

// A demo written back (as checkdemo writes one) and written back again is
// the same file: every comment line reads back as it was written, whatever
// carriage returns, blanks or empty lines it has.
TEST(Demo, CommentsAreWrittenBackTheSameEveryTime)
{
    const std::string head = "ports-demo 1\nlevel 0\n";
    struct Case {
        std::string body;
        std::string written;                 // the body once written back
    };
    const Case cases[] = {
        {"#\r\r\n- S\n", "#\n- S\n"},
        {"- S\n#\r\r\r\n", "- S\n#\n"},
        {"# note\r\r\n- S\n", "# note\n- S\n"},
        {"#\n- S\n", "#\n- S\n"},
        {"# first\n#\n- S\n", "# first\n#\n- S\n"},
        {"#\n#\n- S\n", "#\n#\n- S\n"},
        {"#a\n#  two blanks\n- S\n", "# a\n#  two blanks\n- S\n"},
        {"# mid\rline\n- S\n", "# mid\rline\n- S\n"},
        {"# trailing blank \n- S # after a pass\r\n", "# trailing blank \n- S\n# after a pass\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string once = formatdemo(parsed(head + c.body));
        EXPECT_EQ(once, head + c.written);
        const Demo back = parsed(once);
        EXPECT_EQ(formatdemo(back), once);
        const Demo first = parsed(head + c.body);
        EXPECT_EQ(back.comment, first.comment);
        ASSERT_EQ(back.notes.size(), first.notes.size());
        for (std::size_t i = 0; i < back.notes.size(); ++i) {
            EXPECT_EQ(back.notes[i].pass, first.notes[i].pass);
            EXPECT_EQ(back.notes[i].text, first.notes[i].text);
        }
    }
}

// A recording played with keys is written with a check line after every
// 100th pass and after the last, each the hash of the game as it was played
// at that pass; the game is as it was after writing. Read back and
// replayed, every check matches.
TEST(Demo, CheckedRecordingWrittenAndReplayedMatches)
{
    InputReset reset;
    std::vector<Play> plays;
    add(plays, {KEY_RIGHT}, 10);
    vary(plays, 240, 99);
    // As playandrecord, noting the hash after each pass.
    rig::startlevel(3);
    const std::string path = testing::TempDir() + "checked.demo";
    PlaySettings settings;
    settings.atend = recorder(path, {});
    std::vector<unsigned long long> hashes;
    {
        PlayScreen play{settings, Session()};
        for (const Play& p : plays) {
            holdonly(p.held);
            for (int code : p.tapped)
                rig::tap(code);
            play.pass();
            hashes.push_back(statehash());
        }
        holdonly({});
        const GameState before = savestate();
        play.leave();
        EXPECT_EQ(statehash(), hashes.back());
        EXPECT_EQ(std::memcmp(&before, &gamestate, sizeof before), 0) << "writing the checks left the game changed";
    }

    Demo demo;
    std::string error;
    ASSERT_TRUE(readdemo(path.c_str(), demo, error)) << error;
    ASSERT_EQ(demo.passes.size(), 250u);
    ASSERT_EQ(demo.checks.size(), 3u);
    const size_t passes[] = {100, 200, 250};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(demo.checks[i].pass, passes[i]);
        EXPECT_EQ(demo.checks[i].hash, hashes[passes[i] - 1]) << "after pass " << passes[i];
    }
    const std::string text = rig::readfile(path);
    EXPECT_NE(text.find("\n= 100 " + hex(hashes[99]) + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("\n= 250 " + hex(hashes[249]) + "\n"), text.size() - 24) << text;

    rig::startlevel(0);                  // the replay starts from the demo's level, whatever came before
    Replay replay(demo, path);
    size_t played = 0;
    while (replay.pass())
        ++played;
    EXPECT_EQ(played, 250u);
    EXPECT_EQ(replay.session.mismatch(), "");
    EXPECT_EQ(replay.session.checksmatched(), 3u);
    EXPECT_EQ(statehash(), hashes.back());
    char expected[100];
    std::snprintf(expected, sizeof expected, "demo: 250 passes, %zu steps, level %d, player %d %d, 3 checks matched",
                  replay.session.stepsplayed(), curlevel, px, py);
    EXPECT_EQ(replay.session.closingline(-1), expected);
    std::remove(path.c_str());
}

// The closing line of a replay: its passes, then its steps, the level and
// the player's cell, the time, the check lines matched, and whether it
// completed the last level of its set.
TEST(Demo, TheClosingLineSaysThePassesTheStepsAndASetComplete)
{
    rig::startlevel(0);
    px = 10, py = 11;
    const struct {
        std::size_t played, length, steps, checks;
        bool complete;
        long long ms;
        const char* line;
    } cases[] = {
        {69, 69, 19, 1, true, -1, "demo: 69 passes, 19 steps, level 0, player 10 11, 1 check matched, set complete"},
        {69, 69, 19, 0, false, 7, "demo: 69 passes, 19 steps, level 0, player 10 11, 7 ms"},
        {1, 1, 1, 2, false, -1, "demo: 1 passes, 1 step, level 0, player 10 11, 2 checks matched"},
        {10, 69, 4, 1, false, 3, "demo: stopped after 10 of 69 passes, 4 steps, level 0, player 10 11, 3 ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replayline(c.played, c.length, c.steps, c.checks, c.complete, c.ms), c.line);
}

// A check line that does not match stops the replay after its pass, with
// the file's name and the line; the passes before it ran. A demo without
// check lines plays to its end as ever.
TEST(Demo, TheFirstCheckThatDiffersStopsTheReplay)
{
    InputReset reset;
    Demo demo;
    demo.level = 9;                      // the boulder moves in every pass
    demo.passes.assign(230, 0);
    addchecks(demo);
    ASSERT_EQ(demo.checks.size(), 3u);
    demo.checks[1].hash ^= 1;
    const std::string text = formatdemo(demo);
    const Demo read = parsed(text);
    ASSERT_EQ(read.checks[1].line, 6);   // -*100, = 100, -*100, = 200

    Replay replay(read, "boulder.demo");
    size_t played = 0;
    while (replay.pass())
        ++played;
    EXPECT_EQ(played, 199u);
    EXPECT_EQ(replay.session.position(), 200u);
    EXPECT_EQ(replay.session.checksmatched(), 1u);
    EXPECT_EQ(replay.session.mismatch(), "boulder.demo:6: the game differs from the recording after pass 200");
    EXPECT_FALSE(replay.pass());

    demo.checks.clear();
    Replay unchecked(parsed(formatdemo(demo)), "boulder.demo");
    played = 0;
    while (unchecked.pass())
        ++played;
    EXPECT_EQ(played, 230u);
    EXPECT_EQ(unchecked.session.mismatch(), "");
    EXPECT_EQ(unchecked.session.checksmatched(), 0u);
}

namespace {

// A set of two levels: a room with its Start at (4, 10) and its Exit at
// (7, 10), and the same room again.
std::string roomset(char corner = ' ')
{
    std::string room = "level Room\n";
    for (int y = 0; y < 20; ++y) {
        std::string row = "|                    |";
        if (y == 8 || y == 11)
            row = "|  ########          |";
        if (y == 9)
            row = "|  #......#          |";
        if (y == 10)
            row = "|  #.S..E.#          |";
        if (y == 0)
            row[1] = corner;
        room += row + "\n";
    }
    return "ports-levels 1\n" + room + room;
}

bool useset(const std::string& text)
{
    LevelProblem problems[maxlevelproblems];
    return readlevelset(text.data(), text.size(), problems) == 0;
}

struct BuiltinAfter {
    ~BuiltinAfter() { usebuiltinlevels(); }
};

} // namespace

// A recording on a set from a file names the set by its content in its
// third line, and is replayed on that set only: on the built-in set, or on
// a set one cell apart, it is refused at that line with the set it needs.
// A recording on the built-in set has no such line, and neither the
// built-in set nor a set from a file refuses it.
TEST(Demo, ARecordingNamesItsLevelSet)
{
    BuiltinAfter after;
    ASSERT_TRUE(useset(roomset()));
    const unsigned long long set = levelsethash();
    Demo demo;
    demo.level = 0;
    demo.passes = {InRight, InRight, InRight};
    addchecks(demo);
    EXPECT_TRUE(demo.fromlevelset);
    const std::string text = formatdemo(demo);
    EXPECT_EQ(text.rfind("ports-demo 1\nlevel 0\nlevels " + hex(set) + "\nRIGHT*3\n= 3 ", 0), 0u) << text;

    Demo back = parsed(text);
    EXPECT_TRUE(back.fromlevelset);
    EXPECT_EQ(back.levelset, set);
    Replay replay(back, "room.demo");
    while (replay.pass()) {
    }
    EXPECT_EQ(replay.session.mismatch(), "");
    EXPECT_EQ(levelendtimer, 20);        // on the Exit

    std::string error;
    ASSERT_TRUE(useset(roomset('#')));
    EXPECT_FALSE(parsedemo(text, "room.demo", back, error));
    EXPECT_EQ(error.rfind("room.demo:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(hex(set)), std::string::npos) << error;
    EXPECT_NE(error.find(hex(levelsethash())), std::string::npos) << "the set in play is named too: " << error;

    usebuiltinlevels();
    EXPECT_FALSE(parsedemo(text, "room.demo", back, error));
    EXPECT_EQ(error.rfind("room.demo:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(hex(set)), std::string::npos) << error;
    EXPECT_NE(error.find("built-in"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // On the built-in set.
    demo.fromlevelset = true;
    addchecks(demo);
    EXPECT_FALSE(demo.fromlevelset);
    const std::string builtin = formatdemo(demo);
    EXPECT_EQ(builtin.find("levels"), std::string::npos) << builtin;
    EXPECT_TRUE(parsedemo(builtin, "builtin.demo", back, error)) << error;
    ASSERT_TRUE(useset(roomset()));
    EXPECT_TRUE(parsedemo(builtin, "builtin.demo", back, error)) << error;
}

// Nothing the game writes is a demo it would refuse: a demo of comment
// lines within the limits, whose lines grow when written back ("#x" is
// written "# x"), is not written over its file, which stays as it was; and
// its comment lines take no more notes than it has passes.
TEST(Demo, NoDemoIsWrittenLargerThanADemoMayBe)
{
    const std::string path = testing::TempDir() + "comments.demo";
    std::string text = "ports-demo 1\nlevel 0\n- S\n";
    while (text.size() + 3 <= maxdemobytes)
        text += "#x\n";
    rig::writefile(path, text);
    Demo demo;
    std::string error;
    ASSERT_TRUE(readdemo(path.c_str(), demo, error)) << error;
    EXPECT_LE(demo.notes.size(), demo.passes.size() + 1);
    EXPECT_FALSE(writedemo(path.c_str(), demo, error));
    EXPECT_EQ(error, path + ": not written: it would be " + std::to_string(formatdemo(demo).size()) +
                         " bytes and 2 passes, and a demo may be at most 16777216 bytes and 1000000 passes");
    EXPECT_TRUE(rig::readfile(path) == text) << "the demo was written over";
    std::remove(path.c_str());
}

// A recording that a demo could not hold whole is cut to the most passes
// from its start that fit, check lines and all, and what is kept replays to
// its last check line.
TEST(Demo, ARecordingTooLongForADemoIsCutToWhatFits)
{
    Demo demo;
    demo.level = 0;
    for (int i = 0; i < 250; ++i)
        demo.passes.push_back(i % 2 ? unsigned(InLeft | InW) : unsigned(InRight));
    Demo bypasses = demo;
    EXPECT_EQ(addchecksfitting(bypasses, 120, maxdemobytes), 120u);
    EXPECT_EQ(bypasses.passes.size(), 120u);
    ASSERT_FALSE(bypasses.checks.empty());
    EXPECT_EQ(bypasses.checks.back().pass, 120u);

    Demo bybytes = demo;
    const std::size_t kept = addchecksfitting(bybytes, 1000, 600);
    EXPECT_LT(kept, 250u);
    EXPECT_GT(kept, 0u);
    const std::string text = formatdemo(bybytes);
    EXPECT_LE(text.size(), 600u);
    Demo one;
    one.passes.assign(demo.passes.begin(), demo.passes.begin() + long(kept) + 1);
    addchecks(one);
    EXPECT_GT(formatdemo(one).size(), 600u) << "one pass more would still fit";
    Demo back;
    std::string error;
    ASSERT_TRUE(parsedemo(text, "cut", back, error)) << error;
    Session replay(back, "cut");
    while (replay.forward()) {
    }
    EXPECT_EQ(replay.mismatch(), "");
    EXPECT_EQ(replay.checksmatched(), back.checks.size());
    EXPECT_EQ(back.checks.back().pass, kept);

    Demo whole = demo;
    EXPECT_EQ(addchecksfitting(whole), 250u);
}
