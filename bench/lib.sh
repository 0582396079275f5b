# What the benchmarks of the real game share, sourced by them from the top of
# the repository: building a build tree, an Xvfb of their own, starting and
# ending the game. Each benchmark takes build directories as arguments
# (default: build) and measures them side by side in one run, so that the
# machine's load moves all of them alike; the first one must be a build of
# this tree when the benchmark uses bench/xprobe.

set -eu

BUILDS=("$@")
[ ${#BUILDS[@]} -gt 0 ] || BUILDS=(build)
for b in "${BUILDS[@]}"; do
    [ -d "$b" ] || [ "$b" = build ] || { echo "no build directory $b" >&2; exit 2; }
done

# build_tree DIR TARGET...: configures DIR from its own sources if needed
# (for a directory other than build/, the sources it was configured from)
# and builds the targets.
build_tree()
{
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        if [ "$dir" = build ]; then
            tools/setup test
        else
            cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        fi
    fi
    cmake --build "$dir" -j2 --target "$@" >/dev/null 2>&1 || cmake --build "$dir" -j2 --target "$@"
}

for b in "${BUILDS[@]}"; do
    build_tree "$b" game wavs
    # Builds from before `game --level` started levels with a test program.
    if cmake --build "$b" --target help | grep ' levelgame$' >/dev/null; then
        build_tree "$b" levelgame
    fi
done
if [ -n "${NEED_XPROBE:-}" ]; then
    build_tree "${BUILDS[0]}" xprobe
    XPROBE=$(cd "${BUILDS[0]}" && pwd)/bench/xprobe
fi

WORK=$(mktemp -d)
XPID=
GPID=

# Whether process $1 has ended (a child not yet reaped is a zombie).
gone()
{
    [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]
}

stop_pid()
{
    kill -TERM "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do
        gone "$1" && break
        sleep 0.1
    done
    gone "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
}

cleanup()
{
    [ -n "$GPID" ] && stop_pid "$GPID"
    [ -n "$XPID" ] && stop_pid "$XPID"
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# An xmessage that answers at once, so a message (no sound card) never blocks.
mkdir "$WORK/bin"
printf '#!/bin/sh\nexit 101\n' >"$WORK/bin/xmessage"
chmod +x "$WORK/bin/xmessage"
export PATH="$WORK/bin:$PATH"

start_xvfb()
{
    Xvfb -displayfd 3 -screen 0 800x600x24 -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XPID=$!
    for _ in $(seq 100); do
        grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
        sleep 0.1
    done
    grep -q '^[0-9][0-9]*$' "$WORK/display" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(cat "$WORK/display")
}

# start_game BUILD PROGRAM [ARG...]: starts a program of the build tree in
# it (beside wavs/) and waits for its window.
start_game()
{
    local dir=$1
    shift
    (cd "$dir" && exec "$@") >"$WORK/game.log" 2>&1 &
    GPID=$!
    for _ in $(seq 100); do
        xdotool search --name . >/dev/null 2>&1 && return 0
        gone "$GPID" && break
        sleep 0.1
    done
    echo "no window from $dir/$1" >&2
    exit 1
}

# stop_game: holds Esc until the game ends, or stops it.
stop_game()
{
    xdotool keydown Escape
    for _ in $(seq 50); do
        gone "$GPID" && break
        sleep 0.1
    done
    xdotool keyup Escape
    stop_pid "$GPID"
    GPID=
}

# levelprogram BUILD: the command that starts the game of BUILD on the level
# given after it.
levelprogram()
{
    if [ -x "$1/tests/onscreen/levelgame" ]; then
        echo tests/onscreen/levelgame
    else
        echo ./game --level
    fi
}
