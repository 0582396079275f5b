// The settings screen, opened from the level select: symbols over the cells,
// the sound, the picture's size and the keys of play. Each change is kept at
// once: the settings in the player's settings file, the keys in the
// player's keys file, where only the lines of the actions it changes are
// written (a keys file that cannot be read is never written: the change is
// refused, and the line at the bottom says why).
//
// Up and Down choose a line; Left, Right or Enter changes it (the picture's
// size is set when Enter is pressed on it); on a key's line Enter waits for
// the key to bind to that action, Esc leaving it as it was; Esc goes back.
#pragma once

#include "screens/screen.h"
#include "session/bindings.h"
#include "session/settings.h"

#include <string>
#include <vector>

// Opens the settings screen above the one on top.
void pushsettings();

class SettingsScreen : public Screen {
public:
    SettingsScreen();

    unsigned contexts() const override { return Choosing; }
    void press(const Press& press) override;
    void pass() override {}
    bool draw(Canvas& canvas, bool redraw) override;
    bool still() const override { return true; }

    // The lines, as shown now, and the one chosen.
    std::vector<std::string> shownlines() const;
    int choice() const { return chosen; }
    bool waitingforkey() const { return waiting; }
    const std::string& message() const { return said; }
    // The actions whose keys the screen binds, in its order.
    static const std::vector<Action>& boundactions();

private:
    int kind(int n) const;              // what line n shows (Line, in settings.cpp)
    void change(int step);              // Left (-1), Right (1) or Enter (0) on the chosen line
    void bindkey(const Press& press);
    void keepall(const GameSettings& before);   // the settings file
    bool keepkeys(const Bindings& b, Actions changed);   // the keys file, then the keys in force

    int chosen = 0;
    int chosensize;                     // the picture size chosen on its line (PictureSize)
    bool waiting = false;               // for the key to bind to the chosen action
    std::string said;
    bool changed = true;
};
