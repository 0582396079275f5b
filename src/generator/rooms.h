// Candidate levels: rooms from the dice, closed by walls, with what a wish
// names put in, a Start, and an Exit that cannot be walked to.
#pragma once

#include "generator/dice.h"
#include "generator/generator.h"
#include "rules/game.h"

#include <utility>
#include <vector>

using Cells = int[levelsize][levelsize];

// A candidate for the wish. False when the dice made rooms with no place
// for the Start or the Exit.
bool makerooms(Dice& dice, const Wish& wish, Cells& cells);

// The cells a player reaches from (x, y) by walking and falling, without a
// port, and never ending a pass on a Hazard.
void walkable(const Cells& cells, int x, int y, bool (&reach)[levelsize][levelsize]);

// The jumps through a pair of ports a player at (x, y) needs at least to
// reach each cell, in an easier game: it walks and falls as in walkable(),
// and jumps from any cell it reaches to the cell before the Wall at the end
// of any straight line from there (through grates, or not); with flight,
// it may also fly on out of that cell, up, left or right, as far as the
// longest fall onto a Wall it can reach carries it. `unreachable` where no
// jumps lead.
constexpr int unreachable = 1000;
void jumps(const Cells& cells, int x, int y, bool grates, bool flight, int (&hops)[levelsize][levelsize]);

// A level changed a little, to be weighed again: a wall put where its way
// goes (the cells the player and the beam pass on its shortest walkthrough),
// a short run of wall put in anywhere, a wall inside the rooms taken out, or
// the Exit moved to another floor. False when the dice found nothing to
// change.
bool mutate(Dice& dice, const Cells& from, const std::vector<std::pair<int, int>>& way, Cells& cells);

// The level with one cell of another way made `tile` (a Wall, or a Hazard
// on a floor): one off the level's own way where there is one, to bar the
// other way and keep this one. False when the other way has no such cell.
bool bar(Dice& dice, const Cells& from, const std::vector<std::pair<int, int>>& other,
         const std::vector<std::pair<int, int>>& way, int tile, Cells& cells);
