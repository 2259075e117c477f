"""The screens' blocks: the title (game state 0), the new game's roster (1),
the area selection (2), the model viewer (8), game over (9) and the end
sequence (10).  The memory card, character creation and item menu screens
have modules of their own."""
import struct

from .blocks import (Block, SLOT_MODEL_SET, SLOT_MOTION_SETS, SLOT_SPRITE_SHEETS, SLOT_START_RECORDS, SLOT_TEXTS,
                     SLOT_TEXTURES, SLOT_TRANSITION_PICTURES, text_list, texture_list, word)
from .drawing import STATE_WORD, sprite_descriptor, strip_palette_image, window_sheet_image, window_sheet_table
from .meshes import BODY, HEAD, MODEL_PAGE, mesh, model_set, motion_set
from .tim import STAGING_SIZE, TRANSPARENT, console_colour, descriptor, tim, tim4, tim_block

# --- The title (state 0), the area selection (state 2) and game over (state 9) ------------

TITLE_DESCRIPTOR = descriptor(6, 1, 0)
TITLE_SIZE = (256, 224)
# The title picture's four quarters: red, green, blue, yellow (console colours).
TITLE_REGIONS = [(31, 3, 3), (3, 31, 3), (3, 3, 31), (31, 31, 3)]
AREA_NAMES = [b'Vall\xe9e', b'For\xeat', b'Marais', b'Village', b'Collines', b'Lac', b'Grottes',
              b'Ruines', b'Montagne', b'Citadelle', b'Tour']
AREA_STARTS = [(a % 4, a % 3) for a in range(11)]
GAME_OVER_PLACE = (768, 256)
GAME_OVER_SIZE = (128, 224)    # 16-bit texels: 56 KB, within the staging area


