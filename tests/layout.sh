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
#   4 screens    play, the level select, the viewer, the editor, settings,
#                on a canvas, a store and a searcher any platform gives
#   5 platform   Allegro: the screen, the canvas, keyboard, joystick, sound,
#                the store on the files, searches in child processes
#   6 main.cpp   the program's entry
#
# and beside them web/, the browser's adapter, on the floor of the platform.
#
# A file includes our headers by their room ("rules/game.h"), and only those
# of its own room and of the rooms on lower floors: no include runs back up,
# and two rooms on one floor include nothing of each other. The screens
# include nothing of the files either: they keep what they keep through the
# store a platform gives. Allegro and X are included only by the platform
# (and main.cpp); the rules, the session, the generator and the screens
# include no POSIX header either (they build for any platform, the
# browser's too), and web/ includes nothing of the files or the platform. No
# files include each other in a circle. The programs given, built on the
# lower rooms alone, link no Allegro or X.
set -u
source=$1
shift
status=0

declare -A floor=([rules]=1 [session]=2 [solver]=2 [files]=3 [generator]=3 [screens]=4 [platform]=5 [main.cpp]=6)
# Rooms that may not include a room below them, though it is lower.
declare -A apart=([screens]=files [web]="files platform")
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

# The rooms' files, and web/'s C++ (the browser's adapter, on the platform's
# floor), each as "ROOM PATH" with PATH from the top of the tree.
files() {
    find "$source/src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
        while IFS= read -r -d '' file; do
            relative=${file#"$source"/src/}
            printf '%s %s\0' "${relative%%/*}" "src/$relative"
        done
    find "$source/web" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null |
        while IFS= read -r -d '' file; do
            printf 'web %s\0' "${file#"$source"/}"
        done
}

while IFS= read -r -d '' entry; do
    room=${entry%% *} path=${entry#* }
    file=$source/$path
    own=${floor[$room]:-${floor[platform]}}
    number=0
    while IFS= read -r text; do
        number=$((number + 1))
        [[ $text =~ $includeline ]] || continue
        kind=${BASH_REMATCH[1]} header=${BASH_REMATCH[2]}
        where="$path:$number"
        if [ "$kind" = '<' ]; then
            if [[ $header =~ ^(allegro|xalleg|X11/) ]] && ((own < 5)); then
                echo "$where: $header is the platform's, and $room is below it"
                status=1
            elif [[ $room =~ ^(rules|session|generator|screens|web)$ ]] && [[ ! $header =~ ^[a-z_]+$ ]] &&
                 [[ ! ( $room == web && $header =~ ^emscripten/ ) ]]; then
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
        if [ "$room" = web ] && [ "$target" = web ] && [ -f "$source/$header" ]; then
            echo "$path $header" >>"$edges"   # web/'s own
            continue
        fi
        if [ "$target" = "$header" ] || [ -z "${floor[$target]:-}" ] || [ ! -f "$source/src/$header" ]; then
            echo "$where: \"$header\" is not a header of a room (write \"room/name.h\")"
            status=1
            continue
        fi
        if [ "$target" != "$room" ] && ((floor[$target] >= own)); then
            echo "$where: $room (floor $own) includes $header, of $target (floor ${floor[$target]})"
            status=1
        fi
        if [[ " ${apart[$room]:-} " == *" $target "* ]]; then
            echo "$where: $room includes $header, but keeps apart from $target"
            status=1
        fi
        echo "$path src/$header" >>"$edges"
    done <"$file"
done < <(files)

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
