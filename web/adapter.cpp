// The browser as the screens' platform: the WebAssembly half. Every call
// into the page goes through Module.page, which page.js gives.
#include "web/adapter.h"

#include "rules/game.h"
#include "session/demo.h"
#include "session/levelset.h"
#include "session/sharecode.h"
#include "session/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// ---- The page's half

EM_JS(void, jsfill, (int x, int y, int w, int h, int r, int g, int b, int opacity),
      { Module.page.fill(x, y, w, h, r, g, b, opacity); });
EM_JS(void, jsline, (int x0, int y0, int x1, int y1, int r, int g, int b),
      { Module.page.line(x0, y0, x1, y1, r, g, b); });
EM_JS(void, jssymbol, (int x, int y, int size, int code, int fr, int fg, int fb, int ir, int ig, int ib),
      { Module.page.symbolcell(x, y, size, code, fr, fg, fb, ir, ig, ib); });
EM_JS(int, jstextwidth, (int size, int bold, const char* text),
      { return Module.page.textwidth(size, bold, UTF8ToString(text)); });
EM_JS(int, jslineheight, (int size, int bold), { return Module.page.lineheight(size, bold); });
EM_JS(void, jstext, (int x, int y, int size, int bold, int r, int g, int b, const char* text),
      { Module.page.text(x, y, size, bold, r, g, b, UTF8ToString(text)); });
EM_JS(void, jsplay, (int sample), { Module.page.playsample(sample); });
EM_JS(void, jssay, (const char* line), { Module.page.say(UTF8ToString(line)); });
EM_JS(void, jscomplain, (const char* line), { Module.page.complain(UTF8ToString(line)); });
// HEAPU8.slice copies the states out of the WebAssembly memory, so the page's array stays good
// after the caller's history is changed or freed.
EM_JS(void, jssearch, (int id, int kind, const char* text, const unsigned char* states, int length),
      { Module.page.searchstart(id, kind, UTF8ToString(text), HEAPU8.slice(states, states + length)); });
EM_JS(void, jsstopsearch, (int id), { Module.page.searchstop(id); });
EM_JS(void, jscopy, (const char* text), { Module.page.copy(UTF8ToString(text)); });
EM_JS(void, jsdownload, (const char* name, const char* text),
      { Module.page.download(UTF8ToString(name), UTF8ToString(text)); });
// A value of the storage, or null: handed back in memory the caller frees.
EM_JS(char*, jsstored, (const char* name), {
    const value = Module.page.storageget(UTF8ToString(name));
    if (value === null)
        return 0;
    const size = lengthBytesUTF8(value) + 1, memory = _malloc(size);
    stringToUTF8(value, memory, size);
    return memory;
});
EM_JS(int, jsstore, (const char* name, const char* value),
      { return Module.page.storageset(UTF8ToString(name), UTF8ToString(value)) ? 1 : 0; });
EM_JS(void, jsunstore, (const char* name), { Module.page.storageremove(UTF8ToString(name)); });
#else
// Natively (the measures of the web build) there is no page: nothing is
// drawn, played, searched or kept.
void jsfill(int, int, int, int, int, int, int, int) {}
void jsline(int, int, int, int, int, int, int) {}
void jssymbol(int, int, int, int, int, int, int, int, int, int) {}
// A rough width of half the size for each byte: "level" at size 12 gives 5 * 12 / 2 = 30.
int jstextwidth(int size, int, const char* text) { return int(std::strlen(text)) * size / 2; }
// Integer arithmetic, multiplied first: size 18 gives 126 / 6 = 21.
int jslineheight(int size, int) { return size * 7 / 6; }
void jstext(int, int, int, int, int, int, int, const char*) {}
void jsplay(int) {}
void jssay(const char*) {}
void jscomplain(const char*) {}
void jssearch(int, int, const char*, const unsigned char*, int) {}
void jsstopsearch(int) {}
void jscopy(const char*) {}
void jsdownload(const char*, const char*) {}
char* jsstored(const char*) { return nullptr; }
// 0 is the answer for a refused value, so natively every store fails, and what is kept through it
// reports the storage as full.
int jsstore(const char*, const char*) { return 0; }
void jsunstore(const char*) {}
#endif

