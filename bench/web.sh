#!/bin/sh
# The web build's measures: passes a second of the WebAssembly build in Node
# against the native build on the same demos (the walkthroughs and the whole
# game), the size of the site (each file gzipped, as a web server sends it),
# the time from opening the page to its first frame in headless Chromium,
# and the time of a hint there. Needs a native build with the tests
# (build/, ./test makes it), whose web/site it measures.
#   bench/web.sh [BUILD]
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
site=$build/web/site
cmake --build "$build" --target web_passes website -- -s >/dev/null

"$build/bench/web_passes" demos/*.demo
node bench/web_passes.js "$site" demos/*.demo

total=0
gzipped=0
for file in $(find "$site" -type f | sort); do
    total=$((total + $(wc -c < "$file")))
    gzipped=$((gzipped + $(gzip -9 -c "$file" | wc -c)))
done
echo "site: $(find "$site" -type f | wc -l) files, $total bytes, $gzipped bytes gzipped"
node bench/web_firstframe.js "$site"
node bench/web_hints.js "$site" | tail -1
