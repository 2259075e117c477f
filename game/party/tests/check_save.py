#!/usr/bin/env python3
"""Checks a character save file on its own terms: three card blocks; the
card header ("SC", one icon frame unless --icon-frames N, three blocks, a zero gap after the
title); the file name, at 0x1FD0 and on disk, made from the record's hash;
the checksum of the record; the copy of the record's tail at 0x3F00; an
item-name list that ends at its first empty entry; with --empty-store, a
zeroed item store.  Prints what it found, then "ok"; a fault prints
"bad: ..." and exits with 1.

With --new CLASS,AFFINITY,LOOK,ROW,SPENT (ROW the class's seven starting
values joined by "/") the record must also be a character just made by
the naming screens: its class, affinity and look bytes, values between the
row and 99 that spend SPENT points, maxima of the class's base points plus
the halves, level 1 with full points, no money, the starting equipment,
spells, buttons and progress, every item's name marked for the list, and
the list the item names up to the first empty slot (repeats kept).
The card title, read as Shift-JIS, is printed in UTF-8.

With --icon K the card icon and palette must be class byte K's on the
generated game CD: every row colour 1 over pixels 0-K, colour 2 after;
palette {0, the class colour, its half, then 0x0421}, the class colour red
8 + 16 (bit 0) + 7 (bit 3), green 8 + 16 (bit 1), blue 8 + 16 (bit 2).

    check_save.py FILE [--empty-store] [--icon-frames N] [--new C,A,L,ROW,SPENT] [--icon K]
"""
import os
import struct
import sys

FILE_SIZE = 3 * 8192
PREFIX = b'Orvel-Saving'


def bad(reason):
    print('bad: ' + reason)
    sys.exit(1)


def name_hash(record):
    h = 0
    values = list(record[0x100:0x110])
    values += list(struct.unpack_from('<7h', record, 0x280))
    values += list(record[0x150:0x154])
    for v in values:
        h = ((h + v) * 2) & 0xFFFFFFFF
    out = ''
    for _ in range(7):
        c = (h & 31) + 64
        out += '7' if c == 92 else chr(c)
        signed = h - (1 << 32) if h & 0x80000000 else h
        h = (signed >> 5) & 0xFFFFFFFF
    return out


# What a new character starts with, by class (class byte AND 7).
BASE_HIT_POINTS = [16, 14, 15, 14, 15, 15, 16, 14]
BASE_MAGIC_POINTS = [2, 8, 4, 8, 4, 4, 2, 8]
SPELL_SCHOOL = [0, 1, 0, 0, 3, 0, 0, 2]
BUTTONS = [0x8000, 0x4000, 0x2000, 0x0400, 0x0800, 0x1000, 0x0200, 0x0100]


def option(name):
    args = sys.argv[2:]
    return args[args.index(name) + 1] if name in args else None


def check_new_record(record, spec):
    fields = spec.split(',')
    class_byte, affinity, look = int(fields[0]), int(fields[1]), int(fields[2])
    row = [int(v) for v in fields[3].split('/')]
    spent = int(fields[4])
    cls = class_byte & 7

    def u8(at):
        return record[at]

    def u16(at):
        return struct.unpack_from('<H', record, at)[0]

    def s16(at):
        return struct.unpack_from('<h', record, at)[0]

    def u32(at):
        return struct.unpack_from('<I', record, at)[0]

    def expect(what, got, wanted):
        if got != wanted:
            bad('%s %r, wanted %r' % (what, got, wanted))

    expect('class byte', u8(0x150), class_byte)
    expect('affinity', u8(0x151), affinity)
    expect('look', u8(0x153), look)
    values = [s16(0x280 + 2 * i) for i in range(7)]
    expect('second values', [s16(0x2A0 + 2 * i) for i in range(7)], values)
    for i, v in enumerate(values):
        if not row[i] <= v <= 99:
            bad('value %d is %d, outside %d-99' % (i, v, row[i]))
    expect('points spent', sum(values) - sum(row), spent)
    hit = BASE_HIT_POINTS[cls] + (values[0] + values[4]) // 2
    magic = BASE_MAGIC_POINTS[cls] + (values[2] + values[5]) // 2
    expect('maximum and current hit points', (u16(0x148), u16(0x14C)), (hit, hit))
    expect('maximum and current magic points', (u16(0x14A), u16(0x14E)), (magic, magic))
    expect('status, level, base level', (u32(0x140), u16(0x144), u16(0x146)), (0, 1, 1))
    expect('experience and the word after it', (u32(0x158), u32(0x15C)), (0, 0))
    expect('resistance mask', u32(0x114), (1 << affinity) | 0x800)
    expect('equip mask', u16(0x112), 1 << cls)
    expect('money', u32(0x26C), 0)
    third = 2 if cls in (0, 6) else 0xFF
    expect('equipment slots', list(record[0x2B0:0x2B5]), [0, 1, third, 0xFF, 0xFF])
    expect('spell school', u8(0x2B5), SPELL_SCHOOL[cls])
    expect('bytes 0x2B6-0x2BB', list(record[0x2B6:0x2BC]), [0] * 6)
    for at in (0x160, 0x168, 0x170):
        expect('known spells at 0x%X' % at, list(record[at:at + 4]), [1, 0, 0, 0])
    expect('school 3 counts', list(record[0x178:0x17F]), [3] * 7)
    expect('progress', list(record[0x1F00:0x1F04]), [0] * 4)
    if any(record[0x1D00:0x1F00]):
        bad('the event-script blocks are not empty')
    for k in range(8):
        expect('map marker %d' % k, struct.unpack_from('<iI', record, 0x1F04 + 8 * k), (0, 0xFFFFFFFF))
    expect('buttons', list(struct.unpack_from('<8H', record, 0x1FC0)), BUTTONS)
    if any(record[0x2E0:0x300]):
        bad('the flag bytes are not zero')
    for k in range(10):
        if not u16(0x300 + 640 * k + 0x12) & 0x8000:
            bad('item %d does not collect its name' % k)
    print('new character class %d affinity %d look %d values %s' % (class_byte, affinity, look, values))