// ---------------------------------------------------------------------------
// The canvas
// ---------------------------------------------------------------------------

void BrowserCanvas::resize(int width, int height)
{
    // Neither side goes below 1, so the canvas has no empty or negative size even when the page
    // reports one.
    w = std::max(1, width);
    h = std::max(1, height);
}

void BrowserCanvas::fill(int x, int y, int width, int height, Rgb c, int opacity)
{
    if (width > 0 && height > 0 && opacity > 0)
        jsfill(x, y, width, height, c.r, c.g, c.b, opacity);
}

void BrowserCanvas::line(int x0, int y0, int x1, int y1, Rgb c) { jsline(x0, y0, x1, y1, c.r, c.g, c.b); }

void BrowserCanvas::symbolcell(int x, int y, int size, int code, const Palette& palette)
{
    // code indexes the palette's fill and ink below, so one out of range must be turned away
    // before they are read.
    if (size < 1 || code < 0 || code >= lookcodes)
        return;
    const Rgb f = palette.fill[code], i = palette.ink[code];
    jssymbol(x, y, size, code, f.r, f.g, f.b, i.r, i.g, i.b);
}

int BrowserCanvas::textwidth(const TextStyle& style, const std::string& text) const
{
    return jstextwidth(style.size, style.bold, text.c_str());
}

int BrowserCanvas::lineheight(const TextStyle& style) const { return jslineheight(style.size, style.bold); }

void BrowserCanvas::text(int x, int y, const TextStyle& s, const std::string& text)
{
    jstext(x, y, s.size, s.bold, s.colour.r, s.colour.g, s.colour.b, text.c_str());
}

// ---------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------

bool BrowserHost::inputdown(int input) const { return input >= 0 && input < browserinputs && down[input]; }

// An action without a touch symbol gives the empty string.
std::string BrowserHost::touchname(Action a) const
{
    const auto found = touchsymbols.find(a);
    return found == touchsymbols.end() ? "" : found->second;
}

// An input outside the table is ignored, as in inputdown, so the caller may pass on a number
// without checking it first.
void BrowserHost::setdown(int input, bool d)
{
    if (input >= 0 && input < browserinputs)
        down[input] = d;
}

// Keys, control and buttons are released together; the pointer's last position stays.
void BrowserHost::forgetdown()
{
    std::fill(std::begin(down), std::end(down), false);
    control = false;
    buttons = 0;
}

void BrowserHost::pointer(int& x, int& y, int& b) const
{
    x = pointerx;
    y = pointery;
    b = buttons;
}

void BrowserHost::playsounds(const PassEvents& events, bool muted)
{
    if (muted)
        return;
    for (int i = 0; i < events.soundcount; ++i)
        jsplay(events.sounds[i].sample);
}

// There is no size to set from here, so this always fails, and error carries the text that tells
// the player what to do instead.
bool BrowserHost::setpicture(PictureSize, std::string& error)
{
    error = "In a browser the picture fills the page: make the window larger or smaller, or use full screen (F11)";
    return false;
}

std::unique_ptr<Searcher> BrowserHost::searcher() { return std::make_unique<WorkerSearcher>(); }

bool BrowserHost::copytext(const std::string& text, std::string& said)
{
    jscopy(text.c_str());
    said = "copied: paste it anywhere";
    return true;
}

void BrowserHost::say(const std::string& line) { jssay(line.c_str()); }

void BrowserHost::complain(const std::string& line) { jscomplain(line.c_str()); }

// ---------------------------------------------------------------------------
// Searches in a worker
// ---------------------------------------------------------------------------

namespace {

// Starts at 0 and is raised before use, so the first search has id 1 and an id of 0 can mean that
// no search is under way.
int lastsearch;
// The pointers are not owned. A searcher is entered by start and taken out by stop or by its last
// line in poll.
std::map<int, WorkerSearcher*> searches;   // the searches under way, by id

// The set in play as the worker takes it over: "" for the built-in set, else
// its share code.
std::string setcode() { return builtinlevelsinplay() ? "" : sharecodeinplay(0, levelcount); }

} // namespace

