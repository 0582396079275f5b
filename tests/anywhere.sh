#!/bin/bash
# The tests pass wherever the source tree lies. A copy of the sources (as a
# fresh clone has them) is put in a private folder (mode 0700, as mktemp -d
# makes one and as root's home is), under a path with spaces and letters
# that are not ASCII, many folders deep; it is configured with the tests,
# the libraries below the platform and their tests are built there, and
# ctest runs, in that tree, the tests of the files and those that act as the
# user nobody (files.checkdemo, and the rules' tests of replacing a file as
# an ordinary user), which must find what nobody reaches outside the tree.
#
#   anywhere.sh SOURCEDIR WORKDIR
set -u
SOURCE=$1
WORK=$2

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}
pass()
{
    echo "ok: $*"
}

rm -rf "$WORK"
mkdir -p "$WORK"
PRIVATE=$WORK/private
mkdir -m 0700 "$PRIVATE" || fail "cannot make $PRIVATE"
TREE=$PRIVATE
for n in $(seq 16); do
    TREE="$TREE/folder $n, ä é ü"
done
TREE="$TREE/ports tree"
mkdir -p "$TREE" || fail "cannot make $TREE"

. "$(dirname "$0")/copytree.sh"
copysources "$SOURCE" "$TREE" || fail "cannot copy the sources of $SOURCE"
pass "the sources copied to a private folder, $(printf %s "$TREE" | wc -c) bytes deep: $TREE"

start=$SECONDS
{ cmake -S "$TREE" -B "$TREE/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON &&
    cmake --build "$TREE/build" -j2 --target rules_tests checkdemo; } >"$WORK/build.log" 2>&1 \
    || fail "the copy does not build (the whole log: $WORK/build.log):
$(tail -n 30 "$WORK/build.log")"
pass "configured and built there in $((SECONDS - start)) s"

# Every test of the rules' binary (but the search of every level, which is
# about the solver alone) and checkdemo's, as ./test runs them.
status=0
(cd "$TREE/build" && ctest --output-on-failure -R '^(files\.checkdemo|[A-Z][^ ]*\.[^ ]+)$' -E '^AllLevels\.') \
    >"$WORK/ctest.log" 2>&1 || status=$?
tail -n 5 "$WORK/ctest.log"
[ "$status" = 0 ] || fail "ctest ended with status $status there (the whole log: $WORK/ctest.log):
$(grep -B2 -A20 'FAIL\|Failure' "$WORK/ctest.log" | head -n 60)"
grep -q 'files\.checkdemo .*Passed' "$WORK/ctest.log" || fail "files.checkdemo did not run there"
grep -q 'Replace\.FilesAreReplacedByTheSameRulesForAnOrdinaryUser .*Passed' "$WORK/ctest.log" \
    || fail "the replacement as an ordinary user did not run there"
pass "the tests of the files and those acting as nobody pass there"
