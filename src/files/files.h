// The small text files the game reads and keeps: reading them whole and
// replacing them whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// The game's name, as its messages begin.
constexpr const char* gamename = "ports";

// The directory that holds path: "." for a bare name, "/" at the root.
std::string directoryof(const std::string& path);

// Creates every missing directory of path (a directory itself), as mkdir -p.
bool makedirs(const std::string& path);

// Opens path (open flags, e.g. O_RDONLY) without blocking and makes sure it
// is a regular file: a FIFO or a device is refused ("PATH: not a regular
// file") without waiting for anything. The descriptor, or -1 with why in
// error.
int openregular(const std::string& path, int flags, std::string& error);

// The whole file into text; refused (with why in error) if it is no regular
// file, cannot be read or is larger than limit bytes. Never blocks.
bool readtext(const std::string& path, std::size_t limit, std::string& text, std::string& error);

// Whether a complete new file can be put at path by replacefile(), proven
// without touching anything that is there: the name is a file's name; what
// is there, if anything, is a regular file (a symbolic link is not) that we
// may write and rename over (not another user's file in a sticky directory
// that is not ours); and the very temporary file replacefile() makes beside
// it can be made (it is made and removed).
bool canreplace(const std::string& path, std::string& error);

// Writes text to a new temporary file beside path, syncs it, and renames it
// over path. On failure path is untouched and error says why.
bool replacefile(const std::string& path, const std::string& text, std::string& error);

// Writes text to a new file in directory, named prefix, six characters of
// its own, then suffix; the file's path, or "" with why in error.
std::string keepnew(const std::string& directory, const std::string& prefix, const std::string& suffix,
                    const std::string& text, std::string& error);

// Renames path to path.bad, or path.bad-1, path.bad-2 ... whichever is not
// taken: never over another file. The new name, or "" with why in error.
std::string setaside(const std::string& path, std::string& error);

// Reading a file, comparing and replacing it as one step for every process:
// an update is given the file's text (null when there is no file) and
// either puts the new text in text and returns true, or returns false:
// nothing to change, or, with why in error, a failure.
using Update = std::function<bool(const std::string* old, std::string& text, std::string& error)>;
// Runs update under an exclusive lock (flock) of lockpath, a file beside
// path that is made when missing and never renamed, then replaces path with
// the new text as replacefile() does. Another process that updates the same
// file waits for the lock (at most a second). A path that cannot be read
// (not a regular file, a symbolic link, larger than limit) is not replaced.
// False, with why in error, if the update failed or could not be made.
bool updatefile(const std::string& path, const std::string& lockpath, std::size_t limit, const Update& update,
                std::string& error);
