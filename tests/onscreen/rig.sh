# The on-screen rig, sourced by every on-screen test:
#   . rig.sh GAMEDIR FRAMEDUMP WORKDIR
# GAMEDIR holds the game and its wavs/, FRAMEDUMP is the headless replayer,
# WORKDIR is emptied and receives the screenshots, frames and logs (kept
# after the test, to look at when it fails).
#
# The game runs on an Xvfb server of its own, keys come from xdotool and
# screenshots from ImageMagick. Xvfb and the game are stopped on every exit.

set -u

if [ $# -lt 3 ]; then
    echo "usage: $0 GAMEDIR FRAMEDUMP WORKDIR" >&2
    exit 2
fi
GAMEDIR=$1
FRAMEDUMP=$2
WORK=$3

rm -rf "$WORK"
mkdir -p "$WORK/bin"
# No keys file and no settings of the player's: the game's own keys, and
# the front end as it first starts.
export XDG_CONFIG_HOME=$WORK/config

# Allegro shows its messages with xmessage, found through PATH, and waits for
# the box to be closed. This stand-in records the text and answers "OK" (101)
# at once, so a message never blocks a test.
XMESSAGES=$WORK/xmessages.log
: >"$XMESSAGES"
cat >"$WORK/bin/xmessage" <<EOF
#!/bin/sh
for arg; do last=\$arg; done
printf '%s\n@@\n' "\$last" >>"$XMESSAGES"
exit 101
EOF
chmod +x "$WORK/bin/xmessage"

XPID=
GPID=
GAMELOG=$WORK/game.log   # the game's standard error
GAMEOUT=$WORK/game.out   # and its standard output

. "$(dirname "${BASH_SOURCE[0]}")/xgame.sh"

# Stops the game (Esc while its screen is there, else SIGTERM, which the
# library's handler turns into an abort) and the Xvfb.
cleanup()
{
    if [ -n "$GPID" ] && [ -n "$XPID" ] && ! gone "$GPID" && ! gone "$XPID"; then
        xdotool keydown Escape 2>/dev/null
        for _ in $(seq 20); do
            gone "$GPID" && break
            [ -z "$CLOCK" ] || printf ' ' >&"$CLOCK" 2>/dev/null
            sleep 0.1
        done
        xdotool keyup Escape 2>/dev/null
    fi
    [ -n "$GPID" ] && terminate "$GPID"
    [ -n "$XPID" ] && terminate "$XPID"
    GPID=
    XPID=
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fail()
{
    echo "FAIL: $*" >&2
    if [ -n "$GPID" ] && gone "$GPID"; then
        local status=0
        wait "$GPID" || status=$?
        echo "(the game had ended with status $status)" >&2
        GPID=
    fi
    if [ -n "$XPID" ] && gone "$XPID"; then
        echo "(the Xvfb had ended: $(cat "$WORK/xvfb.log"))" >&2
    fi
    if [ -s "$GAMEOUT" ]; then
        echo "--- game output:" >&2
        cat "$GAMEOUT" >&2
    fi
    if [ -s "$GAMELOG" ]; then
        echo "--- game errors:" >&2
        cat "$GAMELOG" >&2
    fi
    if [ -s "$XMESSAGES" ]; then
        echo "--- messages:" >&2
        cat "$XMESSAGES" >&2
    fi
    exit 1
}

pass()
{
    echo "ok: $*"
}

# hold KEY...: holds the keys together for two passes, long enough for the
# game to see them (X key names, e.g. s, Shift_L, Left), then leaves them up
# for a pass, so that a pass sees them up before the next press (the beam
# fires once per press). On the game's own clock: 0.25 s, then 0.2 s.
hold()
{
    xdotool keydown "$@"
    if [ -n "$TESTCLOCK" ]; then step 2; else sleep 0.25; fi
    local keys=() k
    for k; do keys=("$k" "${keys[@]}"); done
    xdotool keyup "${keys[@]}"
    if [ -n "$TESTCLOCK" ]; then step 1; else sleep 0.2; fi
}

# frame NAME LEVEL [TOKEN...]: the headless frame at the end of a demo
# written as its tokens (see framedump.cpp), saved as $WORK/NAME.bmp.
frame()
{
    local name=$1
    shift
    "$FRAMEDUMP" "$1" "$WORK/$name.bmp" "${@:2}" >"$WORK/$name.trace" || fail "framedump $*"
}

# frames NAME LEVEL [TOKEN...]: the same, keeping the frame of every pass as
# $WORK/NAME-P.bmp (P from 1).
frames()
{
    local name=$1
    shift
    "$FRAMEDUMP" "$1" "$WORK/$name-%d.bmp" "${@:2}" >"$WORK/$name.trace" || fail "framedump $*"
}

# passof NAME TEXT: the first pass of timeline NAME whose trace line
# contains TEXT (e.g. "beam 8 11"); empty if none.
passof()
{
    grep -m1 -- "$2\( \|\$\)" "$WORK/$1.trace" | cut -d' ' -f2
}

shot()
{
    import -window root "$1" 2>/dev/null
}

# Number of pixels in which two pictures differ (empty on error).
differ()
{
    compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//'
}

# wait_for WHAT SECONDS COMMAND...: runs COMMAND until it succeeds, letting
# the game move on between tries (tick): for at most SECONDS of the game's
# time on the test clock (ten passes a second), or, on the game's own clock,
# SECONDS of the test's, three times over on a machine that is busy. Fails
# with WHAT when the time is up or the game has ended (with the pixels that
# differed, when COMMAND set DIFFERS).
wait_for()
{
    local what=$1 limit=$2 tries=0
    shift 2
    local end=$((SECONDS + 3 * limit))
    DIFFERS=
    until "$@"; do
        [ -z "$GPID" ] || ! gone "$GPID" || fail "the game ended while waiting: $what"
        if [ -n "$TESTCLOCK" ]; then
            [ $tries -lt $((limit * 10)) ] || fail "$what, after $tries passes${DIFFERS:+ ($DIFFERS pixels differ)}"
        else
            [ $SECONDS -lt $end ] || fail "$what, after $((3 * limit)) s${DIFFERS:+ ($DIFFERS pixels differ)}"
        fi
        tries=$((tries + 1))
        tick
    done
}

# shows NAME: a screenshot ($WORK/NAME.png) equals $WORK/NAME.bmp pixel for
# pixel; DIFFERS is how many pixels differ.
shows()
{
    shot "$WORK/$1.png"
    DIFFERS=$(differ "$WORK/$1.png" "$WORK/$1.bmp")
    [ "$DIFFERS" = 0 ]
}

# await NAME [SECONDS]: takes screenshots ($WORK/NAME.png) until one equals
# $WORK/NAME.bmp pixel for pixel, for at most SECONDS (default 10; see
# wait_for). On the test clock a screenshot follows every pass, so that a
# frame shown for one pass is seen.
await()
{
    wait_for "the screen never showed frame $1 (see $WORK/$1.png)" "${2:-10}" shows "$1"
}

# cell PICTURE X Y: the colour (RRGGBB) of level cell (X, Y) in a picture,
# or "mixed" when its 10 x 10 pixels are not all one colour.
cell()
{
    local out
    out=$(convert "$1" -crop "10x10+$((10 * $2 + 300))+$((10 * $3 + 200))" +repage \
        -depth 8 -format '%k %[hex:p{0,0}]' info:)
    case $out in
        "1 "*) echo "${out#1 }" | cut -c1-6 ;;
        *) echo mixed ;;
    esac
}

