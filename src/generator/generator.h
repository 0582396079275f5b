// New levels without end: rooms made from a seed, kept only when the solver
// proves them completable and proves that they need what was wished, ranked
// by how hard the search found them.
//
// A wish names the mechanics a level must need and a difficulty. Every
// level needs ports; what else it needs is proven by a restricted search,
// the same search with the mechanic taken away:
//
//   ports    no shot: with the fire keys never pressed there is no way
//   flight   no flight: never carried out of a port (up, left or right),
//            there is no way
//   grates   the grates made Wall: there is no way (a beam must pass one)
//   spawner  the boulder held on its spawner (the spawner made a Wall,
//            which bars the player as a boulder there would, and takes a
//            port besides): there is no way (the boulder's coming and
//            going opens it)
//   boulder  the boulder taken away (its spawner made Open): the way is
//            shorter (it stands in the way)
//   hazards  the hazards made Open: the way is shorter (they stand in it)
//
// A danger taken away can only make a level easier, never impossible, so
// the boulder and the hazards are needed when the way without them is
// shorter.
//
// Everything a level is made of comes from the seed through the dice
// (dice.h) and from the searches, which are capped by states alone: the same
// seed and wish make the same levels on every machine and in the browser,
// however busy it is. Nothing here reads a clock, a file or the platform.
#pragma once

#include "rules/game.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The mechanics a wish may name, as bits.
enum Need : unsigned {
    NeedPorts = 1u << 0,
    NeedFlight = 1u << 1,
    NeedBoulder = 1u << 2,
    NeedGrates = 1u << 3,
    NeedHazards = 1u << 4,
    NeedSpawner = 1u << 5,
};
constexpr int needcount = 6;
constexpr const char* neednames[needcount] = {"ports", "flight", "boulder", "grates", "hazards", "spawner"};

enum Difficulty { Easy = 0, Middle = 1, Hard = 2 };
constexpr int difficultycount = 3;
constexpr const char* difficultynames[difficultycount] = {"easy", "middle", "hard"};

struct Wish {
    unsigned needs = NeedPorts;         // always holds NeedPorts
    int difficulty = Middle;

    bool operator==(const Wish& o) const { return needs == o.needs && difficulty == o.difficulty; }
};

// A wish as text: mechanics joined by '+', then ':' and a difficulty, as
// "flight+grates:hard"; either part may be left out ("hazards", ":easy",
// "" is "ports:middle"). Ports are always needed, named or not.
bool readwish(const std::string& text, Wish& wish, std::string& error);
std::string wishtext(const Wish& wish);

// A seed as text: a whole number from 0 to 18446744073709551615.
bool readseed(const std::string& text, uint64_t& seed, std::string& error);

// What the search found of a level, and the difficulty made of it.
struct Measure {
    int passes = 0;                     // the shortest walkthrough
    int ports = 0;                      // the ports it opens
    std::size_t states = 0;             // states the search for it found
    int deadends = 0;                   // steps beside the way that kill or leave no way on
    int score = 0;                      // the difficulty: more is harder
};

// The difficulty of a measure (Measure::score).
int difficultyscore(const Measure& m);
// The band of scores a difficulty takes: from lowest up to below highest.
void difficultyband(int difficulty, int& lowest, int& highest);

struct MadeLevel {
    int cells[levelsize][levelsize];
    char title[leveltitlesize];
    std::vector<unsigned> walkthrough;  // the shortest, from the level's start
    Measure measure;
};

// How much the generator may do for one call.
struct GenerateLimits {
    int count = 1;                      // levels wanted
    int choices = 2;                    // levels in the band found for each one kept, the nearest the band's middle kept
    int tries = 4000;                   // candidates made at most, all levels together
};

// What generate() went through, for tools/generate to tell.
struct GenerateReport {
    int tried = 0;                      // candidates made
    int drawn = 0;                      // of them, good levels by the format's checks
    int solvable = 0;                   // proven completable
    int needing = 0;                    // needing what was wished
    int inband = 0;                     // of the difficulty wished
    int copies = 0;                     // dropped as a near-copy of a level made or built in
};

// Levels from the seed for the wish: limits.count of them, the easiest
// first, each proven completable by its walkthrough and proven to need the
// wish. False, with the line that says so, when the tries ran out first
// (the levels found so far are in made all the same). The game and the set
// in play are left as they were.
bool generate(uint64_t seed, const Wish& wish, const GenerateLimits& limits, std::vector<MadeLevel>& made,
              std::string& error, GenerateReport* report = nullptr);

// The seed of each level a generate() call makes: one generate() with the
// seed of a level and count 1 makes that level again.
uint64_t levelseed(uint64_t seed, int n);

// Whether a level's cells are a near-copy of another's: the same after
// moving it, or mirrored left for right, but for a few cells.
bool nearcopy(const int (&a)[levelsize][levelsize], const int (&b)[levelsize][levelsize]);

// The level set the levels make: a comment line, the levels in order with
// their titles, and a closing screen (a set's last level, whose exit ends
// nothing).
std::string levelsettext(const std::vector<MadeLevel>& levels, const std::string& comment);

// The comment a set made from the seed for the wish carries: the command
// that makes it again.
std::string madeby(uint64_t seed, const Wish& wish);

// The walkthrough of each level of that set as a demo file's text, with its
// check lines and the line naming the set. The game and the set in play are
// left as they were.
std::vector<std::string> walkthroughtexts(const std::vector<MadeLevel>& levels);

// Whether the cells are a level the generator would keep for the wish, its
// difficulty aside: one by the format's checks, proven completable and
// proven to need the wish; then its shortest walkthrough and measure are in
// level. The game is left as it was.
bool provewish(const int (&cells)[levelsize][levelsize], const Wish& wish, MadeLevel& level);

// The measure of level n of the set in play from its shortest walkthrough
// (as the generator ranks its levels); false when the search under the
// generator's cap finds none. The game is left as it was.
bool measurelevel(int n, Measure& measure, std::vector<unsigned>& walkthrough);

// ---- The levels a player asks for

// "A new level" at a difficulty, from a seed: ports and whatever the seed
// brings besides.
Wish newlevelwish(int difficulty);
bool newlevel(uint64_t seed, int difficulty, MadeLevel& level, std::string& error);

// The level of the day: its seed and wish from the date alone, the same for
// every player that day, offline. False for a date that is not one.
bool dayseed(int year, int month, int day, uint64_t& seed, Wish& wish, std::string& error);
bool daylevel(int year, int month, int day, MadeLevel& level, std::string& error);

// A short code naming a seed and a wish, for a link or to read out: letters,
// digits, '-' and '_' as share codes are (session/sharecode.h), with a
// checksum. Read back, it makes the same level.
std::string seedcode(uint64_t seed, const Wish& wish);
// The seed and wish of a code, or false and the line that says what is
// wrong with it ("seed code: ...").
bool readseedcode(const std::string& code, uint64_t& seed, Wish& wish, std::string& error);
