"""The memory card screen (game state 5): the card block.

Texts 0-31 (0 and 20 two-answer questions into variable 63, the results
waiting for a button), sprite table 0 the background, 1 the card slot
pictures, 2 the two labels, the glyph sheet (entry 2) and the digits (entry
3), 3 the window sheet.  Its images: the background, the slot and label
cells, and the state block's sheets at their places.  The base data's sprite
table 0 gains the pointer (entry 24) and the card marker (entry 25); the saves
the screen lists are in saves.py."""
from .blocks import (Block, SLOT_SPRITE_SHEETS, SLOT_TEXTS, SLOT_TEXTURES, SLOT_TWO_BYTE_CODES, slot_index, text_list,
                     texture_list)
from .drawing import DIGIT_CELL, GLYPH_CELL, STATE_WORD, sprite_descriptor, two_byte_code_table, window_sheet_table
from .texts import notice_text, two_answer_text
from .tim import TRANSPARENT, descriptor, tim4

CARD_BACKGROUND_COLOUR = 0x2108
CARD_PARTS_PALETTE = [TRANSPARENT, 0x6318, 0x03FF] + [0x0421] * 13


def card_texts():
    texts = [notice_text(b'')] * 32
    texts[0] = two_answer_text(b'Effacer ce fichier ?', b'Oui', b'Non')
    texts[1] = notice_text(b'Choisissez une carte.')
    texts[2] = notice_text(b'Lecture de la carte...')
    texts[5] = notice_text(b'Aucun fichier sur cette carte.', True)
    texts[6] = notice_text(b'Pas assez de place sur la carte.', True)
    texts[20] = two_answer_text(b'Que faire de ce fichier ?', b'Copier', b'Effacer')
    texts[21] = notice_text(b'Effacement demand\xe9.')
    texts[22] = notice_text(b'Effacement en cours...')
    texts[23] = notice_text(b"Le fichier n'a pas \xe9t\xe9 effac\xe9.", True)
    texts[24] = notice_text(b'Choisissez la carte de destination.')
    texts[25] = notice_text(b'C\'est la m\xeame carte.', True)
    texts[26] = notice_text(b'Ce fichier existe d\xe9j\xe0 sur la carte.', True)
    texts[27] = notice_text(b'Copie en cours...')
    texts[28] = notice_text(b'La copie a \xe9chou\xe9.', True)
    texts[29] = notice_text(b'Copie termin\xe9e.', True)
    texts[30] = notice_text(b'Carte m\xe9moire')
    texts[31] = notice_text(b'UTILITY ou EXIT ?')
    return texts


def card_images():
    background = tim4((0, 0), 256, 224, lambda u, v: 1, [TRANSPARENT, CARD_BACKGROUND_COLOUR] + [0x0421] * 14)
    parts = tim4((0, 0), 64, 32, lambda u, v: 1 if v < 16 else 2, CARD_PARTS_PALETTE)
    return [('card-background', background), ('card-parts', parts)]


def build_card_block(strict):
    b = Block('card', strict)
    images = [('card-background', None, descriptor(5, 3, 0)), ('card-parts', None, descriptor(6, 4, 0)),
              ('glyph-sheet', None, descriptor(12, 6, 0)), ('digit-sheet', None, descriptor(12, 7, 1)),
              ('window-sheet', None, descriptor(12, 8, 2)), ('title-strip-palette', None, descriptor(28, 0, 0))]
    textures = texture_list(b, images)
    if strict:
        b.pad_to(b.list_offset + 4)
    background = sprite_descriptor(0, 0, 0, 224, STATE_WORD)
    slots = b''.join(sprite_descriptor(16 * n, 0, 16, 16, STATE_WORD + 1) for n in range(3))
    labels = (b''.join(sprite_descriptor(16 * n, 16, 16, 8, STATE_WORD + 1) for n in range(2)) +
              sprite_descriptor(0, 0, 16 * GLYPH_CELL, 8 * GLYPH_CELL, STATE_WORD + 2) +
              sprite_descriptor(0, 64, 10 * DIGIT_CELL[0], DIGIT_CELL[1], STATE_WORD + 3))
    tables = [background, slots, labels, window_sheet_table(STATE_WORD + 4)]
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_TEXTS, text_list(b, card_texts()))
    b.add_list(SLOT_SPRITE_SHEETS, [(b.put(t), b'') for t in tables])
    b.slots[slot_index(SLOT_TWO_BYTE_CODES)] = b.put(two_byte_code_table())  # the titles' full-width letters
    return b
