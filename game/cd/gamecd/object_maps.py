"""Two maps with objects of their own: area 5's map 4, map set 13's first,
with a greeting tile, and area 6's map 5, map set 16's first, with a colour
cycle the set's lightning follows.  The other maps of both areas are the
small map.

Both maps are the small map (its floor, entry point 0, enemy kind and
enemy group) with a map sound table (map sound k is base sample k, k < 60)
and map texts 0-2.

Map 4 of area 5 also has the field map's object models and a third, a
plate 160 units square and 10 high with a collision part; its map variant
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

from .blocks import SLOT_COLOUR_CYCLES, SLOT_MODEL_SET, SLOT_TEXTS, slot_index, text_list, word
from .maps import (SLOT_GROUPS, SLOT_MAP_SOUNDS, SLOT_MODEL_LIST_3, SMALL_MAP_ENTRY, empty_group, small_area_block,
                   small_map_block, variant_entry_point)
from .meshes import MODEL_PAGE, box_collision_faces, box_faces, collision_model, mesh, model_set, with_face_list
from .texts import notice_text

TILE_AREA, TILE_MAP, TILE_ENTRY_POINT, TILE_VARIANT = 5, 4, 1, 1
CYCLE_AREA, CYCLE_MAP = 6, 5
MAP_SOUND_COUNT = 60
MAP_TEXTS = [notice_text(b'Texte de carte 0.'), notice_text(b'Bienvenue sur la dalle.'),
             notice_text(b'Texte de carte 2.')]

PLATE_HALF, PLATE_HEIGHT = 80, 10
PLATE_MODEL, TILE_TYPE, TILE_KIND, TILE_TEXT = 2, 48, 0x81, 1
TILE_PLACE = SMALL_MAP_ENTRY[0], SMALL_MAP_ENTRY[1], SMALL_MAP_ENTRY[2] + 400
TILE_ENTRY = TILE_PLACE[0], TILE_PLACE[1] + PLATE_HEIGHT, TILE_PLACE[2]
TILE_GREETING_SOUND = 4

CYCLE_ROW, CYCLE_START, CYCLE_LENGTH, CYCLE_PERIOD = 12, 1, 4, 5


def plate_models():
    """The plate's collision model (every face solid) and its drawn box."""
    solid = with_face_list(collision_model(box_collision_faces(PLATE_HALF, PLATE_HALF, PLATE_HEIGHT)),
                           list(range(6)))
    drawn = mesh(box_faces(-PLATE_HALF, -PLATE_HEIGHT, -PLATE_HALF, PLATE_HALF, 0, PLATE_HALF), 5)
    return solid, with_face_list(drawn, [])


def add_sounds_and_texts(b):
    b.add_list(SLOT_MAP_SOUNDS, [(b.put(bytes(range(MAP_SOUND_COUNT))), b'')])
    b.add_list(SLOT_TEXTS, text_list(b, MAP_TEXTS))


def tile_group():
    tile = struct.pack('<I3h3h8xhhBBBB', TILE_KIND, *TILE_PLACE, 256 * TILE_TEXT, 0, 0, 0, 0, PLATE_MODEL,
                       TILE_TYPE, 0, 0)
    return tile + empty_group()


def tile_map_blocks(strict):
    area = small_area_block('area-5', strict, {TILE_MAP: 'map-5-4'})
    b = small_map_block('map-5-4', strict, [variant_entry_point(TILE_ENTRY, TILE_VARIANT)], variant_groups=[0])
    b.add_list(SLOT_MODEL_LIST_3, [(b.archive_entry('tile-map-object-model'), word(MODEL_PAGE << 16))])
    b.add_list(SLOT_MODEL_SET, [(b.archive_entry('tile-map-object-collision'), word(0))])
    b.add_list(SLOT_GROUPS, [(b.put(tile_group()), b'')])
    add_sounds_and_texts(b)
    return [area, b]


def cycle_map_blocks(strict):
    area = small_area_block('area-6', strict, {CYCLE_MAP: 'map-6-5'})
    b = small_map_block('map-6-5', strict)
    cycle_words = b.put(struct.pack('<II', CYCLE_START | CYCLE_LENGTH << 8 | CYCLE_PERIOD << 16, 0))
    b.add_list(SLOT_COLOUR_CYCLES, [(cycle_words, word(CYCLE_ROW))])
    add_sounds_and_texts(b)
    return [area, b]


def object_map_blocks(strict):
    return tile_map_blocks(strict) + cycle_map_blocks(strict)


def object_map_items(solid, drawn, door_solid, door_drawn):
    """The tile map's model sets: the field map's two object models and the plate."""
    plate_solid, plate_drawn = plate_models()
    return [('tile-map-object-model', model_set([drawn, door_drawn, plate_drawn], MODEL_PAGE << 16)),
            ('tile-map-object-collision', model_set([solid, door_solid, plate_solid], 0))]
