// The walkthrough found, played from the editor in the demo viewer.
#include "screens/editor/playing.h"

#include "session/demo.h"
#include "rules/game.h"
#include "screens/host.h"
#include "screens/viewer/viewer.h"

#include <memory>

namespace {

// The passes a walkthrough's replay runs after the exit is reached, within
// the pause after it: a second to see it there.
constexpr int linger = 10;

} // namespace

void pushwalkthrough(int n, const std::vector<unsigned>& keys)
{
    Demo demo;
    demo.level = n;
    demo.passes = keys;
    demo.passes.insert(demo.passes.end(), linger, 0u);
    host().showpointer(false);
    auto viewer = std::make_unique<ViewerScreen>(demo, "the walkthrough found", false);
    viewer->frontview("the shortest walkthrough found", false);
    pushscreen(std::move(viewer));
}