// Stopping also takes this object out of searches; without that, a late line from the page would
// reach a destroyed searcher through searchsaid.
WorkerSearcher::~WorkerSearcher() { stop(); }

// A searcher runs one search at a time, so an earlier one is stopped first. Each start takes a new
// id, and lines still arriving under the old one find no entry and are dropped.
bool WorkerSearcher::start(const SearchQuestion& question)
{
    stop();
    id = ++lastsearch;
    searches[id] = this;
    found = SearchVerdict{};
    found.kind = SearchVerdict::Searching;
    heard.clear();
    // One branch is the temporary from setcode(), so the conditional makes a string of its own,
    // which the reference keeps alive until the end of the function. The pointer passed to
    // jssearch relies on that.
    const std::string& text = question.kind == SearchQuestion::Level  ? question.levels
                              : question.kind == SearchQuestion::Make ? question.order
                                                                      : setcode();
    // The history goes over as the raw bytes of its GameStates, so whoever reads it must have the
    // same layout of that type.
    jssearch(id, int(question.kind), text.c_str(), reinterpret_cast<const unsigned char*>(question.history.data()),
             int(question.history.size() * sizeof(GameState)));
    return true;
}

// May be called at any time: with id 0, when nothing was started or the search has ended, the page
// is not asked to stop anything. Lines not yet polled and the verdict are thrown away.
void WorkerSearcher::stop()
{
    if (id != 0) {
        jsstopsearch(id);
        searches.erase(id);
    }
    id = 0;
    found = SearchVerdict{};
    heard.clear();
}

// Works off the lines that searchsaid has collected since the last call and tells whether the kind
// or the number of states changed. If two progress lines of 100 and 250 states are waiting, found
// ends at 250 and one change is reported. A change of depth alone does not count.
bool WorkerSearcher::poll()
{
    const SearchVerdict before = found;
    for (const std::string& line : heard) {
        const SearchVerdict said = verdictfromline(line);
        if (said.kind == SearchVerdict::Searching) {
            // A progress line changes only the two counts, so found stays at Searching until a
            // verdict comes.
            found.states = said.states;
            found.depth = said.depth;
            continue;
        }
        // The last line: the search is over, and its worker with it.
        const int depth = found.depth;
        // The verdict replaces everything, including the states. The depth of the last progress
        // line is put back, except for Unknown, which keeps the depth in its own line.
        found = said;
        if (said.kind != SearchVerdict::Unknown)
            found.depth = depth;
        // With the entry gone and id back at 0, a later stop does not ask the page to end this
        // search again.
        searches.erase(id);
        id = 0;
        break;
    }
    heard.clear();
    return found.kind != before.kind || found.states != before.states;
}

// Lines are only stored here; found does not change until the searcher's next poll. An id without
// an entry belongs to a search stopped or finished, and its line is dropped.
void WorkerSearcher::searchsaid(int id, const std::string& line)
{
    const auto s = searches.find(id);
    if (s != searches.end())
        s->second->heard.push_back(line);
}

// ---------------------------------------------------------------------------
// The storage
// ---------------------------------------------------------------------------

bool stored(const std::string& name, std::string& value)
{
    // Every name gets the prefix "ports." here and in store, so callers pass the bare name. The
    // memory comes from _malloc on the page's side and is freed below, once value has its copy.
    char* got = jsstored(("ports." + name).c_str());
    if (!got)
        return false;
    value = got;
    std::free(got);
    return true;
}

bool store(const std::string& name, const std::string& value)
{
    return jsstore(("ports." + name).c_str(), value.c_str()) != 0;
}

