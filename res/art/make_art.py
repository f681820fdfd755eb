#!/usr/bin/env python3
"""Draws the toolkit's bitmaps, cursors and icon and writes them next to this
script: the menu glyph strip (35 glyphs of 9 x 9, black on magenta, 4 bits
per pixel), the help button bitmap, the drag and tool cursors and the small
icon. Run it again after changing a shape; commit its output with it.

Standard library only. Shapes are ASCII pictures: '#' is ink, '.' is
background; cursors also use 'o' for white and ' ' for transparent.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The sixteen colours of the 4-bit palette (the system's standard VGA set),
# as (red, green, blue). Index 13 is magenta, the glyphs' transparent colour.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREY, LIGHT, MAGENTA, WHITE, YELLOW, BLUE = 0, 8, 7, 13, 15, 11, 4

# Glyphs in strip order; the index is the position in this list.
GLYPHS = [
    ("small down arrow", """
.........
.........
.........
..#####..
...###...
....#....
.........
.........
.........
"""),
    ("small right arrow", """
.........
.........
...#.....
...##....
...###...
...##....
...#.....
.........
.........
"""),
    ("check mark", """
.........
.......#.
......##.
.#...###.
.##.###..
.#####...
..###....
...#.....
.........
"""),
    ("minimise bar", """
.........
.........
.........
.........
.........
.........
.######..
.######..
.........
"""),
    ("restore", """
..######.
..######.
..#....#.
######.#.
######.#.
#....###.
#....#...
#....#...
######...
"""),
    ("close cross", """
.........
.##...##.
..##.##..
...###...
...###...
..##.##..
.##...##.
.........
.........
"""),
    ("maximise box", """
#########
#########
#.......#
#.......#
#.......#
#.......#
#.......#
#.......#
#########
"""),
    ("small up arrow", """
.........
.........
.........
....#....
...###...
..#####..
.........
.........
.........
"""),
    ("double down chevron", """
.........
.##...##.
..##.##..
...###...
....#....
.##...##.
..##.##..
...###...
....#....
"""),
    ("small left arrow", """
.........
.........
.....#...
....##...
...###...
....##...
.....#...
.........
.........
"""),
    ("small close cross", """
.........
.........
..#...#..
...#.#...
....#....
...#.#...
..#...#..
.........
.........
"""),
    ("double right chevron", """
.........
.#...#...
..#...#..
...#...#.
....#...#
...#...#.
..#...#..
.#...#...
.........
"""),
    ("round bullet", """
.........
.........
...###...
..#####..
..#####..
..#####..
...###...
.........
.........
"""),
    ("wide down triangle", """
.........
.........
.........
#########
.#######.
..#####..
...###...
....#....
.........
"""),
    ("right triangle", """
.........
...#.....
...##....
...###...
...####..
...###...
...##....
...#.....
.........
"""),
    ("pin horizontal", """
.........
...#..#..
...####..
...#..#..
####..#..
...#..#..
...####..
...#..#..
.........
"""),
    ("pin vertical", """
.........
..#####..
..#...#..
..#...#..
..#...#..
.#######.
....#....
....#....
....#....
"""),
    ("left triangle", """
.........
.....#...
....##...
...###...
..####...
...###...
....##...
.....#...
.........
"""),
    ("triangle with bar left", """
.........
.#....#..
.#...##..
.#..###..
.#.####..
.#..###..
.#...##..
.#....#..
.........
"""),
    ("triangle with bar right", """
.........
..#....#.
..##...#.
..###..#.
..####.#.
..###..#.
..##...#.
..#....#.
.........
"""),
    ("large right triangle", """
..#......
..##.....
..###....
..####...
..#####..
..####...
..###....
..##.....
..#......
"""),
    ("large left triangle", """
......#..
.....##..
....###..
...####..
..#####..
...####..
....###..
.....##..
......#..
"""),
    ("outlined right triangle", """
..#......
..##.....
..#.#....
..#..#...
..#...#..
..#..#...
..#.#....
..##.....
..#......
"""),
    ("outlined left triangle", """
......#..
.....##..
....#.#..
...#..#..
..#...#..
...#..#..
....#.#..
.....##..
......#..
"""),
    ("wide up triangle", """
.........
.........
....#....
...###...
..#####..
.#######.
#########
.........
.........
"""),
    ("small triangle with bar left", """
.........
.........
..#..#...
..#.##...
..####...
..#.##...
..#..#...
.........
.........
"""),
    ("small triangle with bar right", """
.........
.........
...#..#..
...##.#..
...####..
...##.#..
...#..#..
.........
.........
"""),
    ("large filled arrow left", """
.........
...#.....
..##.....
.#######.
########.
.#######.
..##.....
...#.....
.........
"""),
    ("large filled arrow right", """
.........
.....#...
.....##..
.#######.
.########
.#######.
.....##..
.....#...
.........
"""),
    ("bar over down triangle", """
.........
.#######.
.........
.#######.
..#####..
...###...
....#....
.........
.........
"""),
    ("bar and right triangle", """
.........
.#..#....
.#..##...
.#..###..
.#..####.
.#..###..
.#..##...
.#..#....
.........
"""),
    ("small double right arrow", """
