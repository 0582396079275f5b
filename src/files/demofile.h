// Demo files: read, written whole, and a recording kept safe at the end of
// the game.
#pragma once

#include "session/demo.h"

#include <string>
#include <vector>

// Reads the demo in the file at path (see parsedemo()); error is
// "PATH:LINE: what is wrong", or why the file could not be read.
bool readdemo(const char* path, Demo& demo, std::string& error);

// Writes the whole demo over path, as replacefile() replaces a file; a
// demo larger than a demo may be (maxdemobytes, maxdemopasses) is not
// written. On failure error says why.
bool writedemo(const char* path, const Demo& demo, std::string& error);

// Whether --record may write path when the game ends: a new file, or over
// an existing regular file that is a demo (its first line is the demo
// header), and one that canreplace() lets through (a symbolic link is
// followed to the file it names, as replacefile() follows it). A file the
// game reads in this run (reads: the level set, a demo; the same file by any
// name, as device and inode tell) is refused, as is what is not a regular
// file and a file that is not a demo. On refusal error is the one line to
// print.
bool recordable(const std::string& path, const std::vector<std::string>& reads, std::string& error);

// Saves the recording at the end of the game: to path when recordable()
// still lets it and the write succeeds; otherwise the recording is kept in
// a new file under the data directory ($XDG_DATA_HOME/ports/, see
// datahome()), else under the temporary directory, and message is the one
// line that says why path was not written and where the recording is (or
// that it is lost). True when path was written.
bool saverecording(const char* path, const Demo& demo, const std::vector<std::string>& reads, std::string& message);