namespace {

// The longest value read from the storage, and the most passes of a best
// run: a value longer, or a run longer, is set aside unread.
constexpr std::size_t longestvalue = 1 << 20;
constexpr std::size_t longestrun = 100000;

// Sets a value that makes no sense aside, under "bad.NAME", with one line
// on the console (once: it is gone from its place).
void setaside(const std::string& name, const std::string& value, const std::string& why)
{
    // store adds the prefix, so "progress" ends up as ports.bad.progress, while jsunstore is
    // called directly and needs it written out. An earlier value set aside under the same name is
    // replaced.
    store("bad." + name, value);
    jsunstore(("ports." + name).c_str());
    browserhost().complain("the page's " + name + ": " + why + "; set aside as ports.bad." + name);
}

// A value of the storage, no longer than longestvalue; a longer one is set
// aside.
bool storedtext(const std::string& name, std::string& value)
{
    if (!stored(name, value))
        return false;
    if (value.size() > longestvalue) {
        setaside(name, value, "longer than " + std::to_string(longestvalue) + " bytes");
        return false;
    }
    return true;
}

// A level's record as the page keeps it: its steps, or, kept by a page
// before steps were counted, its passes.
struct Kept {
    // What count measures depends on inpasses. Kept{42} leaves the flag false and so means 42
    // steps.
    int count;
    bool inpasses = false;
};
using Book = std::map<unsigned long long, Kept>;

// The lines "HASH STEPS" (or "HASH PASSES passes") of a records value; false,
// with the line and why, for anything else or a level named twice.
bool readrecordlines(const std::string& text, Book& records, std::string& why)
{
    // On a bad line the records read before it are still in the book; loadrecordlines clears them.
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are skipped but have been counted, so the number in a message is the line's
        // place in the text.
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string hashword, countword, unit, more;
        // Words that are not there stay empty. A fourth word lands in more and makes the line bad,
        // so "HASH 120 passes" is read and "HASH 120 passes x" is refused.
        words >> hashword >> countword >> unit >> more;
        unsigned long long hash;
        long count;
        if (!hexnumber(hashword, hash) || !wholenumber(countword, 1, maxdemopasses, count) ||
            !(unit.empty() || unit == "passes") || !more.empty()) {
            why = "line " + std::to_string(number) + " is not 'HASH STEPS': '" + escaped(line) + "'";
            return false;
        }
        // emplace does not overwrite: for a hash already there it reports false, which is how a
        // second line for a level is noticed.
        if (!records.emplace(hash, Kept{int(count), unit == "passes"}).second) {
            why = "line " + std::to_string(number) + " names level " + hex16(hash) + " a second time";
            return false;
        }
    }
    return true;
}

// One bad line costs the whole value: it is set aside and the book comes back empty, just as when
// nothing is stored.
Book loadrecordlines(const std::string& name)
{
    Book records;
    std::string text, why;
    if (storedtext(name, text) && !readrecordlines(text, records, why)) {
        setaside(name, text, why);
        records.clear();
    }
    return records;
}

// The reverse of readrecordlines, so the two must change together. The unit is written only for
// counts in passes, as a line without one is read as steps.
std::string recordlines(const Book& records)
{
    std::string text;
    for (const auto& [hash, kept] : records)
        text += hex16(hash) + " " + std::to_string(kept.count) + (kept.inpasses ? " passes" : "") + "\n";
    return text;
}

// Level hash's best run as kept, read and bounded; false (and why) when it
// is not there or is no demo of so many passes.
bool storedrun(unsigned long long hash, Demo& run, std::string& name, std::string& why)
{
    // The name is set before anything can fail, since bestrun needs it afterwards to look the
    // value up and to name it in messages.
    name = "run." + hex16(hash);
    std::string text;
    // A run longer than longestvalue bytes has just been set aside by storedtext and counts as
    // missing too.
    if (!storedtext(name, text)) {
        why = "missing";
        return false;
    }
    if (!parsedemo(text, name.c_str(), run, why))
        return false;
    if (run.passes.size() > longestrun) {
        why = std::to_string(run.passes.size()) + " passes, more than a best run may have";
        return false;
    }
    return true;
}

const char* const full = "the page's storage is full or refused it";

} // namespace

// 0 stands for no progress kept as well as for a value that made no sense, which is set aside on
// the way.
int BrowserStore::progress(bool)
{
    std::string text;
    if (!storedtext("progress", text))
        return 0;
    long reached;
    if (!wholenumber(text, 0, builtinlastlevel, reached)) {
        setaside("progress", text, "'" + escaped(text) + "' is not a level from 0 to " + std::to_string(builtinlastlevel));
        return 0;
    }
    return int(reached);
}

