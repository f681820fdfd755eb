#!/usr/bin/env bash
# Runs one Winelib test executable under /usr/lib/wine/wine64.
# Uses $WINEPREFIX when the caller prepared one (scripts/test.sh does, one
# fresh prefix per run); otherwise makes a throw-away prefix for this run.
# Either way the test sees none of the host's printers.
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$1; shift
for cand in "$exe" "$exe.so" "$exe.exe.so"; do
  if [ -f "$cand" ] && [[ "$cand" == *.so ]]; then exe=$cand; break; fi
done
export WINEDEBUG=${WINEDEBUG:--all}
source "$here/../scripts/no-host-printers.sh"
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=$(mktemp -d /tmp/orvane-wine.XXXXXX)
  export WINEPREFIX=$own_prefix
  bash "$here/../scripts/wine-prefix.sh" "$own_prefix"
fi
# The exit code alone is not trusted: a program that ends early through
# ExitProcess (a window or library tearing the process down) or whose
# clean-up overrides the code can leave 0 behind failed tests. Google Test
# writes its report only when the whole run finished.
report=$(mktemp /tmp/orvane-gtest.XXXXXX)
rm -f "$report"
/usr/lib/wine/wine64 "$exe" --gtest_output="xml:$report.xml" "$@"
rc=$?
if [ $rc -eq 0 ]; then
  if [ ! -s "$report.xml" ]; then
    echo "wine-run: the run ended before Google Test wrote its report" >&2
    rc=1
  elif grep -qE '<testsuites [^>]*(failures|errors)="[1-9]' "$report.xml"; then
    echo "wine-run: Google Test reports failures, but the program exited with 0" >&2
    rc=1
  fi
fi
rm -f "$report.xml"
if [ -n "$own_prefix" ]; then
  WINEPREFIX=$own_prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$own_prefix"
fi
exit $rc
