// What a hint tells the player, apart from the search and from any screen:
// what its searches may spend, the cells the player would pass through, the
// keys of the next moves and the words of the cue line, and how many steps
// back the nearest state with a way on is. The desktop's play screen and the
// web page both say a hint with these.
#pragma once

#include "rules/game.h"
#include "session/bindings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The level cells the player stands on along the keys played from the
// state, one for each pass, the game left as it was.
std::vector<std::pair<int, int>> hintpath(const GameState& from, const std::vector<unsigned>& keys);

// An action's key, as the player presses it and the line of keys names it:
// its first keyboard binding, shown ("Left Shift").
std::string keyname(Action action, const Bindings& bindings);

// What names an action's key in the hint's words: the player's bindings
// (keyname()), or on a touch screen the touch button's symbol.
using KeyNamer = std::function<std::string(Action)>;
KeyNamer bindingnames(const Bindings& bindings);

// The keys of the first moves of a way on, as the player presses them:
// "Right x3, S, wait x2, Left Shift+D". A move is a run of passes with the
// same keys; each key is named by the player's own first keyboard binding,
// port B's first.
std::string describemoves(const std::vector<unsigned>& keys, const KeyNamer& names, int moves);
std::string describemoves(const std::vector<unsigned>& keys, const Bindings& bindings, int moves);

// The steps back from the last of a level's states (0: its beginning, up to
// count - 1: now, from which there is no way on) to the nearest with a way
// on, found by halving: the states with a way on are those before some pass,
// for a way from a state is a way from the state before it too. way(i) says
// whether there is one from state i. -1 when there is none from the level's
// beginning either.
int stepsbacktoway(std::size_t count, const std::function<bool(std::size_t)>& way);

// The cue line while a hint is looked for, and for what it came to.
std::string hintlookingcue(const KeyNamer& names);
std::string hintfailedcue(const std::string& failure);
// A way on of these keys ("You are on the exit" for none).
std::string hintwaycue(const std::vector<unsigned>& way, const KeyNamer& names);
// No way on from here; back as stepsbacktoway() gives it.
std::string hintnowaycue(int back, const KeyNamer& names);
std::string hintnowaycue(int back, const Bindings& bindings);
std::string hintnoexitcue();
// Neither found nor ruled out before the search ran out of time, or memory.
std::string hintunknowncue(bool outofmemory);
