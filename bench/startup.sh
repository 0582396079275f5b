#!/bin/bash
# Exec to the first frame on the screen, under Xvfb, for each build given
# (default: build), the builds taking turns, RUNS times each (default 10):
# bench/xprobe starts the game and polls the player's cell of level 0 with
# XGetImage until it is drawn, then ends the game with Esc. GAME is the
# command started in each build directory (default ./game): GAME='../play
# --level 0' times ./play, its look whether to build included.
#
#   bench/startup.sh [BUILD_DIR...]
cd "$(dirname "$0")/.."
NEED_XPROBE=1
. bench/lib.sh
RUNS=${RUNS:-10}
read -r -a GAME <<<"${GAME:-./game}"

start_xvfb
xsetroot -solid black 2>/dev/null || true
for _ in $(seq "$RUNS"); do
    for i in "${!BUILDS[@]}"; do
        (cd "${BUILDS[$i]}" && "$XPROBE" startup "${GAME[@]}") >>"$WORK/startup.$i" 2>>"$WORK/startup.err" \
            || { echo "warning: a start of ${BUILDS[$i]} failed: $(grep -v "^ALSA" "$WORK/startup.err" | tail -3)" >&2; }
        sleep 0.3
    done
done
for i in "${!BUILDS[@]}"; do
    sort -n "$WORK/startup.$i" | awk -v b="${BUILDS[$i]}" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%-40s n %d  median %.1f  min %.1f  max %.1f ms\n", b, NR, m, v[1], v[NR] }'
done
