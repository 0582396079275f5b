// The rig of the screens on their own, as every platform runs them: a
// canvas that records what is drawn on it and measures text by a fixed rule
// (no font), a host whose keys, pointer, sounds, picture and lines are the
// test's, a searcher that answers in the test's own thread, and a store and
// documents in memory. Nothing here is the desktop's or the browser's: what
// passes here passes on both.
#pragma once

#include "screens/canvas.h"
#include "screens/host.h"
#include "screens/screen.h"
#include "screens/searcher.h"
#include "screens/store.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace screens {

// ---------------------------------------------------------------------------
// The recording canvas
// ---------------------------------------------------------------------------

struct Fill {
    int x, y, w, h;
    Rgb colour;
    int opacity;
};
struct Line {
    int x0, y0, x1, y1;
    Rgb colour;
};
struct SymbolCell {
    int x, y, size, code;
    const Palette* palette;
};
struct Text {
    int x, y;
    TextStyle style;
    std::string words;
};
using Command = std::variant<Fill, Line, SymbolCell, Text>;
// Two commands alike: the same drawn in the same place.
bool operator==(const Fill& a, const Fill& b);
bool operator==(const Line& a, const Line& b);
bool operator==(const SymbolCell& a, const SymbolCell& b);
bool operator==(const Text& a, const Text& b);

// A canvas of any size that keeps every command drawn on it, in order. Text
// is measured by a rule of its own rather than a font, so that every layout
// is known to the pixel: a line is as wide as its characters (UTF-8 code
// points) times three fifths of the size, rounded, and a line is a size and
// a quarter high, rounded.
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int width, int height) : w(width), h(height) {}

    int width() const override { return w; }
    int height() const override { return h; }
    void fill(int x, int y, int w, int h, Rgb colour, int opacity = 255) override;
    void line(int x0, int y0, int x1, int y1, Rgb colour) override;
    void symbolcell(int x, int y, int size, int code, const Palette& palette) override;
    int textwidth(const TextStyle& style, const std::string& text) const override;
    int lineheight(const TextStyle& style) const override;
    void text(int x, int y, const TextStyle& style, const std::string& text) override;

    // A canvas of another size (a window made larger, a phone turned).
    void resize(int width, int height);

    // What was drawn since the last clear(), in order.
    const std::vector<Command>& commands() const { return drawn; }
    void clear() { drawn.clear(); }
    // Puts back what was drawn before (a frame not drawn again).
    void restore(std::vector<Command> commands) { drawn = std::move(commands); }

    // ---- Queries on what was drawn

    std::vector<Text> texts() const;
    std::vector<Fill> fills() const;
    std::vector<Line> lines() const;
    std::vector<SymbolCell> symbolcells() const;
    // The first text drawn that holds these words, or null.
    const Text* textwith(const std::string& words) const;
    // Whether some text drawn holds these words.
    bool says(const std::string& words) const { return textwith(words) != nullptr; }
    // Every text drawn, one a line, in order (for messages).
    std::string alltext() const;
    // Every text drawn, in order, joined by spaces: words wrapped onto
    // lines of their own read as one.
    std::string prose() const;

    // The colour the pixel ends up as, the fills, symbol cells (their fill)
    // and lines replayed over black in order; text leaves it as it is.
    Rgb pixel(int x, int y) const;

    // The opaque squares of one colour filled, in order.
    std::vector<Fill> squares(Rgb colour) const;

private:
    int w, h;
    std::vector<Command> drawn;
};

// The level's cells as a screen drew them: the opaque squares of the size
// drawn most, smaller than the canvas (each cell one square of its fill, or
// one symbol cell), and the box they make.
struct CellsDrawn {
    int size = 0;
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;        // right and bottom: one past the last pixel
};
CellsDrawn cellsdrawn(const RecordingCanvas& canvas);

// The lines drawn above the level's cells (all of them, as cellsdrawn()
// finds them) or below, joined as a screen splits a band's items onto lines:
// by three spaces.
std::string band(const RecordingCanvas& canvas, bool above);

// ---------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------

class TestHost;

// A searcher that answers in the test's thread with answer(), the game and
// the set in play kept as they were, as a search in another process or a
// browser's worker leaves them. Started, it is under way until it is polled
// (when the host answers at polls) or waited for.
class SyncSearcher : public Searcher {
public:
    explicit SyncSearcher(TestHost& host) : owner(host) {}

    bool start(const SearchQuestion& question) override;
    void stop() override;
    bool poll() override;
    void wait() override;
    const SearchVerdict& verdict() const override { return found; }
    bool running() const override { return pending; }

private:
    void answernow();

    TestHost& owner;
    SearchQuestion asked;
    bool pending = false;
    SearchVerdict found;
};

class TestHost : public Host {
public:
    bool inputdown(int input) const override { return held.count(input) > 0; }
    bool controldown() const override { return control; }
    void forgetdown() override { held.clear(), control = false; }
    void pointer(int& x, int& y, int& buttons) const override;
    void showpointer(bool shown) override { pointershown = shown; }
    void playsounds(const PassEvents& events, bool muted) override;
    bool setpicture(PictureSize size, std::string& error) override;
    std::unique_ptr<Searcher> searcher() override { return std::make_unique<SyncSearcher>(*this); }
    bool copytext(const std::string& text, std::string& where) override;
    void say(const std::string& line) override { said.push_back(line); }
    void complain(const std::string& line) override { complained.push_back(line); }
    std::string touchname(Action a) const override { return touch.count(a) ? touch.at(a) : ""; }
    void today(int& y, int& m, int& d) const override { y = date[0], m = date[1], d = date[2]; }
    unsigned long long freshseed() override { return seeds.empty() ? 1 : seeds[seedsgiven++ % seeds.size()]; }

