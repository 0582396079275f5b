# Level 0 played through: port A under the player, port B in the right wall
# beyond the Grate, through the ports, Left to the Exit, and after the
# two-second pause level 1 begins. On the test clock: the pause is counted in
# passes, ten a second.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb
frame start 0 -
level0_frames
# Six steps Left from (16,11) reach the Exit at (10,11) ("exit"); the pause
# that follows keeps that frame on the screen, however long Left stays held.
frame exitheld 0 - S -*3 LSHIFT+D -*20 LEFT*15
grep -q 'player 16 11$' "$WORK/through.trace" || fail "headless, the player does not come out at (16,11)"
grep -q 'level 0 player 10 11$' "$WORK/exit.trace" || fail "headless, six steps Left do not reach the Exit"
[ "$(differ "$WORK/exit.bmp" "$WORK/exitheld.bmp")" = 0 ] || fail "headless, the frame changes during the pause"

start_game "$GAMEDIR" ./game
await start

hold s
hold Shift_L d
await through
expect_cell "$WORK/through.png" 16 11 00FF00 "the player, out of port B"
pass "the player drops through port A and comes out of port B at (16,11)"

# Walk Left until the player stands on the Exit, and keep Left held.
xdotool keydown Left
await exit 5
reached=$(passes_shown)
expect_cell "$WORK/exit.png" 10 11 00FF00 "the player on the Exit"
pass "walking Left reaches the Exit"

# The pause is two seconds: twenty passes, in which the frame stays, with
# Left held for half of them; level 1 begins after it.
step 10
shows exit || fail "with Left held, the frame changed during the pause (see $WORK/exit.png)"
xdotool keyup Left
step 10
shows exit || fail "the frame changed during the pause (see $WORK/exit.png)"
step 1
shows level1 || { step 1 && shows level1; } \
    || fail "level 1 did not begin after the pause (see $WORK/level1.png)"
pass "after the pause of $(($(passes_shown) - reached)) passes the screen shows level 1 as drawn headless"

stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"
check_messages
