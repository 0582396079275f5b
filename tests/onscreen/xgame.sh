# The game in an Xvfb of its own, for the on-screen tests (through rig.sh)
# and the benchmarks of the real game (through bench/lib.sh). The one that
# sources this sets WORK (a directory for the server's files), GAMEOUT and
# GAMELOG (where the game's standard output and error go), XPID and GPID
# (empty) and a function fail, which says what went wrong and exits.

# Whether process $1 has ended: bash reaps its children by itself (and keeps
# their status for "wait"); one not yet reaped is a zombie.
gone()
{
    [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]
}

# Sends SIGTERM to process $1, then SIGKILL if it has not ended in 3 s.
terminate()
{
    kill -TERM "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do
        gone "$1" && break
        sleep 0.1
    done
    gone "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
    return 0
}

# Starts an Xvfb of its own on the first free display; it tells its display
# number through a file descriptor once it accepts clients. Without -noreset
# the server resets whenever its last client leaves, and a client that
# connects meanwhile (the game starting while xdotool polls for its window)
# is refused. The screen is 800 x 600 unless a size (e.g. 1600x1200) is given.
start_xvfb()
{
    Xvfb -displayfd 3 -screen 0 "${1:-800x600}x24" -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XPID=$!
    for _ in $(seq 100); do
        grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
        gone "$XPID" && break
        sleep 0.1
    done
    grep -q '^[0-9][0-9]*$' "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=:$(cat "$WORK/display")
}

# start_game DIR PROGRAM [ARG...]: starts the program in directory DIR (the
# game finds its wavs/ beside itself, whatever DIR is), with $WORK/bin first
# on its PATH, and waits for its window.
start_game()
{
    local dir=$1
    shift
    (cd "$dir" && PATH="$WORK/bin:$PATH" exec "$@") >"$GAMEOUT" 2>"$GAMELOG" &
    GPID=$!
    for _ in $(seq 100); do
        xdotool search --name . >/dev/null 2>&1 && return 0
        gone "$GPID" && break
        sleep 0.1
    done
    fail "no window from $*"
}

# await_end SECONDS: waits up to SECONDS for the game to end and sets STATUS
# to its exit status; a game still running then is stopped, and STATUS is
# "running".
await_end()
{
    for _ in $(seq $(($1 * 10))); do
        gone "$GPID" && break
        sleep 0.1
    done
    if gone "$GPID"; then
        STATUS=0
        wait "$GPID" || STATUS=$?
    else
        STATUS=running
        terminate "$GPID"
    fi
    GPID=
}

# stop_game: holds Esc until the game ends (at most 5 s) and sets STATUS to
# its exit status; a game that does not end is stopped, and STATUS is
# "running".
stop_game()
{
    xdotool keydown Escape
    await_end 5
    xdotool keyup Escape
}
