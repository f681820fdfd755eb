#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the file or
# folder given (a file opens in the editor, a folder in the browser), or on a
# folder of generated sample images. Any path works, relative or absolute,
# with spaces too. Without a display it runs on a virtual one, saves a
# screenshot of the main window, prints its path and closes the program.
set -uo pipefail
source "$(dirname "$0")/common.sh"
bash "$top/scripts/setup.sh" || exit 1
build_winelib Orvane || exit 1

target=${1:-}
if [ -z "$target" ]; then
  target="$top/build/samples"
  bash "$top/scripts/make-samples.sh" "$target" || exit 1
fi
if [ -d "$target" ]; then
  target=$(cd "$target" && pwd)
elif [ -f "$target" ]; then
  dir=$(cd "$(dirname "$target")" && pwd)
  target="${dir%/}/$(basename "$target")"
else
  echo "No such file or folder: $target" >&2
  exit 1
fi
# The program takes a Windows path; Wine maps Z: to /. Wine quotes an
# argument with blanks, and the program drops the quotes again.
winpath="Z:${target//\//\\}"
exe="$wine_build/app/Orvane.exe.so"
# The shell starts the program through the resource stub Orvane.exe beside
# it, which needs the .so on the DLL path.
export WINEDLLPATH="$wine_build/app${WINEDLLPATH:+:$WINEDLLPATH}"

if [ -n "${DISPLAY:-}" ]; then
  own_prefix=$top/build/wineprefix
  export WINEPREFIX=${WINEPREFIX:-$own_prefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  [ -d "$WINEPREFIX/drive_c" ] || bash "$top/scripts/wine-prefix.sh" "$WINEPREFIX"
  # A prefix made before the drive's device was set gets it too.
  quiet_root_drive "$WINEPREFIX"
  # Our own prefix, made before Wine's unused services were left to manual
  # start or set back by Wine's update after an upgrade, has them set again.
  # A prefix of the user's keeps its services for the user's other programs.
  if [ "$WINEPREFIX" = "$own_prefix" ] && wine_services_automatic "$WINEPREFIX"; then
    manual_wine_services "$WINEPREFIX"
  fi
  # Our own prefix, made before the fonts for every script were set, gets
  # them; a prefix of the user's keeps its fonts (README.md says what it
  # needs).
  if [ "$WINEPREFIX" = "$own_prefix" ] && wine_font_fallbacks_missing "$WINEPREFIX"; then
    wine_font_fallbacks "$WINEPREFIX"
  fi
  exec /usr/lib/wine/wine64 "$exe" "$winpath"
fi

start_xvfb || exit 1
trap stop_xvfb EXIT
fresh_wineprefix
# Start as a new user does: with the donation reminder.
/usr/lib/wine/wine64 reg delete 'HKCU\Software\Orvane\App Settings' /v 'Donate Dialog' /f >/dev/null 2>&1
# Nobody is there to answer a message box: a program that meets an internal
# fault ends at once, with its report on the error output.
ORVANE_NO_FAULT_BOX=1 /usr/lib/wine/wine64 "$exe" "$winpath" &
prog=$!

# Ends the script with the program's status when the program has ended by
# itself (an internal fault, a failed start) instead of being closed.
stop_if_ended() {
  kill -0 $prog 2>/dev/null && return 0
  wait $prog
  local status=$?
  echo "The program ended by itself (status $status)." >&2
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  exit $((status == 0 ? 1 : status))
}

# Prints the first visible window whose title matches the pattern, once one
# shows within the seconds given; fails when none did or the program ended.
wait_for_window() {
  local deadline=$((SECONDS + $1)) found
  while [ $SECONDS -lt $deadline ]; do
    found=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 $prog 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Returns once no visible window's title matches the pattern, or fails
# after the seconds given.
wait_for_no_window() {
  local deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    [ -z "$(xdotool search --onlyvisible --name "$2" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  return 1
}

# Returns once the screen has stayed the same over three looks a third of
# a second apart, or fails after the seconds given.
wait_for_still_screen() {
  local deadline=$((SECONDS + $1)) last= now same=0
  while [ $SECONDS -lt $deadline ]; do
    now=$(import -window root -depth 8 rgb:- 2>/dev/null | md5sum)
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ $same -ge 2 ] && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.3
  done
  return 1
}

# The deadlines are long enough for a large picture on a loaded machine;
# only a program that went wrong reaches them.
win=$(wait_for_window 120 '^Orvane')
if [ -z "$win" ]; then
  stop_if_ended
  echo "The main window did not appear." >&2
  kill $prog 2>/dev/null
  exit 1
fi
# The reminder comes up over the main window once that has shown its
# folder or picture, which takes a while for a large one. Escape closes it
# and stores nothing.
reminder=$(wait_for_window 120 '^Donate & Support')
if [ -n "$reminder" ]; then
  for _ in 1 2 3; do
    timeout 10 xdotool windowfocus --sync "$reminder" 2>/dev/null
    xdotool key Escape 2>/dev/null
    wait_for_no_window 20 '^Donate & Support' && break
  done
else
  stop_if_ended
  echo "The donation reminder did not appear." >&2
fi
wait_for_still_screen 60 || echo "The screen did not come to rest; taking the screenshot anyway." >&2
stop_if_ended
shot="$top/build/screenshot.png"
import -window root "$shot"
echo "Screenshot: $shot"
# Alt+F4 reaches the frame as the system Close command: a clean shut-down.
# Without a window manager there is no activation to ask for: focus the
# window and type the keys through XTEST, as a user would.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4 2>/dev/null
for _ in $(seq 300); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
if kill -0 $prog 2>/dev/null; then
  echo "The program did not close; stopping it." >&2
  kill $prog
  status=1
else
  wait $prog; status=$?
fi
/usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
exit $status
