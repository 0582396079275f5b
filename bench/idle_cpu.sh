#!/bin/bash
# What the idle game costs: level 0 with no key pressed, on an Xvfb screen,
# over SECONDS_MEASURED (default 10) after a second of start-up, for each
# build given (default: build), side by side in one run:
#
# - the CPU time of the game, whole and per thread, as a percentage of one
#   core (from /proc/PID/task/*/schedstat, in nanoseconds);
# - its wake-ups a second: voluntary and involuntary context switches of all
#   its threads (/proc/PID/task/*/status);
# - the X server's CPU on its behalf: the Xvfb's CPU while the game runs,
#   less the Xvfb's CPU over as long a time with no game, measured just
#   before.
#
#   bench/idle_cpu.sh [BUILD_DIR...]
#
# GAMEARGS gives the game options, e.g. GAMEARGS=--menu for the idle level
# select.
cd "$(dirname "$0")/.."
. bench/lib.sh
SECONDS_MEASURED=${SECONDS_MEASURED:-10}

# "cpu_ns switches" of one task (a thread, or a whole process).
taskstat()
{
    local ns sw
    ns=$(cut -d' ' -f1 "$1/schedstat" 2>/dev/null) || ns=0
    sw=$(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$1/status" 2>/dev/null) || sw=0
    echo "$ns $sw"
}

# Every thread of the game: "tid name cpu_ns switches", one a line.
threadstats()
{
    local task
    for task in /proc/"$GPID"/task/*; do
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" "$(taskstat "$task")"
    done
}

xcpu() { taskstat "/proc/$XPID" | cut -d' ' -f1; }

start_xvfb
sleep 1
for b in "${BUILDS[@]}"; do
    # The server alone.
    x0=$(xcpu); t0=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    x1=$(xcpu); t1=$(date +%s%N)
    xalone=$(awk -v c=$((x1 - x0)) -v w=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / w }')

    start_game "$b" ./game ${GAMEARGS:-}
    sleep 1                                    # past start-up
    threadstats >"$WORK/before"
    x0=$(xcpu); t0=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    threadstats >"$WORK/after"
    x1=$(xcpu); t1=$(date +%s%N)
    stop_game

    echo "$b:"
    awk -v w=$((t1 - t0)) -v xc=$((x1 - x0)) -v xalone="$xalone" '
        NR == FNR { cpu[$1] = $3; sw[$1] = $4; next }
        ($1 in cpu) {
            c = $3 - cpu[$1]; s = $4 - sw[$1]
            line[++n] = sprintf("  thread %-8s %-16s %6.3f %% of a core  %7.1f wake-ups/s", $1, $2,
                                100 * c / w, s * 1e9 / w)
            tc += c; ts += s
        }
        END {
            printf "  game: %.3f %% of a core, %.1f wake-ups/s; X server for it: %.3f %% of a core" \
                   " (%.3f %% with the game, %.3f %% without)\n",
                   100 * tc / w, ts * 1e9 / w, 100 * xc / w - xalone, 100 * xc / w, xalone
            for (i = 1; i <= n; ++i)
                print line[i]
        }' "$WORK/before" "$WORK/after"
done
