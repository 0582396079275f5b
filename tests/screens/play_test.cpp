// Playing a level from the level select: the status line and the cue, the
// card, help, pause and mute, the level through the camera, a death, the
// exit's sentence and the records, steps back and forward by move, and the
// hint.
#include "screensrig.h"

#include "rules/savedgame.h"
#include "screens/front.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/viewer/viewer.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace screens;

namespace {

// A walk of three steps right to the exit; in a set of two, so that the
// first is no closing screen.
const LevelText walk{"Walk", {"", "", "", "", "", "", "  #######", "  #S..E.#", "  #######"}};

// Two steps right lie a hazard, and the exit beyond it.
const LevelText hazard{"Hazard", {"", "", "", "", "", "", "  ########", "  #S.^.E.#", "  ########"}};

// A room with the exit far left of the start and, a step right of it, a
// hole in the floor over a cage of grates: a player who falls in can never
// leave it, for ports open only on walls and none is beside the cage's cell.
const LevelText trap{"Trap",
                     {"", "", "", "", "", "", "  ##########", "  #E....S..#", "  #######.##", "       #%.%#",
                      "       #%%%#", "       #####"}};

const std::string keys = "Left Right walk   W A S D fire   Left Shift+fire: port B   E close ports   Backspace step "
                         "back   H hint   R restart   Esc levels   F1 help   Shift+Backspace forward";

// Where a level's own cells are (those not Void), in level cells.
struct Extent {
    int firstx = levelsize, firsty = levelsize, lastx = -1, lasty = -1, count = 0;
};
Extent extentof(int n)
{
    Extent e;
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            if (level[n][y][x] != Void) {
                e.firstx = std::min(e.firstx, x), e.lastx = std::max(e.lastx, x);
                e.firsty = std::min(e.firsty, y), e.lasty = std::max(e.lasty, y);
                ++e.count;
            }
    return e;
}

class PlayOnCanvas : public ScreensTest {
protected:
    // Plays level n from the level select, as a player does.
    PlayScreen* play(int n)
    {
        store.reached = std::max(store.reached, n);
        start(std::make_unique<SelectScreen>(n));
        tap("ENTER");
        pass();
        return top<PlayScreen>();
    }

    std::string status() const { return band(canvas, true); }
    std::string cue() const { return band(canvas, false); }
    Rgb cuecolour() const
    {
        const CellsDrawn cells = cellsdrawn(canvas);
        for (const Text& t : canvas.texts())
            if (t.y >= cells.bottom)
                return t.style.colour;
        return Rgb{-1, -1, -1};
    }

    // Level cell (x, y) of the level in play on the canvas: its top-left
    // pixel, from the level's cells as drawn.
    void cellat(int x, int y, int& left, int& top) const
    {
        const CellsDrawn cells = cellsdrawn(canvas);
        const Extent e = extentof(curlevel);
        left = cells.left + (x - e.firstx) * cells.size;
        top = cells.top + (y - e.firsty) * cells.size;
    }

    // The washes over the level: fills in the player's colour that let the
    // cell show through, as the level cells they lie in.
    std::vector<std::pair<int, int>> washed() const
    {
        const CellsDrawn cells = cellsdrawn(canvas);
        const Extent e = extentof(curlevel);
        std::vector<std::pair<int, int>> found;
        for (const Fill& f : canvas.fills())
            if (f.opacity < 255 && f.colour == gamepalette.fill[Player]) {
                const int x = (f.x - cells.left) / cells.size + e.firstx, y = (f.y - cells.top) / cells.size + e.firsty;
                int left, top;
                cellat(x, y, left, top);
                EXPECT_LE(left, f.x);
                EXPECT_LE(top, f.y);
                EXPECT_LE(f.x + f.w, left + cells.size) << "a wash within its cell";
                EXPECT_LE(f.y + f.h, top + cells.size);
                found.emplace_back(x, y);
            }
        return found;
    }
};

std::string parof(int n) { return "par " + std::to_string(levelpar(n)); }

} // namespace

