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

# Wine's services that start with every Wine session and that nothing of
# the program uses; a cold start waits until each of them runs:
# - Eventlog: Wine's event log functions write to Wine's debug output, not
#   to the service;
# - NDIS and nsiproxy: the network adapters and routes that iphlpapi lists;
#   the program's sockets resolve names and connect without them;
# - PlugPlay: device arrival notices (RegisterDeviceNotification), which the
#   program does not ask for.
# At manual start a service still runs when something starts it (sc start,
# StartService). The mount manager stays automatic: it answers the drives'
# labels, serial numbers and file systems, which the shell's folder tree
# shows, and maps drives added later.
manual_services="Eventlog NDIS nsiproxy PlugPlay"

# Sets the services above to manual start in the prefix $1.
manual_wine_services() {
  local file=orvane-manual-services.reg name
  {
    echo REGEDIT4
    for name in $manual_services; do
      printf '\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\%s]\n"Start"=dword:00000003\n' "$name"
    done
  } >"$1/drive_c/$file"
  WINEPREFIX=$1 /usr/lib/wine/wine64 reg import "C:\\$file" </dev/null >/dev/null 2>&1
  rm -f "$1/drive_c/$file"
}

# True when the registry that the prefix $1 last saved starts any of the
# services above automatically: a prefix made before they were set, or one
# that Wine's update after an upgrade has set back. Reads the file, so no
# Wine session starts to ask.
wine_services_automatic() {
  awk -v names="$manual_services" '
    BEGIN { n = split(tolower(names), list, " ")
            for (i = 1; i <= n; i++) want["[system\\\\currentcontrolset\\\\services\\\\" list[i] "]"] = 1 }
    /^\[/ { inside = (tolower($1) in want) }
    inside && /^"Start"=dword:00000002/ { found = 1 }
    END { exit !found }' "$1/system.reg" 2>/dev/null
}

# Letters of every script in names (see "Fonts" in README.md). Wine's own
# Tahoma, which the menus, dialogs, tree and status bar use, has no Greek,
# Hebrew or Chinese letters, and Wine finds no Arial, MS Sans Serif or Segoe
# UI to use here. Wine draws a letter that a font lacks from the fonts
# linked to it (FontLink\SystemLink, by file and family), but not for
# Tahoma: Wine writes its own links for Tahoma and Microsoft Sans Serif at
# the start of every process whose code page differs from the prefix's last
# one, as this program's UTF-8 does. Nor does Wine link when it lays out
# right-to-left text: Hebrew comes from the chosen font alone. So these
# faces are replaced by DejaVu Sans (Latin, Greek, Cyrillic, Hebrew,
# Arabic), Tahoma by its narrower Condensed form, Wine's Tahoma files are
# left out, and each DejaVu Sans face links to WenQuanYi Micro Hei for
# Chinese and Japanese. Edit fields lay their text out through Uniscribe,
# which follows no links: it falls back to a font named for each script
# (by the script's OpenType tag, in hexadecimal: "hani" for Chinese
# characters, "kana" for Japanese kana).
font_links="wqy-microhei.ttc,WenQuanYi Micro Hei"
font_link_faces="DejaVu Sans|DejaVu Sans Bold|DejaVu Sans Oblique|DejaVu Sans Bold Oblique|\
DejaVu Sans Condensed|DejaVu Sans Condensed Bold|DejaVu Sans Condensed Oblique|DejaVu Sans Condensed Bold Oblique"

# Sets the replacements and links above in the prefix $1.
wine_font_fallbacks() {
  local file=orvane-fonts.reg face links
  # REGEDIT4 takes a multi-string as the bytes of its strings in the
  # system's code page, each ended by a zero, then one more zero.
  links=$(printf '%s\0\0' "$font_links" | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')
  {
    echo REGEDIT4
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
    echo '"Tahoma"="DejaVu Sans Condensed"'
    for face in Arial "MS Sans Serif" "Microsoft Sans Serif" "Segoe UI"; do
      echo "\"$face\"=\"DejaVu Sans\""
    done
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Uniscribe\\Fallback]\n'
    echo '"696e6168"="WenQuanYi Micro Hei"'
    echo '"616e616b"="WenQuanYi Micro Hei"'
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\n'
    local IFS='|'
    for face in $font_link_faces; do
      echo "\"$face\"=hex(7):$links"
    done
  } >"$1/drive_c/$file"
  rm -f "$1/drive_c/windows/Fonts/tahoma.ttf" "$1/drive_c/windows/Fonts/tahomabd.ttf"
  WINEPREFIX=$1 /usr/lib/wine/wine64 reg import "C:\\$file" </dev/null >/dev/null 2>&1
  rm -f "$1/drive_c/$file"
}

# True when the prefix $1 has Wine's Tahoma or lacks the replacements above
# (a prefix made before they were set). Reads the files, so no Wine session
# starts to ask.
wine_font_fallbacks_missing() {
  [ -e "$1/drive_c/windows/Fonts/tahoma.ttf" ] && return 0
  ! grep -q '^"Tahoma"="DejaVu Sans Condensed"' "$1/user.reg" 2>/dev/null ||
    ! grep -q '^"696e6168"="WenQuanYi Micro Hei"' "$1/user.reg" 2>/dev/null
}

# Wine closes a desktop a moment after the last process using it ends (its
# explorer.exe goes with it), and the next process to make a window starts
# a new one. Tests run one after another, so each test's end closed the
# desktop and the next test's first window started it again, with the next
# test starting just as the old desktop closed. On a loaded machine a test
# now and then had every window it made refused from its first one on; the
# desktop's close and restart is the likeliest thing between two tests to
# do that. Here a console process waiting on its input keeps the prefix's
# desktop open to the end of the run, which also spares each test the
# desktop's restart, and rundll32 (which makes a hidden window) starts the
# desktop now, with no output attached: a desktop that the first test
# started would keep that test's output pipe open to the end of the run,
# and ctest would wait for the finished test until its timeout. Call after
# fresh_wineprefix; release_desktop (or "wineserver -k") ends it.
hold_desktop() {
  local fifo=$WINEPREFIX/desktop-hold
  mkfifo "$fifo" || return 1
  /usr/lib/wine/wine64 cmd <"$fifo" >/dev/null 2>&1 &
  exec {desktop_hold_fd}>"$fifo"
  /usr/lib/wine/wine64 rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 {desktop_hold_fd}>&-
}

release_desktop() {
  [ -n "${desktop_hold_fd:-}" ] && exec {desktop_hold_fd}>&- || true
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

# The processes of one test's run: those whose environment holds the mark
# ORVANE_TEST_RUN=$1, which tests/wine-run.sh gives the test and every
# process the test starts inherits. One "pid command line" a line.
run_processes() {
  local file pid
  # One grep reads every process's environment: a process each would cost
  # seconds on a busy machine, for every test.
  grep -lszxF "ORVANE_TEST_RUN=$1" /proc/[0-9]*/environ 2>/dev/null | while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200)"
  done
}

# The prefix's own services, which start when something first needs them
# and serve every later program: left running.
wine_service_names='services.exe|winedevice.exe|plugplay.exe|rpcss.exe|svchost.exe|explorer.exe|conhost.exe|spoolsv.exe|wineboot.exe|wineserver'

# Ends what the test of the run marked $1 started and left running (a
# program it did not close, what that program started), after a moment for
# those already ending, and names them on the error output.
end_left_processes() {
  local left pid rest
  local until=$((SECONDS + 10))
  while :; do
    left=$(run_processes "$1" | grep -vE "($wine_service_names)")
    [ -z "$left" ] && return 0
    [ $SECONDS -ge $until ] && break
    sleep 0.25
  done
  echo "wine-run: the test left these processes running; ended:" >&2
  echo "$left" | sed 's/^/  /' >&2
  while read -r pid rest; do kill -9 "$pid" 2>/dev/null; done <<<"$left"
}

# Lets go of every key and mouse button that the X server holds down on
# $DISPLAY, and puts the pointer in the screen's lower right corner, over no
# window a test makes.
settle_display() {
  [ -n "${DISPLAY:-}" ] || return 0
  local state code button
  state=$(xinput query-state "Virtual core keyboard" 2>/dev/null)
  for code in $(echo "$state" | grep -oE 'key\[[0-9]+\]=down' | grep -oE '[0-9]+'); do
    xdotool keyup "$(xmodmap -pk 2>/dev/null | awk -v c="$code" '$1 == c { gsub(/[()]/, "", $3); print $3; exit }')" 2>/dev/null
  done
  state=$(xinput query-state "Virtual core pointer" 2>/dev/null)
  for button in $(echo "$state" | grep -oE 'button\[[0-9]+\]=down' | grep -oE '[0-9]+'); do
    xdotool mouseup "$button" 2>/dev/null
  done
  xdotool mousemove 1279 1023 2>/dev/null
  return 0
}
