#!/bin/sh
# Fuzzes the share code reader with libFuzzer (Debian's clang), under
# AddressSanitizer and UndefinedBehaviorSanitizer, for the given number of
# seconds (default 60). Configures build-fuzz/ with clang++ and builds the
# target fuzz_sharecode there; the corpus grows in build-fuzz/codes from the
# bytes of one small room's code, and a failing input is saved in build-fuzz/
# as crash-* (replay it: build-fuzz/fuzz_sharecode FILE).
#   tools/fuzz_sharecode.sh [SECONDS]
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-fuzz

if ! command -v clang++ >/dev/null 2>&1; then
    echo "$0: clang++ is needed (Debian: sudo apt-get install clang)" >&2
    exit 1
fi
cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPORTS_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -j2 --target fuzz_sharecode

# The seed: the bytes inside the code of a room (an odd first byte says so):
# one level, no title, its cells as runs, a Start and an Exit in row 1.
mkdir -p "$out/codes"
{
    printf '\001\001\001\000\000\037\004\020\140\060\057\000\020'
    for y in 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18; do printf '\020\057\002\020'; done
    printf '\037\004'
} > "$out/codes/room"
cd "$out"
exec ./fuzz_sharecode -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 codes