// Above the level: its number and title, the steps so far, the best
// without a hint and with one, and the par. Of three passes with no key, the
// first is a step (it frees the beam to be fired: no fire key is held) and
// the two after it change nothing, and are none. Below it: the keys that
// matter, by the keys bound to them, in the dim colour.
TEST_F(PlayOnCanvas, TheStatusLineAndTheKeyLine)
{
    const std::string title = "Level 0: " + std::string(leveltitle[0]);
    const struct {
        const char* what;
        int best, hinted;
        std::vector<std::pair<Action, const char*>> bound;
        std::string status, cue;
    } cases[] = {
        {"at first", 0, 0, {}, title + "   steps 1   " + parof(0), keys},
        {"with records", 25, 20, {}, title + "   steps 1   best 25   with a hint 20   " + parof(0), keys},
        {"with other keys",
         0,
         0,
         {{FireUp, "I"}, {Hint, "PAD-GUIDE"}, {Back, "Q"}},
         title + "   steps 1   " + parof(0),
         "Left Right walk   I A S D fire   Left Shift+fire: port B   E close ports   Backspace step back   "
         "pad GUIDE hint   R restart   Q levels   F1 help   Shift+Backspace forward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bindings() = Bindings();
        for (const auto& [action, key] : c.bound)
            bindings().bind(action, {Binding{inputof(key)}});
        store.kept = Records{};
        if (c.best)
            store.kept.best[levelhash(0)] = c.best;
        if (c.hinted)
            store.kept.hinted[levelhash(0)] = c.hinted;
        ASSERT_NE(play(0), nullptr);
        passes(3);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(cue(), c.cue);
        EXPECT_EQ(cuecolour(), ink().dim);
        const Text* shown = canvas.textwith("Level 0:");
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->style.bold);
    }
}

// The card of keys and colours shows before the level begins the first time
// a player of the front end starts built-in level 0, and that it was seen is
// kept; a store that cannot keep it is said, and the card shows all the
// same. The game stands still under it, and any key puts it away.
TEST_F(PlayOnCanvas, TheCardShowsTheFirstTime)
{
    const struct {
        const char* what;
        int level;
        bool builtin, seen;
        std::string failure;
        bool card;
    } cases[] = {
        {"level 0, the first time", 0, true, false, "", true},
        {"level 0, the first time, kept nowhere", 0, true, false, "settings: disk full", true},
        {"level 0 again", 0, true, true, "", false},
        {"level 1", 1, true, false, "", false},
        {"level 0 of a set", 0, false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.builtin)
            usebuiltinlevels();
        else
            playset(levelset({walk, walk}));
        store = MemoryStore();
        store.failsettings = c.failure;
        gamesettings().cardseen = c.seen;
        host.complained.clear();
        PlayScreen* screen = play(c.level);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->cardshown(), c.card);
        EXPECT_EQ(canvas.says("How to play"), c.card);
        EXPECT_EQ(gamesettings().cardseen, c.seen || c.card);
        EXPECT_EQ(store.settings.cardseen, c.card && c.failure.empty());
        EXPECT_EQ(host.complained, c.failure.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.failure});
        if (!c.card)
            continue;
        EXPECT_NE(canvas.prose().find("Esc back to the levels"), std::string::npos) << canvas.alltext();
        host.held.insert(inputof("LEFT"));  // held since before the card showed
        passes(3);
        EXPECT_EQ(screen->game().position(), 0u) << "the game stands still under the card";
        EXPECT_TRUE(screen->cardshown());
        release("LEFT");
        tap("ESC");
        pass();
        EXPECT_FALSE(screen->cardshown());
        EXPECT_EQ(top<PlayScreen>(), screen) << "the key that put the card away did nothing else";
        EXPECT_FALSE(canvas.says("How to play"));
        EXPECT_EQ(screen->game().position(), 1u) << "the game goes on";
    }
}

