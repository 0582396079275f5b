# The level editor in the real program: refusals before the window opens, a
# small level typed with the keys and saved, a stroke of the mouse, a play
# of the level and the way back to the editor as it was.
. "$(dirname "$0")/rig.sh"

# The editor's window is 1024 x 768: the level's cells are 30 pixels wide
# from (16, 48), the palette's rows 30 pixels high from (640, 72).
cellx() { echo $((16 + 30 * $1 + 15)); }
celly() { echo $((48 + 30 * $1 + 15)); }

# pixel PICTURE X Y: the colour (RRGGBB) of one pixel.
pixel()
{
    convert "$1" -depth 8 -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr A-F a-f
}

# has_pixel NAME X Y RRGGBB: a screenshot ($WORK/NAME.png) has the colour
# at the pixel; GOT is the colour it has.
has_pixel()
{
    shot "$WORK/$1.png"
    GOT=$(pixel "$WORK/$1.png" "$2" "$3")
    [ "$GOT" = "$4" ]
}

# await_pixel NAME X Y RRGGBB: takes screenshots until the pixel has the
# colour, for at most 10 s of the game's time (see wait_for).
await_pixel()
{
    GOT=
    wait_for "$1: pixel ($2, $3) is not $4 (see $WORK/$1.png)" 10 has_pixel "$@"
}

# same_file FILE: typed.txt is byte for byte FILE; row_saved LINE TEXT: its
# line LINE is TEXT.
same_file() { cmp -s "$WORK/typed.txt" "$1"; }
row_saved() { [ "$(sed -n "$1p" "$WORK/typed.txt" 2>/dev/null)" = "$2" ]; }

# Refused before any window: a directory, a set that cannot be read whole,
# and --edit with --levels.
mkdir "$WORK/adir"
printf 'ports-levels 1\nlevel\n|o                   |\n' >"$WORK/bad.txt"
refused()
{
    nodisplay "$@"
    [ "$status" = 2 ] || fail "game $*: status $status, not 2 ($(cat "$GAMELOG"))"
}
refused --edit "$WORK/adir"
refused --edit "$WORK/bad.txt"
refused --edit "$WORK/x.txt" --levels "$WORK/bad.txt"
nodisplay --edit "$WORK/adir"
[ "$(cat "$GAMELOG")" = "$WORK/adir: not a regular file, so not a level set" ] ||
    fail "a directory is refused with: $(cat "$GAMELOG")"
nodisplay --edit "$WORK/bad.txt"
[ "$(cat "$GAMELOG")" = "$WORK/bad.txt:2:1: this level has fewer than 20 rows
$WORK/bad.txt:3:2: unknown cell character 'o'" ] ||
    fail "a set that cannot be read is refused, in the order of its lines, with: $(cat "$GAMELOG")"
pass "the editor refuses a directory and a set it cannot read, with status 2, before the window opens"

use_testclock
start_xvfb 1024x768
start_game "$GAMEDIR" ./game --edit "$WORK/typed.txt"
# The palette's Wall, white, once the editor draws.
await_pixel ready 650 110 ffffff

# A small level, typed row by row as in the file, then Ctrl+S.
for row in '' '' '' '' '' '     ##########' '     #S..E....#' '     ##########'; do
    [ -n "$row" ] && xdotool type --delay 30 "$row"
    xdotool key Return
    step 1
done
await_pixel typed "$(cellx 9)" "$(celly 6)" ffff00
xdotool key ctrl+s
expected=$WORK/expected.txt
{
    echo "ports-levels 1"
    echo "level"
    for y in $(seq 0 19); do
        case $y in
            5|7) echo "|     ##########     |" ;;
            6) echo "|     #S..E....#     |" ;;
            *) echo "|                    |" ;;
        esac
    done
} >"$expected"
wait_for "Ctrl+S did not save the typed level: $(cat "$WORK/typed.txt" 2>&1)" 10 same_file "$expected"
ls "$WORK"/typed.txt.* >/dev/null 2>&1 && fail "saving left a temporary file"
pass "a level typed with the keys is saved as typed"

# The mouse: Wall along row 12 from column 2 to 17 in one fast stroke, then
# Void from column 2 to 5 with the right button.
xdotool mousemove "$(cellx 2)" "$(celly 12)" mousedown 1 mousemove "$(cellx 17)" "$(celly 12)" mouseup 1
step 3
xdotool mousemove "$(cellx 2)" "$(celly 12)" mousedown 3 mousemove "$(cellx 5)" "$(celly 12)" mouseup 3
await_pixel painted "$(cellx 5)" "$(celly 12)" 323232
shot "$WORK/painted.png"
for x in $(seq 6 17); do
    [ "$(pixel "$WORK/painted.png" "$(cellx "$x")" "$(celly 12)")" = ffffff ] || fail "cell ($x, 12) is not Wall"
done
xdotool key ctrl+s
wait_for "row 12 is saved as '$(sed -n 15p "$WORK/typed.txt")'" 10 row_saved 15 "|      ############  |"
pass "a mouse stroke paints every cell it crosses, the right button Void, and is saved"

# F5 plays the level as the front end plays one: the level as large as fits
# the window, the player the one green square (the editor shows two: the
# Start on the grid and in the palette). Three taps of Right walk it
# from the Start onto the exit, a cell each; Esc comes back to the editor.
greenbox()
{
    convert "$1" -fill black +opaque "#00ff00" -format '%@' info: 2>/dev/null
}
# green_at NAME [X+Y]: a screenshot ($WORK/NAME.png) shows the player as one
# green square (at X+Y, when given), whose geometry is then GREEN.
green_at()
{
    local box
    shot "$WORK/$1.png"
    box=$(greenbox "$WORK/$1.png")
    case $box in
        *x*+*+*)
            local w=${box%%x*} h=${box#*x}
            h=${h%%+*}
            [ "$w" = "$h" ] && { [ -z "${2:-}" ] || [ "${box#*+}" = "$2" ]; } && { GREEN=$box; return 0; } ;;
    esac
    return 1
}
await_green()
{
    wait_for "$1: the player is not one green square at '+${2:-anywhere}' (see $WORK/$1.png)" 10 green_at "$@"
}
xdotool key F5
await_green played
size=${GREEN%%x*}
at=${GREEN#*+}
x=${at%+*}
y=${at#*+}
[ "$size" -ge 30 ] || fail "the played level's cells are $size pixels, smaller than the editor's own"
for step in 1 2 3; do
    tap Right
    await_green "walked$step" "$((x + step * size))+$y"
done
tap Escape
await_pixel back 650 110 ffffff
[ "$(pixel "$WORK/back.png" "$(cellx 9)" "$(celly 6)")" = ffff00 ] || fail "the level is not shown after the play"
pass "F5 plays the level from its Start to its exit, and Esc comes back to the editor"

# The history is as it was: Ctrl+Z takes back the right button's stroke.
xdotool key ctrl+z
await_pixel undone "$(cellx 2)" "$(celly 12)" ffffff
# Unsaved now: Esc asks, N stays, Esc and Y leave.
xdotool key Escape
step 3
xdotool key n
step 3
gone "$GPID" && fail "the editor left with unsaved changes after N"
xdotool key Escape
step 3
xdotool key y
await_end 5
[ "$STATUS" = 0 ] || fail "the editor ended with status $STATUS"
[ "$(sed -n 15p "$WORK/typed.txt")" = "|      ############  |" ] || fail "leaving without saving changed the file"
check_messages
pass "after the play the undo history is whole; Esc asks before leaving unsaved changes"