// A page keeps what it keeps at once, or not at all (its storage is full):
// there is no lock to wait for.
Saved BrowserStore::keepprogress(int reached, bool, std::string& why)
{
    if (reached <= progress(true))
        return Saved::NoBetter;
    // The cap keeps the value within what progress accepts when it reads it back: if the last
    // built-in level were 20, reaching 21 would store 20.
    if (!store("progress", std::to_string(std::min(reached, builtinlastlevel)))) {
        why = full;
        return Saved::Failed;
    }
    return Saved::Kept;
}

// A record a page kept in passes is counted again in steps, from its run,
// once its level is in play.
Records BrowserStore::records(bool)
{
    Records r;
    Book best = loadrecordlines("records");
    bool recounted = false;
    // Only levels of the set in play can be replayed, so the records of others stay in passes
    // until their set is in play.
    for (int n = 0; n < levelcount; ++n) {
        const auto kept = best.find(levelhash(n));
        Demo run;
        std::string name, why;
        if (kept == best.end() || !kept->second.inpasses || !storedrun(kept->first, run, name, why))
            continue;
        // Records are found by the level's hash, so the number saved in the run may come from
        // another place in a set; n is where the level is now.
        run.level = n;
        // A run that does not reach its exit leaves the record as it was, still in passes.
        if (reachesexit(run)) {
            kept->second = Kept{runsteps(run)};
            recounted = true;
        }
    }
    // The book is written once, after the loop, and only if a count changed. Should the storage
    // refuse it, the new counts are still returned and the stored ones stay in passes for another
    // try.
    if (recounted)
        store("records", recordlines(best));
    for (const auto& [hash, kept] : best)
        r.best[hash] = kept.count;
    for (const auto& [hash, kept] : loadrecordlines("hinted"))
        r.hinted[hash] = kept.count;
    return r;
}

// Runs with hints have a book of their own, so they neither beat nor replace a record made
// without. Only for the latter is the run itself kept.
Saved BrowserStore::keeprecord(const RecordRun& run, bool, std::string& why)
{
    const char* name = run.hinted ? "hinted" : "records";
    Book kept = loadrecordlines(name);
    const auto old = kept.find(run.level);
    // An equal count is no better: against a record of 40, a run of 40 steps changes nothing and
    // one of 39 is kept.
    if (old != kept.end() && old->second.count <= run.steps)
        return Saved::NoBetter;
    kept[run.level] = Kept{run.steps};
    // The run is written before the book, and || stops at the first failure, so a new record is
    // not entered when its run could not be stored.
    if ((!run.hinted && !store("run." + hex16(run.level), formatdemo(run.run))) || !store(name, recordlines(kept))) {
        why = full;
        return Saved::Failed;
    }
    return Saved::Kept;
}

// A best run must replay its level from its start to its exit, in no fewer
// steps than its record (passes, for a record a page kept in passes).
BestRun BrowserStore::bestrun(int n, Demo& run, std::string& name)
{
    const unsigned long long hash = levelhash(n);
    const Book kept = loadrecordlines("records");
    const auto record = kept.find(hash);
    if (record == kept.end())
        return BestRun::None;
    std::string wrong;
    // Counted in passes or steps, as the record says; the checks below compare the run in the same
    // unit.
    const int least = record->second.count;
    // wrong collects the first reason found, from storedrun or from the checks, and staying empty
    // means that the run is good. Against a record of 40 steps, a run of 41 is accepted and one of
    // 39 is not. Steps are counted only after the run has been seen to reach the exit.
    if (storedrun(hash, run, name, wrong)) {
        run.level = n;                   // a run is the level's wherever it was played
        int steps = 0;
        if (record->second.inpasses && run.passes.size() < std::size_t(least))
            wrong = std::to_string(run.passes.size()) + " passes, fewer than its record of " + std::to_string(least);
        else if (!reachesexit(run))
            wrong = "it does not replay level " + std::to_string(n) + " from its start to its exit";
        else if (!record->second.inpasses && (steps = runsteps(run)) < least)
            wrong = std::to_string(steps) + " steps, fewer than its record of " + std::to_string(least);
    }
    if (wrong.empty())
        return BestRun::Found;
    std::string text;
    // The text is fetched again, as storedrun does not hand it out. The record itself stays, so
    // after the run is set aside the next call finds it missing and takes the other branch.
    if (stored(name, text))
        setaside(name, text, "does not match its record: " + wrong);
    else
        browserhost().complain("the page's " + name + ": " + wrong + "; the best run of level " +
                               std::to_string(n) + " is not played");
    return BestRun::Bad;
}

