"""Areas and maps: area 2 and its map 1 (the field map: floors, map objects,
zones, enemies, the door, the chest and the collapsing floor of map set 4,
the question and its item offer), the small map that every other area's maps share,
the demonstration contents a map set's own small map carries, area 3's
map 6 of map set 6, the small map with the screen flash, and area 6's map 0 of
map set 14, the small map with the camera quake.

Map 1 of area 2 lies in no map set.  Its collision mesh (whole units, mesh
y = minus object y) is a row of floors along z:

  A  x 0..512, z -768..0     y 16   the start (leader at 256, 16, -384)
  B  x 0..512, z 0..256      y 66   50 units up from A, behind riser AB
  C  x 0..512, z 256..512    y 117  51 units up from B, behind riser BC
  D  x 512..768, z -768..0   y 16   blocking (0x0800), east of A
  R  x 0..512, z -1024..-768 the strict profile's ramp, y 16 at A to 56

Every other edge is open: the map's flag byte 0x20 closes them; its 0x80
clears the screen to the background colour each frame."""
import struct

from .blocks import (Block, SLOT_CODE_MODULES, SLOT_ENTRIES, SLOT_MODEL_SET, SLOT_MOTION_SETS, SLOT_SPRITE_SHEETS,
                     SLOT_TEXTS, SLOT_TEXTURES, slot_index, text_list, word)
from .drawing import sprite_descriptor
from .meshes import (BOX, FACE_BLOCKING, MODEL_PAGE, box_collision_faces, box_faces, collision_model, mesh, model_set,
                     with_face_list)
from .texts import ANSWER_VARIABLE, T_BUTTON_WAIT, T_CLEAR, T_COUNTS, T_FREEZE, T_NEW_LINE, T_SCRIPT, notice_text
from .tim import TRANSPARENT, WHITE, descriptor, tim4

FIELD_AREA, FIELD_MAP = 2, 1
FIELD_START = (256, 16, -384)
FIELD_FLOOR = 16
SPRITE_OBJECT = (384, 40, -200)
SOLID_OBJECT = (256, 16, -640)
# The save place (kind 8, the map's entry point 0) holds the start and
# reaches 40 units past the closed west and south edges (a walk stops on
# the edge itself, and a zone's bounds are exclusive), so that a walk west
# from beside the question and then south ends inside it against those
# edges, crossing no other zone on the way.  Its north edge (z -304) stays
# 8 units short of the question's zone; the refill place lies inside it.
SAVE_ZONE = (8, 0, (148, 16, -556), (188, 40, 252))
FIELD_ZONES = [  # kind, script, centre, half sizes
    (1, 7, (256, 16, -100), (64, 40, 32)),
    SAVE_ZONE,
    (9, 0, (100, 16, -384), (40, 40, 40)),
]
ENEMY_PLACE = (400, 16, -500)
# Walking east from the start, the leader crosses a kind-1 zone whose script
# brings enemy group 1: an enemy of the map's own kind (HP 200: the
# generated member's fixed 40 a blow kills it at the fifth) standing on the blocking floor D, 88 units east of
# its edge: the leader, stopped within 19 units of that edge facing east,
# has its footprint wholly inside a blow's reach (40 to 149 units ahead,
# 44 to each side).  (The zone is deep in z: a walk east may drift north
# a little.)  A group's spawn ORs the y word of its first entry, shifted
# left by 8, into every enemy's flags; 0x4000 there makes them hittable
# (0x400000).  So the group's first entry is a second enemy at the
# target's place but 16400 units up, beyond any blow's reach: the target
# is the group's second enemy (e1).
# The map's kind carries the kind bit 0x200000: a dying enemy of it plays
# death effect 82 (darkening, drifting sparks), a bit that does not weaken
# blows.
BLOW_ZONE = (1, 23, (400, 16, -384), (20, 40, 80))
BLOW_ENEMY = (600, 16, -384)
BLOW_GROUP = [(600, 0x4000 | 16, -384), BLOW_ENEMY]
BLOW_ENEMY_HP = 200
# The field map's enemies are of a type its map set leaves without a
# routine (set 4 binds types 0 and 1): they stand where they are put.
FIELD_ENEMY_TYPE = 2
BLOW_ENEMY_KIND_BITS = 0x200000


def collision_faces(strict):
    """(corners as (x, y, z) object units CCW seen from above, flags)."""
    def floor(x0, z0, x1, z1, y0, y1=None, flags=0):
        y1 = y0 if y1 is None else y1
        # y0 at z0, y1 at z1: counter-clockwise in x-z.
        return ([(x0, y0, z0), (x1, y0, z0), (x1, y1, z1), (x0, y1, z1)], flags)
    def riser(x0, x1, z, low, high):
        # Shares A's upper edge (low) and B's lower edge (high).
        return ([(x0, low, z), (x1, low, z), (x1, high, z), (x0, high, z)], 0)
    faces = [
        floor(0, -768, 512, 0, 16),
        riser(0, 512, 0, 16, 66),
        floor(0, 0, 512, 256, 66),
        riser(0, 512, 256, 66, 117),
        floor(0, 256, 512, 512, 117),
        ([(512, 16, -768), (768, 16, -768), (768, 16, 0), (512, 16, 0)], FACE_BLOCKING),
    ]
    if strict:
        faces.append(floor(0, -1024, 512, -768, 56, 16))
    return faces + exit_faces()


