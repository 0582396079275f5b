#!/bin/bash
# The level solver from the outside: its verdicts on a small drawn set, and
# a built-in level big enough that its visited set has to grow.
#
#   tests/solve.sh SOLVE WORKDIR
set -u
solve=$1
work=$2
top=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$work"
mkdir -p "$work/out"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The passes of a demo that hold KEY (every pass when KEY is empty): each
# token after the two header lines counts once, or N times with *N; the
# line naming the level set and the check lines hold none.
passes()
{
    awk -v key="$2" 'NR > 2 { sub(/#.*/, "") } NR > 2 && ($1 == "levels" || $1 == "=") { next } NR > 2 {
        for (i = 1; i <= NF; i++) {
            n = split($i, part, "*"); count = n > 1 ? part[2] : 1
            if (key == "" || ("+" part[1] "+") ~ ("[+]" key "[+]")) total += count
        }
    } END { print total + 0 }' "$1"
}

# A level: a title, then rows 5 to 7; every other row is Void.
row() { printf '|%-20s|\n' "$1"; }
level()
{
    echo "level $1"
    for _ in 0 1 2 3 4; do row ""; done
    row "$2"; row "$3"; row "$4"
    for _ in $(seq 8 19); do row ""; done
}
{
    echo "ports-levels 1"
    # The exit three cells to the right of the start, on a flat floor.
    level "Three steps" "     ##########" "     #S..E....#" "     ##########"
    # The exit behind a wall: no beam from the start's room reaches a wall
    # of the exit's room, so no port leads there.
    level "Walled off" "     ##########" "     #S..#.E..#" "     ##########"
    # The closing screen, without an Exit: nothing to search.
    level "The end" "     ##########" "     #S.......#" "     ##########"
} >"$work/set.txt"

"$solve" --levels "$work/set.txt" --out "$work/out" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 1 ] && ok "status 1 when a level cannot be solved" ||
    fail "status $status, not 1, with a level that cannot be solved"
grep -Eq '^0 +solvable +3 +yes ' "$work/stdout" && ok "three steps right: solvable in 3 passes, the shortest" ||
    fail "level 0 is not reported solvable in 3 passes, the shortest"
grep -Eq '^1 +not solvable +- +- ' "$work/stdout" && ok "the walled-off exit: not solvable" ||
    fail "level 1 is not reported not solvable"
grep -Eq '^2 ' "$work/stdout" && fail "the closing level was searched" || ok "the closing level is not searched"
# Asked for, the closing screen without an exit has its verdict at once.
"$solve" --levels "$work/set.txt" --level 2 --out "$work/out" >"$work/stdout4" 2>&1
status=$?
[ "$status" -eq 1 ] && grep -Eq '^2 +no exit +- +- +0 ' "$work/stdout4" &&
    ok "the level without an exit: no exit, no state searched" ||
    fail "level 2 is not reported as having no exit, with no state searched (status $status): $(cat "$work/stdout4")"
if [ -f "$work/out/level00.demo" ]; then
    # Three passes, each with Right held.
    head -2 "$work/out/level00.demo" | tr '\n' ' ' | grep -q '^ports-demo 1 level 0 $' &&
        [ "$(passes "$work/out/level00.demo" "")" -eq 3 ] && [ "$(passes "$work/out/level00.demo" RIGHT)" -eq 3 ] &&
        ok "level00.demo walks right for 3 passes" ||
        fail "level00.demo is not a level 0 demo of 3 passes right: $(cat "$work/out/level00.demo")"
    sed -n 3p "$work/out/level00.demo" | grep -q '^levels [0-9a-f]\{16\}$' &&
        [ "$(tail -n1 "$work/out/level00.demo" | cut -d' ' -f1-2)" = "= 3" ] &&
        ok "level00.demo names the set it was found on, and checks itself after its last pass" ||
        fail "level00.demo names no set or has no check line after pass 3: $(cat "$work/out/level00.demo")"
else
    fail "no level00.demo written"
fi
[ -e "$work/out/level01.demo" ] || [ -e "$work/out/level02.demo" ] &&
    fail "a demo was written for a level that cannot be solved" || ok "no demo for the levels that cannot be solved"

# A directory the walkthroughs cannot go to is refused before any search.
"$solve" --levels "$work/set.txt" --out "$work/none" >"$work/stdout3" 2>"$work/stderr3"
status=$?
[ "$status" -eq 2 ] && grep -q "^solve: $work/none/level00.demo: cannot be written" "$work/stderr3" &&
    [ ! -s "$work/stdout3" ] && ok "a missing --out directory is refused with status 2 before searching" ||
    fail "a missing --out directory gave status $status: $(cat "$work/stdout3" "$work/stderr3")"

# Level 2 has about a million states, more than the visited set starts
# with; its walkthrough is as long as the one kept in demos/ (which the
# unit tests replay to the exit).
"$solve" --level 2 --out "$work/out" >"$work/stdout2" 2>&1
kept=$(passes "$top/demos/level02.demo" "")
grep -Eq "^2 +solvable +$kept +yes " "$work/stdout2" &&
    ok "built-in level 2: solvable in $kept passes, the shortest, as kept in demos/" ||
    fail "built-in level 2 is not solved in the $kept passes kept in demos/: $(cat "$work/stdout2")"

# The command in README that renews the walkthroughs in demos/ must prove
# each one the shortest on any machine: a budget of processor seconds would
# let a slower machine fall back to a best-first walkthrough that is not
# proven, so it gives none, and solve without --budget searches to the end.
renew=$(grep -E '^    build/solve .*&& tools/joindemos demos$' "$top/README.md")
[ "$(printf '%s\n' "$renew" | grep -c .)" -eq 1 ] && ! printf '%s\n' "$renew" | grep -q -- '--budget' &&
    "$solve" --help | grep -q "without it" &&
    ok "README renews the walkthroughs with no budget: '$renew'" ||
    fail "README's command to renew the walkthroughs: '$renew'"

[ "$failures" -eq 0 ]
