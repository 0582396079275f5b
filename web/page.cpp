// The game behind a small C API for the web page (page.js): the page is
// the same front end as the desktop's, its screens the same screens
// (src/screens) on the browser's canvas, store and searcher (adapter.h).
// The page reports keys, buttons, touches and the pointer as inputs, runs a
// pass every 100 ms, and hands over the files the player opens.
//
// Strings go in as UTF-8 (with their length where they may hold anything,
// a file's text) and come back as pointers into memory kept until the next
// call that returns a string.
#include "web/adapter.h"
#include "web/api.h"

#include "rules/game.h"
#include "screens/editor/editor.h"
#include "screens/front.h"
#include "screens/input.h"
#include "screens/play/play.h"
#include "screens/select/select.h"
#include "screens/settings/settings.h"
#include "screens/viewer/viewer.h"
#include "session/checks.h"
#include "session/levelset.h"
#include "session/sharecode.h"
#include "session/symbols.h"
#include "session/text.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The screen the page opens on: the level select, on the level the player
// reached in the built-in levels, or the first of a set opened.
std::unique_ptr<Screen> selectscreen()
{
    return std::make_unique<SelectScreen>(builtinlevelsinplay() ? store().progress() : 0);
}

// The game's lines said while a call ran, for the page's messages.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

namespace {

struct TouchButton {
    Action action;
    const char* group;
    const char* symbol;
};

// The buttons of each place, in their groups: the game's own shapes, as
// the symbols look draws them, rather than the keys' letters.
constexpr TouchButton playbuttons[] = {
    {WalkLeft, "walk", "\u25c0"},     {WalkRight, "walk", "\u25b6"},    {FireUp, "fire", "\u2191"},
    {FireLeft, "fire", "\u2190"},     {FireDown, "fire", "\u2193"},     {FireRight, "fire", "\u2192"},
    {OpenPortB, "fire", "B"},          {ClosePorts, "fire", "\u2715"},   {StepBack, "time", "\u27f2"},
    {StepForward, "time", "\u27f3"},  {Hint, "time", "\u2726"},         {Restart, "time", "\u21bb"},
    {Pause, "more", "\u275a\u275a"}, {Help, "more", "?"},              {Back, "more", "\u2630"},
};
constexpr TouchButton choosebuttons[] = {
    {ChooseLeft, "choose", "\u25c0"}, {ChooseUp, "choose", "\u25b2"},   {ChooseDown, "choose", "\u25bc"},
    {ChooseRight, "choose", "\u25b6"}, {Confirm, "do", "\u2713"},       {Watch, "do", "\u25b7"},
    {Settings, "more", "\u2699"},     {Help, "more", "?"},              {Back, "more", "\u2715"},
};
constexpr TouchButton viewbuttons[] = {
    {ViewerBack, "step", "\u25c0"},   {ViewerPause, "step", "\u275a\u275a"}, {ViewerForward, "step", "\u25b6"},
    {Slower, "speed", "\u25bc"},      {Faster, "speed", "\u25b2"},      {Back, "more", "\u2715"},
};

// Port B held by its touch button, until it is touched again or the level
// or the screen changes.
int portbinput = -1;
const Screen* portbscreen = nullptr;
int portblevel = -1;

void releaseportb()
{
    if (portbinput >= 0)
        browserhost().setdown(portbinput, false);
    portbinput = -1;
}

} // namespace

// ---- Starting

// The page's size in pixels, before anything is drawn. The player's settings
// and keys come from the page's storage: a bad line is said on the console
// and ignored.
PORTS_API void ports_begin(int width, int height, int framecell)
{
    usebrowser();
    browsercanvas().resize(width, height);
    frontoptions().menu = true;
    frontoptions().quits = false;
    frontoptions().framecell = framecell > 0 ? framecell : cellpixels;
    std::string text;
    std::vector<std::string> errors;
    if (stored("settings", text))
        readsettings(text, "ports.settings", gamesettings(), errors);
    if (stored("keys", text))
        bindings().read(text, "ports.keys", errors);
    for (const std::string& e : errors)
        host().complain(e);
    muted = !gamesettings().sound;
}

// A walkthrough of a built-in level, as the page fetched it.
PORTS_API void ports_walkthrough(int n, const char* text, int length)
{
    if (length >= 0)
        browserstore().walkthroughs[n] = std::string(text, std::size_t(length));
}

// The level select of the built-in levels.
PORTS_API void ports_openbuiltin()
{
    usebuiltinlevels();
    frontoptions().levelsfile.clear();
    startscreens(selectscreen());
}

