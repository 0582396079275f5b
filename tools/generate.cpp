// generate: new levels from a seed and a wish (src/generator), each proven
// completable by the solver and proven to need what was wished, written as
// a level set with the walkthrough of each level.
#include "files/files.h"
#include "files/levelfile.h"
#include "generator/generator.h"
#include "rules/game.h"
#include "session/text.h"

#include <getopt.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The caller picks the stream and the exit status: --help prints to stdout and ends with 0, a bad
// command line prints to stderr and ends with 2.
void usage(FILE* to)
{
    std::fprintf(to,
        "Usage: generate [--seed N] [--wish WISH] [--count K] [--tries T] [--out DIR]\n"
        "       generate --day YYYY-MM-DD [--out DIR]\n"
        "       generate --code CODE [--count K] [--tries T] [--out DIR]\n"
        "       generate --measure [--levels FILE]\n"
        "Makes K levels (1 by default) from the seed for the wish, each proven completable\n"
        "and proven to need what was wished, and writes them as the level set DIR/levels.txt\n"
        "(the easiest first, and a closing screen) with the walkthrough of each level as\n"
        "DIR/levelNN.demo.\n"
        "\n"
        "  --seed N        a whole number from 0 to 18446744073709551615 (default 1)\n"
        "  --wish WISH     the mechanics each level needs, joined by +, then : and a\n"
        "                  difficulty: ports, flight, boulder, grates, hazards, spawner;\n"
        "                  easy, middle, hard (default ports:middle; ports are always needed)\n"
        "  --count K       levels to make, 1 to 99\n"
        "  --tries T       candidate levels to make at most, all levels together (default 4000)\n"
        "  --day DATE      the level of that day, as the game makes it\n"
        "  --code CODE     the seed and the wish of a seed code\n"
        "  --out DIR       where the files go (default: the current directory)\n"
        "  --measure       the measures of each level of the built-in set (or of --levels FILE)\n"
        "                  but the closing screen, as the generator ranks its levels\n"
        "  --help          show this text\n"
        "\n"
        "It prints the seed code of what it made, then a line per level: its title, the\n"
        "passes of its shortest walkthrough, the ports that opens, the states searched, the\n"
        "dead ends beside the way and the difficulty score.\n");
}

// The column widths here and in printheader are the same and must change together, or the rows no
// longer stand under their headings.
void printmeasure(int n, const char* title, const Measure& m)
{
    std::printf("%-5d  %-24s  %6d  %5d  %9zu  %8d  %5d\n", n, title, m.passes, m.ports, m.states, m.deadends, m.score);
}

void printheader()
{
    std::printf("%-5s  %-24s  %6s  %5s  %9s  %8s  %5s\n", "level", "title", "passes", "ports", "states", "deadends",
                "score");
}

