"""Art of the document tab groups: the two cursors shown while a document
tab is dragged over the client area, an arrow with a small page beside it
(drop allowed) and an arrow with a crossed circle (not allowed). Run it
through make_art.py (or on its own); commit the .cur files with it."""
import os

from make_art import ARROW, HERE, overlay, write_cursor

# 'o' white, '#' black, ' ' transparent; the hotspot is the arrow's tip
# (make_art's ARROW).
PAGE = [
    "##########",
    "#oooooooo#",
    "#o######o#",
    "#oooooooo#",
    "#o######o#",
    "#oooooooo#",
    "#o####ooo#",
    "#oooooooo#",
    "##########",
]

NO_ENTRY = [
    "  ########  ",
    " #oooooooo# ",
    "#oo######oo#",
    "#o###ooo##o#",
    "#o####oo##o#",
    "#o#o###oo#o#",
    "#o#oo###o#o#",
    "#o##oo####o#",
    "#o##ooo###o#",
    "#oo######oo#",
    " #oooooooo# ",
    "  ########  ",
]


def main():
    write_cursor(os.path.join(HERE, "tab_group_drop.cur"), (0, 0), overlay(ARROW, PAGE, 12, 14))
    write_cursor(os.path.join(HERE, "tab_group_nodrop.cur"), (0, 0), overlay(ARROW, NO_ENTRY, 11, 13))


if __name__ == "__main__":
    main()
