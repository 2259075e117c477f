"""Area 10: an area block of its own whose maps 0 and 1 (map sets 20 and 25)
are the small map with its floor cut into eight bands and the demonstration
contents, map 0 with map set 20's vehicle under map variant 1; map 2 (map
set 21's first) the small map on its plain floor with the demonstration
contents and the aiming trap under map variant 1; map 6 (map set 24's
first) the small map on a floor cut in two, one half the float's channel;
its other maps stay the small map.

The floor of maps 0 and 1 is the small map's (2048 units square at y 16) cut
into eight bands of 256 units along z, band i from z -1024 + 256i, a face
each: a record driving along z changes its ground face at every band, one
driving along x stays on one.  Entry point 0 stays at the centre (the first
row of band 4).

Map 0's map variant 1 places group 0 around entry point 1 (in band 0):
the lowering ramp (type 37, record 0), a plate of model 2 that the
collision does not stop (kind 0x01), rotation z 700, 200 units east of the
entry point; the party vehicle (type 38, record 1) and the boarding place
(type 36, record 2), plates of kind 0xA1 (drawn, solid, members standing on
them moved with them) at the entry point, the vehicle heading 1024 (along
+z, across the bands).  Event scripts 0 (the ride's start) and 1 (its end)
are empty.  The vehicle save (saves.py) enters there: its one member stands
on the boarding place, so the ramp lowers (map sound 57, base sample 57),
the vehicle shows and the ride starts.

Map 2's map variant 1 places group 0: the aiming trap (type 31 of map set
21) of model 0 (the solid box, kind 0x81) at the centre, resting heading
0, word A 1000 (its range), word B 512 (its window either side of the rest
heading) and rotation x 2 (its turn shift).  Entry point 1 stands 100 units
west and 600 south of it, 608 units away at 108 from the rest heading:
inside range and window.  The trap save (saves.py) enters there with one
member: the trap turns toward it and fires a burst of 30 shots (effect 49,
pool-3 type 241) at its place, the first with map sound 40 (base sample 40)
at pitch 2048, an octave above the sample's own tone.

Map 6 (map set 24's first) is the small map with the demonstration
contents on a floor cut at x 0 into two faces of the same height: face 0
the east half (x 0 to 1024), plain, and face 1 the west half (x -1024 to
0), flagged 0x100: the channel a drifting float keeps to.  Entry point 0
stays at the centre (on face 0's west edge); entry point 1, of map variant
0 too, stands on the channel 100 units west and 600 south of the centre.
A vent of the set blows only for a party that came in by entry point 0."""
import struct

from .maps import (FIELD_FLOOR, PLATE_MODEL, SLOT_EVENT_SCRIPTS, SLOT_GROUPS, SMALL_MAP_HALF, add_demonstration_contents,
                   empty_group, entry_point, small_area_block, small_map_block, variant_entry_point)
from .meshes import collision_model, model_set

VEHICLE_AREA = 10
BANDS, BAND_DEPTH = 8, 256
VEHICLE_MAP, VEHICLE_VARIANT, VEHICLE_ENTRY_POINT = 0, 1, 1
VEHICLE_PLACE = (0, FIELD_FLOOR, -960)
VEHICLE_HEADING = 1024
RAMP_PLACE = (200, FIELD_FLOOR, -960)
RAMP_ROTATION_Z = 700
RAMP_TYPE, VEHICLE_TYPE, BOARDING_TYPE = 37, 38, 36
RAMP_KIND, PLATE_KIND = 0x01, 0xA1
RAMP_SOUNDS = (57, 58)
TRAP_MAP, TRAP_VARIANT, TRAP_ENTRY_POINT = 2, 1, 1
TRAP_PLACE, TRAP_ENTRY = (0, FIELD_FLOOR, 0), (-100, FIELD_FLOOR, -600)
TRAP_TYPE, TRAP_MODEL, TRAP_KIND = 31, 0, 0x81
TRAP_RANGE, TRAP_WINDOW, TRAP_TURN_SHIFT = 1000, 512, 2
TRAP_SHOT_TYPE, TRAP_SOUND, TRAP_SOUND_PITCH = 241, 40, 2048
CHANNEL_MAP, CHANNEL_FLAG = 6, 0x100
CHANNEL_ENTRY_POINT, CHANNEL_ENTRY = 1, (-100, FIELD_FLOOR, -600)
assert BANDS * BAND_DEPTH == 2 * SMALL_MAP_HALF


