// The rig of the screens on their own.
#include "screensrig.h"

#include "rules/savedgame.h"
#include "screens/editor/drawnset.h"
#include "screens/front.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "session/text.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace screens {

// ---------------------------------------------------------------------------
// The recording canvas
// ---------------------------------------------------------------------------

bool operator==(const Fill& a, const Fill& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.colour == b.colour && a.opacity == b.opacity;
}

bool operator==(const Line& a, const Line& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.colour == b.colour;
}

bool operator==(const SymbolCell& a, const SymbolCell& b)
{
    // Palettes are compared by address, so two cells whose palettes hold equal colours at
    // different addresses are not equal.
    return a.x == b.x && a.y == b.y && a.size == b.size && a.code == b.code && a.palette == b.palette;
}

bool operator==(const Text& a, const Text& b)
{
    return a.x == b.x && a.y == b.y && a.style.size == b.style.size && a.style.colour == b.style.colour &&
           a.style.bold == b.style.bold && a.words == b.words;
}

void RecordingCanvas::fill(int x, int y, int fw, int fh, Rgb colour, int opacity)
{
    drawn.emplace_back(Fill{x, y, fw, fh, colour, opacity});
}

void RecordingCanvas::line(int x0, int y0, int x1, int y1, Rgb colour)
{
    drawn.emplace_back(Line{x0, y0, x1, y1, colour});
}

void RecordingCanvas::symbolcell(int x, int y, int size, int code, const Palette& palette)
{
    // Only the palette's address is recorded. The palette must outlive the recorded commands,
    // since pixel() reads its colours later.
    drawn.emplace_back(SymbolCell{x, y, size, code, &palette});
}

// Every character is three fifths of the style's size wide, so that layout doesn't depend on a
// font. The sum is made over the whole text and then rounded to the nearest pixel: three
// characters at size 16 give (144 + 2) / 5 = 29. Characters below 0x20, such as line breaks, take
// no width.
int RecordingCanvas::textwidth(const TextStyle& style, const std::string& text) const
{
    int characters = 0;
    // The loop has no step of its own, because nextcharacter moves i on past the character it
    // reads.
    for (std::size_t i = 0; i < text.size();)
        characters += nextcharacter(text, i) >= 0x20;
    return (characters * style.size * 3 + 2) / 5;
}

// Five quarters of the size, rounded to nearest: size 15 gives 77 / 4 = 19.
int RecordingCanvas::lineheight(const TextStyle& style) const { return (style.size * 5 + 2) / 4; }

void RecordingCanvas::text(int x, int y, const TextStyle& style, const std::string& words)
{
    drawn.emplace_back(Text{x, y, style, words});
}

// Changes the size alone; commands already recorded stay as they were drawn.
void RecordingCanvas::resize(int width, int height)
{
    w = width;
    h = height;
}

