#!/usr/bin/env python3
"""make_bitmaps.py OUT: bitmap files for the bitmap loader tests.

ImageMagick writes an 8-bit palette BMP and a 24-bit BMP of one picture
(bottom-up, as it always stores them); their top-down twins are made here by
reversing the rows, and PIL checks that all four read back as the picture.
expected.rgb holds the picture's RGB bytes, top row first.
"""
import os
import struct
import shutil
import subprocess
import sys

from PIL import Image

# Debian's ImageMagick under its own name: a plain `convert` may be something else.
IMAGEMAGICK = shutil.which('convert-im6.q16') or 'convert'

WIDTH, HEIGHT = 37, 23  # rows need padding at both depths


def picture():
    colours = [((i * 53) % 256, (i * 97 + 40) % 256, (i * 29 + 7) % 256) for i in range(64)]
    assert len(set(colours)) == 64
    return bytes(c for y in range(HEIGHT) for x in range(WIDTH)
                 for c in colours[(x * x + 3 * y + x * y) % 64])


def top_down(source, target):
    data = bytearray(open(source, 'rb').read())
    offset, = struct.unpack_from('<I', data, 10)
    width, height = struct.unpack_from('<ii', data, 18)
    bits, = struct.unpack_from('<H', data, 28)
    row = (width * bits + 31) // 32 * 4
    rows = [data[offset + i * row:offset + (i + 1) * row] for i in range(height)]
    struct.pack_into('<i', data, 22, -height)
    data[offset:offset + row * height] = b''.join(reversed(rows))
    open(target, 'wb').write(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rgb = picture()
    source = os.path.join(out, 'picture.ppm')
    with open(source, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (WIDTH, HEIGHT) + rgb)
    with open(os.path.join(out, 'expected.rgb'), 'wb') as f:
        f.write(rgb)
    for name, kind, bits in (('pal8', 'Palette', 8), ('rgb24', 'TrueColor', 24)):
        bottom = os.path.join(out, name + '_bottomup.bmp')
        subprocess.check_call([IMAGEMAGICK, source, '-type', kind, '-compress', 'None', 'BMP3:' + bottom])
        assert struct.unpack_from('<H', open(bottom, 'rb').read(), 28)[0] == bits, bottom
        top = os.path.join(out, name + '_topdown.bmp')
        top_down(bottom, top)
        for made in (bottom, top):
            assert Image.open(made).convert('RGB').tobytes() == rgb, made
    os.remove(source)


main()
