# The program starts, shows level 0 as the headless drawing makes it, and ends
# on Esc; without its sound files or a sound card it still plays; without a
# display it stops with a message.
. "$(dirname "$0")/rig.sh"

use_testclock
start_xvfb

# Level 0 at rest: the frame of its first tick.
frame level0 0 -
start_game "$GAMEDIR" ./game
await level0
pass "the screen shows level 0 as drawn headless"
stop_game
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS, not 0"
pass "Esc ends the game with status 0"
check_messages

# A copy of the program with no wavs/ beside it and no installed data: the
# samples are missing, it names each of them once on standard error, and the
# shots that play sounds (the shot and the port it opens) still work.
mkdir "$WORK/nowavs"
cp "$GAMEDIR/game" "$WORK/nowavs/game"
: >"$XMESSAGES"
frame nowavs 0 - S -*3
start_game "$WORK/nowavs" ./game
await level0
hold s
await nowavs
expect_cell "$WORK/nowavs.png" 5 12 FF0000 "port A under the player"
stop_game
[ "$STATUS" = 0 ] || fail "without its sound files the game ended with status $STATUS, not 0"
missing=$(sounds_missing)
[ "$missing" = "wavs/boulderdrop.wav wavs/dead.wav wavs/finish.wav wavs/port.wav wavs/shoot.wav " ] \
    || fail "without its sound files the game named: '$missing'"
pass "without its sound files the game names each once, plays and ends with status 0"
check_messages '^ports: sound file'

# No sound card: the sound driver is forced to ALSA through the library's
# configuration file. Where ALSA has no card (as under Xvfb here), the game
# says so in one line of its own on its standard error, the sound library's
# own complaints stay off the terminal, no message box waits for a click,
# and the game plays as before, silent.
# The home is a folder of its own under /tmp: the library does not find its
# configuration file under a home whose path has spaces or letters that are
# not ASCII, as the build tree's may.
HOMEDIR=$(mktemp -d /tmp/ports-home.XXXXXX) || fail "cannot make a home under /tmp"
trap 'rm -rf "$HOMEDIR"; cleanup' EXIT
printf '[sound]\ndigi_card = ALSA\n' >"$HOMEDIR/.allegrorc"
: >"$XMESSAGES"
start_game "$GAMEDIR" env HOME="$HOMEDIR" ./game
await level0
hold s
await nowavs
stop_game
[ "$STATUS" = 0 ] || fail "without sound the game ended with status $STATUS, not 0"
[ -s "$XMESSAGES" ] && fail "a message box about the sound: $(cat "$XMESSAGES")"
grep -q '^ALSA lib' "$GAMELOG" && fail "the sound library's own lines reached the terminal"
if grep -q '[0-9]' /proc/asound/cards 2>/dev/null; then
    [ ! -s "$GAMELOG" ] || check_messages
    pass "this machine has a sound card; the game plays and ends with status 0"
else
    [ "$(wc -l <"$GAMELOG")" = 1 ] && grep -q '^Error initialising sound system' "$GAMELOG" \
        || fail "without a sound card the game's standard error reads: $(cat "$GAMELOG")"
    pass "without a sound card the game says so in one line, plays and ends with status 0"
fi

# No display: one line on standard error that says what is wrong, then
# status 255 (exit(-1)), not a crash. DISPLAY unset: it says so. DISPLAY
# naming a display where no X server answers: it names that display.
cleanup
nodisplay
[ "$status" = 255 ] || fail "without a display the game ended with status $status, not 255"
[ ! -s "$GAMEOUT" ] && [ "$(wc -l <"$GAMELOG")" = 1 ] && grep -q 'no display: DISPLAY is not set' "$GAMELOG" \
    || fail "with DISPLAY unset the game said: $(cat "$GAMEOUT" "$GAMELOG")"
pass "with DISPLAY unset the game says so and ends with status 255"
absent=7391
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
status=0
(cd "$GAMEDIR" && DISPLAY=:$absent PATH="$WORK/bin:$PATH" timeout -s TERM 20 ./game) \
    >"$GAMEOUT" 2>"$GAMELOG" </dev/null || status=$?
[ "$status" = 255 ] || fail "with DISPLAY=:$absent the game ended with status $status, not 255"
[ ! -s "$GAMEOUT" ] && [ "$(wc -l <"$GAMELOG")" = 1 ] && grep -qF "cannot open the display ':$absent'" "$GAMELOG" \
    || fail "with DISPLAY=:$absent the game said: $(cat "$GAMEOUT" "$GAMELOG")"
pass "with DISPLAY naming a display where no X server answers, the game names it and ends with status 255"
