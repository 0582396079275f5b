#!/bin/bash
# CPU use of the idle game: level 0 with no key pressed, on an Xvfb screen,
# measured over 10 s from /proc (user + system time of all its threads) as a
# percentage of one core. The target is at most 3 %.
#
#   bench/idle_cpu.sh [BUILD_DIR]     (default: build)
#
# Builds the game and its sounds first if needed.
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_MEASURED=10

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    if [ "$BUILD" = build ]; then
        tools/setup test
    else
        cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
fi
cmake --build "$BUILD" -j"$(nproc)" --target game wavs >/dev/null 2>&1 \
    || cmake --build "$BUILD" -j"$(nproc)" --target game wavs

WORK=$(mktemp -d)
XPID=
GPID=
cleanup()
{
    for pid in $GPID $XPID; do
        kill -TERM "$pid" 2>/dev/null || continue
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

# An xmessage that answers at once, so a message (no sound card) never blocks.
mkdir "$WORK/bin"
printf '#!/bin/sh\nexit 101\n' >"$WORK/bin/xmessage"
chmod +x "$WORK/bin/xmessage"

Xvfb -displayfd 3 -screen 0 800x600x24 -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$WORK/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$WORK/display")

(cd "$BUILD" && PATH="$WORK/bin:$PATH" exec ./game) >"$WORK/game.log" 2>&1 &
GPID=$!
for _ in $(seq 100); do
    xdotool search --name . >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name . >/dev/null 2>&1 || { echo "the game opened no window" >&2; exit 1; }
sleep 1                                    # past start-up

# Whether the game has ended (bash reaps its children by itself; one not
# yet reaped is a zombie).
gone()
{
    [ ! -e "/proc/$GPID/stat" ] || [ "$(sed 's/.*) //' "/proc/$GPID/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]
}

# utime + stime (fields 14 and 15 of /proc/PID/stat, in clock ticks).
cputicks()
{
    sed 's/.*) //' "/proc/$GPID/stat" | awk '{ print $12 + $13 }'
}
hz=$(getconf CLK_TCK)
t0=$(date +%s%N)
c0=$(cputicks)
sleep "$SECONDS_MEASURED"
c1=$(cputicks)
t1=$(date +%s%N)
threads=$(for task in /proc/"$GPID"/task/*; do
    printf '  thread %s (%s): %s clock ticks since start\n' "${task##*/}" "$(cat "$task/comm")" \
        "$(sed 's/.*) //' "$task/stat" | awk '{ print $12 + $13 }')"
done)

xdotool keydown Escape
for _ in $(seq 50); do
    gone && break
    sleep 0.1
done
xdotool keyup Escape
status=0
wait "$GPID" || status=$?
GPID=
[ "$status" = 0 ] || echo "warning: the game ended with status $status" >&2

awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" 'BEGIN {
    cpu = c / hz; wall = ns / 1e9
    printf "idle CPU: %.2f %% of one core (%.2f s of CPU in %.2f s; target at most 3 %%)\n", 100 * cpu / wall, cpu, wall
}'
echo "$threads"
