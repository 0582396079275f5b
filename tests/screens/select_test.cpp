// The level select: the choice by keys and clicks, locked levels, the lines
// under each picture and at the bottom, watching a walkthrough or a best
// run, the card, the settings, and the choice after a level played.
#include "screensrig.h"

#include "generator/generator.h"
#include "rules/savedgame.h"
#include "screens/front.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/settings/settings.h"
#include "screens/viewer/viewer.h"
#include "session/sharecode.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace screens;

namespace {

// A walk of three steps right to the exit; a set has it more than once, so
// that the levels played are no closing screen.
const LevelText walk{"Walk", {"", "", "", "", "", "", "  #######", "  #S..E.#", "  #######"}};

class SelectOnCanvas : public ScreensTest {
protected:
    SelectScreen* open(int choice)
    {
        start(std::make_unique<SelectScreen>(choice));
        return top<SelectScreen>();
    }

    // The pictures of the levels, in order: each a square of the look's
    // background with the level's cells on it.
    std::vector<Fill> pictures() const { return canvas.squares(gamepalette.background); }

    // The lines under level n's picture: its title lines (bold) and its
    // facts (plain), each as drawn.
    std::vector<Text> labels(int n) const
    {
        const std::vector<Fill> p = pictures();
        const Fill& picture = p[std::size_t(n)];
        const int tile = p[1].x - p[0].x, middle = picture.x + picture.w / 2;
        std::vector<Text> found;
        for (const Text& t : canvas.texts())
            if (t.y > picture.y + picture.h && t.y < picture.y + picture.h + 5 * t.style.size &&
                t.x >= middle - tile / 2 && t.x < middle)
                found.push_back(t);
        return found;
    }

    // The facts under level n's picture, as one line, and their colour.
    std::string facts(int n, Rgb* colour = nullptr) const
    {
        std::string line;
        for (const Text& t : labels(n))
            if (!t.style.bold) {
                line += (line.empty() ? "" : "  ") + t.words;
                if (colour)
                    *colour = t.style.colour;
            }
        return line;
    }

    // The title lines under level n's picture, joined.
    std::string title(int n) const
    {
        std::string line;
        for (const Text& t : labels(n))
            if (t.style.bold)
                line += (line.empty() ? "" : " ") + t.words;
        return line;
    }

    // The middle of level n's picture.
    void middleof(int n, int& x, int& y) const
    {
        const Fill p = pictures()[std::size_t(n)];
        x = p.x + p.w / 2;
        y = p.y + p.h / 2;
    }
};

std::string par(int n) { return "par " + std::to_string(levelpar(n)); }

} // namespace

// The arrows move the choice a level across or a row of pictures up and
// down, Home and End to the first and the last, and stop there (up from the
// top row goes to the first); the chosen picture is framed in the cue's
// colour.
TEST_F(SelectOnCanvas, ArrowsMoveTheChoiceAndItsFrame)
{
    store.reached = 24;
    SelectScreen* select = open(0);
    const std::vector<Fill> p = pictures();
    ASSERT_EQ(int(p.size()), 25);
    int columns = 0;
    while (columns < 25 && p[std::size_t(columns)].y == p[0].y)
        ++columns;
    ASSERT_GT(columns, 1);
    ASSERT_LT(columns, 25);
    const struct {
        const char* key;
        int choice;
    } steps[] = {
        {"LEFT", 0}, {"RIGHT", 1},  {"RIGHT", 2}, {"DOWN", 2 + columns}, {"UP", 2},
        {"UP", 0},   {"END", 24},   {"RIGHT", 24}, {"DOWN", 24},         {"HOME", 0}, {"PAD-RIGHT", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        tap(step.key);
        pass();
        EXPECT_EQ(select->choice(), step.choice);
        const std::vector<Fill> frames = canvas.squares(ink().cue);
        ASSERT_EQ(frames.size(), 1u);
        const Fill chosen = pictures()[std::size_t(step.choice)];
        EXPECT_LT(frames[0].x, chosen.x);
        EXPECT_LT(frames[0].y, chosen.y);
        EXPECT_GT(frames[0].x + frames[0].w, chosen.x + chosen.w);
        EXPECT_GT(frames[0].y + frames[0].h, chosen.y + chosen.h);
    }
}

// A click on a picture chooses its level, and a click on the chosen one
// plays it; a right click, or a click on no picture, does nothing.
TEST_F(SelectOnCanvas, AClickChoosesAndASecondPlays)
{
    store.reached = 24;
    SelectScreen* select = open(0);
    int x, y;
    middleof(7, x, y);
    click(x, y, 2);
    click(x, 1);
    pass();
    EXPECT_EQ(select->choice(), 0);
    click(x, y);
    pass();
    EXPECT_EQ(select->choice(), 7);
    EXPECT_EQ(top<SelectScreen>(), select);
    click(x, y);
    pass();
    PlayScreen* play = top<PlayScreen>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->game().state().curlevel, 7);
    EXPECT_FALSE(host.pointershown) << "the pointer is hidden in play";
}

