// The game behind a small C API, for the web page (compiled to WebAssembly)
// and for the programs that measure it natively: the same session and the
// same passes as the desktop game, one player's game at a time.
//
// Strings go in as UTF-8 with their length where they may hold anything (a
// file's text), and come back as pointers into memory kept until the next
// call that returns a string. Level hashes and state hashes are 16 hex
// digits, as files write them. Pictures are display codes, one byte a cell,
// row by row.
#include "rules/display.h"
#include "rules/game.h"
#include "rules/pass.h"
#include "rules/savedgame.h"
#include "session/bindings.h"
#include "session/checks.h"
#include "session/demo.h"
#include "session/levelset.h"
#include "session/session.h"
#include "session/sharecode.h"
#include "session/text.h"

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

// The frame, as the desktop game shows it: display cells 20 to 99 across and
// 30 to 89 down.
constexpr int framefirstcolumn = 20, framefirstrow = 30, framecolumns = 80, framerows = 60;

std::unique_ptr<Session> game;
Records records;                        // the player's, handed in before a level is played
std::string answer;                     // the last string returned
unsigned char frame[framecolumns * framerows];
unsigned char picture[levelsize * levelsize];
std::unique_ptr<RecordRun> beaten;      // the last record taken

// The keyboard and the touch buttons, as inputs (session/bindings.h): which
// are down, the presses since the last pass, and the actions of the last press.
Bindings bindings;
constexpr int inputslots = 128;
bool down[inputslots];
std::vector<InputPress> latched;
std::vector<int> pressactions;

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

bool isdown(int input) { return input >= 0 && input < inputslots && down[input]; }

} // namespace

// ---- The level set in play

// Makes the built-in set the set in play; its number of levels.
PORTS_API int ports_usebuiltin()
{
    game.reset();
    usebuiltinlevels();
    return levelcount;
}

// Reads a level set from length bytes of text and makes it the set in play:
// "" when it was good, else the lines that say what is wrong, as --levels
// prints them ("NAME:LINE:COLUMN: what"), and the built-in set is in play.
PORTS_API const char* ports_readlevels(const char* text, int length, const char* name)
{
    game.reset();
    std::vector<std::string> errors;
    takelevelset(text, std::size_t(length < 0 ? 0 : length), name, errors);
    return give(joined(errors));
}

// Reads a share code as ports_readlevels() reads a file.
PORTS_API const char* ports_readcode(const char* code)
{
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

PORTS_API void ports_forgetrecords() { records.clear(); }

// A level's record, by its hash; given before the level is played.
PORTS_API void ports_keeprecord(const char* levelhex, int passes)
{
    unsigned long long level = 0;
    if (hexnumber(levelhex, level) && passes > 0)
        records[level] = passes;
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
    game->recordkept(run->level, run->passes);
    records[run->level] = run->passes;
    beaten = std::make_unique<RecordRun>(*run);
    return run->passes;
}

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
PORTS_API int ports_back() { return game && game->back() ? 1 : 0; }
PORTS_API int ports_backmove() { return game ? int(game->backmove()) : 0; }
PORTS_API void ports_seek(int pass)
{
    if (game && pass >= 0)
        game->seek(std::size_t(pass));
}
PORTS_API int ports_position() { return game ? int(game->position()) : 0; }
PORTS_API int ports_length() { return game ? int(game->length()) : 0; }
PORTS_API int ports_isreplay() { return game && game->isreplay(); }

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

// The passes kept, as a demo file from the session's first level, with its
// check lines.
PORTS_API const char* ports_recording()
{
    if (!game)
        return give("");
    Demo demo = game->recording();
    addchecks(demo);
    return give(formatdemo(demo));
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
        down[input] = true;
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
        down[input] = false;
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
    for (bool& d : down)
        d = false;
    latched.clear();
}

// The keys a pass's In* bits name, as a demo writes them ("LEFT+W", "-").
PORTS_API const char* ports_demotoken(unsigned keys) { return give(demotoken(keys)); }
