# The whole built-in game replayed by the real program: the levels'
# walkthroughs joined with the pause after each exit, from level 0 to the
# closing screen, with --timedemo. The game ends by itself on the closing
# level with the same final line as the headless replay.
. "$(dirname "$0")/rig.sh"
DEMO=$(cd "$(dirname "$0")/../../demos" && pwd)/fullgame.demo

"$FRAMEDUMP" "$DEMO" "$WORK/end.bmp" >"$WORK/end.trace" || fail "framedump $DEMO"
expected=$(grep '^demo: ' "$WORK/end.trace")
case $expected in
    "demo: "*" passes, level 24, player "*", "*" checks matched") ;;
    *) fail "headless, the whole game ends: $expected" ;;
esac

start_xvfb
check_timedemo "$WORK" "$GAMEDIR/game" "$DEMO" "$expected"
check_messages
pass "the whole game replays to the closing screen: $GOT"
