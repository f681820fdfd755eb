"""Art of the calendar bar's navigation buttons (bitmap 17014): five 10 x 10
images: Today, previous year, previous month, next month, next year.
Light grey is the transparent colour."""

import os

from make_art import BLACK, LIGHT, HERE, write_bmp

SIZE = 10


def _today(x, y):
    return BLACK if 2 <= x <= 7 and 2 <= y <= 7 and (x in (2, 7) or y in (2, 7)) else None


def _triangle(x, y, left, double):
    cx = x if not left else SIZE - 1 - x
    for start in ((1, 5) if double else (3,)):
        d = cx - start
        if 0 <= d <= 3 and abs(y - 4.5) <= 4 - d:
            return BLACK
    return None


IMAGES = [
    _today,
    lambda x, y: _triangle(x, y, True, True),
    lambda x, y: _triangle(x, y, True, False),
    lambda x, y: _triangle(x, y, False, False),
    lambda x, y: _triangle(x, y, False, True),
]


def main():
    def pixel(x, y):
        v = IMAGES[x // SIZE](x % SIZE, y)
        return LIGHT if v is None else v
    write_bmp(os.path.join(HERE, "calendar_navigation.bmp"), SIZE * len(IMAGES), SIZE, pixel)


if __name__ == "__main__":
    main()
