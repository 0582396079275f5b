// Playing from the editor: the play screen as the level select opens it, and
// the demo viewer.
#include "playing.h"

#include "demo.h"
#include "game.h"
#include "keyboard.h"
#include "mouse.h"
#include "play.h"
#include "viewer.h"

#include <memory>

namespace {

// The passes a walkthrough's replay runs after the exit is reached, within
// the pause after it: a second to see it there.
constexpr int linger = 10;

} // namespace

// With the status line and Backspace, as from the level select.
void pushtestplay(int n)
{
    curlevel = n;
    initlevel();
    readkeys();                          // the editor's keys (arrows among them) latched nothing for the play
    showpointer(false);
    PlaySettings settings;
    settings.frontend = true;
    pushscreen(std::make_unique<PlayScreen>(settings));
}

void pushwalkthrough(int n, const std::vector<unsigned>& keys)
{
    Demo demo;
    demo.level = n;
    demo.passes = keys;
    demo.passes.insert(demo.passes.end(), linger, 0u);
    showpointer(false);
    pushscreen(std::make_unique<ViewerScreen>(demo, "the walkthrough found", false));
}
