#!/usr/bin/env python3
"""Writes the seed corpus of one fuzz target into a folder.

Seeds are made at fuzz time by outside tools wherever one can make the
format (the LHA archiver, ImageMagick, sox, the game's CD generator,
Python's configparser), so no binary seed is kept in the repository.

    make_seeds.py TARGET FOLDER
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
MAKERS = {}


def maker(name):
    def register(function):
        MAKERS[name] = function
        return function
    return register


def text(size, seed):
    words = ['Orvel', 'Tamry', 'la', 'porte', 'du', 'donjon', "s'ouvre", 'et', 'le', 'coffre',
             'brille', 'sous', 'lune', '\r\n', 'epee', 'a']
    rng = random.Random(seed)
    out = []
    while sum(map(len, out)) < size:
        out.append(rng.choice(words) + ' ')
    return ''.join(out)[:size].encode('latin-1')


def tool(*command, cwd=None):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def lha_packed(content):
    """One level-0 -lh5- entry made by the LHA archiver, with the
    framework's method id."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, 'content.bin'), 'wb') as f:
            f.write(content)
        tool('lha', 'c0o5q', 'entry.lzh', 'content.bin', cwd=work)
        archive = open(os.path.join(work, 'entry.lzh'), 'rb').read()
    header_end = 2 + archive[0]
    packed = int.from_bytes(archive[7:11], 'little')
    entry = bytearray(archive[:header_end + packed])
    entry[2:7] = b'xxxxx'
    return bytes(entry)


def scramble_scheme():
    source = open(os.path.join(TOP, 'framework/kernel/pack/scramble_scheme.h')).read()
    mask = int(re.search(r'ScrambleLengthMask = (0x[0-9A-Fa-f]+)', source).group(1), 16)
    table = [int(v, 16) for v in re.search(r'ScrambleTable\[9\] = \{([^}]*)\}', source).group(1).split(',')]
    tag = int(re.search(r'ScrambleTag = (0x[0-9A-Fa-f]+)', source).group(1), 16)
    return tag, mask, table


def scrambled(key, payload):
    tag, mask, table = scramble_scheme()
    rol = lambda b, n: ((b << (n & 7)) | (b >> ((8 - (n & 7)) & 7))) & 0xFF
    out = bytearray(tag.to_bytes(4, 'little'))
    out.append(len(key) ^ mask)
    out += bytes(rol(k ^ table[i % 8], i) for i, k in enumerate(key))
    out += bytes(rol(b ^ key[p % len(key)] ^ table[p % 9], p) for p, b in enumerate(payload))
    return bytes(out)


def write(folder, name, data):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


@maker('unpack')
def unpack_seeds(folder):
    rng = random.Random(1)
    contents = {
        'text': text(3000, 1),
        'runs': b'A' * 9000 + bytes(3000) + text(300, 2),
        'bytes': bytes(rng.randrange(256) & (0xFF if rng.random() < 0.5 else 0x1F) for _ in range(4000)),
        'repeats': (text(700, 3) + b'\x01') * 14,
    }
    for name, content in contents.items():
        write(folder, name, lha_packed(content))


@maker('decrypt')
def decrypt_seeds(folder):
    write(folder, 'text', scrambled(b'clef', text(500, 4)))
    write(folder, 'one-byte-key', scrambled(b'\x5a', text(64, 5)))
    write(folder, 'empty-payload', scrambled(b'Orvel&Tamry', b''))
    write(folder, 'plain', text(100, 6))


CONVERT = '/usr/bin/convert' if os.path.exists('/usr/bin/convert') else 'convert'


