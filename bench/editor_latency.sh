#!/bin/bash
# Key press to changed pixels in the level editor under Xvfb, for each build
# given (default: build): bench/xprobe moves the cursor Right and Left at
# random phases of the editor's pass and watches the cursor's cells. Twice
# per build: on a level without an exit (no search in the background), and
# on built-in level 20, whose search runs in a child process all along (it
# takes it a minute or more to use up its memory).
#
#   bench/editor_latency.sh [BUILD_DIR...]     (PRESSES=40 by default)
cd "$(dirname "$0")/.."
NEED_XPROBE=1
. bench/lib.sh
PRESSES=${PRESSES:-40}

cp levels/builtin.txt "$WORK/set.txt"
start_xvfb 1024x768
for b in "${BUILDS[@]}"; do
    for level in 24 20; do
        start_game "$b" ./game --edit "$WORK/set.txt" --level "$level"
        sleep 1                                    # past start-up
        # The cursor on cell (0, 0) or (1, 0) of the grid, from (16, 48),
        # 30 pixels a cell.
        "$XPROBE" keys "$PRESSES" 14 46 68 36 >"$WORK/latency" || echo "warning: $b lost presses" >&2
        searching=$(pgrep -P "$GPID" | wc -l)
        stop_game
        printf '%-30s level %-3s (%s searching)  %s\n' "$b" "$level" "$searching" \
            "$(grep '^#' "$WORK/latency" | sed 's/^# //')"
    done
done
