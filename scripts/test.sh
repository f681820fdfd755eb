#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. native build under ASan/UBSan (code that needs no Win32),
#  2. libFuzzer harnesses (clang), replaying their seed corpora,
#  3. Winelib build: the program and the window tests, on Xvfb in a fresh
#     Wine prefix.
set -uo pipefail
source "$(dirname "$0")/common.sh"
bash "$top/scripts/setup.sh" || exit 1

status=0
step() { echo; echo "=== $*"; }

step "native build (ASan/UBSan)"
cmake -S "$top" -B "$top/build/native" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON >/dev/null &&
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
start_xvfb || exit 1
trap stop_xvfb EXIT
fresh_wineprefix
(cd "$wine_build" && ctest --output-on-failure -j "$jobs") || status=1
/usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"

echo
if [ $status -eq 0 ]; then echo "All test suites passed."; else echo "Some tests FAILED."; fi
exit $status
