#!/usr/bin/env bash
# Runs one Winelib test executable under /usr/lib/wine/wine64, judged by its
# Google Test report (tests/gtest-run.sh).
# Uses $WINEPREFIX when the caller prepared one (scripts/test.sh does, one
# fresh prefix per run); otherwise makes a throw-away prefix for this run,
# as the tests' prefixes are made. Either way the test sees none of the
# host's printers.
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$1; shift
for cand in "$exe" "$exe.so" "$exe.exe.so"; do
  if [ -f "$cand" ] && [[ "$cand" == *.so ]]; then exe=$cand; break; fi
done
export WINEDEBUG=${WINEDEBUG:--all}
# A program (a test, or the program a test starts) that meets an internal
# fault ends at once with its report on the error output, with no message
# box that nobody would answer. A test that wants the box clears it for the
# process it starts; set it empty to see the boxes.
export ORVANE_NO_FAULT_BOX=${ORVANE_NO_FAULT_BOX-1}
source "$here/../scripts/no-host-printers.sh"
source "$here/../scripts/common.sh"
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  fresh_wineprefix >/dev/null 2>&1
  own_prefix=$WINEPREFIX
fi
# Each test on a shared display and prefix starts from the same state: what
# an earlier one left behind (a key or button still down in X, a process it
# started that still shows its windows) would take the next tests' clicks
# and keys, and a Ctrl that X holds comes with every later event.
settle_display
run_mark="$$-$RANDOM$RANDOM"
ORVANE_TEST_RUN=$run_mark "$here/gtest-run.sh" /usr/lib/wine/wine64 "$exe" "$@"
rc=$?
end_left_processes "$run_mark"
settle_display
if [ -n "$own_prefix" ]; then
  WINEPREFIX=$own_prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$own_prefix"
fi
exit $rc
