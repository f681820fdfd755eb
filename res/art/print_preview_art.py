"""Art of the print preview toolbar (bitmap 16960): eight 16 x 16 images in
the toolbar resource's order: print, next page, previous page, one page,
zoom in, zoom out, close, two pages. Light grey is the transparent colour."""

import os

from make_art import BLACK, BLUE, GREY, LIGHT, WHITE, HERE, write_bmp

SIZE = 16
RED = 9
DARK_BLUE = 4
NAVY = 12


def _printer(x, y):
    if 1 <= y <= 5 and 4 <= x <= 11:
        return BLACK if y == 1 or x in (4, 11) else WHITE
    if 6 <= y <= 11 and 1 <= x <= 14:
        if y in (6, 11) or x in (1, 14):
            return BLACK
        return 10 if (y == 8 and x == 12) else GREY
    if 12 <= y <= 14 and 4 <= x <= 11:
        return BLACK if y == 14 or x in (4, 11) else WHITE
    return None


def _sheet(x, y, left, top, right, bottom):
    """A sheet of paper with a folded corner; None outside it."""
    if not (left <= x <= right and top <= y <= bottom):
        return None
    fold = 3
    if x > right - fold and y < top + fold:
        # The folded corner.
        if x - (right - fold) > y - top:
            return None
        return BLACK if x - (right - fold) == y - top or x == right - fold else WHITE
    if x in (left, right) or y in (top, bottom):
        return BLACK
    if y >= top + 4 and (y - top) % 2 == 0 and left + 2 <= x <= right - 2:
        return GREY
    return WHITE


def _arrow(x, y, rightwards):
    # A filled triangle in the lower part of the image.
    cx = x if rightwards else 15 - x
    if 8 <= cx <= 13 and abs(y - 11.5) <= (13 - cx) * 0.8 + 0.4 and 7 <= y <= 15:
        return DARK_BLUE
    return None


def _next(x, y):
    a = _arrow(x, y, True)
    return a if a is not None else _sheet(x, y, 1, 0, 9, 12)


def _previous(x, y):
    a = _arrow(x, y, False)
    return a if a is not None else _sheet(x, y, 6, 0, 14, 12)


def _one_page(x, y):
    return _sheet(x, y, 3, 1, 12, 14)


def _two_pages(x, y):
    v = _sheet(x, y, 0, 1, 7, 13)
    return v if v is not None else _sheet(x, y, 8, 2, 15, 14)


def _magnifier(x, y, plus):
    d = (x - 6) ** 2 + (y - 6) ** 2
    if 13 <= x + y <= 15 and x >= 9 and y >= 9 and x <= 14 and y <= 14:
        return BLACK
    if 16 <= x + y <= 26 and x >= 10 and y >= 10 and abs(x - y) <= 1:
        return BLACK
    if 16 <= d <= 26:
        return BLACK
    if d < 16:
        if 4 <= x <= 8 and y == 6:
            return NAVY
        if plus and 4 <= y <= 8 and x == 6:
            return NAVY
        return WHITE
    return None


def _zoom_in(x, y):
    return _magnifier(x, y, True)


def _zoom_out(x, y):
    return _magnifier(x, y, False)


def _close(x, y):
    # A red cross.
    if 3 <= x <= 12 and 3 <= y <= 12 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1):
        return RED
    return None


IMAGES = [_printer, _next, _previous, _one_page, _zoom_in, _zoom_out, _close, _two_pages]


def main():
    def pixel(x, y):
        v = IMAGES[x // SIZE](x % SIZE, y)
        return LIGHT if v is None else v
    write_bmp(os.path.join(HERE, "print_preview_toolbar.bmp"), SIZE * len(IMAGES), SIZE, pixel)


if __name__ == "__main__":
    main()
