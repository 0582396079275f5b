// The desktop as the screens' platform.
#include "platform/desktop.h"

#include "files/datadir.h"
#include "files/demofile.h"
#include "files/files.h"
#include "files/keysfile.h"
#include "files/progress.h"
#include "files/records.h"
#include "files/settingsfile.h"
#include "platform/background.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "screens/editor/editor.h"
#include "session/checks.h"
#include "session/levelset.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

// ---------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------

bool DesktopHost::inputdown(int input) const { return inputheld(input); }

bool DesktopHost::controldown() const { return controlheld(); }

void DesktopHost::forgetdown() { forgetheld(); }

void DesktopHost::pointer(int& x, int& y, int& buttons) const { mousestate(x, y, buttons); }

// The :: is needed: without it the method would find its own name first and call itself without
// end.
void DesktopHost::showpointer(bool shown) { ::showpointer(shown); }

void DesktopHost::playsounds(const PassEvents& events, bool muted) { playsamples(events, muted); }

bool DesktopHost::setpicture(PictureSize size, std::string& error)
{
    const ScreenChoice c = screenchoice(size);
    return changescreen(c.windowed, c.scale, c.scalegiven, c.scalefit, error);
}

std::unique_ptr<Searcher> DesktopHost::searcher() { return std::make_unique<BackgroundSearch>(); }

// The desktop game has no clipboard of its own: the text goes to the
// standard output, from where the player takes it.
bool DesktopHost::copytext(const std::string& text, std::string& said)
{
    // Goes through say(), so the text gets a newline after it and is flushed at once.
    say(text);
    said = "on the standard output";
    return true;
}

void DesktopHost::say(const std::string& line)
{
    // The line is an argument and not the format, so a % in it is printed as it stands.
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

void DesktopHost::complain(const std::string& line)
{
    std::fprintf(err, "%s\n", line.c_str());
    // The standard error is unbuffered as a rule, but err may be a file a test gives, and that
    // would hold the line back.
    std::fflush(err);
}

// ---------------------------------------------------------------------------
// The store
// ---------------------------------------------------------------------------

namespace {

// Where a quiet read says what it finds wrong: nowhere.
std::FILE* nowhere()
{
    // Opened once, at the first quiet read, and shared by the later ones, so a caller must not
    // close it. If it cannot be opened, the answer is stderr: a quiet read then speaks, but gets
    // no null stream.
    static std::FILE* null = std::fopen("/dev/null", "w");
    return null ? null : stderr;
}

} // namespace

int FileStore::progress(bool quiet) { return loadprogress(progresspath(), quiet ? nowhere() : stderr); }

// A file set aside on the way is said at once.
Saved FileStore::keepprogress(int reached, bool patient, std::string& why)
{
    std::string aside;
    // The :: reaches the free function, which the method of the same name hides. What went aside
    // is said here whatever the outcome, while the outcome and why are left to the caller.
    const Saved saved = ::keepprogress(progresspath(), reached, patient, why, aside);
    if (!aside.empty())
        desktophost().complain(aside);
    return saved;
}

Records FileStore::records(bool quiet) { return loadrecords(recordspath(), quiet ? nowhere() : stderr); }

Saved FileStore::keeprecord(const RecordRun& run, bool patient, std::string& why)
{
    std::string aside;
    // A hinted run hands on its level and steps only; run.run, the play itself, goes along just
    // for a run without hints.
    const Saved saved = run.hinted ? keephintedrecord(recordspath(), run.level, run.steps, patient, why, aside)
                                   : ::keeprecord(recordspath(), run.level, run.steps, run.run, patient, why, aside);
    if (!aside.empty())
        desktophost().complain(aside);
    return saved;
}

BestRun FileStore::bestrun(int n, Demo& run, std::string& name)
{
    return loadbestrun(recordspath(), n, run, name, stderr);
}

bool FileStore::walkthrough(int n, Demo& demo, std::string& name)
{
    char file[32];
    // Two digits at least: 7 gives demos/level07.demo and 12 gives demos/level12.demo. Even the
    // longest int fits the 32 bytes.
    std::snprintf(file, sizeof file, "demos/level%02d.demo", n);
    name = datafile(file);
    // No such file is no error, so it ends without a word; a file that is found but cannot be read
    // is complained about below.
    if (name.empty())
        return false;
    std::string error;
    if (!readdemo(name.c_str(), demo, error)) {
        desktophost().complain(error);
        return false;
    }
    return true;
}

std::string FileStore::ownlevels()
{
    const std::string data = datahome();
    // An empty answer means there is no place for the file, so callers must test for it before
    // using it as a name. The empty check comes first, to keep makedirs() from being given an
    // empty path.
    if (data.empty() || !makedirs(data))
        return "";
    return data + "/levels.txt";
}

bool FileStore::keepsettings(const GameSettings& before, const GameSettings& after, std::string& error)
{
    return changesettings(settingspath(), before, after, error);
}

bool FileStore::keepkeys(const Bindings& bindings, Actions changed, std::string& error)
{
    return rebindkeys(keyspath(), bindings, changed, error);
}

// ---------------------------------------------------------------------------
// The editor's documents
// ---------------------------------------------------------------------------

namespace {

// The fields are filled by position, so their order here must stay that of DocumentMark.
DocumentMark documentmark(const FileMark& m) { return DocumentMark{m.exists, m.size, m.hash}; }

} // namespace

bool FileDocuments::mark(const std::string& name, DocumentMark& mark, std::string& error)
{
    FileMark m;
    // Read into a local mark first: on failure the caller's mark keeps its old value.
    if (!markfile(name, maxlevelsetbytes, m, error))
        return false;
    mark = documentmark(m);
    return true;
}

bool FileDocuments::read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& mark,
                         std::string& error)
{
    FileMark m;
    // Text and mark come from one call, so the mark belongs to the text handed out. Asking mark()
    // separately could describe a file changed in between.
    if (!readmarked(name, limit, text, m, error))
        return false;
    mark = documentmark(m);
    return true;
}

