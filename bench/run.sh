#!/bin/bash
# Builds the benchmarks, prepares the corpora and runs our paths and the peer
# tools in one run; prints the tables and keeps them in BUILD/bench-results.md
# (thumbnails, resize, size read) and BUILD/batch-bench-results.md (batch).
#   bash bench/run.sh [BUILD_DIR]      (default: build-bench in the repository)
# BENCH_REPEATS (default 5) sets the timed runs per measurement of the
# thumbnail tables. BENCH_TABLES (default "thumbs batch") chooses the tables.
# The batch table runs a convert job in a Winelib tree, BENCH_WINE_BUILD
# (default: BUILD_DIR-wine), over BENCH_BATCH_FILES files (default 200),
# BENCH_BATCH_REPEATS times (default 3), every measured process pinned to
# BENCH_CORES (default 2-7); its Wine prefix is made for the run, as the tests
# make theirs, by batch_bench.py. BENCH_JOBS (default: nproc) sets the build
# jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
build="$(realpath -m "${1:-$repo/build-bench}")"
tables="${BENCH_TABLES:-thumbs batch}"

bash "$here/install-packages.sh"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target orvane_thumbbench -j"${BENCH_JOBS:-$(nproc)}"

case " $tables " in *" thumbs "*)
  python3 "$here/bench.py" --build "$build" --repeats "${BENCH_REPEATS:-5}" ;;
esac

case " $tables " in *" batch "*)
  wine_build="$(realpath -m "${BENCH_WINE_BUILD:-$build-wine}")"
  bash "$repo/scripts/setup.sh"
  cmake -S "$repo" -B "$wine_build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/winelib.cmake" >/dev/null
  cmake --build "$wine_build" --target orvane_batchbench -j"${BENCH_JOBS:-$(nproc)}"
  source "$repo/scripts/no-host-printers.sh"
  python3 "$here/batch_bench.py" --build "$build" --wine-build "$wine_build" \
    --files "${BENCH_BATCH_FILES:-200}" \
    --repeats "${BENCH_BATCH_REPEATS:-3}" --cores "${BENCH_CORES:-2-7}" ;;
esac
