"""The item menu (game state 6): the item-menu block; the saves its viewer
and auction read are in saves.py.

Texts 9 (a refused file), 13 (the title), 50 (the
main menu's help), 57-61 (the auction's steps, a tie, a full bag) and 62
(a refused write-back); sprite tables 0 (entry 0 the backdrop, 6 the
equipped mark, 48 the property icons), 2 the portraits by class byte, 3
the item icon strip, 5 the panels (48 the bid panel), 14-17 the field's
glyphs, digits, window sheet and marks; panel list 0 (slot 0xCC) the
pictures beside the windows.  The menu's windows are plain until a text
shows their frame and background (codes 18 and 19): every text does."""
from .base import state_images
from .blocks import Block, SLOT_SPRITE_SHEETS, SLOT_TEXTS, SLOT_TEXTURES, text_list, texture_list
from .drawing import DRAWING_WORD, WINDOW_PIECE, drawing_images, drawing_sprite_tables, sprite_descriptor
from .field import FIELD_HUD_MARKS, FIELD_HUD_SHEETS, SLOT_PANEL_LISTS, page_sheet
from .texts import T_BACKGROUND_SHOWN, T_CLEAR, T_FRAME_SHOWN, T_PAGE_WAIT

ITEM_MENU_STATE = 6
ITEM_MENU_TEXTS = {9: b'Fichier illisible.', 13: b'Objets', 50: b'Que faire ?', 57: b'Qui vend ?',
                   58: b'Quel objet ?', 59: b'Ench\xe9rissez !', 60: b'Ex aequo !', 61: b'Sac plein !',
                   62: b'Rien n\'a \xe9t\xe9 \xe9crit.' + bytes([T_PAGE_WAIT])}
ITEM_MENU_PANELS = [(0, 1, -8, -8), (1, 2, -8, -8)]
FRAMED = bytes([T_FRAME_SHOWN, 1, T_BACKGROUND_SHOWN, 1])


def build_item_menu_block(strict):
    b = Block('item-menu', strict)
    textures = texture_list(b, state_images() + drawing_images())
    if strict:
        b.pad_to(b.list_offset + 4)
    b.add_list(SLOT_TEXTURES, textures)
    texts = [bytes([T_CLEAR]) + FRAMED + ITEM_MENU_TEXTS.get(n, b'') for n in range(max(ITEM_MENU_TEXTS) + 1)]
    b.add_list(SLOT_TEXTS, text_list(b, texts))
    glyphs, digits, window = drawing_sprite_tables()
    cells = b.put(page_sheet(16))
    tables = [cells, cells, cells, b.put(page_sheet(24)), cells, cells] + [cells] * (FIELD_HUD_SHEETS - 6)
    marks = b''.join(sprite_descriptor(WINDOW_PIECE * (n % 16), 128, WINDOW_PIECE, WINDOW_PIECE, DRAWING_WORD + 2)
                     for n in range(FIELD_HUD_MARKS))
    tables += [b.put(t) for t in (glyphs, digits, window, marks)]
    b.add_list(SLOT_SPRITE_SHEETS, [(t, b'') for t in tables])
    panels = b''.join(bytes([w, n, x & 255, y & 255]) for w, n, x, y in ITEM_MENU_PANELS) + bytes(4)
    b.add_list(SLOT_PANEL_LISTS, [(b.put(panels), b'')])
    return b
