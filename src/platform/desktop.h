// The desktop as the screens' platform: the host on the library (its keys,
// pointer, sounds, screen modes and searches in child processes), the store
// on the game's files, and the level editor's documents as files.
#pragma once

#include "screens/host.h"
#include "screens/store.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DesktopHost : public Host {
public:
    bool inputdown(int input) const override;
    bool controldown() const override;
    void forgetdown() override;
    void pointer(int& x, int& y, int& buttons) const override;
    void showpointer(bool shown) override;
    void playsounds(const PassEvents& events, bool muted) override;
    bool setpicture(PictureSize size, std::string& error) override;
    std::unique_ptr<Searcher> searcher() override;
    bool copytext(const std::string& text, std::string& said) override;
    void say(const std::string& line) override;
    void complain(const std::string& line) override;

    // Where say() and complain() write: the standard output and error, or
    // what a test gives.
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

class FileStore : public Store {
public:
    int progress(bool quiet) override;
    Saved keepprogress(int reached, bool patient, std::string& why) override;
    Records records(bool quiet) override;
    Saved keeprecord(const RecordRun& run, bool patient, std::string& why) override;
    BestRun bestrun(int n, Demo& run, std::string& name) override;
    bool walkthrough(int n, Demo& demo, std::string& name) override;
    std::string ownlevels() override;
    bool keepsettings(const GameSettings& before, const GameSettings& after, std::string& error) override;
    bool keepkeys(const Bindings& bindings, Actions changed, std::string& error) override;
};

class FileDocuments : public Documents {
public:
    bool mark(const std::string& name, DocumentMark& mark, std::string& error) override;
    bool read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& mark,
              std::string& error) override;
    bool write(const std::string& name, const std::string& text, DocumentMark& made, std::string& error) override;
    bool taken(const std::string& name) override;
    bool same(const std::string& a, const std::string& b) override;
};

// What --record does when the game ends: the passes kept, with their check
// lines, written to path (or kept elsewhere, and said, when path cannot be
// written, and the exit status 1); reads are the files the game reads, which
// a recording may not replace.
std::function<void(const Session&)> recorder(std::string path, std::vector<std::string> reads);

// The desktop's host, store and documents, made the screens' own.
DesktopHost& desktophost();
void usedesktop();
