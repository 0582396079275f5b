# checkdemo writes a demo back as every writer of the game replaces a file:
# a read-only demo and a demo with two names are refused and left whole, a
# demo's mode is kept, a symbolic link is written through to the demo it
# names, nothing is left beside the demo, and a demo written back twice is
# the same file. Run as the user nobody when the test runs as root, so that
# the system checks the rights of an ordinary user: the demos and the
# program it runs are then in a folder of their own under /tmp, which
# nobody can reach wherever the build tree lies (a tree in a private
# folder, as root's home is, is closed to nobody), and which goes at the
# end.
#
#   checkdemo.sh CHECKDEMO WORKDIR DEMO
set -u
CHECKDEMO=$1
WORK=$2
SOURCE=$3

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
OPEN=$(mktemp -d /tmp/ports-checkdemo.XXXXXX) || fail "cannot make a folder under /tmp"
trap 'rm -rf "$OPEN"' EXIT
chmod 0755 "$OPEN"
D=$OPEN/demos
mkdir "$D"
cp "$CHECKDEMO" "$OPEN/checkdemo" || fail "cannot copy $CHECKDEMO"
CHECKDEMO=$OPEN/checkdemo
if [ "$(id -u)" = 0 ]; then
    AS="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    chown nobody:nogroup "$D"
    echo "as the user nobody, in $OPEN"
else
    AS=
    echo "as $(id -un), not root: the demos are this user's own"
fi

# The walkthrough without its check lines: checkdemo puts them in.
grep -v '^= ' "$SOURCE" >"$WORK/plain.demo"
cmp -s "$WORK/plain.demo" "$SOURCE" && fail "the walkthrough has no check lines to take out"

# demo NAME MODE: a copy of the plain demo, the test's user's, of that mode.
demo()
{
    cp "$WORK/plain.demo" "$D/$1"
    chmod "$2" "$D/$1"
    [ -z "$AS" ] || chown -h nobody:nogroup "$D/$1"
}

# check ARG...: runs checkdemo as the test's user; sets STATUS and SAID.
check()
{
    STATUS=0
    SAID=$(cd "$D" && $AS "$CHECKDEMO" "$@" 2>&1 >/dev/null) || STATUS=$?
}

# The names in the demos' directory, one line.
names()
{
    (cd "$D" && ls -A | tr '\n' ' ')
}

demo readonly.demo 0444
check "$D/readonly.demo"
[ "$STATUS" = 1 ] || fail "a read-only demo: status $STATUS ($SAID)"
[ "$SAID" = "$D/readonly.demo: read-only; not replaced" ] || fail "a read-only demo: '$SAID'"
cmp -s "$D/readonly.demo" "$WORK/plain.demo" || fail "the read-only demo was changed"
[ "$(stat -c %a "$D/readonly.demo")" = 444 ] || fail "the read-only demo's mode is $(stat -c %a "$D/readonly.demo")"
pass "a read-only demo is refused in one line, with status 1, and left as it was"

for mode in 600 640 755; do
    demo "mode$mode.demo" "$mode"
    check "$D/mode$mode.demo"
    [ "$STATUS" = 0 ] || fail "a demo of mode $mode: status $STATUS ($SAID)"
    [ "$(stat -c %a "$D/mode$mode.demo")" = "$mode" ] \
        || fail "a demo of mode $mode is $(stat -c %a "$D/mode$mode.demo") after checkdemo"
    grep -q '^= ' "$D/mode$mode.demo" || fail "the demo of mode $mode has no check lines"
done
pass "a demo's mode is kept (600, 640, 755)"

demo real.demo 0640
ln -s real.demo "$D/link.demo"
[ -z "$AS" ] || chown -h nobody:nogroup "$D/link.demo"
check "$D/link.demo"
[ "$STATUS" = 0 ] || fail "a link to a demo: status $STATUS ($SAID)"
[ -L "$D/link.demo" ] && [ "$(readlink "$D/link.demo")" = real.demo ] || fail "the link is no longer the link"
grep -q '^= ' "$D/real.demo" || fail "the demo the link names has no check lines"
[ "$(stat -c %a "$D/real.demo")" = 640 ] || fail "the demo the link names is $(stat -c %a "$D/real.demo")"
pass "a symbolic link is written through to the demo it names, and stays a link"

demo one.demo 0644
ln "$D/one.demo" "$D/two.demo"
check "$D/one.demo"
[ "$STATUS" = 1 ] || fail "a demo with two names: status $STATUS ($SAID)"
[ "$SAID" = "$D/one.demo: the file has 2 names (hard links); it is not replaced, so that they stay one file" ] \
    || fail "a demo with two names: '$SAID'"
[ "$(stat -c %i "$D/one.demo")" = "$(stat -c %i "$D/two.demo")" ] || fail "the two names are two files now"
cmp -s "$D/one.demo" "$WORK/plain.demo" || fail "the demo with two names was changed"
pass "a demo with two names is refused and stays one file"

expected="link.demo mode600.demo mode640.demo mode755.demo one.demo readonly.demo real.demo two.demo "
[ "$(names)" = "$expected" ] || fail "beside the demos: $(names)"
pass "nothing is left beside the demos"

# A comment ending in carriage returns, written back twice: the same file.
printf 'ports-demo 1\nlevel 0\n#\r\r\n# note\r\r\n' >"$D/comments.demo"
grep -v '^ports-demo 1$\|^level 0$' "$WORK/plain.demo" >>"$D/comments.demo"
[ -z "$AS" ] || chown nobody:nogroup "$D/comments.demo"
check "$D/comments.demo"
[ "$STATUS" = 0 ] || fail "the demo with comments: status $STATUS ($SAID)"
cp "$D/comments.demo" "$WORK/once.demo"
check "$D/comments.demo"
[ "$STATUS" = 0 ] || fail "the demo with comments, again: status $STATUS ($SAID)"
cmp -s "$D/comments.demo" "$WORK/once.demo" || fail "written back twice, the demo differs: $(diff "$WORK/once.demo" "$D/comments.demo")"
pass "a demo written back twice is the same file"
