// Playing from the editor, on the play screen.
#include "playing.h"

#include "draw.h"
#include "game.h"
#include "keyboard.h"
#include "play.h"
#include "platform.h"
#include "timeline.h"

#include <memory>

namespace {

// The passes a walkthrough's replay runs after the exit is reached, within
// the pause after it: a second to see it there.
constexpr int linger = 10;

void startlevel(int n)
{
    curlevel = n;
    initlevel();
    // The editor's keys (arrows among them) latched nothing for the play.
    readkeys();
    // The play screen paints its frame only; the rest of a larger window is
    // the background.
    if (buffer)
        clear_to_color(buffer, backgroundcolour);
}

} // namespace

void pushtestplay(int n)
{
    startlevel(n);
    pushscreen(std::make_unique<PlayScreen>(PlaySettings{}));
}

void pushwalkthrough(int n, const std::vector<unsigned>& keys)
{
    startlevel(n);
    Demo demo;
    demo.level = n;
    demo.passes = keys;
    demo.passes.insert(demo.passes.end(), linger, 0u);
    startreplay(demo);
    pushscreen(std::make_unique<PlayScreen>(PlaySettings{}));
}

void playended() { stopreplay(); }
