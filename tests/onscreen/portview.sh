# The view through the ports on level 0: D opens port A in the right wall
# (17,11), Left Shift + W opens port B in the ceiling (5,7) above the player.
# With both open the space around the level shows what lies behind them,
# exactly as drawn headless.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb
frame start 0 -
frame porta 0 - D -*15
frame view 0 - D -*15 LSHIFT+W -*8
grep -q 'pass 25 level 0 player 5 11$' "$WORK/view.trace" || fail "headless, the player does not stay at (5,11)"

start_game "$GAMEDIR" ./game
await start

hold d
await porta
expect_cell "$WORK/porta.png" 17 11 FF0000 "port A in the right wall"
expect_cell "$WORK/porta.png" 5 7 FFFFFF "the ceiling, no port yet"
pass "D opens port A in the right wall; nothing is drawn around the level"

hold Shift_L w
await view
expect_cell "$WORK/view.png" 17 11 FF0000 "port A"
expect_cell "$WORK/view.png" 5 7 0000FF "port B in the ceiling"
expect_cell "$WORK/view.png" 5 11 00FF00 "the player"
# Walls seen through a port are silver; the view fills cells outside the
# level, which are dark grey without it.
silver=$(convert "$WORK/view.png" -fill black -opaque white -fill white -opaque '#C0C0C0' \
    -fill black +opaque white -format '%@' info: 2>/dev/null)
case $silver in
    0x0*|"") fail "no silver Wall seen through the ports" ;;
esac
outside=$(convert "$WORK/view.png" -fill black -draw 'rectangle 300,200 499,399' \
    -fill black -opaque '#323232' -format '%@' info: 2>/dev/null)
case $outside in
    0x0*|"") fail "nothing is drawn outside the level" ;;
esac
pass "with both ports open the view fills the space around the level as drawn headless"

stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"
check_messages
