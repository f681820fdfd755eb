#!/bin/bash
# The editor benchmark: builds the harness in a Winelib Release tree, makes
# the 4000x3000 photograph once, and times each editing operation as the
# library call, along the editor's path (under its own Xvfb) and with
# ImageMagick; prints the table and keeps it in BUILD/editor-bench-results.md.
#   bash bench/run-editor.sh [BUILD_DIR]   (default: build/editor-bench)
# BENCH_OPS (default: all; resize50,rotate90,rotate30,gaussian,levels,
# brightness), BENCH_REPEATS (default 3) and BENCH_CORES (default 2-7: the
# cores every measured process is pinned to). BENCH_JOBS (default: nproc)
# sets the build jobs, BENCH_DISPLAY_BASE (default 400) the first X display
# number tried for the run's Xvfb. The Wine prefix is made for the run, as the tests make
# theirs, by editor_bench.py.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
build="$(realpath -m "${1:-$repo/build/editor-bench}")"

bash "$here/install-packages.sh"
bash "$repo/scripts/setup.sh"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/winelib.cmake" >/dev/null
cmake --build "$build" --target orvane_editorbench -j"${BENCH_JOBS:-$(nproc)}"

source "$repo/scripts/no-host-printers.sh"

ops="${BENCH_OPS:-resize50,rotate90,rotate30,gaussian,levels,brightness}"
exec python3 "$here/editor_bench.py" --build "$build" --work "$build/editor-bench" --ops "$ops" \
  --repeats "${BENCH_REPEATS:-3}" --cores "${BENCH_CORES:-2-7}" --out "$build/editor-bench-results.md"
