// What the screens keep for the player between games, through whatever the
// platform keeps it in (the desktop's files, a browser's storage): the
// progress through the built-in levels, the records and best runs, the
// settings and the keys. Every store checks what it reads as a file is
// checked: what makes no sense is set aside and said, never trusted.
#pragma once

#include "session/bindings.h"
#include "session/demo.h"
#include "session/keeper.h"
#include "session/session.h"
#include "session/settings.h"

#include <string>

class Store {
public:
    virtual ~Store() = default;

    // The highest built-in level reached: 0 when there is none, and when what
    // is kept cannot be read or makes no sense, which is said (unless
    // quiet).
    virtual int progress(bool quiet = false) = 0;
    // Keeps that level `reached` was reached: Kept; NoBetter when what is
    // kept is as high; Failed, with the one line that says why, when it
    // could not be kept now (session/keeper.h tries again). patient: whether
    // to wait for another game that holds the store as long as a save may
    // (when play ends), or only a moment (while the game is played).
    virtual Saved keepprogress(int reached, bool patient, std::string& why) = 0;

    // The records: none when nothing is kept, or when what is kept cannot be
    // read or makes no sense, which is said (unless quiet).
    virtual Records records(bool quiet = false) = 0;
    // Keeps a run that beat its level's record (or its record with a hint),
    // as the record and, played without a hint, its run: Kept, NoBetter or
    // Failed as keepprogress().
    virtual Saved keeprecord(const RecordRun& run, bool patient, std::string& why) = 0;

    // Level n's best run (of the set in play), checked: it must replay from
    // the level's start to its exit in no fewer steps than its record. None
    // when the level has no record; Bad, said, when the run is missing,
    // damaged or does not match its record. name: the run's, as messages
    // name it (its file).
    virtual BestRun bestrun(int n, Demo& run, std::string& name) = 0;

    // The shortest walkthrough of built-in level n, as it comes with the
    // game; false when there is none (said when it is there but cannot be
    // read); name as for the best run.
    virtual bool walkthrough(int n, Demo& demo, std::string& name) = 0;

    // The player's own level set, as the level editor opens it from the
    // level select (a name of screens/store.h's Documents); "" when there is
    // no place for it.
    virtual std::string ownlevels() = 0;

    // Keeps what changed in the settings between before and after, merged
    // with what is kept now (changedsettings()): what another game changed
    // meanwhile stays. False with why in error.
    virtual bool keepsettings(const GameSettings& before, const GameSettings& after, std::string& error) = 0;
    // Changes the kept keys as a rebind asks: the lines of the changed
    // actions (rebound()), every other line as the player wrote it; what
    // cannot be read is never written over. False with why in error.
    virtual bool keepkeys(const Bindings& bindings, Actions changed, std::string& error) = 0;
};

Store& store();
void usestore(Store& store);

// What the level editor knows of a file it read or wrote: whether it was
// there, and its content's size and hash, to tell later whether anyone
// changed it.
struct DocumentMark {
    bool exists = false;
    long long size = 0;
    unsigned long long hash = 0;

    // The same content: both absent, or the same bytes.
    bool same(const DocumentMark& o) const
    {
        return exists == o.exists && (!exists || (size == o.size && hash == o.hash));
    }
};

// The level sets the level editor opens and saves, by name, through the
// platform: the desktop's files (a name is a path), a browser's downloads.
class Documents {
public:
    virtual ~Documents() = default;

    // What is at name now; false, with why in error, when it cannot be told.
    // Nothing there is no error: the mark's exists is false.
    virtual bool mark(const std::string& name, DocumentMark& mark, std::string& error) = 0;
    // The whole document, no larger than limit bytes, and the mark of the
    // very content read; nothing there is no error (the text is empty and
    // the mark's exists false).
    virtual bool read(const std::string& name, std::size_t limit, std::string& text, DocumentMark& mark,
                      std::string& error) = 0;
    // Writes the text as the document name, a complete new one in place of
    // any before it; made is its mark. False, with why in error ("NAME: what
    // is wrong"), and nothing changed, when it cannot.
    virtual bool write(const std::string& name, const std::string& text, DocumentMark& made, std::string& error) = 0;
    // Whether something is at name, or it cannot be told (then writing there
    // asks first).
    virtual bool taken(const std::string& name) = 0;
    // Whether two names are one document.
    virtual bool same(const std::string& a, const std::string& b) = 0;
};

Documents& documents();
void usedocuments(Documents& documents);
