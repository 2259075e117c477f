"""The language folder's data files: the font bitmap (DATA/Font.bmp) and the
options' pictures and texts (DATA/FONT.PIC, BACKGRND.PIC, FRAMEMOD.PIC,
CONFIG.TXT, ACTION.TXT, JOYSTICK.TXT and KEYBOARD.TXT)."""
import struct


def font_bitmap():
    """1-bit, 320 x 85, a 62-byte header: 6 bands of 31 glyph cells (10 x 14
    pixels) and one line more, 3400 pixel bytes read in file order."""
    width, height, stride = 320, 85, 40
    pixels = bytearray(stride * height)
    for g in range(186):
        band, column = divmod(g, 31)
        ink = 2 + g % 9
        for line in range(14):
            for x in range(ink - 1):
                if (x + line + g) % 3 == 0 or line in (1, 12):
                    px = column * 10 + x
                    pixels[(band * 14 + line) * stride + px // 8] |= 0x80 >> (px % 8)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    palette = struct.pack('<II', 0x00FFFFFF, 0x00000000)
    header = struct.pack('<2sIHHI', b'BM', 62 + len(pixels), 0, 0, 62)
    image = header + info + palette + bytes(pixels)
    assert len(header + info + palette) == 62 and len(pixels) == 3400
    return image


# --- The options' data files -----------------------------------------------------------------
#
# DATA/FONT.PIC, BACKGRND.PIC and FRAMEMOD.PIC are 8-bit bitmap files with
# 256 colours; CONFIG.TXT, ACTION.TXT, JOYSTICK.TXT and KEYBOARD.TXT are
# lines of Windows-1252 text ending in CR LF.

OPTION_GLYPH_WIDTHS = [int(w) for w in '''
2 4 8 6 10 8 2 4 4 6 6 2 4 2 4 6 4 6 6 6 6 6 6 6 6 2 2 4 6 4 6 6 6 6 6 5 5 7 6 2 6 7 5 8 7 7 6 8 6 6 6 6 7 8 6
6 7 3 4 3 6 8 5 5 5 5 5 4 5 5 2 3 6 2 8 5 6 5 5 4 6 4 5 6 6 6 6 6 4 2 4 7 7 2 6 6 6 6 2 7 4 10 6 6 10 4 10 4 4
6 5 5 3 6 7 2 4 3 6 6 8 10 10 6 6 6 6 6 6 10 7 5 5 6 6 3 3 4 4 8 7 8 8 8 8 8 6 7 6 6 6 6 6 7 6 6 6 6 5 6 8 5 5
5 6 6 3 3 4 4 7 5 6 6 6 6 6 6 6 6 6 6 6 6 6 6'''.split()]
assert len(OPTION_GLYPH_WIDTHS) == 186

OPTION_FONT_INK = 1          # white glyph ink on colour 0 (black)
OPTION_FRAME_GOLD, OPTION_SLIDER, OPTION_KNOB, OPTION_CURSOR = 2, 3, 1, 4
OPTION_BUTTON_COLOURS = (5, 6, 7, 8)


def bitmap_8bit(width, height, colours, pixel):
    """A bottom-up 8-bit bitmap file with a 256-colour table; colours are
    (r, g, b) for the first entries, black after them; pixel(x, y) is the
    colour index at (x, y) counted from the top."""
    stride = (width + 3) // 4 * 4
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytes(pixel(x, y) for x in range(width))
        rows += row + b'\0' * (stride - width)
    table = bytearray(1024)
    for i, (r, g, b) in enumerate(colours):
        table[4 * i:4 * i + 4] = bytes((b, g, r, 0))
    offset = 14 + 40 + len(table)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    header = struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset)
    return header + info + bytes(table) + bytes(rows)


def option_font_sheet():
    """Glyphs in 10 x 14 cells, 31 a row, each a frame of its own width
    (one column less, for the gap) with a diagonal pattern inside."""
    def pixel(x, y):
        g = y // 14 * 31 + x // 10
        if x >= 310 or g >= len(OPTION_GLYPH_WIDTHS):
            return 0
        cx, cy = x % 10, y % 14
        ink = OPTION_GLYPH_WIDTHS[g] - 1
        if cx >= ink or cy < 2 or cy > 11:
            return 0
        return OPTION_FONT_INK if cy in (2, 11) or cx in (0, ink - 1) or (cx + cy + g) % 3 == 0 else 0
    greys = [(0, 0, 0), (255, 255, 255)] + [(i, i, i) for i in range(2, 256)]
    return bitmap_8bit(320, 84, greys, pixel)


