#!/usr/bin/env python3
"""Draws the browse edit's button images and writes them next to this
script: bitmap 17032, a strip of three 16 x 16 images (default: three dots;
file: an open folder; calculator: a small keypad), 4 bits per pixel on
magenta, which the edit draws as transparent. Run it again after changing
a shape; commit its output with it.

Pictures: '.' magenta (transparent), '#' black, 'w' white, 'y' yellow,
'g' grey, 'l' light grey, 'b' blue, 'r' red.
"""
import os

from make_art import HERE, BLACK, GREY, LIGHT, MAGENTA, WHITE, YELLOW, BLUE, picture, write_bmp

RED = 9
COLOURS = {".": MAGENTA, "#": BLACK, "w": WHITE, "y": YELLOW, "g": GREY, "l": LIGHT, "b": BLUE, "r": RED}

IMAGES = [
    ("default", """
................
................
................
................
................
................
................
................
................
................
..##...##...##..
..##...##...##..
................
................
................
................
"""),
    ("file", """
................
................
................
.#####..........
#yyyyy#.........
#yyyyyy########.
#yyyyyyyyyyyyy#.
#yyyy##########.
#yyy#yyyyyyyyy#.
#yyy#yyyyyyyyy#.
#yy#yyyyyyyyy#..
#yy#yyyyyyyyy#..
#y#yyyyyyyyy#...
#y#yyyyyyyyy#...
############....
................
"""),
    ("calculator", """
................
..############..
..#llllllllll#..
..#l########l#..
..#l#wwwwww#l#..
..#l########l#..
..#llllllllll#..
..#lbblbblrrl#..
..#lbblbblrrl#..
..#llllllllll#..
..#lbblbblrrl#..
..#lbblbblrrl#..
..#llllllllll#..
..#lbblbblrrl#..
..#lbblbblrrl#..
..############..
"""),
]


def browse_strip():
    rows = [picture(text) for _, text in IMAGES]
    for r in rows:
        assert len(r) == 16 and all(len(line) == 16 for line in r), "16 x 16 pictures"

    def pixel(x, y):
        return COLOURS[rows[x // 16][y][x % 16]]

    write_bmp(os.path.join(HERE, "customize_browse.bmp"), 16 * len(IMAGES), 16, pixel)


def main():
    browse_strip()


if __name__ == "__main__":
    main()