// A level set from length bytes of text, in play on the level select: ""
// when it was good, else the lines that say what is wrong, as --levels
// prints them ("NAME:LINE:COLUMN: what"), and the set in play stays.
PORTS_API const char* ports_openlevels(const char* text, int length, const char* name)
{
    std::vector<std::string> errors;
    if (!takelevelset(text, std::size_t(length < 0 ? 0 : length), name, errors))
        return give(joined(errors));
    browserdocuments().opened(name, std::string(text, std::size_t(length)));
    frontoptions().levelsfile = name;
    startscreens(selectscreen());
    return give("");
}

// A share code ("#level=" and what follows it in a link), read as
// ports_openlevels() reads a file; a set of one level is played at once.
PORTS_API const char* ports_opencode(const char* code)
{
    std::vector<std::string> errors;
    if (!takesharecode(code, errors))
        return give(joined(errors));
    frontoptions().levelsfile.clear();
    startscreens(selectscreen());
    if (levelcount == 1)
        pushplay(0, false);
    return give("");
}

// A demo replayed in the viewer over the level select, as the desktop's
// --playdemo replays it (its closing line said at its end), through the
// camera when front is set. "" when it plays, else what is wrong with it.
PORTS_API const char* ports_opendemo(const char* text, int length, const char* name, int front)
{
    Demo demo;
    std::string error;
    if (length < 0 || std::size_t(length) > maxdemobytes)
        return give(std::string(name) + ": longer than " + std::to_string(maxdemobytes) +
                    " bytes, too long for a demo");
    if (!parsedemo(std::string(text, std::size_t(length)), name, demo, error))
        return give(error);
    if (!topscreen())
        startscreens(selectscreen());
    auto viewer = std::make_unique<ViewerScreen>(demo, name, true);
    if (front)
        viewer->frontview(std::string("the demo ") + name, true);
    pushscreen(std::move(viewer));
    return give("");
}

PORTS_API int ports_builtin() { return builtinlevelsinplay() ? 1 : 0; }

// ---- The loop

// One pass: bits 1 the canvas was drawn on, 2 the game has ended, 4 the
// screen on top stands still until the next input.
PORTS_API int ports_pass()
{
    if (portbinput >= 0 && (topscreen() != portbscreen || curlevel != portblevel))
        releaseportb();
    const PassDone done = runpass(browsercanvas());
    const Screen* top = topscreen();
    return (done.drew ? 1 : 0) | (done.over ? 2 : 0) | (top && top->still() ? 4 : 0);
}

// The canvas's new size, which the browser clears: the screen on top draws
// all of it again at once (a screen that stands still runs no pass that
// would).
PORTS_API void ports_resize(int width, int height)
{
    browsercanvas().resize(width, height);
    if (Screen* top = topscreen())
        top->draw(browsercanvas(), true);
    else
        redrawscreens();
}

// ---- Input

PORTS_API int ports_inputnamed(const char* name) { return inputnamed(name); }

// A key or button going down: input -1 for a key the game does not know,
// which may still type a character; repeat for the browser's repeat of a
// held key.
PORTS_API void ports_keydown(int input, int control, int shift, int character, int repeat)
{
    browserhost().control = control != 0;
    if (input >= 0 && !repeat)
        browserhost().setdown(input, true);
    if (input >= 0 || character != 0)
        pressinput(InputPress{input, control != 0, shift != 0, character}, repeat != 0);
}

PORTS_API void ports_keyup(int input, int control)
{
    browserhost().control = control != 0;
    browserhost().setdown(input, false);
}

// The window lost the keyboard: nothing is held any more.
PORTS_API void ports_forget() { forgetinputs(); }

PORTS_API void ports_pointer(int x, int y, int buttons)
{
    browserhost().pointerx = x;
    browserhost().pointery = y;
    browserhost().buttons = buttons;
}

PORTS_API void ports_click(int x, int y, int button)
{
    ports_pointer(x, y, browserhost().buttons | button);
    clickat(x, y, button);
}

// ---- The touch buttons

