"""Art of the tasks pane's navigation (bitmap 17019): four 12 x 12 images:
Back, Forward, Home, Close. Light grey is the transparent colour."""

import os

from make_art import BLACK, LIGHT, HERE, write_bmp

SIZE = 12
GREEN = 2


def _arrow(x, y, left):
    cx = SIZE - 1 - x if left else x
    if 2 <= cx <= 6 and 5 <= y <= 6:
        return GREEN
    d = cx - 6
    if 0 <= d <= 4 and abs(y - 5.5) <= 4.5 - d:
        return GREEN
    return None


def _home(x, y):
    if y <= 5 and abs(x - 5.5) <= y + 0.5 and y >= 1:
        return BLACK
    if 6 <= y <= 10 and 2 <= x <= 9:
        return BLACK if x in (2, 9) or y == 10 else None
    return None


def _close(x, y):
    if 2 <= x <= 9 and 2 <= y <= 9 and (x == y or x + y == 11):
        return BLACK
    return None


IMAGES = [lambda x, y: _arrow(x, y, True), lambda x, y: _arrow(x, y, False), _home, _close]


def main():
    def pixel(x, y):
        v = IMAGES[x // SIZE](x % SIZE, y)
        return LIGHT if v is None else v
    write_bmp(os.path.join(HERE, "tasks_navigation.bmp"), SIZE * len(IMAGES), SIZE, pixel)


if __name__ == "__main__":
    main()