# East of floor B, at its height, a floor whose exit byte (face byte 15)
# leaves the map by entry point EXIT_ENTRY_POINT.
EXIT_ENTRY_POINT = 2
EXIT_ENTRY = (256, 66, 128)


def exit_faces():
    return [([(512, 66, 0), (768, 66, 0), (768, 66, 256), (512, 66, 256)], 0, EXIT_ENTRY_POINT + 1)]


def exit_entry_point():
    """The entry point the exit face names: on floor B (face 2)."""
    return entry_point(*EXIT_ENTRY, (2, -1, -1, -1))


def sprite_image():
    """The map object's sprite: a 32 x 32 square, colour 1 ringed by 2."""
    ring = lambda u, v: 2 if u in (0, 31) or v in (0, 31) else 1
    return tim4((0, 0), 32, 32, ring, [TRANSPARENT, 0x7C1F, 0x03FF] + [0x0421] * 13)


SPRITE_DESCRIPTOR_WORD = 192       # the map level's first texture word


def map_descriptor():
    return bytes([255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255])


def build_area_block(strict):
    b = Block('area-2', strict)
    maps = [(b.archive_entry('map-2-1'), b'') for _ in range(2)]
    if strict:
        b.pad_to(b.list_offset + 4)
    b.add_list(SLOT_ENTRIES, maps)
    b.add_list(SLOT_CODE_MODULES, [(b.archive_entry('sector-zero'), b'')])
    b.add_list(SLOT_TEXTS, text_list(b, key_item_texts()))
    return b


# The area's key items: item i is named by text 2i and described by text
# 2i + 1 (the depot's area texts, 64 on, stay absent).
KEY_ITEM_NAMES = [b'Cl\xe9 de fer', b'Lettre', b'Amulette']


def key_item_texts():
    return [text for name in KEY_ITEM_NAMES for text in (name, b'A propos : ' + name)]


SLOT_MODEL_LIST_1, SLOT_MODEL_LIST_3 = 0x14, 0x1C
SLOT_GROUPS, SLOT_ENEMY_GROUPS, SLOT_SPRITE_LIST = 0x30, 0x34, 0x38
SLOT_ENTRY_POINTS, SLOT_MAP_FLAGS, SLOT_ENEMY_ENTRIES = 0x40, 0x44, 0x4C
SLOT_LIGHTING, SLOT_DESCRIPTORS, SLOT_BACKGROUNDS = 0x5C, 0x74, 0x78
SLOT_STATIC_MODELS, SLOT_ZONES, SLOT_ENEMY_KINDS, SLOT_VIEW_LIMITS = 0x80, 0x88, 0x98, 0xA0


def entry_point(x, y, z, faces, script=0xFFFF):
    """An entry point of variant 0, heading 0, no view preset; `script` is
    the event script the party's arrival runs (0xFFFF none)."""
    return struct.pack('<BBHhhh3h4hh6x', 0, 0, script, x, y, z, 0, 0, 0, *faces, -1)