// The touch buttons of the screen on top, as JSON: each with its action, the
// input that asks for it (the action's first keyboard binding, and whether
// Shift is part of it), its symbol and colour, and its group.
PORTS_API const char* ports_touchbuttons()
{
    const Screen* top = topscreen();
    if (!top)
        return give("[]");
    const unsigned contexts = top->contexts();
    const TouchButton* first = nullptr;
    std::size_t count = 0;
    if (contexts & Playing) {
        first = playbuttons;
        count = std::size(playbuttons);
    } else if (contexts & Viewing) {
        first = viewbuttons;
        count = std::size(viewbuttons);
    } else if (contexts & Choosing) {
        first = choosebuttons;
        count = std::size(choosebuttons);
    }
    const Palette& colours = *lookinforce().palette;
    const auto css = [](Rgb c) {
        return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    };
    std::string json = "[";
    for (std::size_t i = 0; i < count; ++i) {
        const TouchButton& b = first[i];
        const Binding* named = namingbinding(bindings(), b.action);
        if (!named || named->input < 0)
            continue;
        const bool fire = b.action >= FireUp && b.action <= FireRight;
        const bool toggle = b.action == OpenPortB;
        std::string colour;
        if (fire)
            colour = css(colours.fill[portbinput >= 0 ? BeamB : BeamA]);
        else if (toggle)
            colour = css(colours.fill[PortB]);
        json += std::string(json.size() > 1 ? "," : "") + "{\"action\":" + jsonstring(actioninfo[b.action].name) +
                ",\"what\":" + jsonstring(actioninfo[b.action].what) + ",\"group\":" + jsonstring(b.group) +
                ",\"symbol\":" + jsonstring(b.symbol) + ",\"input\":" + std::to_string(named->input) +
                ",\"shift\":" + (named->shift ? "true" : "false") + ",\"toggle\":" + (toggle ? "true" : "false") +
                ",\"on\":" + (toggle && portbinput >= 0 ? "true" : "false") + ",\"colour\":" + jsonstring(colour) +
                "}";
    }
    return give(json + "]");
}

// Whether the page shows the touch buttons: the words that name keys (a
// hint's) name their symbols then.
PORTS_API void ports_touchscreen(int shown)
{
    browserhost().touchsymbols.clear();
    if (shown)
        for (const TouchButton& b : playbuttons)
            browserhost().touchsymbols[b.action] = b.symbol;
}

// The Port B button touched: held from now on, or let go.
PORTS_API void ports_touchtoggle(int input)
{
    if (portbinput >= 0) {
        releaseportb();
        return;
    }
    portbinput = input;
    portbscreen = topscreen();
    portblevel = curlevel;
    browserhost().setdown(input, true);
}

// ---- Searches: what a worker said of search id.
PORTS_API void ports_searchsaid(int id, const char* line) { WorkerSearcher::searchsaid(id, line); }

// ---- What the page shows around the canvas

// The share code of the level the player is on: the level played, or chosen
// on the level select, or drawn in the editor.
PORTS_API const char* ports_sharecode()
{
    Screen* top = topscreen();
    if (const auto* editor = dynamic_cast<EditorScreen*>(top)) {
        const DrawnLevel& l = editor->editedset()[editor->currentlevel()];
        char titles[1][leveltitlesize] = {};
        l.title.copy(titles[0], leveltitlesize - 1);
        return give(sharecode(&l.cell, titles, 1));
    }
    int n = 0;
    if (const auto* select = dynamic_cast<SelectScreen*>(top))
        n = select->choice();
    else if (const auto* play = dynamic_cast<PlayScreen*>(top))
        n = play->game().state().curlevel;
    else
        return give("");
    return give(n >= 0 && n < levelcount ? sharecodeinplay(n, 1) : "");
}

// The page's title: the game, and the level on the screen.
PORTS_API const char* ports_title()
{
    const Screen* top = topscreen();
    int n = -1;
    if (const auto* play = dynamic_cast<const PlayScreen*>(top))
        n = play->game().state().curlevel;
    if (n < 0 || n >= levelcount)
        return give("Ports");
    return give("Ports: level " + std::to_string(n) + (leveltitle[n][0] ? std::string(": ") + leveltitle[n] : ""));
}

// The shapes of the symbols look (session/symbols.h), for the page to paint
// them: for each code, a list of [kind, cut, radius, width, height, letter,
// x0, y0, x1, y1, ...].
PORTS_API const char* ports_symbols()
{
    std::string json = "[";
    for (int code = 0; code < lookcodes; ++code) {
        json += code ? ",[" : "[";
        bool first = true;
        for (const Shape& s : symbol(code)) {
            json += first ? "[" : ",[";
            first = false;
            json += std::to_string(int(s.kind)) + "," + (s.cut ? "1" : "0") + "," + std::to_string(s.radius) + "," +
                    std::to_string(s.width) + "," + std::to_string(s.height) + "," +
                    jsonstring(s.letter ? std::string(1, s.letter) : "");
            for (const Point& p : s.points)
                json += "," + std::to_string(p.x) + "," + std::to_string(p.y);
            json += "]";
        }
        json += "]";
    }
    return give(json + "]");
}

