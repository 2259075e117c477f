"""The drawing data of the state block: the glyph, digit and window sheets
and their sprite tables, the two-part character and the box with a motion,
the two-byte code table and a party member's block; and the window sheet and
strip palette as the screens' blocks list them again.

Images go to page 12 (sheets), page 8 (the models' texture) and their own
place (the glyph strip's palette); colour-table rows 6 to 10.  The state
level's texture words are entries 64 and up of the 256-entry table the sprite
descriptors index: the state list's image i is 64 + i."""
import struct

from .blocks import (SLOT_MEMBER_BLOCK, SLOT_MODEL_SET, SLOT_MOTION_SETS, SLOT_SHARED_MODEL_SET, SLOT_SPRITE_SHEETS,
                     SLOT_TWO_BYTE_CODES, slot_index, word)
from .meshes import BODY, BOX, HEAD, MODEL_PAGE, mesh, model_set, motion_set
from .tim import TRANSPARENT, WHITE, descriptor, tim4

DRAWING_WORD = 64 + 1          # texture word of the first drawing image
STATE_WORD = 64                # the state level's first texture word
GLYPH_CELL = 8                 # glyph sheet: 16 x 8 cells of 8 x 8
DIGIT_CELL = (8, 12)           # digit sheet: ten cells side by side
WINDOW_PIECE = 16              # window sheet: 16 pieces of 16 x 16
STRIP_PALETTE_ROW = 10         # the glyph runs' colours (text layer palette 10)
MEMBER_NAME = b'Tamry'


def glyph_cell_ink(c, x, y):
    """The glyph sheet's cell of character c: a bar 1 + c % 6 wide and 6
    high from (1, 1); blanks (below 0x21) are empty."""
    return c >= 0x21 and 1 <= x <= 1 + c % 6 and 1 <= y <= 6


def digit_cell_ink(d, x, y):
    """Digit d: a bar 6 wide and d + 1 high from (1, 1)."""
    return 1 <= x <= 6 and 1 <= y <= d + 1


def window_piece_ink(n, x, y):
    """Window sheet pieces: 0-3 corners and 4-7 edges of a frame 3 pixels
    wide (index 1), 8 the background (2), 9 and 10 the cursor (3), 11-15
    the page mark (4)."""
    edge = {'top': y < 3, 'bottom': y > 12, 'left': x < 3, 'right': x > 12}
    frames = [('top', 'left'), ('top', 'right'), ('bottom', 'left'), ('bottom', 'right'),
              ('top',), ('bottom',), ('left',), ('right',)]
    if n < 8:
        return 1 if any(edge[side] for side in frames[n]) else 0
    if n == 8:
        return 2
    if n in (9, 10):
        return 3 if 2 <= y <= 13 and x <= (y if y < 8 else 15 - y) else 0
    return 4 if 4 <= x <= 11 and 4 <= y <= 11 else 0

SHEET_PALETTE = [TRANSPARENT, 0x03E0, 0x03FF, 0x7C1F, 0x7FE0] + [0x0421] * 11     # green, yellow, magenta, cyan
WINDOW_PALETTE = [TRANSPARENT, 0x6318, 0x2880, 0x03FF, 0x7FE0] + [0x0421] * 11    # grey, dark blue, yellow, cyan
STRIP_PALETTE = [WHITE] * 15 + [TRANSPARENT]                                      # 15: the strip's background
MODEL_PALETTE_COLOURS = [WHITE] * 16                                              # textures draw their flat colour


