# The front end in the real program: --menu opens the level select as drawn
# headless; Enter plays level 0, whose level area is the default mode's
# frame; completing it with keys keeps a record that the select then shows;
# Esc comes back, and Esc again ends the game with status 0. And a frame
# scaled to a 1920 x 1080 screen is made of sharp, uniform squares.
. "$(dirname "$0")/rig.sh"

export XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_DATA_HOME"

# await_level NAME [SECONDS]: takes screenshots until the level's 200 x 200
# pixels (level cells 0 to 19 at the game's own size) equal those of
# $WORK/NAME.bmp, for at most SECONDS (default 10).
await_level()
{
    local name=$1 limit=${2:-10} n
    local end=$((SECONDS + limit))
    convert "$WORK/$name.bmp" -crop 200x200+300+200 +repage "$WORK/$name-level.bmp"
    while :; do
        shot "$WORK/$name.png"
        convert "$WORK/$name.png" -crop 200x200+300+200 +repage "$WORK/$name-shown.bmp"
        n=$(differ "$WORK/$name-shown.bmp" "$WORK/$name-level.bmp")
        [ "$n" = 0 ] && return 0
        gone "$GPID" && fail "the game ended while waiting for level area $name"
        [ $SECONDS -ge $end ] && fail "the screen never showed level area $name ($n pixels differ; see $WORK/$name.png)"
        sleep 0.1
    done
}

start_xvfb

"$FRAMEDUMP" --select 0 "$WORK/select.bmp" || fail "framedump --select"
start_game "$GAMEDIR" ./game --menu
await select
pass "--menu opens the level select as drawn headless"

# Level 0 through, tap by tap, each step seen before the next.
level0_frames
frame level0 0 -
tap Return
await_level level0
pass "Enter plays level 0, its level area as in the default mode"
hold s
hold Shift_L d
await_level through
for i in 1 2 3 4 5; do
    tap Left
    await_level "walk$i"
done
tap Left
await_level level1 10
pass "level 0 played through from the level select"

tap Escape
"$FRAMEDUMP" --select 0 "$WORK/recorded.bmp" || fail "framedump --select"
await recorded
[ "$(differ "$WORK/recorded.bmp" "$WORK/select.bmp")" != 0 ] || fail "the select looks the same after a record"
records=$XDG_DATA_HOME/ports/records
grep -q '^level [0-9a-f]\{16\} [0-9][0-9]*$' "$records" || fail "no record in $records: $(cat "$records" 2>/dev/null)"
hash=$(sed -n 's/^level \([0-9a-f]*\) .*/\1/p' "$records")
passes=$(sed -n 's/^level [0-9a-f]* \(.*\)/\1/p' "$records")
run=$XDG_DATA_HOME/ports/runs/$hash.demo
[ -s "$run" ] || fail "no run kept as $run"
pass "Esc comes back to the select, which shows the record of $passes passes"

tap Escape
await_end 5
[ "$STATUS" = 0 ] || fail "Esc on the level select ended the game with status $STATUS, not 0"
pass "Esc on the level select ends the game with status 0"
check_messages

# The run kept replays to level 0's Exit, (10, 11), on its last pass.
check_timedemo "$GAMEDIR" ./game "$run" "demo: $passes passes, level 0, player 10 11"
pass "the run kept replays to the Exit in $passes passes"

# 1920 x 1080, as large as fits: 18-pixel cells, the 1440 x 1080 frame in
# the middle. The level's 360 x 360 pixels sampled once a cell are the
# colours of the 800 x 600 frame's cells, and every cell is one colour.
terminate "$XPID"
XPID=
start_xvfb 1920x1080
start_game "$GAMEDIR" ./game --scale fit
convert "$WORK/level0.bmp" -crop 200x200+300+200 +repage -sample 20x20 "$WORK/cells.bmp"
end=$((SECONDS + 10))
while :; do
    shot "$WORK/scaled.png"
    convert "$WORK/scaled.png" -crop 360x360+780+360 +repage "$WORK/scaled-level.bmp"
    convert "$WORK/scaled-level.bmp" -sample 20x20 "$WORK/scaled-cells.bmp"
    [ "$(differ "$WORK/scaled-cells.bmp" "$WORK/cells.bmp")" = 0 ] && break
    [ $SECONDS -ge $end ] && fail "the scaled screen never showed level 0 (see $WORK/scaled.png)"
    sleep 0.2
done
convert "$WORK/scaled-cells.bmp" -sample 360x360 "$WORK/scaled-squares.bmp"
[ "$(differ "$WORK/scaled-level.bmp" "$WORK/scaled-squares.bmp")" = 0 ] || fail "a scaled cell is not one colour"
[ "$(convert "$WORK/scaled.png" -crop 240x1080+0+0 +repage -format '%k' info:)" = 1 ] || fail "the band left of the frame is not plain"
pass "on 1920 x 1080 the frame's cells are uniform 18-pixel squares of the level's colours"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the scaled game with status $STATUS"