// What the tests ask of the page: the screen on top and what it shows (the
// level, its hash, the session's position and state, the status and cue
// lines or the settings' lines and message, the set the level select shows
// (its name, "" while its level is made) and the level's title, whether the
// card shows and
// whether the screen stands still, the camera's cell and the pixel of level
// cell (0, 0), the hint), as JSON.
PORTS_API const char* ports_info()
{
    const Screen* top = topscreen();
    std::string screen = "none", status, cue, hintstate = "none", way = "[]", trail = "[]", lines = "[]", shelf,
                title = leveltitle[curlevel];
    int position = 0, length = 0, cell = frontoptions().framecell, hintfrom = 0, hintback = -1, chosen = -1;
    bool card = false;
    Camera camera{};
    const std::string hash = hex16(statehash());
    if (const auto* play = dynamic_cast<const PlayScreen*>(top)) {
        screen = "play";
        const Session& s = play->game();
        position = int(s.position());
        length = int(s.length());
        status = play->statusline();
        cue = play->cueline();
        const Hinter& h = play->hint();
        hintstate = h.state() == Hinter::Searching ? "looking" : h.state() == Hinter::None ? "none" : "found";
        hintfrom = int(h.from());
        hintback = h.verdict().back;
        way = "[";
        for (std::size_t i = 0; i < h.verdict().walkthrough.size(); ++i)
            way += (i ? "," : "") + jsonstring(demotoken(h.verdict().walkthrough[i]));
        way += "]";
        trail = "[";
        for (std::size_t i = 0; i < h.path().size(); ++i)
            trail += (i ? ",[" : "[") + std::to_string(h.path()[i].first) + "," +
                     std::to_string(h.path()[i].second) + "]";
        trail += "]";
        cell = play->cellsize();
        camera = play->camera();
        card = play->cardshown();
    } else if (const auto* viewer = dynamic_cast<const ViewerScreen*>(top)) {
        screen = "viewer";
        position = int(viewer->position());
        length = int(viewer->length());
        status = viewer->titleline();
        cue = viewer->stateline();
        cell = viewer->cellsize();
        camera = viewer->camera();
    } else if (const auto* select = dynamic_cast<const SelectScreen*>(top)) {
        screen = "select";
        chosen = select->choice();
        cue = select->message();
        card = select->cardshown();
        shelf = select->making() ? "" : select->shelfname(select->shelf());
        title = leveltitle[chosen];
    } else if (const auto* settings = dynamic_cast<const SettingsScreen*>(top)) {
        screen = "settings";
        chosen = settings->choice();
        cue = settings->message();
        lines = "[";
        for (const std::string& line : settings->shownlines())
            lines += (lines.size() > 1 ? "," : "") + jsonstring(line);
        lines += "]";
    } else if (dynamic_cast<const EditorScreen*>(top)) {
        screen = "editor";
    }
    const auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    return give("{\"screen\":" + jsonstring(screen) + ",\"level\":" + std::to_string(curlevel) +
                ",\"levelhash\":" + jsonstring(hex16(levelhash(curlevel))) + ",\"chosen\":" + std::to_string(chosen) +
                ",\"position\":" + std::to_string(position) + ",\"length\":" + std::to_string(length) +
                ",\"statehash\":" + jsonstring(hash) + ",\"status\":" + jsonstring(status) + ",\"cue\":" +
                jsonstring(cue) + ",\"lines\":" + lines + ",\"card\":" + yes(card) + ",\"still\":" +
                yes(top && top->still()) + ",\"symbols\":" +
                yes(gamesettings().symbols) + ",\"cell\":" + std::to_string(cell) + ",\"levelcount\":" +
                std::to_string(levelcount) + ",\"builtin\":" + yes(builtinlevelsinplay()) + ",\"shelf\":" +
                jsonstring(shelf) + ",\"title\":" + jsonstring(title) + ",\"levelend\":" +
                std::to_string(levelendtimer) + ",\"player\":[" + std::to_string(px) + "," + std::to_string(py) + "]" +
                ",\"levelleft\":" + std::to_string(camera.levelleft) + ",\"leveltop\":" +
                std::to_string(camera.leveltop) + ",\"muted\":" + yes(muted) + ",\"hint\":{\"state\":" +
                jsonstring(hintstate) + ",\"from\":" + std::to_string(hintfrom) + ",\"back\":" +
                std::to_string(hintback) + ",\"way\":" + way + ",\"trail\":" + trail + "}}");
}