def build_map_block(strict):
    b = Block('map-2-1', strict)
    textures = [(b.archive_entry('field-sprite'), word(descriptor(9, 20, 0)))]
    mesh_entry = b.archive_entry('map-collision')
    object_model = b.archive_entry('map-object-model')
    object_collision = b.archive_entry('map-object-collision')
    motions = b.archive_entry('field-motions')
    if strict:
        b.pad_to(b.list_offset + 4)
    add_map_picture(b, textures)
    b.add_list(SLOT_TEXTURES, textures)
    # The animation set table: set 0 (the leader's and the enemy's) is the
    # eight-frame motion, so an attack's animation ends and its blow lands.
    b.add_list(SLOT_MOTION_SETS, [(motions, b'')])
    b.add_list(SLOT_MODEL_LIST_1, [(mesh_entry, word(0))])
    b.add_list(SLOT_MODEL_LIST_3, [(object_model, word(MODEL_PAGE << 16))])
    b.add_list(SLOT_MODEL_SET, [(object_collision, word(0))])
    sprite = b.put(sprite_descriptor(0, 0, 32, 32, SPRITE_DESCRIPTOR_WORD, bits=1))
    b.add_list(SLOT_SPRITE_LIST, [(sprite, b'')])
    objects = struct.pack('<I3h3h8xIBBBB', 0, *SPRITE_OBJECT, 4096, 4096, 0, 0, 0, 0, 0, 0)
    objects += struct.pack('<I3h3h8xIBBBB', 1 | 0x80, *SOLID_OBJECT, 0, 0, 0, 0, 0, 0, 0, 0)
    objects += struct.pack('<i', -1) + bytes(28)
    b.add_list(SLOT_GROUPS, [(b.put(objects), b''), (b.put(door_group()), b''), (b.put(empty_group()), b''),
                             (b.put(floor_group()), b'')])
    groups = [enemy_group(ENEMY_PLACE, enemy_type=FIELD_ENEMY_TYPE),
              enemy_group(*BLOW_GROUP, enemy_type=FIELD_ENEMY_TYPE)]
    b.add_list(SLOT_ENEMY_GROUPS, [(b.put(group), b'') for group in groups])
    b.slots[slot_index(SLOT_ENTRY_POINTS)] = b.put(entry_point(*FIELD_START, (0, -1, -1, -1)) +
                                                   entry_point(*FIELD_START, (-1, -1, -1, -1)) +
                                                   exit_entry_point() + door_entry_point() +
                                                   entry_point(*FIELD_START, (0, -1, -1, -1)) + floor_entry_point())
    b.slots[slot_index(SLOT_MAP_FLAGS)] = b.put(bytes([0x20 | 0x80, 0, 0, 0]))
    b.slots[slot_index(SLOT_ENEMY_ENTRIES)] = b.put(bytes([0, 0, 0, 0, 0, 0, 0, 0]))
    b.slots[slot_index(SLOT_ENEMY_KINDS)] = b.put(enemy_kind(BLOW_ENEMY_HP, BLOW_ENEMY_KIND_BITS))
    b.slots[slot_index(SLOT_LIGHTING)] = b.put(struct.pack('<4x3h3h', 0, 1024, 0, 128, 128, 128))
    b.add_list(SLOT_DESCRIPTORS, [(b.put(map_descriptor()), b''), (b.put(door_descriptor()), b''),
                                  (b.put(map_descriptor()), b''), (b.put(floor_descriptor()), b'')])
    b.add_list(SLOT_MAP_SOUNDS, [(b.put(bytes(MAP_SOUNDS)), b'')])
    b.slots[slot_index(SLOT_BACKGROUNDS)] = b.put(bytes([0, 0, 64, 0]))
    b.add_list(SLOT_STATIC_MODELS, [(b.put(bytes([255, 255, 255, 0])), b'')])
    zones = b''.join(struct.pack('<BBH3h3h', 0, k, script, *c, *h)
                     for k, script, c, h in FIELD_ZONES + [QUESTION_ZONE, BLOW_ZONE])
    b.add_list(SLOT_ZONES, [(b.put(zones + struct.pack('<i', -1) + bytes(12)), b'')])
    b.slots[slot_index(SLOT_VIEW_LIMITS)] = b.put(struct.pack('<2h', 200, 800))
    add_question_event(b)
    if strict:
        b.tail = b'\x33' * 2
    return b


# The map picture the map tab shows: 256 x 256 in four coloured quadrants,
# the map block's sprite sheet 0, entry 0.
PARTY_PICTURE_PAGE, PARTY_PICTURE_ROW = 15, 22    # page 13 takes the message windows' text strips
# The map picture's quadrants: top left red, top right green, bottom left
# blue, bottom right yellow (palette entries 1-4).
MAP_PICTURE_COLOURS = [TRANSPARENT, 0x001F, 0x03E0, 0x7C00, 0x03FF] + [WHITE] * 11


def map_picture():
    return tim4((0, 0), 256, 256, lambda u, v: 1 + (u >= 128) + 2 * (v >= 128), MAP_PICTURE_COLOURS)


def add_map_picture(b, textures):
    """The map picture behind the map block's textures, and sprite sheet 0
    naming it (the map tab sets its rectangle)."""
    textures.append((b.archive_entry('map-picture'), word(descriptor(PARTY_PICTURE_PAGE, PARTY_PICTURE_ROW, 0))))
    picture = b.put(sprite_descriptor(0, 0, 0, 0, SPRITE_DESCRIPTOR_WORD + len(textures) - 1))
    b.add_list(SLOT_SPRITE_SHEETS, [(picture, b'')])


# --- Map set 4's door and chest: a rising door the party enters the map through ------
#
# Area 2's map 0 (map set 4) is the field map's block.  Its entry point 3 is
# of map variant 1, whose descriptor (no music) places group 1: door R, a
# rising door (type 1) of model 1, a box 80 across, 40 deep and 150 high
# with a collision part (kind 0x81: solid), in state 200 (a room-exit
# door, placement word A) and room-exit mode 1 (word B); and north of it,
# on the walk that leaves R, a treasure chest (type 12 of map set 4) of
# model 0 (the solid object's box, 80 across and 80 high, kind 0x81) with
# chest number 3 (rotation x: its opened bit is FLAG byte 0's 0x08), item
# slot 0 and no reveal effect (rotation z), A -1 (an item chest) and B 0
# (row 0 of the map's item table).  The entry point stands inside the door's
# box, so the leader touches it at once; R and the chest lie clear of the
# zones and the solid object, and a walk north leaves R by more than 300
# units on floor A before it reaches the chest.  The map sounds (slot 0xA8):
# 0 and 1 are the door's open and close sounds, base samples 44 and 50
# (1400 and 1550 Hz); 2 to 21 other base samples, each its own (the chest's
# open sound is map sound 8, sample 28: 1000 Hz).  The door save (saves.py)
# enters there.