def option_background():
    """A blue ramp from top to bottom in squares of two shades: index =
    row rounded to 8, plus 4 on every other 32-pixel square."""
    colours = [(i // 8, i // 4, 64 + i * 3 // 4) for i in range(256)]
    return bitmap_8bit(256, 256, colours, lambda x, y: (y & 0xF8) | (4 if (x // 32 + y // 32) & 1 else 0))


# The frame picture's pieces: (x, y, width, height, colour index).
OPTION_FRAME_PIECES = [
    (0, 0, 15, 16, OPTION_FRAME_GOLD), (16, 0, 15, 16, OPTION_FRAME_GOLD),   # top and bottom edges
    (32, 0, 16, 15, OPTION_FRAME_GOLD), (48, 0, 16, 15, OPTION_FRAME_GOLD),  # left and right edges
    (64, 0, 16, 16, OPTION_FRAME_GOLD), (80, 0, 16, 16, OPTION_FRAME_GOLD),  # corners
    (96, 0, 16, 16, OPTION_FRAME_GOLD), (112, 0, 16, 16, OPTION_FRAME_GOLD),
    (0, 32, 134, 10, OPTION_SLIDER), (142, 32, 8, 10, OPTION_KNOB),
    (240, 0, 15, 16, OPTION_CURSOR),
] + [(152 + 8 * k, 32, 8, 9, OPTION_BUTTON_COLOURS[k]) for k in range(4)]


def option_frame_picture():
    """The pieces on colour 0 (transparent): edges a 4-pixel line along
    their outer side, corners an L, the rest filled.  256 x 256, as the
    options address every picture in 256ths both ways."""
    def pixel(x, y):
        for n, (px, py, w, h, c) in enumerate(OPTION_FRAME_PIECES):
            if px <= x < px + w and py <= y < py + h:
                dx, dy = x - px, y - py
                if n in (0, 4, 5):
                    inside = dy < 4 or (n == 4 and dx < 4) or (n == 5 and dx >= w - 4)
                elif n in (1, 6, 7):
                    inside = dy >= h - 4 or (n == 6 and dx < 4) or (n == 7 and dx >= w - 4)
                elif n == 2:
                    inside = dx < 4
                elif n == 3:
                    inside = dx >= w - 4
                elif n == 10:   # the cursor: a right-pointing triangle
                    inside = dx <= 2 * min(dy, h - 1 - dy)
                else:
                    inside = True
                return c if inside else 0
        return 0
    colours = [(0, 0, 0), (255, 255, 255), (224, 176, 64), (120, 120, 136), (255, 224, 0),
               (232, 96, 208), (232, 64, 64), (64, 112, 232), (64, 208, 96)]
    return bitmap_8bit(256, 256, colours, pixel)

OPTION_CONFIG_LINES = [
    'Options', 'Affichage', 'Son', 'Commandes', 'Affichage', "Taille de l'image", 'Aucune', 'Gamma',
    'Filtrage : oui', 'Filtrage : non', 'Petit écran : oui', 'Petit écran : non', 'Son', 'Volume musique',
    'Volume effets', 'Commandes', 'Quitter le jeu', 'Clavier', 'Manettes', 'Joueur 1', 'Joueur 2', 'Joueur 3',
    'Joueur 4', 'aucune', 'manette 1', 'manette 2', 'manette 3', 'manette 4', 'Configurer joueur 1',
    'Configurer joueur 2', 'Configurer joueur 3', 'Configurer joueur 4', 'Manettes', 'Configurer la manette',
    'Configurer le clavier', 'Valeurs par défaut', 'Résolution', 'Synchronisation', 'Résolution',
    'Musique : oui', 'Musique : non', 'Synchronisation', 'Image par image', 'Une image sur deux',
    '320 x 240', '512 x 384', '640 x 480', '800 x 600', '1024 x 768', 'Horloge', 'Balayage vertical',
    '-', '-', '-']
OPTION_ACTIONS = ['Haut', 'Bas', 'Gauche', 'Droite', 'Carré', 'Rond', 'Croix', 'Triangle', 'R1', 'L1', 'R2',
                  'L2', 'Start', 'Select', 'L1 + R1', 'L2 + R2', 'L1 + L2', 'R1 + R2']
OPTION_JOYSTICK_INPUTS = ['Axe X gauche', 'Axe X droite', 'Axe Y haut', 'Axe Y bas'] + \
    ['Bouton %d' % (n + 1) for n in range(32)]
# Scan codes 1-57 (an AZERTY keyboard), 71-83, 157, 86, 181, 184, 199-211
# as the options list them and 59; then the marker of a row awaiting a key.
OPTION_KEY_NAMES = (
    ['Echap', '&', 'é', '"', "'", '(', '-', 'è', '_', 'ç', 'à', ')', '=', 'Retour', 'Tab', 'A', 'Z', 'E', 'R',
     'T', 'Y', 'U', 'I', 'O', 'P', 'Tréma', '$', 'Entrée', 'Ctrl', 'Q', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L',
     'M', 'ù', '²', 'Maj', '*', 'W', 'X', 'C', 'V', 'B', 'N', ',', ';', ':', '!', 'Maj D', 'Pavé *', 'Alt',
     'Espace'] +
    ['Pavé %s' % k for k in ('7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.')] +
    ['Ctrl D', '<', 'Pavé /', 'Alt Gr', 'Origine', 'Haut', 'Page haut', 'Gauche', 'Droite', 'Fin', 'Bas',
     'Page bas', 'Inser', 'Suppr', 'F1'] + ['...'])
assert len(OPTION_CONFIG_LINES) == 54 and len(OPTION_ACTIONS) == 18
assert len(OPTION_JOYSTICK_INPUTS) == 36 and len(OPTION_KEY_NAMES) == 86


def option_text(lines):
    for line in lines:   # no escapes, no control codes, at most 31 characters
        assert len(line) <= 31 and not set(line) & set('\\~^@'), line
    return ''.join(line + '\r\n' for line in lines).encode('cp1252')


def option_files():
    """The options' files by their name in the language folder."""
    return [('DATA/FONT.PIC', option_font_sheet()), ('DATA/BACKGRND.PIC', option_background()),
            ('DATA/FRAMEMOD.PIC', option_frame_picture()), ('DATA/CONFIG.TXT', option_text(OPTION_CONFIG_LINES)),
            ('DATA/ACTION.TXT', option_text(OPTION_ACTIONS)),
            ('DATA/JOYSTICK.TXT', option_text(OPTION_JOYSTICK_INPUTS)),
            ('DATA/KEYBOARD.TXT', option_text(OPTION_KEY_NAMES))]