// Built-in levels above the highest reached are locked: drawn dim, "locked"
// under them in grey, and Enter on one says why instead of playing it,
// until the choice moves. A set from a file has every level open.
TEST_F(SelectOnCanvas, LockedLevelsAreDimAndSayWhy)
{
    store.reached = 3;
    SelectScreen* select = open(3);
    const Rgb white = gamepalette.fill[Wall], dimwhite{85, 85, 85};
    const auto within = [](const Fill& f, const Fill& picture) {
        return f.x >= picture.x && f.y >= picture.y && f.x < picture.x + picture.w && f.y < picture.y + picture.h;
    };
    const auto walls = [&](int n, Rgb colour) {
        const Fill picture = pictures()[std::size_t(n)];
        int count = 0;
        for (const Fill& f : canvas.squares(colour))
            count += within(f, picture);
        return count;
    };
    EXPECT_GT(walls(3, white), 0);
    EXPECT_EQ(walls(3, dimwhite), 0);
    EXPECT_EQ(walls(4, white), 0);
    EXPECT_GT(walls(4, dimwhite), 0) << "a locked level's walls at a third of their colour";
    Rgb colour{};
    EXPECT_EQ(facts(4, &colour), "locked");
    EXPECT_EQ(colour, (Rgb{128, 128, 128}));

    tap("RIGHT");
    tap("ENTER");
    pass();
    EXPECT_EQ(top<SelectScreen>(), select) << "nothing is played";
    const std::string why = "Level 4 is locked: complete level 3 first";
    EXPECT_EQ(select->message(), why);
    const Text* said = canvas.textwith(why);
    ASSERT_NE(said, nullptr) << canvas.alltext();
    EXPECT_EQ(said->style.colour, ink().cue);
    tap("LEFT");
    pass();
    EXPECT_FALSE(canvas.says(why)) << "the line goes when the choice moves";

    playset(levelset({walk, walk, walk}));
    select = open(2);
    for (int n = 0; n < 3; ++n) {
        EXPECT_FALSE(select->locked(n)) << n;
        EXPECT_EQ(facts(n), "") << n << ": neither locked nor done";
    }
    tap("ENTER");
    pass();
    EXPECT_NE(top<PlayScreen>(), nullptr);
}

