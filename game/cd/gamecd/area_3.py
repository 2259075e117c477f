"""Area 3: its block of its own (maps.py's flash map 6) also has map 9
(map set 7): the small map with an entry point 1 whose event script 0
brings the map's enemy group 0: one enemy of type 16, map set 7's quake
giant, 300 units ahead of the entry point, standing on the floor.  The map's
motion set 0 (the leader's and the giant's) runs 16 frames, so its walk
reaches the footfall frames 4 and 11 and its roll frame 8.  The quake-giant
save (saves.py) enters there; area 3's other maps stay the small map."""
from .maps import (SLOT_EVENT_SCRIPTS, SMALL_MAP_ENEMY, SMALL_MAP_ENTRY, enemy_group, entry_point, flash_map_blocks,
                   small_map_block)
from .blocks import SLOT_MOTION_SETS
from .area_5 import BRING_GROUP_0

QUAKE_GIANT_AREA, QUAKE_GIANT_MAP, QUAKE_GIANT_ENTRY_POINT = 3, 9, 1
QUAKE_GIANT_TYPE = 16


def quake_giant_map_blocks(strict):
    arrival = entry_point(*SMALL_MAP_ENTRY, (0, -1, -1, -1), script=0)
    giant = enemy_group(SMALL_MAP_ENEMY, enemy_type=QUAKE_GIANT_TYPE)
    b = small_map_block('map-3-9', strict, [arrival], enemies=giant)
    b.add_list(SLOT_MOTION_SETS, [(b.archive_entry('fighter-motions'), b'')])
    b.add_list(SLOT_EVENT_SCRIPTS, [(b.put(BRING_GROUP_0), b'')])
    return [b]


def area_3_blocks(strict):
    """Area 3's block with its maps 6 (maps.py) and 9."""
    return flash_map_blocks(strict, {QUAKE_GIANT_MAP: 'map-3-9'}) + quake_giant_map_blocks(strict)
