#!/usr/bin/python3
"""Pictures for the ClickBoard application and the checks of what it saved,
made and read with PIL outside the engine.

  clickboard.py make DATA_DIR     BOARD.BMP (320 x 200, the 216-colour cube) and
                                  BOARD.hot (80 x 50, region 1 left, 2 right)
  clickboard.py check OUT_DIR     checks PAGE1.BMP and SWAP.BMP; prints "ok" or the faults
"""
import sys
from PIL import Image

CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
RED = CUBE.index((255, 0, 0))
BLUE = CUBE.index((0, 0, 255))


def make(folder):
    board = Image.new("P", (320, 200))
    board.putpalette([c for colour in CUBE + [(0, 0, 0)] * 40 for c in colour])
    # Soft tiles of the cube, never pure red or pure blue.
    board.putdata([((x // 40) * 36 + (y // 40) * 6 + 2) % 216 for y in range(200) for x in range(320)])
    board.save(folder + "/BOARD.BMP")
    hot = Image.new("P", (80, 50))
    hot.putpalette([i for i in range(256) for _ in range(3)])
    hot.putdata([1 if x < 40 else 2 for y in range(50) for x in range(80)])
    hot.save(folder + "/BOARD.hot", format="BMP")


def on_line(x, y):
    # The blue line from (0, 0) to (319, 199): a pixel lies on it when it is
    # the nearest of its column (x major line).
    return abs(y - x * 199 / 319) <= 0.5 + 1e-9


def check(folder):
    faults = []
    with open(folder + "/PAGE1.BMP", "rb") as f:
        header = f.read(14)
    if int.from_bytes(header[10:14], "little") != 1078:
        faults.append("pixel offset %d" % int.from_bytes(header[10:14], "little"))
    page = Image.open(folder + "/PAGE1.BMP")
    swap = Image.open(folder + "/SWAP.BMP")
    if page.mode != "P" or page.size != (320, 200):
        faults.append("PAGE1.BMP is %s %s" % (page.mode, page.size))
    palette = page.getpalette()[:768]
    colour = lambda index: tuple(palette[index * 3:index * 3 + 3])
    p = page.load()
    red = [i for i in range(256) if colour(i) == (255, 0, 0)]
    blue = [i for i in range(256) if colour(i) == (0, 0, 255)]
    if not red or not blue:
        faults.append("no pure red or blue in the palette")
    else:
        for y in range(20, 60):
            for x in range(20, 60):
                if colour(p[x, y]) != (255, 0, 0) and not (on_line(x, y) and colour(p[x, y]) == (0, 0, 255)):
                    faults.append("square pixel (%d, %d) is %s" % (x, y, colour(p[x, y])))
        for x, y in [(100, 100), (149, 100), (100, 129), (149, 129), (125, 100), (100, 115)]:
            if colour(p[x, y]) != (0, 0, 255):
                faults.append("outline pixel (%d, %d) is %s" % (x, y, colour(p[x, y])))
        for x, y in [(150, 100), (100, 130), (125, 115)]:
            if colour(p[x, y]) == (0, 0, 255):
                faults.append("pixel (%d, %d) beside the outline is blue" % (x, y))
        if colour(p[5, 5]) != (0, 0, 255):
            faults.append("pixel (5, 5) is %s" % (colour(p[5, 5]),))
    s = swap.load()
    for y in range(200):
        for x in range(320):
            if x < 20 and y < 20:
                want = p[x + 50, y + 50]
            else:
                want = p[x, y]
            if s[x, y] != want:
                faults.append("SWAP.BMP (%d, %d) is %d, not %d" % (x, y, s[x, y], want))
                break
    print("\n".join(faults[:20]) if faults else "ok")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