namespace {

// Copies the commands of one kind out of the recording, keeping the order they were drawn in.
template <class Kind>
std::vector<Kind> ofkind(const std::vector<Command>& drawn)
{
    std::vector<Kind> found;
    for (const Command& c : drawn)
        if (const Kind* k = std::get_if<Kind>(&c))
            found.push_back(*k);
    return found;
}

// The left and top edges belong to the rectangle, the right and bottom edges don't, so cells side
// by side never share a pixel.
bool inside(int x, int y, int left, int top, int w, int h)
{
    return x >= left && y >= top && x < left + w && y < top + h;
}

// Whether the pixel is on the line, both ends included, as Bresenham draws
// it from its first end.
bool online(int x, int y, const Line& l)
{
    int x0 = l.x0, y0 = l.y0;
    // dx is kept positive and dy negative, so one error term serves every slope and direction.
    // From (0,0) to (4,2), dx is 4, dy is -2 and the error starts at 2; the pixels visited are
    // (0,0), (1,1), (2,1), (3,2) and (4,2).
    const int dx = std::abs(l.x1 - x0), sx = x0 < l.x1 ? 1 : -1;
    const int dy = -std::abs(l.y1 - y0), sy = y0 < l.y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        // The pixel is tested before the end of the line is, or the last pixel would not count as
        // on it.
        if (x0 == x && y0 == y)
            return true;
        if (x0 == l.x1 && y0 == l.y1)
            return false;
        // Taken once, before either branch changes error: both branches must judge the same value,
        // and both may run, which makes a diagonal step.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// Mixes one colour channel, with 127 added to round to nearest. Opacity 255 gives exactly over and
// 0 exactly under; 200 over 100 at opacity 128 gives 38427 / 255 = 150.
int blend(int over, int under, int opacity) { return (over * opacity + under * (255 - opacity) + 127) / 255; }

} // namespace

std::vector<Text> RecordingCanvas::texts() const { return ofkind<Text>(drawn); }
std::vector<Fill> RecordingCanvas::fills() const { return ofkind<Fill>(drawn); }
std::vector<Line> RecordingCanvas::lines() const { return ofkind<Line>(drawn); }
std::vector<SymbolCell> RecordingCanvas::symbolcells() const { return ofkind<SymbolCell>(drawn); }

// Finds the first text drawn that contains the words, or null. The pointer is into the recording
// itself, so it must not be used once the canvas is cleared or drawn on again.
const Text* RecordingCanvas::textwith(const std::string& words) const
{
    for (const Command& c : drawn)
        if (const Text* t = std::get_if<Text>(&c); t && t->words.find(words) != std::string::npos)
            return t;
    return nullptr;
}

std::string RecordingCanvas::alltext() const
{
    std::string all;
    for (const Text& t : texts())
        all += t.words + "\n";
    return all;
}

// Joins the texts with spaces, where alltext() ends each with a line break, so a sentence drawn as
// several lines can be looked for as one.
std::string RecordingCanvas::prose() const
{
    std::string all;
    for (const Text& t : texts())
        all += (all.empty() ? "" : " ") + t.words;
    return all;
}

// Works out a pixel by replaying the commands over black in drawing order, so later ones cover or
// blend with earlier ones. Text is left out: a pixel under a word has the colour of what lies
// behind the word.
Rgb RecordingCanvas::pixel(int x, int y) const
{
    Rgb c{0, 0, 0};
    for (const Command& command : drawn) {
        if (const Fill* f = std::get_if<Fill>(&command)) {
            if (inside(x, y, f->x, f->y, f->w, f->h))
                c = Rgb{blend(f->colour.r, c.r, f->opacity), blend(f->colour.g, c.g, f->opacity),
                        blend(f->colour.b, c.b, f->opacity)};
        } else if (const SymbolCell* s = std::get_if<SymbolCell>(&command)) {
            // A symbol cell counts as a plain square in its palette's fill colour for the code;
            // the symbol's own shape is ignored.
            if (inside(x, y, s->x, s->y, s->size, s->size))
                c = s->palette->fill[s->code];
        } else if (const Line* l = std::get_if<Line>(&command)) {
            if (online(x, y, *l))
                c = l->colour;
        }
    }
    return c;
}

std::vector<Fill> RecordingCanvas::squares(Rgb colour) const
{
    std::vector<Fill> found;
    for (const Fill& f : fills())
        if (f.w == f.h && f.opacity == 255 && f.colour == colour)
            found.push_back(f);
    return found;
}

// Finds the board in a frame without being told where it is: the commonest size among the squares
// drawn is taken as the cell size, and the bounds are the box around the squares of that size. The
// count is of squares drawn, so a cell drawn twice at that size counts twice.
CellsDrawn cellsdrawn(const RecordingCanvas& canvas)
{
    struct Square {
        int x, y, size;
    };
    std::vector<Square> all;
    for (const Command& c : canvas.commands()) {
        // Fills as wide as the canvas are left out, so a square background is not taken for a
        // cell.
        if (const Fill* f = std::get_if<Fill>(&c); f && f->w == f->h && f->opacity == 255 && f->w < canvas.width())
            all.push_back(Square{f->x, f->y, f->w});
        if (const SymbolCell* s = std::get_if<SymbolCell>(&c))
            all.push_back(Square{s->x, s->y, s->size});
    }
    std::map<int, int> bysize;
    for (const Square& s : all)
        ++bysize[s.size];
    CellsDrawn cells;
    // The map runs from the smallest size up and only a greater count replaces the choice, so a
    // tie goes to the smaller size: with 100 squares of 16 and 100 of 20, the size is 16.
    for (const auto& [size, count] : bysize)
        if (count > cells.count)
            cells.size = size, cells.count = count;
    bool first = true;
    for (const Square& s : all) {
        if (s.size != cells.size)
            continue;
        // The first matching square sets all four bounds, so the starting values of the struct
        // never widen the box.
        if (first) {
            cells.left = s.x, cells.top = s.y, cells.right = s.x + s.size, cells.bottom = s.y + s.size;
            first = false;
        }
        cells.left = std::min(cells.left, s.x);
        cells.top = std::min(cells.top, s.y);
        cells.right = std::max(cells.right, s.x + s.size);
        cells.bottom = std::max(cells.bottom, s.y + s.size);
    }
    return cells;
}

// Collects the texts that start above the board or, with above false, at or below its bottom edge,
// three spaces between them. Text level with the board, at its side, is in neither band.
std::string band(const RecordingCanvas& canvas, bool above)
{
    const CellsDrawn cells = cellsdrawn(canvas);
    std::string line;
    for (const Text& t : canvas.texts())
        if (above ? t.y < cells.top : t.y >= cells.bottom)
            line += (line.empty() ? "" : "   ") + t.words;
    return line;
}

// ---------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------

bool SyncSearcher::start(const SearchQuestion& question)
{
    // Drops any earlier question with its verdict before the new one is taken. Nothing is searched
    // here; the answer is worked out inside poll() or wait().
    stop();
    owner.questions.push_back(question);
    asked = question;
    pending = true;
    found.kind = SearchVerdict::Searching;
    return true;
}

void SyncSearcher::stop()
{
    pending = false;
    found = SearchVerdict{};
}

bool SyncSearcher::poll()
{
    // While answeratpoll is false the search stays in progress however often it is polled, until
    // wait() is called. An answer makes poll() true just once, as answernow() clears pending.
    if (!pending || !owner.answeratpoll)
        return false;
    answernow();
    return true;
}

void SyncSearcher::wait()
{
    if (pending)
        answernow();
}

// A level's question makes a set of the level the set in play, in the one
// place a set read is kept: a set from a file that was in play is read back
// there after, as it was.
void SyncSearcher::answernow()
{
    const KeepGame kept;
    // The set is written out as text before the question is answered, since answering may
    // overwrite the level arrays. The text stays empty when the built-in or lesson levels are in
    // play, and that emptiness later means there is nothing to read back.
    std::string setinplay;
    const bool lessons = lessonlevelsinplay();
    if (!builtinlevelsinplay() && !lessons) {
        std::vector<DrawnLevel> levels;
        levels.resize(std::size_t(levelcount));
        for (int n = 0; n < levelcount; ++n) {
            levels[std::size_t(n)].title = leveltitle[n];
            std::copy(&level[n][0][0], &level[n][0][0] + levelsize * levelsize, &levels[std::size_t(n)].cell[0][0]);
        }
        setinplay = levelsettext(levels);
    }
    // An exception becomes a Failed verdict instead of leaving the function, so the set in play is
    // still put back and pending is still cleared.
    try {
        found = answer(asked);
    } catch (const std::exception& e) {
        found = SearchVerdict{};
        found.kind = SearchVerdict::Failed;
        found.failure = e.what();
    }
    if (lessons)
        uselessonlevels();
    if (!setinplay.empty()) {
        LevelProblem problems[maxlevelproblems];
        EXPECT_EQ(readlevelset(setinplay.data(), setinplay.size(), problems), 0) << "the set in play, read back";
    }
    pending = false;
}

void TestHost::pointer(int& x, int& y, int& b) const
{
    x = pointerx;
    y = pointery;
    b = buttons;
}

void TestHost::playsounds(const PassEvents& events, bool mute)
{
    // A muted sound is recorded too, in its own list, so a test can tell a silenced sound from one
    // that was never asked for.
    for (int i = 0; i < events.soundcount; ++i)
        (mute ? silenced : played).push_back(events.sounds[i].sample);
}

bool TestHost::setpicture(PictureSize size, std::string& error)
{
    // A test sets refusal to make the change of size fail with that message; pictures then lists
    // only the sizes accepted.
    if (!refusal.empty()) {
        error = refusal;
        return false;
    }
    pictures.push_back(size);
    return true;
}

// ---------------------------------------------------------------------------
// The store and the documents
// ---------------------------------------------------------------------------

int MemoryStore::progress(bool quiet)
{
    // Text in badprogress stands for progress that can't be read: the message goes to the host
    // unless quiet, and the level reached is given as 0.
    if (badprogress.empty())
        return reached;
    if (!quiet)
        host().complain(badprogress);
    return 0;
}

Saved MemoryStore::keepprogress(int level, bool, std::string& why)
{
    // A failure set by the test returns before anything changes, so bad progress remains bad after
    // a save that failed.
    if (!failprogress.empty()) {
        why = failprogress;
        return Saved::Failed;
    }
    badprogress.clear();
    // Only a higher level is kept: with 5 reached, 5 is no better and 6 is kept.
    if (level <= reached)
        return Saved::NoBetter;
    reached = level;
    return Saved::Kept;
}

Records MemoryStore::records(bool quiet)
{
    if (badrecords.empty())
        return kept;
    if (!quiet)
        host().complain(badrecords);
    return Records{};
}

Saved MemoryStore::keeprecord(const RecordRun& run, bool, std::string& why)
{
    if (!failrecords.empty()) {
        why = failrecords;
        return Saved::Failed;
    }
    if (!badrecords.empty()) {
        kept = Records{};                    // the bad records are set aside
        runs.clear();
        badrecords.clear();
    }
    // Runs with hints have a table of their own, so a hinted run never displaces a record made
    // without hints.
    std::map<unsigned long long, int>& against = run.hinted ? kept.hinted : kept.best;
    const auto record = against.find(run.level);
    // Equalling a record doesn't replace it: against 40 steps, 40 is no better and 39 is kept.
    if (record != against.end() && record->second <= run.steps)
        return Saved::NoBetter;
    against[run.level] = run.steps;
    // Only runs without hints are stored for playing back, as bestrun() looks only at the records
    // in best.
    if (!run.hinted)
        runs[run.level] = run.run;
    return Saved::Kept;
}

BestRun MemoryStore::bestrun(int n, Demo& run, std::string& name)
{
    const unsigned long long hash = levelhash(n);
    name = "runs/" + hex16(hash) + ".demo";
    // Read quietly, so bad records give None here without a complaint.
    const Records now = records(true);
    const auto record = now.best.find(hash);
    if (record == now.best.end())
        return BestRun::None;
    const auto found = runs.find(hash);
    // The check for a missing run must come first, since those after it read the entry found.
    if (found == runs.end() || found->second.level != n || !reachesexit(found->second) ||
        runsteps(found->second) < record->second) {
        host().complain(name + ": no run that completes the level in its record's steps; the best run of level " +
                        std::to_string(n) + " is not played");
        return BestRun::Bad;
    }
    run = found->second;
    return BestRun::Found;
}

bool TestHost::copytext(const std::string& text, std::string& where)
{
    copied.push_back(text);
    where = "copied";
    return true;
}

bool MemoryStore::walkthrough(int n, Demo& demo, std::string& name)
{
    const auto found = walkthroughs.find(n);
    if (found == walkthroughs.end())
        return false;
    demo = found->second;
    // The number has at least two digits: level 7 gives demos/level07.demo and level 12 gives
    // demos/level12.demo.
    name = "demos/level" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".demo";
    return true;
}

// The settings and the keys are kept as their files keep them, changed
// where they changed.
bool MemoryStore::keepsettings(const GameSettings& before, const GameSettings& after, std::string& error)
{
    if (!failsettings.empty()) {
        error = failsettings;
        return false;
    }
    // Only the text is changed directly. The settings are then reset to defaults and read from the
    // new text, so they show what a reader of the file would get, not merely a copy of after.
    settingsfile = changedsettings(settingsfile, before, after);
    settings = GameSettings();
    std::vector<std::string> errors;
    readsettings(settingsfile, "settings", settings, errors);
    ++settingssaves;
    return true;
}

bool MemoryStore::keepkeys(const Bindings& bindings, Actions changed, std::string& error)
{
    if (!failkeys.empty()) {
        error = failkeys;
        return false;
    }
    keys = rebound(keys, bindings, changed);
    ++keyssaves;
    return true;
}

namespace {

DocumentMark markof(const std::string& text)
{
    // The mark depends on the contents alone, by length and hash, so writing the same text again
    // gives the same mark.
    return DocumentMark{true, (long long)text.size(), fnv(fnvbasis, text.data(), text.size())};
}

} // namespace

bool MemoryDocuments::mark(const std::string& name, DocumentMark& m, std::string&)
{
    const auto found = files.find(name);
    // A document that doesn't exist is no error: it gets the default mark, and the call still
    // succeeds.
    m = found == files.end() ? DocumentMark{} : markof(found->second);
    return true;
}

bool MemoryDocuments::read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& m,
                           std::string& error)
{
    // Both results are cleared first, so a missing document reads as empty text with success, and
    // one over the limit fails without leaving old text behind. A document of exactly the limit is
    // read.
    text.clear();
    m = DocumentMark{};
    const auto found = files.find(name);
    if (found == files.end())
        return true;
    if (found->second.size() > limit) {
        error = name + ": larger than a level set can be";
        return false;
    }
    text = found->second;
    m = markof(text);
    return true;
}

