# The front end in the real program, as a player meets it: --menu opens the
# level select as drawn headless; Enter on level 0 shows the card of keys
# and colours the first time, and any key puts it away; level 0 then fills
# the screen through the camera, its cells the game's own picture scaled;
# the steps counted stand still while the player does and stop at the exit;
# after the level rolls on, Esc comes back to the select with the next
# level chosen and the record shown; Esc again ends the game with status 0.
# A second start shows no card. On 1920 x 1080 level 0's cells are 50
# pixels or more. And the plain game scaled to fit is made of sharp squares.
. "$(dirname "$0")/rig.sh"

export XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_DATA_HOME"

# front NAME WxH LEVEL [ARG...]: the front end's play screen drawn headless
# ($WORK/front-NAME.bmp) and where its camera puts the level: CELL, LEFT and TOP
# (the pixel of level cell (0, 0)), the level's cells that are not Void,
# X0 Y0 to X1 Y1, and the bands of text, ABOVE and BELOW pixels high.
front()
{
    local name=$1
    shift
    local trace=$WORK/front-$name.trace
    "$FRAMEDUMP" --front "$1" "$2" "$WORK/front-$name.bmp" "${@:3}" >"$trace" || fail "framedump --front $*"
    read -r _ CELL LEFT TOP < <(grep '^camera ' "$trace")
    read -r _ X0 Y0 X1 Y1 < <(grep '^cells ' "$trace")
    read -r _ ABOVE BELOW < <(grep '^bands ' "$trace")
}

# gamearea NAME: the level's cells X0 Y0 to X1 Y1 of the game's own 800 x
# 600 frame $WORK/NAME.bmp, each cell scaled to CELL pixels.
gamearea()
{
    local columns=$((X1 - X0 + 1)) rows=$((Y1 - Y0 + 1))
    convert "$WORK/$1.bmp" -crop "$((10 * columns))x$((10 * rows))+$((300 + 10 * X0))+$((200 + 10 * Y0))" +repage \
        -sample "${columns}x${rows}" -sample "$((CELL * columns))x$((CELL * rows))" "$WORK/$1-area.bmp"
}

# shownarea PICTURE OUT: the same cells as the camera shows them.
shownarea()
{
    local columns=$((X1 - X0 + 1)) rows=$((Y1 - Y0 + 1))
    convert "$1" -crop "$((CELL * columns))x$((CELL * rows))+$((LEFT + CELL * X0))+$((TOP + CELL * Y0))" +repage "$2"
}

# shows_area NAME: the level's cells on a screenshot ($WORK/NAME.png) are
# those of $WORK/NAME-area.bmp.
shows_area()
{
    shot "$WORK/$1.png"
    shownarea "$WORK/$1.png" "$WORK/$1-shown.bmp"
    DIFFERS=$(differ "$WORK/$1-shown.bmp" "$WORK/$1-area.bmp")
    [ "$DIFFERS" = 0 ]
}

# await_area NAME [SECONDS]: waits (see wait_for) until the level's cells on
# the screen are those of the game's own frame $WORK/NAME.bmp scaled.
await_area()
{
    gamearea "$1"
    wait_for "the screen never showed level area $1 (see $WORK/$1.png)" "${2:-10}" shows_area "$1"
}

# band PICTURE OUT: the band of the status line at the top.
band()
{
    convert "$1" -crop "800x${ABOVE}+0+0" +repage "$2"
}

use_testclock
start_xvfb

"$FRAMEDUMP" --select 0 "$WORK/select.bmp" || fail "framedump --select"
start_game "$GAMEDIR" ./game --menu
await select
pass "--menu opens the level select as drawn headless"

front card 800x600 0 --card
tap Return
await front-card
pass "the first start of level 0 shows the card of keys and colours, as drawn headless"

level0_frames
frame level0 0 -
front level0 800x600 0 -
tap space
await_area level0
pass "any key puts the card away: level 0 through the camera, its cells the game's own picture scaled"
# The level's first pass, before a key: a fire key held as a level begins
# does not fire until it is pressed again.
step 1
hold s
hold Shift_L d
await_area through
step 10                                 # any momentum left has run down
shot "$WORK/standing1.png"
step 5
shot "$WORK/standing2.png"
band "$WORK/standing1.png" "$WORK/standing1-band.bmp"
band "$WORK/standing2.png" "$WORK/standing2-band.bmp"
[ "$(differ "$WORK/standing1-band.bmp" "$WORK/standing2-band.bmp")" = 0 ] ||
    fail "the steps counted went on while the player stood still (see $WORK/standing1.png, standing2.png)"
