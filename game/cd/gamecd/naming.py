"""Character creation (game state 4): the naming block, its texts, images,
model sets, motion sets and class item sets.

Texts 0-399 of the naming text table: each step's text names its number
(the question steps ask a two-answer choice into variable 63, answer 0
"Oui"; the text steps wait for a button), class names 3-18, grid rows
20-27 (column c's character at 3c, plus 2 from column 5 on; row 7 the end
row), default names 130-145 and the Shift-JIS title parts 77-85.  Header
slot 7 names sixteen model sets (class byte c: a box textured with the
icon image in palette c, its class's own colour), slot 27 sixteen motion
sets (one joint and one part; set j has 2 + j frames), slot 25 the
base-value table and slot 40 the eight class item sets (archive items).
Image word 5 is the icon image: 4-bit, a whole 256 x 256 page, sixteen
16 x 16 icons each at the top left of its 64 x 64 cell of a 4 x 4 grid
(icon c a bar c + 1 texels wide), a 256-colour table whose palette c
(entries 16c to 16c + 15) is class byte c's colours."""
import struct

from .blocks import (Block, SLOT_SPRITE_SHEETS, SLOT_TEXTS, SLOT_TEXTURES, SLOT_TWO_BYTE_CODES, slot_index, text_list,
                     texture_list, word)
from .drawing import DIGIT_CELL, SHEET_PALETTE, STATE_WORD, sprite_descriptor, two_byte_code_table
from .meshes import box_faces, mesh, model_set
from .texts import T_CLEAR, T_NEW_LINE, notice_text, two_answer_text
from .tim import STAGING_SIZE, console_colour, descriptor, tim4, tim_block

NAMING_QUESTIONS = (2, 89, 98, 48, 60, 64, 129, 93, 100, 118)
NAMING_WAITS = (1, 119, 97, 47, 58, 59, 63, 128, 127, 94, 102, 107, 110, 113, 114, 115)
NAMING_CLASSES = [b'Guerrier', b'Pr\xeatre', b'Voleur', b'Sorcier', b'Chasseur', b'Elfe', b'Nain', b'F\xe9e']
NAMING_NAMES = [b'Orvel', b'Anselme', b'Renard', b'Merlin', b'Arbal', b'Elrin', b'Torgal', b'Pic',
                b'Tamry', b'Ombeline', b'Lisette', b'Viviane', b'Diane', b'Elwen', b'Brunhild', b'Ondine']
NAMING_BASE_ROWS = [(24, 8, 8, 16, 16, 8, 16, 0), (8, 16, 24, 8, 8, 16, 16, 6), (8, 8, 8, 24, 16, 8, 24, 5),
                    (8, 16, 16, 8, 8, 24, 16, 4), (16, 8, 8, 20, 20, 8, 16, 3), (8, 20, 16, 8, 8, 20, 16, 1),
                    (20, 8, 8, 16, 20, 8, 16, 2), (8, 20, 20, 8, 8, 16, 16, 7)]
NAMING_ICON_PAGE, NAMING_ICON_ROW = 29, 12    # page 13 of the lower half: the upper one takes the windows' text strips
NAMING_ICON_PALETTE = (448 + NAMING_ICON_ROW) << 6
NAMING_ITEM_SET = 6400
SLOT_NAMING_MODEL_SETS, SLOT_NAMING_MOTION_SETS = 0x2C, 0x7C
SLOT_NAMING_BASE_VALUES, SLOT_NAMING_ITEM_SETS = 0x74, 0xB0


def naming_class_colour(c):
    """Class byte c's colour: bits of c pick the channels, a step of 8 each."""
    return console_colour(8 + 16 * (c & 1) + (c >> 3) * 7, 8 + 16 * (c >> 1 & 1), 8 + 16 * (c >> 2 & 1))


def naming_grid_row(r):
    row = bytearray(b' ' * 32)
    for c in range(10):
        row[3 * c + (2 if c >= 5 else 0)] = ord('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-!?+*'[
            (10 * r + c) % 68]) if r < 7 else ord(' ')
    if r == 7:
        row[0:3] = b'Fin'
    return bytes(row) + bytes([T_NEW_LINE])


def naming_texts():
    texts = [bytes([T_CLEAR]) + b'Texte %d' % n for n in range(400)]
    for n in NAMING_QUESTIONS:
        texts[n] = two_answer_text(b'Question %d ?' % n, b'Oui', b'Non')
    for n in NAMING_WAITS:
        texts[n] = notice_text(b'Texte %d.' % n, True)
    for c in range(16):
        texts[3 + c] = bytes([T_CLEAR]) + NAMING_CLASSES[c & 7] + (b' (f)' if c & 8 else b' (h)')
        texts[130 + c] = NAMING_NAMES[c]
    for r in range(8):
        texts[20 + r] = naming_grid_row(r)
    texts[77] = '冒険者'.encode('shift_jis')
    for c in range(8):
        texts[78 + c] = ('　' + 'ＡＢＣＤＥＦＧＨ'[c]).encode('shift_jis')
    return texts


