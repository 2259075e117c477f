#!/usr/bin/env python3
"""Writes small TIM images of each pixel mode for the texture tests:
4-bit (64 x 32 texels, 16 colours), 8-bit (32 x 32, 256 colours) and
16-bit direct (16 x 16).  ImageMagick then decodes them for comparison."""
import struct
import sys


def colour(i):
    r, g, b = (i * 7) & 31, (31 - i * 3) & 31, (i * 13 + 5) & 31
    return r | g << 5 | b << 10 | (0x8000 if i % 5 == 4 else 0)


def block(x, y, w, h, data):
    return struct.pack('<IHHHH', 12 + len(data), x, y, w, h) + data


def tim(mode, clut, pixels):
    flags = mode | (8 if clut else 0)
    return struct.pack('<II', 0x10, flags) + (clut or b'') + pixels


def main(folder):
    # 4-bit at video memory (640, 0), colour table at (0, 480).
    table = [0] + [colour(i) for i in range(1, 16)]
    texels = bytearray()
    for v in range(32):
        for u in range(0, 64, 2):
            texels.append(((u + v) % 16) | ((u * 3 + v) % 16) << 4)
    clut = block(0, 480, 16, 1, struct.pack('<16H', *table))
    open(folder + '/four.tim', 'wb').write(tim(0, clut, block(640, 0, 16, 32, bytes(texels))))

    # 8-bit at (768, 256), colour table at (256, 500).
    table = [0] + [colour(i) for i in range(1, 256)]
    texels = bytes((u * 5 + v * 7) % 256 for v in range(32) for u in range(32))
    clut = block(256, 500, 256, 1, struct.pack('<256H', *table))
    open(folder + '/eight.tim', 'wb').write(tim(1, clut, block(768, 256, 16, 32, texels)))

    # 16-bit at (512, 0).
    pixels = struct.pack('<256H', *[colour(u * 16 + v) for v in range(16) for u in range(16)])
    open(folder + '/direct.tim', 'wb').write(tim(2, None, block(512, 0, 16, 16, pixels)))


if __name__ == '__main__':
    main(sys.argv[1])
