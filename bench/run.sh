#!/bin/bash
# Builds the benchmark, prepares the corpora and runs our paths and the peer
# tools in one run; prints the table and keeps it in BUILD/bench-results.md.
#   bash bench/run.sh [BUILD_DIR]      (default: build-bench in the repository)
# BENCH_REPEATS (default 5) sets the timed runs per measurement.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
build="${1:-$repo/build-bench}"

bash "$here/install-packages.sh"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target orvane_thumbbench -j"$(nproc)"

exec python3 "$here/bench.py" --build "$build" --repeats "${BENCH_REPEATS:-5}"
