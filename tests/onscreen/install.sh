# The installed game: `cmake --install` into a prefix of its own puts the
# program, its sounds and demos, desktop entry, icon, manual page, README and
# AppStream metadata where a Debian game has them, and the installed program
# started from another directory finds its sounds (it names each one it misses
# on standard error, and only those). The build tree's game finds its own from
# anywhere too.
#
#   install.sh GAMEDIR FRAMEDUMP WORKDIR CMAKE
. "$(dirname "$0")/rig.sh"
CMAKE=$4

PREFIX=$WORK/prefix
"$CMAKE" --install "$GAMEDIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$WORK/install.log")"

[ -x "$PREFIX/games/ports" ] || fail "no program $PREFIX/games/ports"
for name in boulderdrop dead finish port shoot; do
    [ -s "$PREFIX/share/games/ports/wavs/$name.wav" ] || fail "no sound share/games/ports/wavs/$name.wav"
done
if [ -d "$(dirname "$0")/../../levels" ]; then
    for file in "$(dirname "$0")"/../../levels/*.txt; do
        cmp -s "$file" "$PREFIX/share/games/ports/levels/$(basename "$file")" \
            || fail "level file $(basename "$file") not installed"
    done
fi
pass "the program is games/ports, its sounds are in share/games/ports/wavs"

DESKTOP=$PREFIX/share/applications/ports.desktop
[ -f "$DESKTOP" ] || fail "no desktop entry share/applications/ports.desktop"
out=$(desktop-file-validate "$DESKTOP" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=ports --menu' "$DESKTOP" && grep -qx 'Icon=ports' "$DESKTOP" \
    || fail "the desktop entry does not start ports on the level select with its icon"
pass "the desktop entry is valid and starts ports on the level select"

icons=0
for icon in "$PREFIX"/share/icons/hicolor/*/apps/ports.png; do
    [ -f "$icon" ] || continue
    size=${icon#"$PREFIX"/share/icons/hicolor/}
    size=${size%%/*}
    got=$(identify -format '%wx%h' "$icon" 2>/dev/null)
    [ "$got" = "$size" ] || fail "icon $size is $got"
    icons=$((icons + 1))
done
[ "$icons" -gt 0 ] || fail "no icon in share/icons/hicolor"
# The 128 x 128 icon is level 0 at 8 pixels a cell, with both ports open:
# it holds port A (red) and port B (blue), the player (green) and the exit.
icon=$PREFIX/share/icons/hicolor/128x128/apps/ports.png
[ -f "$icon" ] || fail "no 128x128 icon"
for colour in FF0000 0000FF 00FF00 FFFF00 FFFFFF; do
    convert "$icon" -depth 8 -format %c histogram:info: | grep -qi "#$colour" \
        || fail "the icon has no #$colour"
done
pass "$icons icons of the sizes their directories say, drawn with both ports open"

MANPAGE=$PREFIX/share/man/man6/ports.6
[ -f "$MANPAGE" ] || fail "no manual page share/man/man6/ports.6"
out=$(MANWIDTH=80 man --warnings -l "$MANPAGE" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man warns: $out"
for section in NAME SYNOPSIS OPTIONS KEYS FILES "EXIT STATUS"; do
    MANWIDTH=80 man -l "$MANPAGE" 2>/dev/null | grep -qx "$section" || fail "the manual page has no $section"
done
# It names the README where the install rules put it (under the prefix the
# build was configured for, the same place as under this one).
readme=$(MANWIDTH=200 man -l "$MANPAGE" 2>/dev/null | sed -n '/^SEE ALSO/,$p' | grep -o '/[^ ]*README[^ ]*' | sed 's/\.$//')
case $readme in
    */share/doc/ports/README.md) ;;
    *) fail "the manual page names the README as '$readme'" ;;
