# Ports and beam on level 0: S opens port A in the floor under the player,
# Left Shift + D opens port B in the right wall beyond the Grate, E closes
# both.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb
frame start 0 -
# Port A opens in the tick of the shot: the beam starts on the floor's Wall.
frame porta 0 - S -*3
# The beam for port B crosses eleven cells; the port opens in the right
# wall, and in the next tick the player, standing on port A, drops through
# it and comes out of port B in the cell before the wall.
frame portb 0 - S -*3 LSHIFT+D -*20
frames flight 0 - S -*3 LSHIFT+D -*10
frame closed 0 - S -*3 LSHIFT+D -*20 E -*3
grep -q 'player 16 11$' "$WORK/portb.trace" || fail "headless, the player is not at (16,11) with both ports open"

start_game "$GAMEDIR" ./game
await start

hold s
await porta
expect_cell "$WORK/porta.png" 5 12 FF0000 "port A in the floor under the player"
expect_cell "$WORK/porta.png" 5 11 00FF00 "the player on port A"
expect_cell "$WORK/porta.png" 17 11 FFFFFF "the right wall, no port yet"
pass "S opens port A under the player, drawn red"

# The beam takes over a second to reach the wall: just after the press it is
# still in flight, drawn light blue for port B, a frame of the headless
# flight.
hold Shift_L d
shot "$WORK/flight.png"
at=$(locate "$WORK/flight.png" C8C8FF)
[ -n "$at" ] || fail "no beam on the screen (see $WORK/flight.png)"
read -r x y <<<"$at"
[ "$y" = 11 ] && [ "$x" -ge 6 ] && [ "$x" -le 16 ] || fail "the beam is at ($x,$y), not on row 11 between the player and the wall"
p=$(passof flight "beam $x 11")
[ -n "$p" ] || fail "headless, the beam never stands at ($x,11)"
n=$(differ "$WORK/flight.png" "$WORK/flight-$p.bmp")
[ "$n" = 0 ] || fail "the beam in flight differs from the headless frame in $n pixels"
pass "the beam for port B flies right in light blue (seen at ($x,11))"
await portb
expect_cell "$WORK/portb.png" 17 11 0000FF "port B in the right wall"
expect_cell "$WORK/portb.png" 5 12 FF0000 "port A"
expect_cell "$WORK/portb.png" 16 11 00FF00 "the player, out of port B"
expect_cell "$WORK/portb.png" 5 11 000000 "the cell the player fell from"
pass "Left Shift + D opens port B in the right wall, drawn blue; the player drops through"

hold e
await closed
expect_cell "$WORK/closed.png" 5 12 FFFFFF "the floor, port A closed"
expect_cell "$WORK/closed.png" 17 11 FFFFFF "the right wall, port B closed"
expect_cell "$WORK/closed.png" 16 11 00FF00 "the player stays where it came out"
pass "E closes both ports; their Walls are white again"

stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"
check_messages
