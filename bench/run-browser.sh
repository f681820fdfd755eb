#!/bin/bash
# The browser benchmark: builds the harness in a Winelib tree, makes the
# corpora once, and measures our browser window, gThumb and Geeqie on them in
# one run; prints the table and keeps it in BUILD/browser-bench-results.md.
#   bash bench/run-browser.sh [BUILD_DIR]   (default: build/browser-bench)
# BENCH_FOLDERS (default photos1000,photos5000,tiff200), BENCH_RUNS (default 1)
# and BENCH_CORES (default 6,7: the cores every measured program is pinned to).
# BENCH_JOBS (default: nproc) sets the build jobs. The Wine prefix is made
# for the run, as the tests make theirs, by browser_bench.py.
# BENCH_KEYS=1 measures the keyboard instead (a Down key's time on the
# user-interface thread, the File menu after 100 repeats): folders
# photos1000,small20000 and programs ours,gThumb,Geeqie unless
# BENCH_FOLDERS / BENCH_PROGRAMS say otherwise; the table goes to
# BUILD/browser-keys-results.md.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
build="${1:-$repo/build/browser-bench}"

bash "$here/install-packages.sh"
bash "$repo/scripts/setup.sh"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/winelib.cmake" >/dev/null
cmake --build "$build" --target orvane_browserbench -j"${BENCH_JOBS:-$(nproc)}"

source "$repo/scripts/no-host-printers.sh"
if [ -n "${BENCH_KEYS:-}" ]; then
  folders="${BENCH_FOLDERS:-photos1000,small20000}"
  bash "$here/make-browser-corpus.sh" "$build/browser-corpus" ${folders//,/ }
  exec python3 "$here/browser_bench.py" --keys --build "$build" --corpus "$build/browser-corpus" \
    --folders "$folders" --programs "${BENCH_PROGRAMS:-ours,gThumb,Geeqie}" \
    --runs "${BENCH_RUNS:-1}" --cores "${BENCH_CORES:-6,7}" --out "$build/browser-keys-results.md"
fi
bash "$here/make-browser-corpus.sh" "$build/browser-corpus"

exec python3 "$here/browser_bench.py" --build "$build" --corpus "$build/browser-corpus" \
  --folders "${BENCH_FOLDERS:-photos1000,photos5000,tiff200}" \
  --runs "${BENCH_RUNS:-1}" --cores "${BENCH_CORES:-6,7}" --out "$build/browser-bench-results.md"
