# P, outside the rules: it holds the frame until P again. On the test clock,
# so that the frames before and after the pause are known pass by pass.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb
# P on level 6, where the boulder moves in every pass: the frame stays,
# whatever keys are pressed, until P again; keys pressed during the pause
# do nothing after it; Esc still ends the game.
frames cycle 6 '-*60'
start_game "$GAMEDIR" ./game --level 6
wait_for "the game never showed the boulder" 5 eval 'shot "$WORK/first.png" && [ -n "$(locate "$WORK/first.png" 5D280B)" ]'
tap p
shot "$WORK/paused.png"
at=$(locate "$WORK/paused.png" 5D280B)
[ -n "$at" ] || fail "no boulder in the paused frame"
read -r x y <<<"$at"
p=$(passof cycle "boulder $x $y")
[ -n "$p" ] && [ "$(differ "$WORK/paused.png" "$WORK/cycle-$p.bmp")" = 0 ] \
    || fail "the paused frame is no frame of the game (see $WORK/paused.png)"
step 5
shot "$WORK/paused2.png"
[ "$(differ "$WORK/paused.png" "$WORK/paused2.png")" = 0 ] || fail "P did not stop the frame"
hold Left
hold s
xdotool keydown Shift_L d keyup d Shift_L
hold Right
step 5
shot "$WORK/stillpaused.png"
[ "$(differ "$WORK/paused.png" "$WORK/stillpaused.png")" = 0 ] || fail "the frame changed while paused"
pass "P holds the frame, whatever keys are pressed"

# P again: the game goes on from the frame it held, pass by pass, as if no
# key had been pressed during the pause.
tap p
for k in 1 2 3 4 5 6; do
    shot "$WORK/resumed-$k.png"
    [ "$(differ "$WORK/resumed-$k.png" "$WORK/cycle-$((p + k)).bmp")" = 0 ] \
        || fail "$k passes after the pause the screen is not the untouched game's (see $WORK/resumed-$k.png)"
    step 1
done
pass "P again resumes the game as if no key had been pressed during the pause"

tap p
stop_game
[ "$STATUS" = 0 ] || fail "Esc during the pause ended the game with status $STATUS"
check_messages
pass "Esc ends a paused game with status 0"
