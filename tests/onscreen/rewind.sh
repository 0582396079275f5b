# Backspace in the real program: level 0 played with real keys, stepped back
# and played on, recorded; the recording, replayed with --timedemo, ends on
# the player's cell the screen showed when the game ended.
. "$(dirname "$0")/rig.sh"

# settled NAME: takes screenshots ($WORK/NAME.png), a pass apart, until two
# in a row are the same: the game at rest.
settled()
{
    shot "$WORK/$1.png"
    local passes
    for passes in $(seq 100); do
        step 1
        shot "$WORK/$1-next.png"
        [ "$(differ "$WORK/$1.png" "$WORK/$1-next.png")" = 0 ] && return 0
        mv "$WORK/$1-next.png" "$WORK/$1.png"
    done
    fail "the screen never came to rest ($1) in $passes passes"
}

use_testclock
start_xvfb
frame level0 0 -
start_game "$GAMEDIR" ./game --record "$WORK/rewound.demo"
await level0

# Walk left, fire into the floor, then step back over all of it and a bit
# more (held for two seconds), walk right, and step back twice more (taps).
xdotool keydown Left; step 4; xdotool keyup Left; step 2
hold s
settled walked
at=$(locate "$WORK/walked.png" 00FF00)
[ -n "$at" ] || fail "no player on the screen after walking"
[ "$(cell "$WORK/walked.png" "${at% *}" 12)" = FF0000 ] || fail "no port A under the player at $at"
xdotool keydown BackSpace; step 20; xdotool keyup BackSpace
settled back
back=$(locate "$WORK/back.png" 00FF00)
[ "$back" = "5 11" ] || fail "held Backspace did not take the player back to the Start (5 11), but to '$back'"
[ "$(cell "$WORK/back.png" 5 12)" = FFFFFF ] || fail "the port under the player was not taken back"
pass "held Backspace takes level 0 back to its start, port and all"

xdotool keydown Right; step 5; xdotool keyup Right
step 3
tap BackSpace
step 3
tap BackSpace
settled ended
end=$(locate "$WORK/ended.png" 00FF00)
[ -n "$end" ] || fail "no player on the screen at the end"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"

# The recording keeps only the steps kept: replayed, it ends where the
# screen showed the player.
status=0
(cd "$GAMEDIR" && timeout -s TERM 40 ./game --timedemo "$WORK/rewound.demo") >"$GAMEOUT" 2>"$GAMELOG" || status=$?
[ "$status" = 0 ] || fail "--timedemo of the recording ended with status $status"
grep -q "^demo: [0-9]* passes, [0-9]* steps\?, level 0, player $end, [0-9]* ms, [0-9]* checks\? matched$" "$GAMEOUT" ||
    fail "the recording replays to '$(cat "$GAMEOUT")', not to the player's cell $end on the screen"
pass "the recording with its steps back replays to the player's cell $end"
