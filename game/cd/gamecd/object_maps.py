"""Two maps with objects of their own: area 5's map 4, map set 13's first,
with a greeting tile, and area 6's map 5, map set 16's first, with a colour
cycle the set's lightning follows.  The other maps of both areas are the
small map.

Both maps are the small map (its floor, entry point 0, enemy kind and
enemy group) with the demonstration contents (maps.py: a map sound table,
map texts 0-2, the field map's object models and a plate 160 units square
and 10 high).

Map 4 of area 5's map variant
1 places group 0: one EntryMessageTileType48 (type 48 of map set 13) of
the plate model, kind 0x81 (solid), rotation x 256 (its map text: 1).
Entry point 1, of variant 1, stands on the plate: a party entering there
stands on the tile in the map's first frames, which shows map text 1 and
plays map sound 4 (base sample 4, 400 Hz).  The tile save (saves.py)
enters there.

Map 5 of area 6 has one colour-cycling entry: mirror row 12 (no image's
colour table goes there), one cycle word of a run of 4 colours from colour
16 (start 1), stepped every 5 frames."""
import struct

from .area_5 import FIGHTER_AREA, FIGHTER_MAP, fighter_map_blocks
from .blocks import SLOT_COLOUR_CYCLES, word
from .maps import (PLATE_HEIGHT, PLATE_MODEL, QUAKE_AREA, QUAKE_MAP, SLOT_GROUPS, quake_map_blocks, SMALL_MAP_ENTRY, add_demonstration_contents, empty_group,
                   small_area_block, small_map_block, variant_entry_point)

TILE_AREA, TILE_MAP, TILE_ENTRY_POINT, TILE_VARIANT = 5, 4, 1, 1
CYCLE_AREA, CYCLE_MAP = 6, 5
TILE_TYPE, TILE_KIND, TILE_TEXT = 48, 0x81, 1
TILE_PLACE = SMALL_MAP_ENTRY[0], SMALL_MAP_ENTRY[1], SMALL_MAP_ENTRY[2] + 400
TILE_ENTRY = TILE_PLACE[0], TILE_PLACE[1] + PLATE_HEIGHT, TILE_PLACE[2]
TILE_GREETING_SOUND = 4

CYCLE_ROW, CYCLE_START, CYCLE_LENGTH, CYCLE_PERIOD = 12, 1, 4, 5


def tile_group():
    tile = struct.pack('<I3h3h8xhhBBBB', TILE_KIND, *TILE_PLACE, 256 * TILE_TEXT, 0, 0, 0, 0, PLATE_MODEL,
                       TILE_TYPE, 0, 0)
    return tile + empty_group()


def tile_map_blocks(strict):
    b = small_map_block('map-5-4', strict, [variant_entry_point(TILE_ENTRY, TILE_VARIANT)], variant_groups=[0])
    b.add_list(SLOT_GROUPS, [(b.put(tile_group()), b'')])
    add_demonstration_contents(b)
    return [b]


def area_5_blocks(strict):
    """Area 5's block, its map 0 the guarding fighter's (area_5.py), its
    map 4 the greeting tile's."""
    assert FIGHTER_AREA == TILE_AREA
    area = small_area_block('area-5', strict, {FIGHTER_MAP: 'map-5-0', TILE_MAP: 'map-5-4'})
    return [area] + fighter_map_blocks(strict) + tile_map_blocks(strict)


def area_6_blocks(strict):
    """Area 6's block, its map 0 the camera quake's (maps.py), its map 5 the
    colour cycle's."""
    assert QUAKE_AREA == CYCLE_AREA
    area = small_area_block('area-6', strict, {QUAKE_MAP: 'map-6-0', CYCLE_MAP: 'map-6-5'})
    return [area] + quake_map_blocks(strict) + cycle_map_blocks(strict)


def cycle_map_blocks(strict):
    b = small_map_block('map-6-5', strict)
    cycle_words = b.put(struct.pack('<II', CYCLE_START | CYCLE_LENGTH << 8 | CYCLE_PERIOD << 16, 0))
    b.add_list(SLOT_COLOUR_CYCLES, [(cycle_words, word(CYCLE_ROW))])
    add_demonstration_contents(b)
    return [b]


def object_map_blocks(strict):
    return area_5_blocks(strict) + area_6_blocks(strict)
