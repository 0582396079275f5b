// The command line.
#include "platform/options.h"

#include "files/files.h"

#include "files/progress.h"
#include "session/text.h"

#include <getopt.h>

#include <climits>
#include <cstring>
#include <string>

// Turns the command line into an Options record and lists the files that a run with such a record
// reads. parseoptions() resets the record, takes the arguments one by one through getopt_long(),
// stops at the first bad one, and checks which options go together only once all are known. It
// returns -1 when the game should go on, or else the exit status: 0 after --help or --version, 2
// after an error. readsof() works from a record already filled.
Options options;

namespace {

// Used as a printf format with the program's name as its one argument, so a literal percent sign
// added here must be doubled. The limits it states, such as 1 to 4 for --scale, are set in
// parseoptions() and must change together.
const char usage[] =
    "Usage: %s [OPTION]...\n"
    "A puzzle game of walking, falling and two linked ports.\n"
    "\n"
    "  --menu             start on the level select instead of level 0, with the\n"
    "                     picture as large as fits (or as the settings screen says)\n"
    "  --windowed         play in a window instead of full screen\n"
    "  --scale N          draw every pixel N times larger (1 to 4); in full screen,\n"
    "                     at the desktop's own resolution; a window is never made\n"
    "                     larger than the desktop\n"
    "  --scale fit        draw the picture as large as fits the desktop\n"
    "  --symbols          draw a shape over every kind of cell, in colours that\n"
    "                     stay apart for colour-blind eyes\n"
    "  --level N          start on level N instead of level 0\n"
    "  --continue         start on the highest built-in level reached so far\n"
    "  --mute             start with the sound off (M turns it on and off)\n"
    "  --levels FILE      play the levels drawn in FILE instead of the built-in ones;\n"
    "                     FILE may be a share link, or its code as '#level=CODE'\n"
    "  --record FILE      play, and write the keys of every step to FILE: a new file,\n"
    "                     or over a demo, never over a file this run reads\n"
    "  --playdemo FILE    replay FILE in the demo viewer, then exit\n"
    "  --timedemo FILE    replay FILE as fast as possible, then exit\n"
    "  --edit FILE        draw the level set in FILE in the level editor (a new set\n"
    "                     if FILE does not exist); --level N opens it on level N\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Keys: Left and Right walk; W, S, A and D fire up, down, left and right;\n"
    "Left Shift while firing opens the blue port; E closes both ports;\n"
    "R restarts the level; Backspace steps back a move (held, it keeps going\n"
    "step by step), Shift+Backspace forward again;\n"
    "M turns the sound on and off; P pauses; Esc quits (to the level select\n"
    "with --menu); with --menu, F1 or ? shows the keys and the colours, and H\n"
    "looks for the shortest way on from where you stand.\n"
    "In the demo viewer: Space pauses; Right and Left step one step forward\n"
    "and back; Up and Down (or + and -) change the speed from 1/4 to 8 times;\n"
    "Esc stops the replay.\n"
    "\n"
    "Progress is kept in $XDG_DATA_HOME/ports/progress\n"
    "(~/.local/share/ports/progress when XDG_DATA_HOME is unset, empty or not\n"
    "an absolute path); a progress file that makes no sense is kept aside as\n"
    "progress.bad before a new one is written.\n"
    "Exit status: 0 when the game ends, 1 when the recording cannot be written\n"
    "(it is then kept in a new file, named on standard error) or a replayed\n"
    "demo differs from its check lines, 2 for a bad command line or file, 255\n"
    "when no graphics mode can be set (no display).\n";

// The values start above every character code, so they cannot clash with the ':' and '?' that
// getopt_long() returns. OptWindowed must stay the lowest, because the error handling takes any
// optopt from it upwards for a long option.
enum { OptWindowed = 256, OptMenu, OptScale, OptLevel, OptContinue, OptMute, OptLevels, OptRecord, OptPlaydemo,
       OptTimedemo, OptEdit, OptHelp, OptVersion, OptSymbols };

// The all-null entry ends the table both for getopt_long() and for the loop in
// optionsstartingwith(). A null flag pointer makes getopt_long() return the Opt value itself.
const option longoptions[] = {
    {"windowed", no_argument, nullptr, OptWindowed},
    {"menu", no_argument, nullptr, OptMenu},
    {"scale", required_argument, nullptr, OptScale},
    {"level", required_argument, nullptr, OptLevel},
    {"continue", no_argument, nullptr, OptContinue},
    {"mute", no_argument, nullptr, OptMute},
    {"symbols", no_argument, nullptr, OptSymbols},
    {"levels", required_argument, nullptr, OptLevels},
    {"record", required_argument, nullptr, OptRecord},
    {"playdemo", required_argument, nullptr, OptPlaydemo},
    {"timedemo", required_argument, nullptr, OptTimedemo},
    {"edit", required_argument, nullptr, OptEdit},
    {"help", no_argument, nullptr, OptHelp},
    {"version", no_argument, nullptr, OptVersion},
    {nullptr, 0, nullptr, 0},
};

// A whole number from lo to hi, digits only.
bool number(const char* text, int lo, int hi, int& value)
{
    long n;
    if (!wholenumber(text, lo, hi, n))
        return false;
    // The cast loses nothing as long as wholenumber() keeps n between lo and hi, which are ints
    // themselves. On failure value is left as it was.
    value = int(n);
    return true;
}

// The long options that "--abbreviation" (or "--abbreviation=value") could
// stand for, joined by ", ", when there are two or more; else "".
std::string optionsstartingwith(const char* given)
{
    if (std::strncmp(given, "--", 2) != 0)
        return "";
    // Cuts a value off before matching: "--le=3" gives "le", which fits both level and levels, so
    // the result is "--level, --levels". An empty name, as in "--=3", would be a prefix of every
    // option, so the loop lets it match none.
    const std::string name(given + 2, std::strcspn(given + 2, "="));
    std::string found;
    int count = 0;
    for (const option* o = longoptions; o->name; ++o)
        if (!name.empty() && std::strncmp(o->name, name.c_str(), name.size()) == 0)
            found += (count++ ? ", --" : "--") + std::string(o->name);
    return count > 1 ? found : "";
}

} // namespace

