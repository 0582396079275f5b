#!/bin/bash
# The memory a demo takes: the peak resident size of `game --timedemo` (under
# Xvfb) and of checkdemo (which reads, replays and writes back a demo) on two
# demos of the same 1,000 steps, one plain and one with 16 MiB of comment
# lines after its first step (the most a demo file may hold), for each build
# given (default: build), side by side. checkdemo is given a copy each time;
# what it said, and the size of what it wrote, are shown.
#
#   bench/demo_memory.sh [BUILD_DIR...]
cd "$(dirname "$0")/.."
. bench/lib.sh
for b in "${BUILDS[@]}"; do
    build_tree "$b" checkdemo
done
start_xvfb

# 1,000 steps of level 0, and the same with "#x" lines after the first (which
# grow by a blank when written back).
{
    printf 'ports-demo 1\nlevel 0\nRIGHT\n'
    for _ in $(seq 999); do printf -- '-\n'; done
} >"$WORK/plain.demo"
size=$(stat -c %s "$WORK/plain.demo")
{
    printf 'ports-demo 1\nlevel 0\nRIGHT\n'
    yes '#x' | head -c $(( ((16 << 20) - size) / 3 * 3 ))
    sed 1,3d "$WORK/plain.demo"
} >"$WORK/comments.demo"

peak() # COMMAND...: the peak resident size of the command in KB; its output in $WORK/out
{
    /usr/bin/time -f %M -o "$WORK/peak" "$@" >"$WORK/out" 2>&1 || true
    tail -n1 "$WORK/peak"
}

printf '%-32s %-14s %10s %10s  %s\n' build demo bytes "peak KB" what
for demo in plain comments; do
    for b in "${BUILDS[@]}"; do
        dir=$(cd "$b" && pwd)
        kb=$(cd "$dir" && peak ./game --windowed --mute --timedemo "$WORK/$demo.demo")
        printf '%-32s %-14s %10s %10s  %s\n' "$b" "$demo" "$(stat -c %s "$WORK/$demo.demo")" "$kb" \
            "--timedemo: $(grep -v '^ALSA\|^No sound' "$WORK/out" | tail -n1)"
        cp "$WORK/$demo.demo" "$WORK/copy.demo"
        kb=$(peak "$dir/checkdemo" "$WORK/copy.demo")
        printf '%-32s %-14s %10s %10s  %s\n' "$b" "$demo" "$(stat -c %s "$WORK/$demo.demo")" "$kb" \
            "checkdemo: $(tail -n1 "$WORK/out" | sed "s|$WORK/||" | cut -c1-90); the file: $(stat -c %s "$WORK/copy.demo") bytes"
    done
done
