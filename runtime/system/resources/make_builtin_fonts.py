#!/usr/bin/env python3
"""Makes the runtime's two built-in resources from GNU Unifont (Debian
package "unifont", GPL-2+ with the font embedding exception):

  font.tim   the debug font, a 4-bit TIM of 256 x 128 texels with 16 colours;
             character c is the 8 x 16 cell at (8 (c mod 32), 16 (c div 32)).
  kanji.bin  the glyph table: 5938 little-endian 16-bit glyph numbers for the
             Shift-JIS codes 0x8140 onwards (0xFFFF: no glyph), then glyphs of
             16 rows of two bytes, left half first, leftmost pixel in the top
             bit.

usage: make_builtin_fonts.py OUTPUT_FOLDER [UNIFONT_FOLDER]
"""
import os
import struct
import sys

FONT_SIZE = 16448
GLYPH_TABLE_SIZE = 170180
FIRST_CODE = 0x8140
CODE_COUNT = 5938
GLYPH_SLOTS = (GLYPH_TABLE_SIZE - 2 * CODE_COUNT) // 32


def read_hex_font(path, glyphs):
    with open(path) as f:
        for line in f:
            code, _, bits = line.strip().partition(':')
            if code and bits:
                glyphs.setdefault(int(code, 16), bits)


def rows_of(bits):
    """16 rows of 16 pixels (ints, top bit leftmost) from a hex glyph."""
    if len(bits) == 32:  # 8 x 16: left half
        return [int(bits[2 * r:2 * r + 2], 16) << 8 for r in range(16)]
    return [int(bits[4 * r:4 * r + 4], 16) for r in range(16)]


def debug_font(glyphs):
    width, height = 256, 128
    texels = bytearray(width * height)  # one colour index per texel
    for c in list(range(33, 127)) + list(range(160, 256)):
        bits = glyphs.get(c)
        if not bits or len(bits) != 32:
            continue
        x0, y0 = 8 * (c % 32), 16 * ((c // 32) % 8)
        for r, row in enumerate(rows_of(bits)):
            for x in range(8):
                if row & (0x8000 >> x):
                    texels[(y0 + r) * width + x0 + x] = 1
    pixels = bytearray(width * height // 2)
    for i in range(0, len(texels), 2):  # low nibble is the left texel
        pixels[i // 2] = texels[i] | (texels[i + 1] << 4)
    colours = [0x0000, 0x7FFF] + [0x0000] * 14
    clut = struct.pack('<I4H', 12 + 32, 0, 0, 16, 1) + struct.pack('<16H', *colours)
    image = struct.pack('<I4H', 12 + len(pixels), 0, 0, width // 4, height) + bytes(pixels)
    tim = struct.pack('<II', 0x10, 0x08) + clut + image
    assert len(tim) == FONT_SIZE
    return tim


def glyph_table(glyphs):
    index = [0xFFFF] * CODE_COUNT
    data = bytearray()
    for i in range(CODE_COUNT):
        code = FIRST_CODE + i
        try:
            char = bytes([code >> 8, code & 0xFF]).decode('shift_jis')
        except UnicodeDecodeError:
            continue
        bits = glyphs.get(ord(char)) if len(char) == 1 else None
        if not bits:
            continue
        assert len(data) // 32 < GLYPH_SLOTS
        index[i] = len(data) // 32
        for row in rows_of(bits):
            data += struct.pack('>H', row)
    table = struct.pack('<%dH' % CODE_COUNT, *index) + bytes(data)
    table += bytes(GLYPH_TABLE_SIZE - len(table))
    assert len(table) == GLYPH_TABLE_SIZE
    return table


def main():
    out = sys.argv[1]
    source = sys.argv[2] if len(sys.argv) > 2 else '/usr/share/unifont'
    glyphs = {}
    read_hex_font(os.path.join(source, 'unifont_jp.hex'), glyphs)  # Japanese forms first
    read_hex_font(os.path.join(source, 'unifont.hex'), glyphs)
    with open(os.path.join(out, 'font.tim'), 'wb') as f:
        f.write(debug_font(glyphs))
    with open(os.path.join(out, 'kanji.bin'), 'wb') as f:
        f.write(glyph_table(glyphs))


if __name__ == '__main__':
    main()
