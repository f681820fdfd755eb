#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. native build under ASan/UBSan (code that needs no Win32),
#  2. libFuzzer harnesses (clang), replaying their seed corpora,
#  3. Winelib build: the program and the window tests, on Xvfb in a fresh
#     Wine prefix.
# The native and Winelib builds include the benchmark programs, built but
# not run, so that a change that breaks one fails here.
set -uo pipefail
source "$(dirname "$0")/common.sh"
bash "$top/scripts/setup.sh" || exit 1

status=0
step() { echo; echo "=== $*"; }

step "native build (ASan/UBSan)"
cmake -S "$top" -B "$top/build/native" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=ON >/dev/null &&
  cmake --build "$top/build/native" -j "$jobs" || exit 1

step "fuzz harness build (clang)"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON >/dev/null &&
  cmake --build "$top/build/fuzz" -j "$jobs" || exit 1

step "Winelib build"
build_winelib || exit 1

step "native tests"
(cd "$top/build/native" && ctest --output-on-failure -j "$jobs") || status=1

step "fuzz corpus replay"
(cd "$top/build/fuzz" && ctest --output-on-failure -j "$jobs") || status=1

step "Winelib tests"
# Window tests share their display's cursor and focus (and their prefix's
# foreground window), so on one display they run one at a time. Each shard
# has a display and a Wine prefix of its own and takes every Nth test.
# The shards share the machine's cores between them: the keyboard tests
# type into menus that a starved process opens late. A window test spends
# much of its time waiting on X and the wineserver, so three shards keep
# two cores busy where two shards left a third of their time idle.
shards=${ORVANE_SHARDS:-3}
shard_jobs=$(( jobs / shards > 0 ? jobs / shards : 1 ))
run_shard() {
  start_xvfb $((90 + 10 * $1)) || return 1
  fresh_wineprefix
  hold_desktop
  (cd "$wine_build" && ctest --output-on-failure -j "$shard_jobs" -I "$1,,$shards")
  local rc=$?
  release_desktop
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  stop_xvfb
  return $rc
}
shard_log=$(mktemp -d)
pids=()
for i in $(seq 1 "$shards"); do
  run_shard "$i" >"$shard_log/$i.log" 2>&1 &
  pids+=($!)
done
for i in $(seq 1 "$shards"); do
  wait "${pids[$((i - 1))]}" || status=1
  echo "--- shard $i of $shards"
  cat "$shard_log/$i.log"
done
rm -rf "$shard_log"

echo
if [ $status -eq 0 ]; then echo "All test suites passed."; else echo "Some tests FAILED."; fi
exit $status
