// The player's settings and their text.
#include "session/settings.h"

#include "session/text.h"

#include <algorithm>
#include <sstream>

namespace {

// Turns the player's settings into lines of text and back, and edits such a text while leaving its
// other lines alone. The picture names serve writing and reading from one table, but the setting
// names are spelled out in the writer, in the reader and in settingnames, and the three must
// agree. The reader changes the settings it is given, line by line, so a later line overrides an
// earlier one. changedsettings runs that reader on single lines to learn which line sets what,
// then builds the new text in a second pass.
constexpr const char* sizenames[picturesizes] = {"fullscreen", "window-fit", "window-800x600", "window-1600x1200"};
// Both tables are indexed by the number of a PictureSize, so their order must follow the enum's.
constexpr const char* sizewords[picturesizes] = {"full screen, as large as fits", "a window, as large as fits",
                                                 "a window of 800 x 600", "a window of 1600 x 1200"};

// The words of a line, at blanks, up to a '#'.
std::vector<std::string> settingwords(const std::string& line)
{
    std::vector<std::string> found;
    // Without a '#', find gives npos and substr takes the whole line. A '\r' left at the line's
    // end counts as a blank to >> and is dropped.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;)
        found.push_back(w);
    return found;
}

bool onoff(const std::string& word, bool& value)
{
    // Checked before value is touched, so that a bad word leaves the setting as it was.
    if (word != "on" && word != "off")
        return false;
    value = word == "on";
    return true;
}

} // namespace

const char* picturesizename(PictureSize size) { return sizenames[int(size)]; }

const char* picturesizewords(PictureSize size) { return sizewords[int(size)]; }

bool GameSettings::operator==(const GameSettings& o) const
{
    // A field added to GameSettings must be added here too, or two settings that differ only in it
    // compare equal.
    return symbols == o.symbols && sound == o.sound && picture == o.picture && cardseen == o.cardseen;
}

std::string settingstext(const GameSettings& s)
{
    std::string text = "# The game's settings, as the settings screen keeps them\n";
    text += std::string("symbols ") + (s.symbols ? "on" : "off") + "\n";
    text += std::string("sound ") + (s.sound ? "on" : "off") + "\n";
    text += std::string("picture ") + picturesizename(s.picture) + "\n";
    text += std::string("card ") + (s.cardseen ? "seen" : "unseen") + "\n";
    return text;
}

void readsettings(const std::string& text, const std::string& name, GameSettings& settings,
                  std::vector<std::string>& errors)
{
    // A setting that has no good line keeps the value the caller passed in, so defaults must be in
    // place before the call. Errors are appended to those already there.
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that a message gives the line's
        // place in the text, from 1.
        ++number;
        const std::vector<std::string> w = settingwords(line);
        if (w.empty())
            continue;
        const auto fail = [&](const std::string& what) {
            errors.push_back(name + ":" + std::to_string(number) + ": " + what);
        };
        if (w.size() != 2) {
            fail("a setting is a name and one value, as in 'symbols on'");
            continue;
        }
        const std::string& value = w[1];
        if (w[0] == "symbols" || w[0] == "sound") {
            if (!onoff(value, w[0] == "symbols" ? settings.symbols : settings.sound))
                fail(w[0] + " is 'on' or 'off', not '" + escaped(value) + "'");
        } else if (w[0] == "picture") {
            int size = 0;
            // The place of the name found is the enum's value: 'window-800x600' stops at 2, which
            // is Window1. A name not in the table runs to picturesizes.
            while (size < picturesizes && value != sizenames[size])
                ++size;
            if (size == picturesizes)
                fail("picture is fullscreen, window-fit, window-800x600 or window-1600x1200, not '" +
                     escaped(value) + "'");
            else
                settings.picture = PictureSize(size);
        } else if (w[0] == "card") {
            if (value != "seen" && value != "unseen")
                fail("card is 'seen' or 'unseen', not '" + escaped(value) + "'");
            else
                settings.cardseen = value == "seen";
        } else {
            fail("'" + escaped(w[0]) + "' is no setting (they are symbols, sound, picture and card)");
        }
    }
}

namespace {

// A setting's place here is its number k in changedsettings and its case in valueof, so the three
// must keep one order.
constexpr const char* settingnames[] = {"symbols", "sound", "picture", "card"};

// A setting's value as the file writes it.
std::string valueof(const GameSettings& s, int setting)
{
    switch (setting) {
    case 0: return s.symbols ? "on" : "off";
    case 1: return s.sound ? "on" : "off";
    case 2: return picturesizename(s.picture);
    default: return s.cardseen ? "seen" : "unseen";
    }
}

} // namespace

std::string changedsettings(const std::string& text, const GameSettings& before, const GameSettings& after)
{
    // The line that sets each setting: the last that names it well, as the
    // reader takes them in order.
    int setby[4] = {};
    int number = 0;
    for (std::size_t at = 0; at < text.size(); ++number) {
        std::size_t end = text.find('\n', at);
        // The end goes past the '\n', so each line carries its own ending and the pieces join to
        // the same text again. A last line without '\n' ends at the text's end.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        const std::vector<std::string> w = settingwords(line);
        GameSettings scratch;
        std::vector<std::string> errors;
        // The line is read alone into a scratch copy, only to see whether the reader accepts it. A
        // line with a bad value thus sets nothing and is never the one rewritten.
        readsettings(line, "", scratch, errors);
        // Blank and comment lines give no errors either, so the two words are checked as well.
        // Lines are stored from 1, which leaves 0 to mean that no line sets k.
        for (int k = 0; k < 4; ++k)
            if (errors.empty() && w.size() == 2 && w[0] == settingnames[k])
                setby[k] = number + 1;
    }
    bool change[4];
    for (int k = 0; k < 4; ++k)
        change[k] = valueof(before, k) != valueof(after, k);
    std::string out;
    number = 0;
    for (std::size_t at = 0; at < text.size(); ++number) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        int k = 0;
        // Finds the changed setting that this line sets. At 4 there is none, and the line is
        // copied as it is; that includes an earlier duplicate, which the later line overrides
        // anyway.
        while (k < 4 && !(change[k] && setby[k] == number + 1))
            ++k;
        if (k == 4) {
            out += line;
            continue;
        }
        // Written again in place: its blanks before, its comment and its
        // line's end kept.
        std::size_t keep = line.find('#');
        if (keep == std::string::npos) {
            keep = line.size();
            while (keep > 0 && (line[keep - 1] == '\n' || line[keep - 1] == '\r'))
                --keep;
        }
        // The blanks before the comment or line end belong to the kept part. For '  sound on  #
        // loud', keep goes from 12 back to 10 and indent is 2, so turning sound off gives '  sound
        // off  # loud'.
        while (keep > 0 && (line[keep - 1] == ' ' || line[keep - 1] == '\t'))
            --keep;
        const std::size_t indent = std::min(line.find_first_not_of(" \t"), keep);
        out += line.substr(0, indent) + settingnames[k] + " " + valueof(after, k) + line.substr(keep);
    }
    // Only an empty text leaves out empty. The heading also makes out.back() below valid.
    if (out.empty())
        out = settingsheading;
    for (int k = 0; k < 4; ++k)
        if (change[k] && !setby[k]) {
            // A last line without its '\n' would otherwise run together with the setting added
            // after it.
            if (out.back() != '\n')
                out += '\n';
            out += std::string(settingnames[k]) + " " + valueof(after, k) + "\n";
        }
    return out;
}
