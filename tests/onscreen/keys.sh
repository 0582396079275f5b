# Keys as the real keyboard gives them: a tap shorter than a pass still acts
# once, and a tap of Esc still quits; a game played with keys and recorded with --record replays, through
# --timedemo and headless, to the very state the recorded run ended in.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb

# Level 0 at rest, then the player tapped Left twice, Right three times,
# then a tap of S opens port A under it.
frame start 0 -
frame left1 0 - LEFT
frame left2 0 - LEFT LEFT
frame right1 0 - LEFT LEFT RIGHT
frame right2 0 - LEFT LEFT RIGHT RIGHT
frame right3 0 - LEFT LEFT RIGHT RIGHT RIGHT
frame fired 0 - LEFT LEFT RIGHT RIGHT RIGHT - S -*3
grep -q 'player 6 11$' "$WORK/right3.trace" || fail "headless, three steps Right do not end at (6,11)"

start_game "$GAMEDIR" ./game
await start
for step in left1:Left left2:Left right1:Right right2:Right right3:Right; do
    tap "${step#*:}"
    await "${step%%:*}"
done
tap s
await fired
expect_cell "$WORK/fired.png" 6 12 FF0000 "port A under the player"
pass "five taps walk five single steps and a tap of S fires, each as drawn headless"
tap Escape
await_end 5
[ "$STATUS" = 0 ] || fail "a tap of Esc did not end the game (status $STATUS)"
check_messages
pass "a tap of Esc ends the game with status 0"

# A recorded game: level 0 played through, then a walk on level 1, ended by
# Esc with the player standing still.
level0_frames
start_game "$GAMEDIR" ./game --record "$WORK/played.demo"
await start
play_level0
hold Right
hold Right
step 5
shot "$WORK/lastseen.png"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the recording game with status $STATUS"
check_messages
[ -s "$WORK/played.demo" ] || fail "--record wrote no file"
[ "$(sed -n 1p "$WORK/played.demo")" = "ports-demo 1" ] && [ "$(sed -n 2p "$WORK/played.demo")" = "level 0" ] \
    || fail "the recorded demo starts: $(head -n2 "$WORK/played.demo")"
[ ! -e "$WORK/played.demo.tmp" ] || fail "the recording left a temporary file"
awk 'NR > 2 && NF > 20 { bad = 1 } END { exit bad }' "$WORK/played.demo" || fail "a line of the demo holds more than 20 tokens"
tail -n1 "$WORK/played.demo" | grep -q '^= [1-9][0-9]* [0-9a-f]\{16\}$' \
    || fail "the recording does not end with a check line: $(tail -n1 "$WORK/played.demo")"
pass "Esc ends a recording game with status 0 and a whole demo on disk, checked"

# Headless, the demo ends in the frame the recorded run showed last.
"$FRAMEDUMP" "$WORK/played.demo" "$WORK/replayed.bmp" >"$WORK/replayed.trace" || fail "framedump cannot replay the recording"
expected=$(grep '^demo: ' "$WORK/replayed.trace")
case $expected in
    "demo: "*" passes, "*" step"*", level 1, player "*" check"*" matched") ;;
    *) fail "headless, the replay ends: $expected" ;;
esac
n=$(differ "$WORK/lastseen.png" "$WORK/replayed.bmp")
[ "$n" = 0 ] || fail "the recorded run's last frame differs from the headless replay's in $n pixels"
pass "replayed headless, the recording ends in the recorded run's last frame (${expected#demo: })"

# --timedemo: as fast as it can, then the same final line, and status 0.
check_timedemo "$GAMEDIR" ./game "$WORK/played.demo" "$expected"
[ "$(printf '%s\n' "$GOT" | wc -l)" = 1 ] || fail "--timedemo printed: $GOT"
case $GOT in
    *", "[0-9]*" ms, "[0-9]*" check"*" matched") ;;
    *) fail "--timedemo's line has no time, or no checks matched: $GOT" ;;
esac
check_messages
pass "--timedemo of the recording prints '$GOT' and ends with status 0"
