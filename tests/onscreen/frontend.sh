# The front end in the real program: --menu opens the level select as drawn
# headless; Enter plays level 0, whose level area is the default mode's
# frame; completing it with keys keeps a record that the select then shows;
# Esc comes back, and Esc again ends the game with status 0. And a frame
# scaled to a 1920 x 1080 screen is made of sharp, uniform squares.
. "$(dirname "$0")/rig.sh"

export XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_DATA_HOME"

# shows_level NAME: the level's 200 x 200 pixels on a screenshot (level
# cells 0 to 19 at the game's own size) equal those of $WORK/NAME.bmp.
shows_level()
{
    shot "$WORK/$1.png"
    convert "$WORK/$1.png" -crop 200x200+300+200 +repage "$WORK/$1-shown.bmp"
    DIFFERS=$(differ "$WORK/$1-shown.bmp" "$WORK/$1-level.bmp")
    [ "$DIFFERS" = 0 ]
}

# await_level NAME [SECONDS]: waits for the level area of $WORK/NAME.bmp
# (see wait_for), for at most SECONDS (default 10).
await_level()
{
    convert "$WORK/$1.bmp" -crop 200x200+300+200 +repage "$WORK/$1-level.bmp"
    wait_for "the screen never showed level area $1 (see $WORK/$1.png)" "${2:-10}" shows_level "$1"
}

use_testclock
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
# The level's first pass, before a key: a fire key held as a level begins
# does not fire until it is pressed again.
step 1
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
[ "$(head -n1 "$records")" = "ports-records 2" ] &&
    grep -q '^level [0-9a-f]\{16\} [0-9][0-9]* [0-9a-f]\{16\}-[A-Za-z0-9]\{6\}\.demo$' "$records" ||
    fail "no record in $records: $(cat "$records" 2>/dev/null)"
passes=$(sed -n 's/^level [0-9a-f]* \([0-9]*\) .*/\1/p' "$records")
run=$XDG_DATA_HOME/ports/runs/$(sed -n 's/^level [0-9a-f]* [0-9]* \(.*\)/\1/p' "$records")
[ -s "$run" ] || fail "no run kept as $run"
[ "$(ls "$XDG_DATA_HOME/ports/runs")" = "${run##*/}" ] || fail "beside the run: $(ls "$XDG_DATA_HOME/ports/runs")"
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
scaled_level0()
{
    shot "$WORK/scaled.png"
    convert "$WORK/scaled.png" -crop 360x360+780+360 +repage "$WORK/scaled-level.bmp"
    convert "$WORK/scaled-level.bmp" -sample 20x20 "$WORK/scaled-cells.bmp"
    [ "$(differ "$WORK/scaled-cells.bmp" "$WORK/cells.bmp")" = 0 ]
}
wait_for "the scaled screen never showed level 0 (see $WORK/scaled.png)" 10 scaled_level0
convert "$WORK/scaled-cells.bmp" -sample 360x360 "$WORK/scaled-squares.bmp"
[ "$(differ "$WORK/scaled-level.bmp" "$WORK/scaled-squares.bmp")" = 0 ] || fail "a scaled cell is not one colour"
[ "$(convert "$WORK/scaled.png" -crop 240x1080+0+0 +repage -format '%k' info:)" = 1 ] || fail "the band left of the frame is not plain"
pass "on 1920 x 1080 the frame's cells are uniform 18-pixel squares of the level's colours"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the scaled game with status $STATUS"
