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
# Everything the rules need; the game's sources but its entry and drawing.
clang++ -std=c++17 -O2 -g -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -fconstexpr-steps=100000000 -Isrc/world -I"$out/generated" $(pkg-config --cflags allegro) \
    tools/fuzz_levelset.cpp src/world/levels.cpp src/world/levelset.cpp src/world/state.cpp src/world/rules.cpp \
    src/simulation/ports.cpp src/simulation/beam.cpp src/simulation/player.cpp src/simulation/boulder.cpp \
    src/presentation/draw.cpp src/presentation/portview.cpp src/shell/shell.cpp \
    $(pkg-config --libs allegro) -lpthread -o "$out/fuzz_levelset"

cp levels/builtin.txt "$out/corpus/builtin.txt"
# A one-level set as a second seed: the built-in closing screen on its own.
{ echo "ports-levels 1"; tail -n 21 levels/builtin.txt; } > "$out/corpus/closing.txt"

cd "$out"
exec ./fuzz_levelset -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 corpus
