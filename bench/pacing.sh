#!/bin/bash
# The game's pacing as seen on the screen, under Xvfb, for each build given
# (default: build): level 9, whose boulder moves every pass, watched for
# SECONDS (default 20) by bench/xprobe, which notes the time of every change
# of the pixels along the boulder's path.
#
#   bench/pacing.sh [BUILD_DIR...]
cd "$(dirname "$0")/.."
NEED_XPROBE=1
. bench/lib.sh
SECONDS_MEASURED=${SECONDS_MEASURED:-20}

start_xvfb
for b in "${BUILDS[@]}"; do
    start_game "$b" $(levelprogram "$b") 9
    sleep 1
    printf '%-40s %s\n' "$b" "$("$XPROBE" pacing "$SECONDS_MEASURED" | sed 's/^# //')"
    stop_game
done
