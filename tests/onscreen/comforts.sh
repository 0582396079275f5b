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
# refused ARG...: the game given these stops with status 2 and writes
# nothing on its standard output.
refused()
{
    nodisplay "$@"
    [ "$status" = 2 ] || fail "game $*: status $status, not 2 ($(cat "$GAMELOG"))"
    [ ! -s "$GAMEOUT" ] || fail "game $* wrote on its standard output"
}
# The bad demo comes last: its message is checked after them.
refused --bogus
refused --windowed --scale 9
refused --level 25
refused --playdemo "$WORK/none.demo"
refused --record "$WORK/no/such/dir/x.demo"
refused --timedemo "$WORK/bad.demo"
[ "$(cat "$GAMELOG")" = "$WORK/bad.demo:4: $(sed 's/^[^ ]* //' "$GAMELOG")" ] \
    || fail "a bad demo is refused with: $(cat "$GAMELOG")"
pass "bad options and files are refused with status 2 before the screen opens"

# --record writes a new file, or over a demo (through a symbolic link, to the
# demo it names); it refuses, before the screen opens, in one line and with
# status 2, a file read in the same run (by whatever name), what is not a
# regular file (a device, a FIFO, a link to nothing), a file that is not a
# demo, a demo with two names, and names the recording could not be saved
# under at the end. Each such file is left as it was.
F=$WORK/files
mkdir "$F"
printf 'ports-levels 1\nlevel\n' >"$F/my.txt"
for _ in $(seq 20); do printf '|                    |\n'; done >>"$F/my.txt"
sed -i '10s/.*/|  ####              |/; 11s/.*/|  #SE#              |/; 12s/.*/|  ####              |/' "$F/my.txt"
cp "$F/my.txt" "$F/keep.txt"
ln "$F/my.txt" "$F/hardlink.txt"
ln -s my.txt "$F/symlink.txt"
ln -s nowhere "$F/dangling.demo"
printf 'notes, not a demo\n' >"$F/notes.txt"
mkfifo "$F/fifo"
printf 'ports-demo 1\nlevel 0\n- S\n' >"$F/old.demo"
ln -s old.demo "$F/link.demo"
printf 'ports-demo 1\nlevel 0\n- S\n' >"$F/twin.demo"
ln "$F/twin.demo" "$F/twin2.demo"
nodisplay --levels "$F/my.txt"
[ "$status" = 255 ] || fail "the level set of the --record tests is refused: $(cat "$GAMELOG")"
long=$(printf 'x%.0s' $(seq 250))
refuse_record()
{
    nodisplay "$@"
    [ "$status" = 2 ] || fail "game $*: status $status, not 2 ($(cat "$GAMELOG"))"
    [ "$(wc -l <"$GAMELOG")" = 1 ] || fail "game $*: not one line: $(cat "$GAMELOG")"
    [ ! -s "$GAMEOUT" ] || fail "game $* wrote on its standard output"
}
refuse_record --levels "$F/my.txt" --record "$F/my.txt"
refuse_record --levels "$F/my.txt" --record "$F/hardlink.txt"
refuse_record --levels "$F/symlink.txt" --record "$F/my.txt"
refuse_record --record "$F/symlink.txt"
refuse_record --record "$F/dangling.demo"
refuse_record --record "$F/twin.demo"
refuse_record --record /dev/null
refuse_record --record "$F/fifo"
refuse_record --record "$F/notes.txt"
refuse_record --record "$F/$long"
refuse_record --record ""
cmp -s "$F/my.txt" "$F/keep.txt" && [ "$(cat "$F/notes.txt")" = "notes, not a demo" ] && [ -L "$F/symlink.txt" ] &&
    [ -L "$F/link.demo" ] && [ -L "$F/dangling.demo" ] && [ -p "$F/fifo" ] && [ -c /dev/null ] &&
    [ ! -e "$F/nowhere" ] && [ "$(stat -c %h "$F/twin.demo")" = 2 ] || fail "a refused record file was changed"
pass "--record refuses the level set, links to what is no demo, devices, FIFOs, files that are not demos, demos with two names and unusable names"
# A link to a demo is a demo: the game gets as far as the screen (255 here).
nodisplay --record "$F/link.demo"
[ "$status" = 255 ] || fail "--record through a link to a demo: status $status ($(cat "$GAMELOG"))"
[ -L "$F/link.demo" ] || fail "the link to the demo is no longer a link"

# A FIFO as the level set, the demo or the progress file is refused at once
# (or, as progress, named and left), not waited on.
for option in --levels --timedemo --playdemo; do
    nodisplay "$option" "$F/fifo"
    [ "$status" = 2 ] && [ "$(cat "$GAMELOG")" = "$F/fifo: not a regular file" ] ||
        fail "game $option $F/fifo: status $status, $(cat "$GAMELOG")"
done
mkdir -p "$WORK/fifodata/ports"
mkfifo "$WORK/fifodata/ports/progress"
XDG_DATA_HOME=$WORK/fifodata nodisplay --continue
[ "$status" = 255 ] && grep -q "^$WORK/fifodata/ports/progress: not a regular file" "$GAMELOG" ||
    fail "--continue with a FIFO as progress: status $status, $(cat "$GAMELOG")"
pass "a FIFO is refused as a level set, a demo and the progress file, without waiting"

# --windowed --scale 2: a 1600 x 1200 window titled "Ports", each pixel of
# level 0's first frame drawn as 2 x 2.
use_testclock
start_xvfb 1600x1200
frame level0 0 -
convert "$WORK/level0.bmp" -scale 200% "$WORK/scaled.bmp"
start_game "$GAMEDIR" ./game --windowed --scale 2
# The window may be named after the program for a moment, before its title.
titled()
{
    id=$(xdotool search --name '^Ports$' 2>/dev/null | head -n1)
    [ -n "$id" ]
}
wait_for "no window titled Ports (windows: $(xdotool search --name . getwindowname %@ 2>&1))" 10 titled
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