# locate PICTURE RRGGBB: the level cell "X Y" that holds the colour, when
# exactly one whole cell does; empty otherwise.
locate()
{
    local box x y
    box=$(convert "$1" -fill black +opaque "#$2" -format '%@' info: 2>/dev/null)
    case $box in
        10x10+*+*) ;;
        *) return 0 ;;
    esac
    x=${box#10x10+}
    y=${x#*+}
    x=${x%+*}
    [ $(((x - 300) % 10)) = 0 ] && [ $(((y - 200) % 10)) = 0 ] || return 0
    echo "$(((x - 300) / 10)) $(((y - 200) / 10))"
}

# expect_cell PICTURE X Y RRGGBB WHAT
expect_cell()
{
    local got
    got=$(cell "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "cell ($2,$3) is $got, not $4 ($5)"
}

# check_messages [PATTERN]: what the game said besides its work: no message
# box, and on its standard error at most the one line about the sound (there
# is no sound card under Xvfb, so that one may come), besides lines matching
# PATTERN, which the caller has checked.
check_messages()
{
    [ -s "$XMESSAGES" ] && fail "unexpected message box: $(cat "$XMESSAGES")"
    local said other
    if [ $# -gt 0 ]; then said=$(grep -v -e "$1" "$GAMELOG"); else said=$(cat "$GAMELOG"); fi
    other=$(printf '%s\n' "$said" | grep -v -e '^Error initialising sound system' -e '^No sound device found' -e '^$')
    [ -z "$other" ] || fail "unexpected lines on the game's standard error: $other"
    [ "$(printf '%s\n' "$said" | grep -c .)" -le 1 ] || fail "more than one line about the sound: $(cat "$GAMELOG")"
}

# sounds_missing: the sound files the game said (in GAMELOG) it could not
# load, sorted, each followed by a space.
sounds_missing()
{
    grep '^ports: sound file' "$GAMELOG" | sed 's/^ports: sound file \([^ ]*\) .*/\1/' | sort | tr '\n' ' '
}

# nodisplay [ARG...]: runs ./game ARG... in GAMEDIR without a display (at
# most 20 s), its output in GAMEOUT and GAMELOG, and sets status to its exit
# status. A game that opened its screen there would end with 255.
nodisplay()
{
    status=0
    (cd "$GAMEDIR" && env -u DISPLAY PATH="$WORK/bin:$PATH" timeout -s TERM 20 ./game "$@") \
        >"$GAMEOUT" 2>"$GAMELOG" </dev/null || status=$?
}

# without_time LINE: a replay's closing line without its ", N ms".
without_time()
{
    printf '%s\n' "$1" | sed 's/, [0-9][0-9]* ms//'
}

# check_timedemo DIR PROGRAM DEMO EXPECTED: runs PROGRAM --timedemo DEMO in
# directory DIR (at most 40 s), its output in GAMEOUT and GAMELOG. It must end
# with status 0 and print EXPECTED (the headless replay's "demo:" line) with
# ", N ms" after the player's cell; sets GOT to what it printed.
check_timedemo()
{
    local status=0
    (cd "$1" && PATH="$WORK/bin:$PATH" timeout -s TERM 40 "$2" --timedemo "$3") \
        >"$GAMEOUT" 2>"$GAMELOG" || status=$?
    [ "$status" = 0 ] || fail "--timedemo $3 ended with status $status"
    GOT=$(cat "$GAMEOUT")
    case $GOT in
        "demo: "*" passes, "*" step"*", level "*", player "*" "*", "*" ms"*) ;;
        *) fail "--timedemo ends with '$GOT', not a replay's closing line with its time" ;;
    esac
    [ "$(without_time "$GOT")" = "$4" ] || fail "--timedemo ends with '$GOT', headless with '$4'"
}

# tap KEY: a press and a release sent together, a few milliseconds apart:
# between two passes of the game, which come 100 ms apart. The game counts
# it in the next pass, once. On the test clock that pass is run.
tap()
{
    xdotool keydown "$1" keyup "$1"
    step 1
}

# level0_frames: draws the frames that play_level0 waits for: "through"
# (the player out of port B at (16,11)), "walk1" to "walk5" (one to five
# steps Left from there), "exit" (six steps Left, on the Exit) and "level1"
# (level 1's first frame).
level0_frames()
{
    frame through 0 - S -*3 LSHIFT+D -*20
    for i in 1 2 3 4 5; do
        frame "walk$i" 0 - S -*3 LSHIFT+D -*20 "LEFT*$i"
    done
    frame exit 0 - S -*3 LSHIFT+D -*20 LEFT*6
    frame level1 1 -
}

# play_level0: plays level 0 through with real keys, as its walkthrough
# does: port A under the player, port B in the right wall, the fall through
# them, then six steps Left to the exit; waits for level 1's first frame.
# Each step is a tap, seen on the screen before the next one, so that no key
# is down when level 1 begins, however slow the screenshots. The caller has
# drawn the frames it waits for with level0_frames.
play_level0()
{
    hold s
    hold Shift_L d
    await through
    for i in 1 2 3 4 5; do
        tap Left
        await "walk$i"
    done
    tap Left
    await level1 10
}
