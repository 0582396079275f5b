# The sources as a fresh clone has them, for a test that builds them in a
# folder of its own: the files git tracks, as they are in the work tree (a
# tracked file deleted there is left out; uncommitted changes are in),
# or, outside a git checkout, the whole tree but its build directories.
#
#   . copytree.sh
#   copysources SOURCEDIR DESTDIR || fail ...
copysources()
{
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$1" && git ls-files -z | while IFS= read -r -d '' f; do
            if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
        done | tar --null -T - -cf -) | tar -xf - -C "$2"
    else
        (cd "$1" && tar --exclude='./build*' --exclude=./Testing -cf - .) | tar -xf - -C "$2"
    fi
}
