# --playdemo shows the demo's frames as they are drawn headless, pass for
# pass, whatever keys of the game are pressed meanwhile, then ends by itself
# with the replay's final line: on the test clock, a screenshot after every
# pass; then on the game's own clock, at the game's speed. (The viewer's own
# keys are tested in viewer.sh.)
. "$(dirname "$0")/rig.sh"

cat >"$WORK/walk.demo" <<'DEMO'
ports-demo 1
level 0
# Port A in the floor under the player, then a long still wait.
- S -*40
# Port B in the right wall: the player drops through port A, comes out of
# port B at (16,11) and stands there until the end.
LSHIFT+D -*60
DEMO

start_xvfb
"$FRAMEDUMP" "$WORK/walk.demo" "$WORK/end.bmp" >"$WORK/end.trace" || fail "framedump cannot replay the demo"
expected=$(grep '^demo: ' "$WORK/end.trace")
[ "$expected" = "demo: 103 passes, 16 steps, level 0, player 16 11" ] || fail "headless, the demo ends: $expected"
frame porta 0 - S
# The frames of the beam's flight towards the right wall, and of the
# passes after it, up to the last frame.
frames flight 0 - S -*40 LSHIFT+D -*14
lastbeam=$(grep ' beam ' "$WORK/flight.trace" | tail -n1 | cut -d' ' -f2)
[ -n "$lastbeam" ] || fail "headless, no beam flies"
[ "$(differ "$WORK/flight-56.bmp" "$WORK/end.bmp")" = 0 ] || fail "headless, the demo is not still from pass 56 on"

use_testclock
start_game "$GAMEDIR" ./game --playdemo "$WORK/walk.demo"
await porta
expect_cell "$WORK/porta.png" 5 12 FF0000 "port A under the player"
pass "mid-way the screen shows the demo's frame with port A, as drawn headless"

# The game's keys pressed during a replay change nothing: the player would
# fire left, restart the level, fire and close the port, and pause.
hold a
hold r
hold e Shift_L w
tap p

# Every screenshot with the beam in flight is the headless frame of the
# pass in which the beam stands there; then the player comes through.
flights=0
passes=0
while :; do
    [ $passes -lt 120 ] || fail "the screen never showed the end of the demo (see $WORK/shot.png)"
    gone "$GPID" && fail "the game ended before the end of the demo was seen"
    shot "$WORK/shot.png"
    [ "$(differ "$WORK/shot.png" "$WORK/end.bmp")" = 0 ] && break
    at=$(locate "$WORK/shot.png" C8C8FF)
    if [ -n "$at" ]; then
        read -r x y <<<"$at"
        p=$(passof flight "beam $x $y")
        [ -n "$p" ] || fail "the beam is drawn at ($x,$y), where it never is headless"
        n=$(differ "$WORK/shot.png" "$WORK/flight-$p.bmp")
        [ "$n" = 0 ] || fail "with the beam at ($x,$y), the screen differs from the headless frame in $n pixels"
        flights=$((flights + 1))
    else
        # Without a beam: the wait with port A, or a pass after the flight.
        n=$(differ "$WORK/shot.png" "$WORK/porta.bmp")
        p=$lastbeam
        while [ "$n" != 0 ] && [ "$p" -lt 56 ]; do
            p=$((p + 1))
            n=$(differ "$WORK/shot.png" "$WORK/flight-$p.bmp")
        done
        [ "$n" = 0 ] || fail "without a beam, the screen is no frame of the demo (see $WORK/shot.png)"
    fi
    step 1
    passes=$((passes + 1))
done
cp "$WORK/shot.png" "$WORK/end.png"
expect_cell "$WORK/end.png" 16 11 00FF00 "the player, out of port B"
pass "the screen follows the demo, keys notwithstanding ($flights screenshots of the beam in flight), to its last frame"

# At the end of the demo the game ends by itself.
await_end 15
[ "$STATUS" != running ] || fail "the game did not end after the demo"
[ "$STATUS" = 0 ] || fail "--playdemo ended with status $STATUS"
got=$(cat "$GAMEOUT")
[ "${got%, * ms}" = "$expected" ] || fail "--playdemo ends with '$got', headless with '$expected'"
check_messages
pass "--playdemo ends by itself with status 0 and '$got'"

# On the game's own clock: 103 passes at 10 a second take about 10 s; a slow
# machine only lengthens it.
use_gameclock
start_game "$GAMEDIR" ./game --playdemo "$WORK/walk.demo"
await_end 60
[ "$STATUS" = 0 ] || fail "--playdemo on the game's clock ended with status $STATUS"
got=$(cat "$GAMEOUT")
[ "${got%, * ms}" = "$expected" ] || fail "--playdemo ends with '$got', headless with '$expected'"
ms=${got##*, }
ms=${ms% ms}
[ "$ms" -ge 9500 ] || fail "103 passes were replayed in $ms ms, faster than 10 a second"
check_messages
pass "at the game's speed, 103 passes take $ms ms: '$got'"
