#!/usr/bin/env python3
"""Checks a character save file on its own terms: three card blocks; the
card header ("SC", one icon frame unless --icon-frames N, three blocks, a zero gap after the
title); the file name, at 0x1FD0 and on disk, made from the record's hash;
the checksum of the record; the copy of the record's tail at 0x3F00; an
item-name list that ends at its first empty entry; with --empty-store, a
zeroed item store.  Prints what it found, then "ok"; a fault prints
"bad: ..." and exits with 1.

    check_save.py FILE [--empty-store] [--icon-frames N]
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
    if len(set(names[:count])) != count:
        bad('a name is listed twice')
    print('name ' + name)
    print('level %d class %d' % (struct.unpack_from('<H', record, 0x144)[0], record[0x150]))
    print('names %d' % count)
    for n in names[:count]:
        print('item ' + n.rstrip(b'\0').decode('latin-1'))
    print('ok')


main()
