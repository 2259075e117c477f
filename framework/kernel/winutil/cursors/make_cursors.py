#!/usr/bin/python3
"""Writes the kernel's monochrome 32 x 32 cursors 10 to 16 (CURSOR10.CUR ...):
10 transparent, 11 question mark, 12 open hand, 13 tilted block with a
hatched top face, 14 pen with its tip at the lower left, 15 arrow to the
upper right, 16 thin cross-hair.  Each picture is a set of black pixels
with a white outline around them; everything else is transparent."""
import math
import struct

HOT_SPOTS = {10: (0, 0), 11: (14, 28), 12: (15, 16), 13: (6, 23), 14: (0, 31), 15: (31, 0), 16: (16, 15)}


def question():
    ink = set()
    for a in range(200, 541, 4):  # the hook: an arc from the left round to the lower middle
        t = math.radians(a)
        for r in (6, 7, 8):
            ink.add((round(14 + r * math.cos(t)), round(10 - r * math.sin(t))))
    for y in range(17, 23):
        ink |= {(13, y), (14, y), (15, y)}
    for y in range(26, 30):
        ink |= {(13, y), (14, y), (15, y)}
    return ink


def hand():
    ink = set()
    for y in range(14, 28):  # the palm
        for x in range(8, 23):
            ink.add((x, y))
    for i, x in enumerate((9, 13, 17, 21)):  # four fingers
        for y in range(4 + (i % 2) * 2, 14):
            ink |= {(x, y), (x + 1, y)}
    for i in range(7):  # the thumb
        ink |= {(7 - i // 2, 18 - i), (6 - i // 2, 18 - i)}
    return ink


def block():
    ink = set()
    for y in range(12, 24):  # the front face, tilted
        for x in range(6 + (23 - y) // 3, 22 + (23 - y) // 3):
            ink.add((x, y))
    for y in range(4, 12):  # the top face, hatched
        for x in range(10 + (12 - y), 26 + (12 - y)):
            if (x + y) % 3 == 0 or y in (4, 11):
                ink.add((x, y))
    return ink


def pen():
    ink = set()
    for i in range(26):  # the shaft from the lower left up to the right
        for w in range(-2, 3):
            ink.add((3 + i + max(w, 0), 28 - i + min(w, 0)))
    ink |= {(0, 31), (1, 30), (1, 31), (2, 30), (2, 29), (0, 30), (1, 29)}  # the tip
    return {(x, y) for x, y in ink if 0 <= x < 32 and 0 <= y < 32}


def arrow():
    ink = set()
    for i in range(24):  # the shaft
        ink |= {(8 + i, 23 - i), (9 + i, 23 - i)}
    for i in range(10):  # the head along the top and the right edge
        ink |= {(31 - i, 0), (31 - i, 1), (31, i), (30, i)}
    return ink


def cross():
    return {(16, y) for y in range(0, 32) if abs(y - 15) > 2} | {(x, 15) for x in range(0, 32) if abs(x - 16) > 2}


def write(number, ink):
    outline = set()
    for x, y in ink:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in ink and 0 <= p[0] < 32 and 0 <= p[1] < 32:
                    outline.add(p)
    xor_rows, and_rows = [], []
    for y in range(31, -1, -1):  # rows bottom first
        xor = andm = 0
        for x in range(32):
            bit = 1 << (31 - x)
            if (x, y) in outline:
                xor |= bit  # white
            elif (x, y) not in ink:
                andm |= bit  # transparent
        xor_rows.append(struct.pack(">I", xor))
        and_rows.append(struct.pack(">I", andm))
    image = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 0, 0, 0, 2, 0)
    image += bytes([0, 0, 0, 0, 255, 255, 255, 0]) + b"".join(xor_rows) + b"".join(and_rows)
    hx, hy = HOT_SPOTS[number]
    header = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, hx, hy, len(image), 22)
    with open("CURSOR%d.CUR" % number, "wb") as f:
        f.write(header + image)


if __name__ == "__main__":
    write(10, set())
    for number, picture in ((11, question), (12, hand), (13, block), (14, pen), (15, arrow), (16, cross)):
        write(number, picture())
