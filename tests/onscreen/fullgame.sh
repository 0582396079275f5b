# The whole built-in game replayed by the real program: the levels'
# walkthroughs joined with the pause after each exit, from level 0 to the
# closing screen, with --timedemo. The game ends by itself on the closing
# level with the same final line as the headless replay. Then level 0 alone,
# a set of one level as a shared level is: its walkthrough ends the level at
# its exit, and the set with it.
. "$(dirname "$0")/rig.sh"
DEMO=$(cd "$(dirname "$0")/../../demos" && pwd)/fullgame.demo

"$FRAMEDUMP" "$DEMO" "$WORK/end.bmp" >"$WORK/end.trace" || fail "framedump $DEMO"
expected=$(grep '^demo: ' "$WORK/end.trace")
case $expected in
    "demo: "*" passes, "*" steps, level 24, player "*", "*" checks matched") ;;
    *) fail "headless, the whole game ends: $expected" ;;
esac

start_xvfb
check_timedemo "$WORK" "$GAMEDIR/game" "$DEMO" "$expected"
check_messages
pass "the whole game replays to the closing screen: $GOT"

LEVELS=$(cd "$(dirname "$0")/../../levels" && pwd)/builtin.txt
awk '/^level/ { n++ } n < 2 { print }' "$LEVELS" >"$WORK/alone.levels"
printf '#!/bin/sh\nexec "%s" --levels "%s" "$@"\n' "$GAMEDIR/game" "$WORK/alone.levels" >"$WORK/alone"
chmod +x "$WORK/alone"
WALK=$(dirname "$DEMO")/level00.demo
check_timedemo "$WORK" "$WORK/alone" "$WALK" "demo: 19 passes, 19 steps, level 0, player 10 11, 1 check matched, set complete"
check_messages
pass "level 0 alone ends at its exit: $GOT"
