# P, outside the rules: it holds the frame until P again.
. "$(dirname "$0")/rig.sh"

start_xvfb
# P on level 6, where the boulder moves in every pass: the frame stays,
# whatever keys are pressed, until P again; keys pressed during the pause
# do nothing after it; Esc still ends the game.
frames cycle 6 '-*40'
start_game "$GAMEDIR" ./game --level 6
# The keyboard is there once the game draws its passes.
end=$((SECONDS + 10))
while shot "$WORK/first.png" && [ -z "$(locate "$WORK/first.png" 5D280B)" ]; do
    [ $SECONDS -lt $end ] || fail "the game never showed the boulder"
    sleep 0.1
done
xdotool keydown p keyup p
# Paused once two screenshots half a second apart are the same.
end=$((SECONDS + 10))
shot "$WORK/paused.png"
while :; do
    sleep 0.5
    shot "$WORK/paused2.png"
    [ "$(differ "$WORK/paused.png" "$WORK/paused2.png")" = 0 ] && break
    [ $SECONDS -lt $end ] || fail "P did not stop the frame"
    mv "$WORK/paused2.png" "$WORK/paused.png"
done
at=$(locate "$WORK/paused.png" 5D280B)
[ -n "$at" ] || fail "no boulder in the paused frame"
read -r x y <<<"$at"
p=$(passof cycle "boulder $x $y")
[ -n "$p" ] && [ "$(differ "$WORK/paused.png" "$WORK/cycle-$p.bmp")" = 0 ] \
    || fail "the paused frame is no frame of the game (see $WORK/paused.png)"
hold Left
hold s
xdotool keydown Shift_L d keyup d Shift_L
hold Right
sleep 0.5
shot "$WORK/stillpaused.png"
[ "$(differ "$WORK/paused.png" "$WORK/stillpaused.png")" = 0 ] || fail "the frame changed while paused"
pass "P holds the frame, whatever keys are pressed"

xdotool keydown p keyup p
good=0
end=$((SECONDS + 15))
while [ "$good" -lt 3 ]; do
    [ $SECONDS -lt $end ] || fail "after P again, only $good new frames of the game were seen"
    shot "$WORK/resumed.png"
    at=$(locate "$WORK/resumed.png" 5D280B)
    if [ -n "$at" ] && [ "$(differ "$WORK/resumed.png" "$WORK/paused.png")" != 0 ]; then
        read -r x y <<<"$at"
        p=$(passof cycle "boulder $x $y")
        [ -n "$p" ] && [ "$(differ "$WORK/resumed.png" "$WORK/cycle-$p.bmp")" = 0 ] \
            || fail "after the pause the screen is no frame of the untouched game (see $WORK/resumed.png)"
        good=$((good + 1))
    fi
    sleep 0.3
done
pass "P again resumes the game as if no key had been pressed during the pause"

xdotool keydown p keyup p
sleep 0.5
stop_game
[ "$STATUS" = 0 ] || fail "Esc during the pause ended the game with status $STATUS"
check_messages
pass "Esc ends a paused game with status 0"
