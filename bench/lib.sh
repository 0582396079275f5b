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

GAMEOUT=$WORK/game.out
GAMELOG=$WORK/game.log

fail()
{
    echo "$*" >&2
    exit 1
}

. tests/onscreen/xgame.sh

cleanup()
{
    [ -n "$GPID" ] && terminate "$GPID"
    [ -n "$XPID" ] && terminate "$XPID"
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
