#!/usr/bin/env bash
# Runs a Google Test program, given as the command line that starts it (a
# native test binary, or wine64 and a Winelib one), and judges the run by the
# report Google Test writes at its end.
#   tests/gtest-run.sh COMMAND [ARG...]
# The exit code alone is not trusted: a program that ends early through
# ExitProcess (a window or library tearing the process down) or whose
# clean-up overrides the code can leave 0 behind failed tests; Google Test
# writes its report only when the whole run finished. And a program that
# tested nothing (no test in it, or every one disabled, skipped or filtered
# out) exits with 0 too.
set -u
report=$(mktemp --suffix=.xml /tmp/orvane-gtest.XXXXXX)
"$@" --gtest_output="xml:$report"
rc=$?
if [ $rc -eq 0 ]; then
  if [ ! -s "$report" ]; then
    echo "gtest-run: the run ended before Google Test wrote its report" >&2
    rc=1
  elif grep -qE '<testsuites [^>]*(failures|errors)="[1-9]' "$report"; then
    echo "gtest-run: Google Test reports failures, but the program exited with 0" >&2
    rc=1
  elif ! grep -q 'result="completed"' "$report"; then
    # Each test that ran to its end, passed or failed, is "completed";
    # skipped and disabled ones are not.
    echo "gtest-run: no test ran (none in the program, or every one disabled, skipped or filtered out)" >&2
    rc=1
  fi
fi
rm -f "$report"
exit $rc
