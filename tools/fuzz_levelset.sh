#!/bin/sh
# Fuzzes the level set reader with libFuzzer (Debian's clang), under
# AddressSanitizer and UndefinedBehaviorSanitizer, for the given number of
# seconds (default 60). Configures build-fuzz/ with clang++ and builds the
# target fuzz_levelset there; the corpus grows in build-fuzz/corpus from
# levels/builtin.txt, and a failing input is saved in build-fuzz/ as crash-*
# (replay it: build-fuzz/fuzz_levelset FILE).
#   tools/fuzz_levelset.sh [SECONDS]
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
cmake --build "$out" -j2 --target fuzz_levelset

mkdir -p "$out/corpus"
cp levels/builtin.txt "$out/corpus/builtin.txt"
# A one-level set as a second seed: the built-in closing screen on its own.
{ echo "ports-levels 1"; tail -n 21 levels/builtin.txt; } > "$out/corpus/closing.txt"

cd "$out"
exec ./fuzz_levelset -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 corpus