.........
.........
.#...#...
.##..##..
.###.###.
.##..##..
.#...#...
.........
.........
"""),
    ("small double down arrow", """
.........
.#####...
..###....
...#.....
.........
.#####...
..###....
...#.....
.........
"""),
    ("lines over down triangle", """
.#######.
.........
.#######.
.........
.#######.
..#####..
...###...
....#....
.........
"""),
    ("large close cross", """
##.....##
###...###
.###.###.
..#####..
...###...
..#####..
.###.###.
###...###
##.....##
"""),
]


def picture(text):
    rows = [r for r in text.strip("\n").split("\n")]
    return rows


def dib_4bpp(width, height, pixel):
    """A packed 4-bit DIB (header, 16-colour table, bottom-up rows)."""
    stride = ((width * 4 + 31) // 32) * 4
    bits = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            v = pixel(x, y) & 0x0F
            if x % 2 == 0:
                row[x // 2] |= v << 4
            else:
                row[x // 2] |= v
        bits += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE16)
    return header + table, bits


def write_bmp(path, width, height, pixel):
    head, bits = dib_4bpp(width, height, pixel)
    offset = 14 + len(head)
    data = b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + head + bits
    with open(path, "wb") as f:
        f.write(data)


def glyph_strip():
    pics = [picture(p) for (_, p) in GLYPHS]
    for (name, _), p in zip(GLYPHS, pics):
        assert len(p) == 9 and all(len(r) == 9 for r in p), name

    def pixel(x, y):
        return BLACK if pics[x // 9][y][x % 9] == "#" else MAGENTA

    write_bmp(os.path.join(HERE, "menu_glyphs.bmp"), 9 * len(pics), 9, pixel)


HELP = """
................
.....######.....
....##....##....
...##.oooo.##...
..##.oo..oo.##..
..#..oo..oo..#..
..#......oo..#..
..#.....oo...#..
..#....oo....#..
..#....oo....#..
..##........##..
...##..oo..##...
....##.oo.##....
.....######.....
................
................
"""


def help_bitmap():
    p = picture(HELP)

    def pixel(x, y):
        c = p[y][x]
        if c == "#":
            return BLUE
        if c == "o":
            return BLACK
        if 2 < x < 13 and 1 < y < 13 and c == "." and inside_ring(p, x, y):
            return YELLOW
        return LIGHT

    write_bmp(os.path.join(HERE, "help.bmp"), 16, 16, pixel)


def inside_ring(p, x, y):
    row = p[y]
    return "#" in row[:x] and "#" in row[x + 1:]


# Cursors: 32 x 32 monochrome. '#' black, 'o' white, ' ' transparent,
# 'x' inverted screen. The hot spot is given with each.
ARROW = [
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      ##",
]


def overlay(base, extra, dx, dy):
    rows = [list(r.ljust(32)) for r in base] + [[" "] * 32 for _ in range(32 - len(base))]
    for y, r in enumerate(extra):
        for x, c in enumerate(r):
            if c != " ":
                rows[dy + y][dx + x] = c
    return ["".join(r) for r in rows]


CURSORS = [
    # Toolbar resize, and vertical sliders between docked panes: a bar
    # between left and right arrows.
    ("toolbar_resize.cur", (15, 15), overlay([], [
        "       ###",
        "       #o#",
        "    #  #o#  #",
        "   ##  #o#  ##",
        "  #o####o####o#",
        " #ooooo#o#ooooo#",
        "  #o####o####o#",
        "   ##  #o#  ##",
        "    #  #o#  #",
        "       #o#",
        "       ###",
    ], 8, 10)),
    # Horizontal sliders between docked panes: a double bar between up and
    # down arrows.
    ("slider_horz.cur", (15, 15), overlay([], [
        "     #",
        "    #o#",
        "   #ooo#",
        "  ##ooo##",
        "    ###",
        "###########",
        "",
        "",
        "###########",
        "    ###",
        "  ##ooo##",
        "   #ooo#",
        "    #o#",
        "     #",
    ], 10, 8)),
    # Hand with a pointing finger.
    ("hand.cur", (6, 0), overlay([], [
        "     ##",
        "    #oo#",
        "    #oo#",
        "    #oo#",
        "    #oo###",
        "    #oo#oo###",
        "    #oo#oo#oo##",
        " ## #oo#oo#oo#o#",
        "#oo##oooooooo#o#",
        "#ooo#ooooooooooo#",
        " #oooooooooooooo#",
        "  #ooooooooooooo#",
        "  #oooooooooooo#",
        "   #ooooooooooo#",
        "    #ooooooooo#",
        "    #ooooooooo#",
        "    ###########",
    ], 1, 0)),
    # Pencil for the image editor's drawing tool; hot spot at the tip.
    ("pencil.cur", (1, 30), overlay([], [
        "                       ###",
        "                      #ooo#",
        "                     #ooooo#",
        "                    #o#ooo#",
        "                   #o#o#o#",
        "                  #o#o#o#",
        "                 #o#o#o#",
        "                #o#o#o#",
        "               #o#o#o#",
        "              #o#o#o#",
        "             #o#o#o#",
        "            #o#o#o#",
        "           #o#o#o#",
        "          #o#o#o#",
        "         #o#o#o#",
        "        #o#o#o#",
        "       #o#o#o#",
        "      #o#o#o#",
        "     #oo#o#o#",
        "    #ooo#o#",
        "   #oooo##",
        "  ##ooo#",
        " ###oo#",
        " ####",
        "###",
    ], 0, 7)),
    # Pipette for picking a colour; hot spot at the tip.
    ("pipette.cur", (1, 30), overlay([], [
        "                    ####",
        "                   ######",
        "                  #######",
        "               ##########",
        "                #######",
        "               #o#####",
        "              #ooo###",
        "             #ooo#  #",
        "            #ooo#",
        "           #ooo#",
        "          #ooo#",
        "         #ooo#",
        "        #ooo#",
        "       #ooo#",
        "      #ooo#",
        "     #ooo#",
        "    #ooo#",
        "   #ooo#",
        "  #oo#",
        " #o#",
        "##",
    ], 0, 10)),
    # No drop: arrow with a barred circle.
    ("no_drop.cur", (0, 0), overlay(ARROW, [
        "  #####",
        " #ooooo#",
        "#oo###oo#",
        "#o#  ##o#",
        "#o# # #o#",
        "#o## ##o#",
        "#oo###oo#",
        " #ooooo#",
        "  #####",
    ], 12, 17)),
    # Move: arrow with a box.
    ("drag_move.cur", (0, 0), overlay(ARROW, [
        "#########",
        "#ooooooo#",
        "#ooooooo#",
        "#ooooooo#",
        "#ooooooo#",
        "#########",
    ], 10, 18)),
    # Copy: arrow with a box and a plus.
    ("drag_copy.cur", (0, 0), overlay(ARROW, [
        "#########",
        "#ooooooo#",
        "#ooo#ooo#",
        "#oo###oo#",
        "#ooo#ooo#",
        "#ooooooo#",
        "#########",
    ], 10, 18)),
]


def rotate_cursor():
    """The preview control's rotation mode: a circular arrow, hot spot at
    its centre."""
    ring = [
        "          ######",
        "        ##oooooo##   #",
        "       #oo######oo# #o#",
        "      #o##      ##o#oo#",
        "     #o#          #ooo#",
        "     #o#         #oooo#",
        "    #o#         #######",
        "    #o#",
        "    #o#",
        "    #o#",
        "    #o#           #o#",
        "     #o#          #o#",
        "     #o#         #o#",
        "      #o##      ##o#",
        "       #oo######oo#",
        "        ##oooooo##",
        "          ######",
    ]
    write_cursor(os.path.join(HERE, "rotate.cur"), (14, 15), overlay([], ring, 2, 7))


def mono_masks(rows):
    """AND and XOR planes of a 32 x 32 cursor, rows bottom-up."""
    and_rows, xor_rows = [], []
    for y in range(31, -1, -1):
        a = bytearray(4)
        x_ = bytearray(4)
        line = rows[y].ljust(32) if y < len(rows) else " " * 32
        for x in range(32):
            c = line[x]
            bit = 0x80 >> (x % 8)
            if c == " ":
                a[x // 8] |= bit            # screen shows through
            elif c == "o":
                x_[x // 8] |= bit           # white
            elif c == "x":
                a[x // 8] |= bit
                x_[x // 8] |= bit           # inverted screen
        and_rows.append(a)
        xor_rows.append(x_)
    return b"".join(xor_rows), b"".join(and_rows)


def write_cursor(path, hotspot, rows):
    xor, and_ = mono_masks(rows)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    table = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + table + xor + and_
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


ICON16 = """
################
#oooooooooooooo#
#o############o#
#o#bb#yy#rr#oo#o
#o#bb#yy#rr#oo#o
#o############o#
#oooooooooooooo#
#oooooooooooooo#
#oo##########oo#
#oo#gggggggg#oo#
#oo#gggggggg#oo#
#oo#gggggggg#oo#
#oo##########oo#
#oooooooooooooo#
#oooooooooooooo#
################
"""

ICON_COLOURS = {"#": BLACK, "o": WHITE, "b": BLUE, "y": YELLOW, "r": 9, "g": 2}


def write_icon(path):
    p = [r.ljust(16, "#")[:16] for r in picture(ICON16)]

    def pixel(x, y):
        return ICON_COLOURS.get(p[y][x], LIGHT)

    head, bits = dib_4bpp(16, 16, pixel)
    # An icon's header counts the AND plane in its height.
    head = struct.pack("<IiiHH", 40, 16, 32, 1, 4) + head[16:]
    and_plane = bytes(4 * 16)  # all opaque
    image = head + bits + and_plane
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


def main():
    glyph_strip()
    help_bitmap()
    for name, hotspot, rows in CURSORS:
        write_cursor(os.path.join(HERE, name), hotspot, rows)
    write_icon(os.path.join(HERE, "toolkit.ico"))
    rotate_cursor()


if __name__ == "__main__":
    main()