bool FileDocuments::write(const std::string& name, const std::string& text, DocumentMark& made, std::string& error)
{
    FileMark m;
    // The mark is of what was just written, and made is set only when the write succeeded.
    if (!replacefile(name, text, error, &m))
        return false;
    made = documentmark(m);
    return true;
}

bool FileDocuments::taken(const std::string& name)
{
    struct stat there;
    // A name is free only when stat() says ENOENT. Any other failure, such as a directory that may
    // not be searched, counts as taken, since a file could be there.
    return stat(name.c_str(), &there) == 0 || errno != ENOENT;
}

bool FileDocuments::same(const std::string& a, const std::string& b)
{
    struct stat one, other;
    // Device and inode decide, not the spelling, so a.txt and ./a.txt are the same, as are two
    // links to one file. If either cannot be looked up the answer is false, even for equal names.
    return stat(a.c_str(), &one) == 0 && stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

// ---------------------------------------------------------------------------
// The recording
// ---------------------------------------------------------------------------

std::function<void(const Session&)> recorder(std::string path, std::vector<std::string> reads)
{
    // Path and reads are captured by copy, because the function is called long after recorder()
    // has returned.
    return [path, reads](const Session& session) {
        std::string message;
        Demo checked = session.recording();
        // Counted before addchecksfitting(), which may shorten the passes. If 900 of 1000 fit, the
        // message says cut after pass 900 of 1000.
        const std::size_t played = checked.passes.size();
        if (addchecksfitting(checked) < played) {
            // More than a demo holds: what fits is kept, as the demo a
            // replay can read.
            host().complain(path + ": the recording is cut after pass " + std::to_string(checked.passes.size()) +
                            " of " + std::to_string(played) + ": a demo holds at most " +
                            std::to_string(maxdemopasses) + " passes in " + std::to_string(maxdemobytes) + " bytes");
            // The status is 1 though the shortened demo is still saved below; if that fails too,
            // both complaints are made.
            setexitstatus(1);
        }
        if (!saverecording(path.c_str(), checked, reads, message)) {
            host().complain(message);
            setexitstatus(1);
        }
    };
}

// ---------------------------------------------------------------------------
// All three
// ---------------------------------------------------------------------------

DesktopHost& desktophost()
{
    // Made at the first call and the same object ever after. FileStore complains through it
    // directly, and so to its err, whichever host the screens use.
    static DesktopHost host;
    return host;
}

void usedesktop()
{
    // Static, so that the objects outlive this call and the screens can go on using them.
    static FileStore files;
    static FileDocuments documents;
    usehost(desktophost());
    usestore(files);
    usedocuments(documents);
}
