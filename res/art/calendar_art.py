"""Art of the calendar bar's title buttons (bitmap 17014): five 10 x 10
images in a row: Today (a calendar page), previous year, previous month,
next month, next year. Light grey is the transparent colour."""

import os

from make_art import BLACK, GREY, LIGHT, WHITE, HERE, picture, write_bmp

RED = 1

# "#" black, "r" dark red, "w" white, "g" grey, "." transparent.
TODAY = picture("""
..........
.########.
.#rrrrrr#.
.#rrrrrr#.
.########.
.#wwwwww#.
.#wwwrrw#.
.#wwwrrw#.
.#wwwwwwg.
.########.
""")

PREVIOUS_YEAR = picture("""
..........
....#...#.
...##..##.
..###.###.
.########.
.########.
..###.###.
...##..##.
....#...#.
..........
""")

PREVIOUS_MONTH = picture("""
..........
......#...
.....##...
....###...
...####...
...####...
....###...
.....##...
......#...
..........
""")

IMAGES = [
    TODAY,
    PREVIOUS_YEAR,
    PREVIOUS_MONTH,
    [row[::-1] for row in PREVIOUS_MONTH],
    [row[::-1] for row in PREVIOUS_YEAR],
]

COLOURS = {"#": BLACK, "r": RED, "w": WHITE, "g": GREY, ".": LIGHT}
SIZE = 10


def main():
    for image in IMAGES:
        assert len(image) == SIZE and all(len(row) == SIZE for row in image)

    def pixel(x, y):
        return COLOURS[IMAGES[x // SIZE][y][x % SIZE]]

    write_bmp(os.path.join(HERE, "calendar_navigation.bmp"), SIZE * len(IMAGES), SIZE, pixel)


if __name__ == "__main__":
    main()
