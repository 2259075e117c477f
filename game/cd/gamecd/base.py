"""The base data (FRENCH/SYSTEM.INI) and the state block: the base data's
images, texts, colour cycles, sprite table and the emblem picture, its entries
naming each game state's block, code module and transition picture; the state
block's images and texts with the drawing data added."""
import struct

from .blocks import (Block, SLOT_CODE_MODULES, SLOT_COLOUR_CYCLES, SLOT_ENTRIES, SLOT_SPRITE_SHEETS, SLOT_TEXTS,
                     SLOT_TEXTURES, SLOT_TRANSITION_PICTURES, text_list, texture_list, word)
from .drawing import add_drawing_data, drawing_images
from .texts import DRAWING_TEXTS, STATE_TEXTS, SYSTEM_TEXTS
from .tim import STAGING_SIZE, TRANSPARENT, WHITE, colour, descriptor, tim, tim4, tim_block

STATES = 11
TRANSITION_PICTURES = 12

# The block each game state reads; the states not named read the state block.
STATE_BLOCKS = {0: 'title', 1: 'new-game', 2: 'area-select', 3: 'field', 4: 'naming', 5: 'card', 6: 'item-menu',
                8: 'viewer', 9: 'game-over', 10: 'ending'}


def transition_picture(k):
    """An 8-bit 256 x 224 picture with 256 colours, placed at (896, 0) with
    its colour table in row 63 by its descriptor (14, 63, 0)."""
    pixels = bytes(((u // 16 + v // 16 + k) * 17 + k) % 256 for v in range(224) for u in range(256))
    table = struct.pack('<256H', *[colour(i, 40 + k) for i in range(256)])
    image = struct.pack('<II', 0x10, 1 | 8) + tim_block(0, 480, 256, 1, table) + tim_block(0, 0, 128, 224, pixels)
    assert len(image) <= STAGING_SIZE
    return image


# Images of the base data's texture list: (name, TIM, descriptor).  Colour
# tables have 16 or 256 entries, the sizes outside decoders know.
def system_images():
    return [
        ('system-four', tim(0, (0, 0), 64, 32, 1, (16, 1)), descriptor(5, 2, 1)),
        ('system-eight', tim(1, (0, 0), 64, 64, 2, (256, 1)), descriptor(16 + 3, 20, 0)),
        ('system-direct', tim(2, (0, 0), 32, 32, 3), descriptor(7, 0, 2)),
        ('system-own-place', tim(0, (704, 300), 32, 16, 4, (16, 1)), descriptor(28, 3, 0)),
        ('system-mirror-row', tim(1, (0, 0), 32, 16, 5, (256, 1)), descriptor(9, 14, 3)),
    ]


def state_images():
    return [('state-four', tim(0, (0, 0), 64, 64, 6, (16, 1)), descriptor(10, 5, 0))]


# Entries 24 and 25 of the base data's sprite table 0: the menus' pointer,
# 16 x 16 texels of the first system image, and the system menu's card-slot
# marker, an 8 x 8 cut of it (u, v, width, height, blend, raw bit, texture
# word, palette).
POINTER_SPRITE = bytes([16, 8, 16, 16, 0, 1, 0, 0])
SLOT_MARKER_SPRITE = bytes([8, 0, 8, 8, 0, 0, 0, 0])

# The emblem picture, listed by the base data at texture word 18 for the
# emblem tab: ten cells, cell i of emblem i, one colour each.
EMBLEM_PAGE, EMBLEM_ROW, EMBLEM_WORD = 13 | 16, 23, 18
# Emblem cells as the emblem tab cuts them (u, v of 32 x 32 cells 0-8); the
# picture is 128 x 208 texels, palette entry 1 + i in cell i.
EMBLEM_CELLS = [(0, 112), (32, 112), (64, 112), (96, 112), (0, 144), (32, 144), (64, 144), (96, 144), (64, 176)]
EMBLEM_COLOURS = [TRANSPARENT, 0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7C1F, 0x7FE0, 0x421F, 0x4210, 0x2A5F] + [WHITE] * 6


def emblem_picture():
    def ink(u, v):
        for i, (cu, cv) in enumerate(EMBLEM_CELLS):
            if cu <= u < cu + 32 and cv <= v < cv + 32:
                return 1 + i
        return 0
    return tim4((0, 0), 128, 208, ink, EMBLEM_COLOURS)


def with_emblem_picture(b, textures):
    """The base data's texture list padded with its first entry up to the
    emblem picture's word."""
    return textures + [textures[0]] * (EMBLEM_WORD - len(textures)) + \
        [(b.archive_entry('emblem-picture'), word(descriptor(EMBLEM_PAGE, EMBLEM_ROW, 0)))]


def build_system_block(strict):
    b = Block('SYSTEM.INI', strict)
    # Items in front of the list area first (negative list offsets when strict).
    textures = with_emblem_picture(b, texture_list(b, system_images()))
    if strict:
        b.pad_to(b.list_offset + 8)
    states = [(b.archive_entry(STATE_BLOCKS.get(k, 'state')), b'') for k in range(STATES)]
    modules = [(b.archive_entry('sector-zero'), b'') for _ in range(STATES)]
    pictures = [(b.archive_entry('transition-%02d' % k), word(descriptor(14, 63, 0)))
                for k in range(TRANSITION_PICTURES)]
    texts = text_list(b, SYSTEM_TEXTS)
    # Colour cycling of mirror row 2 (the first image's table): a run of 4
    # every 3 frames and a run of 1 every 2 frames.
    cycles = b.put(struct.pack('<3I', 0 | 4 << 8 | 3 << 16, 1 | 1 << 8 | 2 << 16, 0))
    sprites = b.put(bytes([0, 0, 0, 224, 0, 1, 63, 0, 16, 8, 32, 16, 1, 2, 1, 2]) + bytes(8 * 22)
                    + POINTER_SPRITE + SLOT_MARKER_SPRITE)
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_ENTRIES, states)
    b.add_list(SLOT_COLOUR_CYCLES, [(cycles, word(2))])
    b.add_list(SLOT_CODE_MODULES, modules)
    b.add_list(SLOT_TEXTS, texts)
    b.add_list(SLOT_TRANSITION_PICTURES, pictures)
    b.add_list(SLOT_SPRITE_SHEETS, [(sprites, b'')])
    if strict:
        b.tail = b'\x5a' * 3
    return b


def build_state_block(strict):
    b = Block('state', strict)
    textures = texture_list(b, state_images() + drawing_images())
    if strict:
        b.pad_to(b.list_offset + 4)
    texts = text_list(b, STATE_TEXTS + DRAWING_TEXTS)
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_TEXTS, texts)
    add_drawing_data(b)
    if strict:
        b.tail = b'\xa5'
    return b
