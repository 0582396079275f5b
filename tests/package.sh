# The Debian package: dpkg-buildpackage on a clean copy of the sources (the
# files git tracks, as a fresh clone has them, without any build tree), then
# lintian, appstreamcli and desktop-file-validate on what it built, with no
# error and no warning. The package is unpacked with dpkg-deb: it holds what
# `cmake --install` installs, the README and the changelog, its version is the
# one the game prints and the metadata's latest release, and its game, started
# from another directory, shows level 0 with its sounds found.
#
#   package.sh GAMEDIR FRAMEDUMP WORKDIR SOURCEDIR
. "$(dirname "$0")/onscreen/rig.sh"
. "$(dirname "$0")/copytree.sh"
SOURCE=$4

# The copy, as a fresh clone has the sources.
DEB=$WORK/deb
COPY=$DEB/ports
mkdir -p "$COPY"
copysources "$SOURCE" "$COPY" || fail "cannot copy the sources of $SOURCE"
[ ! -e "$COPY/build" ] || fail "the copy has a build directory"

start=$SECONDS
(cd "$COPY" && DEB_BUILD_OPTIONS=parallel=2 dpkg-buildpackage -us -uc -b) >"$WORK/build.log" 2>&1 \
    || fail "dpkg-buildpackage failed (the whole log: $WORK/build.log):
$(tail -n 30 "$WORK/build.log")"
grep -q '^\[  PASSED  \]' "$WORK/build.log" || fail "the package build ran no unit tests (see $WORK/build.log)"
pass "dpkg-buildpackage -b built the package and passed the unit tests in $((SECONDS - start)) s"

