// What the screens ask of the platform they run on: which keys are held,
// the pointer, the sounds, the picture's size, searches in the background,
// and a place for lines meant for whoever runs the game. Each platform (the
// desktop on Allegro, a web browser) gives one, before the first screen.
#pragma once

#include "rules/game.h"
#include "screens/searcher.h"
#include "session/bindings.h"
#include "session/settings.h"

#include <memory>
#include <string>

class Host {
public:
    virtual ~Host() = default;

    // ---- Input (screens/input.h holds the presses the platform reports)
    // Whether the key or button is held now, and a Ctrl key.
    virtual bool inputdown(int input) const = 0;
    virtual bool controldown() const = 0;
    // Forgets every key and button it holds down.
    virtual void forgetdown() = 0;
    // Where the pointer is on the canvas, and its buttons held now (bit 0
    // left, bit 1 right).
    virtual void pointer(int& x, int& y, int& buttons) const = 0;
    // Shows the system's pointer over the canvas, or hides it.
    virtual void showpointer(bool shown) = 0;

    // ---- Sound: the samples a pass noted, in order, unless muted (a
    // platform may still tell its tests of them).
    virtual void playsounds(const PassEvents& events, bool muted) = 0;

    // ---- The picture's size as the settings choose it; false, with why,
    // when it cannot be had (the one in force stays). A platform whose
    // picture takes the size it is given (a browser's page) has no sizes
    // to choose.
    virtual bool picturesizes() const { return true; }
    virtual bool setpicture(PictureSize size, std::string& error) = 0;

    // ---- A searcher of its own for each screen that searches.
    virtual std::unique_ptr<Searcher> searcher() = 0;

    // ---- Text the player copies (a share code): where it went, in words
    // for the player ("copied"), or why it could not.
    virtual bool copytext(const std::string& text, std::string& said) = 0;

    // ---- On a screen played by touch, the symbol of the touch button that
    // asks for the action, for the words that name keys (a hint's); ""
    // elsewhere, and for an action with no button.
    virtual std::string touchname(Action) const { return ""; }
    // ---- The date where the player is (the level of the day's), and a
    // seed no one can guess (a new level's): the system's, unless a
    // platform knows better.
    virtual void today(int& year, int& month, int& day) const;
    virtual unsigned long long freshseed();
    // ---- Lines for whoever runs the game, apart from the screen: what a
    // replay came to (the standard output), and problems (the standard
    // error).
    virtual void say(const std::string& line) = 0;
    virtual void complain(const std::string& line) = 0;
};

Host& host();
void usehost(Host& host);

// The sound is off (M, the settings, --mute).
extern bool muted;
// Plays the samples a pass noted, unless muted.
void playsounds(const PassEvents& events);
