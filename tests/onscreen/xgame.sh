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

# The clock a test drives (PORTS_TESTCLOCK, README: Tests): after
# use_testclock, every game start_game starts runs its first pass at once and
# each later one only when the test steps it, so that the game moves exactly
# as far as the test says, however slowly the test's screenshots come on a
# busy machine. Without it the game runs on its own clock, as a player's
# does (the tests of the game's speed, and the benchmarks).
TESTCLOCK=
CLOCK=          # the descriptor on which the test holds the steps' FIFO open
use_testclock()
{
    TESTCLOCK=yes
}
use_gameclock()
{
    TESTCLOCK=
}

# newclock: the clock of the game about to start: $WORK/clock/steps, a FIFO
# the test holds open for writing (so that the game ends, rather than waits
# for ever, once the test has gone), and $WORK/clock/passes, where the game
# counts the passes it has run and shown.
newclock()
{
    if [ -n "$CLOCK" ]; then
        exec {CLOCK}>&-
        CLOCK=
    fi
    rm -rf "$WORK/clock"
    mkdir "$WORK/clock"
    mkfifo "$WORK/clock/steps"
    : >"$WORK/clock/passes"
    exec {CLOCK}<>"$WORK/clock/steps"
}

# passes_shown: how many passes the game on the test clock has run, each
# with its frame on the screen.
passes_shown()
{
    local lines=()
    [ -f "$WORK/clock/passes" ] && mapfile -t lines <"$WORK/clock/passes"
    echo "${#lines[@]}"
}

# step [N]: the game runs N more passes (default 1); step returns once it
# has shown them, or has ended. Nothing on the game's own clock.
step()
{
    [ -n "$TESTCLOCK" ] && [ -n "$CLOCK" ] || return 0
    local n=${1:-1} want end
    want=$(($(passes_shown) + n))
    printf "%${n}s" "" >&"$CLOCK"
    end=$((SECONDS + 120 + n / 10))
    while [ "$(passes_shown)" -lt "$want" ]; do
        [ -n "$GPID" ] && gone "$GPID" && return 0
        [ $SECONDS -lt $end ] || fail "the game showed $(passes_shown) passes, not $want, in $((120 + n / 10)) s"
        sleep 0.02
    done
}

# tick: lets the game move on while a test waits for something: a pass on
# the test clock, a tenth of a second on the game's own.
tick()
{
    if [ -n "$TESTCLOCK" ] && [ -n "$GPID" ]; then step 1; else sleep 0.1; fi
}

# start_game DIR PROGRAM [ARG...]: starts the program in directory DIR (the
# game finds its wavs/ beside itself, whatever DIR is), with $WORK/bin first
# on its PATH, and waits for its window (and on the test clock, for its
# first frame).
start_game()
{
    local dir=$1
    shift
    [ -z "$TESTCLOCK" ] || newclock
    (
        cd "$dir" || exit 127
        [ -z "$CLOCK" ] || exec {CLOCK}>&-
        [ -z "$TESTCLOCK" ] || export PORTS_TESTCLOCK=$WORK/clock
        PATH="$WORK/bin:$PATH" exec "$@"
    ) >"$GAMEOUT" 2>"$GAMELOG" &
    GPID=$!
    local end=$((SECONDS + 60))
    until xdotool search --name . >/dev/null 2>&1; do
        gone "$GPID" && fail "no window from $*"
        [ $SECONDS -lt $end ] || fail "no window from $* in 60 s"
        sleep 0.1
    done
    [ -n "$TESTCLOCK" ] || return 0
    until [ "$(passes_shown)" -ge 1 ]; do
        gone "$GPID" && fail "$* ended before its first frame"
        [ $SECONDS -lt $end ] || fail "no first frame from $* in 60 s"
        sleep 0.05
    done
}

# await_end SECONDS: waits up to SECONDS of the game's time for the game to
# end and sets STATUS to its exit status; a game still running then is
# stopped, and STATUS is "running". On the test clock the game is stepped
# meanwhile, ten passes a second.
await_end()
{
    local i
    for i in $(seq $(($1 * 10))); do
        gone "$GPID" && break
        tick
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

# stop_game: holds Esc until the game ends (at most 5 s of its time) and
# sets STATUS to its exit status; a game that does not end is stopped, and
# STATUS is "running".
stop_game()
{
    xdotool keydown Escape
    await_end 5
    xdotool keyup Escape
}
