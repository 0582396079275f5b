#!/bin/bash
# ./play from the outside, in a copy of the source tree: it builds the whole
# play configuration (the game, its sounds, its icons, the solver, the
# generator and the picture tool) and starts the game; then the tree installs into a prefix of
# its own without an error, and a second ./play, with nothing changed,
# prints nothing of the build; without options it starts the level select.
#
#   tests/play.sh SOURCEDIR WORKDIR
set -u
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/src"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The sources, without any build tree or the repository.
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/src" -xf -
tree=$work/src
rm -rf "$tree/build"

# The game is started with --version, which ends it at once.
"$tree/play" --version >"$work/first.out" 2>&1
status=$?
[ "$status" -eq 0 ] && [ "$(tail -n1 "$work/first.out")" = "ports $(sed -n '1s/^ports (\([^)-]*\).*/\1/p' "$source/debian/changelog")" ] &&
    ok "./play builds and starts the game" || fail "./play: status $status: $(cat "$work/first.out")"
for built in game solve generate picture wavs/port.wav icons/32x32/ports.png icons/128x128/ports.png; do
    [ -s "$tree/build/$built" ] || fail "./play did not build build/$built"
done

cmake --install "$tree/build" --prefix "$work/prefix" >"$work/install.out" 2>&1
status=$?
[ "$status" -eq 0 ] && [ -x "$work/prefix/games/ports" ] && [ -s "$work/prefix/share/icons/hicolor/32x32/apps/ports.png" ] &&
    ok "after ./play, cmake --install works" || fail "cmake --install after ./play: status $status: $(cat "$work/install.out")"

"$tree/play" --version >"$work/second.out" 2>&1
status=$?
[ "$status" -eq 0 ] && [ "$(cat "$work/second.out")" = "$(tail -n1 "$work/first.out")" ] &&
    ok "a second ./play prints nothing of the build" ||
    fail "a second ./play: status $status, printed: $(cat "$work/second.out")"

# With nothing changed, ./play does not even ask cmake: a cheap look at the
# sources' times says that the build is up to date. Once a source changes,
# it builds again. (A stand-in for cmake, first on the path, notes each call.)
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$*" >>"%s"\nexec "%s" "$@"\n' "$work/cmake.calls" "$(command -v cmake)" >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
PATH="$work/bin:$PATH" "$tree/play" --version >"$work/third.out" 2>&1
status=$?
[ "$status" -eq 0 ] && [ ! -e "$work/cmake.calls" ] &&
    ok "with nothing changed, ./play runs no build" ||
    fail "with nothing changed, ./play: status $status, cmake asked: $(cat "$work/cmake.calls" 2>/dev/null)"
touch "$tree/src/rules/rules.cpp"
PATH="$work/bin:$PATH" "$tree/play" --version >"$work/fourth.out" 2>&1
status=$?
[ "$status" -eq 0 ] && grep -q -- '--build' "$work/cmake.calls" 2>/dev/null &&
    ok "with a source changed, ./play builds again" ||
    fail "with a source changed, ./play: status $status, cmake asked: $(cat "$work/cmake.calls" 2>/dev/null)"

# Without options ./play starts the front end, the game with --menu; with
# options, the game with exactly those. (A stand-in for the game, newer than
# all it is built from, says what it was given.)
mv "$tree/build/game" "$work/game"
printf '#!/bin/sh\necho "given: $*"\n' >"$tree/build/game"
chmod +x "$tree/build/game"
[ "$("$tree/play" 2>&1)" = "given: --menu" ] && [ "$("$tree/play" --windowed 2>&1)" = "given: --windowed" ] &&
    ok "./play alone starts the level select; options go to the game as given" ||
    fail "./play gives the game: '$("$tree/play" 2>&1)', and with --windowed: '$("$tree/play" --windowed 2>&1)'"
mv "$work/game" "$tree/build/game"

# A build that fails stops ./play with its status, and the error is shown.
cp "$tree/src/main.cpp" "$work/main.cpp"
echo "int broken(" >>"$tree/src/main.cpp"
"$tree/play" --version >"$work/broken.out" 2>&1
status=$?
[ "$status" -ne 0 ] && grep -q 'main.cpp.*error' "$work/broken.out" && ! grep -q '^ports ' "$work/broken.out" &&
    ok "a build that fails stops ./play (status $status) and shows the error" ||
    fail "a build that fails: status $status, printed: $(cat "$work/broken.out")"
cp "$work/main.cpp" "$tree/src/main.cpp"

[ "$failures" -eq 0 ]