// F1 shows the card while playing, and the game stands still under it; P
// pauses, and M turns the sound off, both said in the cue's colour; sounds
// played with the sound off are not heard.
TEST_F(PlayOnCanvas, HelpPauseAndMute)
{
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    tap("F1");
    pass();
    host.held.insert(inputof("LEFT"));
    passes(3);
    EXPECT_TRUE(screen->cardshown());
    EXPECT_TRUE(canvas.says("How to play"));
    EXPECT_EQ(screen->game().position(), 0u);
    release("LEFT");
    tap("SPACE");
    pass();
    EXPECT_FALSE(screen->cardshown());

    const int start = screen->game().state().px;
    tap("P");
    hold("LEFT");
    passes(3);
    EXPECT_TRUE(screen->paused());
    EXPECT_EQ(cue(), "Paused: P to go on");
    EXPECT_EQ(cuecolour(), ink().cue);
    EXPECT_EQ(screen->game().state().px, start) << "nothing moves while paused";
    tap("P");
    pass();
    EXPECT_EQ(screen->game().state().px, start - 1);
    release("LEFT");
    EXPECT_EQ(cue(), keys);

    tap("M");
    tap("W");
    pass();
    EXPECT_EQ(cue(), "Sound off: M");
    EXPECT_EQ(cuecolour(), ink().cue);
    EXPECT_TRUE(host.played.empty());
    EXPECT_EQ(host.silenced, std::vector<int>{SoundShoot}) << "the shot, not heard";
    tap("P");
    pass();
    EXPECT_EQ(cue(), "Paused: P to go on   Sound off: M");
    tap("P");
    tap("M");
    passes(5);
    EXPECT_FALSE(muted);
    EXPECT_EQ(host.played, std::vector<int>{SoundPort}) << "the beam reached the wall with the sound on";
}

// The level's own cells, with two cells of margin around them (fewer where
// two would make the cells smaller than smallestcell), fill the space
// between the bands of text in square cells as large as fit, in the middle;
// each cell drawn in its place, plainly or as a symbol.
TEST_F(PlayOnCanvas, TheLevelFillsTheCanvasThroughTheCamera)
{
    const struct {
        int width, height;
        bool symbols;
        int least;                           // the cells are at least this large
    } cases[] = {
        {1366, 768, false, 40}, {390, 844, false, 20}, {800, 600, false, 0}, {1920, 1080, false, 80},
        {1366, 768, true, 40},
    };
    const Extent e = extentof(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.symbols ? " with symbols" : ""));
        canvas.resize(c.width, c.height);
        gamesettings().symbols = c.symbols;
        PlayScreen* screen = play(0);
        ASSERT_NE(screen, nullptr);
        // The bands: as wide as the canvas, letting the view show through.
        int above = -1, below = -1;
        for (const Fill& f : canvas.fills())
            if (f.opacity < 255 && f.x == 0 && f.w == c.width) {
                if (f.y == 0)
                    above = f.h;
                else if (f.y + f.h == c.height)
                    below = f.h;
            }
        ASSERT_GT(above, 0);
        ASSERT_GT(below, 0);
        const int space = c.height - above - below;
        int margin = cameramargin, columns = 0, rows = 0, cell = 0;
        for (;; --margin) {
            columns = e.lastx - e.firstx + 1 + 2 * margin;
            rows = e.lasty - e.firsty + 1 + 2 * margin;
            cell = std::min(c.width / columns, space / rows);
            if (cell >= smallestcell || margin == 0)
                break;
        }
        const CellsDrawn cells = cellsdrawn(canvas);
        EXPECT_EQ(cells.size, cell);
        EXPECT_EQ(screen->cellsize(), cell);
        EXPECT_GE(cells.size, c.least);
        EXPECT_EQ(cells.count, e.count) << "every cell of the level, and nothing else that size";
        EXPECT_EQ(cells.left, (c.width - columns * cell) / 2 + margin * cell);
        EXPECT_EQ(cells.top, above + (space - rows * cell) / 2 + margin * cell);
        EXPECT_EQ(cells.right - cells.left, (e.lastx - e.firstx + 1) * cell);
        EXPECT_EQ(cells.bottom - cells.top, (e.lasty - e.firsty + 1) * cell);
        EXPECT_EQ(canvas.symbolcells().size(), c.symbols ? std::size_t(e.count) : 0u);
        for (int y = 0; y < levelsize; ++y)
            for (int x = 0; x < levelsize; ++x) {
                if (level[0][y][x] != Wall && level[0][y][x] != Exit)
                    continue;
                int left, top;
                cellat(x, y, left, top);
                const Palette& palette = c.symbols ? symbolspalette : gamepalette;
                EXPECT_EQ(canvas.pixel(left + 1, top + 1), palette.fill[level[0][y][x]]) << x << ", " << y;
            }
        endall();
    }
}

// A death says so below the level for a moment, with its sound, and the
// player is back on the start.
TEST_F(PlayOnCanvas, ADeathSaysSo)
{
    playset(levelset({hazard, hazard}));
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    const int startx = screen->game().state().px;
    hold("RIGHT");
    passes(2);
    release("RIGHT");
    ASSERT_EQ(screen->game().state().px, startx + 2) << "on the hazard";
    pass();
    EXPECT_EQ(screen->game().state().px, startx);
    EXPECT_EQ(cue(), "Ouch! Back to the start.");
    EXPECT_EQ(cuecolour(), ink().dim);
    EXPECT_EQ(std::count(host.played.begin(), host.played.end(), SoundDead), 1);
    passes(20);
    EXPECT_EQ(cue(), keys);
}

