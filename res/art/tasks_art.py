"""Art of the tasks pane's navigation (bitmap 17019): four 12 x 12 images:
Back, Forward, Home, Close. Light grey is the transparent colour."""

import os

from make_art import BLACK, LIGHT, HERE, WHITE, write_bmp

# "#" dark outline, "g" green, "G" light green, "r" red, "w" white, "y"
# yellow, "b" brown; anything else is transparent.
COLOURS = {"#": BLACK, "g": 2, "G": 10, "r": 9, "R": 1, "w": WHITE, "y": 11, "b": 3, "s": 8}

BACK = """
.....#......
....##......
...#G#......
..#GG######.
.#GGGGGGGGg#
#GGGGGGGGGg#
.#gggggggGg#
..#gg######.
...#g#......
....##......
.....#......
............
"""

HOME = """
.....##.....
....#rr#.##.
...#rrrr###.
..#rrrrrr##.
.#rrrrrrrr#.
#rrrrrrrrrr#
.#wwwwwwww#.
.#ww##wsww#.
.#ww#b#sww#.
.#ww#b#www#.
.#ww#b#www#.
.##########.
"""

CLOSE = """
............
.##......##.
.###....###.
..###..###..
...######...
....####....
....####....
...######...
..###..###..
.###....###.
.##......##.
............
"""


def _rows(text):
    rows = [r for r in text.strip("\n").split("\n")]
    assert len(rows) == 12 and all(len(r) == 12 for r in rows), "12 x 12 pictures"
    return rows


def _mirror(rows):
    return [r[::-1] for r in rows]


IMAGES = [_rows(BACK), _mirror(_rows(BACK)), _rows(HOME), _rows(CLOSE)]


def main():
    def pixel(x, y):
        return COLOURS.get(IMAGES[x // 12][y][x % 12], LIGHT)
    write_bmp(os.path.join(HERE, "tasks_navigation.bmp"), 12 * len(IMAGES), 12, pixel)


if __name__ == "__main__":
    main()
