#!/usr/bin/env python3
"""Checks that the game CD generator writes what it wrote when game_cd.sha256
was recorded: runs make_game_cd.py into a temporary folder and compares the
SHA-256 of every file it writes (both profiles, the manifests and the saves)
with the list, so that a change to any byte of the CD fails.

    check_game_cd.py            compare
    check_game_cd.py --record   rewrite the list after a deliberate change"""
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, '..', 'make_game_cd.py')
RECORD = os.path.join(HERE, 'game_cd.sha256')


def hashes(folder):
    """{path relative to the folder, with '/': SHA-256} of every file under it."""
    found = {}
    for top, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            with open(path, 'rb') as f:
                found[os.path.relpath(path, folder).replace(os.sep, '/')] = hashlib.sha256(f.read()).hexdigest()
    return found


def read_record():
    """The list in sha256sum's form: a hash, two spaces, the path."""
    recorded = {}
    with open(RECORD, encoding='utf-8') as f:
        for line in f:
            digest, path = line.rstrip('\n').split('  ', 1)
            recorded[path] = digest
    return recorded


def main(record):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, GENERATOR, folder], check=True)
        made = hashes(folder)
    if record:
        with open(RECORD, 'w', encoding='utf-8') as f:
            f.writelines('%s  %s\n' % (made[path], path) for path in sorted(made))
        print('recorded %d files in %s' % (len(made), RECORD))
        return 0
    recorded = read_record()
    faults = ['changed: ' + p for p in sorted(made) if p in recorded and made[p] != recorded[p]]
    faults += ['not written: ' + p for p in sorted(recorded) if p not in made]
    faults += ['not recorded: ' + p for p in sorted(made) if p not in recorded]
    for fault in faults:
        print(fault)
    if faults:
        print('%d of %d files differ from %s (sound and music files come from sox: another sox version '
              'may write other bytes; after a deliberate change run this with --record)'
              % (len(faults), len(recorded), os.path.basename(RECORD)))
        return 1
    print('all %d files as recorded' % len(made))
    return 0


if __name__ == '__main__':
    if sys.argv[1:] not in ([], ['--record']):
        sys.exit('usage: check_game_cd.py [--record]')
    sys.exit(main(sys.argv[1:] == ['--record']))
