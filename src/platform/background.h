// The screens' searches (screens/searcher.h) in a child process while the
// game goes on: the level editor's verdict on the level being drawn, and a
// hint from where the player stands. The child is a copy of the game as it
// was when the search began; it answers the question it is given, writes
// its progress and its verdict on a pipe, and ends, touching nothing of the
// library or the screen. A new search, or stop(), kills the one under way
// and reaps it.
#pragma once

#include "screens/searcher.h"

#include <sys/types.h>

#include <string>

class BackgroundSearch : public Searcher {
public:
    BackgroundSearch() = default;
    ~BackgroundSearch() override;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    bool start(const SearchQuestion& question) override;
    void stop() override;
    bool poll() override;
    void wait() override;
    const SearchVerdict& verdict() const override { return found; }
    bool running() const override { return child > 0; }

    pid_t pid() const { return child; }      // the child searching, or -1

private:
    void take(const std::string& line);
    void ended(int status);

    pid_t child = -1;
    int from = -1;                           // the pipe's end the child writes to
    std::string pending;                     // what came after the last whole line
    bool last = false;                       // the child's last line came
    SearchVerdict found;
};