// These come from the walkthroughs held in memory, not from the storage. The file name made below
// only labels messages, and a walkthrough that does not parse is reported on the console and then
// treated like one that is not there.
bool BrowserStore::walkthrough(int n, Demo& demo, std::string& name)
{
    const auto found = walkthroughs.find(n);
    if (found == walkthroughs.end())
        return false;
    char file[32];
    std::snprintf(file, sizeof file, "demos/level%02d.demo", n);
    name = file;
    std::string error;
    if (!parsedemo(found->second, file, demo, error)) {
        browserhost().complain(error);
        return false;
    }
    return true;
}

// The settings and the keys are changed where they changed, as another tab
// of the page may have kept others meanwhile.
bool BrowserStore::keepsettings(const GameSettings& before, const GameSettings& after, std::string& error)
{
    std::string text;
    // With nothing stored, text stays empty and the new value is built from the change alone.
    storedtext("settings", text);
    if (store("settings", changedsettings(text, before, after)))
        return true;
    error = full;
    return false;
}

bool BrowserStore::keepkeys(const Bindings& bindings, Actions changed, std::string& error)
{
    std::string text;
    storedtext("keys", text);
    if (store("keys", rebound(text, bindings, changed)))
        return true;
    error = full;
    return false;
}

// ---------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------

namespace {

DocumentMark markof(const std::string& text)
{
    // Each byte is mixed in by exclusive or and a multiplication that wraps at 64 bits, so the
    // order of the bytes matters. The loop takes unsigned char, or bytes from 128 up could be
    // sign-extended and give another hash.
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    // An empty document still gets a mark with true and length 0, made here rather than by the
    // default DocumentMark used for one that is not there.
    return DocumentMark{true, static_cast<long long>(text.size()), hash};
}

} // namespace

// Puts a text under its name in texts, replacing an earlier one. read and mark look only there, so
// a document is unknown to them until it has been opened or written.
void BrowserDocuments::opened(const std::string& name, const std::string& text) { texts[name] = text; }

bool BrowserDocuments::mark(const std::string& name, DocumentMark& mark, std::string&)
{
    const auto found = texts.find(name);
    mark = found == texts.end() ? DocumentMark{} : markof(found->second);
    return true;
}

bool BrowserDocuments::read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& mark,
                            std::string& error)
{
    const auto found = texts.find(name);
    // A document that is not there is no error: the caller gets an empty text, the default mark
    // and true. One over the limit fails, leaving text and mark as they were.
    if (found == texts.end()) {
        text.clear();
        mark = DocumentMark{};
        return true;
    }
    if (found->second.size() > limit) {
        error = name + ": longer than " + std::to_string(limit) + " bytes";
        return false;
    }
    text = found->second;
    mark = markof(text);
    return true;
}

bool BrowserDocuments::write(const std::string& name, const std::string& text, DocumentMark& made, std::string&)
{
    // The page offers the text as a download, and texts keeps a copy so that a later read or mark
    // of this name sees what was written. made equals what mark returns until the text changes.
    jsdownload(name.c_str(), text.c_str());
    texts[name] = text;
    made = markof(text);
    return true;
}

// ---------------------------------------------------------------------------
// All four
// ---------------------------------------------------------------------------

BrowserCanvas& browsercanvas()
{
    // Made on the first call and kept until the program ends, as in the three functions below, so
    // the references handed out stay good and all callers share one object.
    static BrowserCanvas canvas;
    return canvas;
}

BrowserHost& browserhost()
{
    static BrowserHost host;
    return host;
}

BrowserStore& browserstore()
{
    static BrowserStore s;
    return s;
}

BrowserDocuments& browserdocuments()
{
    static BrowserDocuments d;
    return d;
}

// Hands over the host, the store and the documents. The canvas is not registered here; it is
// reached through browsercanvas.
void usebrowser()
{
    usehost(browserhost());
    usestore(browserstore());
    usedocuments(browserdocuments());
}