def title_quarter(u, v):
    return (1 if u >= TITLE_SIZE[0] // 2 else 0) + (2 if v >= TITLE_SIZE[1] // 2 else 0)


def title_picture():
    """An 8-bit 256 x 224 picture of 256 colours: quarter q uses colours
    64q to 64q + 63, each a shade of the quarter's colour."""
    width, height = TITLE_SIZE
    table = []
    for i in range(256):
        r, g, b = TITLE_REGIONS[i // 64]
        shade = (i % 64) // 32          # two shades a quarter, one step apart
        table.append(console_colour(r - shade, g - shade, b - shade))
    pixels = bytes(64 * title_quarter(u, v) + (u // 8 + v // 8) % 64 for v in range(height) for u in range(width))
    image = (struct.pack('<II', 0x10, 1 | 8) + tim_block(0, 480, 256, 1, struct.pack('<256H', *table)) +
             tim_block(0, 0, width // 2, height, pixels))
    assert len(image) <= STAGING_SIZE
    return image


def title_images():
    return [('title-picture', title_picture(), TITLE_DESCRIPTOR),
            ('title-window-sheet', window_sheet_image(), descriptor(12, 8, 2)),
            ('title-strip-palette', strip_palette_image(), descriptor(28, 0, 0))]


def build_title_block(strict):
    b = Block('title', strict)
    textures = texture_list(b, title_images())
    if strict:
        b.pad_to(b.list_offset + 4)
    # Table 1 entry 0 the picture (primitive bits 0: the fade modulates it),
    # table 0 a copy, table 2 the window sheet.
    picture = sprite_descriptor(0, 0, 0, TITLE_SIZE[1], STATE_WORD)
    tables = [picture, picture, window_sheet_table(STATE_WORD + 1)]
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_SPRITE_SHEETS, [(b.put(t), b'') for t in tables])
    return b


def area_sheet_image():
    """4-bit, 256 x 224: the world map's background; the icons, the
    animation frames and the stars are cells of its first rows."""
    palette = [0x0000, 0x2108, 0x4210, 0x03E0, 0x7C00, 0x001F, 0x7FFF] + [0x0421] * 9
    return tim4((0, 0), 256, 224, lambda u, v: 1 + (u // 32 + v // 32) % 2 if v >= 32 else 3 + u // 16 % 4,
                palette)


# The leading member's figure in the area selection: the drawing data's
# two-part character, its texture one magenta drawn unmodulated (render word
# bit 8), and a motion set whose record 1 is the animation the screen plays.
FIGURE_COLOUR = 0x7C1F


def figure_texture():
    return tim4((0, 0), 64, 64, lambda u, v: 1, [TRANSPARENT, FIGURE_COLOUR] + [FIGURE_COLOUR] * 14)


def build_area_select_block(strict):
    b = Block('area-select', strict)
    textures = texture_list(b, [('area-sheet', area_sheet_image(), descriptor(5, 3, 0)),
                                ('area-window-sheet', window_sheet_image(), descriptor(12, 8, 2)),
                                ('area-strip-palette', strip_palette_image(), descriptor(28, 0, 0)),
                                ('area-figure-texture', figure_texture(), descriptor(MODEL_PAGE, 9, 0))])
    if strict:
        b.pad_to(b.list_offset + 4)
    texts = text_list(b, AREA_NAMES)
    starts = [(b.put(bytes([m, e, 0, 0])), b'') for m, e in AREA_STARTS]
    background = sprite_descriptor(0, 0, 0, 224, STATE_WORD)
    icons = b''.join(sprite_descriptor(16 * a, 0, 16, 16, STATE_WORD) for a in range(11))
    frames = b''.join(sprite_descriptor(16 * f, 16, 16, 16, STATE_WORD) for f in range(6))
    stars = b''.join(sprite_descriptor(8 * f, 16, 8, 8, STATE_WORD, bits=2) for f in range(7))
    tables = [background, icons, frames, stars, window_sheet_table(STATE_WORD + 1)]
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_TEXTS, texts)
    b.add_list(SLOT_START_RECORDS, starts)
    b.add_list(SLOT_SPRITE_SHEETS, [(b.put(t), b'') for t in tables])
    figure = b.put(model_set([mesh(BODY, 5), mesh(HEAD, 7)], MODEL_PAGE << 16 | 0x100))
    b.add_list(SLOT_MODEL_SET, [(figure, word(0))])
    b.add_list(SLOT_MOTION_SETS, [(b.put(motion_set(2)), b'')])
    return b


def game_over_picture():
    width, height = GAME_OVER_SIZE
    pixels = struct.pack('<%dH' % (width * height),
                         *[console_colour(24, 4 + v // 16, 4) for v in range(height) for u in range(width)])
    image = struct.pack('<II', 0x10, 2) + tim_block(*GAME_OVER_PLACE, width, height, pixels)
    assert len(image) <= STAGING_SIZE
    return image


def build_game_over_block(strict):
    b = Block('game-over', strict)
    textures = texture_list(b, [('game-over-picture', game_over_picture(), descriptor(28, 0, 0))])
    b.add_list(SLOT_TEXTURES, textures)
    return b


# --- The new game (state 1): the roster --------------------------------------------------
#
# The new-game block (state 1): the title's pictures and window sheet, the
# roster's texts (12 the start question, 13 the list's caption, 14 the
# leave question; a choice's answer 0 is yes), and per class byte 0-7 the
# archive entries of its model set (slot 0x2C) and motion set (slot 0x7C).
ROSTER_TEXTS = [b''] * 12 + [b'\x0cCommencer\x0dAnnuler\x0d\x09?', b'\x0cChoisissez vos personnages.',
                             b'\x0cRetour au titre\x0dContinuer\x0d\x09?']
SLOT_CLASS_MODEL_SETS, SLOT_CLASS_MOTION_SETS = 0x2C, 0x7C


def build_new_game_block(strict):
    b = Block('new-game', strict)
    textures = texture_list(b, title_images())
    if strict:
        b.pad_to(b.list_offset + 4)
    picture = sprite_descriptor(0, 0, 0, TITLE_SIZE[1], STATE_WORD)
    tables = [picture, window_sheet_table(STATE_WORD + 1), window_sheet_table(STATE_WORD + 1)]
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_SPRITE_SHEETS, [(b.put(t), b'') for t in tables])
    b.add_list(SLOT_TEXTS, text_list(b, ROSTER_TEXTS))
    models = [(b.archive_entry('field-characters'), word(0)) for _ in range(8)]
    motions = [(b.archive_entry('field-motions'), b'') for _ in range(8)]
    b.add_list(SLOT_CLASS_MODEL_SETS, models)
    b.add_list(SLOT_CLASS_MOTION_SETS, motions)
    add_character_pictures(b)
    return b


# The roster's character pictures and icon sheets: entry c of the new-game
# block's picture list (slot 0x84) is class byte c's picture, entry c + 16
# its icon sheet (a 4-bit image with a 64-colour table).  Every class byte
# shares the two images.
PICTURE_DESCRIPTOR = descriptor(10, 2, 0)
ICON_SHEET_DESCRIPTOR = descriptor(11, 0, 0)


def add_character_pictures(b):
    picture, sheet = b.archive_entry('character-picture'), b.archive_entry('icon-sheet')
    entries = [(picture, word(PICTURE_DESCRIPTOR))] * 16 + [(sheet, word(ICON_SHEET_DESCRIPTOR))] * 8
    b.add_list(SLOT_TRANSITION_PICTURES, entries)


def character_picture_items():
    return [('character-picture', tim(0, (0, 0), 64, 32, 11, (16, 1))),
            ('icon-sheet', tim(0, (0, 0), 64, 32, 12, (64, 1)))]


# --- The model viewer (state 8): two scenes ---------------------------------------------
#
# The viewer block lists by scene a texture (slot 0x10), a model set (slot
# 0x2C) and a motion set (slot 0x7C).  Both scenes show the drawing data's
# two-part character drawn unmodulated (render word bit 8) in its scene's
# texture colour at the models' page: scene 0 red, scene 1 blue; scene 0
# has two motions, scene 1 three.

VIEWER_COLOURS = [console_colour(31, 0, 0), console_colour(0, 0, 31)]
VIEWER_MOTIONS = [2, 3]
SLOT_VIEWER_MODEL_SETS = 0x2C


def viewer_texture(colour):
    return tim4((0, 0), 64, 64, lambda u, v: 1, [TRANSPARENT] + [colour] * 15)


def build_viewer_block(strict):
    b = Block('viewer', strict)
    textures = [(b.archive_entry('viewer-texture-%d' % k), word(descriptor(MODEL_PAGE, 9, 0)))
                for k in range(len(VIEWER_COLOURS))]
    if strict:
        b.pad_to(b.list_offset + 4)
    models = [(b.archive_entry('viewer-characters'), word(0)) for _ in VIEWER_MOTIONS]
    motions = [(b.archive_entry('viewer-motions-%d' % n), b'') for n in VIEWER_MOTIONS]
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_VIEWER_MODEL_SETS, models)
    b.add_list(SLOT_MOTION_SETS, motions)
    return b


def viewer_items():
    items = [('viewer-texture-%d' % k, viewer_texture(c)) for k, c in enumerate(VIEWER_COLOURS)]
    items += [('viewer-characters', model_set([mesh(BODY, 5), mesh(HEAD, 7)], MODEL_PAGE << 16 | 0x100))]
    return items + [('viewer-motions-%d' % n, motion_set(n)) for n in VIEWER_MOTIONS]


# --- The end sequence (state 10): a wide picture in two halves and five overlays ---------
#
# Sheet 0 holds the picture's halves, each 256 x 240 in one colour (left
# red, right blue, pages 6 and 8); sheet 1 the five overlay cells, 48 x 48
# side by side on page 10, each its own colour.  The state plays End01.

ENDING_HALF_COLOURS = [console_colour(31, 0, 0), console_colour(0, 0, 31)]
ENDING_OVERLAY_COLOURS = [console_colour(0, 31, 0), console_colour(31, 31, 0), console_colour(0, 31, 31),
                          console_colour(31, 0, 31), console_colour(31, 31, 31)]
ENDING_HALF_SIZE = (256, 240)
ENDING_OVERLAY_CELL = 48


def ending_images():
    halves = [tim4((0, 0), *ENDING_HALF_SIZE, lambda u, v: 1, [TRANSPARENT, c] + [TRANSPARENT] * 14)
              for c in ENDING_HALF_COLOURS]
    cell = ENDING_OVERLAY_CELL
    overlays = tim4((0, 0), 256, cell, lambda u, v: 1 + u // cell if u < 5 * cell else 0,
                    [TRANSPARENT] + ENDING_OVERLAY_COLOURS + [TRANSPARENT] * 10)
    return [('ending-half-0', halves[0], descriptor(6, 16, 0)), ('ending-half-1', halves[1], descriptor(8, 17, 0)),
            ('ending-overlays', overlays, descriptor(10, 18, 0))]


def build_ending_block(strict):
    b = Block('ending', strict)
    textures = texture_list(b, ending_images())
    if strict:
        b.pad_to(b.list_offset + 4)
    height, cell = ENDING_HALF_SIZE[1], ENDING_OVERLAY_CELL
    halves = b''.join(sprite_descriptor(0, 0, 0, height, STATE_WORD + k) for k in range(2))
    overlays = b''.join(sprite_descriptor(cell * e, 0, cell, cell, STATE_WORD + 2) for e in range(5))
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_SPRITE_SHEETS, [(b.put(t), b'') for t in (halves, overlays)])
    return b


def ending_items():
    return [(name, image) for name, image, _ in ending_images()]