// The exit's step ends the count, and a sentence below the level holds the
// steps against the record; a run that beats the record (or the first)
// is kept through the store, as a run that replays from the level's start
// to its exit. A store that cannot keep it says so in one line, the record
// shown stays as it was and the sentence claims none; the run waits, said
// on the cue line, and is kept once the store takes it, a few seconds on.
TEST_F(PlayOnCanvas, TheExitsSentenceAndTheRecords)
{
    const struct {
        int before;                          // the record kept before (0: none)
        std::string failure;                 // of the store
        std::string sentence;
        int after;                           // the record kept after (0: none)
        std::string best;                    // on the status line after
    } cases[] = {
        {0, "", "Level complete in 3 steps: your first record of it.", 3, "   best 3"},
        {5, "", "Level complete in 3 steps: a new best, 2 steps fewer than before.", 3, "   best 3"},
        {3, "", "Level complete in 3 steps; your best is 3.", 3, "   best 3"},
        {2, "", "Level complete in 3 steps; your best is 2.", 2, "   best 2"},
        {0, "records: disk full", "Level complete in 3 steps.   Not saved yet: your record of level 0 (3 steps) "
                                  "(records: disk full); tried again in a moment", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence + " " + c.failure);
        playset(levelset({walk, walk}));
        const unsigned long long hash = levelhash(0);
        store = MemoryStore();
        store.failrecords = c.failure;
        if (c.before)
            store.kept.best[hash] = c.before;
        host.complained.clear();
        host.played.clear();
        PlayScreen* screen = play(0);
        ASSERT_NE(screen, nullptr);
        hold("RIGHT");
        passes(3);
        release("RIGHT");
        passes(5);
        EXPECT_EQ(screen->cueline(), c.sentence);
        EXPECT_EQ(cuecolour(), ink().cue);
        EXPECT_EQ(status(), "Level 0: Walk   steps 3" + c.best) << "the count stops at the exit's step";
        EXPECT_EQ(std::count(host.played.begin(), host.played.end(), SoundFinish), 1);
        if (c.after)
            EXPECT_EQ(store.kept.best.at(hash), c.after);
        else
            EXPECT_EQ(store.kept.best.count(hash), 0u);
        if (c.after && c.after != c.before) {
            ASSERT_EQ(store.runs.count(hash), 1u);
            EXPECT_TRUE(reachesexit(store.runs[hash]));
            EXPECT_EQ(store.runs[hash].passes.size(), 3u);
        }
        EXPECT_EQ(host.complained,
                  c.failure.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.failure + "; your record of level 0 (3 steps) is not "
                                                                           "saved yet, and is tried again later"});
        passes(levelendpause);
        EXPECT_EQ(screen->game().state().curlevel, 1) << "the next level begins";
        if (!c.failure.empty()) {
            store.failrecords.clear();
            passes(Keeper::retrypasses);
            EXPECT_EQ(store.kept.best.at(hash), 3) << "kept once the store takes it";
            EXPECT_EQ(screen->cueline(), "Saved now: your record of level 0 (3 steps)");
        }
        EXPECT_EQ(store.reached, 0) << "a set's levels are no progress";
        endall();
    }
}

