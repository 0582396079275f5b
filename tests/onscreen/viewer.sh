# --playdemo is the demo viewer: real keys slow the replay down, pause it,
# step it one pass forward and back, speed it up and stop it, and every frame
# it holds is the headless frame of that pass. Level 5's walkthrough: 50
# passes, and no two of its 51 frames (the level at its start, then a frame
# a pass) alike, so that the frame on the screen tells the pass.
. "$(dirname "$0")/rig.sh"
DEMO=$(cd "$(dirname "$0")/../../demos" && pwd)/level05.demo
LAST=50

"$FRAMEDUMP" "$DEMO" "$WORK/f-%d.bmp" >"$WORK/f.trace" || fail "framedump $DEMO"
expected=$(grep '^demo: ' "$WORK/f.trace")
[ "$expected" = "demo: 50 passes, 50 steps, level 5, player 15 8, 1 check matched" ] \
    || fail "headless, the walkthrough ends: $expected"
for p in $(seq 0 $LAST); do md5sum <"$WORK/f-$p.bmp"; done >"$WORK/f.md5"
[ "$(sort -u "$WORK/f.md5" | wc -l)" = $((LAST + 1)) ] || fail "headless, two frames of the walkthrough are alike"

# frameof PICTURE: the pass whose headless frame the picture is; empty if none.
frameof()
{
    local p
    for p in $(seq 0 $LAST); do
        [ "$(differ "$1" "$WORK/f-$p.bmp")" = 0 ] && echo "$p" && return 0
    done
}

# start_viewer: starts the viewer on the walkthrough (on the test clock, its
# first frame drawn), slows it down to a quarter of the game's speed and
# pauses it, each key a pass. Once two screenshots ten passes apart are the
# same, sets AT to the pass shown.
start_viewer()
{
    start_game "$GAMEDIR" ./game --playdemo "$DEMO"
    drawn()
    {
        shot "$WORK/first.png" && [ "$(convert "$WORK/first.png" -format %k info:)" -ge 2 ]
    }
    wait_for "the viewer never drew" 5 drawn
    tap Down
    tap Down
    tap space
    shot "$WORK/still.png"
    step 10
    shot "$WORK/still2.png"
    [ "$(differ "$WORK/still.png" "$WORK/still2.png")" = 0 ] || fail "Space did not hold the frame"
    AT=$(frameof "$WORK/still.png")
    [ -n "$AT" ] || fail "the frame held is no frame of the walkthrough (see $WORK/still.png)"
    [ "$AT" -le 40 ] || fail "the replay was held only at pass $AT"
}

# stepby KEY DELTA: taps KEY, waits for the frame of pass AT + DELTA, and
# makes it AT. Every frame differs from the one before, so the screen shows
# when the step is made.
stepby()
{
    local want=$((AT + $2))
    cp "$WORK/f-$want.bmp" "$WORK/step.bmp"
    tap "$1"
    await step
    AT=$want
}

use_testclock
start_xvfb
start_viewer
pass "Down and Space hold the frame of pass $AT"
for key in Right Right Right Right Right Right Left Left Left Right; do
    case $key in Right) stepby Right 1 ;; Left) stepby Left -1 ;; esac
done
step 10
shot "$WORK/held.png"
[ "$(differ "$WORK/held.png" "$WORK/f-$AT.bmp")" = 0 ] || fail "after the steps the frame did not hold (see $WORK/held.png)"
pass "Right and Left step one pass forward and back, each the headless frame of its pass, to pass $AT"

# Eight times the game's speed, and on to the end: the replay's own line.
for _ in 1 2 3 4 5; do tap Up; done
tap space
await_end 15
[ "$STATUS" = 0 ] || fail "the viewer ended with status $STATUS"
got=$(cat "$GAMEOUT")
[ "$(without_time "$got")" = "$expected" ] || fail "--playdemo ends with '$got', headless with '$expected'"
check_messages
pass "Up and Space again play on to the end: '$got'"

# Esc stops it, and the closing line says where.
start_viewer
stepby Right 1
stepby Right 1
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the viewer with status $STATUS"
got=$(cat "$GAMEOUT")
player=$(grep "^pass $AT level " "$WORK/f.trace" | sed 's/.* player \([0-9]* [0-9]*\).*/\1/')
# Every pass of the walkthrough is a step.
[ "$(without_time "$got")" = "demo: stopped after $AT of 50 passes, $AT step$([ "$AT" = 1 ] || echo s), level 5, player $player" ] \
    || fail "stopped at pass $AT, the viewer says '$got'"
case $got in
    *", "[0-9]*" ms") ;;
    *) fail "the stopped replay's line ends without its time: $got" ;;
esac
check_messages
pass "Esc stops the replay: '$got'"
