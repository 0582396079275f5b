#!/bin/sh
# Fuzzes the level set reader with libFuzzer (Debian's clang), under
# AddressSanitizer and UndefinedBehaviorSanitizer, for the given number of
# seconds (default 60). Builds into build-fuzz/; the corpus grows in
# build-fuzz/corpus from levels/builtin.txt, and a failing input is saved in
# build-fuzz/ as crash-* (replay it: build-fuzz/fuzz_levelset FILE).
#   tools/fuzz_levelset.sh [SECONDS]
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out/generated" "$out/corpus"

cmake -DINPUT=levels/builtin.txt -DOUTPUT="$out/generated/builtinlevels.h" -DNAME=builtinlevelstext \
    -P tools/embedtext.cmake
# The game's library: every source but the program entry.
sources=$(ls src/world/*.cpp src/simulation/*.cpp src/presentation/*.cpp src/shell/*.cpp | grep -v 'src/shell/main.cpp')
clang++ -std=c++17 -O2 -g -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -fconstexpr-steps=100000000 -Isrc/world -Isrc/shell -I"$out/generated" $(pkg-config --cflags allegro) \
    -DPORTS_DATADIR='"/nonexistent"' -DPORTS_PROGRAMTODATA='"../nonexistent"' \
    tools/fuzz_levelset.cpp $sources \
    $(pkg-config --libs allegro) -lX11 -lpthread -o "$out/fuzz_levelset"

cp levels/builtin.txt "$out/corpus/builtin.txt"
# A one-level set as a second seed: the built-in closing screen on its own.
{ echo "ports-levels 1"; tail -n 21 levels/builtin.txt; } > "$out/corpus/closing.txt"

cd "$out"
exec ./fuzz_levelset -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 corpus