// A built-in level completed is the next one reached, kept through the
// store; its sentence names the par, the length of its shortest
// walkthrough. A store that cannot keep the progress says so once, and on the
// cue line while it waits.
TEST_F(PlayOnCanvas, ABuiltInLevelCompletedIsProgress)
{
    SearchQuestion shortest;
    shortest.kind = SearchQuestion::Hint;
    {
        const KeepGame kept;
        shortest.history.push_back(Session(0).state());
    }
    const SearchVerdict way = answer(shortest);
    ASSERT_EQ(way.kind, SearchVerdict::Solvable);
    const int steps = int(way.walkthrough.size());
    ASSERT_EQ(steps, levelpar(0)) << "the par is the shortest walkthrough's length";
    for (const std::string failure : {"", "progress: disk full"}) {
        SCOPED_TRACE(failure);
        store = MemoryStore();
        store.failprogress = failure;
        host.complained.clear();
        PlayScreen* screen = play(0);
        ASSERT_NE(screen, nullptr);
        for (unsigned k : way.walkthrough)
            screen->step(k);
        pass();
        const std::string sentence =
            "Level complete in " + std::to_string(steps) + " steps (" + parof(0) + "): your first record of it.";
        EXPECT_EQ(screen->cueline(), failure.empty() ? sentence
                                                     : sentence + "   Not saved yet: your progress to level 1 (" +
                                                           failure + "); tried again in a moment");
        EXPECT_EQ(store.reached, failure.empty() ? 1 : 0);
        EXPECT_EQ(host.complained,
                  failure.empty() ? std::vector<std::string>{}
                                  : std::vector<std::string>{failure + "; your progress to level 1 is not saved yet, "
                                                                       "and is tried again later"});
        endall();
    }
}

// Backspace takes back the last move: the steps at the end where no key was
// held, then the last run of steps with the same keys; Shift+Backspace plays
// them again, a move at a time, until a new step is played.
TEST_F(PlayOnCanvas, StepBackAndForwardByMove)
{
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    const int startx = screen->game().state().px;
    hold("LEFT");
    passes(2);
    release("LEFT");
    pass();
    hold("RIGHT");
    pass();
    release("RIGHT");
    passes(2);
    ASSERT_EQ(screen->game().position(), 6u);
    ASSERT_EQ(screen->game().state().px, startx - 1);
    host.played.clear();
    // The passes kept, and the steps among them: the two passes walking left
    // and the one walking right are steps; the passes after them with no key
    // held, and E with no port open, change nothing and are none.
    const struct {
        const char* key;
        int passes, steps, x;
    } moves[] = {
        {"BACKSPACE", 3, 2, startx - 2},       {"BACKSPACE", 0, 0, startx},
        {"BACKSPACE", 0, 0, startx},           {"SHIFT+BACKSPACE", 3, 2, startx - 2},
        {"SHIFT+BACKSPACE", 6, 3, startx - 1}, {"SHIFT+BACKSPACE", 6, 3, startx - 1},
        {"BACKSPACE", 3, 2, startx - 2},       {"E", 4, 2, startx - 2},
        {"SHIFT+BACKSPACE", 4, 2, startx - 2},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        tap(m.key);
        pass();
        EXPECT_EQ(int(screen->game().position()), m.passes);
        EXPECT_EQ(screen->game().state().px, m.x);
        EXPECT_EQ(status(), "Level 0: " + std::string(leveltitle[0]) + "   steps " + std::to_string(m.steps) + "   " +
                                parof(0));
    }
    EXPECT_TRUE(host.played.empty()) << "no sound going back and forth";
}

