# Shared by run.sh and test.sh: build trees and the virtual display.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# ORVANE_JOBS and ORVANE_WINE_BUILD let a machine shared with other builds
# use fewer cores and a build tree of its own.
jobs=${ORVANE_JOBS:-$(nproc)}
wine_build=${ORVANE_WINE_BUILD:-$top/build/wine}

# The benchmark programs are in the tree too: a whole build (the tests')
# builds them, a build of named targets leaves them out.
build_winelib() {
  cmake -S "$top" -B "$wine_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BENCH=ON \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/winelib.cmake" >/dev/null
  # Targets given: only those and what they need (the program alone builds
  # far faster than every test binary).
  if [ $# -gt 0 ]; then
    cmake --build "$wine_build" -j "$jobs" --target "$@"
  else
    cmake --build "$wine_build" -j "$jobs"
  fi
}

# Starts Xvfb on the first free display from $1 (90 when not given); sets
# DISPLAY.
start_xvfb() {
  local n=${1:-90}
  while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# Wine maps the whole Unix file system to drive Z: and takes the device
# mounted at / for the drive's device. Where that device cannot be read (an
# ordinary user, a container), every request for the drive's label and serial
# number, which the shell makes to name the drive in the folder tree, prints
# "Read access denied for device ..., FS volume label and serial are not
# available." Giving the drive an empty device answers the request quietly:
# no label, a serial of 0, the drive still a fixed disk.
quiet_root_drive() {
  local devices="$1/dosdevices"
  [ "$(readlink "$devices/z:" 2>/dev/null)" = "/" ] || return 0
  [ -e "$devices/z::" ] || ln -sfn /dev/null "$devices/z::"
}

# A fresh Wine prefix for this run's tests, with none of the host's printers.
fresh_wineprefix() {
  export WINEPREFIX=$(mktemp -d /tmp/orvane-prefix.XXXXXX)
  export WINEDEBUG=-all
  source "$top/scripts/no-host-printers.sh"
  bash "$top/scripts/wine-prefix.sh" "$WINEPREFIX"
  # Tests start the program many times: no donation reminder at start-up.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Orvane\App Settings' /v 'Donate Dialog' /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  # Start the prefix's server and services now, with no output attached. A
  # server or service that the first test starts inherits that test's
  # output pipe and keeps it open until the last Wine process ends, so ctest
  # sees the finished test hang until its timeout. The caller stops the
  # server with "wineserver -k".
  /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
}
