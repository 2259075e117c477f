#!/usr/bin/env python3
"""Writes the renderer dialog's picture: an 8-bit bitmap of 256 colours,
a night sky over two hills with the letters O and T, 256 x 128.

    make_renderer_bitmap.py OUTPUT"""
import math
import struct
import sys

WIDTH, HEIGHT = 256, 128


def palette():
    colours = []
    for i in range(256):
        if i < 128:    # sky: deep blue to violet
            r, g, b = i // 4, i // 6, 64 + i
        elif i < 192:  # hills: greens
            k = i - 128
            r, g, b = 16 + k // 2, 64 + 2 * k, 24 + k // 2
        else:          # letters and stars: golds
            k = i - 192
            r, g, b = 192 + k, 160 + k, 48 + k
        colours.append(bytes([min(b, 255), min(g, 255), min(r, 255), 0]))
    return b''.join(colours)


def pixel(x, y):
    # y grows downward
    hill1 = 96 + 14 * math.sin(x / 30.0)
    hill2 = 104 + 10 * math.cos(x / 22.0 + 1)
    if y > min(hill1, hill2):
        return 128 + min(63, int((y - 80) * 1.3))
    # the letters O (ring) and T (bars)
    ox, oy = 84, 52
    if 18 <= math.hypot(x - ox, y - oy) <= 28:
        return 192 + (x + y) % 40
    if (148 <= x <= 208 and 24 <= y <= 34) or (172 <= x <= 184 and 24 <= y <= 82):
        return 192 + (x - y) % 40
    if (x * 37 + y * 91) % 211 == 0:
        return 255
    return y * 127 // HEIGHT


def main(path):
    stride = (WIDTH + 3) & ~3
    rows = b''.join(bytes(pixel(x, y) for x in range(WIDTH)).ljust(stride, b'\0')
                    for y in reversed(range(HEIGHT)))
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    offset = 14 + len(info) + 1024
    header = struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(header + info + palette() + rows)


if __name__ == '__main__':
    main(sys.argv[1])