// Help and version text goes to out, error messages to err. After an error the record may be
// partly filled.
int parseoptions(int argc, char** argv, Options& o, FILE* out, FILE* err)
{
    // argc may be 0, and argv[0] is then null.
    const char* program = argc > 0 ? argv[0] : gamename;
    // Prints the message with a pointer to --help and yields 2, so that each error can end the
    // parse with a single return.
    auto bad = [&](const char* what) {
        std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", program, what, program);
        return 2;
    };
    char what[512];

    // Without this, options from an earlier call would carry over into this one.
    o = Options{};
    optind = 0;                          // start afresh, also when called again
    opterr = 0;                          // the messages are ours
    // Counts uses of the three demo options, not distinct ones, so giving --record twice is
    // refused as well.
    int demos = 0;
    for (;;) {
        // The option string holds no short options, so any "-x" ends in the default case. Its
        // leading colon makes a missing value come back as ':' instead of '?', which gives it a
        // message of its own.
        const int c = getopt_long(argc, argv, ":", longoptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case OptWindowed: o.windowed = true; break;
        case OptMenu: o.menu = true; break;
        case OptScale:
            o.scalegiven = true;
            // Set on each --scale, so the last one wins: "--scale fit --scale 2" ends with
            // scalefit false and scale 2, and the other way round with scalefit true and scale 1.
            o.scalefit = std::strcmp(optarg, "fit") == 0;
            if (o.scalefit) {
                o.scale = 1;
            } else if (!number(optarg, 1, 4, o.scale)) {
                std::snprintf(what, sizeof what, "--scale takes 'fit' or a whole number from 1 to 4, not '%s'",
                              escaped(optarg).c_str());
                return bad(what);
            }
            break;
        case OptLevel:
            // The upper bound depends on the level set, checked once it is loaded.
            if (!number(optarg, 0, INT_MAX, o.level)) {
                std::snprintf(what, sizeof what, "--level takes a level number, not '%s'", escaped(optarg).c_str());
                return bad(what);
            }
            break;
        case OptContinue: o.resume = true; break;
        case OptMute: o.mute = true; break;
        case OptSymbols: o.symbols = true; break;
        // The file options keep optarg, a pointer into argv, without copying it, so argv must
        // outlive the record.
        case OptLevels: o.levels = optarg; break;
        case OptRecord: o.record = optarg; ++demos; break;
        case OptPlaydemo: o.playdemo = optarg; ++demos; break;
        case OptTimedemo: o.timedemo = optarg; ++demos; break;
        case OptEdit: o.edit = optarg; break;
        case OptHelp: std::fprintf(out, usage, program); return 0;
        case OptVersion: std::fprintf(out, "%s %s\n", gamename, gameversion); return 0;
        case ':':
            // optind has already moved past the option, so the one before it is the option as the
            // user typed it.
            std::snprintf(what, sizeof what, "option '%s' needs a value", argv[optind - 1]);
            return bad(what);
        default:
            // optopt tells the failures apart: the Opt value for a known long option with an
            // unwanted value ("--mute=1"), the character for an unknown short option, and 0 for a
            // long option that is unknown or ambiguous.
            if (optopt >= OptWindowed) {
                // A long option given a value it does not take: name it without the value.
                const char* name = argv[optind - 1];
                std::snprintf(what, sizeof what, "option '%.*s' takes no value", int(std::strcspn(name, "=")), name);
            } else if (optopt > 0) {
                // A short option, maybe one of a group ("-xy"), where the argument has not been passed yet.
                std::snprintf(what, sizeof what, "unknown option '-%c'", optopt);
            } else {
                const char* given = argv[optind - 1];
                // getopt_long() reports ambiguous and unknown names alike, so the table is
                // searched again to tell them apart and to name the candidates.
                const std::string ambiguous = optionsstartingwith(given);
                if (!ambiguous.empty())
                    std::snprintf(what, sizeof what, "option '%s' is ambiguous: %s", escaped(given).c_str(),
                                  ambiguous.c_str());
                else
                    std::snprintf(what, sizeof what, "unknown option '%s'", escaped(given).c_str());
            }
            return bad(what);
        }
    }
    // Whatever is left after the options is a plain argument, and the game takes none; only the
    // first is named.
    if (optind < argc) {
        std::snprintf(what, sizeof what, "unexpected argument '%s'", escaped(argv[optind]).c_str());
        return bad(what);
    }
    // From here on the checks see the whole command line, so the order of the options does not
    // matter, and the first rule broken is the one reported.
    if (demos > 1)
        return bad("--record, --playdemo and --timedemo cannot be combined");
    // A level of 0 or more counts as given, so an explicit --level 0 conflicts too.
    if (o.level >= 0 && o.resume)
        return bad("--level and --continue cannot be combined");
    // --record is left out on purpose of this rule: a recording may be combined with --level or
    // --continue.
    if ((o.playdemo || o.timedemo) && (o.level >= 0 || o.resume))
        return bad("a demo starts on its own level: --level and --continue do not apply");
    if (o.resume && o.levels)
        return bad("--continue applies to the built-in levels only, not to --levels");
    if (o.menu && (o.record || o.playdemo || o.timedemo))
        return bad("--menu plays from the level select: it takes no --record, --playdemo or --timedemo");
    // --level is not refused here, since it picks the level the editor opens on.
    if (o.edit && (demos > 0 || o.levels || o.resume || o.menu))
        return bad("--edit cannot be combined with --levels, --continue, --menu, --record, --playdemo or --timedemo");
    return -1;
}

// Lists the level set first, then the demo, then the progress file, leaving out those that do not
// apply. The file of --edit is not among them.
std::vector<std::string> readsof(const Options& o)
{
    std::vector<std::string> reads;
    for (const char* file : {o.levels, o.playdemo, o.timedemo})
        if (file)
            reads.push_back(file);
    // The progress file counts only with the built-in levels: "--playdemo d" gives d and the
    // progress path, "--levels f --playdemo d" gives f and d. An empty path adds nothing.
    if (!o.levels) {
        const std::string progress = progresspath();
        if (!progress.empty())
            reads.push_back(progress);
    }
    return reads;
}