def check_icon(record, k):
    row = bytes((1 if x <= k else 2) | (1 if x + 1 <= k else 2) << 4 for x in range(0, 16, 2))
    if record[0x80:0x100] != row * 16:
        bad('icon %s, class byte %d draws %s' % (record[0x80:0x100].hex(), k, row.hex()))
    r, g, b = 8 + 16 * (k & 1) + 7 * (k >> 3), 8 + 16 * (k >> 1 & 1), 8 + 16 * (k >> 2 & 1)
    colours = [0, r | g << 5 | b << 10, r // 2 | (g // 2) << 5 | (b // 2) << 10] + [0x0421] * 13
    palette = list(struct.unpack_from('<16H', record, 0x60))
    if palette != colours:
        bad('palette %s, class byte %d has %s' % (palette, k, colours))
    print('icon of class byte %d' % k)


def signed_sum(data):
    return sum(b - 256 if b >= 128 else b for b in data)


def main():
    if len(sys.argv) < 2:
        bad('usage: check_save.py FILE [--empty-store]')
    path = sys.argv[1]
    data = open(path, 'rb').read()
    if len(data) != FILE_SIZE:
        bad('size %d' % len(data))
    record = data[:0x2000]
    frames = 1
    if '--icon-frames' in sys.argv[2:]:
        frames = int(sys.argv[sys.argv.index('--icon-frames') + 1])
    if record[0:2] != b'SC' or record[2] != 0x10 | frames or record[3] != 3:
        bad('header %r' % record[0:4])
    if any(record[0x44:0x60]):
        bad('the bytes after the title are not zero')
    name = PREFIX.decode() + name_hash(record)
    if record[0x1FD0:0x1FE4] != name.encode() + b'\0':
        bad('name at 0x1FD0 %r, hash gives %s' % (record[0x1FD0:0x1FE4], name))
    if os.path.basename(path) != name:
        bad('file named %s, hash gives %s' % (os.path.basename(path), name))
    stored, = struct.unpack_from('<i', record, 0x1FFC)
    if stored != signed_sum(record[:0x1FFC]):
        bad('checksum %d, bytes sum to %d' % (stored, signed_sum(record[:0x1FFC])))
    if data[0x3F00:0x4000] != record[0x1F00:0x2000]:
        bad('the tail copy at 0x3F00 differs from the record')
    if '--empty-store' in sys.argv[2:] and any(data[0x2000:0x3F00]):
        bad('the item store is not empty')
    names = [data[0x4000 + 16 * i:0x4010 + 16 * i] for i in range(512)]
    count = next((i for i, n in enumerate(names) if n[0] == 0), 512)
    if any(any(n) for n in names[count:]):
        bad('entries after the end of the name list')
    if option('--new') is not None:
        # A new file lists, in slot order, the name of every item up to the
        # first empty slot, repeats and all.
        items = [record[0x300 + 640 * k:0x310 + 640 * k] for k in range(10)]
        items = items[:next((k for k, n in enumerate(items) if n[0] == 0), 10)]
        if names[:count] != items:
            bad('the name list %r, the items %r' % (names[:count], items))
    elif len(set(names[:count])) != count:
        bad('a name is listed twice')
    if option('--new') is not None:
        check_new_record(record, option('--new'))
    if option('--icon') is not None:
        check_icon(record, int(option('--icon')))
    # The card title as text (UTF-8), read as Shift-JIS.
    title = record[4:0x44].split(b'\0')[0].decode('shift_jis', 'replace')
    sys.stdout.flush()
    sys.stdout.buffer.write(('title ' + title + '\n').encode('utf-8'))
    sys.stdout.buffer.flush()
    print('name ' + name)
    print('level %d class %d' % (struct.unpack_from('<H', record, 0x144)[0], record[0x150]))
    print('names %d' % count)
    for n in names[:count]:
        print('item ' + n.rstrip(b'\0').decode('latin-1'))
    print('ok')


main()
