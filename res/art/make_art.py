#!/usr/bin/env python3
"""Draws the toolkit's bitmaps, cursors and icon and writes them next to this
script: the menu glyph strip (35 glyphs of 9 x 9, black on magenta, 4 bits
per pixel), the help button bitmap, the drag and tool cursors and the small
icon; the program's toolbars, pane icons and folder picture; the editor's
toolbar, mouse-tool cursors and chain icon; the batch wizards' pictures
(the pages' tall picture, the rotate page's two pictures, the watermark
page's edge arrows and letter icon, and its sample landscape). Run it again
after changing a shape; commit its output with it.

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


PANE_ICONS = [
    ("folder", """
................
................
.ooooo..........
o#####o.........
o######oooooooo.
o##############o
oyyyyyyyyyyyyyyo
oy############yo
oy############yo
oy############yo
oy############yo
oy############yo
oy############yo
oooooooooooooooo
................
................
"""),
    ("picture", """
................
oooooooooooooooo
owwwwwwwwwwwwwwo
owccccccccccyywo
owccccccccccyywo
owccccccccccccwo
owcccccgccccccwo
owccccgggcccccwo
owcccgggggcccgwo
owccgggggggcggwo
owcgggggggggggwo
owggggggggggggwo
owwwwwwwwwwwwwwo
oooooooooooooooo
................
................
"""),
    ("basket", """