// Under each picture: the level's number and title in bold, then what the
// player has done there (the best, or that it was solved when no record was
// kept, and the par), whole, in the colour of solved levels or dim; "locked"
// alone above the highest reached.
TEST_F(SelectOnCanvas, TheFactsUnderEachPicture)
{
    store.reached = 5;
    store.kept.best[levelhash(1)] = 30;
    canvas.resize(1920, 1080);
    open(0);
    const struct {
        int level;
        std::string facts;
        Rgb colour;
    } cases[] = {
        {0, "solved  " + par(0), ink().good},
        {1, "best 30  " + par(1), ink().good},
        {5, par(5), ink().dim},
        {6, "locked", Rgb{128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Rgb colour{};
        EXPECT_EQ(facts(c.level, &colour), c.facts);
        EXPECT_EQ(colour, c.colour);
        const std::string heading = title(c.level), whole = std::to_string(c.level) + " " + leveltitle[c.level];
        EXPECT_EQ(heading.rfind(std::to_string(c.level) + " ", 0), 0u) << heading;
        EXPECT_EQ(whole.rfind(heading.substr(0, heading.find("\xe2\x80\xa6")), 0), 0u) << heading;
    }
}

// A level completed with a hint shows that record beside the best, and the
// par, whole, under its picture as on the status line: its facts may take
// three lines, and the title the fourth.
TEST_F(SelectOnCanvas, ARecordWithAHintIsShownWithThePar)
{
    store.reached = 5;
    store.kept.hinted[levelhash(2)] = 12;
    store.kept.best[levelhash(3)] = 40;
    store.kept.hinted[levelhash(3)] = 25;
    for (const auto& [width, height] : {std::pair{800, 600}, {1366, 768}, {1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        canvas.resize(width, height);
        open(0);
        EXPECT_EQ(facts(2), "with a hint 12  " + par(2));
        EXPECT_EQ(facts(3), "best 40  with a hint 25  " + par(3));
        EXPECT_EQ(title(2).rfind("2 ", 0), 0u);
    }
}

// A title too long for its place is broken at spaces onto the lines the
// facts leave, and the last shortened after a word with an ellipsis.
TEST_F(SelectOnCanvas, ALongTitleIsBrokenAndShortened)
{
    LevelText longer = walk;
    longer.title = "A rather long title, far too long for so small a tile";
    std::vector<LevelText> levels(25, walk);
    levels[0] = longer;
    playset(levelset(levels));
    SelectScreen* select = open(1);
    std::vector<std::string> lines;
    for (const Text& t : labels(0)) {
        EXPECT_TRUE(t.style.bold) << t.words << ": no facts, for nothing was done there";
        EXPECT_LE(canvas.textwidth(t.style, t.words), select->labelwidth()) << t.words;
        lines.push_back(t.words);
    }
    ASSERT_EQ(lines.size(), 4u);
    std::string title = lines[0] + " " + lines[1] + " " + lines[2] + " " + lines[3];
    const std::string dots = "\xe2\x80\xa6";
    ASSERT_GT(title.size(), dots.size());
    ASSERT_EQ(title.substr(title.size() - dots.size()), dots);
    title.erase(title.size() - dots.size());
    const std::string whole = "0 " + longer.title;
    EXPECT_EQ(whole.rfind(title, 0), 0u) << title;
    EXPECT_LT(title.size(), whole.size());
    EXPECT_EQ(whole[title.size()], ' ') << "shortened after a word: " << title;
}

// At the bottom: the chosen level in full, with its facts, and the keys of
// the level select as they are bound.
TEST_F(SelectOnCanvas, TheChosenLevelsLineAndTheKeys)
{
    store.reached = 5;
    store.kept.best[levelhash(1)] = 30;
    canvas.resize(1920, 1080);
    open(1);
    EXPECT_TRUE(canvas.says("Level 1: " + std::string(leveltitle[1]) + "   best 30   " + par(1)))
        << canvas.alltext();
    const std::string keys = "Left Right Up Down choose   Enter play   W walkthrough   B your best run   E edit   "
                             "O settings   Tab other levels   F1 help   Esc quit";
    const Text* line = canvas.textwith("choose   ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->words, keys);
    EXPECT_EQ(line->style.colour, ink().dim);

    tap("ESC");
    pass();
    EXPECT_EQ(topscreen(), nullptr) << "Esc on the level select quits";

    bindings().bind(Watch, {Binding{inputof("V")}});
    bindings().bind(Back, {Binding{inputof("PAD-BACK")}, Binding{inputof("Q")}});
    open(1);
    EXPECT_TRUE(canvas.says("Enter play   V walkthrough   B your best run   E edit   O settings   Tab other levels   F1 "
                            "help   Q quit"))
        << canvas.alltext();
}

// W watches the level's shortest walkthrough and B the player's best run, in
// the viewer framed as the front end frames a level; without one, or with a
// run that does not hold, a line says so and nothing is played.
TEST_F(SelectOnCanvas, WatchingTheWalkthroughOrTheBestRun)
{
    Demo walkthrough;
    walkthrough.passes = {InRight, InRight, 0};
    Demo best;
    best.passes = {InRight, InRight, InRight};
    Demo broken;
    broken.passes = {InRight, InRight};
    const unsigned long long walkhash = [] {
        const KeepGame kept;
        LevelProblem problems[maxlevelproblems];
        const std::string text = levelset({walk, walk});
        readlevelset(text.data(), text.size(), problems);
        return levelhash(0);
    }();
    const struct {
        const char* what;
        bool builtin;                        // the built-in levels, else a set of walks
        bool haswalkthrough;
        const Demo* run;                     // the best run kept (a record of 3), or none
        const char* key;
        const char* watched;                 // what the viewer's title names, or null
        std::string said;
    } cases[] = {
        {"the walkthrough", true, true, nullptr, "W", "the shortest walkthrough", ""},
        {"no walkthrough", true, false, nullptr, "W", nullptr, "No walkthrough of level 2"},
        {"a set's level", false, true, nullptr, "W", nullptr, "No walkthrough of level 2"},
        {"no best run", false, false, nullptr, "B", nullptr, "No best run of level 2 yet"},
        {"the best run", false, false, &best, "B", "your best run", ""},
        {"a run that does not reach the exit", false, false, &broken, "B", nullptr,
         "Your best run of level 2 is missing or damaged; it is not played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.builtin)
            usebuiltinlevels();
        else
            playset(levelset({walk, walk, walk, walk}));
        store = MemoryStore();
        store.reached = 24;
        if (c.haswalkthrough)
            store.walkthroughs[2] = walkthrough;
        if (c.run) {
            store.kept.best[walkhash] = 3;
            store.runs[walkhash] = *c.run;
            store.runs[walkhash].level = 2;
        }
        host.complained.clear();
        SelectScreen* select = open(2);
        tap(c.key);
        pass();
        ViewerScreen* viewer = top<ViewerScreen>();
        if (c.watched) {
            ASSERT_NE(viewer, nullptr);
            const std::string title = "Level 2: " + std::string(leveltitle[2]) + "   " + c.watched;
            EXPECT_EQ(viewer->titleline(), title);
            EXPECT_TRUE(canvas.says(title)) << canvas.alltext();
            EXPECT_EQ(viewer->length(), (c.run ? *c.run : walkthrough).passes.size());
            tap("ESC");
            pass();
            EXPECT_EQ(top<SelectScreen>(), select) << "Esc comes back";
            EXPECT_TRUE(host.pointershown);
        } else {
            EXPECT_EQ(viewer, nullptr);
            EXPECT_EQ(select->message(), c.said);
            EXPECT_TRUE(canvas.says(c.said)) << canvas.alltext();
        }
        // A damaged run is named for whoever runs the game, once.
        EXPECT_EQ(host.complained.size(), c.run == &broken ? 1u : 0u);
        endall();
    }
}

// F1 or '?' shows the card of keys and colours over the level select; any
// key puts it away and does nothing else. O and F2 open the settings, and
// Esc there comes back.
TEST_F(SelectOnCanvas, TheCardAndTheSettings)
{
    store.reached = 24;
    const char* const cards[] = {"F1", "'?'"};
    for (const char* key : cards) {
        SCOPED_TRACE(key);
        SelectScreen* select = open(4);
        tap(key);
        pass();
        EXPECT_TRUE(select->cardshown());
        EXPECT_TRUE(canvas.says("How to play"));
        EXPECT_NE(canvas.prose().find("Esc back to the levels"), std::string::npos) << canvas.alltext();
        EXPECT_TRUE(canvas.says("Any key to go on"));
        tap("RIGHT");
        pass();
        EXPECT_FALSE(select->cardshown());
        EXPECT_FALSE(canvas.says("How to play"));
        EXPECT_EQ(select->choice(), 4) << "the key that put the card away chose nothing";
    }
    for (const char* key : {"O", "F2"}) {
        SCOPED_TRACE(key);
        SelectScreen* select = open(4);
        tap(key);
        pass();
        EXPECT_NE(top<SettingsScreen>(), nullptr);
        EXPECT_TRUE(canvas.says("Settings"));
        tap("ESC");
        pass();
        EXPECT_EQ(top<SelectScreen>(), select) << "Esc comes back";
        EXPECT_TRUE(canvas.says("Ports: the levels"));
    }
}

// Back from a level, the level left is chosen: the one played after Esc,
// the next one after its exit, which is then solved with its best shown.
TEST_F(SelectOnCanvas, BackFromALevelItIsChosen)
{
    playset(levelset({walk, walk, walk}));
    SelectScreen* select = open(0);
    tap("ENTER");
    pass();
    ASSERT_NE(top<PlayScreen>(), nullptr);
    tap("ESC");
    pass();
    EXPECT_EQ(top<SelectScreen>(), select);
    EXPECT_EQ(select->choice(), 0);

    tap("ENTER");
    pass();
    hold("RIGHT");
    passes(3);
    release("RIGHT");
    passes(levelendpause);
    ASSERT_EQ(top<PlayScreen>()->game().state().curlevel, 1) << "the next level began";
    tap("ESC");
    pass();
    EXPECT_EQ(select->choice(), 1);
    EXPECT_EQ(facts(0), "best 3");
    EXPECT_TRUE(select->completed(0));
}

// Records that cannot be read are said when the level select opens, and
// count as none; coming back on top, it reads them again quietly.
TEST_F(SelectOnCanvas, RecordsThatCannotBeReadAreSaidWhenItOpens)
{
    store.reached = 24;
    store.badrecords = "records:2: not a record line; no records are shown";
    store.kept.best[levelhash(0)] = 19;
    SelectScreen* select = open(0);
    EXPECT_EQ(host.complained, std::vector<std::string>{store.badrecords});
    EXPECT_EQ(facts(0), "solved  " + par(0)) << "no best is shown";
    tap("O");
    pass();
    tap("ESC");
    pass();
    ASSERT_EQ(top<SelectScreen>(), select);
    EXPECT_EQ(host.complained.size(), 1u);
    EXPECT_EQ(facts(0), "solved  " + par(0));
}

// Tab goes through the sets the level select offers: the built-in levels,
// the lessons (every one open), the level of the day and a new level at each
// difficulty, Shift+Tab back. The level of the day is asked of the searcher
// for the host's date, and is the generator's level of that day; a new level
// comes from a seed the host gives, afresh each time its set is come to, and
// its seed code is on the chosen level's line. A level made plays as any
// level does, and its record is kept by its hash.
TEST_F(SelectOnCanvas, TheSetsItOffersAndTheLevelsMade)
{
    canvas.resize(1280, 800);
    SelectScreen* select = open(0);
    EXPECT_TRUE(canvas.says("Ports: the levels")) << canvas.alltext();
    const int builtinside = pictures().at(0).w;
    EXPECT_TRUE(canvas.says("Tab: the lessons"));

    tap("TAB");
    pass();
    EXPECT_EQ(select->shelf(), Shelf::Lessons);
    EXPECT_TRUE(lessonlevelsinplay());
    EXPECT_EQ(pictures().size(), std::size_t(lessonlevelcount));
    EXPECT_TRUE(canvas.says("Tab: the level of the day")) << "no set was opened from a file";
    EXPECT_EQ(facts(lessonlevelcount - 2).find("locked"), std::string::npos) << "every lesson is open";

    // The level of the day, made while the select waits.
    host.answeratpoll = false;
    tap("TAB");
    pass();
    EXPECT_EQ(select->shelf(), Shelf::Today);
    EXPECT_TRUE(select->making());
    EXPECT_TRUE(canvas.says("Making the level of the day")) << canvas.alltext();
    EXPECT_TRUE(pictures().empty());
    tap("ENTER");
    pass();
    EXPECT_EQ(top<SelectScreen>(), select) << "nothing to play yet";
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].kind, SearchQuestion::Make);
    EXPECT_EQ(host.questions[0].order, dayorder(2026, 12, 18));
    host.answeratpoll = true;
    pass();
    ASSERT_FALSE(select->making());
    MadeLevel day;
    std::string error;
    {
        const KeepGame kept;
        ASSERT_TRUE(daylevel(2026, 12, 18, day, error)) << error;
    }
    ASSERT_EQ(levelcount, 2) << "the level and its closing screen";
    ASSERT_EQ(pictures().size(), 2u);
    EXPECT_GT(pictures()[0].w, 2 * builtinside) << "two pictures are arranged as large as they fit";
    EXPECT_TRUE(std::equal(&level[0][0][0], &level[0][0][0] + levelsize * levelsize, &day.cells[0][0]));
    EXPECT_STREQ(leveltitle[0], day.title);
    const std::string daypar = "par " + std::to_string(day.walkthrough.size());
    EXPECT_TRUE(canvas.says("Level 0: " + std::string(day.title) + "   " + daypar)) << canvas.alltext();

    // Played as any level: its record is kept by its hash.
    tap("ENTER");
    pass();
    PlayScreen* play = top<PlayScreen>();
    ASSERT_NE(play, nullptr);
    for (unsigned keys : day.walkthrough)
        play->step(keys);
    pass();
    EXPECT_EQ(store.kept.best.count(levelhash(0)), 1u);
    EXPECT_EQ(store.kept.best[levelhash(0)], int(day.walkthrough.size()));
    EXPECT_EQ(store.reached, 0) << "a level made is no progress through the built-in levels";
    tap("ESC");
    passes(levelendpause + 2);
    ASSERT_EQ(top<SelectScreen>(), select);

    // A new level, easy, from the host's seed; come to again, another.
    host.seeds = {7, 8};
    tap("TAB");
    pass();
    ASSERT_EQ(select->shelf(), Shelf::NewEasy);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1].order, neworder(7, Easy));
    EXPECT_TRUE(canvas.says("seed code " + seedcode(7, newlevelwish(Easy)))) << canvas.alltext();
    MadeLevel fresh;
    {
        const KeepGame kept;
        ASSERT_TRUE(newlevel(7, Easy, fresh, error)) << error;
    }
    EXPECT_STREQ(leveltitle[0], fresh.title);
    tap("SHIFT+TAB");
    pass();
    EXPECT_EQ(select->shelf(), Shelf::Today);
    EXPECT_EQ(host.questions.size(), 2u) << "the level of the day is made once";
    EXPECT_STREQ(leveltitle[0], day.title);
    host.answeratpoll = false;
    tap("TAB");
    pass();
    EXPECT_EQ(host.questions.back().order, neworder(8, Easy));

    // Shift+Tab from the built-in levels is the hardest new level; Ctrl+C
    // copies the chosen level's share code.
    host.answeratpoll = true;
    for (int i = 0; i < 3; ++i)
        tap("TAB");
    pass();
    EXPECT_EQ(select->shelf(), Shelf::Builtin);
    EXPECT_TRUE(builtinlevelsinplay());
    host.answeratpoll = false;
    tap("SHIFT+TAB");
    pass();
    EXPECT_EQ(select->shelf(), Shelf::NewHard);
    for (int i = 0; i < 4; ++i)
        tap("SHIFT+TAB");
    pass();
    EXPECT_EQ(select->shelf(), Shelf::Lessons);
    tap("RIGHT");
    tap("CTRL+C");
    pass();
    EXPECT_EQ(host.copied, std::vector<std::string>{"#level=" + sharecodeinplay(1, 1)});
}
