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

// Whether there is anything by the name path: a name that is not there at
// all is no file, and reading none is no fault; a symbolic link that leads
// to no file is there (and a reader says what is wrong with it).
bool present(const std::string& path);

// Opens path (open flags, e.g. O_RDONLY) without blocking and makes sure it
// is a regular file: a FIFO or a device is refused ("PATH: not a regular
// file") without waiting for anything; a symbolic link that leads to no
// file is named as one. The descriptor, or -1 with why in error.
int openregular(const std::string& path, int flags, std::string& error);

// The whole file into text; refused (with why in error) if it is no regular
// file, cannot be read or is larger than limit bytes. Never blocks.
bool readtext(const std::string& path, std::size_t limit, std::string& text, std::string& error);

// Replacing a file the player has. Every file the game writes over (a level
// set saved in the editor, a demo written back, a recording, the progress,
// the records and the runs) is replaced by replacefile(), by these rules:
//
// - A name that is a symbolic link is followed to the file it names, which
//   is replaced where it is; the link stays a link. A link that leads
//   nowhere, or round in a loop, is refused.
// - A file with more than one name (hard links) is refused: a new file
//   renamed over one name would part it from the others.
// - A file we may not write is refused, and so is one with no write bit at
//   all when we are root: its owner made it read-only.
// - Anything but a regular file is refused.
// - The new file keeps the old one's permission bits (not set-user-ID or
//   set-group-ID: a file the game writes is no program) and its owner and
//   group where we may give them; a new file is 0666 less the umask.
// - The text goes to a file of its own in the same directory, with no name
//   while it is written where the file system allows it, is synced, and is
//   renamed over the old one: the old file stays whole until the new one is
//   complete on disk, and a failure leaves no temporary file behind.
//
// On refusal or failure nothing is changed and error says why in one line,
// "PATH: what is wrong".

// What replacefile() would find at path, proven without changing anything:
// the rules above, and that the temporary file it makes beside the file can
// be made (it is made and removed).
bool canreplace(const std::string& path, std::string& error);

// A file as it was seen: which file, its size and a hash of its content, to
// tell later whether anyone changed it.
struct FileMark {
    bool exists = false;
    unsigned long long inode = 0;
    long long size = 0;
    unsigned long long hash = 0;                 // FNV-1a of the content
};
// The mark of what is at path now (links followed); a file that is not
// there has exists false. False, with why in error, when it cannot be told.
bool markfile(const std::string& path, std::size_t limit, FileMark& mark, std::string& error);
// readtext(), and the mark of the very file read; no file is no error here:
// the text is empty and the mark's exists false.
bool readmarked(const std::string& path, std::size_t limit, std::string& text, FileMark& mark, std::string& error);
// Whether two marks are the same content: the same file unchanged, or the
// same bytes in another.
bool samecontent(const FileMark& a, const FileMark& b);

// Replaces the file at path (or makes it) with text, by the rules above.
// made, when given, is the mark of the file written.
bool replacefile(const std::string& path, const std::string& text, std::string& error, FileMark* made = nullptr);

// Writes text to a new file in directory, named prefix, six characters of
// its own, then suffix; the file's path, or "" with why in error.
std::string keepnew(const std::string& directory, const std::string& prefix, const std::string& suffix,
                    const std::string& text, std::string& error);

// Keeps text, the content of the file at path that makes no sense, in a new
// file path.bad, or path.bad-1, path.bad-2 ... whichever is not taken: never
// over another file. The new name, or "" with why in error.
std::string setaside(const std::string& path, const std::string& text, std::string& error);

// Reading a file, comparing and replacing it as one step for every process:
// an update is given the file's text (null when there is no file) and
// either puts the new text in text and returns true, or returns false:
// nothing to change, or, with why in error, a failure.
using Update = std::function<bool(const std::string* old, std::string& text, std::string& error)>;
// Runs update under an exclusive lock (flock) of lockpath, a file beside
// path that is made when missing and never renamed, then replaces path with
// the new text as replacefile() does. Another process that updates the same
// file waits for the lock (at most a second; 50 ms unless patient). A
// path that cannot be read (not a regular file, larger than limit) is not
// replaced; a symbolic link is read and replaced through, as replacefile()
// does. False, with why in error, if the update failed or could not be made.
bool updatefile(const std::string& path, const std::string& lockpath, std::size_t limit, const Update& update,
                std::string& error, bool patient = true);

// Changes a file of the player's that the game changes a line at a time
// (the keys, the settings): its directory is made when missing, and the
// file is read, changed and replaced as one step (updatefile(), under the
// lock PATH.lock); change gives the new text from the old one ("" when
// there is none), and a text that stays the same is not written. what names
// the file when there is no place for it. False, with why in error, when the
// file is not changed.
using Change = std::function<std::string(const std::string& old)>;
bool changeconfig(const std::string& path, const std::string& what, std::size_t limit, const Change& change,
                  std::string& error);
