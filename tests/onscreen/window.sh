# A window is never larger than the desktop: asked for one that does not
# fit, the game (and the level editor) opens one as large as fits, and says
# so in one line; one that fits opens as asked, without a word.
. "$(dirname "$0")/rig.sh"

# named: the game's window's size, WxH, in GOT once it has its name.
named()
{
    GOT=$(xdotool search --name '^Ports$' getwindowgeometry 2>/dev/null | sed -n 's/^ *Geometry: //p' | head -n1)
    [ -n "$GOT" ]
}

# opens EXPECTED ARG...: starts the game with ARG..., and its window must be
# EXPECTED (WxH); then Esc ends it.
opens()
{
    local expected=$1
    shift
    start_game "$GAMEDIR" ./game "$@"
    wait_for "game $*: no window named Ports" 10 named
    [ "$GOT" = "$expected" ] || fail "game $*: a window of $GOT, not $expected"
    # With no window manager the keys go to the window under the pointer.
    xdotool mousemove 5 5
    stop_game
    [ "$STATUS" = 0 ] || fail "game $*: status $STATUS"
}

start_xvfb 1920x1080

opens 1280x960 --windowed --scale 2
[ "$(cat "$GAMELOG" | grep -v -e '^No sound' -e '^Error initialising sound')" = \
  "ports: a window of 1600 x 1200 pixels would not fit the desktop of 1920 x 1080, so it is 1280 x 960 instead" ] ||
    fail "the window shrunk is not said in one line: $(cat "$GAMELOG")"
check_messages '^ports: a window of '
pass "--windowed --scale 2 on 1920 x 1080 opens a window of 1280 x 960, and says so"

opens 800x600 --windowed
check_messages
pass "--windowed opens 800 x 600 as asked, without a word"

opens 1296x972 --edit "$WORK/new.txt" --scale 2
check_messages '^ports: a window of 2048 x 1536 pixels would not fit the desktop of 1920 x 1080, so it is 1296 x 972 instead$'
grep -q '^ports: a window of 2048 x 1536 pixels' "$GAMELOG" || fail "the editor's window shrunk is not said: $(cat "$GAMELOG")"
pass "the editor with --scale 2 on 1920 x 1080 opens as large as fits, 1296 x 972, and says so"