esac
cmp -s "$(dirname "$0")/../../README.md" "$PREFIX/share/doc/ports/README.md" || fail "no README in share/doc/ports"
pass "the manual page renders without warnings and names the README, installed in share/doc/ports"

demos=0
for demo in "$(dirname "$0")"/../../demos/*.demo; do
    cmp -s "$demo" "$PREFIX/share/games/ports/demos/$(basename "$demo")" \
        || fail "demo $(basename "$demo") is not in share/games/ports/demos"
    demos=$((demos + 1))
done
[ "$demos" -gt 0 ] || fail "the sources have no demos"
pass "the $demos walkthrough demos are in share/games/ports/demos"

# The AppStream metadata (without the network: --no-net leaves out fetching
# the screenshots), with the desktop entry it launches.
[ -f "$PREFIX/share/metainfo/io.github.ports.Ports.metainfo.xml" ] || fail "no AppStream metadata in share/metainfo"
status=0
out=$(appstreamcli validate-tree --no-net "$PREFIX" 2>&1) || status=$?
[ "$status" = 0 ] && ! printf '%s\n' "$out" | grep -q '^ *[EW]: ' || fail "appstreamcli validate-tree: $out"
pass "the AppStream metadata is valid"

# play DIR PROGRAM: starts the program in DIR, sees level 0, ends it with Esc.
play()
{
    start_game "$1" "$2"
    await level0
    stop_game
    [ "$STATUS" = 0 ] || fail "$2 ended with status $STATUS, not 0"
    check_messages '^ports: sound file'
}

use_testclock
start_xvfb
frame level0 0 -
mkdir "$WORK/elsewhere"

play "$WORK/elsewhere" "$PREFIX/games/ports"
[ -z "$(sounds_missing)" ] || fail "the installed game missed its sounds: $(cat "$GAMELOG")"
pass "the installed game started from another directory loads all its sounds"

rm "$PREFIX/share/games/ports/wavs/port.wav"
play "$WORK/elsewhere" "$PREFIX/games/ports"
missing=$(sounds_missing)
[ "$missing" = "wavs/port.wav " ] || fail "with port.wav removed the game named '$missing': $(cat "$GAMELOG")"
[ "$(grep -c '^ports: ' "$GAMELOG")" = 1 ] || fail "more than one line about the missing sound: $(cat "$GAMELOG")"
pass "with one sound removed it names that one, in one line, and plays"

# The build tree's game, started from the top of the tree or anywhere else.
play "$WORK/elsewhere" "$GAMEDIR/game"
[ -z "$(sounds_missing)" ] || fail "the build tree's game missed its sounds: $(cat "$GAMELOG")"
pass "the build tree's game started from another directory loads all its sounds"

# The installed game's level select plays the walkthroughs installed with it:
# W on level 0 shows its frames in the viewer (paused with Space a few
# passes in, so that the screen holds one while the screenshots are
# compared).
"$FRAMEDUMP" --viewer "$PREFIX/share/games/ports/demos/level00.demo" "$WORK/walk-%d.bmp" >/dev/null ||
    fail "framedump --viewer of the walkthrough"
export XDG_DATA_HOME=$WORK/data
"$FRAMEDUMP" --select 0 "$WORK/menu.bmp" || fail "framedump --select"
start_game "$WORK/elsewhere" "$PREFIX/games/ports" --menu
await menu
tap w
step 3
tap space                                # the viewer pauses, and its frame stays
shot "$WORK/watching.png"
seen=
frames=$(ls "$WORK"/walk-*.bmp | wc -l)
for n in $(seq 0 $((frames - 1))); do
    [ "$(differ "$WORK/watching.png" "$WORK/walk-$n.bmp")" = 0 ] && seen=walk-$n && break
done
[ -n "$seen" ] || fail "W on the installed game's level select showed no frame of level 0's walkthrough (see $WORK/watching.png)"
stop_game
pass "the installed game's level select plays level 0's walkthrough ($(basename "$seen"))"
