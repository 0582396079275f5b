// The game behind a small C API, for the web page (compiled to WebAssembly)
// and for the programs that measure it natively: the same session and the
// same passes as the desktop game, one player's game at a time.
//
// Strings go in as UTF-8 with their length where they may hold anything (a
// file's text), and come back as pointers into memory kept until the next
// call that returns a string. Level hashes and state hashes are 16 hex
// digits, as files write them. Pictures are display codes, one byte a cell,
// row by row.
#include "generator/generator.h"
#include "rules/display.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "rules/savedgame.h"
#include "session/bindings.h"
#include "session/checks.h"
#include "session/demo.h"
#include "session/hintwords.h"
#include "session/levelset.h"
#include "session/session.h"
#include "session/sharecode.h"
#include "session/text.h"
#include "solver/search.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define PORTS_API extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define PORTS_API extern "C"
#endif

namespace {

std::unique_ptr<Session> game;
Records records;                        // the player's, handed in before a level is played
std::string answer;                     // the last string returned
unsigned char frame[framecolumns * framerows];
unsigned char picture[levelsize * levelsize];
std::unique_ptr<RecordRun> beaten;      // the last record taken
std::unique_ptr<Session> watched;       // the game played, while a hint's way is watched over it
std::unique_ptr<KeepGame> watchedgame;  // the globals as they were then

// The keyboard and the touch buttons, as inputs (session/bindings.h): which
// are down, the presses since the last pass, and the actions of the last press.
Bindings bindings;
constexpr int inputslots = 128;
bool inputdown[inputslots];
std::vector<InputPress> latched;
std::vector<int> pressactions;

// Level cell (x, y) as a cell of the frame, its index row by row; -1 when it
// is outside the frame.
int framecell(int x, int y)
{
    const int column = x + displayorigin - framefirstcolumn, row = y + displayorigin - framefirstrow;
    return column >= 0 && row >= 0 && column < framecolumns && row < framerows ? row * framecolumns + column : -1;
}

// A game of its own replacing the one in play ends any watching of a hint.
void forgetwatch()
{
    watched.reset();
    watchedgame.reset();
}

const char* give(std::string text)
{
    answer = std::move(text);
    return answer.c_str();
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

bool isdown(int input) { return input >= 0 && input < inputslots && inputdown[input]; }

} // namespace

// ---- The level set in play

// Makes the built-in set the set in play; its number of levels.
PORTS_API int ports_usebuiltin()
{
    forgetwatch();
    game.reset();
    usebuiltinlevels();
    return levelcount;
}

// Reads a level set from length bytes of text and makes it the set in play:
// "" when it was good, else the lines that say what is wrong, as --levels
// prints them ("NAME:LINE:COLUMN: what"), and the built-in set is in play.
PORTS_API const char* ports_readlevels(const char* text, int length, const char* name)
{
    forgetwatch();
    game.reset();
    std::vector<std::string> errors;
    takelevelset(text, std::size_t(length < 0 ? 0 : length), name, errors);
    return give(joined(errors));
}

// Reads a share code as ports_readlevels() reads a file.
PORTS_API const char* ports_readcode(const char* code)
{
    forgetwatch();
    game.reset();
    std::vector<std::string> errors;
    takesharecode(code, errors);
    return give(joined(errors));
}

// The share code of levels first to first + count - 1 of the set in play.
PORTS_API const char* ports_sharecode(int first, int count)
{
    if (first < 0 || count < 1 || first + count > levelcount)
        return give("");
    return give(sharecodeinplay(first, count));
}

// A level made from a seed and a wish (both as text, as tools/generate takes
// them): the level set text tools/generate writes for them, or the line that
// says what is wrong (a set's text begins "ports-levels 1"). The set in play
// is left as it was.
PORTS_API const char* ports_generate(const char* seed, const char* wish)
{
    uint64_t number = 0;
    Wish wished;
    std::string error;
    std::vector<MadeLevel> made;
    if (!readseed(seed, number, error) || !readwish(wish, wished, error) ||
        !generate(number, wished, GenerateLimits{}, made, error))
        return give(error);
    return give(levelsettext(made, madeby(number, wished)));
}

PORTS_API int ports_builtin() { return builtinlevelsinplay(); }
PORTS_API int ports_levelcount() { return levelcount; }
PORTS_API const char* ports_title(int n) { return n >= 0 && n < levelcount ? leveltitle[n] : ""; }
PORTS_API int ports_par(int n) { return n >= 0 && n < levelcount ? levelpar(n) : 0; }
PORTS_API const char* ports_levelhash(int n) { return give(n >= 0 && n < levelcount ? hex16(levelhash(n)) : ""); }
PORTS_API const char* ports_sethash() { return give(hex16(levelsethash())); }

// Level n as its first frame shows it, 20 x 20 codes; the game is left as
// it was.
PORTS_API const unsigned char* ports_picture(int n)
{
    if (n < 0 || n >= levelcount)
        return picture;
    const KeepGame kept;
    curlevel = n;
    initlevel();
    tick<StageDisplay>();
    for (int y = 0; y < levelsize; ++y)
        for (int x = 0; x < levelsize; ++x)
            picture[y * levelsize + x] = static_cast<unsigned char>(display[displayorigin + x][displayorigin + y]);
    return picture;
}

// ---- Records: the player's best of each level, kept by the page

PORTS_API void ports_forgetrecords() { records = Records{}; }

// A level's record, by its hash, without a hint (hinted 0) or with one; given
// before the level is played.
PORTS_API void ports_keeprecord(const char* levelhex, int passes, int hinted)
{
    unsigned long long level = 0;
    if (hexnumber(levelhex, level) && passes > 0)
        (hinted ? records.hinted : records.best)[level] = passes;
}

// A hint was shown: the level is played with a hint until the next begins.
PORTS_API void ports_hintshown()
{
    if (game)
        game->hintshown();
}

// The passes of a run that beat its level's record in the pass just played,
// or 0; its level and its run are then ports_recordlevel() and
// ports_recordrun().
PORTS_API int ports_takerecord()
{
    if (!game)
        return 0;
    auto run = game->takerecord();
    if (!run)
        return 0;
    game->recordkept(*run);
    (run->hinted ? records.hinted : records.best)[run->level] = run->passes;
    beaten = std::make_unique<RecordRun>(*run);
    return run->passes;
}

// Whether the record taken last was played with a hint (its run is then not
// kept: only its passes).
PORTS_API int ports_recordhinted() { return beaten && beaten->hinted ? 1 : 0; }

PORTS_API const char* ports_recordlevel() { return give(beaten ? hex16(beaten->level) : ""); }

// The run as a demo file, with its check lines.
PORTS_API const char* ports_recordrun()
{
    if (!beaten)
        return give("");
    Demo run = beaten->run;
    addchecks(run);
    return give(formatdemo(run));
}

// ---- The game of one player

// Level n of the set in play from its start, with the records given.
PORTS_API int ports_start(int n)
{
    forgetwatch();
    if (n < 0 || n >= levelcount)
        return 0;
    game = std::make_unique<Session>(n);
    game->keeprecords(records);
    return 1;
}

// Reads a demo from length bytes of text and starts its replay: "" when it
// was good, else the line that says what is wrong ("NAME:LINE: what").
PORTS_API const char* ports_readdemo(const char* text, int length, const char* name)
{
    forgetwatch();
    Demo demo;
    std::string error;
    if (length < 0 || std::size_t(length) > maxdemobytes) {
        error = std::string(name) + ": longer than " + std::to_string(maxdemobytes) + " bytes, too long for a demo";
    } else if (parsedemo(std::string(text, std::size_t(length)), name, demo, error)) {
        game = std::make_unique<Session>(demo, name);
        return give("");
    }
    game.reset();
    return give(error);
}

// What the pass just played did: bits 1 the exit reached, 2 a death, 4 a
// restart, 8 the next level begun.
PORTS_API int ports_events()
{
    if (!game)
        return 0;
    const PassEvents& e = game->events();
    return (e.completed ? 1 : 0) | (e.died ? 2 : 0) | (e.restarted ? 4 : 0) | (e.newlevel ? 8 : 0);
}

// A pass played from the keys (In* bits); its events.
PORTS_API int ports_play(unsigned keys)
{
    if (!game || game->isreplay())
        return 0;
    game->play(keys & ((1u << inputkeys) - 1));
    return ports_events();
}

// The next pass known (a replay's); 0 at the end, or once a check line
// differed.
PORTS_API int ports_forward() { return game && game->forward() ? 1 : 0; }
PORTS_API int ports_back() { return game && game->stepback() ? 1 : 0; }
PORTS_API int ports_backmove() { return game ? int(game->backmove()) : 0; }
PORTS_API int ports_forwardmove() { return game ? int(game->forwardmove()) : 0; }
PORTS_API int ports_position() { return game ? int(game->position()) : 0; }
PORTS_API int ports_length() { return game ? int(game->length()) : 0; }

// The samples the pass just played (Sound* of rules/game.h).
PORTS_API int ports_soundcount() { return game ? game->events().soundcount : 0; }
PORTS_API int ports_sound(int i) { return game && i >= 0 && i < game->events().soundcount ? game->events().sounds[i].sample : -1; }

// The frame at the position: 80 x 60 display codes.
PORTS_API const unsigned char* ports_frame()
{
    if (!game)
        return frame;
    game->showgrid();
    for (int y = 0; y < framerows; ++y)
        for (int x = 0; x < framecolumns; ++x)
            frame[y * framecolumns + x] =
                static_cast<unsigned char>(display[framefirstcolumn + x][framefirstrow + y]);
    return frame;
}

PORTS_API int ports_framecolumns() { return framecolumns; }
PORTS_API int ports_framerows() { return framerows; }

PORTS_API const char* ports_statehash() { return give(game ? hex16(statehash()) : ""); }
PORTS_API int ports_level() { return game ? game->state().curlevel : 0; }
PORTS_API int ports_levelend() { return game ? game->state().levelendtimer : 0; }

// The player's cell in the frame (its index, row by row), or -1 when it is
// outside the frame.
PORTS_API int ports_playercell()
{
    if (!game)
        return -1;
    return framecell(game->state().px, game->state().py);
}
PORTS_API const char* ports_status() { return give(game ? game->statusline() : ""); }
PORTS_API const char* ports_cue(int paused, int muted) { return give(game ? game->cueline(paused, muted) : ""); }

// A replay's message once a check line differed ("NAME:LINE: the game
// differs from the recording after pass P"), else "".
PORTS_API const char* ports_mismatch() { return give(game ? game->mismatch() : ""); }

// The line --timedemo prints at the end of a replay, without the time.
PORTS_API const char* ports_replayline()
{
    if (!game)
        return give("");
    return give(replayline(game->position(), game->length(), game->checksmatched(), -1));
}

// ---- Keys and buttons, through the game's bindings

PORTS_API int ports_inputnamed(const char* name) { return inputnamed(name); }

PORTS_API int ports_actionnamed(const char* name)
{
    for (int a = 0; a < actioncount; ++a)
        if (std::string(actioninfo[a].name) == name)
            return a;
    return -1;
}

// A key or button going down (input -1 for a key the game does not know,
// which may still type a character). A press that is not a repeat is
// latched for the next pass. The result is how many actions of the given
// contexts (Context bits) it asks for; ports_pressaction() gives each.
PORTS_API int ports_keydown(int input, int control, int shift, int character, int repeat, unsigned contexts)
{
    const bool known = input >= 0 && input < inputslots;
    if (known)
        inputdown[input] = true;
    const InputPress press{input, control != 0, shift != 0, character};
    if (!repeat && (known || character))
        latched.push_back(press);
    pressactions.clear();
    const Actions actions = bindings.actionsof(press, contexts);
    for (int a = 0; a < actioncount; ++a)
        if (actions & bit(Action(a)))
            pressactions.push_back(a);
    return int(pressactions.size());
}

PORTS_API int ports_pressaction(int i) { return i >= 0 && i < int(pressactions.size()) ? pressactions[i] : -1; }

PORTS_API void ports_keyup(int input)
{
    if (input >= 0 && input < inputslots)
        inputdown[input] = false;
}

// The keys of a pass: the game's actions held now and those pressed since
// the last call, as the desktop game reads them.
PORTS_API unsigned ports_gameinput(int control)
{
    Actions actions = 0;
    for (int a = 0; a < gameactions; ++a)
        if (bindings.held(Action(a), isdown, control != 0))
            actions |= bit(Action(a));
    for (const InputPress& press : latched)
        actions |= bindings.actionsof(press, Playing);
    latched.clear();
    return gameinput(actions);
}

PORTS_API int ports_actionheld(int action, int control)
{
    return action >= 0 && action < actioncount && bindings.held(Action(action), isdown, control != 0);
}

// Every key and button let go, and the presses forgotten.
PORTS_API void ports_forgetinputs()
{
    for (bool& d : inputdown)
        d = false;
    latched.clear();
}

// The keys a pass's In* bits name, as a demo writes them ("LEFT+W", "-").
PORTS_API const char* ports_demotoken(unsigned keys) { return give(demotoken(keys)); }

// ---- Hints
//
// A hint's search runs in a worker with an instance of its own (the rules
// are global state, and the page's game goes on meanwhile): the page hands
// it the level's states as the session gives them, it searches, and the
// page's instance says what it found and shows the way. A game state is
// ports_statebytes() bytes, as the module holds it.

namespace {

// What a hint's search came to: as in the page (core.js), and what
// ports_hintcue() words.
enum HintKind { HintLooking, HintWay, HintNoWay, HintNoExit, HintUnknown, HintFailed };

std::vector<GameState> history;         // the level's states handed out
std::vector<unsigned> hintkeys;         // a way on, handed in or found
std::vector<int> trail;                 // the frame cells of a way on
struct HintFound {
    int kind = HintLooking;
    int back = -1;
    bool outofmemory = false;
    std::string failure;
    double seconds = 0;
    std::size_t states = 0;
};
HintFound found;

int kindof(Verdict v)
{
    switch (v) {
    case Verdict::Solvable: return HintWay;
    case Verdict::NotSolvable: return HintNoWay;
    case Verdict::NoExit: return HintNoExit;
    default: return HintUnknown;
    }
}

} // namespace

PORTS_API int ports_statebytes() { return int(sizeof(GameState)); }

// The level's states, from its beginning (the floor) up to the position:
// ports_historycount() of them.
PORTS_API const unsigned char* ports_history()
{
    history.clear();
    if (game)
        for (std::size_t i = game->floor(); i <= game->position(); ++i)
            history.push_back(game->stateat(i));
    return reinterpret_cast<const unsigned char*>(history.data());
}
PORTS_API int ports_historycount() { return int(history.size()); }

// Room for the keys of a way on of n passes, for the page to hand one in
// to the calls below.
PORTS_API unsigned* ports_hintkeys(int n)
{
    hintkeys.assign(std::size_t(std::max(n, 0)), 0u);
    return hintkeys.data();
}

// The search of a hint, in the worker: the shortest way on without R from
// the last of count states of a level (the first its beginning), each
// ports_statebytes() bytes; when there is none, the steps back to the
// nearest state with one, by halving, each search under hintlimits(). What
// it came to (HintKind); the way is then ports_hintway(), its passes
// ports_hintlength().
PORTS_API int ports_hintsearch(const unsigned char* states, int count)
{
    found = HintFound{};
    hintkeys.clear();
    if (count < 1) {
        found.kind = HintFailed;
        found.failure = "no state to search from";
        return found.kind;
    }
    std::vector<GameState> asked(static_cast<std::size_t>(count));
    std::copy(states, states + std::size_t(count) * sizeof(GameState), reinterpret_cast<unsigned char*>(asked.data()));
    const auto search = [&](const GameState& from) {
        const SearchResult r = searchfrom(from, hintlimits());
        found.seconds += r.seconds;
        found.states += r.states;
        return r;
    };
    try {
        const SearchResult r = search(asked.back());
        found.kind = kindof(r.verdict);
        found.outofmemory = r.outofmemory;
        hintkeys = r.walkthrough;
        if (r.verdict == Verdict::NotSolvable)
            found.back = stepsbacktoway(asked.size(), [&](std::size_t i) {
                return search(asked[i]).verdict == Verdict::Solvable;
            });
    } catch (const SearchError& e) {
        found.kind = HintFailed;
        found.failure = e.what();
    }
    releasesearchmemory();
    return found.kind;
}

PORTS_API const unsigned* ports_hintway() { return hintkeys.data(); }
PORTS_API int ports_hintlength() { return int(hintkeys.size()); }
PORTS_API int ports_hintback() { return found.back; }
PORTS_API int ports_hintoutofmemory() { return found.outofmemory ? 1 : 0; }
PORTS_API const char* ports_hintfailure() { return give(found.failure); }
PORTS_API double ports_hintseconds() { return found.seconds; }
PORTS_API double ports_hintstates() { return double(found.states); }

// The cue line of a hint, as the desktop game words it: while looking, or
// what the search came to, with the keys handed in as its way on.
PORTS_API const char* ports_hintcue(int kind, int back, int outofmemory, const char* failure)
{
    switch (kind) {
    case HintLooking: return give(hintlookingcue(bindings));
    case HintWay: return give(hintwaycue(hintkeys, bindings));
    case HintNoWay: return give(hintnowaycue(back, bindings));
    case HintNoExit: return give(hintnoexitcue());
    case HintUnknown: return give(hintunknowncue(outofmemory != 0));
    default: return give(hintfailedcue(failure));
    }
}

// The frame cells the player would pass through along the keys handed in,
// from the state after pass `from` (a pass up to the position), one for
// each pass, those outside the frame left out: ports_trailcount() of them
// at the result, each its index row by row.
PORTS_API const int* ports_hintpath(int from)
{
    trail.clear();
    if (game && from >= 0 && std::size_t(from) <= game->position())
        for (const auto& [x, y] : hintpath(game->stateat(std::size_t(from)), hintkeys))
            if (const int cell = framecell(x, y); cell >= 0)
                trail.push_back(cell);
    return trail.data();
}
PORTS_API int ports_trailcount() { return int(trail.size()); }

// Watching a way on: the game goes back to the state after pass `from`,
// and until ports_endwatch() the game of the calls above is a replay of
// the keys handed in from there, and a second more on the exit. The game
// played is kept as it was, and comes back.
PORTS_API int ports_watchhint(int from)
{
    if (!game || watched || game->isreplay() || from < 0 || std::size_t(from) > game->position())
        return 0;
    game->seek(std::size_t(from));
    std::vector<unsigned> keys = hintkeys;
    keys.insert(keys.end(), 10, 0u);
    watchedgame = std::make_unique<KeepGame>();
    watched = std::move(game);
    game = std::make_unique<Session>(watched->state(), keys, "the hint");
    return 1;
}

PORTS_API void ports_endwatch()
{
    if (!watched)
        return;
    game = std::move(watched);
    watchedgame.reset();                 // the globals as the game left them
}
