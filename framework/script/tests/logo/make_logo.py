#!/usr/bin/env python3
"""make_logo.py OUT_FOLDER: the parts of a test exit-logo library.

logo.bmp    an 8-bit 16 x 16 bitmap: entry 0 black, entry 7 the block's
            colour, the others grey steps (only its colours are used)
sprite.bin  a 3D sprite ("3DSP"): a 24 x 24 x 24 block of colour 7, each
            column one colour run
mixmap.bin  the colour-mix map M[a][b] = a (65536 bytes)
"""
import struct
import sys

out = sys.argv[1]
BLOCK_COLOUR = 7
SIZE = 24

colours = []
for i in range(256):
    if i == 0:
        colours.append((0, 0, 0))
    elif i == BLOCK_COLOUR:
        colours.append((200, 40, 40))
    else:
        colours.append((i, i, i))
width = height = 16
pixels = bytes(BLOCK_COLOUR for _ in range(width * height))
palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
offset = 14 + len(info) + len(palette)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
with open(f"{out}/logo.bmp", "wb") as f:
    f.write(header + info + palette + pixels)

# Header: tag, sizes, origins (the block's centre), offsets of the three
# column streams.  A stream: a table of SIZE slice offsets, then per slice a
# table of SIZE + 1 column offsets and the columns' codes.
column = bytes([95 + SIZE, BLOCK_COLOUR, 95 + SIZE])
def stream():
    table = bytearray()
    slices = bytearray()
    for _ in range(SIZE):
        table += struct.pack("<I", len(slices))
        offsets = b"".join(struct.pack("<H", i * len(column)) for i in range(SIZE + 1))
        slices += offsets + column * SIZE
    return bytes(table + slices)
body = stream()
sprite = bytearray(b"3DSP" + struct.pack("<hhh", SIZE, SIZE, SIZE) + struct.pack("<hhh", SIZE // 2, SIZE // 2, SIZE // 2))
offsets = [28, 28 + len(body), 28 + 2 * len(body)]
sprite += struct.pack("<III", *offsets)
sprite += body * 3
with open(f"{out}/sprite.bin", "wb") as f:
    f.write(sprite)

with open(f"{out}/mixmap.bin", "wb") as f:
    f.write(bytes(a for a in range(256) for b in range(256)))
