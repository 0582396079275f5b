// The browser as the screens' platform, on the WebAssembly side: the canvas
// painted by the page's 2D context, the keys and pointer the page reports,
// the sounds it plays with Web Audio, searches in a worker, what is kept in
// the page's storage, and level sets saved as downloads. The page
// (page.js) gives the JavaScript half of each as Module.page.
#pragma once

#include "screens/canvas.h"
#include "screens/host.h"
#include "screens/store.h"

#include <map>
#include <string>
#include <vector>

class BrowserCanvas : public Canvas {
public:
    void resize(int w, int h);

    int width() const override { return w; }
    int height() const override { return h; }
    void fill(int x, int y, int w, int h, Rgb colour, int opacity = 255) override;
    void line(int x0, int y0, int x1, int y1, Rgb colour) override;
    void symbolcell(int x, int y, int size, int code, const Palette& palette) override;
    int textwidth(const TextStyle& style, const std::string& text) const override;
    int lineheight(const TextStyle& style) const override;
    void text(int x, int y, const TextStyle& style, const std::string& text) override;

private:
    int w = 800, h = 600;
};

// The inputs the page reports down (keys, touch buttons, a gamepad's).
constexpr int browserinputs = 256;

class BrowserHost : public Host {
public:
    bool inputdown(int input) const override;
    bool controldown() const override { return control; }
    void forgetdown() override;
    void pointer(int& x, int& y, int& buttons) const override;
    void showpointer(bool) override {}
    void playsounds(const PassEvents& events, bool muted) override;
    bool picturesizes() const override { return false; }
    bool setpicture(PictureSize size, std::string& error) override;
    std::unique_ptr<Searcher> searcher() override;
    bool copytext(const std::string& text, std::string& said) override;
    void say(const std::string& line) override;
    void complain(const std::string& line) override;
    std::string touchname(Action a) const override;

    // What the page reports.
    void setdown(int input, bool down);
    bool control = false;
    int pointerx = 0, pointery = 0, buttons = 0;
    // The symbols of the touch buttons of play, by action, while the page
    // shows them; none otherwise.
    std::map<Action, std::string> touchsymbols;

private:
    bool down[browserinputs] = {};
};

// A search in a worker of the page's, with an instance of the game of its
// own: the page hands it the question, and hands back what the worker says
// (searchsaid()).
class WorkerSearcher : public Searcher {
public:
    ~WorkerSearcher() override;
    bool start(const SearchQuestion& question) override;
    void stop() override;
    bool poll() override;
    void wait() override {}
    const SearchVerdict& verdict() const override { return found; }
    bool running() const override { return id != 0; }

    // A line the worker of search `id` said (as verdictline() writes it).
    static void searchsaid(int id, const std::string& line);

private:
    int id = 0;                              // of the search under way, 0 for none
    SearchVerdict found;
    std::vector<std::string> heard;          // lines not yet taken
};

// What is kept in the page's storage (localStorage, through the page), each
// value a text checked as the desktop checks its files: what makes no sense
// is set aside under "bad." with one line on the console, never trusted.
//
//   progress           the highest built-in level reached: "7"
//   records, hinted    a line "HASH STEPS" for each level's record
//   run.HASH           the best run of level HASH, as a demo
//   settings, keys     as the desktop's settings file and keys file
class BrowserStore : public Store {
public:
    int progress(bool quiet) override;
    Saved keepprogress(int reached, bool patient, std::string& why) override;
    Records records(bool quiet) override;
    Saved keeprecord(const RecordRun& run, bool patient, std::string& why) override;
    BestRun bestrun(int n, Demo& run, std::string& name) override;
    bool walkthrough(int n, Demo& demo, std::string& name) override;
    std::string ownlevels() override { return "my-levels.txt"; }
    bool keepsettings(const GameSettings& before, const GameSettings& after, std::string& error) override;
    bool keepkeys(const Bindings& bindings, Actions changed, std::string& error) override;

    // The walkthroughs of the built-in levels, as the page fetched them.
    std::map<int, std::string> walkthroughs;
};

// Level sets saved by the editor are downloads; one opened in the page is
// read from what the player chose. Nothing the page writes replaces a file.
class BrowserDocuments : public Documents {
public:
    bool mark(const std::string& name, DocumentMark& mark, std::string& error) override;
    bool read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& mark,
              std::string& error) override;
    bool write(const std::string& name, const std::string& text, DocumentMark& made, std::string& error) override;
    bool taken(const std::string&) override { return false; }
    bool same(const std::string& a, const std::string& b) override { return a == b; }

    // A file the player opened in the page.
    void opened(const std::string& name, const std::string& text);

private:
    std::map<std::string, std::string> texts;    // by name: what was opened or saved last
};

// The page's four, made the screens' own.
BrowserCanvas& browsercanvas();
BrowserHost& browserhost();
BrowserStore& browserstore();
BrowserDocuments& browserdocuments();
void usebrowser();

// The value kept under the name, and keeping one ("ports." before the name
// in the page's storage); false when the page's storage refused it.
bool stored(const std::string& name, std::string& value);
bool store(const std::string& name, const std::string& value);
