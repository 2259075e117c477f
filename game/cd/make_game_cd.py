#!/usr/bin/env python3
"""Writes the synthetic game CD the tests play from: a small CD folder laid
out as the game reads its CD, built from the file formats alone.

    make_game_cd.py OUTPUT

writes OUTPUT/plain and OUTPUT/strict, two CD folders with the same content:

- "plain": data areas right behind the block headers, list areas at the
  data areas, archive items in ascending sectors, sizes multiples of 4, so
  that readings of the formats that differ in base, index or sign still
  agree;
- "strict": padding between header and data area, list areas 0x40 into the
  data areas with items in front of them (negative list offsets), archive
  items in descending sectors and sizes that are not multiples of 4, so
  that such faults show.

and OUTPUT/<profile>.manifest, one line per archive item, per text and per
music file ("music NAME BLOCKS CHANNELS RATE BLOCKALIGN", or "pcm").

Each CD folder holds the marker "Orvel&Tamry", FRENCH/ORVEL.ALL (2048-byte
sectors, sector 0 zero, items named only by the 8-byte {sector, size}
entries inside the blocks), FRENCH/SYSTEM.INI (the base data block),
FRENCH/DATA/Font.bmp, the options' pictures and texts in FRENCH/DATA,
snd/Base.snd (60 tones made by sox), the map bank snd/Q02_01.snd (17
tones) and Music/ (two Microsoft ADPCM tracks of whole blocks and a plain
PCM file, made by sox).
The state block also carries drawing data: glyph, digit and window sheets,
a box and a two-part character model with a motion, message texts, a table
of two-byte codes and the archive entry of a party member's block.

The output is the same on every run.  The rules the game's reader relies
on are asserted on the finished bytes (check_block).  The content is made by
the package gamecd beside this script, one module per kind of content."""
import sys

sys.dont_write_bytecode = True   # set before the package loads: no __pycache__ in the source tree
from gamecd.cd import main

if __name__ == '__main__':
    if len(sys.argv) != 2 or sys.argv[1].startswith('-'):
        sys.exit('usage: make_game_cd.py OUTPUT-FOLDER  (writes plain/, strict/, saves/ and the manifests there)')
    main(sys.argv[1])
