#!/bin/bash
# The level solver, build against build side by side in one run, so that the
# machine's load moves all of them alike:
#
# 1. each built-in level's verdict under the level editor's budget (10
#    processor seconds, 512 MB), searched in a child process: the verdict,
#    the walkthrough's passes, the child's processor seconds and peak
#    resident memory (build/bench/search_bench verdicts);
# 2. hint-style searches from every 10th pass of every walkthrough in demos/:
#    the median, 90th percentile and longest processor seconds
#    (search_bench hints; a tree without the search from a state has none);
# 3. `solve` on all 24 levels: processor seconds and peak resident memory
#    from /usr/bin/time -v, and whether every build proves the same lengths.
#
# Targets: every verdict within 10 s and 512 MB; hints within 1 s at the
# median and 10 s each; `solve` 3 times faster than before the search from a
# state, within 1 GB.
#
#   bench/solve_bench.sh [BUILD_DIR...]     (default: build)
#
# A build directory of an older tree (e.g. `git worktree add /tmp/before
# 45195f8`, configured with cmake into /tmp/before/build) is compared as it
# is: search_bench is compiled against that tree's own solver.
set -eu
cd "$(dirname "$0")/.."
BUILDS=("$@")
[ ${#BUILDS[@]} -gt 0 ] || BUILDS=(build)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The sources a build directory was configured from.
sourceof() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt"; }

i=0
for b in "${BUILDS[@]}"; do
    if [ ! -f "$b/CMakeCache.txt" ]; then
        [ "$b" = build ] || { echo "no build directory $b" >&2; exit 2; }
        cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    src=$(sourceof "$b")
    if cmake --build "$b" --target help | grep ' search_bench$' >/dev/null; then
        cmake --build "$b" -j2 --target solve search_bench >/dev/null
        cp "$b/bench/search_bench" "$WORK/search_bench$i"
    else
        cmake --build "$b" -j2 --target solve portssolver portsfiles >/dev/null
        flags=()
        grep -q searchfrom "$src/src/solver/search.h" || flags+=(-DNO_SEARCHFROM)
        g++ -std=c++17 -O2 -g -DNDEBUG "${flags[@]}" -DDEMO_DIR="\"$src/demos\"" \
            -I"$src/src/world" -I"$src/src/simulation" -I"$src/src/presentation" -I"$src/src/solver" \
            -I"$src/src/shell" -I"$b/generated" bench/search_bench.cpp \
            "$b/libportsfiles.a" "$b/libportssolver.a" "$b/libportsrules.a" -o "$WORK/search_bench$i"
    fi
    i=$((i + 1))
done

# side NAME FILE...: the files' lines side by side, each file's columns
# after the first (the level) under its build's name.
side()
{
    local title=$1
    shift
    printf '\n%s\n' "$title"
    printf '%-6s' ""
    for b in "${BUILDS[@]}"; do printf '| %-46s' "$b"; done
    echo
    paste -d'\t' "$@" | awk -F'\t' '{
        split($1, first, " +"); printf "%-6s", first[1]
        for (i = 1; i <= NF; i++) { line = $i; sub(/^[^ ]+ +/, "", line); printf "| %-46s", line }
        print ""
    }'
}

n=${#BUILDS[@]}
for ((i = 0; i < n; i++)); do
    "$WORK/search_bench$i" verdicts >"$WORK/verdicts$i"
done
side "Verdicts under the editor's budget (10 processor seconds, 512 MB), one child process per level" \
    $(for ((i = 0; i < n; i++)); do echo "$WORK/verdicts$i"; done)

printf '\nHints: a search from every 10th pass of every walkthrough\n'
for ((i = 0; i < n; i++)); do
    printf '%s: ' "${BUILDS[$i]}"
    "$WORK/search_bench$i" hints >"$WORK/hints$i" || true
    tail -n 1 "$WORK/hints$i"
done

printf '\nsolve on all levels\n'
for ((i = 0; i < n; i++)); do
    b=${BUILDS[$i]}
    mkdir -p "$WORK/out$i"
    /usr/bin/time -v "$b/solve" --out "$WORK/out$i" >"$WORK/solve$i" 2>"$WORK/time$i" || true
    user=$(sed -n 's/.*User time (seconds): //p' "$WORK/time$i")
    sys=$(sed -n 's/.*System time (seconds): //p' "$WORK/time$i")
    peak=$(( $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/time$i") / 1024 ))
    awk 'NR > 1 && $1 ~ /^[0-9]+$/ { print $1, $3, $4 }' "$WORK/solve$i" >"$WORK/lengths$i"
    printf '%-40s %8.2f processor seconds, peak %5d MB, %s\n' "$b" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" "$peak" \
        "$(grep -c ' yes$' "$WORK/lengths$i") levels proven shortest"
done
for ((i = 1; i < n; i++)); do
    if cmp -s "$WORK/lengths0" "$WORK/lengths$i"; then
        echo "${BUILDS[$i]} proves the same lengths as ${BUILDS[0]}"
    else
        echo "${BUILDS[$i]} and ${BUILDS[0]} differ:"
        diff "$WORK/lengths0" "$WORK/lengths$i" || true
    fi
done