pass "standing still counts no steps"

for i in 1 2 3 4 5; do
    tap Left
    await_area "walk$i"
done
tap Left
await_area exit
shot "$WORK/exit1.png"
step 5
shot "$WORK/exit2.png"
shownarea "$WORK/exit2.png" "$WORK/exit2-shown.bmp"
[ "$(differ "$WORK/exit2-shown.bmp" "$WORK/exit-area.bmp")" = 0 ] || fail "level 1 began within half a second of the exit"
band "$WORK/exit1.png" "$WORK/exit1-band.bmp"
band "$WORK/exit2.png" "$WORK/exit2-band.bmp"
[ "$(differ "$WORK/exit1-band.bmp" "$WORK/exit2-band.bmp")" = 0 ] ||
    fail "the steps counted went on after the exit (see $WORK/exit1.png, exit2.png)"
pass "the steps counted stop at the exit"

front level1 800x600 1 -
await_area level1 10
pass "level 0 played through from the level select, and level 1 follows"

tap Escape
"$FRAMEDUMP" --select 1 "$WORK/recorded.bmp" || fail "framedump --select"
await recorded
records=$XDG_DATA_HOME/ports/records
[ "$(head -n1 "$records")" = "ports-records 3" ] &&
    grep -q '^level [0-9a-f]\{16\} [0-9][0-9]* [0-9a-f]\{16\}-[A-Za-z0-9]\{6\}\.demo$' "$records" ||
    fail "no record in $records: $(cat "$records" 2>/dev/null)"
steps=$(sed -n 's/^level [0-9a-f]* \([0-9]*\) .*/\1/p' "$records")
run=$XDG_DATA_HOME/ports/runs/$(sed -n 's/^level [0-9a-f]* [0-9]* \(.*\)/\1/p' "$records")
[ -s "$run" ] || fail "no run kept as $run"
[ "$(ls "$XDG_DATA_HOME/ports/runs")" = "${run##*/}" ] || fail "beside the run: $(ls "$XDG_DATA_HOME/ports/runs")"
pass "Esc comes back to the select with level 1 chosen, and level 0's record of $steps steps shown"

tap Escape
await_end 5
[ "$STATUS" = 0 ] || fail "Esc on the level select ended the game with status $STATUS, not 0"
pass "Esc on the level select ends the game with status 0"
check_messages

# The run kept replays to level 0's Exit, (10, 11), on its last pass, in
# the steps of its record (its passes are more: it stood still).
expected=$("$FRAMEDUMP" "$run" "$WORK/run.bmp" | grep '^demo: ')
case $expected in
    "demo: "*" passes, $steps steps, level 0, player 10 11") ;;
    *) fail "headless, the run kept ends: $expected" ;;
esac
check_timedemo "$GAMEDIR" ./game "$run" "$expected"
pass "the run kept replays to the Exit in $steps steps"

# A second start: no card. On 1920 x 1080 level 0's cells are at least 50
# pixels, and the level's cells are the game's own picture scaled.
terminate "$XPID"
XPID=
start_xvfb 1920x1080
start_game "$GAMEDIR" ./game --menu
"$FRAMEDUMP" --select 0 "$WORK/bigselect.bmp" 1920x1080 || fail "framedump --select"
await bigselect
tap Return
front big 1920x1080 0 -
[ "$CELL" -ge 50 ] || fail "level 0's cells are $CELL pixels on 1920 x 1080"
cp "$WORK/level0.bmp" "$WORK/big0.bmp"
await_area big0
pass "a second start shows no card; on 1920 x 1080 level 0's cells are $CELL pixels, the game's own picture scaled"
tap Escape
await bigselect
tap Escape
await_end 5
[ "$STATUS" = 0 ] || fail "the game ended with status $STATUS"

# 1920 x 1080, as large as fits: 18-pixel cells, the 1440 x 1080 frame in
# the middle. The level's 360 x 360 pixels sampled once a cell are the
# colours of the 800 x 600 frame's cells, and every cell is one colour.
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
pass "on 1920 x 1080 the plain game's frame cells are uniform 18-pixel squares of the level's colours"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the scaled game with status $STATUS"