def banded_floor_faces():
    h = SMALL_MAP_HALF
    return [([(-h, FIELD_FLOOR, z), (h, FIELD_FLOOR, z), (h, FIELD_FLOOR, z + BAND_DEPTH), (-h, FIELD_FLOOR, z + BAND_DEPTH)],
             0) for z in range(-h, h, BAND_DEPTH)]


def band_of(z):
    return (z + SMALL_MAP_HALF) // BAND_DEPTH


def channel_floor_faces():
    """Face 0 the plain east half, face 1 the west half, the channel."""
    h = SMALL_MAP_HALF
    half = lambda x0, x1, flags: ([(x0, FIELD_FLOOR, -h), (x1, FIELD_FLOOR, -h), (x1, FIELD_FLOOR, h),
                                   (x0, FIELD_FLOOR, h)], flags)
    return [half(0, h, 0), half(-h, 0, CHANNEL_FLAG)]


def area_10_items():
    return [('banded-map-collision', model_set([collision_model(banded_floor_faces())], 0)),
            ('channel-map-collision', model_set([collision_model(channel_floor_faces())], 0))]


def map_object(kind, place, rotation, model, type_, word_a=0, word_b=0):
    """A group entry: kind, place, rotation (x, y, z), words A and B, model
    and type."""
    return struct.pack('<I3h3h8xhhBBBB', kind, *place, *rotation, word_a, word_b, model, type_, 0, 0)


def vehicle_group():
    def plate(kind, place, rotation, type_):
        return map_object(kind, place, rotation, PLATE_MODEL, type_)
    return (plate(RAMP_KIND, RAMP_PLACE, (0, 0, RAMP_ROTATION_Z), RAMP_TYPE) +
            plate(PLATE_KIND, VEHICLE_PLACE, (0, VEHICLE_HEADING, 0), VEHICLE_TYPE) +
            plate(PLATE_KIND, VEHICLE_PLACE, (0, 0, 0), BOARDING_TYPE) + empty_group())


def trap_group():
    return map_object(TRAP_KIND, TRAP_PLACE, (TRAP_TURN_SHIFT, 0, 0), TRAP_MODEL, TRAP_TYPE, TRAP_RANGE,
                      TRAP_WINDOW) + empty_group()


def banded_map_block(name, strict, entry_points=(), variant_groups=()):
    b = small_map_block(name, strict, entry_points, variant_groups=variant_groups, collision='banded-map-collision',
                        entry_face=band_of(0))
    add_demonstration_contents(b)
    return b


def trap_map_block(strict):
    b = small_map_block('map-10-2', strict, [variant_entry_point(TRAP_ENTRY, TRAP_VARIANT)], variant_groups=(0,))
    add_demonstration_contents(b)
    b.add_list(SLOT_GROUPS, [(b.put(trap_group()), b'')])
    return b


def channel_map_block(strict):
    channel_entry = entry_point(*CHANNEL_ENTRY, (1, -1, -1, -1))
    b = small_map_block('map-10-6', strict, [channel_entry], collision='channel-map-collision', entry_face=0)
    add_demonstration_contents(b)
    return b


def area_10_blocks(strict):
    area = small_area_block('area-10', strict, {VEHICLE_MAP: 'map-10-0', 1: 'map-10-1', TRAP_MAP: 'map-10-2',
                                                CHANNEL_MAP: 'map-10-6'})
    vehicle = banded_map_block('map-10-0', strict, [variant_entry_point(VEHICLE_PLACE, VEHICLE_VARIANT)], (0,))
    assert band_of(VEHICLE_PLACE[2]) == 0    # the variant's entry point names face 0
    vehicle.add_list(SLOT_GROUPS, [(vehicle.put(vehicle_group()), b'')])
    vehicle.add_list(SLOT_EVENT_SCRIPTS, [(vehicle.put(bytes([255])), b'') for _ in range(2)])
    return [area, vehicle, banded_map_block('map-10-1', strict), trap_map_block(strict), channel_map_block(strict)]
