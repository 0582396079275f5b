# The command line: refusals before the screen opens, a window drawn twice
# as large, a chosen start level, the saved progress.
. "$(dirname "$0")/rig.sh"

# Without a display, so a game that opened its screen would end with 255:
# every refusal comes first, with status 2.
nodisplay --help
[ "$status" = 0 ] && grep -q '^Usage: ' "$GAMEOUT" && [ ! -s "$GAMELOG" ] || fail "--help: status $status"
nodisplay --version
[ "$status" = 0 ] && [ "$(wc -l <"$GAMEOUT")" = 1 ] || fail "--version: status $status"
printf 'ports-demo 1\nlevel 0\n- S\nLEFT+Q\n' >"$WORK/bad.demo"
# The bad demo comes last: its message is checked after the loop.
for args in "--bogus" "--windowed --scale 9" "--level 25" "--playdemo $WORK/none.demo" \
    "--record $WORK/no/such/dir/x.demo" "--timedemo $WORK/bad.demo"; do
    # shellcheck disable=SC2086
    nodisplay $args
    [ "$status" = 2 ] || fail "game $args: status $status, not 2 ($(cat "$GAMELOG"))"
    [ ! -s "$GAMEOUT" ] || fail "game $args wrote on its standard output"
done
[ "$(cat "$GAMELOG")" = "$WORK/bad.demo:4: $(sed 's/^[^ ]* //' "$GAMELOG")" ] \
    || fail "a bad demo is refused with: $(cat "$GAMELOG")"
pass "bad options and files are refused with status 2 before the screen opens"

# --windowed --scale 2: a 1600 x 1200 window titled "Ports", each pixel of
# level 0's first frame drawn as 2 x 2.
start_xvfb 1600x1200
frame level0 0 -
convert "$WORK/level0.bmp" -scale 200% "$WORK/scaled.bmp"
start_game "$GAMEDIR" ./game --windowed --scale 2
# The window may be named after the program for a moment, before its title.
id=
for _ in $(seq 100); do
    id=$(xdotool search --name '^Ports$' 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
done
[ -n "$id" ] || fail "no window titled Ports (windows: $(xdotool search --name . getwindowname %@ 2>&1))"
await scaled
size=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')
[ "$size" = 1600x1200 ] || fail "the window is $size, not 1600x1200"
pass "--windowed --scale 2 shows a 1600x1200 window titled Ports, level 0 with every pixel doubled"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the scaled game with status $STATUS"
check_messages
cleanup

start_xvfb
# --level 8 starts there. Level 8 has no boulder, so with no key held its
# first frame stays on screen; a level whose boulder moves shows each frame
# for only a tenth of a second, which a screenshot can miss.
frame level8 8 -
start_game "$GAMEDIR" ./game --level 8
await level8
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game on level 8 with status $STATUS"
check_messages
pass "--level 8 shows level 8's first frame"

# Level 0 completed with real keys saves the progress; --continue opens
# level 1.
export XDG_DATA_HOME=$WORK/data
frame start 0 -
level0_frames
start_game "$GAMEDIR" ./game
await start
play_level0
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS"
check_messages
[ -s "$XDG_DATA_HOME/ports/progress" ] || fail "no progress file after level 0"
start_game "$GAMEDIR" ./game --continue
await level1
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the continued game with status $STATUS"
check_messages
pass "after level 0 was completed, --continue opens level 1"
unset XDG_DATA_HOME
