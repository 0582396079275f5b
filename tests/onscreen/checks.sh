# Demos that check themselves, in the real program: a demo edited by one
# token stops at its check line with status 1, under --timedemo and
# --playdemo; a recording on a level set from a file plays on that set, and
# is refused before the screen opens on any other.
. "$(dirname "$0")/rig.sh"
TOP=$(cd "$(dirname "$0")/../.." && pwd)

# Level 13's walkthrough with the keys of its last pass changed: the check
# line after it, line 6, is where the game differs.
sed 's/ S LEFT$/ S RIGHT/' "$TOP/demos/level13.demo" >"$WORK/edited.demo"
cmp -s "$WORK/edited.demo" "$TOP/demos/level13.demo" && fail "the edit changed nothing"
sed -n 6p "$WORK/edited.demo" | grep -q '^= 59 ' || fail "line 6 of the walkthrough is not its check line"
message="$WORK/edited.demo:6: the game differs from the recording after pass 59"

# Headless too: framedump replays with the game's own timeline.
status=0
"$FRAMEDUMP" "$WORK/edited.demo" "$WORK/edited.bmp" >"$WORK/edited.trace" 2>"$WORK/edited.err" || status=$?
[ "$status" = 1 ] && [ "$(cat "$WORK/edited.err")" = "$message" ] \
    || fail "framedump of the edited demo: status $status, '$(cat "$WORK/edited.err")'"
[ "$(grep -c '^pass ' "$WORK/edited.trace")" = 58 ] || fail "framedump went on after the check line that differs"

start_xvfb
status=0
(cd "$WORK" && PATH="$WORK/bin:$PATH" timeout -s TERM 40 "$GAMEDIR/game" --timedemo "$WORK/edited.demo") \
    >"$GAMEOUT" 2>"$GAMELOG" || status=$?
[ "$status" = 1 ] || fail "--timedemo of the edited demo ended with status $status"
grep -qx "$message" "$GAMELOG" || fail "--timedemo of the edited demo said: $(cat "$GAMELOG")"
[ ! -s "$GAMEOUT" ] || fail "--timedemo of the edited demo printed: $(cat "$GAMEOUT")"
check_messages "^$message\$"
pass "--timedemo stops at the check line that differs, with status 1: $message"

start_game "$GAMEDIR" ./game --playdemo "$WORK/edited.demo"
await_end 20
[ "$STATUS" = 1 ] || fail "--playdemo of the edited demo ended with status $STATUS"
grep -qx "$message" "$GAMELOG" || fail "--playdemo of the edited demo said: $(cat "$GAMELOG")"
[ ! -s "$GAMEOUT" ] || fail "--playdemo of the edited demo printed: $(cat "$GAMEOUT")"
check_messages "^$message\$"
pass "--playdemo stops there too, with status 1"

# A set from a file: the built-in levels with level 0 renamed; level 0's
# walkthrough recorded on it (checkdemo writes it as a recording does).
sed '0,/^level /s/^level .*/level Renamed/' "$TOP/levels/builtin.txt" >"$WORK/renamed.txt"
sed '0,/^level /s/^level .*/level Renamed again/' "$TOP/levels/builtin.txt" >"$WORK/other.txt"
cmp -s "$WORK/renamed.txt" "$TOP/levels/builtin.txt" && fail "the set was not changed"
grep -v '^= ' "$TOP/demos/level00.demo" >"$WORK/room.demo"
"$GAMEDIR/checkdemo" --levels "$WORK/renamed.txt" "$WORK/room.demo" >/dev/null || fail "checkdemo --levels"
sethash=$(sed -n 3p "$WORK/room.demo" | sed -n 's/^levels \([0-9a-f]\{16\}\)$/\1/p')
[ -n "$sethash" ] || fail "the recording does not name its set: $(sed -n 3p "$WORK/room.demo")"

"$FRAMEDUMP" "$TOP/demos/level00.demo" "$WORK/room.bmp" >"$WORK/room.trace" || fail "framedump level00.demo"
expected=$(grep '^demo: ' "$WORK/room.trace")
status=0
(cd "$WORK" && PATH="$WORK/bin:$PATH" timeout -s TERM 40 "$GAMEDIR/game" --levels "$WORK/renamed.txt" \
    --timedemo "$WORK/room.demo") >"$GAMEOUT" 2>"$GAMELOG" || status=$?
[ "$status" = 0 ] || fail "--timedemo of the recording on its set ended with status $status"
got=$(cat "$GAMEOUT")
[ "$(without_time "$got")" = "$expected" ] || fail "on its set, the recording ends with '$got', headless with '$expected'"
check_messages
pass "a recording on a set from a file plays on that set: $got"

for set in "" "$WORK/other.txt"; do
    levels=()
    [ -z "$set" ] || levels=(--levels "$set")
    args=${levels[*]}
    nodisplay "${levels[@]}" --playdemo "$WORK/room.demo"
    [ "$status" = 2 ] || fail "--playdemo $args of a demo of another set: status $status, not 2"
    [ "$(wc -l <"$GAMELOG")" = 1 ] || fail "--playdemo $args of a demo of another set said: $(cat "$GAMELOG")"
    case $(cat "$GAMELOG") in
        "$WORK/room.demo:3: "*"$sethash"*) ;;
        *) fail "--playdemo $args of a demo of another set said: $(cat "$GAMELOG")" ;;
    esac
    [ ! -s "$GAMEOUT" ] || fail "--playdemo $args wrote on its standard output"
done
pass "on the built-in set or another, it is refused before the screen opens: $(cat "$GAMELOG")"
