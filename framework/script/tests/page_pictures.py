#!/usr/bin/python3
"""Pictures and checks for the page tests, made outside the engine with PIL.

  page_pictures.py picture OUT.bmp WIDTH HEIGHT   8-bit palette BMP of the test palette
  page_pictures.py truecolour OUT.bmp WIDTH HEIGHT  24-bit BMP
  page_pictures.py regions OUT WIDTH HEIGHT A B   8-bit map: left half A, right half B
  page_pictures.py describe FILE.bmp              mode, size, palette and pixel indices
  page_pictures.py mixmap OUT                     the colour-mix map of the 216-colour lattice
"""
import sys
from PIL import Image


def test_palette():
    """256 distinct colours: black at 0, white at 255 (the tests' own palette)."""
    return [(0, 0, 0)] + [(i, i * 37 % 256, 255 - i) for i in range(1, 255)] + [(255, 255, 255)]


def lattice_palette():
    """6 x 6 x 6 levels 51 apart: every average has one nearest entry."""
    return [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]


def pattern(x, y):
    return (x * 7 + y * 13) % 256


def save_indexed(path, width, height, value, colours):
    image = Image.new("P", (width, height))
    image.putpalette([c for colour in colours for c in colour])
    image.putdata([value(x, y) for y in range(height) for x in range(width)])
    image.save(path, "BMP")


def nearest(colours, r, g, b):
    best, best_distance = 0, None
    for index, (pr, pg, pb) in enumerate(colours):
        distance = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2
        if best_distance is None or distance < best_distance:
            best, best_distance = index, distance
    return best


def main(args):
    command = args[0]
    if command == "picture":
        save_indexed(args[1], int(args[2]), int(args[3]), pattern, test_palette())
    elif command == "truecolour":
        width, height = int(args[2]), int(args[3])
        image = Image.new("RGB", (width, height))
        image.putdata([(x * 9 % 256, y * 11 % 256, (x + y) % 256) for y in range(height) for x in range(width)])
        image.save(args[1], "BMP")
    elif command == "regions":
        width, height, a, b = (int(v) for v in args[2:6])
        save_indexed(args[1], width, height, lambda x, y: a if x < width // 2 else b, test_palette())
    elif command == "describe":
        image = Image.open(args[1])
        print(image.mode, image.width, image.height)
        palette = image.getpalette() or []
        print(" ".join(str(v) for v in palette[:768]))
        for y in range(image.height):
            print(" ".join(str(image.getpixel((x, y))) for x in range(image.width)))
    elif command == "mixmap":
        colours = lattice_palette()
        table = bytearray(65536)  # pairs beyond the palette hold 0
        for a in range(len(colours)):
            for b in range(a, len(colours)):
                ca, cb = colours[a], colours[b]
                value = nearest(colours, (ca[0] + cb[0]) // 2, (ca[1] + cb[1]) // 2, (ca[2] + cb[2]) // 2)
                table[a * 256 + b] = table[b * 256 + a] = value
        with open(args[1], "wb") as out:
            out.write(table)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv[1:])
