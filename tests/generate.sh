#!/bin/bash
# The generator from the outside: a level set and its walkthroughs written,
# which the game's own demo checker replays to their check lines; the same
# set again from the seed code it prints; bad seeds, wishes, codes, dates
# and places refused with status 2 before any search.
#
#   tests/generate.sh GENERATE CHECKDEMO WORKDIR
set -u
generate=$1
checkdemo=$2
work=$3
rm -rf "$work"
mkdir -p "$work/out" "$work/again" "$work/day"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

"$generate" --seed 5 --wish hazards:easy --count 2 --out "$work/out" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/stderr" ] && ok "two levels made, status 0" ||
    fail "status $status: $(cat "$work/stdout" "$work/stderr")"
[ "$(grep -c '^level' "$work/out/levels.txt")" -eq 3 ] && head -1 "$work/out/levels.txt" | grep -qx 'ports-levels 1' &&
    ok "levels.txt holds the two levels and a closing screen" || fail "levels.txt: $(head -3 "$work/out/levels.txt")"
for demo in level00 level01; do
    cp "$work/out/$demo.demo" "$work/$demo.kept"
    "$checkdemo" --levels "$work/out/levels.txt" "$work/out/$demo.demo" >"$work/check" 2>&1 &&
        cmp -s "$work/out/$demo.demo" "$work/$demo.kept" &&
        ok "$demo.demo replays to its check lines on the set" || fail "$demo.demo: $(cat "$work/check")"
done
[ -e "$work/out/level02.demo" ] && fail "a walkthrough of the closing screen" || ok "no walkthrough of the closing screen"

# The seed code printed makes the same set.
code=$(sed -n 's/^seed 5, wish ports+hazards:easy, code \([A-Za-z0-9_-]*\)$/\1/p' "$work/stdout")
[ -n "$code" ] && ok "the seed code is printed: $code" || fail "no seed code: $(head -1 "$work/stdout")"
"$generate" --code "$code" --count 2 --out "$work/again" >/dev/null 2>&1 &&
    cmp -s "$work/out/levels.txt" "$work/again/levels.txt" && cmp -s "$work/out/level01.demo" "$work/again/level01.demo" &&
    ok "the code makes the same set" || fail "the code $code made another set"

"$generate" --day 2026-01-02 --out "$work/day" >"$work/daystdout" 2>&1 && [ "$(grep -c '^level' "$work/day/levels.txt")" -eq 2 ] &&
    ok "the level of a day" || fail "the level of 2026-01-02: $(cat "$work/daystdout")"

# Refused before any search, with status 2 and a line that says why.
refused()
{
    local what=$1 message=$2
    shift 2
    "$generate" "$@" --out "$work/out" >"$work/rstdout" 2>"$work/rstderr"
    local status=$?
    [ "$status" -eq 2 ] && grep -qF -- "$message" "$work/rstderr" && [ ! -s "$work/rstdout" ] &&
        ok "$what refused" || fail "$what: status $status: $(cat "$work/rstdout" "$work/rstderr")"
}
refused "a seed that is no number" 'generate: seed: "12a" is not a whole number' --seed 12a
refused "a seed past 64 bits" 'is not a whole number from 0 to 18446744073709551615' --seed 18446744073709551616
refused "a mechanic the game has not" 'generate: wish: no mechanic "fly"' --wish fly:easy
refused "a difficulty the game has not" 'generate: wish: no difficulty "hardest"' --wish ports:hardest
refused "a damaged seed code" 'generate: seed code: damaged' --code "${code%?}$([ "${code: -1}" = A ] && echo B || echo A)"
refused "a date that is none" 'generate: --day wants a date YYYY-MM-DD, alone: no such date: 2023-2-29' --day 2023-02-29
refused "a count past a set" 'generate: --count wants a number of levels from 1 to 99' --count 100
"$generate" --seed 1 --out "$work/none" >"$work/nstdout" 2>"$work/nstderr"
status=$?
[ "$status" -eq 2 ] && grep -q "^generate: $work/none/levels.txt: cannot be written" "$work/nstderr" && [ ! -s "$work/nstdout" ] &&
    ok "a missing --out directory is refused before searching" ||
    fail "a missing --out directory: status $status: $(cat "$work/nstdout" "$work/nstderr")"

[ "$failures" -eq 0 ]
