#!/bin/bash
# Key press to changed pixels on the real game under Xvfb, for each build
# given (default: build), side by side in one run: bench/xprobe sends Left or
# Right through XTest at a random phase of the game's tick and polls the
# floor row of level 0 with XGetImage until the player has moved.
#
#   bench/latency.sh [BUILD_DIR...]     (PRESSES=40 by default)
cd "$(dirname "$0")/.."
NEED_XPROBE=1
. bench/lib.sh
PRESSES=${PRESSES:-40}

start_xvfb
for b in "${BUILDS[@]}"; do
    start_game "$b" ./game
    sleep 1                                    # past start-up
    "$XPROBE" latency "$PRESSES" >"$WORK/latency" || echo "warning: $b lost presses" >&2
    stop_game
    printf '%-40s %s\n' "$b" "$(grep '^#' "$WORK/latency" | sed 's/^# //')"
done