def naming_icons():
    """The icon image with its 256-colour table (see above)."""
    table = []
    for c in range(16):
        r, g, b = naming_class_colour(c) & 31, naming_class_colour(c) >> 5 & 31, naming_class_colour(c) >> 10
        table += [0, naming_class_colour(c), console_colour(r // 2, g // 2, b // 2)] + [0x0421] * 13
    # Icon c at the top left of its 64 x 64 cell of the page (where the save
    # copies it from); the rest of the cell is colour 1, the models' face.
    in_icon = lambda u, v: u % 64 < 16 and v % 64 < 16
    ink = lambda u, v: 2 if in_icon(u, v) and u % 64 > v // 64 * 4 + u // 64 else 1
    pixels = bytes(ink(u, v) | ink(u + 1, v) << 4 for v in range(256) for u in range(0, 256, 2))
    image = (struct.pack('<II', 0x10, 0 | 8) + tim_block(0, 480, 256, 1, struct.pack('<256H', *table)) +
             tim_block(0, 0, 64, 256, pixels))
    assert len(image) <= STAGING_SIZE
    return image


def naming_parts():
    """The sheets' cells: 256 x 112, 4-bit; a cell's colour is its column."""
    return tim4((0, 0), 256, 112, lambda u, v: 1 + (u // 16 + v // 16) % 14, SHEET_PALETTE[:5] + [0x4210] * 11)


def naming_model(c):
    return model_set([mesh(box_faces(-24, -72, -24, 24, 0, 24), 5, NAMING_ICON_PALETTE | c)], NAMING_ICON_PAGE << 16)


def naming_motion(frames):
    """One joint turning 128 a frame, one part on it."""
    joints = b''.join(struct.pack('<8h', 0, 128 * f, 0, 0, 0, 0, 0, 4096) for f in range(frames))
    parts = struct.pack('<2H', 0, 0)
    table = struct.pack('<%dH' % frames, *range(frames)) + bytes(2 * (frames % 2))
    joints_at = 0x40
    header = struct.pack('<I14xHHH8x', 0, 1, 1, frames)
    header += struct.pack('<8I', joints_at, joints_at + len(joints), joints_at + len(joints) + len(parts), 0, 0, 0, 0, 0)
    return struct.pack('<2I', 1, 0) + header + joints + parts + table


def naming_item_set(c):
    """Two named items of class c (the name's first byte marks a used slot)."""
    items = bytearray(NAMING_ITEM_SET)
    for k, name in enumerate((b'Arme %d' % c, b'Potion %d' % c)):
        items[640 * k:640 * k + 16] = name.ljust(16, b'\0')
    return bytes(items)


def naming_items():
    return ([('naming-model-%02d' % c, naming_model(c)) for c in range(16)] +
            [('naming-motion-%02d' % j, naming_motion(2 + j)) for j in range(16)] +
            [('naming-items-%d' % c, naming_item_set(c)) for c in range(8)])


def naming_images():
    return [('naming-parts', naming_parts(), 0), ('naming-icons', naming_icons(), 0)]


def build_naming_block(strict):
    b = Block('naming', strict)
    images = [('card-background', None, descriptor(5, 3, 0)), ('naming-parts', None, descriptor(6, 4, 0)),
              ('glyph-sheet', None, descriptor(12, 6, 0)), ('digit-sheet', None, descriptor(12, 7, 1)),
              ('window-sheet', None, descriptor(12, 8, 2)),
              ('naming-icons', None, descriptor(NAMING_ICON_PAGE, NAMING_ICON_ROW, 0)),
              ('title-strip-palette', None, descriptor(28, 0, 0))]
    textures = texture_list(b, images)
    if strict:
        b.pad_to(b.list_offset + 4)
    parts = STATE_WORD + 1
    cells = lambda v, count, w=16, h=16, u0=0: b''.join(sprite_descriptor(u0 + w * e, v, w, h, parts) for e in range(count))
    tables = [sprite_descriptor(0, 0, 0, 224, STATE_WORD), cells(0, 7)]
    tables += [cells(16 + 16 * (a // 2), 6, u0=96 * (a % 2)) for a in range(8)]
    tables += [cells(80, 16, h=8), cells(80, 1, h=8),
               cells(88, 13, h=8) + sprite_descriptor(0, 64, 10 * DIGIT_CELL[0], DIGIT_CELL[1], STATE_WORD + 3),
               cells(96, 3)]
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_TEXTS, text_list(b, naming_texts()))
    b.add_list(SLOT_SPRITE_SHEETS, [(b.put(t), b'') for t in tables])
    b.add_list(SLOT_NAMING_BASE_VALUES, [(b.put(b''.join(bytes(row) for row in NAMING_BASE_ROWS)), b'')])
    b.add_list(SLOT_NAMING_MODEL_SETS, [(b.archive_entry('naming-model-%02d' % c), word(0)) for c in range(16)])
    b.add_list(SLOT_NAMING_MOTION_SETS, [(b.archive_entry('naming-motion-%02d' % j), b'') for j in range(16)])
    b.add_list(SLOT_NAMING_ITEM_SETS, [(b.archive_entry('naming-items-%d' % c), b'') for c in range(8)])
    b.slots[slot_index(SLOT_TWO_BYTE_CODES)] = b.put(two_byte_code_table())
    return b
