#!/usr/bin/env bash
# Makes a folder of sample images in the formats the program reads.
set -euo pipefail
out=$1
mkdir -p "$out"
[ -f "$out/.done" ] && exit 0
im=/usr/bin/convert
$im -size 640x480 plasma:fractal -seed 7 "$out/plasma.jpg"
$im -size 800x600 gradient:'#1e3c72-#2a5298' "$out/gradient.png"
$im -size 320x240 xc:white -fill '#c03030' -draw 'circle 160,120 160,40' "$out/circle.bmp"
$im -size 256x256 pattern:checkerboard -colors 16 "$out/checker.gif"
$im -size 512x384 radial-gradient:yellow-darkgreen "$out/radial.tif"
$im -size 300x200 xc:navy -fill orange -draw 'rectangle 40,40 260,160' "$out/box.tga"
touch "$out/.done"
