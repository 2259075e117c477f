"""The field block, which game state 3 reads: the HUD's and the pause menu
pages' sprite sheets and images (the field's own digit sheet among them), the
field texts, the pages' panel lists, the spell table, and the entries naming
the party's model set and each area's block."""
import struct

from .base import state_images
from .blocks import (Block, SLOT_ENTRIES, SLOT_MODEL_SET, SLOT_SHARED_MODEL_SET, SLOT_SPRITE_SHEETS, SLOT_TEXTS,
                     SLOT_TEXTURES, text_list, texture_list, word)
from .drawing import (DIGIT_CELL, DRAWING_WORD, SHEET_PALETTE, WINDOW_PIECE, digit_cell_ink, drawing_images,
                      drawing_sprite_tables, sprite_descriptor)
from .area_5 import FIGHTER_AREA
from .area_10 import VEHICLE_AREA
from .maps import FIELD_AREA, FLASH_AREA
from .meshes import box_faces, mesh
from .texts import field_texts
from .tim import WHITE, tim4


# The field's HUD: the drawing data's images, and sprite tables 14 the
# glyphs, 15 the digits, 16 the message windows' sheet and 17 the HUD's
# marks (cells of the window sheet); of the tables before them the question's
# (FIELD_SPRITE_SHEETS) are its own, the others repeat the window sheet.
FIELD_HUD_SHEETS = 14
FIELD_HUD_MARKS = 25
# The field's digits are inked white (palette entry 5) so that the colour a
# page draws a number with shows on screen as it stands: the status page's
# points at half (r = 127) come out yellow, full ones white.
FIELD_DIGITS, FIELD_DIGIT_INK = 'field-digit-sheet', 5


def field_drawing_images():
    """The drawing images with the field's own digit sheet in place of the
    shared one."""
    return [(FIELD_DIGITS, None, desc) if name == 'digit-sheet' else (name, image, desc)
            for name, image, desc in drawing_images()]


def add_field_hud_sheets(b):
    b.add_list(SLOT_TEXTURES, texture_list(b, state_images() + field_drawing_images()))
    glyphs, digits, window = drawing_sprite_tables()
    marks = b''.join(sprite_descriptor(WINDOW_PIECE * (n % 16), 128, WINDOW_PIECE, WINDOW_PIECE, DRAWING_WORD + 2)
                     for n in range(FIELD_HUD_MARKS))
    sheet = b.put(window)
    tables = [b.put(FIELD_SPRITE_SHEETS[n]) if n in FIELD_SPRITE_SHEETS else sheet for n in range(FIELD_HUD_SHEETS)]
    tables += [b.put(t) for t in (glyphs, digits, window, marks)]
    b.add_list(SLOT_SPRITE_SHEETS, [(t, b'') for t in tables])


def build_field_block(strict):
    b = Block('field', strict)
    characters = b.archive_entry('field-party-models')
    shared = b.archive_entry('field-shared')
    if strict:
        b.pad_to(b.list_offset + 4)
    add_field_hud_sheets(b)
    b.add_list(SLOT_MODEL_SET, [(characters, word(0))])
    b.add_list(SLOT_SHARED_MODEL_SET, [(shared, word(0))])
    areas = {FIELD_AREA: 'area-2', FLASH_AREA: 'area-3', FIGHTER_AREA: 'area-5', VEHICLE_AREA: 'area-10'}
    b.add_list(SLOT_ENTRIES, [(b.archive_entry(areas.get(a, 'area-small')), b'') for a in range(11)])
    b.add_list(SLOT_TEXTS, text_list(b, field_texts()))
    add_panel_lists(b)
    add_spell_table(b)
    return b


# The pages' window pictures (state slot 0xCC, one list each: the member
# panel, status, item list, spell list): {window, sprite of sheet 0, x, y}
# entries ended by a zero word.
SLOT_PANEL_LISTS = 0xCC
PANEL_LISTS = [
    [(3, 1, 4, 4)],
    [(1, 2, 8, 24), (1, 2, 8, 40)],
    [(1, 3, 8, 24)],
    [(1, 4, 8, 24)],
]


def add_panel_lists(b):
    lists = [b''.join(struct.pack('<bbBB', *e) for e in entries) + bytes(4) for entries in PANEL_LISTS]
    b.add_list(SLOT_PANEL_LISTS, [(b.put(data), b'') for data in lists])


# The field block's sprite tables, by number: 3 the offered item's icon (the
# offer sets its colours and place), 10 the mark over members who could use
# it.
FIELD_SPRITE_SHEETS = {
    3: sprite_descriptor(0, 96, 24, 24, 0),
    10: sprite_descriptor(0, 0, 16, 16, 0),
}


def page_sheet(size):
    """A sheet of 128 cells of the window sheet's marks row, so that every
    sprite number the pages draw (titles, marks, icons, portraits, spell
    icons) names a cell of its own."""
    return b''.join(sprite_descriptor(WINDOW_PIECE * (n % 16), 128, size, size, DRAWING_WORD + 2) for n in range(128))


# Sheets 0 (the pages' sprites), 1 (portraits), 2 (the item icon strip) and
# 4-9 (spell icons by school).
FIELD_SPRITE_SHEETS.update({n: page_sheet(24 if n == 2 else 16) for n in (0, 1, 2, 4, 5, 6, 7, 8, 9)})

# The spell table (slot 0x9C): a row of 48-byte records per school (name,
# pool-1 type at +0x10, cast time at +19, cost at +20, the two powers at
# +0x18, property bytes counted at +31 from +32).
SLOT_SPELL_TABLE = 0x9C
SCHOOL_SPELLS = [29, 24, 20, 1, 1, 1, 38]
SPELL_COST_BASE = 3
SPELL_PROPERTIES = bytes([0x10, 0x30])
# The spells that start an effect of their own, (school, entry): (pool-1
# type, cast time, power); every other spell starts type 0 with no cast time.
# School 0's spell 1 is the heal on one ally, spell 2 the party escape.
SPELL_EFFECTS = {(0, 1): (31, 6, 20), (0, 2): (25, 6, 0)}


def spell_cost(school, k):
    return SPELL_COST_BASE + k


def spell_record(school, k):
    record = bytearray(48)
    name = b'Sort %d-%d' % (school, k)
    record[0:len(name)] = name
    record[20] = spell_cost(school, k)
    if (school, k) in SPELL_EFFECTS:
        pool_type, cast_time, power = SPELL_EFFECTS[(school, k)]
        record[0x10], record[19] = pool_type, cast_time
        struct.pack_into('<HH', record, 0x18, power, power)
    record[0x1E] = 1                                   # magic divisor
    record[31] = len(SPELL_PROPERTIES)
    record[32:32 + len(SPELL_PROPERTIES)] = SPELL_PROPERTIES
    return bytes(record)


def add_spell_table(b):
    rows = [b.put(b''.join(spell_record(s, k) for k in range(n))) for s, n in enumerate(SCHOOL_SPELLS)]
    b.add_list(SLOT_SPELL_TABLE, [(row, b'') for row in rows])


# The party's model set has a third model: the map tab's party (entry 2).
def party_model():
    return mesh(box_faces(-16, -16, -16, 16, 0, 16), 5)


def field_digits():
    palette = SHEET_PALETTE[:FIELD_DIGIT_INK] + [WHITE] + SHEET_PALETTE[FIELD_DIGIT_INK + 1:]
    return tim4((0, 0), 10 * DIGIT_CELL[0], DIGIT_CELL[1],
                lambda u, v: FIELD_DIGIT_INK if digit_cell_ink(u // 8, u % 8, v) else 0, palette)
