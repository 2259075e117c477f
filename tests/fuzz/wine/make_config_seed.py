#!/usr/bin/env python3
"""Writes a configuration file with Python's configparser, as a seed of the
configuration loop: every option and control key of the game with values
in and out of their ranges.

    make_config_seed.py FILE
"""
import configparser
import random
import sys

config = configparser.ConfigParser()
config.optionxform = str  # keys as written, not lower-cased
rng = random.Random(7)
config['Options'] = {key: str(rng.randint(-5, 140)) for key in (
    'SoundVol', 'CdVol', 'Gamma', 'Filter', 'Small', 'Size', 'Resolution', 'Timing', 'Joy0', 'Joy1', 'Joy2', 'Joy3')}
config['Controls'] = {'K%x%x%02x' % (pad, group, entry): str(rng.randint(-3, 300))
                      for pad in range(4) for group in range(3) for entry in range(20)}
config['D3DDriver'] = {'Driver': '1', 'Description': 'Orvel & Tamry'}
with open(sys.argv[1], 'w') as out:
    config.write(out)
