# Level 0 played through: port A under the player, port B in the right wall
# beyond the Grate, through the ports, Left to the Exit, and after the
# two-second pause level 1 begins.
. "$(dirname "$0")/rig.sh"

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

# Walk Left until the player stands on the Exit, then let go.
xdotool keydown Left
await exit 5
reached=$(date +%s%3N)
xdotool keyup Left
expect_cell "$WORK/exit.png" 10 11 00FF00 "the player on the Exit"
pass "walking Left reaches the Exit"

await level1 10
# The pause is 20 passes at 10 a second; a slow machine can only lengthen
# it. The Exit frame was seen at most a few tenths of a second late.
pause=$(($(date +%s%3N) - reached))
[ "$pause" -ge 1200 ] || fail "level 1 came $pause ms after the Exit was seen, not about 2 s"
pass "after the pause (seen as $pause ms) the screen shows level 1 as drawn headless"

stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"
check_messages