................
.....oooooo.....
....o......o....
...o........o...
...o........o...
oooooooooooooooo
o##############o
.o#y#y#y#y#y#yo.
.o############o.
.o#y#y#y#y#y#yo.
..o##########o..
..o#y#y#y#y#yo..
..o##########o..
...oooooooooo...
................
................
"""),
]

PANE_ICON_COLOURS = {"o": BLACK, "#": 3, "y": YELLOW, "w": WHITE, "c": 14, "g": 2}


def pane_icons():
    """Image list 147 of the browser frame's panes: 16 x 16 images on
    magenta, 0 the folder (Browse), 1 a picture (Preview), 2 the basket
    (Image Basket)."""
    pics = [[r.ljust(16, ".")[:16] for r in picture(p)] for (_, p) in PANE_ICONS]
    for (name, _), p in zip(PANE_ICONS, pics):
        assert len(p) == 16, name

    def pixel(x, y):
        return PANE_ICON_COLOURS.get(pics[x // 16][y][x % 16], MAGENTA)

    write_bmp(os.path.join(HERE, "pane_icons.bmp"), 16 * len(pics), 16, pixel)


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG without interlacing; pixel(x, y) gives (r, g, b)."""
    import zlib
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def folder_picture():
    """PNG 190, the picture a folder's thumbnail is drawn on: a manila
    folder filling a 120 x 90 box. The thumbnail list scales it to the box
    and places up to four of the folder's pictures on the front panel, in
    cells from (10, 20) to (W - 10, H - 10)."""
    W, H = 120, 90
    back = (214, 168, 74)
    front = (246, 208, 112)
    light = (255, 232, 168)
    edge = (150, 108, 36)
    paper = (252, 252, 246)
    ground = (250, 250, 250)

    def in_round(x, y, left, top, right, bottom, r):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + r), right - r)
        cy = min(max(y, top + r), bottom - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def on_edge(x, y, shape):
        return shape(x, y) and not all(shape(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    def back_shape(x, y):
        return in_round(x, y, 3, 12, 116, 86, 4) or in_round(x, y, 3, 3, 46, 18, 4)

    def paper_shape(x, y):
        return 9 <= x <= 110 and 9 <= y <= 22

    def front_shape(x, y):
        return in_round(x, y, 3, 16, 116, 86, 4)

    def pixel(x, y):
        if front_shape(x, y):
            if on_edge(x, y, front_shape):
                return edge
            if y <= 18:
                return light
            # A soft shading towards the bottom of the front panel.
            t = (y - 19) / (86 - 19)
            return tuple(int(c * (1.0 - 0.10 * t)) for c in front)
        if paper_shape(x, y):
            return edge if on_edge(x, y, paper_shape) else paper
        if back_shape(x, y):
            return edge if on_edge(x, y, back_shape) else back
        return ground

    write_png(os.path.join(HERE, "folder.png"), W, H, pixel)


# The browser's standard toolbar (bitmap 221): 16 x 15 images in toolbar
# order: back, forward, up, scanner, mail, slide show, printer, about, help.
# Light grey is the toolbar's transparent colour.
TOOLBAR_SIZE = (16, 15)


def _toolbar_back(x, y):
    if 7 <= y <= 8 and 4 <= x <= 13:
        return 2
    if x <= 7 and abs(y - 7.5) <= (x - 1) and x >= 2 and abs(y - 7.5) <= 5.5:
        return 2 if abs(y - 7.5) < (x - 1) - 0.5 else 0
    return None


def _toolbar_forward(x, y):
    return _toolbar_back(15 - x, y)


def _toolbar_up(x, y):
    # A folder with an arrow pointing up out of it.
    if 8 <= y <= 13 and 1 <= x <= 13:
        return 0 if y in (8, 13) or x in (1, 13) else YELLOW
    if 6 <= y <= 7 and 1 <= x <= 5:
        return 0 if y == 6 or x in (1, 5) else YELLOW
    if 6 <= x <= 7 and 3 <= y <= 10:
        return 2
    if y <= 5 and abs(x - 6.5) <= (y - 0.5) and y >= 1:
        return 2
    return None


def _toolbar_scanner(x, y):
    if 7 <= y <= 12 and 1 <= x <= 14:
        if y in (7, 12) or x in (1, 14):
            return 0
        return 12 if y == 9 else GREY
    if 2 <= y <= 6 and x == 12 - (y - 2):
        return 0
    return None


def _toolbar_mail(x, y):
    if 3 <= y <= 11 and 1 <= x <= 14:
        if y in (3, 11) or x in (1, 14):
            return 0
        if abs(x - 7.5) - 0.5 == 7 - (y - 3) * 7 / 6 // 1:
            return 0
        return WHITE
    return None


def _toolbar_slide_show(x, y):
    if 1 <= y <= 10 and 1 <= x <= 14:
        if y in (1, 10) or x in (1, 14):
            return 0
        return 14 if y < 6 else 2
    if 11 <= y <= 13 and x in (5, 10):
        return 0
    if y == 13 and 3 <= x <= 12:
        return 0
    return None


def _toolbar_printer(x, y):
    if 1 <= y <= 5 and 4 <= x <= 11:
        return 0 if y == 1 or x in (4, 11) else WHITE
    if 6 <= y <= 11 and 1 <= x <= 14:
        if y in (6, 11) or x in (1, 14):
            return 0
        return 10 if (y == 8 and x == 12) else GREY
    if 12 <= y <= 13 and 4 <= x <= 11:
        return 0 if y == 13 or x in (4, 11) else WHITE
    return None


def _toolbar_about(x, y):
    d = (x - 7.5) ** 2 + (y - 7) ** 2
    if d <= 42:
        if d >= 30:
            return 4
        if (x in (7, 8) and (y in (3, 4) or 6 <= y <= 11)):
            return WHITE
        return 12
    return None


HELP_MARK = ["..####..", ".##..##.", ".....##.", "....##..", "...##...", "...##...",
             "........", "...##..."]


def _toolbar_help(x, y):
    d = (x - 7.5) ** 2 + (y - 7) ** 2
    if d <= 42:
        if d >= 30:
            return 4
        mx, my = x - 4, y - 3
        if 0 <= mx < 8 and 0 <= my < 8 and HELP_MARK[my][mx] == "#":
            return WHITE
        return 12
    return None


TOOLBAR_IMAGES = [_toolbar_back, _toolbar_forward, _toolbar_up, _toolbar_scanner, _toolbar_mail,
                  _toolbar_slide_show, _toolbar_printer, _toolbar_about, _toolbar_help]


def standard_toolbar():
    w, h = TOOLBAR_SIZE

    def pixel(x, y):
        v = TOOLBAR_IMAGES[x // w](x % w, y)
        return LIGHT if v is None else v
    write_bmp(os.path.join(HERE, "standard_toolbar.bmp"), w * len(TOOLBAR_IMAGES), h, pixel)


# The browser window's toolbar (bitmap 195): 28 x 20 images for the view
# style and sort menu buttons. Light grey is the transparent colour.
BROWSER_TOOLBAR_SIZE = (28, 20)


def _browser_view_style(x, y):
    # Four thumbnail frames, two by two.
    for left in (3, 15):
        for top in (2, 11):
            if left <= x <= left + 9 and top <= y <= top + 6:
                if x in (left, left + 9) or y in (top, top + 6):
                    return 0
                return 12 if y < top + 4 else 2
    return None


def _browser_sort(x, y):
    # Three bars of growing length beside a downward arrow.
    for i, top in enumerate((3, 8, 13)):
        if top <= y <= top + 2 and 3 <= x <= 8 + 5 * i:
            return 4
    if 22 <= x <= 23 and 2 <= y <= 13:
        return 0
    if 14 <= y <= 17 and abs(x - 22.5) <= 17.5 - y:
        return 0
    return None


BROWSER_TOOLBAR_IMAGES = [_browser_view_style, _browser_sort]


def browser_toolbar():
    w, h = BROWSER_TOOLBAR_SIZE

    def pixel(x, y):
        v = BROWSER_TOOLBAR_IMAGES[x // w](x % w, y)
        return LIGHT if v is None else v
    write_bmp(os.path.join(HERE, "browser_toolbar.bmp"), w * len(BROWSER_TOOLBAR_IMAGES), h, pixel)



# ---- The image editor ----

# The editor's toolbar (bitmap 222): 24 x 24 images in button order: open,
# save, close, undo, redo, first, previous, next, last, auto play, select,
# crop, pan, zoom in, zoom out, zoom ratio. Light grey is the transparent
# colour; the toolbar also uses the images for its menus and hot state.
EDIT_TOOLBAR_SIZE = (24, 24)


def _box(x, y, left, top, right, bottom):
    return left <= x <= right and top <= y <= bottom


def _framed(x, y, left, top, right, bottom, ink, fill):
    if not _box(x, y, left, top, right, bottom):
        return None
    return ink if x in (left, right) or y in (top, bottom) else fill


def _edit_open(x, y):
    # An open folder: the back panel and a front flap tilted forward.
    if _box(x, y, 2, 5, 9, 7):
        return _framed(x, y, 2, 5, 9, 8, 0, YELLOW)
    if 10 <= y <= 20:
        # the flap's left edge runs from x = 7 at the top to x = 2 at the bottom
        left = 7 - (y - 10) // 2
        if left <= x <= left + 16:
            if y in (10, 20) or x in (left, left + 16):
                return 0
            return YELLOW
    if _box(x, y, 2, 8, 19, 20):
        return 0 if x in (2, 19) or y == 8 else 3
    if _box(x, y, 16, 2, 17, 6) or (y == 3 and 14 <= x <= 19) or (y == 2 and 15 <= x <= 18):
        return 2
    return None


def _edit_save(x, y):
    # A floppy disk: navy body, white label, grey shutter.
    if not _box(x, y, 3, 3, 20, 20):
        return None
    if x in (3, 20) or y in (3, 20):
        return 0
    if _box(x, y, 6, 4, 17, 10):
        return 0 if x in (6, 17) or y == 10 else WHITE
    if _box(x, y, 7, 14, 16, 19):
        return GREY if not _box(x, y, 12, 15, 14, 18) else 4
    return 4


def _edit_close(x, y):
    # A page with a red cross.
    if _box(x, y, 4, 2, 16, 20):
        v = 0 if x in (4, 16) or y in (2, 20) else WHITE
    else:
        v = None
    cx, cy = x - 15, y - 15
    if -6 <= cx <= 6 and -6 <= cy <= 6 and (abs(cx - cy) <= 1 or abs(cx + cy) <= 1):
        return 9
    return v


def _edit_undo(x, y):
    # An arrow that leaves to the right, turns and points back to the left.
    if _triangle_left(x, y, 2, 3, 13, 4):
        return 4
    if 8 <= x <= 14 and 7 <= y <= 9:
        return 4
    d = ((x - 14) ** 2 + (y - 13) ** 2) ** 0.5
    if x >= 14 and 4 <= d <= 6.2:
        return 4
    if 6 <= x <= 14 and 17 <= y <= 19:
        return 4
    return None


def _edit_redo(x, y):
    return _edit_undo(23 - x, y)


def _triangle_left(x, y, tip, top, bottom, colour):
    mid = (top + bottom) / 2.0
    half = (bottom - top) / 2.0
    reach = x - tip
    if reach < 0 or reach > half:
        return None
    return colour if abs(y - mid) <= reach else None


def _edit_first(x, y):
    if _box(x, y, 5, 6, 7, 17):
        return 4
    return _triangle_left(x, y, 8, 6, 17, 4)


def _edit_previous(x, y):
    return _triangle_left(x, y, 7, 5, 18, 4)


def _edit_next(x, y):
    return _edit_previous(23 - x, y)


def _edit_last(x, y):
    return _edit_first(23 - x, y)


def _edit_auto_play(x, y):
    # A green disc with a white play triangle.
    d = (x - 11.5) ** 2 + (y - 11.5) ** 2
    if d > 90:
        return None
    if d >= 72:
        return 0
    if 9 <= x <= 16 and abs(y - 11.5) <= (16 - x) * 0.65 + 0.5:
        return WHITE
    return 2


def _edit_select(x, y):
    # A dashed rectangle.
    if _box(x, y, 3, 5, 20, 18) and (x in (3, 20) or y in (5, 18)):
        return 0 if ((x + y) // 2) % 2 == 0 else WHITE
    return None


def _edit_crop(x, y):
    # Two interlocking L shapes of the cropping tool.
    if (_box(x, y, 6, 2, 7, 17) or _box(x, y, 6, 16, 21, 17)):
        return 0
    if (_box(x, y, 2, 6, 17, 7) or _box(x, y, 16, 6, 17, 21)):
        return 8
    return None


def _edit_pan(x, y):
    # Four arrows out of the centre.
    c = 11.5
    dx, dy = abs(x - c), abs(y - c)
    if (dx <= 1 and dy <= 8) or (dy <= 1 and dx <= 8):
        return 0
    # arrowheads: triangles 5 deep at each end
    if 5.5 <= dy <= 11.5 and dx <= (11.5 - dy) * 0.7 + 0.3:
        return 0
    if 5.5 <= dx <= 11.5 and dy <= (11.5 - dx) * 0.7 + 0.3:
        return 0
    return None


def _magnifier(x, y, mark):
    d = ((x - 9.5) ** 2 + (y - 9.5) ** 2) ** 0.5
    if d <= 6.6:
        if d >= 5.2:
            return 0
        if mark(x, y):
            return 0
        return 14
    if 13 <= x <= 21 and 13 <= y <= 21 and abs((x - y)) <= 1 and x + y >= 28:
        return 3
    return None


def _edit_zoom_in(x, y):
    return _magnifier(x, y, lambda x, y: (6 <= x <= 13 and 9 <= y <= 10) or (9 <= x <= 10 and 6 <= y <= 13))


def _edit_zoom_out(x, y):
    return _magnifier(x, y, lambda x, y: 6 <= x <= 13 and 9 <= y <= 10)


ONE_TO_ONE = [
    "..#.........#..",
    ".##........##..",
    "..#...##....#..",
    "..#...##....#..",
    "..#.........#..",
    "..#...##....#..",
    ".###..##...###.",
]


def _edit_zoom_ratio(x, y):
    # "1:1" on a white label.
    if _box(x, y, 2, 6, 21, 17):
        if x in (2, 21) or y in (6, 17):
            return 0
        mx, my = x - 5, y - 8
        if 0 <= my < len(ONE_TO_ONE) and 0 <= mx < len(ONE_TO_ONE[0]) and ONE_TO_ONE[my][mx] == "#":
            return 4
        return WHITE
    return None


EDIT_TOOLBAR_IMAGES = [_edit_open, _edit_save, _edit_close, _edit_undo, _edit_redo, _edit_first,
                       _edit_previous, _edit_next, _edit_last, _edit_auto_play, _edit_select, _edit_crop,
                       _edit_pan, _edit_zoom_in, _edit_zoom_out, _edit_zoom_ratio]


def edit_toolbar():
    w, h = EDIT_TOOLBAR_SIZE
    assert len(EDIT_TOOLBAR_IMAGES) == 16

    def pixel(x, y):
        v = EDIT_TOOLBAR_IMAGES[x // w](x % w, y)
        return LIGHT if v is None else v
    write_bmp(os.path.join(HERE, "edit_toolbar.bmp"), w * len(EDIT_TOOLBAR_IMAGES), h, pixel)


def _cursor_from(width, height, shade):
    """Cursor rows from shade(x, y) giving '#', 'o' or ' '."""
    return ["".join(shade(x, y) for x in range(width)) for y in range(height)]


def _magnifier_cursor(plus):
    def shade(x, y):
        d = ((x - 9) ** 2 + (y - 9) ** 2) ** 0.5
        if d <= 8.5:
            if d >= 7:
                return "#"
            if (4 <= x <= 14 and y == 9) or (plus and x == 9 and 4 <= y <= 14):
                return "#"
            return "o"
        if 14 <= x <= 22 and 14 <= y <= 22 and abs(x - y) <= 1:
            return "#" if abs(x - y) == 1 or x + y >= 42 else "o"
        if 14 <= x <= 23 and 14 <= y <= 23 and abs(x - y) == 2:
            return "#"
        return " "
    return _cursor_from(32, 32, shade)


OPEN_HAND = [
    "       ##",
    "   ## #oo###",
    "  #oo##oo#oo#",
    "  #oo##oo#oo# #",
    "   #oo#oo#oo##o#",
    "   #oo#oo#oo#oo#",
    " ## #oooooooo#oo#",
    "#oo##oooooooooooo#",
    "#ooo#ooooooooooo#",
    " #oooooooooooooo#",
    "  #ooooooooooooo#",
    "  #oooooooooooo#",
    "   #ooooooooooo#",
    "    #oooooooooo#",
    "     #ooooooooo#",
    "     #ooooooooo#",
    "     ###########",
]

CLOSED_HAND = [
    "",
    "",
    "",
    "    ## ## ##",
    "   #oo#oo#oo##",
    "   #oooooooo#o#",
    "    #oooooooooo#",
    "   ##oooooooooo#",
    "  #oooooooooooo#",
    "  #ooooooooooo#",
    "   #oooooooooo#",
    "    #ooooooooo#",
    "     #oooooooo#",
    "     #oooooooo#",
    "     ##########",
]


def _crosshair(x, y):
    if (x == 15 and (y <= 12 or 18 <= y <= 30)) or (y == 15 and (x <= 12 or 18 <= x <= 30)):
        return "#"
    if (x in (14, 16) and (y <= 12 or 18 <= y <= 30)) or (y in (14, 16) and (x <= 12 or 18 <= x <= 30)):
        return "o"
    return " "


def _crop_cursor(x, y):
    # The crop tool's two L shapes around the hot spot.
    if (x == 6 and 2 <= y <= 25) or (y == 25 and 6 <= x <= 29):
        return "#"
    if (y == 6 and 2 <= x <= 25) or (x == 25 and 6 <= y <= 29):
        return "#"
    if (x in (5, 7) and 2 <= y <= 26) or (y in (24, 26) and 5 <= x <= 29):
        return "o"
    if (y in (5, 7) and 2 <= x <= 26) or (x in (24, 26) and 5 <= y <= 29):
        return "o"
    return " "


def editor_cursors():
    """Cursors of the editor view's mouse tools: pan (166, button up; 167,
    button down), zoom in (168), zoom out (169), select (198) and crop
    (199)."""
    write_cursor(os.path.join(HERE, "pan.cur"), (9, 8), overlay([], OPEN_HAND, 0, 0))
    write_cursor(os.path.join(HERE, "pan_down.cur"), (9, 8), overlay([], CLOSED_HAND, 0, 0))
    write_cursor(os.path.join(HERE, "zoom_in.cur"), (9, 9), _magnifier_cursor(True))
    write_cursor(os.path.join(HERE, "zoom_out.cur"), (9, 9), _magnifier_cursor(False))
    write_cursor(os.path.join(HERE, "select.cur"), (15, 15), _cursor_from(32, 32, _crosshair))
    write_cursor(os.path.join(HERE, "crop.cur"), (6, 6), _cursor_from(32, 32, _crop_cursor))


def _chain_link(x, y, size):
    """Two interlocking links of a chain running from the top left to the
    bottom right; None is transparent."""
    s = size / 32.0
    u, v = (x + 0.5) / s, (y + 0.5) / s

    def ring(c):
        # A stadium along the diagonal centred at (c, c): straight part 7
        # long, metal from 3 to 5.5 from its spine, a dark rim outside.
        p = ((u - c) + (v - c)) / 2 ** 0.5
        q = ((u - c) - (v - c)) / 2 ** 0.5
        d = (q ** 2 + max(0.0, abs(p) - 3.5) ** 2) ** 0.5
        return 3.0 <= d <= 5.5, 2.2 <= d <= 6.4, q

    first, first_rim, q1 = ring(10.5)
    second, second_rim, q2 = ring(21.5)
    if second:
        return WHITE if q2 < -3.8 else 8 if q2 > 3.8 else 7
    if second_rim:
        return BLACK
    if first:
        return WHITE if q1 < -3.8 else 8 if q1 > 3.8 else 7
    if first_rim:
        return BLACK
    return None


def write_chain_icon(path):
    """Icon 237: chain links, 32 x 32 and 16 x 16, transparent around."""
    images = []
    for size in (32, 16):
        head, bits = dib_4bpp(size, size, lambda x, y: _chain_link(x, y, size) or 0)
        head = struct.pack("<IiiHH", 40, size, size * 2, 1, 4) + head[16:]
        stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for y in range(size - 1, -1, -1):
            row = bytearray(stride)
            for x in range(size):
                if _chain_link(x, y, size) is None:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        images.append((size, head + bits + bytes(mask)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset + len(data))
        data += image
    with open(path, "wb") as f:
        f.write(directory + entries + data)


def write_bmp24(path, width, height, pixel):
    """A 24-bit BMP, bottom-up rows padded to 4 bytes; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    bits = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        bits += row + bytes(stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + header + bits)


# Docking markers: magenta is transparent; the blue parts are recoloured at
# run time from exactly this colour to the look's highlight colour.
MARKER_KEY = (255, 0, 255)
MARKER_BLUE = (61, 123, 241)
MARKER_EDGE = (96, 96, 96)
MARKER_FACE = (236, 236, 236)


def _marker_body(x, y, width, height, radius=4):
    """Rounded plate: None outside the rounded corners, else 'edge' or 'face'."""
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > radius + 0.5:
        return None
    if x == 0 or y == 0 or x == width - 1 or y == height - 1 or d > radius - 0.5:
        return "edge"
    return "face"


def _arrow_up(u, v, length, half):
    """Arrow along v (tip at v = 0), centred on u = 0: a head then a shaft."""
    head = half + 1
    if 0 <= v < head and abs(u) <= v:
        return True
    return head <= v < length and abs(u) <= max(1, half // 3)


def marker_bitmap(side):
    """One side marker: a plate with an arrow towards its side and a bar
    along that side. side: 'top', 'bottom', 'left' or 'right'."""
    long_, short = 43, 30
    vertical = side in ("left", "right")
    width, height = (short, long_) if vertical else (long_, short)

    def pixel(x, y):
        part = _marker_body(x, y, width, height)
        if part is None:
            return MARKER_KEY
        if part == "edge":
            return MARKER_EDGE
        # (u across the arrow, v from the marker's docking side inwards)
        if side == "top":
            u, v = x - width // 2, y
        elif side == "bottom":
            u, v = x - width // 2, height - 1 - y
        elif side == "left":
            u, v = y - height // 2, x
        else:
            u, v = y - height // 2, width - 1 - x
        if 3 <= v <= 5 and abs(u) <= 14:
            return MARKER_BLUE
        if _arrow_up(u, v - 8, 16, 7):
            return MARKER_BLUE
        return MARKER_FACE

    write_bmp24(os.path.join(HERE, "dock_marker_%s.bmp" % side), width, height, pixel)


def centre_marker_bitmap():
    """The centre marker: a plate showing a window with a tab at its foot."""
    size = 33

    def pixel(x, y):
        part = _marker_body(x, y, size, size)
        if part is None:
            return MARKER_KEY
        if part == "edge":
            return MARKER_EDGE
        window = 6 <= x <= 26 and 5 <= y <= 22
        tab = 6 <= x <= 15 and 22 <= y <= 27
        if window and (x in (6, 26) or y in (5, 22) or y <= 8):
            return MARKER_BLUE
        if tab and (x in (6, 15) or y == 27):
            return MARKER_BLUE
        if window or tab:
            return (255, 255, 255)
        return MARKER_FACE

    write_bmp24(os.path.join(HERE, "dock_marker_centre.bmp"), size, size, pixel)


# ---- Shell integration: association icons and the About banner ----------

# 3 x 5 letters for the format names on the association icons.
FORMAT_FONT = {
    "A": ["###", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": ["###", "#..", "#.#", "#.#", "###"], "I": ["###", ".#.", ".#.", ".#.", "###"],
    "J": ["..#", "..#", "..#", "#.#", "###"], "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
    "M": ["#.#", "###", "###", "#.#", "#.#"], "N": ["##.", "#.#", "#.#", "#.#", "#.#"],
    "O": ["###", "#.#", "#.#", "#.#", "###"], "P": ["###", "#.#", "###", "#..", "#.."],
    "S": ["###", "#..", "###", "..#", "###"], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "W": ["#.#", "#.#", "###", "###", "#.#"], "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "2": ["###", "..#", "###", "#..", "###"], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."], "L": ["#..", "#..", "#..", "#..", "###"],
}

# Ids 240-254 in row order, with the band colour of each format.
ASSOCIATION_ICONS = [
    ("BMP", 12), ("GIF", 2), ("ICO", 6), ("J2K", 1), ("JBG", 8), ("JPEG", 9), ("MNG", 5), ("PCD", 3),
    ("PCX", 4), ("PNG", 10), ("PSD", 12), ("TGA", 1), ("TIF", 6), ("WBMP", 8), ("WMF", 5),
]


def _format_page(name, size, band):
    """pixel(x, y) of a page with a folded corner and the name on a band;
    None outside the page."""
    scale = size // 16
    text_w = (len(name) * 4 - 1) * scale
    text_x = (size - text_w) // 2
    band_top, band_bottom = 8 * scale, 15 * scale - 1
    left, right, top, bottom = 1 * scale, size - 2 * scale, 0, size - 1
    fold = 4 * scale

    def pixel(x, y):
        # The band is a label across the whole icon, so four letters fit.
        if band_top <= y <= band_bottom:
            tx, ty = (x - text_x) // scale, (y - band_top - scale) // scale
            if 0 <= ty < 5 and x >= text_x and tx < len(name) * 4 and tx % 4 < 3:
                letter = FORMAT_FONT.get(name[tx // 4])
                if letter and letter[ty][tx % 4] == "#":
                    return WHITE
            return band
        if x < left or x > right or y < top or y > bottom:
            return None
        if x > right - fold + (y - top) and y < top + fold:
            return None
        if x in (left, right) or y in (top, bottom) or x == right - fold + (y - top):
            return BLACK
        return WHITE
    return pixel


def _icon_image(size, pixel):
    head, bits = dib_4bpp(size, size, lambda x, y: pixel(x, y) if pixel(x, y) is not None else BLACK)
    head = struct.pack("<IiiHH", 40, size, size * 2, 1, 4) + head[16:]
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(stride)
        for x in range(size):
            if pixel(x, y) is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return head + bits + bytes(mask)


def association_icons():
    for index, (name, band) in enumerate(ASSOCIATION_ICONS):
        images = [_icon_image(size, _format_page(name, size, band)) for size in (16, 32)]
        directory = struct.pack("<HHH", 0, 1, len(images))
        offset = 6 + 16 * len(images)
        entries = b""
        for size, image in zip((16, 32), images):
            entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
            offset += len(image)
        with open(os.path.join(HERE, "assoc_%d.ico" % (240 + index)), "wb") as f:
            f.write(directory + entries + b"".join(images))


def about_banner():
    """The About box's banner: a blue gradient with the name in large letters."""
    width, height, scale = 586, 82, 8
    name = "ORVANE"
    text_x, text_y = 24, (height - 5 * scale) // 2

    def pixel(x, y):
        tx, ty = (x - text_x) // scale, (y - text_y) // scale
        if x >= text_x and y >= text_y and 0 <= ty < 5 and tx < len(name) * 4 and tx % 4 < 3:
            if FORMAT_FONT[name[tx // 4]][ty][tx % 4] == "#":
                return (255, 255, 255)
        t = x / (width - 1)
        return (int(20 + 40 * t), int(60 + 90 * t), int(140 + 100 * t))

    write_bmp24(os.path.join(HERE, "about_banner.bmp"), width, height, pixel)


# ---- The Colors dialog ----

# Bitmap 17046 on the Colors dialog's "Select..." button, which picks a
# colour from anywhere on the screen: an eyedropper lying from its bulb at
# the top right to its tip at the bottom left. Light grey is the
# transparent colour.
def colors_select_bitmap():
    dark_red = 1

    def pixel(x, y):
        across = x + y - 15  # 0 on the tube's axis
        along = x - y        # 3..5 the collar, down to -11 at the tip
        if (x - 12) ** 2 + (y - 3) ** 2 <= 6:
            return dark_red
        if abs(across) <= 2 and 3 <= along <= 5:
            return BLACK
        if -11 <= along < 3:
            if abs(across) == 1:
                return BLACK
            if across == 0:
                return BLUE if along <= -6 else WHITE
        if (x, y) == (1, 14):
            return BLACK
        return LIGHT

    write_bmp(os.path.join(HERE, "colors_select.bmp"), 16, 16, pixel)


# ---- The batch wizards' pages ----

def _lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def _landscape(u, v):
    """A small landscape over the unit square (u right, v down): sky, sun,
    two mountain ranges, a lake and a meadow. Returns (r, g, b)."""
    import math
    sky = _lerp((70, 130, 210), (200, 225, 250), min(1.0, v / 0.55))
    if (u - 0.78) ** 2 + ((v - 0.18) * 1.33) ** 2 < 0.006:
        return (255, 220, 90)
    far = 0.42 - 0.12 * math.sin(u * 7.0 + 0.5) * math.cos(u * 3.0)
    near = 0.55 - 0.16 * max(0.0, math.sin(u * 4.2 - 0.8))
    if v < far and v < near:
        return sky
    if v < near:
        snow = v < far + 0.03 and far < 0.36
        return (235, 240, 250) if snow else _lerp((120, 130, 160), (90, 100, 130), (v - far) * 4)
    if v < 0.62:
        return _lerp((60, 110, 60), (50, 95, 50), (v - near) * 5)
    lake = (u - 0.35) ** 2 / 0.06 + (v - 0.74) ** 2 / 0.004 < 1.0
    if lake:
        return _lerp((80, 140, 200), (50, 100, 170), (v - 0.68) * 8)
    return _lerp((110, 170, 70), (70, 130, 40), (v - 0.62) / 0.38)


def sample_landscape():
    """PNG 149, the watermark page's sample picture: 320 x 240."""
    W, H = 320, 240
    write_png(os.path.join(HERE, "sample_landscape.png"), W, H, lambda x, y: _landscape(x / (W - 1), y / (H - 1)))


def batch_page_picture():
    """Bitmap 235, the tall picture on the left of the batch wizards'
    pages: a blue band with a fanned stack of three photographs."""
    import math
    W, H = 140, 500
    photos = [(-14.0, 70, 150), (8.0, 70, 250), (-4.0, 70, 350)]

    def pixel(x, y):
        colour = _lerp((24, 64, 140), (120, 170, 230), y / (H - 1))
        for angle, cx, cy in photos:
            a = math.radians(angle)
            dx, dy = x - cx, y - cy
            u = dx * math.cos(a) + dy * math.sin(a)
            v = -dx * math.sin(a) + dy * math.cos(a)
            if abs(u) <= 50 and abs(v) <= 40:
                if abs(u) >= 46 or abs(v) >= 36:
                    colour = (250, 250, 250)
                else:
                    colour = _landscape((u + 46) / 92, (v + 36) / 72)
            elif abs(u) <= 52 and abs(v) <= 42:
                colour = _lerp(colour, (0, 0, 0), 0.35)
        return colour

    write_bmp24(os.path.join(HERE, "batch_pages.bmp"), W, H, pixel)


def _small_picture(angle):
    import math
    size = 48
    a = math.radians(angle)

    def pixel(x, y):
        dx, dy = x - 23.5, y - 23.5
        u = dx * math.cos(a) + dy * math.sin(a)
        v = -dx * math.sin(a) + dy * math.cos(a)
        if abs(u) <= 18 and abs(v) <= 14:
            if abs(u) >= 17 or abs(v) >= 13:
                return (60, 60, 60)
            return _landscape((u + 17) / 34, (v + 13) / 26)
        return (192, 192, 192)
    return size, pixel


def rotate_pictures():
    """Bitmaps 193 and 194 of the rotate page: a picture upright and the
    same picture turned by 30 degrees, on button grey."""
    for name, angle in (("picture_upright.bmp", 0.0), ("picture_turned.bmp", 30.0)):
        size, pixel = _small_picture(angle)
        write_bmp24(os.path.join(HERE, name), size, size, pixel)


def _edge_arrow(side, size):
    """An arrow running to a bar at one edge; None is transparent."""
    def pixel(x, y):
        # Work as if the edge were the top, then turn.
        n = size - 1
        if side == "top":
            u, v = x, y
        elif side == "bottom":
            u, v = x, n - y
        elif side == "left":
            u, v = y, x
        else:
            u, v = y, n - x
        s = size / 16.0
        mid = n / 2.0
        if v < 2 * s and abs(u - mid) <= 6 * s:
            return BLUE
        if 3 * s <= v < 9 * s and abs(u - mid) <= (v - 3 * s) + 0.5 * s:
            return BLACK
        if 9 * s <= v < 14 * s and abs(u - mid) <= 1.5 * s:
            return BLACK
        return None
    return pixel


LETTER_A = picture("""
......####......
......####......
.....##..##.....
.....##..##.....
....##....##....
....##....##....
...##......##...
...##......##...
..############..
..############..
..##........##..
.##..........##.
.##..........##.
##............##
##............##
................
""")


def _letter_a(size):
    def pixel(x, y):
        row = LETTER_A[y * 16 // size]
        return BLACK if row[x * 16 // size] == "#" else None
    return pixel


def _write_small_icon(path, make):
    images = [_icon_image(size, make(size)) for size in (16, 32)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip((16, 32), images):
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(directory + entries + b"".join(images))


def batch_page_icons():
    """Icons 155, 151, 153, 154 (arrows to the top, bottom, left and right
    edge) and 158 (a letter A) of the watermark page's buttons."""
    for side in ("top", "bottom", "left", "right"):
        _write_small_icon(os.path.join(HERE, "edge_%s.ico" % side), lambda size, side=side: _edge_arrow(side, size))
    _write_small_icon(os.path.join(HERE, "letter_a.ico"), _letter_a)


def main():
    glyph_strip()
    help_bitmap()
    for name, hotspot, rows in CURSORS:
        write_cursor(os.path.join(HERE, name), hotspot, rows)
    write_icon(os.path.join(HERE, "toolkit.ico"))
    rotate_cursor()
    pane_icons()
    folder_picture()
    standard_toolbar()
    browser_toolbar()
    edit_toolbar()
    editor_cursors()
    write_chain_icon(os.path.join(HERE, "chain.ico"))
    for side in ("top", "bottom", "left", "right"):
        marker_bitmap(side)
    centre_marker_bitmap()
    association_icons()
    about_banner()
    colors_select_bitmap()
    sample_landscape()
    batch_page_picture()
    rotate_pictures()
    batch_page_icons()
    # The customisation dialogs' art has generators of its own.
    import importlib
    for name in ("customize_browse_art", "customize_tools_art", "customize_image_art", "tab_groups_art", "print_preview_art",
                 "calendar_art", "tasks_art"):
        importlib.import_module(name).main()


if __name__ == "__main__":
    main()
