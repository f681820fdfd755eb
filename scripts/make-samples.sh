#!/usr/bin/env bash
# Makes a folder of sample images in the formats the program reads: some
# looking like real pictures, varied sizes (one very wide, one tiny), an
# animated GIF, a multi-page TIFF and a sub-folder of a few images.
# Deterministic (fixed seeds, no dates) and fast.
set -euo pipefail
out=$1
# Bump when the set below changes: an older folder is then made again.
version=2
mkdir -p "$out"
if [ "$(cat "$out/.done" 2>/dev/null)" = "$version" ]; then
  exit 0
fi
rm -rf "$out"
mkdir -p "$out/More pictures"
im=/usr/bin/convert
# No timestamps in PNG chunks: the same bytes every run.
png="-define png:exclude-chunks=date,time"

$im -seed 7 -size 640x480 plasma:fractal "$out/plasma.jpg"
$im -seed 11 -size 1024x768 plasma:steelblue-orange -blur 0x2 -quality 90 "$out/sunset.jpeg"
$im -size 800x600 gradient:'#1e3c72-#2a5298' $png "$out/gradient.png"
$im -size 320x240 xc:white -fill '#c03030' -draw 'circle 160,120 160,40' "$out/circle.bmp"
$im -size 256x256 pattern:checkerboard -colors 16 "$out/checker.gif"
$im -size 512x384 radial-gradient:yellow-darkgreen -compress lzw "$out/radial.tif"
$im -size 300x200 xc:navy -fill orange -draw 'rectangle 40,40 260,160' "$out/box.tga"
$im -size 400x300 gradient:white-skyblue -fill '#2e7d32' \
    -draw 'polygon 0,300 120,150 220,260 300,120 400,300' \
    -fill '#ffd54f' -draw 'circle 330,60 330,30' "$out/landscape.pcx"
$im -size 480x200 xc:'#fafafa' -font DejaVu-Sans-Bold -pointsize 56 -fill '#333' \
    -gravity center -annotate +0+0 'Orvane' $png "$out/text.png"
$im -size 2400x120 gradient:red-blue -rotate 90 -rotate -90 "$out/panorama-wide.jpg"
$im -size 3x2 xc:'#ff8000' "$out/tiny.bmp"
$im -size 48x48 xc:none -fill '#1565c0' -draw 'roundrectangle 2,2 45,45 8,8' \
    -fill white -draw 'circle 24,24 24,12' "$out/app.ico"
$im -size 200x200 xc:white -fill black -draw 'circle 100,100 100,20' -monochrome \
    "$out/mono.wbmp"
$im -size 360x240 xc:'#263238' -fill '#80cbc4' -stroke white -strokewidth 3 \
    -draw 'rectangle 30,30 150,200' -draw 'ellipse 250,120 80,60 0,360' \
    -draw 'line 20,220 340,20' -quality 85 "$out/shapes.jpg"
$im -size 640x640 radial-gradient:white-'#6a1b9a' -colors 64 $png "$out/orb.png"
# Animated GIF: a dot moving over five frames.
$im -delay 20 -loop 0 -size 160x120 \
    \( xc:white -fill red -draw 'circle 20,60 20,45' \) \
    \( xc:white -fill orange -draw 'circle 50,60 50,45' \) \
    \( xc:white -fill green -draw 'circle 80,60 80,45' \) \
    \( xc:white -fill blue -draw 'circle 110,60 110,45' \) \
    \( xc:white -fill purple -draw 'circle 140,60 140,45' \) \
    "$out/animated.gif"
# Multi-page TIFF: three pages of different colour and size.
$im -size 300x200 xc:'#e53935' -size 200x300 xc:'#43a047' -size 250x250 xc:'#1e88e5' \
    -compress lzw "$out/pages.tif"
$im -seed 3 -size 1200x1600 plasma:fractal -resize 600x800 -quality 80 "$out/portrait.jpg"
$im -size 256x256 gradient:black-white -colorspace gray "$out/gray.tiff"

sub="$out/More pictures"
$im -seed 21 -size 400x300 plasma:fractal "$sub/cloud.jpg"
$im -size 300x300 xc:'#ffeb3b' -fill '#3949ab' -draw 'polygon 150,20 280,280 20,280' $png \
    "$sub/triangle.png"
$im -size 320x200 gradient:'#004d40-#b2dfdb' "$sub/teal.bmp"

echo "$version" > "$out/.done"
