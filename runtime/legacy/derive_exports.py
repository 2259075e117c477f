#!/usr/bin/env python3
"""Writes consolrt's export table from tessel3d's and the changes in
runtime/legacy/exports.def: data exports and the names after "; omit:" are
left out, a change line replaces tessel3d's line of the same name, and the
other change lines are added at the end.

    derive_exports.py tessel3d.def exports.def consolrt.def
"""
import re
import sys


def name_of(line):
    match = re.match(r'\s+([A-Za-z_][A-Za-z_0-9]*)', line)
    return match.group(1) if match else None


def main(shipped_path, changes_path, out_path):
    omitted, changes, order, header = set(), {}, [], []
    for line in open(changes_path).read().splitlines():
        if line.startswith('; omit:'):
            omitted.update(line[len('; omit:'):].split())
        elif name_of(line):
            changes[name_of(line)] = line
            order.append(name_of(line))
        elif not line.startswith('EXPORTS'):
            header.append(line)
    out = header[:1] + ['EXPORTS'] + header[1:]
    for line in open(shipped_path).read().splitlines():
        name = name_of(line)
        if line.startswith(('LIBRARY', 'EXPORTS')):
            continue
        if name is None:
            out.append(line)
        elif re.search(r'\sDATA\b', line) or name in omitted:
            continue
        elif name in changes:
            out.append(changes.pop(name))
        else:
            out.append(line)
    out += [changes[name] for name in order if name in changes]
    open(out_path, 'w').write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:])
