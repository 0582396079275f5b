#!/bin/bash
# Key press to changed pixels on the level select (game --menu) under Xvfb,
# for each build given (default: build): bench/xprobe sends Right and Left
# at random phases of the pass, and watches the yellow frame of the choice
# move between level 0's picture and level 1's (the top left of an 800 x 600
# select).
#
#   bench/select_latency.sh [BUILD_DIR...]     (PRESSES=40 by default)
cd "$(dirname "$0")/.."
NEED_XPROBE=1
. bench/lib.sh
PRESSES=${PRESSES:-40}

export XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_DATA_HOME/ports"
printf 'ports-progress 1\nlevel 24\n' >"$XDG_DATA_HOME/ports/progress"
start_xvfb
for b in "${BUILDS[@]}"; do
    start_game "$b" ./game --menu
    sleep 1                                    # past start-up
    "$XPROBE" keys "$PRESSES" 0 8 240 130 >"$WORK/latency" || echo "warning: $b lost presses" >&2
    stop_game
    printf '%-40s %s\n' "$b" "$(grep '^#' "$WORK/latency" | sed 's/^# //')"
done