// The length is tested first, so the two dash lookups and the substr calls stay inside the text.
// The outputs are written only after all three numbers have been read, by a comma expression that
// ends in true; on failure the caller's values stay as they were. The day is checked against 1 to
// 31 only, not against the month, so the 31st of February passes here.
bool readday(const std::string& text, int& year, int& month, int& day)
{
    long y, m, d;
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && wholenumber(text.substr(0, 4), 1, 9999, y) &&
           wholenumber(text.substr(5, 2), 1, 12, m) && wholenumber(text.substr(8, 2), 1, 31, d) &&
           ((year = int(y)), (month = int(m)), (day = int(d)), true);
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 1;
    Wish wish;
    GenerateLimits limits;
    std::string out = ".", dayarg, codearg;
    const char* levelsfile = nullptr;
    // The defaults of seed and wish are valid values themselves, so a typed --seed 1 looks like no
    // --seed at all. These flags keep the difference for the --day and --code checks.
    bool measure = false, seedgiven = false, wishgiven = false;

    // With a null flag pointer, getopt_long returns the letter in the last column, which the
    // switch below handles. The letters are internal: the short option string is empty, so -s is
    // not accepted for --seed. The row of zeros ends the table.
    static const option options[] = {
        {"seed", required_argument, nullptr, 's'},
        {"wish", required_argument, nullptr, 'w'},
        {"count", required_argument, nullptr, 'c'},
        {"tries", required_argument, nullptr, 't'},
        {"day", required_argument, nullptr, 'd'},
        {"code", required_argument, nullptr, 'k'},
        {"out", required_argument, nullptr, 'o'},
        {"measure", no_argument, nullptr, 'm'},
        {"levels", required_argument, nullptr, 'f'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    // An unknown option or a missing argument comes back as '?', which falls to the default case.
    // An option given twice keeps its last value.
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        std::string error;
        long n;
        switch (c) {
        case 's':
            if (!readseed(optarg, seed, error)) {
                std::fprintf(stderr, "generate: %s\n", error.c_str());
                return 2;
            }
            seedgiven = true;
            break;
        case 'w':
            if (!readwish(optarg, wish, error)) {
                std::fprintf(stderr, "generate: %s\n", error.c_str());
                return 2;
            }
            wishgiven = true;
            break;
        case 'c':
            // One level of the set is kept back for the closing screen, hence maxlevelcount - 1.
            if (!wholenumber(optarg, 1, maxlevelcount - 1, n)) {
                std::fprintf(stderr, "generate: --count wants a number of levels from 1 to %d\n", maxlevelcount - 1);
                return 2;
            }
            limits.count = int(n);
            break;
        case 't':
            // The upper bound makes the cast from long to int below lossless.
            if (!wholenumber(optarg, 1, INT_MAX, n)) {
                std::fprintf(stderr, "generate: --tries wants a positive number\n");
                return 2;
            }
            limits.tries = int(n);
            break;
        case 'd':
            // The date is only stored here, as is the code below. They are judged after the loop,
            // so that a conflicting --seed or --wish is noticed whichever comes first.
            dayarg = optarg;
            break;
        case 'k':
            codearg = optarg;
            break;
        case 'o':
            out = optarg;
            break;
        case 'm':
            measure = true;
            break;
        case 'f':
            levelsfile = optarg;
            break;
        case 'h':
            usage(stdout);
            return 0;
        default:
            usage(stderr);
            return 2;
        }
    }
    // Words left over after the options are refused, and so is --levels without --measure, since
    // only the measuring reads a level file.
    if (optind != argc || (levelsfile && !measure)) {
        usage(stderr);
        return 2;
    }

    if (measure) {
        // Loading puts the file's set in play, so lastlevel and leveltitle below speak of it;
        // without --levels they speak of the built-in set.
        if (levelsfile && !loadlevelset(levelsfile, stderr))
            return 2;
        printheader();
        int status = 0;
        // The last level is the closing screen and is left out: the built-in set has 25 levels,
        // lastlevel is 24, and levels 0 to 23 are measured.
        for (int n = 0; n < lastlevel; ++n) {
            Measure m;
            std::vector<unsigned> walkthrough;
            // A level without a walkthrough gets a row of its own and turns the status to 1, but
            // the remaining levels are still measured.
            if (!measurelevel(n, m, walkthrough)) {
                std::printf("%-5d  %-24s  no walkthrough found within the generator's cap\n", n, leveltitle[n]);
                status = 1;
                continue;
            }
            printmeasure(n, leveltitle[n], m);
        }
        return status;
    }

    std::string error;
    if (!dayarg.empty()) {
        int year = 0, month = 0, day = 0;
        // The tests stop at the first failure. A conflicting option or a malformed date leaves
        // error empty, so the message ends after "alone"; a message from dayseed is added after a
        // colon.
        if (seedgiven || wishgiven || !codearg.empty() || !readday(dayarg, year, month, day) ||
            !dayseed(year, month, day, seed, wish, error)) {
            std::fprintf(stderr, "generate: --day wants a date YYYY-MM-DD, alone%s%s\n", error.empty() ? "" : ": ",
                         error.c_str());
            return 2;
        }
        // Set after the option loop, so a --count given with the date has no effect.
        limits.count = 1;
        limits.choices = 1;
    } else if (!codearg.empty()) {
        if (seedgiven || wishgiven) {
            std::fprintf(stderr, "generate: --code names the seed and the wish itself\n");
            return 2;
        }
        if (!readseedcode(codearg, seed, wish, error)) {
            std::fprintf(stderr, "generate: %s\n", error.c_str());
            return 2;
        }
    }

    // Where the files go is checked before the searches.
    const auto path = [&out](const std::string& name) { return out + "/" + name; };
    // Levels count from 0, as in the printed table: level 7 becomes level07.demo. With at most 99
    // levels, two digits are enough and the names sort in level order.
    const auto demoname = [](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.demo", n);
        return std::string(name);
    };
    // The names cover the full count asked for, although the search may make fewer: --count 3
    // checks levels.txt and level00.demo to level02.demo.
    std::vector<std::string> names{"levels.txt"};
    for (int n = 0; n < limits.count; ++n)
        names.push_back(demoname(n));
    for (const std::string& name : names)
        if (!canreplace(path(name), error)) {
            std::fprintf(stderr, "generate: %s\n", error.c_str());
            return 2;
        }

    std::printf("seed %llu, wish %s, code %s\n", static_cast<unsigned long long>(seed), wishtext(wish).c_str(),
                seedcode(seed, wish).c_str());
    std::vector<MadeLevel> made;
    GenerateReport report;
    // A false result does not mean that nothing was made. The levels found so far are still listed
    // and written, and the status is then 1.
    const bool complete = generate(seed, wish, limits, made, error, &report);
    printheader();
    for (size_t n = 0; n < made.size(); ++n)
        printmeasure(int(n), made[n].title, made[n].measure);
    std::printf("candidates %d: %d drawn, %d completable, %d needing the wish, %d of its difficulty, %d near-copies\n",
                report.tried, report.drawn, report.solvable, report.needing, report.inband, report.copies);
    if (!complete)
        std::fprintf(stderr, "generate: %s\n", error.c_str());
    // Returning here leaves the files of an earlier run untouched when there is no level to write.
    if (made.empty())
        return 1;

    // The set goes first. If a demo fails afterwards, levels.txt and the demos before it are
    // already in place and stay there.
    if (!replacefile(path("levels.txt"), levelsettext(made, madeby(seed, wish)), error)) {
        std::fprintf(stderr, "generate: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> demos = walkthroughtexts(made);
    for (size_t n = 0; n < demos.size(); ++n)
        if (!replacefile(path(demoname(int(n))), demos[n], error)) {
            std::fprintf(stderr, "generate: %s\n", error.c_str());
            return 1;
        }
    return complete ? 0 : 1;
}
