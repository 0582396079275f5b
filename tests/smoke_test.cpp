/*
 * Checks the start cell as coordinates, then as a green pixel.
 */
#include "rig.h"

TEST_F(Headless, LevelZeroStartsOnItsStartCell)
{
    // Cell 5 spans x 350 to 359: 300 + 10 * 5.
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 11);
    rig::run(1);
    EXPECT_EQ(rig::pixel(355, 315), rig::colour(0, 255, 0));
}