bool MemoryDocuments::write(const std::string& name, const std::string& text, DocumentMark& made, std::string& error)
{
    // Refused before the map is touched, so the old text stays and the write isn't counted.
    if (readonly.count(name)) {
        error = name + ": read-only, so not written";
        return false;
    }
    files[name] = text;
    made = markof(text);
    ++writes;
    return true;
}

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

void ScreensTest::SetUp()
{
    // The screens work on state shared by the whole process, so every test puts its own host,
    // store and documents in place and then sets the options, inputs and keeper back to a known
    // start.
    usehost(host);
    usestore(store);
    usedocuments(documents);
    usebuiltinlevels();
    bindings() = Bindings();
    gamesettings() = GameSettings();
    gamesettings().cardseen = true;
    frontoptions() = FrontOptions();
    frontoptions().menu = true;
    muted = false;
    forgetinputs();
    forgetclicks();
    takelevelleft();
    keeper() = gamekeeper();                 // nothing waits to be saved from another test
}

void ScreensTest::TearDown()
{
    // The screens are ended first, while the test's levels and inputs are still in place, because
    // ending them runs one more pass.
    endall();
    forgetinputs();
    forgetclicks();
    usebuiltinlevels();
    muted = false;
}

void ScreensTest::start(std::unique_ptr<Screen> first)
{
    // The pass that follows means the first screen has had its chance to draw before the test
    // looks at the canvas.
    startscreens(std::move(first));
    pass();
}