    // The touch buttons' symbols by action, on a touch screen.
    std::map<Action, std::string> touch;
    // The date today, and the seeds given in turn.
    int date[3] = {2026, 12, 18};
    std::vector<unsigned long long> seeds{7};
    std::size_t seedsgiven = 0;

    // The inputs held (session/bindings.h), and a Ctrl key.
    std::set<int> held;
    bool control = false;
    // The pointer on the canvas and its buttons (bit 0 left, bit 1 right).
    int pointerx = 0, pointery = 0, buttons = 0;
    bool pointershown = false;
    // The samples played, in order, and the passes' samples given while the
    // sound was off.
    std::vector<int> played, silenced;
    // The picture's sizes set; refusal, when not empty, is why every size is
    // refused.
    std::vector<PictureSize> pictures;
    std::string refusal;
    // Whether a search answers when polled; when not, only when waited for.
    bool answeratpoll = true;
    // The questions every searcher of this host was asked, in order.
    std::vector<SearchQuestion> questions;
    // The lines for whoever runs the game, and the text copied.
    std::vector<std::string> said, complained, copied;
};

// ---------------------------------------------------------------------------
// The store and the documents
// ---------------------------------------------------------------------------

// What the game keeps, in memory. Records are kept as a store on any
// platform keeps them: a run replaces the record only when it beats it, a
// run with a hint apart from the best, and the best run with it; a run
// handed back is checked as every store checks it.
class MemoryStore : public Store {
public:
    int progress(bool quiet) override;
    Saved keepprogress(int reached, bool patient, std::string& why) override;
    Records records(bool quiet) override;
    Saved keeprecord(const RecordRun& run, bool patient, std::string& why) override;
    BestRun bestrun(int n, Demo& run, std::string& name) override;
    bool walkthrough(int n, Demo& demo, std::string& name) override;
    std::string ownlevels() override { return "my levels"; }
    bool keepsettings(const GameSettings& before, const GameSettings& after, std::string& error) override;
    bool keepkeys(const Bindings& bindings, Actions changed, std::string& error) override;

    int reached = 0;                         // the highest built-in level reached
    Records kept;
    std::map<unsigned long long, Demo> runs;  // the best run of each level, by its hash
    std::map<int, Demo> walkthroughs;        // of the built-in levels
    GameSettings settings;                   // as the settings file reads
    std::string settingsfile;                // the settings file's text, once kept
    std::string keys;                        // the keys file's text, once kept
    int settingssaves = 0, keyssaves = 0;
    // What is kept but cannot be read: the line that says so, or "".
    std::string badprogress, badrecords;
    // Saves that fail, each with the line that says why.
    std::string failprogress, failrecords, failsettings, failkeys;
};

// Level sets by name, in memory. A name in readonly cannot be written.
class MemoryDocuments : public Documents {
public:
    bool mark(const std::string& name, DocumentMark& mark, std::string& error) override;
    bool read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& mark,
              std::string& error) override;
    bool write(const std::string& name, const std::string& text, DocumentMark& made, std::string& error) override;
    bool taken(const std::string& name) override { return files.count(name) > 0; }
    bool same(const std::string& a, const std::string& b) override { return a == b; }

    std::map<std::string, std::string> files;
    std::set<std::string> readonly;
    int writes = 0;
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

// Each test with a host, a store and documents of its own, the built-in
// levels in play, the default keys, the front end's settings as they are at
// first but for the card, seen already (its own tests unsee it), sound on,
// and no screen; a canvas of 800 x 600 unless the test resizes it. Whatever
// screens are left end with the test.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The loop: the first screen, and passes as the platform runs them, each
    // drawn on the canvas; the canvas holds the frame last drawn.
    void start(std::unique_ptr<Screen> first);
    PassDone pass();
    void passes(int n);
    // The screen on top, as a type; null when it is another or none.
    template <class S>
    S* top() const
    {
        return dynamic_cast<S*>(topscreen());
    }
    // Ends every screen, as the game ends, and forgets what they leave for
    // the next (the level a play screen was on).
    void endall();
    // Draws the screen's whole frame afresh, as after it comes back on top.
    void redraw(Screen& screen);

    // A press of a key or button as the keys file names it ("RIGHT",
    // "CTRL+SHIFT+S", "PAD-A"), as the platform reports it, for the next
    // pass; with what it types, if anything.
    void tap(const std::string& key, int character = 0);
    // The characters typed, each by the key that types it.
    void type(const std::string& text);
    // A key or button held down, and let go.
    void hold(const std::string& key);
    void release(const std::string& key);
    // A click on the canvas (1 left, 2 right), for the next pass.
    void click(int x, int y, int button = 1);

    // Makes a level set read from text the set in play; the test fails if it
    // cannot be read.
    void playset(const std::string& text);

    RecordingCanvas canvas{800, 600};
    TestHost host;
    MemoryStore store;
    MemoryDocuments documents;
};

// A level set of these levels, each given as its title and its rows (as a
// level file writes them, without the bars; rows left out are Void).
struct LevelText {
    std::string title;
    std::vector<std::string> rows;
};
std::string levelset(const std::vector<LevelText>& levels);

// The input a key's name gives (inputnamed()), the test failing for none.
int inputof(const std::string& name);

} // namespace screens
