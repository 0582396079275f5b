/*
 * Finds the cells that show port A by making the view again with that port's cell recoded, then
 * puts the shared display grid back.
 */
#include "session/seenports.h"

#include "session/palette.h"

#include <cstring>

void markportaseen(int grid[displaysize][displaysize])
{
    if (!paon || !pbon || (pax == pbx && pay == pby))
        return;    // no view, or one cell holding both ports, seen as port B's
    static int kept[displaysize][displaysize];
    std::memcpy(kept, display, sizeof kept);
    displayreset();
    compose();
    // The new code goes in after compose() and before portview(), so that the view copies it.
    display[pax + displayorigin][pay + displayorigin] = PortASeen;
    portview();
    for (int x = 0; x < displaysize; ++x)
        for (int y = 0; y < displaysize; ++y)
            if (grid[x][y] == PortSeen && display[x][y] == PortASeen)
                grid[x][y] = PortASeen;
    std::memcpy(display, kept, sizeof kept);
}
