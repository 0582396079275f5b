# The boulder of level 6, with no key pressed: it falls from its spawner,
# rolls left along the bottom corridor, sticks against the wall short of the
# player and goes back to its spawner, over and over. Every screenshot shows
# it brown on a cell of that path, and equals the headless frame of a pass in
# which the boulder stands there.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb
# 40 passes hold more than two of its rounds (17 passes each).
frames cycle 6 '-*40'
grep -q 'boulder 15 6$' "$WORK/cycle.trace" || fail "headless, the boulder never goes back to its spawner (15,6)"

start_game "$GAMEDIR" ./game --level 6

# Screenshots until four of them have shown the boulder on three different
# cells at least, each pixel for pixel a headless frame.
seen=" "
good=0
passes=0
while [ "$good" -lt 4 ] || [ "$(echo $seen | wc -w)" -lt 3 ]; do
    [ $passes -lt 200 ] || fail "after $good matching screenshots in $passes passes the boulder was seen on: $seen"
    gone "$GPID" && fail "the game ended"
    shot "$WORK/shot.png"
    at=$(locate "$WORK/shot.png" 5D280B)
    if [ -z "$at" ]; then
        step 1
        passes=$((passes + 1))
        continue
    fi
    read -r x y <<<"$at"
    p=$(passof cycle "boulder $x $y")
    [ -n "$p" ] || fail "the boulder is drawn at ($x,$y), off the path it takes headless (see $WORK/cycle.trace)"
    n=$(differ "$WORK/shot.png" "$WORK/cycle-$p.bmp")
    [ "$n" = 0 ] || fail "with the boulder at ($x,$y), the screen differs from the headless frame in $n pixels"
    cp "$WORK/shot.png" "$WORK/shot-$good.png"
    good=$((good + 1))
    case $seen in
        *" $x,$y "*) ;;
        *) seen="$seen$x,$y " ;;
    esac
    step 3
    passes=$((passes + 3))
done
pass "the boulder is seen brown on$seen each time as drawn headless"

stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"
check_messages
