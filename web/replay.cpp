// The game replayed and searched without a page, behind a small C API: the
// walkthroughs replayed in Node (tests/web), the measures of the web build
// (bench/), and the worker that answers a search for the page (hint.js), an
// instance of the module of its own.
#include "web/api.h"

#include "generator/generator.h"
#include "rules/display.h"
#include "rules/game.h"
#include "screens/searcher.h"
#include "session/checks.h"
#include "session/levelset.h"
#include "session/session.h"
#include "session/sharecode.h"
#include "session/text.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef __EMSCRIPTEN__
EM_JS(void, jsprogress, (const char* line), { postMessage({ progress: UTF8ToString(line) }); });
#else
void jsprogress(const char*) {}
#endif

namespace {

std::string answertext;
std::unique_ptr<Session> replay;
unsigned char frame[framecolumns * framerows];

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

const char* give(std::string text)
{
    answertext = std::move(text);
    return answertext.c_str();
}

std::string jsonstring(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// ---- The level set in play

PORTS_API void ports_usebuiltin()
{
    replay.reset();
    usebuiltinlevels();
}

// The set in length bytes of text: "" when it was good and is in play, else
// the lines that say what is wrong, as --levels prints them.
PORTS_API const char* ports_readlevels(const char* text, int length, const char* name)
{
    replay.reset();
    std::vector<std::string> errors;
    takelevelset(text, std::size_t(length < 0 ? 0 : length), name, errors);
    return give(joined(errors));
}

PORTS_API const char* ports_readcode(const char* code)
{
    replay.reset();
    std::vector<std::string> errors;
    takesharecode(code, errors);
    return give(joined(errors));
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

PORTS_API const char* ports_sethash() { return give(hex16(levelsethash())); }

// ---- A demo replayed

// "" when the demo in length bytes of text replays from now on, else what is
// wrong with it.
PORTS_API const char* ports_readdemo(const char* text, int length, const char* name)
{
    replay.reset();
    Demo demo;
    std::string error;
    if (length < 0 || std::size_t(length) > maxdemobytes)
        return give(std::string(name) + ": longer than " + std::to_string(maxdemobytes) + " bytes, too long for a demo");
    if (!parsedemo(std::string(text, std::size_t(length)), name, demo, error))
        return give(error);
    replay = std::make_unique<Session>(demo, name);
    return give("");
}

PORTS_API int ports_forward() { return replay && replay->forward() ? 1 : 0; }
PORTS_API int ports_position() { return replay ? int(replay->position()) : 0; }
PORTS_API const char* ports_statehash() { return give(replay ? hex16(statehash()) : ""); }

// The replay played to its end, as --timedemo plays it: its closing line
// (without the time), or the line that says where it differs.
PORTS_API const char* ports_replayall()
{
    if (!replay)
        return give("");
    while (replay->forward()) {
    }
    if (!replay->mismatch().empty())
        return give(replay->mismatch());
    return give(replay->closingline(-1));
}

// The frame at the position: 80 x 60 display codes, row by row.
PORTS_API const unsigned char* ports_frame()
{
    if (!replay)
        return frame;
    replay->showgrid();
    for (int y = 0; y < framerows; ++y)
        for (int x = 0; x < framecolumns; ++x)
            frame[y * framecolumns + x] = static_cast<unsigned char>(display[framefirstcolumn + x][framefirstrow + y]);
    return frame;
}

// ---- A search, for a worker of the page's

// Answers a question (screens/searcher.h): of kind Level, the level set text
// to search; of kind Hint, the code of the set in play ("" for the built-in
// set) and the level's states, count of them, as the page's session holds
// them. Its progress is posted to the page as it goes; the verdict comes
// back as one line (verdictline()).
PORTS_API const char* ports_answer(int kind, const char* text, const unsigned char* states, int count)
{
    SearchQuestion question;
    question.kind = kind == SearchQuestion::Hint   ? SearchQuestion::Hint
                    : kind == SearchQuestion::Make ? SearchQuestion::Make
                                                   : SearchQuestion::Level;
    SearchVerdict failed;
    failed.kind = SearchVerdict::Failed;
    if (question.kind == SearchQuestion::Hint) {
        std::vector<std::string> errors;
        if (*text == '\0')
            usebuiltinlevels();
        else if (!takesharecode(text, errors)) {
            failed.failure = "the level set could not be taken over";
            return give(verdictline(failed));
        }
        const auto* first = reinterpret_cast<const GameState*>(states);
        question.history.assign(first, first + (count < 0 ? 0 : count));
    } else if (question.kind == SearchQuestion::Make) {
        question.order = text;
    } else {
        question.levels = text;
    }
    try {
        auto said = std::chrono::steady_clock::now();
        return give(verdictline(answer(question, [&said](const SearchProgress& p) {
            // A tenth of a second apart at most, as the desktop's child says it.
            const auto now0 = std::chrono::steady_clock::now();
            if (now0 - said < std::chrono::milliseconds(100))
                return;
            said = now0;
            SearchVerdict now;
            now.kind = SearchVerdict::Searching;
            now.states = p.states;
            now.depth = p.depth;
            jsprogress(verdictline(now).c_str());
        })));
    } catch (const std::exception& e) {
        failed.failure = e.what();
        return give(verdictline(failed));
    }
}

// The bytes of one game state, as a hint's states are handed over.
PORTS_API int ports_statebytes() { return int(sizeof(GameState)); }
