#!/bin/bash
# Speed and memory of the level solver: states examined per second of
# processor time and the peak resident memory, per level, from solve's own
# table and /usr/bin/time -v. Targets: all 24 levels with an exit solved in
# under 10 minutes on one core, in at most 2 GB.
#
#   bench/solve_bench.sh [BUILD_DIR] [LEVEL...]    (default: build, levels 8 11;
#                                                  "all" runs every level at once)
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
shift || true
LEVELS=${*:-8 11}

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j2 --target solve >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for n in $LEVELS; do
    if [ "$n" = all ]; then args=(); else args=(--level "$n"); fi
    /usr/bin/time -v "$BUILD/solve" "${args[@]}" --out "$WORK" >"$WORK/out" 2>"$WORK/time" || true
    grep -v '^total' "$WORK/out" | sed -n '2,$p'
    grep '^total' "$WORK/out"
    echo "  wall clock: $(grep 'Elapsed (wall clock)' "$WORK/time" | sed 's/.*: //')," \
         "peak resident memory: $(( $(grep 'Maximum resident' "$WORK/time" | sed 's/.*: //') / 1024 )) MB"
done