// A pass that draws nothing leaves the frame drawn before it on the canvas.
PassDone ScreensTest::pass()
{
    std::vector<Command> before = canvas.commands();
    canvas.clear();
    const PassDone done = runpass(canvas);
    if (!done.drew)
        canvas.restore(std::move(before));
    return done;
}

void ScreensTest::endall()
{
    // endgame() is followed by a pass so that the request is acted on; with no screen up there is
    // nothing to end.
    if (topscreen()) {
        endgame();
        pass();
    }
    takelevelleft();
}

void ScreensTest::passes(int n)
{
    for (int i = 0; i < n; ++i)
        pass();
}

// Draws the screen directly, without a pass, so no waiting input is handled on the way.
void ScreensTest::redraw(Screen& screen)
{
    canvas.clear();
    screen.draw(canvas, true);
}

void ScreensTest::tap(const std::string& key, int character)
{
    Binding b;
    if (!parsebinding(key, b)) {
        ADD_FAILURE() << "no key " << key;
        return;
    }
    // A negative input means the binding names a character and not a key; that character is then
    // sent, and the one passed in is ignored.
    pressinput(InputPress{b.input, b.control, b.shift, b.input < 0 ? b.character : character}, false);
}

namespace {

// The key that types a character on a US keyboard, and whether Shift is
// held for it.
struct Typing {
    const char* key;
    bool shift;
};

Typing typing(char c)
{
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", digits = "0123456789";
    // Static so that the pointer returned by c_str() outlives the call. The next letter or digit
    // overwrites it, so a result must be used before typing() is called again.
    static std::string name;
    if (c >= 'a' && c <= 'z')
        return {(name = std::string(1, char(c - 'a' + 'A'))).c_str(), false};
    if (c >= 'A' && c <= 'Z')
        return {(name = std::string(1, c)).c_str(), true};
    if (c >= '0' && c <= '9')
        return {(name = std::string(1, c)).c_str(), false};
    switch (c) {
    case ' ': return {"SPACE", false};
    case '#': return {"3", true};
    case '%': return {"5", true};
    case '^': return {"6", true};
    case '.': return {"STOP", false};
    case '>': return {"STOP", true};
    case ',': return {"COMMA", false};
    case '<': return {"COMMA", true};
    case '/': return {"SLASH", false};
    case '?': return {"SLASH", true};
    case '-': return {"MINUS", false};
    case '_': return {"MINUS", true};
    case '\n': return {"ENTER", false};
    }
    // A character not listed has no key here; type() then sends input -1 with the character alone.
    return {nullptr, false};
}

} // namespace

