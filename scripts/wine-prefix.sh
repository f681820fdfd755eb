#!/usr/bin/env bash
# Prepares a Wine prefix for the program and its tests: boots it, copies
# Wine's own fonts (Marlett, Wingdings...) where GDI looks for them (Debian's
# wine64 does not find them in its data folder), gives the faces that the
# program and Wine's controls use fonts with the letters of every script
# (wine_font_fallbacks in common.sh), and lets Wine draw the window frames
# itself, since the virtual display has no window manager.
# Wine's services that the program does not use are left to manual start
# (manual_wine_services in common.sh), so that a cold start does not wait
# for them.
set -u
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
mkdir -p "$prefix"
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
source "$(dirname "$0")/common.sh"
quiet_root_drive "$prefix"
manual_wine_services "$prefix"
mkdir -p "$prefix/drive_c/windows/Fonts"
cp -n /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
wine_font_fallbacks "$prefix"
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
/usr/lib/wine/wineserver -w 2>/dev/null || true
