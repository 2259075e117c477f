#!/usr/bin/env python3
"""Whether a picture of the game window shows the title menu: the generated
CD's title picture (its four quarters red, green, blue and yellow at full
brightness) and the menu window's five lines of text over it.  The picture
is the window's 320 x 240 console screen at any size.  Exit code 0 when it
does, 1 (with the reason) when it does not.

Usage: title_menu_shown.py PICTURE"""
import sys

from PIL import Image

# Console colours are doubled on screen: component c (0-31) shows as 8c.
QUARTERS = [((10, 10, 60, 60), (31, 3, 3)), ((260, 10, 310, 60), (3, 31, 3)),
            ((10, 180, 60, 230), (3, 3, 31)), ((260, 180, 310, 230), (31, 31, 3))]
MENU_LINES = [(96, 132 + 6 + 12 * line + 2, 232, 132 + 6 + 12 * line + 10) for line in range(5)]


def problems(picture):
    image = picture.convert('RGB')
    width, height = image.size
    pixels = image.load()

    def box(x0, y0, x1, y1):
        return [pixels[x, y] for y in range(y0 * height // 240, y1 * height // 240)
                for x in range(x0 * width // 320, x1 * width // 320)]

    found = []
    for rect, colour in QUARTERS:
        seen = box(*rect)
        mean = [sum(p[i] for p in seen) / len(seen) for i in range(3)]
        if any(abs(m - 8 * c) >= 40 for m, c in zip(mean, colour)):
            found.append('the quarter at %s is %s, not the title picture\'s %s' %
                         (rect[:2], tuple(int(m) for m in mean), tuple(8 * c for c in colour)))
    for n, rect in enumerate(MENU_LINES):
        ink = sum(1 for p in box(*rect) if min(p) > 200)
        if ink <= 8:
            found.append('menu line %d has no text' % n)
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        picture = Image.open(sys.argv[1])
    except OSError as error:
        print('%s: %s' % (sys.argv[1], error))
        return 1
    found = problems(picture)
    for problem in found:
        print('%s: %s' % (sys.argv[1], problem))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
