#!/usr/bin/env python3
"""Lays plain message texts out the way the game's text engine is specified
to, from the font file alone, for the glyph-strip tests.

    rasterise_text.py FONT_BMP CASES OUTPUT

CASES has one case a line: "UNITS PAD HEX" (line width in units of 8
pixels, 1 when runs keep even widths, the text's bytes; 13 starts a new
line).  OUTPUT gets for each case "case N LINES" and then one line a text
line: "WIDTH HEX", the visible width in pixels and its pixels (15 lines of
WIDTH four-bit values, line by line, one hex digit each).
"""
import sys

WIDTHS = [int(w) for w in '''
2 4 8 6 10 8 2 4 4 6 6 2 4 2 4 6 4 6 6 6 6 6 6 6 6 2 2 4 6 4 6 6 6 6 6 5 5 7 6 2 6 7 5 8 7 7 6 8 6 6 6
6 7 8 6 6 7 3 4 3 6 8 5 5 5 5 5 4 5 5 2 3 6 2 8 5 6 5 5 4 6 4 5 6 6 6 6 6 4 2 4 7 7 2 6 6 6 6 2 7 4 10
6 6 10 4 10 4 4 6 5 5 3 6 7 2 4 3 6 6 8 10 10 6 6 6 6 6 6 10 7 5 5 6 6 3 3 4 4 8 7 8 8 8 8 8 6 7 6 6 6
6 6 7 6 6 6 6 5 6 8 5 5 5 6 6 3 3 4 4 7 5 6 6 6 6 6 6 6 6 6 6 6 6 6 6'''.split()]
assert len(WIDTHS) == 186

BACKGROUND = 15
LINES = 15


def glyph_of(code):
    if code in (0x40, 0x80, 0x8A, 0x9A, 0xC0, 0xE0):
        code = 0xA5
    for top, less in ((0x40, 0x21), (0x60, 0x22), (0xA0, 0x23), (0xC0, 0x44), (0xE0, 0x45), (0xFF, 0x46)):
        if code <= top:
            return code - less


class Font:
    def __init__(self, path):
        with open(path, 'rb') as f:
            self.bits = f.read()[62:62 + 3400]

    def ink(self, glyph, x, y):
        column = glyph % 31 * 10 + x
        row = glyph // 31 * 14 + y
        return self.bits[row * 40 + column // 8] >> (7 - column % 8) & 1


class Layout:
    def __init__(self, font, units, pad):
        self.font, self.limit, self.pad = font, 8 * units - 10, pad
        self.units = units
        self.lines = []
        self.centred = False
        self.start_line()

    def start_line(self):
        self.row = [[None] * 256 for _ in range(LINES)]
        self.pen = 0
        self.at_start = True
        self.word_start = None

    def paint(self, width, column):
        for x in range(width):
            for y in range(LINES):
                if self.pen + x < 256:
                    self.row[y][self.pen + x] = column(x, y)
        self.pen += width

    def close(self):
        width = self.pen
        shift = int((8 * self.units - self.pen - 10) / 2)
        if self.centred and 0 < shift < 256:
            for y in range(LINES):
                self.row[y] = [BACKGROUND] * shift + self.row[y][:256 - shift]
            width += shift
        self.lines.append((width, [r[:width] for r in self.row]))

    def new_line(self, wrap):
        self.close()
        if not wrap:
            self.centred = False
        self.start_line()

    def full(self):
        return self.pen > self.limit and self.word_start is not None

    def char(self, c):
        if self.at_start and c == 0x20:
            self.centred = True
            return
        self.at_start = False
        if c == 0x5E:
            self.paint((self.pen + 8) // 8 * 8 - self.pen, lambda x, y: BACKGROUND)
            return
        if c < 0x21:
            if self.full():
                self.new_line(True)
                return
            self.paint(4 + (1 if self.pad and self.pen % 2 else 0), lambda x, y: BACKGROUND)
            self.word_start = self.pen
            return
        glyph = glyph_of(c)
        if self.full():
            word = [r[self.word_start:self.pen] for r in self.row]
            self.pen = self.word_start
            self.new_line(True)
            self.at_start = False
            for y in range(LINES):
                self.row[y][:len(word[y])] = word[y]
            self.pen = len(word[0])
        width = WIDTHS[glyph] + (1 if self.pad and (self.pen + WIDTHS[glyph]) % 2 else 0)
        font = self.font
        self.paint(width, lambda x, y: 15 - y if y < 14 and x < 10 and font.ink(glyph, x, y) else BACKGROUND)


def main(font_path, cases_path, output_path):
    font = Font(font_path)
    out = []
    with open(cases_path) as f:
        cases = [line.split() for line in f if line.strip()]
    for n, (units, pad, text) in enumerate(cases):
        layout = Layout(font, int(units), pad == '1')
        for c in bytes.fromhex(text):
            if c == 13:
                layout.new_line(False)
            else:
                layout.char(c)
        layout.close()
        out.append('case %d %d' % (n, len(layout.lines)))
        for width, rows in layout.lines:
            out.append('%d %s' % (width, ''.join('%x' % v for r in rows for v in r)))
    with open(output_path, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:])