# What to expect, read from the changelog by dpkg's own parser: the package's
# version, and the game's, which is that without the epoch and the revision.
CHANGELOG=$COPY/debian/changelog
VERSION=$(dpkg-parsechangelog -l "$CHANGELOG" -S Version) || fail "dpkg-parsechangelog failed"
UPSTREAM=${VERSION#*:}
UPSTREAM=${UPSTREAM%-*}
RELEASED=$(date -u -d "$(dpkg-parsechangelog -l "$CHANGELOG" -S Date)" +%F) || fail "no date in the changelog"
ARCH=$(dpkg --print-architecture)
PACKAGE=$DEB/ports_${VERSION#*:}_$ARCH.deb
CHANGES=$DEB/ports_${VERSION#*:}_$ARCH.changes
[ -f "$PACKAGE" ] || fail "no package $(basename "$PACKAGE"); built: $(ls "$DEB")"
[ "$(dpkg-deb -f "$PACKAGE" Version)" = "$VERSION" ] || fail "the package's version is not $VERSION"
pass "built $(basename "$PACKAGE"), $(stat -c %s "$PACKAGE") bytes, installed size $(dpkg-deb -f "$PACKAGE" Installed-Size) KiB"

# lintian on the .changes: the package, its debug symbols and the build
# information. Its notes (I:) are shown, not counted.
status=0
lintian --info --fail-on error,warning "$CHANGES" >"$WORK/lintian.log" 2>"$WORK/lintian.err" || status=$?
cat "$WORK/lintian.log"
[ "$status" = 0 ] || fail "lintian ended with status $status: $(cat "$WORK/lintian.log" "$WORK/lintian.err")"
! grep -q '^[EW]: ' "$WORK/lintian.log" || fail "lintian reports errors or warnings"
pass "lintian: no error and no warning"

ROOT=$WORK/root
dpkg-deb -x "$PACKAGE" "$ROOT" || fail "dpkg-deb -x failed"

# The AppStream metadata, checked alone and with the files it names (the
# desktop entry it launches). There is no network here: --no-net leaves out
# the check that the screenshots and the home page can be fetched.
METAINFO=$ROOT/usr/share/metainfo/io.github.ports.Ports.metainfo.xml
[ -f "$METAINFO" ] || fail "no metadata $METAINFO; there is: $(ls "$ROOT/usr/share/metainfo" 2>&1)"
for check in validate validate-tree; do
    status=0
    if [ "$check" = validate ]; then what=$METAINFO; else what=$ROOT; fi
    out=$(appstreamcli "$check" --no-net "$what" 2>&1) || status=$?
    echo "appstreamcli $check:"
    echo "$out"
    [ "$status" = 0 ] || fail "appstreamcli $check ended with status $status"
    ! printf '%s\n' "$out" | grep -q '^ *[EW]: ' || fail "appstreamcli $check reports errors or warnings"
done
grep -q '<launchable type="desktop-id">ports.desktop</launchable>' "$METAINFO" \
    || fail "the metadata does not launch ports.desktop"
first=$(grep -m1 '<release ' "$METAINFO" | sed 's/^ *//')
[ "$first" = "<release version=\"$UPSTREAM\" date=\"$RELEASED\"/>" ] \
    || fail "the latest release is '$first', the changelog's $UPSTREAM of $RELEASED"
pass "appstreamcli: the metadata is valid; its latest release is $UPSTREAM of $RELEASED, as in the changelog"

out=$(desktop-file-validate "$ROOT/usr/share/applications/ports.desktop" 2>&1) \
    || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
pass "the desktop entry is valid"

# The files: the program and its data, the demos, the icons, the manual page,
# and the documentation that Debian keeps in /usr/share/doc/ports.
[ -x "$ROOT/usr/games/ports" ] || fail "no program /usr/games/ports"
for name in boulderdrop dead finish port shoot; do
    [ -s "$ROOT/usr/share/games/ports/wavs/$name.wav" ] || fail "no sound wavs/$name.wav"
done
cmp -s "$COPY/levels/builtin.txt" "$ROOT/usr/share/games/ports/levels/builtin.txt" \
    || fail "levels/builtin.txt is not in the data directory"
demos=0
for demo in "$COPY"/demos/*.demo; do
    cmp -s "$demo" "$ROOT/usr/share/games/ports/demos/$(basename "$demo")" \
        || fail "demo $(basename "$demo") is not in /usr/share/games/ports/demos"
    demos=$((demos + 1))
done
[ "$demos" -gt 0 ] || fail "the sources have no demos"
for size in 32 48 64 128; do
    [ "$(identify -format '%wx%h' "$ROOT/usr/share/icons/hicolor/${size}x$size/apps/ports.png" 2>/dev/null)" \
        = "${size}x$size" ] || fail "no ${size}x$size icon"
done
DOC=$ROOT/usr/share/doc/ports
zcmp -s "$DOC/README.md.gz" "$COPY/README.md" || fail "the README is not /usr/share/doc/ports/README.md.gz"
zcmp -s "$DOC/changelog.Debian.gz" "$CHANGELOG" || fail "the changelog is not /usr/share/doc/ports/changelog.Debian.gz"
cmp -s "$DOC/copyright" "$COPY/debian/copyright" || fail "no /usr/share/doc/ports/copyright"
pass "the program, its sounds, levels, $demos demos, icons, README, changelog and copyright are there"

MANPAGE=$ROOT/usr/share/man/man6/ports.6.gz
[ -f "$MANPAGE" ] || fail "no manual page /usr/share/man/man6/ports.6.gz"
out=$(MANWIDTH=80 man --warnings -l "$MANPAGE" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man warns: $out"
# The page names the data directory and the README where the package has
# them.
page=$(MANWIDTH=200 man -l "$MANPAGE" 2>/dev/null)
printf '%s\n' "$page" | grep -q '^ *\/usr\/share\/games\/ports\/$' || fail "the manual page does not name /usr/share/games/ports/"
readme=$(printf '%s\n' "$page" | sed -n '/^SEE ALSO/,$p' | grep -o '/[^ ]*README[^ ]*' | sed 's/\.$//')
[ -n "$readme" ] && [ -f "$ROOT$readme" ] || fail "the manual page names the README as '$readme', not in the package"
pass "the manual page renders without warnings and names the README as the package has it"

out=$("$ROOT/usr/games/ports" --version) || fail "ports --version failed"
[ "$out" = "ports $UPSTREAM" ] || fail "ports --version says '$out', the changelog $UPSTREAM"
pass "the game says its version is $UPSTREAM, as the changelog's top entry"

# The unpacked game in a window, started from another directory: it finds
# its sounds beside itself, in usr/share/games/ports.
use_testclock
start_xvfb
frame level0 0 -
mkdir "$WORK/elsewhere"
start_game "$WORK/elsewhere" "$ROOT/usr/games/ports" --windowed
await level0
stop_game
[ "$STATUS" = 0 ] || fail "the packaged game ended with status $STATUS, not 0"
check_messages '^ports: sound file'
[ -z "$(sounds_missing)" ] || fail "the packaged game missed its sounds: $(cat "$GAMELOG")"
pass "the packaged game, started from another directory, shows level 0 with all its sounds"
