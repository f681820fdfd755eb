#!/usr/bin/env bash
# Runs one Winelib test executable under /usr/lib/wine/wine64.
# Uses $WINEPREFIX when the caller prepared one (scripts/test.sh does, one
# fresh prefix per run); otherwise makes a throw-away prefix for this run.
set -u
exe=$1; shift
for cand in "$exe" "$exe.so" "$exe.exe.so"; do
  if [ -f "$cand" ] && [[ "$cand" == *.so ]]; then exe=$cand; break; fi
done
export WINEDEBUG=${WINEDEBUG:--all}
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=$(mktemp -d /tmp/orvane-wine.XXXXXX)
  export WINEPREFIX=$own_prefix
  bash "$(dirname "$0")/../scripts/wine-prefix.sh" "$own_prefix"
fi
/usr/lib/wine/wine64 "$exe" "$@"
rc=$?
if [ -n "$own_prefix" ]; then
  WINEPREFIX=$own_prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$own_prefix"
fi
exit $rc
