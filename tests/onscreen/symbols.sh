# The symbols in the real program: with --symbols the front end draws every
# cell in the symbols look, as drawn headless, and port A seen through the
# ports in port A's colour, where the game's own look draws every port seen
# in port B's blue. A wide screen shows the view left and right of level 0.
. "$(dirname "$0")/rig.sh"

export XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_CONFIG_HOME/ports"
printf 'card seen\n' >"$XDG_CONFIG_HOME/ports/settings"

SIZE=1920x400
WIDTH=1920
HEIGHT=400

# front NAME LEVEL [ARG...]: the front end's play screen drawn headless
# ($WORK/NAME.bmp) and its middle, between the bands of text
# ($WORK/NAME-middle.bmp); CELL, LEFT, TOP, ABOVE and BELOW as framedump
# prints them.
front()
{
    local name=$1
    shift
    "$FRAMEDUMP" --front "$SIZE" "$1" "$WORK/$name.bmp" "${@:2}" >"$WORK/$name.trace" || fail "framedump --front $*"
    read -r _ CELL LEFT TOP < <(grep '^camera ' "$WORK/$name.trace")
    read -r _ ABOVE BELOW < <(grep '^bands ' "$WORK/$name.trace")
    middle "$WORK/$name.bmp" "$WORK/$name-middle.bmp"
}

middle()
{
    convert "$1" -crop "${WIDTH}x$((HEIGHT - ABOVE - BELOW))+0+${ABOVE}" +repage "$2"
}

# shows_middle NAME: the middle of a screenshot ($WORK/NAME.png) is that of
# $WORK/NAME-middle.bmp.
shows_middle()
{
    shot "$WORK/$1.png"
    middle "$WORK/$1.png" "$WORK/$1-shown.bmp"
    DIFFERS=$(differ "$WORK/$1-shown.bmp" "$WORK/$1-middle.bmp")
    [ "$DIFFERS" = 0 ]
}

# await_middle NAME: waits (see wait_for) until the middle of the screen is
# that of $WORK/NAME-middle.bmp.
await_middle()
{
    wait_for "the screen never showed $1 (see $WORK/$1.png)" 10 shows_middle "$1"
}

# count PICTURE RRGGBB LEFT WIDTH: the pixels of the colour in the columns
# LEFT to LEFT + WIDTH - 1 of the middle.
count()
{
    convert "$1" -crop "${4}x$((HEIGHT - ABOVE - BELOW))+${3}+${ABOVE}" +repage -fill black +opaque "#$2" \
        -fill white -opaque "#$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}

use_testclock
start_xvfb "$SIZE"
start_game "$GAMEDIR" ./game --menu --symbols
"$FRAMEDUMP" --select 0 "$WORK/select.bmp" "$SIZE" || fail "framedump --select"
await select
tap Return
front start 0 --symbols
await_middle start
pass "with --symbols level 0 is drawn in the symbols look, as headless"

# Port A in the left wall, port B in the right one; the player stays on
# its Start. The level's first pass comes before a key: a fire key held as
# a level begins does not fire until it is pressed again.
step 1
hold a
hold Shift_L d
front ports 0 --symbols - A -*5 LSHIFT+D -*20
await_middle ports
# Left of the level's wall (level column 2), the view shows port A seen.
left=$((LEFT + 2 * CELL))
seen=$(count "$WORK/ports.png" dc7811 0 "$left")
[ "$seen" -ge $((CELL * CELL / 4)) ] || fail "port A's colour is not in the view left of the level ($seen pixels)"
"$FRAMEDUMP" --front "$SIZE" 0 "$WORK/plain.bmp" - A -*5 LSHIFT+D -*20 >/dev/null || fail "framedump --front"
[ "$(count "$WORK/plain.bmp" dc7811 0 "$left")" = 0 ] || fail "the game's own look has port A's symbols colour"
[ "$(count "$WORK/plain.bmp" 0000ff 0 "$left")" -ge $((CELL * CELL)) ] || fail "the game's own look shows no port seen there"
pass "port A seen through the ports is drawn in port A's colour ($seen pixels), not in the blue of the game's look"

tap Escape
await select
tap Escape
await_end 5
[ "$STATUS" = 0 ] || fail "the game ended with status $STATUS"
check_messages
