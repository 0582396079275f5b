#!/bin/bash
# layout.sh SOURCE_DIR PROGRAM...
#
# The source tree is rooms, one folder of src/ for each library, on floors
# from the bottom up:
#
#   1 rules      the game state, the tick, level sets, the display grid
#   2 session    the game of one player: history, replays, demos, bindings
#   2 solver     the search for walkthroughs
#   3 files      the files the game reads and keeps
#   3 generator  new levels from a seed, proven by the solver
#   4 platform   Allegro: the screen, painting, keyboard, joystick, sound
#   5 screens    play, the level select, the viewer, the editor, settings
#   6 main.cpp   the program's entry
#
# A file includes our headers by their room ("rules/game.h"), and only those
# of its own room and of the rooms on lower floors: no include runs back up,
# and two rooms on one floor include nothing of each other. Allegro and X are
# included only from the platform up; the rules, the session and the
# generator include no POSIX header either (they build for any platform).
# No files include each other in a circle. The programs given, built on the
# lower rooms alone, link no Allegro or X.
set -u
source=$1
shift
status=0

declare -A floor=([rules]=1 [session]=2 [solver]=2 [files]=3 [generator]=3 [platform]=4 [screens]=5 [main.cpp]=6)
# The generated headers, and the rooms that may include them.
declare -A generated=([builtinlevels.h]=rules [lessonlevels.h]=rules [par.h]=session)

for room in "${!floor[@]}"; do
    if [ ! -e "$source/src/$room" ]; then
        echo "src/$room: not there; this check must follow the tree"
        status=1
    fi
done
for path in "$source"/src/*; do
    name=${path##*/}
    if [ -z "${floor[$name]:-}" ]; then
        echo "src/$name: in no room of this check"
        status=1
    fi
done

includeline='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]*)[">]'
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r -d '' file; do
    relative=${file#"$source"/src/}
    room=${relative%%/*}
    own=${floor[$room]}
    number=0
    while IFS= read -r text; do
        number=$((number + 1))
        [[ $text =~ $includeline ]] || continue
        kind=${BASH_REMATCH[1]} header=${BASH_REMATCH[2]}
        where="src/$relative:$number"
        if [ "$kind" = '<' ]; then
            if [[ $header =~ ^(allegro|xalleg|X11/) ]] && ((own < 4)); then
                echo "$where: $header is the platform's, and $room is below it"
                status=1
            elif [[ $room =~ ^(rules|session|generator)$ ]] && [[ ! $header =~ ^[a-z_]+$ ]]; then
                echo "$where: the $room include only the C++ library's headers, not $header"
                status=1
            fi
            continue
        fi
        if [ -n "${generated[$header]:-}" ]; then
            if [ "${generated[$header]}" != "$room" ]; then
                echo "$where: $header is made for ${generated[$header]}, not $room"
                status=1
            fi
            continue
        fi
        target=${header%%/*}
        if [ "$target" = "$header" ] || [ -z "${floor[$target]:-}" ] || [ ! -f "$source/src/$header" ]; then
            echo "$where: \"$header\" is not a header of a room (write \"room/name.h\")"
            status=1
            continue
        fi
        if [ "$target" != "$room" ] && ((floor[$target] >= own)); then
            echo "$where: $room (floor $own) includes $header, of $target (floor ${floor[$target]})"
            status=1
        fi
        echo "src/$relative src/$header" >>"$edges"
    done <"$file"
done < <(find "$source/src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

# tsort names a loop when there is one.
if loops=$(tsort "$edges" 2>&1 >/dev/null) && [ -z "$loops" ]; then
    :
else
    echo "files include each other in a circle:"
    echo "$loops"
    status=1
fi

for program in "$@"; do
    needed=$(readelf -d "$program" | grep -E 'NEEDED.*(alleg|libX)')
    if [ -n "$needed" ]; then
        echo "$program links the platform:"
        echo "$needed"
        status=1
    fi
done
exit $status