void ScreensTest::type(const std::string& text)
{
    for (char c : text) {
        const Typing t = typing(c);
        // A line break is sent as a carriage return. The cast keeps bytes above 127 from becoming
        // negative, and each byte of the text is a press of its own.
        pressinput(InputPress{t.key ? inputof(t.key) : -1, false, t.shift, c == '\n' ? '\r' : (unsigned char)c},
                   false);
    }
}

// Unlike tap(), this also marks the key as down in the host, where it stays until release(), and
// sends the first press with no character.
void ScreensTest::hold(const std::string& key)
{
    Binding b;
    ASSERT_TRUE(parsebinding(key, b)) << key;
    host.held.insert(b.input);
    // Combined with the old value, so holding a plain key doesn't let go of a Control already
    // held.
    host.control = host.control || b.control;
    pressinput(InputPress{b.input, b.control, b.shift, 0}, false);
}

void ScreensTest::release(const std::string& key)
{
    Binding b;
    ASSERT_TRUE(parsebinding(key, b)) << key;
    host.held.erase(b.input);
    if (b.control)
        host.control = false;
}

void ScreensTest::click(int x, int y, int button) { clickat(x, y, button); }

// Puts a set written as text in play, and fails the test with the first problem's line when the
// text doesn't read cleanly.
void ScreensTest::playset(const std::string& text)
{
    LevelProblem problems[maxlevelproblems];
    const int count = readlevelset(text.data(), text.size(), problems);
    ASSERT_EQ(count, 0) << "line " << problems[0].line << ": " << problems[0].what;
}

std::string levelset(const std::vector<LevelText>& levels)
{
    std::string text = "ports-levels 1\n";
    for (const LevelText& l : levels) {
        text += "level " + l.title + "\n";
        for (int y = 0; y < levelsize; ++y) {
            // Rows are padded with spaces or cut to levelsize and missing rows are blank, so a
            // test need write only the part of a level it cares about. Rows beyond levelsize are
            // ignored.
            std::string row = std::size_t(y) < l.rows.size() ? l.rows[std::size_t(y)] : "";
            row.resize(levelsize, ' ');
            text += "|" + row + "|\n";
        }
    }
    return text;
}

int inputof(const std::string& name)
{
    const int input = inputnamed(name);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. An unknown name therefore fails the test but still returns the negative number.
    EXPECT_GE(input, 0) << "no input " << name;
    return input;
}

} // namespace screens
