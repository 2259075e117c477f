"""Area 5: an area block of its own whose map 0 (map set 11) is the small map
with an entry point 1 whose event script 0 brings the map's enemy group 0:
one enemy of type 0, map set 11's guarding fighter, 300 units ahead of the
entry point, variant word 0 (it keeps the member it is given and throws the
short wave, never the ground wave).  Its y word carries 0x4000, which the
group's spawn turns into the hittable flag (its blows are not refused): it
starts 16384 units up and falls to the floor.  The map's motion set 0 (the leader's and
the enemy's) runs 16 frames, so the fighter's blow reaches its frame 8.  The
fighter save (saves.py) enters there; its other maps stay the small map."""
from .maps import (FIELD_FLOOR, SLOT_EVENT_SCRIPTS, SMALL_MAP_ENEMY, SMALL_MAP_ENTRY, enemy_group, entry_point,
                   small_map_block)
from .blocks import SLOT_MOTION_SETS
from .meshes import motion_set

FIGHTER_AREA, FIGHTER_MAP, FIGHTER_ENTRY_POINT = 5, 0, 1
FIGHTER_MOTION_FRAMES = 16
FIGHTER_PLACE = (SMALL_MAP_ENEMY[0], 0x4000 | FIELD_FLOOR, SMALL_MAP_ENEMY[2])
BRING_GROUP_0 = bytes([13, 0, 37, 2, 1, 255])   # group 0; its count tested against 2; shown at once


def area_5_items():
    return [('fighter-motions', motion_set(frame_count=FIGHTER_MOTION_FRAMES))]


def fighter_map_blocks(strict):
    """Area 5's map 0 (area 5's block is object_maps.py's)."""
    arrival = entry_point(*SMALL_MAP_ENTRY, (0, -1, -1, -1), script=0)
    fighters = small_map_block('map-5-0', strict, [arrival], enemies=enemy_group(FIGHTER_PLACE))
    fighters.add_list(SLOT_MOTION_SETS, [(fighters.archive_entry('fighter-motions'), b'')])
    fighters.add_list(SLOT_EVENT_SCRIPTS, [(fighters.put(BRING_GROUP_0), b'')])
    return [fighters]