// H looks for the way on from here, and says so; H again stops looking.
// Found, the cells the player would pass through are washed over the level,
// the cue names the keys of the next moves, and the level is played with a
// hint; H once more plays the way in the viewer, which comes back to where
// it was asked. The level completed then is a record with a hint, kept
// apart from the best, without its run.
TEST_F(PlayOnCanvas, TheHintLooksShowsAndPlaysTheWay)
{
    playset(levelset({walk, walk}));
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    host.answeratpoll = false;
    tap("H");
    pass();
    EXPECT_EQ(cue(), "Looking for the shortest way on from here (H again stops)");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].kind, SearchQuestion::Hint);
    // Asked before the pass that went on meanwhile: every state of the
    // level up to then.
    ASSERT_EQ(host.questions[0].history.size(), screen->game().position());
    pass();
    EXPECT_EQ(cue(), "Looking for the shortest way on from here (H again stops)") << "the game goes on meanwhile";
    tap("H");
    pass();
    EXPECT_EQ(screen->hint().state(), Hinter::None);
    EXPECT_EQ(cue(), keys);
    EXPECT_FALSE(screen->game().playedwithhint());

    host.answeratpoll = true;
    const std::size_t asked = screen->game().position();
    const GameState before = screen->game().state();
    tap("H");
    pass();
    // The way's moves are the solver's to choose among the shortest: every
    // one walks right.
    const std::string way = cue();
    EXPECT_EQ(way.rfind("Way on in 3 steps: Right", 0), 0u) << way;
    EXPECT_EQ(way.substr(way.size() - 20), " (H again: watch it)") << way;
    EXPECT_EQ(cuecolour(), ink().dim);
    const std::vector<std::pair<int, int>> trail{{4, 7}, {5, 7}, {6, 7}};
    EXPECT_EQ(washed(), trail);
    EXPECT_TRUE(screen->game().playedwithhint());
    int cellx, celly;
    cellat(3, 7, cellx, celly);
    EXPECT_EQ(canvas.pixel(cellx + cellsdrawn(canvas).size / 2, celly + cellsdrawn(canvas).size / 2),
              gamepalette.fill[Player]);
    cellat(5, 7, cellx, celly);
    const Rgb wash = canvas.pixel(cellx + cellsdrawn(canvas).size / 2, celly + cellsdrawn(canvas).size / 2);
    EXPECT_NE(wash, gamepalette.fill[Open]) << "the way is seen on black";
    EXPECT_GT(wash.g, wash.r);

    tap("H");
    pass();
    ViewerScreen* viewer = top<ViewerScreen>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->length(), 3u + 10u) << "the way, and a second on the exit";
    int watched = 0;
    while (top<ViewerScreen>() && watched < 40)
        pass(), ++watched;
    EXPECT_EQ(top<PlayScreen>(), screen);
    EXPECT_EQ(screen->game().position(), asked);
    EXPECT_EQ(screen->game().state().px, before.px);
    EXPECT_EQ(curlevel, 0);
    EXPECT_EQ(px, before.px) << "the game as it was asked from";

    hold("RIGHT");
    passes(3);
    release("RIGHT");
    pass();
    // Standing still counts no steps, but for the first pass, which frees the
    // beam to be fired: one step before the hint was asked, three after.
    const int steps = 1 + 3;
    EXPECT_EQ(cue(), "Level complete in " + std::to_string(steps) +
                         " steps with a hint: your first record of it with a hint.");
    EXPECT_EQ(store.kept.hinted[levelhash(0)], steps);
    EXPECT_EQ(store.kept.best.count(levelhash(0)), 0u);
    EXPECT_TRUE(store.runs.empty());
}

// On a touch screen the hint names the touch buttons the player touches,
// not keys: the way's moves and the button that watches it.
TEST_F(PlayOnCanvas, OnATouchScreenTheHintNamesTheButtons)
{
    playset(levelset({walk, walk}));
    host.touch = {{WalkRight, "\u25b6"}, {WalkLeft, "\u25c0"}, {Hint, "\u2726"}};
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    tap("H");
    pass();
    const std::string way = screen->cueline();
    EXPECT_EQ(way.rfind("Way on in 3 steps: \u25b6", 0), 0u) << way;
    EXPECT_NE(way.find(" (\u2726 again: watch it)"), std::string::npos) << way;
    EXPECT_EQ(way.find("Right"), std::string::npos) << way;
}

// A move stops the hint: the way shown was from where the player stood.
TEST_F(PlayOnCanvas, AMoveTakesTheHintAway)
{
    playset(levelset({walk, walk}));
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    tap("H");
    pass();
    ASSERT_EQ(washed().size(), 3u);
    tap("RIGHT");
    pass();
    EXPECT_EQ(screen->hint().state(), Hinter::None);
    EXPECT_TRUE(washed().empty());
    EXPECT_EQ(cue(), keys);
}

// Fallen into the cage there is no way on: the hint says how many steps back
// the nearest state with one is (the step onto the hole, two falling, one
// standing in the cage), which Backspace reaches; from there it finds one.
TEST_F(PlayOnCanvas, WithNoWayOnTheHintSaysHowFarBack)
{
    playset(levelset({trap, trap}));
    PlayScreen* screen = play(0);
    ASSERT_NE(screen, nullptr);
    tap("RIGHT");
    passes(4);
    ASSERT_EQ(screen->game().state().px, 9);
    ASSERT_EQ(screen->game().state().py, 9);
    tap("H");
    pass();
    EXPECT_EQ(cue(), "No way on from here: step back 4 steps (Backspace) to where there is one");
    EXPECT_TRUE(washed().empty());
    EXPECT_TRUE(screen->game().playedwithhint()) << "how far back a way is tells of the way";
    tap("BACKSPACE");
    pass();
    EXPECT_EQ(screen->game().position(), 0u);
    tap("H");
    pass();
    EXPECT_EQ(cue().rfind("Way on in 5 steps: Left", 0), 0u) << cue();
}