SLOT_MAP_SOUNDS = 0xA8
DOOR_PLACE = (460, 16, -700)
DOOR_HALF_X, DOOR_HALF_Z, DOOR_HEIGHT = 40, 20, 150
DOOR_MODEL, DOOR_TYPE, DOOR_KIND = 1, 1, 0x81
DOOR_STATE, DOOR_MODE = 200, 1
DOOR_GROUP, DOOR_VARIANT, DOOR_ENTRY_POINT = 1, 1, 3
DOOR_SOUNDS = (44, 50)
MAP_SOUNDS = DOOR_SOUNDS + tuple(20 + k for k in range(2, 22))
CHEST_PLACE = (460, 16, -300)
CHEST_MODEL, CHEST_TYPE, CHEST_KIND, CHEST_NUMBER = 0, 12, 0x81, 3
CHEST_OPEN_SOUND = 8
assert len(set(MAP_SOUNDS)) == len(MAP_SOUNDS) and not set(MAP_SOUNDS[2:]) & set(DOOR_SOUNDS)


def door_models():
    """Door R's collision model (every face solid) and its drawn box."""
    solid = with_face_list(collision_model(box_collision_faces(DOOR_HALF_X, DOOR_HALF_Z, DOOR_HEIGHT)),
                           list(range(6)))
    drawn = mesh(box_faces(-DOOR_HALF_X, -DOOR_HEIGHT, -DOOR_HALF_Z, DOOR_HALF_X, 0, DOOR_HALF_Z), 5)
    return solid, with_face_list(drawn, [])


def door_group():
    door = struct.pack('<I3h3h8xhhBBBB', DOOR_KIND, *DOOR_PLACE, 0, 0, 0, DOOR_STATE, DOOR_MODE,
                       DOOR_MODEL, DOOR_TYPE, 0, 0)
    chest = struct.pack('<I3h3h8xhhBBBB', CHEST_KIND, *CHEST_PLACE, CHEST_NUMBER, 0, 0, -1, 0,
                        CHEST_MODEL, CHEST_TYPE, 0, 0)
    return door + chest + struct.pack('<i', -1) + bytes(28)


def door_entry_point():
    """Entry point 3: inside the door, on floor A (face 0), of variant 1."""
    return variant_entry_point(DOOR_PLACE, DOOR_VARIANT)


def variant_entry_point(place, variant):
    """An entry point on floor A (face 0) of the map variant given."""
    point = bytearray(entry_point(*place, (0, -1, -1, -1)))
    point[0] = variant
    return bytes(point)


def door_descriptor():
    return group_descriptor(DOOR_GROUP)


def group_descriptor(group):
    descriptor = bytearray(map_descriptor())
    descriptor[6] = group
    return bytes(descriptor)


# --- Map set 4's collapsing floor ---------------------------------------------------------
#
# Entry point 5 (entry 4 is the start again) is of map variant 3, whose
# descriptor (2 is the plain map's again) places group 3 (2 is empty): one
# collapsing floor piece (type 10 of map set 4) of model 0 (the solid
# object's box, 80 across and 80 high, kind 0x81), word A 2: its map bit is
# FLAG byte 0's 0x04.  The entry point stands on floor A 80 units south of
# it, clear of the zones (the question's ends 24 units west of it), the
# door and the chest; a walk north (Up) runs into the piece.  The floor
# save (saves.py) enters there.

FLOOR_PLACE = (448, 16, -150)
FLOOR_ENTRY = (448, 16, -230)
FLOOR_MODEL, FLOOR_TYPE, FLOOR_KIND, FLOOR_BIT = 0, 10, 0x81, 2
FLOOR_GROUP, FLOOR_VARIANT, FLOOR_ENTRY_POINT = 3, 3, 5


def empty_group():
    return struct.pack('<i', -1) + bytes(28)


def floor_group():
    piece = struct.pack('<I3h3h8xhhBBBB', FLOOR_KIND, *FLOOR_PLACE, 0, 0, 0, FLOOR_BIT, 0, FLOOR_MODEL,
                        FLOOR_TYPE, 0, 0)
    return piece + empty_group()


def floor_entry_point():
    """Entry point 5: south of the piece, on floor A (face 0), of variant 3."""
    return variant_entry_point(FLOOR_ENTRY, FLOOR_VARIANT)


def floor_descriptor():
    return group_descriptor(FLOOR_GROUP)


