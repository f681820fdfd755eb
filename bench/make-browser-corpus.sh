#!/bin/bash
# Makes the browser benchmark's folders once (kept between runs):
#   DIR/base       13 distinct photographs, 1600x1200, JPEG quality 90, cut
#                  from the JPEG backgrounds of Debian's mate-backgrounds
#   DIR/photos1000 and DIR/photos5000   those 13 copied under new names
#   DIR/tiff200    200 TIFFs, 1600x1200, LZW, 64-row strips, from the same 13
#   DIR/small20000 20,000 hard links to 13 small JPEGs (320x240, quality 85,
#                  the same 13 pictures): the keyboard's measure in a large
#                  folder, which costs no disk and is made in seconds
# Copies, not links, for the folders whose loading is timed: each file has
# its own pages in the page cache, as in a real folder.
#   bash bench/make-browser-corpus.sh DIR [FOLDER...]   (default: every folder)
set -euo pipefail
dir="$1"
shift
wanted=" $* "
src=/usr/share/backgrounds/mate
mkdir -p "$dir/base"

# Every JPEG of the package but the two large renderings of the first one.
mapfile -t sources < <(find "$src" -name '*.jpg' ! -name '*_[0-9]*x[0-9]*.jpg' ! -path '*/desktop/*' | sort)
if [ ${#sources[@]} -lt 13 ]; then
  echo "mate-backgrounds gives ${#sources[@]} photographs, 13 wanted" >&2
  exit 1
fi
i=0
for s in "${sources[@]:0:13}"; do
  i=$((i + 1))
  out=$(printf '%s/base/p%02d.jpg' "$dir" "$i")
  [ -s "$out" ] || convert "$s" -resize '1600x1200^' -gravity center -extent 1600x1200 \
    -strip -interlace none -sampling-factor 2x2 -quality 90 "$out"
  small=$(printf '%s/base/s%02d.jpg' "$dir" "$i")
  [ -s "$small" ] || convert "$out" -resize 320x240 -strip -sampling-factor 2x2 -quality 85 "$small"
  tif=$(printf '%s/base/p%02d.tif' "$dir" "$i")
  [ -s "$tif" ] || convert "$out" -compress lzw -define tiff:rows-per-strip=64 "$tif"
done

fill() {  # fill FOLDER COUNT EXT PREFIX [BASE [link]]
  local folder="$dir/$1" count=$2 ext=$3 prefix=$4 base=${5:-p} how=${6:-copy}
  if [ "$wanted" != "  " ] && [[ "$wanted" != *" $1 "* ]]; then return; fi
  if [ -f "$folder/.complete" ]; then return; fi
  rm -rf "$folder"; mkdir -p "$folder"
  if [ "$how" = link ]; then
    # One process for all the links: a process a file takes minutes here.
    python3 -c 'import os, sys
d, folder, count, ext, prefix, base = sys.argv[1:]
for n in range(1, int(count) + 1):
    os.link("%s/base/%s%02d.%s" % (d, base, (n - 1) % 13 + 1, ext), "%s/%s_%05d.%s" % (folder, prefix, n, ext))
' "$dir" "$folder" "$count" "$ext" "$prefix" "$base"
  else
    for n in $(seq 1 "$count"); do
      cp "$(printf '%s/base/%s%02d.%s' "$dir" "$base" $(((n - 1) % 13 + 1)) "$ext")" \
         "$(printf '%s/%s_%05d.%s' "$folder" "$prefix" "$n" "$ext")"
    done
  fi
  touch "$folder/.complete"
}
fill photos1000 1000 jpg photo
fill photos5000 5000 jpg photo
fill tiff200 200 tif scan
fill small20000 20000 jpg small s link