def drawing_images():
    glyphs = tim4((0, 0), 16 * GLYPH_CELL, 8 * GLYPH_CELL,
                  lambda u, v: 1 if glyph_cell_ink(v // 8 * 16 + u // 8, u % 8, v % 8) else 0, SHEET_PALETTE)
    digits = tim4((0, 0), 10 * DIGIT_CELL[0], DIGIT_CELL[1],
                  lambda u, v: 2 if digit_cell_ink(u // 8, u % 8, v) else 0, SHEET_PALETTE)
    window = tim4((0, 0), 16 * WINDOW_PIECE, WINDOW_PIECE,
                  lambda u, v: window_piece_ink(u // 16, u % 16, v), WINDOW_PALETTE)
    texture = tim4((0, 0), 64, 64, lambda u, v: 1 + (u // 8 + v // 8) % 2, MODEL_PALETTE_COLOURS)
    strip = tim4((1008, 508), 4, 1, lambda u, v: 0, STRIP_PALETTE)
    return [
        ('glyph-sheet', glyphs, descriptor(12, 6, 0)),
        ('digit-sheet', digits, descriptor(12, 7, 1)),
        ('window-sheet', window, descriptor(12, 8, 2)),
        ('model-texture', texture, descriptor(MODEL_PAGE, 9, 0)),
        ('strip-palette', strip, descriptor(28, STRIP_PALETTE_ROW, 0)),
    ]


def sprite_descriptor(u, v, width, height, word, blend=0, bits=0, palette=0):
    return bytes([u, v, width & 255, height, blend, bits, word, palette])


def drawing_sprite_tables():
    """Sprite table 0 the glyph sheet, 1 the digit sheet, 2 the window sheet."""
    glyphs = sprite_descriptor(0, 0, 16 * GLYPH_CELL, 8 * GLYPH_CELL, DRAWING_WORD)
    digits = sprite_descriptor(0, 64, 10 * DIGIT_CELL[0], DIGIT_CELL[1], DRAWING_WORD + 1)
    window = b''.join(sprite_descriptor(WINDOW_PIECE * n, 128, WINDOW_PIECE, WINDOW_PIECE, DRAWING_WORD + 2)
                      for n in range(16))
    return [glyphs, digits, window]


# The window sheet and the strip palette as the screens' blocks list them.
def window_sheet_image():
    return tim4((0, 0), 16 * WINDOW_PIECE, WINDOW_PIECE,
                lambda u, v: window_piece_ink(u // 16, u % 16, v), WINDOW_PALETTE)


def strip_palette_image():
    return tim4((1008, 508), 4, 1, lambda u, v: 0, STRIP_PALETTE)


def window_sheet_table(word):
    return b''.join(sprite_descriptor(WINDOW_PIECE * n, 128, WINDOW_PIECE, WINDOW_PIECE, word) for n in range(16))


# Two-byte codes: index 0x41 draws "A"; 0x8260 is left to the kanji font.
TWO_BYTE_CODES = {0x41: 0x8140, 0: 0x8150}


def member_block():
    """Member 0 of the party, 8192 bytes: "Tamry", a priest of level 12,
    HP 250/321, MP 17/45, a weapon in slot 0."""
    block = bytearray(8192)
    record = 0x100
    block[record:record + 16] = MEMBER_NAME.ljust(16, b'\0')
    struct.pack_into('<HH', block, record + 0x44, 12, 12)
    struct.pack_into('<4h', block, record + 0x48, 321, 45, 250, 17)
    block[record + 0x50] = 1
    struct.pack_into('<8h', block, 0x280, 100, 80, 60, 120, 90, 70, 64, 5)
    struct.pack_into('<7h', block, 0x2A0, 10, 20, 30, 40, 50, 60, 7)
    block[0x2B0:0x2B5] = bytes([0, 255, 255, 255, 255])
    block[0x26C:0x270] = struct.pack('<I', 1234)
    item = 0x300
    block[item] = 1
    struct.pack_into('<16h', block, item + 0x20, 5, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
    # No trigger: the status tick raises event 0 every 20 frames.
    struct.pack_into('<H', block, item + 0x84, 0xFFFF)
    block[item + 0x160:item + 0x280] = bytes(range(256)) + bytes(32)
    return bytes(block)


def two_byte_code_table():
    codes = [0] * 255
    for index, code in TWO_BYTE_CODES.items():
        codes[index] = code
    return struct.pack('<255H', *codes)


def add_drawing_data(b):
    sheets = [(b.put(table), b'') for table in drawing_sprite_tables()]
    b.add_list(SLOT_SPRITE_SHEETS, sheets)
    characters = b.put(model_set([mesh(BODY, 5), mesh(HEAD, 7)], MODEL_PAGE << 16))
    b.add_list(SLOT_MODEL_SET, [(characters, word(0))])
    box = b.put(model_set([mesh(BOX, 5)], MODEL_PAGE << 16))
    b.add_list(SLOT_SHARED_MODEL_SET, [(box, word(0))])
    motions = b.put(motion_set())
    b.add_list(SLOT_MOTION_SETS, [(motions, b'')])
    b.slots[slot_index(SLOT_TWO_BYTE_CODES)] = b.put(two_byte_code_table())
    b.slots[slot_index(SLOT_MEMBER_BLOCK)] = b.archive_entry('member-block')