# --- The small map of every other area ---------------------------------------------------
#
# Areas other than FIELD_AREA share one area block whose 16 maps are one
# small map, so the first map of every map set loads: the field map's floor
# height on a floor 2048 units square around the origin, one entry point at
# its centre (heading 0, on face 0), one enemy kind (the field map's) and a
# group of one enemy of it, and nothing that runs by itself (no map
# objects, zones, scripts or music).

SMALL_MAP_HALF = 1024
SMALL_MAP_ENTRY = (0, FIELD_FLOOR, 0)
SMALL_MAP_ENEMY = (0, FIELD_FLOOR, 300)


def small_map_faces():
    h = SMALL_MAP_HALF
    return [([(-h, FIELD_FLOOR, -h), (h, FIELD_FLOOR, -h), (h, FIELD_FLOOR, h), (-h, FIELD_FLOOR, h)], 0)]


def small_map_items():
    return [('small-map-collision', model_set([collision_model(small_map_faces())], 0))]


def enemy_kind(hp=40, kind_bits=0):
    """Level 3, HP `hp`, 5 MP, a footprint 40 units square, 90 high, the
    kind (resistance) bits given."""
    kind = bytearray(96)
    kind[0:6] = b'Gobelo'
    struct.pack_into('<HHhh', kind, 0x10, 3, 10, hp, 5)
    struct.pack_into('<4h', kind, 0x1C, 40, 90, 40, 0)
    struct.pack_into('<I', kind, 0x24, kind_bits)
    return bytes(kind)


def enemy_group(*places, enemy_type=0):
    """A group of enemies of kind 0 at `places`, heading 0; the first
    entry's word gives every enemy its type in its byte 1."""
    entries = b''.join(struct.pack('<I3h3hiiII', enemy_type << 8, *place, 0, 0, 0, -1, -1, 0, 0) for place in places)
    return entries + struct.pack('<i', -1) + bytes(28)


def small_area_block(name, strict, own_maps=None):
    """An area block whose 16 maps are the small map, but for the maps
    `own_maps` names ({map: archive item})."""
    area = Block(name, strict)
    small = area.archive_entry('map-small')
    own = {m: area.archive_entry(item) for m, item in sorted((own_maps or {}).items())}
    maps = [(own.get(m, small), b'') for m in range(16)]
    if strict:
        area.pad_to(area.list_offset + 4)
    area.add_list(SLOT_ENTRIES, maps)
    area.add_list(SLOT_CODE_MODULES, [(area.archive_entry('sector-zero'), b'')])
    return area


def small_map_block(name, strict, entry_points=(), object_group=255, variant_groups=(),
                    collision='small-map-collision', entry_face=0, enemies=None, entry_script=0xFFFF, zone_list=255):
    """The small map; with `entry_points` after its own, the map-object
    group its descriptor places and one descriptor more for each group of
    `variant_groups` (map variants 1 on).  `collision` names its floor's
    archive item, `entry_face` the face under its entry point, `enemies`
    its enemy group 0 (by default the one enemy at SMALL_MAP_ENEMY),
    `entry_script` the event script its own entry point runs, `zone_list`
    the trigger-zone list its descriptors switch on (255 none)."""
    b = Block(name, strict)
    mesh_entry = b.archive_entry(collision)
    if strict:
        b.pad_to(b.list_offset + 4)
    b.add_list(SLOT_MODEL_LIST_1, [(mesh_entry, word(0))])
    b.add_list(SLOT_ENEMY_GROUPS, [(b.put(enemies or enemy_group(SMALL_MAP_ENEMY)), b'')])
    b.slots[slot_index(SLOT_ENTRY_POINTS)] = b.put(entry_point(*SMALL_MAP_ENTRY, (entry_face, -1, -1, -1), entry_script) +
                                                   b''.join(entry_points))
    b.slots[slot_index(SLOT_MAP_FLAGS)] = b.put(bytes([0x20, 0, 0, 0]))
    b.slots[slot_index(SLOT_ENEMY_ENTRIES)] = b.put(bytes(8))
    b.slots[slot_index(SLOT_ENEMY_KINDS)] = b.put(enemy_kind())
    b.slots[slot_index(SLOT_LIGHTING)] = b.put(struct.pack('<4x3h3h', 0, 1024, 0, 128, 128, 128))
    descriptor = lambda group: bytes([255, 0, 255, 0, 0, 0, group, 0, 0, 0, zone_list, 0, 255, 255, 255, 255, 255, 255])
    b.add_list(SLOT_DESCRIPTORS, [(b.put(descriptor(group)), b'') for group in (object_group,) + tuple(variant_groups)])
    b.slots[slot_index(SLOT_BACKGROUNDS)] = b.put(bytes([0, 0, 64, 0]))
    b.add_list(SLOT_STATIC_MODELS, [(b.put(bytes([255, 255, 255, 0])), b'')])
    b.slots[slot_index(SLOT_VIEW_LIMITS)] = b.put(struct.pack('<2h', 200, 800))
    if strict:
        b.tail = b'\x33' * 2
    return b