def magick(*arguments):
    """A picture made by ImageMagick: the file it wrote."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, 'out')
        tool(CONVERT, *arguments[:-1], arguments[-1].replace('OUT', out))
        return open(out, 'rb').read()


def gray_pixels(width, height, picture):
    """Rows of 8-bit pixels, top row first, of an ImageMagick picture."""
    return magick('-size', '%dx%d' % (width, height), picture, '-depth', '8', 'GRAY:OUT')


@maker('load_file')
def load_file_seeds(folder):
    content = text(2000, 7)
    for flags in (0, 4, 16, 20):
        write(folder, 'plain-%d' % flags, bytes([flags]) + content)
        write(folder, 'packed-%d' % flags, bytes([flags]) + lha_packed(content))
        write(folder, 'scrambled-%d' % flags, bytes([flags]) + scrambled(b'cle', content))
        write(folder, 'both-%d' % flags, bytes([flags]) + lha_packed(scrambled(b'cle', content)))


@maker('bitmap')
def bitmap_seeds(folder):
    settings = bytes(10)
    for name, picture in (('gradient', 'gradient:black-white'), ('plasma', 'plasma:fractal')):
        bmp = magick('-seed', '3', '-size', '37x21', picture, '-colors', '16', '-type', 'Palette',
                     'BMP3:OUT')
        write(folder, name, settings + bmp)
        write(folder, name + '-packed', settings + lha_packed(bmp))
    true_colour = magick('-size', '8x8', 'gradient:red-blue', '-type', 'TrueColor', 'BMP3:OUT')
    write(folder, 'true-colour', settings + true_colour)


@maker('aiff')
def aiff_seeds(folder):
    with tempfile.TemporaryDirectory() as work:
        for name, options in (('mono8', ['-r', '11025', '-b', '8', '-c', '1']),
                              ('stereo16', ['-r', '22050', '-b', '16', '-c', '2'])):
            out = os.path.join(work, name + '.aiff')
            tool('sox', '-n', *options, out, 'synth', '0.02', 'sine', '440')
            write(folder, name, open(out, 'rb').read())


@maker('array_text')
def array_text_seeds(folder):
    lines = ['12', '-7', '3.25', 'le coffre', r'tab\there', 'x~y^z', '0x10', '', '1e300',
             'a' * 300, 'fin']
    body = '\r\n'.join(lines).encode('latin-1')
    for kind in range(3):
        write(folder, 'lines-%d' % kind, bytes([kind, 2, 0, 1, 5, 0]) + body)
    parser = configparser_lines()
    write(folder, 'settings', bytes([1, 0, 4, 2, 0, 8]) + parser)


def configparser_lines():
    import configparser
    import io
    config = configparser.ConfigParser()
    config['liste'] = {'un': '1', 'deux': 'Orvel & Tamry'}
    out = io.StringIO()
    config.write(out)
    return out.getvalue().encode('latin-1')


def rle_encode(width, height, pixels, transparent=0):
    """A plain "PKSW" sprite of the rows given: short literal, colour and
    skip runs, each line opened by its 8-bit length."""
    stream = bytearray()
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        ops = bytearray()
        x = 0
        while x < width:
            n = 1
            while x + n < width and n < 80 and row[x + n] == row[x]:
                n += 1
            if row[x] == transparent:
                ops.append(0xAF + n)
            elif n > 2:
                ops += bytes([0x5F + n, row[x]])
            else:
                ops += bytes([0x0F + n]) + bytes(row[x:x + n])
            x += n
        stream += bytes([0x03, len(ops)]) + ops
    header = bytes([0x07, 4]) + width.to_bytes(2, 'little') + height.to_bytes(2, 'little')
    return b'PKSW' + header + bytes(stream) + b'\x08'


@maker('rle_sprite')
def rle_sprite_seeds(folder):
    width, height = 23, 17
    pixels = gray_pixels(width, height, 'radial-gradient:white-black')
    pixels = bytes(p // 32 for p in pixels)
    sprite = rle_encode(width, height, pixels)
    settings = bytes([5, 0, 3, 0, 0, 0, 0, 0, 0, 0, 60, 0, 40, 0, 30, 0, 0])
    write(folder, 'sprite', settings + sprite)
    index = b'IDSP' + (2).to_bytes(4, 'little') + (16).to_bytes(4, 'little') + (16 + len(sprite)).to_bytes(4, 'little')
    extended = b'PKXW' + bytes([0, 12]) + width.to_bytes(2, 'little') + height.to_bytes(2, 'little') + \
        bytes([2, 0, 3, 0]) + width.to_bytes(2, 'little') + height.to_bytes(2, 'little') + sprite[10:]
    write(folder, 'index', bytes([5, 0, 3, 0, 1]) + settings[5:] + index + sprite + extended)


def voxel_sprite(size, wide):
    """A ball of voxels as a "3DSP" or "3DSX" sprite, its columns stored
    along each axis."""
    n = size
    centre = (n - 1) / 2

    def colour(x, y, z):
        inside = (x - centre) ** 2 + (y - centre) ** 2 + (z - centre) ** 2 <= (n / 2) ** 2
        return 1 + (x + 2 * y + 3 * z) % 200 if inside else None

    def column(cells):
        out = bytearray()
        i = 0
        while i < len(cells):
            j = i
            while j < len(cells) and j - i < 80 and (cells[j] is None) == (cells[i] is None):
                j += 1
            run = cells[i:j]
            if run[0] is None:
                out.append(175 + len(run))
            else:
                code = 15 + len(run)
                out.append(code)
                for c in run:
                    out += bytes([c, 0]) if wide else bytes([c])
                out.append(code)
            i = j
        return bytes(out)

    axes = {0: (1, 2), 1: (0, 2), 2: (0, 1)}
    streams = []
    for c in range(3):
        a, b = axes[c]
        slices = []
        for vb in range(n):
            columns = []
            for va in range(n):
                cells = []
                for vc in range(n):
                    p = [0, 0, 0]
                    p[a], p[b], p[c] = va, vb, vc
                    cells.append(colour(*p))
                columns.append(column(cells))
            offsets, at = [], 0
            for col in columns:
                offsets.append(at)
                at += len(col)
            offsets.append(at)
            slices.append(b''.join(o.to_bytes(2, 'little') for o in offsets) + b''.join(columns))
        table, at = bytearray(), 0
        for sl in slices:
            table += at.to_bytes(4, 'little')
            at += len(sl)
        streams.append(bytes(table) + b''.join(slices))
    header_size = 28
    offsets, at = [], header_size
    for st in streams:
        offsets.append(at)
        at += len(st)
    header = (b'3DSX' if wide else b'3DSP') + b''.join(v.to_bytes(2, 'little') for v in (n, n, n)) + \
        b''.join(v.to_bytes(2, 'little', signed=True) for v in (n // 2,) * 3) + \
        b''.join(o.to_bytes(4, 'little') for o in offsets)
    return header + b''.join(streams)


@maker('sprite3d')
def sprite3d_seeds(folder):
    settings = bytes([40, 0, 30, 0, 5, 0, 100, 0, 200, 0, 0, 0, 8, 0, 16, 0, 16, 1])
    write(folder, 'narrow', settings + voxel_sprite(6, False))
    write(folder, 'wide', settings + voxel_sprite(5, True))
    levels = [voxel_sprite(8, False), voxel_sprite(4, False), voxel_sprite(2, False)]
    offsets, at = [], 28
    for level in levels:
        offsets.append(at)
        at += len(level)
    container = b'3DCP' + bytes(12) + b''.join(o.to_bytes(4, 'little') for o in offsets)
    write(folder, 'container', settings + container + b''.join(levels))


def main():
    target, folder = sys.argv[1], sys.argv[2]
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    MAKERS[target](folder)


if __name__ == '__main__':
    main()
