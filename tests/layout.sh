#!/bin/bash
# layout.sh SOURCE_DIR PROGRAM...
#
# The rules (src/world, src/simulation and the display grid of
# src/presentation) include only each other's headers and the standard
# library's: nothing of the shell, the screens or the platform. The solver
# (src/solver) includes the rules' headers and the system's, nothing of the
# shell or the library. And the programs given, built on the rules alone,
# link no Allegro or X.
set -u
source=$1
shift
status=0

# A path of the lists below that is not there would be checked for nothing.
for path in src/world src/simulation src/presentation/display.h src/presentation/display.cpp \
            src/presentation/portview.cpp src/solver; do
    if [ ! -e "$source/$path" ]; then
        echo "$path: not there; the lists of this check must follow the tree"
        status=1
    fi
done

rules=(src/world src/simulation src/presentation/display.h src/presentation/display.cpp
       src/presentation/portview.cpp)
allowed='^(game\.h|pass\.h|display\.h|builtinlevels\.h)$'
for path in "${rules[@]}"; do
    while IFS=: read -r file line text; do
        header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$text")
        case $text in
            *'"'*) [[ $header =~ $allowed ]] && continue ;;
            *'<'*) [[ $header =~ ^[a-z_]+$ ]] && continue ;;  # the C++ library's own headers
        esac
        echo "$file:$line: the rules may not include $header"
        status=1
    done < <(cd "$source" && grep -rnHE '^[[:space:]]*#[[:space:]]*include' "$path")
done

solverallowed='^(game\.h|pass\.h|display\.h|search\.h)$'
while IFS=: read -r file line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$text")
    case $text in
        *'"'*) [[ $header =~ $solverallowed ]] && continue ;;
        *'<'*) [[ ! $header =~ ^(allegro|X11/|xalleg) ]] && continue ;;
    esac
    echo "$file:$line: the solver may not include $header"
    status=1
done < <(cd "$source" && grep -rnHE '^[[:space:]]*#[[:space:]]*include' src/solver)

for program in "$@"; do
    needed=$(readelf -d "$program" | grep -E 'NEEDED.*(alleg|libX)')
    if [ -n "$needed" ]; then
        echo "$program links the platform:"
        echo "$needed"
        status=1
    fi
done
exit $status