def small_map_blocks(strict):
    return [small_area_block('area-small', strict), small_map_block('map-small', strict)]


# --- The demonstration contents of a map set's own small map ------------------------------
#
# A map set whose objects read map data gets a small map of its own that
# carries them: a map sound table whose map sound k is base sample k (k <
# 60; base sample k is a tone of 300 + 25k Hz), map texts 0-2, and the field
# map's object models (0 the solid box, 1 door R) with a plate (model 2: 160
# units square and 10 high, every face of its collision part solid).

DEMO_MAP_SOUNDS = 60
DEMO_TEXTS = [notice_text(b'Une plaque de pierre.'), notice_text(b'Un m\xe9canisme grince.'),
              notice_text(b'Tout le monde doit monter.')]
PLATE_MODEL, PLATE_HALF, PLATE_HEIGHT = 2, 80, 10


def field_object_models():
    """The field map's object models, drawn and collision: 0 the solid box,
    1 door R."""
    door_solid, door_drawn = door_models()
    solid = with_face_list(collision_model(solid_box_faces()), list(range(6)))
    return [with_face_list(mesh(BOX, 5), []), door_drawn], [solid, door_solid]


def demo_object_items():
    drawn, solid = field_object_models()
    plate = with_face_list(collision_model(box_collision_faces(PLATE_HALF, PLATE_HALF, PLATE_HEIGHT)), list(range(6)))
    plate_drawn = with_face_list(mesh(box_faces(-PLATE_HALF, -PLATE_HEIGHT, -PLATE_HALF, PLATE_HALF, 0, PLATE_HALF), 5),
                                 [])
    return [('demo-object-model', model_set(drawn + [plate_drawn], MODEL_PAGE << 16)),
            ('demo-object-collision', model_set(solid + [plate], 0))]


def add_demonstration_contents(b):
    b.add_list(SLOT_MAP_SOUNDS, [(b.put(bytes(range(DEMO_MAP_SOUNDS))), b'')])
    b.add_list(SLOT_TEXTS, text_list(b, DEMO_TEXTS))
    b.add_list(SLOT_MODEL_LIST_3, [(b.archive_entry('demo-object-model'), word(MODEL_PAGE << 16))])
    b.add_list(SLOT_MODEL_SET, [(b.archive_entry('demo-object-collision'), word(0))])


# --- Area 3's map 6 (map set 6): the screen flash --------------------------------------------
#
# Area 3 has a block of its own whose maps are the small map but map 6
# and map 9 (area_3.py's quake giant).  Map 6 lies in map set 6: the small map plus map object 0 and entry point
# 1 (and 2, below).  Map object 0 (group 0, which the descriptor places) is a sprite
# object without a sprite (nothing shows) of type 0, a rising door in map
# set 6's table B that stays idle while nobody touches it, 200 units ahead
# of the map's centre.  Entry point 1 stands at the centre; the party's
# arrival there runs event script 0, which clears TEMP byte 60 and puts
# script 3 on the pending list (run each frame before the objects); script
# 3 counts TEMP 60 up and, in the FLASH_DELAY-th frame, goes on to script
# 4, which takes script 3 off the list and whose operation 16 spawns pool-1
# type 224, map set 6's flash starter: the screen flash at map object 0
# with the set's three-phase particles (pool-3 type 250), the starter's
# first call in that frame.  The frames before the flash show the map as
# it is.  (Map set 6's raft, whose ground hook settles
# records against the faces, is not placed.)  The flash save (saves.py)
# enters there.
#
# Entry point 2, at the same place, runs script 2 on arrival, whose
# operation 16 spawns pool-1 type 200, map set 6's emblem cut-scene: the
# camera on member 0, the emblem, the screen brightening and darkening,
# field text 292 in its 199th frame and, in its 201st, script 1, which sets
# bit 1 of FLAG byte 0.  The cut-scene save enters there.

FLASH_AREA, FLASH_MAP, FLASH_ENTRY_POINT = 3, 6, 1
FLASH_OBJECT = (0, FIELD_FLOOR, 200)
FLASH_OBJECT_TYPE, FLASH_STARTER, FLASH_PARTICLE = 0, 224, 250
FLASH_DELAY, FLASH_COUNTER = 60, 60
CUTSCENE_ENTRY_POINT, CUTSCENE_TYPE, CUTSCENE_TEXT = 2, 200, 292
CUTSCENE_FLAG = (0, 0x02)          # FLAG byte, bit


def flash_scripts():
    """Event scripts 0-4 (op bytes, 255 ends)."""
    u16 = lambda v: list(struct.pack('<H', v))
    count, test_equal = 1, 37
    arrive = [6, FLASH_COUNTER, 0, 0, 23, 3, 255]                  # TEMP 60 = 0; pending script 3
    set_flag = [4, CUTSCENE_FLAG[0], 3, CUTSCENE_FLAG[1], 255]
    cutscene = [16, CUTSCENE_TYPE, 0, 0, 255]
    wait = [6, FLASH_COUNTER, count, 1, 6, FLASH_COUNTER, test_equal, FLASH_DELAY, 2] + u16(4) + [255]
    flash = [25, 3, 16, FLASH_STARTER, 0, 0, 255]
    return [bytes(arrive), bytes(set_flag), bytes(cutscene), bytes(wait), bytes(flash)]


