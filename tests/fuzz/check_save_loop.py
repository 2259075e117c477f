#!/usr/bin/env python3
"""A mutation loop for the save checker game/party/tests/check_save.py: damaged
copies of the saves the CD generator writes are checked one after another in
this process.  The checker must answer each with "ok" or "bad: ..." (exit
code 1); anything else it raises is a fault, whose input is kept.

Half the damaged copies get their checksum, tail copy and file name made
right again, so that the damage reaches the checks behind them.  Inputs saved
in tests/fuzz/regressions/check_save are replayed first.

    check_save_loop.py SAVES_FOLDER ROUNDS|--seconds N [CRASH_FOLDER]
"""
import contextlib
import io
import os
import random
import struct
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'game', 'party', 'tests', 'check_save.py')
REGRESSIONS = os.path.join(HERE, 'regressions', 'check_save')

# Options the game's own tests pass: plain, an empty store, icon frames, a
# class icon, and a new character's description.
OPTIONS = [[], ['--empty-store'], ['--icon-frames', '1'], ['--icon', '3'],
           ['--new', '2,1,3,5/6/7/8/9/10/11,4']]


def load_checker():
    """The checker's routines, without running its main."""
    source = open(CHECKER).read()
    assert source.rstrip().endswith('main()')
    checker = {'__name__': 'check_save', '__file__': CHECKER}
    exec(compile(source.rstrip()[:-len('main()')], CHECKER, 'exec'), checker)
    return checker


def damage(data, seeds, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        kind = rng.randrange(6)
        if kind == 0 and data:
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
        elif kind == 1 and data:
            data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 2 and len(data) >= 4:
            at = rng.randrange(len(data) - 3)
            data[at:at + 4] = struct.pack('<I', rng.choice([0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF,
                                                            0x7FFFFFFF, 0xFFFFFFFF]))
        elif kind == 3:
            del data[rng.randrange(len(data) + 1):]
        elif kind == 4:
            at = rng.randrange(len(data) + 1)
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))
        else:
            other = rng.choice(seeds)
            at = rng.randrange(min(len(data), len(other)) + 1)
            data[at:] = other[at:]
    return bytes(data)


def made_right(data, checker):
    """The checksum, the tail copy and the name made to agree with the record."""
    if len(data) != checker['FILE_SIZE']:
        return data
    data = bytearray(data)
    name = checker['PREFIX'] + checker['name_hash'](bytes(data[:0x2000])).encode()
    data[0x1FD0:0x1FE4] = (name + b'\0').ljust(20, b'\0')[:20]
    struct.pack_into('<i', data, 0x1FFC, checker['signed_sum'](data[:0x1FFC]))
    data[0x3F00:0x4000] = data[0x1F00:0x2000]
    return bytes(data)


def check(data, options, checker, work, crashes):
    name = checker['PREFIX'] + checker['name_hash'](data[:0x2000].ljust(0x2000, b'\0')).encode()
    path = os.path.join(work, name.decode('latin-1'))
    with open(path, 'wb') as f:
        f.write(data)
    sys.argv = ['check_save.py', path] + options
    out = StdoutBuffer()
    try:
        with contextlib.redirect_stdout(out):
            checker['main']()
        ended = 'ok'
    except SystemExit as e:
        ended = 'bad' if e.code == 1 and out.getvalue().rstrip().split('\n')[-1].startswith('bad: ') else None
    except Exception:
        ended = None
        print(traceback.format_exc(), file=sys.stderr)
    finally:
        os.remove(path)
    if ended is None:
        kept = os.path.join(crashes, 'crash-%08x' % (hash(data) & 0xFFFFFFFF))
        with open(kept, 'wb') as f:
            f.write(data)
        print('check_save_loop: fault with %r, input kept in %s' % (options, kept), file=sys.stderr)
        return False
    return True


class StdoutBuffer(io.StringIO):
    """Stands in for stdout: the checker writes its title as bytes."""
    @property
    def buffer(self):
        return io.BytesIO()


def main():
    saves, amount = sys.argv[1], sys.argv[2]
    seconds = None
    if amount == '--seconds':
        seconds, amount = float(sys.argv[3]), None
        crashes = sys.argv[4] if len(sys.argv) > 4 else tempfile.mkdtemp()
    else:
        crashes = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp()
    os.makedirs(crashes, exist_ok=True)
    checker = load_checker()
    seeds = [open(os.path.join(saves, n), 'rb').read() for n in sorted(os.listdir(saves))
             if os.path.isfile(os.path.join(saves, n))]
    assert seeds, 'no saves in ' + saves
    rng = random.Random(int(os.environ.get('FUZZ_SEED', '1')))
    faults = 0
    real_stdout = sys.stdout
    with tempfile.TemporaryDirectory() as work:
        sys.stdout = StdoutBuffer()
        try:
            inputs = [open(os.path.join(REGRESSIONS, n), 'rb').read() for n in sorted(os.listdir(REGRESSIONS))] \
                if os.path.isdir(REGRESSIONS) else []
            for data in inputs + seeds:
                for options in OPTIONS:
                    faults += not check(data, options, checker, work, crashes)
            start, rounds = time.time(), 0
            while (time.time() - start < seconds) if seconds else rounds < int(amount):
                data = damage(rng.choice(seeds), seeds, rng)
                if rng.random() < 0.5:
                    data = made_right(data, checker)
                faults += not check(data, rng.choice(OPTIONS), checker, work, crashes)
                rounds += 1
        finally:
            sys.stdout = real_stdout
    print('check_save_loop: %d rounds, %d faults' % (rounds, faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
