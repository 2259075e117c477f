"""Areas 8 and 9: area blocks of their own whose map 0 (map sets 18 and 19)
is a small map of its own; their other maps stay the small map.

Area 8's map 0 (map set 18, the course ride's) is the small map on area
10's banded floor (eight bands of 256 units along z, a face each), with the
small map's entry point 0, enemy kind and group: a record driving along z
changes its ground face at every band.

Area 9's map 0 (map set 19, the pillar puzzle's) is the small map with the
demonstration contents (map sound k is base sample k, map texts 0-2, the
field map's object models and the plate of model 2).  Its map variant 1
places group 0 around entry point 1: touch switch 1 (type 8, word A 1), a
plate of kind 0xA1 at the entry point, so the member who arrives stands on
it; and pillar 1 (type 9, word A 1, word B 16: it lies no lower than the
floor), the solid box (model 0, kind 0x81) 200 units east, heading 0, so
it topples away from the entry point.  The pillar save (saves.py) enters
there: the switch's bit is set in the first frame, the pillar tips for 12
frames (map sound 20, base sample 20), falls and lands in its 38th frame
(map sound 18, 31 effects 48 of pool-3 type 240) and shakes the view."""
import struct

from .area_10 import band_of
from .maps import (FIELD_FLOOR, PLATE_MODEL, SLOT_GROUPS, add_demonstration_contents, empty_group, small_area_block,
                   small_map_block, variant_entry_point)

RIDE_AREA, PILLAR_AREA = 8, 9
PILLAR_MAP, PILLAR_VARIANT, PILLAR_ENTRY_POINT = 0, 1, 1
SWITCH_PLACE = (0, FIELD_FLOOR, -500)
PILLAR_PLACE = (200, FIELD_FLOOR, -500)
SWITCH_TYPE, PILLAR_TYPE, PILLAR_NUMBER, PILLAR_LOWEST = 8, 9, 1, FIELD_FLOOR
BOX_MODEL, BOX_KIND, PLATE_KIND = 0, 0x81, 0xA1


def pillar_group():
    def entry(kind, place, a, b, model, type_):
        return struct.pack('<I3h3h8xhhBBBB', kind, *place, 0, 0, 0, a, b, model, type_, 0, 0)
    return (entry(PLATE_KIND, SWITCH_PLACE, PILLAR_NUMBER, 0, PLATE_MODEL, SWITCH_TYPE) +
            entry(BOX_KIND, PILLAR_PLACE, PILLAR_NUMBER, PILLAR_LOWEST, BOX_MODEL, PILLAR_TYPE) + empty_group())


def areas_8_9_blocks(strict):
    ride_area = small_area_block('area-8', strict, {0: 'map-8-0'})
    ride = small_map_block('map-8-0', strict, collision='banded-map-collision', entry_face=band_of(0))
    pillar_area = small_area_block('area-9', strict, {PILLAR_MAP: 'map-9-0'})
    pillar = small_map_block('map-9-0', strict, [variant_entry_point(SWITCH_PLACE, PILLAR_VARIANT)],
                             variant_groups=(0,))
    add_demonstration_contents(pillar)
    pillar.add_list(SLOT_GROUPS, [(pillar.put(pillar_group()), b'')])
    return [ride_area, ride, pillar_area, pillar]