def flash_group():
    sprite_object = struct.pack('<I3h3h8xIBBBB', 0, *FLASH_OBJECT, 4096, 4096, 0, 0, 0, FLASH_OBJECT_TYPE, 0, 0)
    return sprite_object + empty_group()


def flash_map_blocks(strict, other_maps=None):
    """Area 3's block (with the maps `other_maps` names too) and its map 6."""
    area = small_area_block('area-3', strict, {FLASH_MAP: 'map-3-6', **(other_maps or {})})
    b = small_map_block('map-3-6', strict, [entry_point(*SMALL_MAP_ENTRY, (0, -1, -1, -1), script=0),
                                            entry_point(*SMALL_MAP_ENTRY, (0, -1, -1, -1), script=2)], object_group=0)
    b.add_list(SLOT_GROUPS, [(b.put(flash_group()), b'')])
    b.add_list(SLOT_EVENT_SCRIPTS, [(b.put(script), b'') for script in flash_scripts()])
    return [area, b]


# --- Area 6's map 0 (map set 14): the camera quake -----------------------------------------
#
# Area 6 has a block of its own whose maps are the small map but map 0,
# which lies in map set 14: the small map plus entry point 1, whose arrival
# script (1) spawns pool-1 type 235, map set 14's camera quake: after
# fifteen calls map sound 39 (QUAKE_SAMPLE) and fifteen frames of vertical
# shake, one smaller each with its sign changed, then event script 0 for
# the member the player controls, which sets bit 2 of FLAG byte 0.  The
# quake save (saves.py) enters there.

QUAKE_AREA, QUAKE_MAP, QUAKE_ENTRY_POINT = 6, 0, 1
QUAKE_TYPE, QUAKE_SOUND, QUAKE_SAMPLE = 235, 39, 30
QUAKE_FLAG = (0, 0x04)             # FLAG byte, bit


def quake_scripts():
    """Event scripts 0 and 1 (op bytes, 255 ends)."""
    set_flag = [4, QUAKE_FLAG[0], 3, QUAKE_FLAG[1], 255]
    quake = [16, QUAKE_TYPE, 0, 0, 255]
    return [bytes(set_flag), bytes(quake)]


def quake_map_blocks(strict):
    """Area 6's map 0 (area 6's block is object_maps.py's)."""
    b = small_map_block('map-6-0', strict, [entry_point(*SMALL_MAP_ENTRY, (0, -1, -1, -1), script=1)])
    b.add_list(SLOT_EVENT_SCRIPTS, [(b.put(script), b'') for script in quake_scripts()])
    b.add_list(SLOT_MAP_SOUNDS, [(b.put(bytes(QUAKE_SOUND) + bytes([QUAKE_SAMPLE])), b'')])
    return [b]


# --- Area 0's map 0 (map set 0): a town character -----------------------------------------
#
# Area 0 has a block of its own whose maps are the small map but map 0,
# which lies in map set 0: the small map whose own entry point (area 0's
# entry hook starts every journey there) runs event script 0 on arrival: it
# brings enemy group 0, shown at once: one enemy of type 0 (map set 0's
# town character) 90 units ahead of the entry point and turned to face it,
# standing only (placement word A 0), its talk event script 1 (placement
# word B), which is empty.  The party arrives facing it from its talking
# place: the character talks once.  The town save (saves.py) enters there.

TOWN_AREA, TOWN_MAP, TOWN_ENTRY_POINT = 0, 0, 0
TOWN_CHARACTER = (0, FIELD_FLOOR, 90)
TOWN_CHARACTER_TYPE, TOWN_TALK_SCRIPT = 0, 1


def town_scripts():
    """Event scripts 0 and 1 (op bytes, 255 ends)."""
    arrive = [13, 0, 37, 1, 1, 255]   # group 0; its count tested against 1; shown at once
    return [bytes(arrive), bytes([255])]


def town_group():
    character = struct.pack('<I3h3hiiII', TOWN_CHARACTER_TYPE << 8, *TOWN_CHARACTER, 0, 2048, 0, -1, -1,
                            TOWN_TALK_SCRIPT << 16, 0)
    return character + empty_group()


def town_map_blocks(strict):
    area = small_area_block('area-0', strict, {TOWN_MAP: 'map-0-0'})
    b = small_map_block('map-0-0', strict, enemies=town_group(), entry_script=0)
    b.add_list(SLOT_EVENT_SCRIPTS, [(b.put(script), b'') for script in town_scripts()])
    return [area, b]


SOLID_HALF, SOLID_HEIGHT = 40, 80


