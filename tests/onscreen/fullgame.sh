# The whole built-in game replayed by the real program: the levels'
# walkthroughs joined with the pause after each exit, from level 0 to the
# closing screen, with --timedemo. The game ends by itself on the closing
# level with the same final line as the headless replay.
. "$(dirname "$0")/rig.sh"
DEMO=$(cd "$(dirname "$0")/../../demos" && pwd)/fullgame.demo

"$FRAMEDUMP" "$DEMO" "$WORK/end.bmp" >"$WORK/end.trace" || fail "framedump $DEMO"
expected=$(grep '^demo: ' "$WORK/end.trace")
case $expected in
    "demo: "*" passes, level 24, player "*) ;;
    *) fail "headless, the whole game ends: $expected" ;;
esac

start_xvfb
status=0
(cd "$WORK" && PATH="$WORK/bin:$PATH" timeout -s TERM 40 "$GAMEDIR/game" --timedemo "$DEMO") \
    >"$GAMEOUT" 2>"$GAMELOG" || status=$?
[ "$status" = 0 ] || fail "--timedemo of the whole game ended with status $status"
got=$(cat "$GAMEOUT")
[ "${got%, * ms}" = "$expected" ] || fail "--timedemo ends with '$got', headless with '$expected'"
check_messages
pass "the whole game replays to the closing screen: $got"