def solid_box_faces():
    """The solid map object's box: 80 across and 80 high."""
    return box_collision_faces(SOLID_HALF, SOLID_HALF, SOLID_HEIGHT)


# --- The map object's question: a trigger zone, event and camera scripts, an item offer ----
#
# Beside the sprite map object a kind-1 zone runs script 20: map text 0 asks
# a two-answer question into TEMP byte 63, then its code 10 runs script 21,
# which goes on to script 22 on the first answer ("Oui").  Script 22 sets
# bit 0 of FLAG byte 0, starts camera script 0 and offers row 0 of the map's
# item table: one identified item, named eight times.  Scripts 0-19 are
# empty (script 7 is the walk's zone of kind 1, 0 the solid object's).  Script 23,
# the east zone's, brings enemy group 1 (op 13, appearing at once).  The map is
# in no map set: no script calls out.

SLOT_EVENT_SCRIPTS, SLOT_ICON_IMAGES, SLOT_ITEM_TABLE, SLOT_CAMERA_SCRIPTS = 0x8C, 0xB0, 0xB4, 0xBC
QUESTION_SCRIPT = 20
QUESTION_ZONE = (1, QUESTION_SCRIPT, (384, 16, -256), (40, 40, 40))
QUESTION_TEXT, ANSWER_SCRIPT, YES_SCRIPT = 0, 21, 22
QUESTION_FLAG = (0, 0x01)          # FLAG byte, bit
CAMERA_EYE_GOAL = (200, -300, 1400)
CAMERA_MOVE_FRAMES, CAMERA_WAIT_FRAMES, CAMERA_RETURN_FRAMES = 30, 20, 20
OFFER_ITEM_NAME = b'Baie rouge'
ITEM_IDENTIFIED = 0x8000


def question_text():
    return (bytes([T_FREEZE, 0, T_CLEAR, T_COUNTS, 0, 2]) + b'Un fruit pend ici. Le cueillir ?' +
            bytes([T_NEW_LINE]) + b'Oui' + bytes([T_NEW_LINE]) + b'Non' +
            bytes([T_BUTTON_WAIT, ANSWER_VARIABLE, T_FREEZE, 1, T_SCRIPT, ANSWER_SCRIPT, 0]))


def event_scripts():
    """Event scripts 0-23 (op bytes, 255 ends)."""
    u16 = lambda v: list(struct.pack('<H', v))
    empty = [255]
    question = [14, QUESTION_TEXT, 255]
    answer = [6, ANSWER_VARIABLE, 37, 0] + [2] + u16(YES_SCRIPT) + [255]   # TEMP 63 == 0: on to "yes"
    yes = [4, QUESTION_FLAG[0], 3, QUESTION_FLAG[1]] + [29, 0] + u16(0xFFFF) + [27, 0, 255]
    enemy = [13, 1, 37, 2, 1, 255]   # group 1; its count tested against 2; shown at once
    assert BLOW_ZONE[1] == YES_SCRIPT + 1
    return [bytes(empty)] * QUESTION_SCRIPT + [bytes(question), bytes(answer), bytes(yes), bytes(enemy)]


def camera_script():
    u16 = lambda *v: b''.join(struct.pack('<h', x) for x in v)
    return (bytes([16, 2, 0]) +                       # look at map object 0
            bytes([19]) + u16(*CAMERA_EYE_GOAL) +     # the eye's goal
            bytes([5, CAMERA_MOVE_FRAMES, 6, CAMERA_WAIT_FRAMES]) +
            bytes([23, 24, 25, 5, CAMERA_RETURN_FRAMES]) +  # back to the default view
            bytes([1, 0]))


def add_question_event(b):
    b.add_list(SLOT_TEXTS, text_list(b, [question_text()]))
    b.add_list(SLOT_EVENT_SCRIPTS, [(b.put(script), b'') for script in event_scripts()])
    b.add_list(SLOT_CAMERA_SCRIPTS, [(b.put(camera_script()), b'')])
    b.slots[slot_index(SLOT_ITEM_TABLE)] = b.put(bytes(8))          # row 0: item 0 at every pick
    b.add_list(SLOT_ICON_IMAGES, [(b.archive_entry('map-items'), b'')])


def offer_item_record():
    """A 640-byte item record: its name, one use, identified, a colour
    table and a 24 x 24 icon of colour 1 ringed by 2."""
    record = bytearray(640)
    record[0:16] = OFFER_ITEM_NAME.ljust(16, b'\0')
    struct.pack_into('<HH', record, 0x10, 1, ITEM_IDENTIFIED)
    struct.pack_into('<16H', record, 0x140, TRANSPARENT, 0x001F, 0x03E0, *([0x7FFF] * 13))
    for y in range(24):
        for x in range(0, 24, 2):
            ink = lambda u: 2 if u in (0, 23) or y in (0, 23) else 1
            record[0x160 + y * 12 + x // 2] = ink(x) | ink(x + 1) << 4
    return bytes(record)


def map_item_icons():
    return struct.pack('<II', 1, 8) + offer_item_record()
