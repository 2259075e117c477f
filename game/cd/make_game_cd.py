#!/usr/bin/env python3
"""Writes the synthetic game CD the tests play from: a small CD folder laid
out as the game reads its CD, built from the file formats alone.

    make_game_cd.py OUTPUT

writes OUTPUT/plain and OUTPUT/strict, two CD folders with the same content:

- "plain": data areas right behind the block headers, list areas at the
  data areas, archive items in ascending sectors, sizes multiples of 4, so
  that readings of the formats that differ in base, index or sign still
  agree;
- "strict": padding between header and data area, list areas 0x40 into the
  data areas with items in front of them (negative list offsets), archive
  items in descending sectors and sizes that are not multiples of 4, so
  that such faults show.

and OUTPUT/<profile>.manifest, one line per archive item, per text and per
music file ("music NAME BLOCKS CHANNELS RATE BLOCKALIGN", or "pcm").

Each CD folder holds the marker "Orvel&Tamry", FRENCH/ORVEL.ALL (2048-byte
sectors, sector 0 zero, items named only by the 8-byte {sector, size}
entries inside the blocks), FRENCH/SYSTEM.INI (the base data block),
FRENCH/DATA/Font.bmp, the options' pictures and texts in FRENCH/DATA,
snd/Base.snd (60 tones made by sox), the map bank snd/Q02_01.snd (17
tones) and Music/ (two Microsoft ADPCM tracks of whole blocks and a plain
PCM file, made by sox).
The state block also carries drawing data: glyph, digit and window sheets,
a box and a two-part character model with a motion, message texts, a table
of two-byte codes and the archive entry of a party member's block.

The output is the same on every run.  The rules the game's reader relies
on are asserted on the finished bytes (check_block)."""
import os
import struct
import subprocess
import sys
import tempfile

SECTOR = 2048
HEADER_SIZE = 0x100          # two offsets, 8 unread bytes, 60 slots
SLOTS = 60
CHAIN_SIZE = 0x10000         # MainMem 0xE0000 to 0xF0000
STAGING_SIZE = 0x10000       # MainMem 0x1B0000, where images are read first
STATES = 11
TRANSITION_PICTURES = 12

# The slots whose lists the game relocates, and their entry strides.
FIXUPS = [(0, 8), (1, 8), (2, 8), (3, 8), (4, 8), (5, 8), (6, 8), (7, 8), (8, 4), (9, 4),
          (10, 4), (11, 20), (14, 4), (16, 4), (17, 4), (20, 4), (21, 8), (23, 4), (24, 4), (25, 4),
          (27, 4), (28, 4), (29, 8), (30, 4), (31, 4), (33, 4), (35, 4), (37, 4), (38, 4), (39, 8),
          (40, 4), (42, 4), (43, 4), (45, 4), (47, 4), (48, 4), (49, 4)]
assert len(FIXUPS) == 37

SLOT_TEXTURES = 0x10
SLOT_ENTRIES = 0x48
SLOT_COLOUR_CYCLES = 0x64
SLOT_CODE_MODULES = 0x6C
SLOT_TEXTS = 0x70
SLOT_TRANSITION_PICTURES = 0x84
SLOT_SPRITE_SHEETS = 0x94
SLOT_MODEL_SET = 0x24
SLOT_MOTION_SETS = 0x7C
SLOT_SHARED_MODEL_SET = 0xAC
SLOT_START_RECORDS = 0x74
SLOT_MEMBER_BLOCK = 0x90     # drawing data: the archive entry of a member block
SLOT_TWO_BYTE_CODES = 0xC8   # drawing data: 255 two-byte character codes


def slot_index(header_offset):
    return (header_offset - 0x10) // 4


def word(value):
    return struct.pack('<I', value & 0xFFFFFFFF)


def descriptor(page_code, clut_row, line_offset):
    return page_code | clut_row << 8 | line_offset << 16


# --- TIM images -----------------------------------------------------------------------

def colour(i, seed):
    """A 15-bit console colour (red low) that is never 0 but for index 0."""
    if i == 0:
        return 0
    r, g, b = (i * 7 + seed) & 31, (31 - i * 3 + seed * 5) & 31, (i * 13 + 5 + seed * 3) & 31
    return (r | g << 5 | b << 10) or 0x421


def tim_block(x, y, w, h, data):
    assert len(data) == 2 * w * h
    return struct.pack('<IHHHH', 12 + len(data), x, y, w, h) + data


def tim(mode, position, texel_width, height, seed, clut_size=None):
    """A TIM of the mode (0 4-bit, 1 8-bit, 2 16-bit) at the position, with
    a colour table of clut_size = (w, h) entries for modes 0 and 1."""
    x, y = position
    per_pixel = {0: 4, 1: 2, 2: 1}[mode]
    assert texel_width % per_pixel == 0
    width = texel_width // per_pixel
    clut = b''
    if mode < 2:
        cw, ch = clut_size
        clut = tim_block(0, 480, cw, ch, struct.pack('<%dH' % (cw * ch), *[colour(i, seed) for i in range(cw * ch)]))
    if mode == 0:
        pixels = bytes(((u + v + seed) % 16) | ((u * 3 + v * 5 + seed) % 16) << 4
                       for v in range(height) for u in range(0, texel_width, 2))
    elif mode == 1:
        pixels = bytes((u * 5 + v * 7 + seed) % 256 for v in range(height) for u in range(texel_width))
    else:
        pixels = struct.pack('<%dH' % (width * height),
                             *[colour(1 + (u * 16 + v + seed) % 1000, seed) for v in range(height) for u in range(width)])
    flags = mode | (8 if clut else 0)
    image = struct.pack('<II', 0x10, flags) + clut + tim_block(x, y, width, height, pixels)
    assert len(image) <= STAGING_SIZE, 'a TIM must fit the staging area'
    return image


def transition_picture(k):
    """An 8-bit 256 x 224 picture with 256 colours, placed at (896, 0) with
    its colour table in row 63 by its descriptor (14, 63, 0)."""
    pixels = bytes(((u // 16 + v // 16 + k) * 17 + k) % 256 for v in range(224) for u in range(256))
    table = struct.pack('<256H', *[colour(i, 40 + k) for i in range(256)])
    image = struct.pack('<II', 0x10, 1 | 8) + tim_block(0, 480, 256, 1, table) + tim_block(0, 0, 128, 224, pixels)
    assert len(image) <= STAGING_SIZE
    return image


# --- Data blocks ------------------------------------------------------------------------

class Block:
    """A data block being built.  Slots hold offsets from the data area;
    the first word of a list entry is an offset from the list area."""

    def __init__(self, name, strict):
        self.name = name
        self.data_offset = HEADER_SIZE + (0x24 if strict else 0)
        self.list_offset = 0x40 if strict else 0
        self.data = bytearray(8)    # the zero sentinel: unused slots point here
        self.slots = [0] * SLOTS
        self.lists = []             # (slot, start, stride, entries)
        self.archive_entries = []   # (position, item name)
        self.tail = b''

    def put(self, payload):
        while len(self.data) % 4:
            self.data.append(0)
        at = len(self.data)
        self.data += payload
        return at

    def pad_to(self, position):
        assert len(self.data) <= position
        self.data += bytes(position - len(self.data))

    def ref(self, target):
        """The list-area offset of a data-area position."""
        value = (target - self.list_offset) & 0xFFFFFFFF
        assert value != 0, 'an entry word of 0 would end its list'
        return value

    def archive_entry(self, item):
        at = self.put(bytes(8))
        self.archive_entries.append((at, item))
        return at

    def add_list(self, slot_offset, entries):
        """entries: (target position, bytes after the first word)."""
        slot = slot_index(slot_offset)
        stride = dict(FIXUPS)[slot]
        payload = b''
        for target, rest in entries:
            assert len(rest) == stride - 4
            payload += word(self.ref(target)) + rest
        payload += bytes(stride)    # one zero entry ends the list
        start = self.put(payload)
        self.slots[slot] = start
        self.lists.append((slot, start, stride, len(entries)))

    def fill_entries(self, layout):
        for at, item in self.archive_entries:
            sector, size = layout[item]
            self.data[at:at + 8] = struct.pack('<II', sector, size)

    def bytes(self):
        header = struct.pack('<II8x', self.data_offset, self.list_offset)
        header += struct.pack('<%dI' % SLOTS, *self.slots)
        header += bytes(self.data_offset - HEADER_SIZE)
        return header + bytes(self.data) + self.tail


def check_block(name, image, fixups=FIXUPS):
    """The rules the reader relies on, checked on the finished bytes with a
    relocation of their own: every slot and every relocated entry lies in
    the block, lists end by one zero entry, and no byte belongs to two
    walked lists (the zero sentinel opening the data area aside)."""
    data_offset, list_offset = struct.unpack_from('<II', image, 0)
    slots = struct.unpack_from('<%dI' % SLOTS, image, 0x10)
    assert data_offset >= HEADER_SIZE and data_offset % 4 == 0
    assert struct.unpack_from('<I', image, data_offset)[0] == 0, name + ': no zero sentinel'
    owner = {}
    for slot, stride in fixups:
        start = data_offset + slots[slot]
        if slots[slot] == 0:
            continue
        position = start
        while True:
            assert position + stride <= len(image), name + ': list past the block'
            for b in range(position, position + stride):
                assert b not in owner, '%s: byte %#x in the lists of slots %d and %d' % (name, b, owner[b], slot)
                owner[b] = slot
            first = struct.unpack_from('<I', image, position)[0]
            if first == 0:
                assert image[position:position + stride] == bytes(stride), name + ': a partial end entry'
                break
            target = (data_offset + list_offset + first) & 0xFFFFFFFF
            assert target < len(image), '%s: slot %d entry outside the block' % (name, slot)
            position += stride
    for slot, value in enumerate(slots):
        assert data_offset + value < len(image), '%s: slot %d outside the block' % (name, slot)


# --- The base data and the state block --------------------------------------------------

def saved_text_with_digits():
    """SYSTEM.INI's text 1: a line of 32 bytes, then the full-width digit
    codes 0-9 (two Shift-JIS bytes each) that save titles show levels in."""
    return b'Partie sauvegard\xe9e.'.ljust(32) + '０１２３４５６７８９'.encode('shift_jis')


SYSTEM_TEXTS = [b'Bienvenue \xe0 Orvel & Tamry !', saved_text_with_digits(), b'']
STATE_TEXTS = [b'\xc9tat de jeu', b'Choisissez un personnage.']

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


def texture_list(block, images):
    """The archive entries of the images, and the list entries naming them."""
    return [(block.archive_entry(name), word(desc)) for name, _, desc in images]


def text_list(block, texts):
    return [(block.put(text + b'\0'), b'') for text in texts]


# Entries 24 and 25 of the base data's sprite table 0: the menus' pointer,
# 16 x 16 texels of the first system image, and the system menu's card-slot
# marker, an 8 x 8 cut of it (u, v, width, height, blend, raw bit, texture
# word, palette).
POINTER_SPRITE = bytes([16, 8, 16, 16, 0, 1, 0, 0])
SLOT_MARKER_SPRITE = bytes([8, 0, 8, 8, 0, 0, 0, 0])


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


# --- Drawing data: sheets, models, a motion, texts and a member block ------------------
#
# Added to the state block (kept apart here so that other additions merge
# easily).  Images go to page 12 (sheets), page 8 (the models' texture) and
# their own place (the glyph strip's palette); colour-table rows 6 to 10.
# The state level's texture words are entries 64 and up of the 256-entry
# table the sprite descriptors index: the state list's image i is 64 + i.

DRAWING_WORD = 64 + 1          # texture word of the first drawing image
GLYPH_CELL = 8                 # glyph sheet: 16 x 8 cells of 8 x 8
DIGIT_CELL = (8, 12)           # digit sheet: ten cells side by side
WINDOW_PIECE = 16              # window sheet: 16 pieces of 16 x 16
STRIP_PALETTE_ROW = 10         # the glyph runs' colours (text layer palette 10)
MODEL_PAGE = 8
MODEL_PALETTE = (448 + 9) << 6
MEMBER_NAME = b'Tamry'


def tim4(position, width, height, pixel, palette):
    """A 4-bit TIM: pixel(u, v) gives each texel's colour index."""
    x, y = position
    clut = tim_block(0, 480, 16, 1, struct.pack('<16H', *palette))
    pixels = bytes(pixel(u, v) | pixel(u + 1, v) << 4 for v in range(height) for u in range(0, width, 2))
    image = struct.pack('<II', 0x10, 0 | 8) + clut + tim_block(x, y, width // 4, height, pixels)
    assert len(image) <= STAGING_SIZE
    return image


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


TRANSPARENT, WHITE = 0x0000, 0x7FFF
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


# --- Meshes in their archive form: a 64-byte header (offsets from the mesh),
# the vertices right behind it, normals and polygons.  A quad's corners are
# listed so that (p1 - p0) x (p2 - p0) points out of the solid: facing the
# viewer it gives a negative screen area, which the renderers draw.

def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def box_faces(x0, y0, z0, x1, y1, z1):
    """The six faces of a box as (corners, outward normal), corners in Z
    order with the outward rule above."""
    faces = []
    for axis in range(3):
        for side, value in ((-1, (x0, y0, z0)[axis]), (1, (x1, y1, z1)[axis])):
            u_axis, v_axis = [a for a in range(3) if a != axis]
            lo = (x0, y0, z0)
            hi = (x1, y1, z1)
            corners = []
            for v in (lo[v_axis], hi[v_axis]):
                for u in (lo[u_axis], hi[u_axis]):
                    p = [0, 0, 0]
                    p[axis], p[u_axis], p[v_axis] = value, u, v
                    corners.append(tuple(p))
            normal = [0, 0, 0]
            normal[axis] = side * 4096
            p0, p1, p2, p3 = corners
            # Z order p0 p1 / p2 p3 spans u then v; choose the order whose
            # first triangle turns outward.
            quad = [p0, p2, p1, p3]
            c = cross(tuple(q - p for q, p in zip(quad[1], quad[0])), tuple(q - p for q, p in zip(quad[2], quad[0])))
            if sum(a * b for a, b in zip(c, normal)) < 0:
                quad = [p0, p1, p2, p3]
            c = cross(tuple(q - p for q, p in zip(quad[1], quad[0])), tuple(q - p for q, p in zip(quad[2], quad[0])))
            assert sum(a * b for a, b in zip(c, normal)) > 0
            faces.append((quad, tuple(normal)))
    return faces


def mesh(faces, group, palette=MODEL_PALETTE):
    """A mesh of quads of one group (5 flat, 7 smooth), each textured with
    the 32 x 32 square of the model texture."""
    vertices, normals, polygons = [], [], b''
    for quad, normal in faces:
        indexes = []
        for p in quad:
            if p not in vertices:
                vertices.append(p)
            indexes.append(vertices.index(p))
        if normal not in normals:
            normals.append(normal)
        n = normals.index(normal)
        polygons += bytes(indexes) + bytes([n] * 4) + bytes([0, 0, 0, 31, 31, 0, 31, 31])
    padded = lambda items: items + [(0, 0, 0)] * (-len(items) % 3)
    vertex_bytes = b''.join(struct.pack('<4h', *v, 0) for v in padded(vertices))
    normal_bytes = b''.join(struct.pack('<4h', *v, 0) for v in padded(normals))
    counts = [0] * 8
    counts[group] = len(faces)
    normals_at = 0x40 + len(vertex_bytes)
    polygons_at = normals_at + len(normal_bytes)
    header = struct.pack('<HHHHHHHH8HI5I4xI', 0, 0, 0, 0, len(vertices), len(normals), palette, 0, *counts,
                         0, normals_at, polygons_at, polygons_at, 0, 0, 0)
    assert len(header) == 0x40
    return header + vertex_bytes + normal_bytes + polygons


def model_set(meshes, render_word):
    """u32 n, n mesh offsets (from the end of the descriptor words), n
    descriptor words (the render word: page byte at bits 16-23), meshes."""
    offsets, at = [], 0
    for m in meshes:
        offsets.append(at)
        at += len(m)
    return (struct.pack('<I', len(meshes)) + struct.pack('<%dI' % len(meshes), *offsets) +
            struct.pack('<%dI' % len(meshes), *[render_word] * len(meshes)) + b''.join(meshes))


BOX = box_faces(-40, -80, -40, 40, 0, 40)
BODY = box_faces(-20, -60, -10, 20, 0, 10)    # part 0 at joint 0
HEAD = box_faces(-12, -24, -12, 12, 0, 12)    # part 1 at joint 1, on top of the body
MOTION_FRAMES = 8


def motion_set(count=1):
    """`count` copies of one motion: two joints, two parts, eight frames.
    Joint 0 swings the body about y, joint 1 carries the head 60 units up
    and nods it."""
    records = []
    for f in range(MOTION_FRAMES):
        records.append(struct.pack('<8h', 0, (f * 64) - 224, 0, 0, 0, 0, 0, 4096))
    for f in range(MOTION_FRAMES):
        records.append(struct.pack('<8h', (f % 4) * 48 - 72, 0, 0, 0, 0, -60, 0, 4096))
    joints = b''.join(records)
    parts = struct.pack('<2H', 0, 1)
    frames = b''.join(struct.pack('<2H', f, MOTION_FRAMES + f) for f in range(MOTION_FRAMES))
    header_size = 0x40
    joints_at = header_size
    parts_at = joints_at + len(joints)
    frames_at = parts_at + len(parts)
    header = struct.pack('<I14xHHH8x', 0, 2, 2, MOTION_FRAMES)
    header += struct.pack('<8I', joints_at, parts_at, frames_at, 0, 0, 0, 0, 0)
    assert len(header) == header_size
    record = header + joints + parts + frames
    return (struct.pack('<I', count) + struct.pack('<%dI' % count, *[i * len(record) for i in range(count)]) +
            record * count)


# Two-byte codes: index 0x41 draws "A"; 0x8260 is left to the kanji font.
TWO_BYTE_CODES = {0x41: 0x8140, 0: 0x8150}

# Texts (state text 2 on).  2: the dialogue, up to a two-column choice into
# variable 2; 3: the choices, nested; 4 to 6: a jump by variable 6 to
# 5 + variable; 7: two-byte and kanji characters.
DRAWING_TEXTS = [
    b'\x0c\x03\x18\x00\x14\x0a\x10\x01\x12\x01\x13\x01$f Bienvenue !\x0d'
    b'\x1d, &m[mon fils]&f[ma fille], &x[??]choisis ton chemin parmi les voies.\x0d'
    b'Pieces : \x06\x05\x02\x0d\x0b\x01\x03\x00\x02\x01\x04\x0e\x12',
    b'Nord^^^^Sud\x0dEst^^^^Ouest',
    b'Le chemin \x07\x01\x06\x05',
    b'du nord.',
    b'du sud.',
    b'\x81\x40 et\x0d\x82\x60',
]
assert not any(b'Vorlak' in t for t in STATE_TEXTS + DRAWING_TEXTS), 'no text holds the hidden word'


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


def drawing_manifest():
    """What the tests read of the drawing data."""
    lines = ['member name %s' % MEMBER_NAME.decode()]
    lines += ['model box %d %d %d %d %d %d' % (-40, -80, -40, 40, 0, 40)]
    return lines


# --- The screens' blocks: the title, the area selection and game over ---------------------
#
# Game state 0 reads the title block, state 2 the area-selection block, state
# 9 the game-over block; the other states read the state block above.

STATE_BLOCKS = {0: 'title', 1: 'new-game', 2: 'area-select', 3: 'field', 4: 'naming', 5: 'card', 6: 'item-menu', 9: 'game-over'}
STATE_WORD = 64                # the state level's first texture word
TITLE_DESCRIPTOR = descriptor(6, 1, 0)
TITLE_SIZE = (256, 224)
# The title picture's four quarters: red, green, blue, yellow (console colours).
TITLE_REGIONS = [(31, 3, 3), (3, 31, 3), (3, 3, 31), (31, 31, 3)]
AREA_NAMES = [b'Vall\xe9e', b'For\xeat', b'Marais', b'Village', b'Collines', b'Lac', b'Grottes',
              b'Ruines', b'Montagne', b'Citadelle', b'Tour']
AREA_STARTS = [(a % 4, a % 3) for a in range(11)]
GAME_OVER_PLACE = (768, 256)
GAME_OVER_SIZE = (128, 224)    # 16-bit texels: 56 KB, within the staging area


def console_colour(r, g, b):
    return r | g << 5 | b << 10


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


def window_sheet_image():
    return tim4((0, 0), 16 * WINDOW_PIECE, WINDOW_PIECE,
                lambda u, v: window_piece_ink(u // 16, u % 16, v), WINDOW_PALETTE)


def strip_palette_image():
    return tim4((1008, 508), 4, 1, lambda u, v: 0, STRIP_PALETTE)


def window_sheet_table(word):
    return b''.join(sprite_descriptor(WINDOW_PIECE * n, 128, WINDOW_PIECE, WINDOW_PIECE, word) for n in range(16))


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


def screen_blocks(strict):
    return [build_title_block(strict), build_area_select_block(strict), build_game_over_block(strict),
            build_card_block(strict), build_naming_block(strict)]


def screen_images():
    return title_images() + [
        ('area-sheet', area_sheet_image(), 0), ('area-window-sheet', window_sheet_image(), 0),
        ('area-strip-palette', strip_palette_image(), 0), ('area-figure-texture', figure_texture(), 0),
        ('game-over-picture', game_over_picture(), 0)] + [(n, i, 0) for n, i in card_images()] + naming_images()


def screens_manifest():
    lines = ['title descriptor %d' % TITLE_DESCRIPTOR]
    lines += ['title region %d %d %d %d' % ((q,) + TITLE_REGIONS[q]) for q in range(4)]
    lines += ['area start %d %d %d' % (a, m, e) for a, (m, e) in enumerate(AREA_STARTS)]
    return lines



# --- The memory card screen (state 5) and the saves it lists ---------------------------
#
# The card block: texts 0-31 (0 and 20 two-answer questions into variable
# 63, the results waiting for a button), sprite table 0 the background, 1
# the card slot pictures, 2 the two labels, the glyph sheet (entry 2) and
# the digits (entry 3), 3 the window sheet.  Its images: the background,
# the slot and label cells, and the state block's sheets at their places.
# The base data's sprite table 0 gains the pointer (entry 24) and the card
# marker (entry 25).

T_PAGE_WAIT = 15
CARD_BACKGROUND_COLOUR = 0x2108
CARD_PARTS_PALETTE = [TRANSPARENT, 0x6318, 0x03FF] + [0x0421] * 13


def card_question(question, first, second):
    return (bytes([T_CLEAR, T_COUNTS, 0, 2]) + question + bytes([T_NEW_LINE]) + first + bytes([T_NEW_LINE]) +
            second + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE]))


def card_info(text, wait=False):
    return bytes([T_CLEAR]) + text + (bytes([T_PAGE_WAIT]) if wait else b'')


def card_texts():
    texts = [card_info(b'')] * 32
    texts[0] = card_question(b'Effacer ce fichier ?', b'Oui', b'Non')
    texts[1] = card_info(b'Choisissez une carte.')
    texts[2] = card_info(b'Lecture de la carte...')
    texts[5] = card_info(b'Aucun fichier sur cette carte.', True)
    texts[6] = card_info(b'Pas assez de place sur la carte.', True)
    texts[20] = card_question(b'Que faire de ce fichier ?', b'Copier', b'Effacer')
    texts[21] = card_info(b'Effacement demand\xe9.')
    texts[22] = card_info(b'Effacement en cours...')
    texts[23] = card_info(b"Le fichier n'a pas \xe9t\xe9 effac\xe9.", True)
    texts[24] = card_info(b'Choisissez la carte de destination.')
    texts[25] = card_info(b'C\'est la m\xeame carte.', True)
    texts[26] = card_info(b'Ce fichier existe d\xe9j\xe0 sur la carte.', True)
    texts[27] = card_info(b'Copie en cours...')
    texts[28] = card_info(b'La copie a \xe9chou\xe9.', True)
    texts[29] = card_info(b'Copie termin\xe9e.', True)
    texts[30] = card_info(b'Carte m\xe9moire')
    texts[31] = card_info(b'UTILITY ou EXIT ?')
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


# Three saves of the card screen's own besides the field's: classes 2, 3
# and 5, each icon one flat colour (every palette entry but 0), the last
# with three icon frames (frames 2 and 3 follow the header, over the
# record's first bytes).  Real headers and names made from the record.
CARD_SAVES = [(b'Roderic', 2, 0x001F, 1), (b'Ysolde', 3 | 8, 0x03E0, 1), (b'Sylvaine', 5 | 8, 0x7C00, 3)]


def card_save(name, class_byte, colour, frames):
    record = bytearray(8192)
    record[0:4] = b'SC' + bytes([0x10 | frames, 3])
    title = full_width(name.decode('latin-1') + 'L1').encode('shift_jis')
    record[4:4 + len(title)] = title
    struct.pack_into('<16H', record, 0x60, *([0] + [colour] * 15))
    record[0x80:0x100] = b'\x11' * 128
    if frames == 3:
        record[0x100:0x200] = b'\x55' * 256
    record[0x100:0x110] = name.ljust(16, b'\0')
    struct.pack_into('<H', record, 0x144, 1)
    record[0x150:0x154] = bytes([class_byte, 2, 0, 2 * (class_byte & 3)])
    struct.pack_into('<7h', record, 0x280, 40, 50, 60, 70, 80, 90, class_byte)
    record[0x1F00:0x1F04] = bytes([0, FIELD_AREA, FIELD_MAP, 0])
    image = seal_save(record, bytes(8192))
    return save_name(record), image


def card_saves():
    return [card_save(*s) for s in CARD_SAVES]


def card_manifest():
    return ['card-save %s %d %d' % (name, colour, frames)
            for (name, image), (_, _, colour, frames) in zip(card_saves(), CARD_SAVES)]


# --- Character creation (state 4): the naming block --------------------------------------
#
# Texts 0-399 of the naming text table: each step's text names its number
# (the question steps ask a two-answer choice into variable 63, answer 0
# "Oui"; the text steps wait for a button), class names 3-18, grid rows
# 20-27 (column c's character at 3c, plus 2 from column 5 on; row 7 the end
# row), default names 130-145 and the Shift-JIS title parts 77-85.  Header
# slot 7 names sixteen model sets (class byte c: a box textured with the
# icon image in palette c, its class's own colour), slot 27 sixteen motion
# sets (one joint and one part; set j has 2 + j frames), slot 25 the
# base-value table and slot 40 the eight class item sets (archive items).
# Image word 5 is the icon image: 4-bit, a whole 256 x 256 page, sixteen
# 16 x 16 icons each at the top left of its 64 x 64 cell of a 4 x 4 grid
# (icon c a bar c + 1 texels wide), a 256-colour table whose palette c
# (entries 16c to 16c + 15) is class byte c's colours.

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
        texts[n] = card_question(b'Question %d ?' % n, b'Oui', b'Non')
    for n in NAMING_WAITS:
        texts[n] = card_info(b'Texte %d.' % n, True)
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


# --- Field play: the field and new-game state blocks, area 2 and its map 1 -----------------
#
# Game state 3 reads the field block, state 1 the new-game block.  Model
# sets, motion sets and pictures of these blocks are archive items named by
# their list entries.  Map 1 of area 2 lies in no map set.  Its collision
# mesh (whole units, mesh y = minus object y) is a row of floors along z:
#
#   A  x 0..512, z -768..0     y 16   the start (leader at 256, 16, -384)
#   B  x 0..512, z 0..256      y 66   50 units up from A, behind riser AB
#   C  x 0..512, z 256..512    y 117  51 units up from B, behind riser BC
#   D  x 512..768, z -768..0   y 16   blocking (0x0800), east of A
#   R  x 0..512, z -1024..-768 the strict profile's ramp, y 16 at A to 56
#
# Every other edge is open: the map's flag byte 0x20 closes them; its 0x80
# clears the screen to the background colour each frame.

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
BLOW_ZONE = (1, 23, (400, 16, -384), (20, 40, 80))
BLOW_ENEMY = (600, 16, -384)
BLOW_GROUP = [(600, 0x4000 | 16, -384), BLOW_ENEMY]
BLOW_ENEMY_HP = 200
FACE_QUAD, FACE_BLOCKING = 0x0001, 0x0800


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


def collision_model(faces, layer=0):
    """A model of 16-byte collision faces: planes at 0x24, faces at 0x28,
    the vertex-to-face table at 0x30, vertices behind the header."""
    vertices = []
    records = []
    for corners, flags, *exit_byte in faces:
        indexes = []
        for (x, y, z) in corners:
            v = (x, -y, z)
            if v not in vertices:
                vertices.append(v)
            indexes.append(vertices.index(v))
        records.append((indexes, flags | FACE_QUAD, exit_byte[0] if exit_byte else 0))
    planes = b''
    for indexes, _, _ in records:
        v0, v1, v2 = (vertices[i] for i in indexes[:3])
        n = cross(tuple(b - a for a, b in zip(v0, v1)), tuple(b - a for a, b in zip(v0, v2)))
        scale = max(1, max(abs(c) for c in n) // 4096 + 1)
        planes += struct.pack('<4h', *(c // scale if c >= 0 else -((-c) // scale) for c in n), 0)
    vertex_bytes = b''.join(struct.pack('<4h', *v, 0) for v in vertices + [(0, 0, 0)] * (-len(vertices) % 3))
    face_bytes = b''.join(struct.pack('<4HHHHBB', *(indexes + [0] * (4 - len(indexes))), i, 0, flags, layer, exit_byte)
                          for i, (indexes, flags, exit_byte) in enumerate(records))
    planes_at = 0x40 + len(vertex_bytes)
    faces_at = planes_at + len(planes)
    table_at = faces_at + len(face_bytes)
    lists_at = table_at + 4 * len(vertices)
    lists, offsets = b'', []
    for v in range(len(vertices)):
        offsets.append(lists_at + len(lists))
        users = [i for i, (indexes, _, _) in enumerate(records) if v in indexes]
        lists += struct.pack('<%dh' % (len(users) + 1), *users, -1)
    lists += bytes(-len(lists) % 4)
    header = struct.pack('<HHHHHHHH8HI5I4xI', len(vertices), 0, len(records), 0, len(vertices), 0, 0, 0,
                         *([0] * 8), 0, planes_at, faces_at, 0, table_at, 0, 0)
    assert len(header) == 0x40
    return header + vertex_bytes + planes + face_bytes + struct.pack('<%dI' % len(offsets), *offsets) + lists


def with_face_list(model, faces):
    """The model with a list at 0x38 of two entries, the second a -1-ended
    list of s16 face numbers (the solid faces of a map object's model)."""
    at = len(model)
    numbers = struct.pack('<%dh' % (len(faces) + 1), *faces, -1)
    numbers += bytes(-len(numbers) % 4)
    list_at = at + len(numbers)
    model = bytearray(model + numbers + struct.pack('<3I', 0, at, 0xFFFFFFFF))
    struct.pack_into('<I', model, 0x38, list_at)
    return bytes(model)


def sprite_image():
    """The map object's sprite: a 32 x 32 square, colour 1 ringed by 2."""
    ring = lambda u, v: 2 if u in (0, 31) or v in (0, 31) else 1
    return tim4((0, 0), 32, 32, ring, [TRANSPARENT, 0x7C1F, 0x03FF] + [0x0421] * 13)

SPRITE_DESCRIPTOR_WORD = 192       # the map level's first texture word


def map_descriptor():
    return bytes([255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255])


# The field's HUD: the drawing data's images, and sprite tables 14 the
# glyphs, 15 the digits, 16 the message windows' sheet and 17 the HUD's
# marks (cells of the window sheet); of the tables before them the question's
# (FIELD_SPRITE_SHEETS) are its own, the others repeat the window sheet.
FIELD_HUD_SHEETS = 14
FIELD_HUD_MARKS = 25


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
    b.add_list(SLOT_ENTRIES, [(b.archive_entry('area-2' if a == FIELD_AREA else 'area-small'), b'') for a in range(11)])
    b.add_list(SLOT_TEXTS, text_list(b, field_texts()))
    add_panel_lists(b)
    add_spell_table(b)
    return b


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


def entry_point(x, y, z, faces):
    return struct.pack('<BBHhhh3h4hh6x', 0, 0, 0xFFFF, x, y, z, 0, 0, 0, *faces, -1)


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
    b.add_list(SLOT_GROUPS, [(b.put(objects), b''), (b.put(door_group()), b'')])
    groups = [enemy_group(ENEMY_PLACE), enemy_group(*BLOW_GROUP)]
    b.add_list(SLOT_ENEMY_GROUPS, [(b.put(group), b'') for group in groups])
    b.slots[slot_index(SLOT_ENTRY_POINTS)] = b.put(entry_point(*FIELD_START, (0, -1, -1, -1)) +
                                                   entry_point(*FIELD_START, (-1, -1, -1, -1)) +
                                                   exit_entry_point() + door_entry_point())
    b.slots[slot_index(SLOT_MAP_FLAGS)] = b.put(bytes([0x20 | 0x80, 0, 0, 0]))
    b.slots[slot_index(SLOT_ENEMY_ENTRIES)] = b.put(bytes([0, 0, 0, 0, 0, 0, 0, 0]))
    b.slots[slot_index(SLOT_ENEMY_KINDS)] = b.put(enemy_kind(BLOW_ENEMY_HP))
    b.slots[slot_index(SLOT_LIGHTING)] = b.put(struct.pack('<4x3h3h', 0, 1024, 0, 128, 128, 128))
    b.add_list(SLOT_DESCRIPTORS, [(b.put(map_descriptor()), b''), (b.put(door_descriptor()), b'')])
    b.add_list(SLOT_MAP_SOUNDS, [(b.put(bytes(DOOR_SOUNDS)), b'')])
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


def save_name(record):
    """"Orvel-Saving" and seven characters from the record's hash: of the
    name bytes, seven signed base values and four class bytes, each step
    h = (h + v) * 2; then five bits a character (64 + h % 32, the backslash
    turned "7"), h shifted right keeping its sign."""
    h = 0
    values = list(record[0x100:0x110]) + list(struct.unpack_from('<7h', record, 0x280)) + list(record[0x150:0x154])
    for v in values:
        h = ((h + v) * 2) & 0xFFFFFFFF
    out = ''
    for _ in range(7):
        c = (h & 31) + 64
        out += '7' if c == 92 else chr(c)
        h = (((h - (1 << 32)) if h & 0x80000000 else h) >> 5) & 0xFFFFFFFF
    return 'Orvel-Saving' + out


def full_width(text):
    """Printable ASCII in its full-width forms, anything else the full-width space."""
    return ''.join(chr(ord(c) + 0xFEE0) if '!' <= c <= '~' else '\u3000' for c in text)


SAVE_ICON_COLOURS = (0x0000, 0x7C1F)   # transparent, magenta


def finish_save(block):
    """The whole save file of a record: the card header ("SC", one icon
    frame, three blocks; a Shift-JIS title of the name ending in the
    full-width "Ｌ０" that saves in play put the level behind; a flat icon),
    the file name made from the record's hash at 0x1FD0, the checksum (the
    sum of bytes 0-0x1FFB taken as signed bytes) at 0x1FFC, an empty item
    store, the tail copy at 0x3F00 and the item-name list holding the names
    of the items up to the first empty slot."""
    block[0:4] = b'SC\x11\x03'
    name = block[0x100:0x110].rstrip(b'\0').decode('latin-1')
    title = full_width(name + ' L0').encode('shift_jis')[:64]
    block[4:0x60] = title.ljust(0x5C, b'\0')
    struct.pack_into('<16H', block, 0x60, *(SAVE_ICON_COLOURS + (0,) * 14))
    block[0x80:0x100] = bytes([0x11]) * 128
    names = bytearray(8192)
    for slot in range(10):
        item = block[0x300 + 640 * slot:0x310 + 640 * slot]
        if item[0] == 0:
            break
        names[16 * slot:16 * slot + 16] = item
    return seal_save(block, names)


def seal_save(block, names):
    """The file of a record with its header in place: the hashed name at
    0x1FD0, the checksum at 0x1FFC, an empty item store, the tail copy at
    0x3F00 and the item-name list."""
    block[0x1FD0:0x1FE4] = save_name(block).encode().ljust(20, b'\0')
    total = sum(b - 256 if b >= 128 else b for b in block[:0x1FFC])
    struct.pack_into('<i', block, 0x1FFC, total)
    image = bytes(block) + bytes(7936) + bytes(block[0x1F00:0x2000]) + bytes(names)
    assert len(image) == 3 * 8192
    return image


def field_save_name():
    return save_name(field_save())


ATTACK_BUTTONS, FIELD_SAVE_ATTACK = 0x1FC0, 0x2000


def field_save():
    """A save file (three 8192-byte blocks) of a class-0 character whose
    journey enters area 2, map 1 at entry point 0: progress flag 0."""
    block = bytearray(member_block())
    block[0x100 + 0x50] = 0
    block[0x1F00] = 0
    block[0x1F01:0x1F04] = bytes([FIELD_AREA, FIELD_MAP, 0])
    # The attack button: Circle (the first key set's left Shift), so that
    # Enter, which answers the field's questions, does not strike.
    struct.pack_into('<H', block, ATTACK_BUTTONS, FIELD_SAVE_ATTACK)
    add_blow_trigger(block)
    add_journey(block)
    return finish_save(block)


# The field save's blows deal the same damage each time: luck 0 (the
# spreads draw `random % 1`) and critical chance 0 (derived from the luck
# and growth 3).  After each blow its weapon's trigger (event 3) slows its
# bearer: TempBlock byte 60 = 0, select party member 0 (op 16), status
# effect 7 (op 18); an effect power of 20000 that no physical roll resists.
BLOW_TRIGGER_EVENT, BLOW_TRIGGER_AT, BLOW_EFFECT_POWER = 3, 0x8C, 20000
BLOW_TRIGGER = bytes([11, 60, 0, 0, 16, 0, 60, 18, 7, 255])


def add_blow_trigger(block):
    for at in (0x12C, 0x12E, 0x28C, 0x28E, 0x2A6):    # luck, critical, their bases, growth 3
        struct.pack_into('<h', block, at, 0)
    item = 0x300
    struct.pack_into('<h', block, item + 0x20 + 2 * 10, BLOW_EFFECT_POWER)   # +0x34
    struct.pack_into('<HH', block, item + 0x82, BLOW_TRIGGER_AT, BLOW_TRIGGER_EVENT)
    block[item + BLOW_TRIGGER_AT:item + BLOW_TRIGGER_AT + len(BLOW_TRIGGER)] = BLOW_TRIGGER


def add_journey(block):
    """The journey a save carries besides its place: byte i of variable
    block n (0x1D00 + 64n) is n * 16 + i % 16, and map marker n (0x1F04 +
    8n) has x n + 1, z -(n + 1), the low half of its word 0x0200 | n and a
    fourth 16-bit word 0x7777, which no load takes."""
    for n in range(8):
        block[0x1D00 + 64 * n:0x1D40 + 64 * n] = bytes(n * 16 + i % 16 for i in range(64))
        struct.pack_into('<hhHH', block, 0x1F04 + 8 * n, n + 1, -(n + 1), 0x0200 | n, 0x7777)


def field_blocks(strict):
    return [build_field_block(strict), build_area_block(strict), build_map_block(strict),
            build_new_game_block(strict)] + small_map_blocks(strict)


def field_items(strict):
    ground = collision_model(collision_faces(strict))
    solid = with_face_list(collision_model(solid_box_faces()), list(range(6)))
    drawn = with_face_list(mesh(BOX, 5), [])
    door_solid, door_drawn = door_models()
    return [
        ('field-characters', model_set([mesh(BODY, 5), mesh(HEAD, 7)], MODEL_PAGE << 16)),
        ('field-shared', model_set([mesh(BOX, 5)], MODEL_PAGE << 16)),
        ('map-collision', model_set([ground], 0)),
        ('map-object-model', model_set([drawn, door_drawn], MODEL_PAGE << 16)),
        ('map-object-collision', model_set([solid, door_solid], 0)),
        ('field-sprite', sprite_image()),
        ('field-motions', motion_set()),
    ] + character_picture_items() + small_map_items()


# --- Map set 4's door: a rising door the party enters the map through -----------------
#
# Area 2's map 0 (map set 4) is the field map's block.  Its entry point 3 is
# of map variant 1, whose descriptor (no music) places group 1: door R, a
# rising door (type 1) of model 1, a box 80 across, 40 deep and 150 high
# with a collision part (kind 0x81: solid), in state 200 (a room-exit
# door, placement word A) and room-exit mode 1 (word B).  The entry point
# stands inside the door's box, so the leader touches it at once; R lies
# clear of the zones and the solid object, and a walk north leaves it by
# more than 300 units on floor A.  Map sounds 0 and 1 (the door's open and
# close sounds, slot 0xA8) are base samples 44 and 50: 1400 and 1550 Hz.
# The door save enters there.

SLOT_MAP_SOUNDS = 0xA8
DOOR_PLACE = (460, 16, -700)
DOOR_HALF_X, DOOR_HALF_Z, DOOR_HEIGHT = 40, 20, 150
DOOR_MODEL, DOOR_TYPE, DOOR_KIND = 1, 1, 0x81
DOOR_STATE, DOOR_MODE = 200, 1
DOOR_GROUP, DOOR_VARIANT, DOOR_ENTRY_POINT = 1, 1, 3
DOOR_SOUNDS = (44, 50)
DOOR_SAVE_FOLDER = 'door'


def door_models():
    """Door R's collision model (every face solid) and its drawn box."""
    solid = with_face_list(collision_model(box_collision_faces(DOOR_HALF_X, DOOR_HALF_Z, DOOR_HEIGHT)),
                           list(range(6)))
    drawn = mesh(box_faces(-DOOR_HALF_X, -DOOR_HEIGHT, -DOOR_HALF_Z, DOOR_HALF_X, 0, DOOR_HALF_Z), 5)
    return solid, with_face_list(drawn, [])


def door_group():
    entry = struct.pack('<I3h3h8xhhBBBB', DOOR_KIND, *DOOR_PLACE, 0, 0, 0, DOOR_STATE, DOOR_MODE,
                        DOOR_MODEL, DOOR_TYPE, 0, 0)
    return entry + struct.pack('<i', -1) + bytes(28)


def door_entry_point():
    """Entry point 3: inside the door, on floor A (face 0), of variant 1."""
    point = bytearray(entry_point(*DOOR_PLACE, (0, -1, -1, -1)))
    point[0] = DOOR_VARIANT
    return bytes(point)


def door_descriptor():
    descriptor = bytearray(map_descriptor())
    descriptor[6] = DOOR_GROUP
    return bytes(descriptor)


def door_save():
    """The field save entering area 2's map 0 through the door."""
    block = bytearray(field_save()[:8192])
    block[0x1F01:0x1F04] = bytes([FIELD_AREA, 0, DOOR_ENTRY_POINT])
    return finish_save(block)


def door_manifest():
    return ['field door %d %d %d' % DOOR_PLACE, 'field door-sounds %d %d' % DOOR_SOUNDS,
            'save door %s\\%s' % (DOOR_SAVE_FOLDER, field_save_name())]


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


def enemy_kind(hp=40):
    """Level 3, HP `hp`, 5 MP, a footprint 40 units square, 90 high."""
    kind = bytearray(96)
    kind[0:6] = b'Gobelo'
    struct.pack_into('<HHhh', kind, 0x10, 3, 10, hp, 5)
    struct.pack_into('<4h', kind, 0x1C, 40, 90, 40, 0)
    return bytes(kind)


def enemy_group(*places):
    """A group of enemies of kind 0 at `places`, heading 0."""
    entries = b''.join(struct.pack('<I3h3hiiII', 0, *place, 0, 0, 0, -1, -1, 0, 0) for place in places)
    return entries + struct.pack('<i', -1) + bytes(28)


def small_map_blocks(strict):
    area = Block('area-small', strict)
    small = area.archive_entry('map-small')
    maps = [(small, b'')] * 16
    if strict:
        area.pad_to(area.list_offset + 4)
    area.add_list(SLOT_ENTRIES, maps)
    area.add_list(SLOT_CODE_MODULES, [(area.archive_entry('sector-zero'), b'')])

    b = Block('map-small', strict)
    mesh_entry = b.archive_entry('small-map-collision')
    if strict:
        b.pad_to(b.list_offset + 4)
    b.add_list(SLOT_MODEL_LIST_1, [(mesh_entry, word(0))])
    b.add_list(SLOT_ENEMY_GROUPS, [(b.put(enemy_group(SMALL_MAP_ENEMY)), b'')])
    b.slots[slot_index(SLOT_ENTRY_POINTS)] = b.put(entry_point(*SMALL_MAP_ENTRY, (0, -1, -1, -1)))
    b.slots[slot_index(SLOT_MAP_FLAGS)] = b.put(bytes([0x20, 0, 0, 0]))
    b.slots[slot_index(SLOT_ENEMY_ENTRIES)] = b.put(bytes(8))
    b.slots[slot_index(SLOT_ENEMY_KINDS)] = b.put(enemy_kind())
    b.slots[slot_index(SLOT_LIGHTING)] = b.put(struct.pack('<4x3h3h', 0, 1024, 0, 128, 128, 128))
    descriptor = bytes([255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 255, 255, 255])
    b.add_list(SLOT_DESCRIPTORS, [(b.put(descriptor), b'')])
    b.slots[slot_index(SLOT_BACKGROUNDS)] = b.put(bytes([0, 0, 64, 0]))
    b.add_list(SLOT_STATIC_MODELS, [(b.put(bytes([255, 255, 255, 0])), b'')])
    b.slots[slot_index(SLOT_VIEW_LIMITS)] = b.put(struct.pack('<2h', 200, 800))
    if strict:
        b.tail = b'\x33' * 2
    return [area, b]


SOLID_HALF, SOLID_HEIGHT = 40, 80


def solid_box_faces():
    """The solid map object's box: 80 across and 80 high."""
    return box_collision_faces(SOLID_HALF, SOLID_HALF, SOLID_HEIGHT)


def box_collision_faces(hx, hz, t):
    """A box standing on its origin (object units, y up), 2hx by 2hz across
    and t high, each face in perimeter order with its normal (V1 - V0) x
    (V2 - V0) in mesh coordinates (y down) pointing out of the box."""
    quads = [
        [(-hx, t, -hz), (hx, t, -hz), (hx, t, hz), (-hx, t, hz)],      # top
        [(-hx, 0, -hz), (hx, 0, -hz), (hx, 0, hz), (-hx, 0, hz)],      # bottom
        [(hx, 0, -hz), (hx, t, -hz), (hx, t, hz), (hx, 0, hz)],        # east
        [(-hx, 0, -hz), (-hx, t, -hz), (-hx, t, hz), (-hx, 0, hz)],    # west
        [(-hx, 0, hz), (-hx, t, hz), (hx, t, hz), (hx, 0, hz)],        # north
        [(-hx, 0, -hz), (-hx, t, -hz), (hx, t, -hz), (hx, 0, -hz)],    # south
    ]
    faces = []
    for quad in quads:
        m = [(x, -y, z) for x, y, z in quad]
        centre = [sum(c) / 4 for c in zip(*m)]
        n = cross(tuple(b - a for a, b in zip(m[0], m[1])), tuple(b - a for a, b in zip(m[0], m[2])))
        outward = sum(a * (c - d) for a, c, d in zip(n, centre, (0, -t / 2, 0)))
        if outward < 0:
            quad = list(reversed(quad))
        faces.append((quad, 0))
    return faces


def field_manifest():
    lines = ['field start %d %d %d' % FIELD_START, 'field area %d map %d' % (FIELD_AREA, FIELD_MAP)]
    lines += ['field sprite-object %d %d %d' % SPRITE_OBJECT, 'field solid-object %d %d %d' % SOLID_OBJECT]
    lines += ['field zone %d %d %d %d %d %d %d %d' % ((k, s) + c + h)
              for k, s, c, h in FIELD_ZONES + [QUESTION_ZONE, BLOW_ZONE]]
    lines += ['field blow-enemy %d %d %d hp %d' % (BLOW_ENEMY + (BLOW_ENEMY_HP,))]
    return lines + question_manifest() + door_manifest() + ['save field %s' % field_save_name()]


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
ANSWER_VARIABLE = 63
QUESTION_FLAG = (0, 0x01)          # FLAG byte, bit
CAMERA_EYE_GOAL = (200, -300, 1400)
CAMERA_MOVE_FRAMES, CAMERA_WAIT_FRAMES, CAMERA_RETURN_FRAMES = 30, 20, 20
OFFER_ITEM_NAME = b'Baie rouge'
ITEM_IDENTIFIED = 0x8000

# Message text codes.
T_END, T_COUNTS, T_FREEZE, T_BUTTON_WAIT, T_SCRIPT, T_CLEAR, T_NEW_LINE = 0, 2, 8, 9, 10, 12, 13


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


# Field texts: 170 the offer's head (the choices, then the item's name
# follows), 171 whose first 8 bytes end the take-it question.
OFFER_HEAD, OFFER_QUESTION_END = 170, 171


def field_texts():
    texts = STATE_TEXTS + [b''] * (OFFER_HEAD - len(STATE_TEXTS))
    # The head is read up to its first zero byte: no zero operand in it (the
    # offer freezes the world itself).
    head = bytes([T_CLEAR, T_COUNTS, 1, 2]) + b'Oui' + bytes([T_NEW_LINE]) + b'Non' + \
        bytes([T_NEW_LINE]) + b'Prendre : '
    assert 0 not in head
    end = b'?' + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE, T_FREEZE, 1, T_END, T_END, T_END])
    assert len(end) == 8
    return add_member_page_texts(add_system_menu_texts(texts + [head, end]))


# The system menu's field texts: 188 the save tab's top choice, 190 and the
# two-answer question 240 (answer in TEMP 63, 0 "Oui") quitting, 223 the tab's
# list window, 241 the member choice, 243-245 the card, 253 and 254 around a
# character's name when its save is missing, 257 the save found, 258 a
# failed save, 259 a save that another game wrote.  Texts that report an
# end wait for the player.
SYSTEM_MENU_TEXTS = {
    188: b'Sauvegarder ou quitter ?',
    190: b'Retour au titre.',
    223: b'Sauvegarde',
    240: bytes([T_CLEAR, T_COUNTS, 0, 2]) + b'Quitter la partie ?' + bytes([T_NEW_LINE]) + b'Oui' +
         bytes([T_NEW_LINE]) + b'Non' + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE]),
    241: b'Qui faut-il sauvegarder ?',
    243: b'Acc\xe8s \xe0 la carte...',
    244: b'Erreur de carte.' + bytes([T_PAGE_WAIT]),
    245: b'Pas de carte.' + bytes([T_PAGE_WAIT]),
    253: b'Pas de sauvegarde pour ',
    254: b'.' + bytes([T_PAGE_WAIT]),
    257: b'Sauvegarde trouv\xe9e.',
    258: b'La sauvegarde a \xe9chou\xe9.' + bytes([T_PAGE_WAIT]),
    259: b"Sauvegarde d'une autre partie." + bytes([T_PAGE_WAIT]),
}


def add_system_menu_texts(texts):
    texts = texts + [b''] * (max(SYSTEM_MENU_TEXTS) + 1 - len(texts))
    for n, text in SYSTEM_MENU_TEXTS.items():
        texts[n] = text
    return texts


# The member and party pages' field texts: 175-187 the help lines, 197-199
# the bin, an unidentified item and an unknown spell, 200-207 the class
# names, 216 and 218 around the member panel's name and class, 220-222 the
# party tabs' titles, 230-236 the hunter's labels, 320 the first title.
MEMBER_PAGE_TEXTS = {
    175: b'Jeter quoi ?', 176: b'Objet \xe9quip\xe9.' + bytes([T_PAGE_WAIT]), 177: b'Jeter cet objet.',
    178: bytes([T_CLEAR, T_COUNTS, 0, 2]) + b'Le jeter ?' + bytes([T_NEW_LINE]) + b'Oui' + bytes([T_NEW_LINE]) +
         b'Non' + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE]),
    179: b'Quel emplacement ?', 180: b'Etat. ', 181: b'Objets', 182: b'Equipement', 183: b'Sorts',
    184: b'R\xe9glages', 185: b'Objets cl\xe9s', 186: b'Embl\xe8mes', 187: b'Formation',
    197: b'Poubelle', 198: b'Objet inconnu', 199: b'Sort inconnu',
    216: b'', 218: b'',
    220: b'Objets cl\xe9s : ', 221: b'Embl\xe8mes', 222: b'Formation',
    320: b'Aventurier',
}
MEMBER_PAGE_TEXTS.update({200 + c: name for c, name in enumerate(
    [b' Guerrier', b' Pr\xeatre', b' Voleur', b' Mage', b' Chasseur', b' Sage', b' Chevalier', b' Moine'])})
MEMBER_PAGE_TEXTS.update({230 + i: b'Piste %d' % i for i in range(7)})


def add_member_page_texts(texts):
    texts = texts + [b''] * (max(MEMBER_PAGE_TEXTS) + 1 - len(texts))
    for n, text in MEMBER_PAGE_TEXTS.items():
        if not texts[n]:
            texts[n] = text
    return texts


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


def question_manifest():
    lines = ['question text %d answer-variable %d answer-script %d yes-script %d' %
             (QUESTION_TEXT, ANSWER_VARIABLE, ANSWER_SCRIPT, YES_SCRIPT)]
    lines += ['question flag %d %d' % QUESTION_FLAG]
    lines += ['question camera-eye %d %d %d' % CAMERA_EYE_GOAL]
    lines += ['question camera-frames %d %d %d' % (CAMERA_MOVE_FRAMES, CAMERA_WAIT_FRAMES, CAMERA_RETURN_FRAMES)]
    lines += ['question item %s' % OFFER_ITEM_NAME.hex()]
    return lines


# --- The item menu (state 6) and the saves its viewer and auction read ----------------
#
# The item-menu block: texts 9 (a refused file), 13 (the title), 50 (the
# main menu's help), 57-61 (the auction's steps, a tie, a full bag) and 62
# (a refused write-back); sprite tables 0 (entry 0 the backdrop, 6 the
# equipped mark, 48 the property icons), 2 the portraits by class byte, 3
# the item icon strip, 5 the panels (48 the bid panel), 14-17 the field's
# glyphs, digits, window sheet and marks; panel list 0 (slot 0xCC) the
# pictures beside the windows.  The menu's windows are plain until a text
# shows their frame and background (codes 18 and 19): every text does.

ITEM_MENU_STATE = 6
ITEM_MENU_TEXTS = {9: b'Fichier illisible.', 13: b'Objets', 50: b'Que faire ?', 57: b'Qui vend ?',
                   58: b'Quel objet ?', 59: b'Ench\xe9rissez !', 60: b'Ex aequo !', 61: b'Sac plein !',
                   62: b'Rien n\'a \xe9t\xe9 \xe9crit.' + bytes([T_PAGE_WAIT])}
ITEM_MENU_PANELS = [(0, 1, -8, -8), (1, 2, -8, -8)]
ITEM_SAVE_FOLDER = 'items'
T_FRAME_SHOWN, T_BACKGROUND_SHOWN = 18, 19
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


def item_record(name, flags, price, count=1, trigger=0, colour=0x03E0):
    """A 640-byte item: name, count, flags, trigger event, price, a colour
    table and a flat icon of colour 1."""
    record = bytearray(640)
    record[0:16] = name.ljust(16, b'\0')
    struct.pack_into('<HH', record, 0x10, count, flags)
    struct.pack_into('<H', record, 0x84, trigger)
    struct.pack_into('<h', record, 0x88, price)
    struct.pack_into('<16H', record, 0x140, *([0, colour] + [colour] * 14))
    record[0x160:0x280] = b'\x11' * 288
    return bytes(record)


WEAPON, SHIELD, RING, USABLE = 0x8100, 0x8200, 0x0800, 0x1000
POTION = (b'Potion', USABLE, 10, 5, 3)
# (name, class byte, money, items, equipment slot 1's item, stored items)
ITEM_SAVES = [
    (b'Aubrey', 2, 5000, [(b'Epee', WEAPON, 1200), POTION, (b'Bouclier', SHIELD, 300), (b'Anneau', RING, 600)], 2,
     [(b'Potion', USABLE, 10, 7, 3)]),
    (b'Bertrand', 0, 1250, [POTION], 255, []),
    (b'Celeste', 5, 0, [(b'Dague', WEAPON, 400)], 255, []),
    (b'Dorian', 3, 99990, [(b'Baton', WEAPON, 800)], 255, []),
]


def item_save(name, class_byte, money, items, equipped, stored):
    block = bytearray(member_block())
    block[0x100:0x110] = name.ljust(16, b'\0')
    block[0x150] = class_byte
    struct.pack_into('<I', block, 0x26C, money)
    block[0x2B0:0x2B5] = bytes([255, equipped, 255, 255, 255])
    block[0x300:0x300 + 640 * 10] = bytes(640 * 10)
    for slot, item in enumerate(items):
        block[0x300 + 640 * slot:0x300 + 640 * (slot + 1)] = item_record(*item)
    image = bytearray(finish_save(block))
    for slot, item in enumerate(stored):
        image[0x2000 + 640 * slot:0x2000 + 640 * (slot + 1)] = item_record(*item)
    return save_name(block), bytes(image)


def item_saves():
    """The four sound saves, then one whose checksum is wrong, one of one
    block and one of six."""
    saves = [item_save(*s) for s in ITEM_SAVES]
    name, image = item_save(b'Edmee', 1, 300, [POTION], 255, [])
    bad = bytearray(image)
    bad[0x200] ^= 1
    saves.append((name, bytes(bad)))
    name, image = item_save(b'Fabien', 4, 10, [], 255, [])
    saves.append((name, image[:8192]))
    name, image = item_save(b'Gaspard', 6, 20, [], 255, [])
    saves.append((name, image + bytes(3 * 8192)))
    return saves


def item_menu_manifest():
    return ['item-save %s\\%s %d' % (ITEM_SAVE_FOLDER, name, len(image)) for name, image in item_saves()]


# --- The pause menu's fixture party -----------------------------------------------------
#
# Three saves in saves/party, made from the field save: a fighter at exactly
# half its HP with a weapon (slot 0) and armour (slot 1) equipped and a ring
# (kind 0x800) carried; a priest of school 1 knowing spells 0 and 2 (spell
# page 0) and 5 and 9 (page 1), with a stack of three potions (usable and
# counted; use script: use one up at 100 %, HP + 50) and an unidentified
# item, whose menu button (+0x1FCA) is 0x1000; a hunter (class 4, school 6)
# with the counts of its seven entries.  An item's flag bits 0-7 name the
# classes that may use it; the equip mask (+0x112) is 1 << class.
#
# The field block gains the spell table (slot 0x9C, a row of 48-byte records
# per school: name, cost at +20, property bytes counted at +31 from +32) and
# a model set of its own with a third model (the map tab's party, entry 2);
# the map block a 256 x 256
# picture in four coloured quadrants (its sprite sheet 0, entry 0) and the
# base data, at texture word 18, the emblem picture: ten cells, cell i of
# emblem i, one colour each.

PARTY_SAVE_FOLDER = 'party'
# The field's digits are inked white (palette entry 5) so that the colour a
# page draws a number with shows on screen as it stands: the status page's
# points at half (r = 127) come out yellow, full ones white.
FIELD_DIGITS, FIELD_DIGIT_INK = 'field-digit-sheet', 5
# Member 0's flag block (+0x2E0): emblems 0 and 3 and flag 12, the emblem
# tab.
MEMBER_FLAGS_AT, FIGHTER_FLAGS = 0x2E0, (0x09, 0x10)
# Its saved item block (+0x1DC0, the event scripts' fourth block, and its
# partner 0x100 on): key items 0-2, the bits of its first 32-bit word.
SAVED_ITEM_BLOCK_AT, FIGHTER_KEY_ITEMS = 0x1DC0, 0x07
SLOT_SPELL_TABLE = 0x9C
SCHOOL_SPELLS = [29, 24, 20, 1, 1, 1, 38]
SPELL_COST_BASE = 3
SPELL_PROPERTIES = bytes([0x10, 0x30])
PRIEST_SCHOOL, PRIEST_SPELLS = 1, (0, 2, 5, 9)
HUNTER_SCHOOL, HUNTER_COUNTS = 6, (3, 0, 7, 12, 1, 0, 99)
POTION_NAME, POTION_STACK, POTION_HEAL = b'Potion', 3, 50
MENU_BUTTON_AT, PRIEST_MENU_BUTTON = 0x1FCA, 0x1000
ITEM_USABLE, ITEM_COUNTED = 0x1000, 0x2000
FIGHTER_HP = (200, 100)
PARTY_PICTURE_PAGE, PARTY_PICTURE_ROW = 15, 22    # page 13 takes the message windows' text strips
EMBLEM_PAGE, EMBLEM_ROW, EMBLEM_WORD = 13 | 16, 23, 18
# The map picture's quadrants: top left red, top right green, bottom left
# blue, bottom right yellow (palette entries 1-4).
MAP_PICTURE_COLOURS = [TRANSPARENT, 0x001F, 0x03E0, 0x7C00, 0x03FF] + [WHITE] * 11
# Emblem cells as the emblem tab cuts them (u, v of 32 x 32 cells 0-8); the
# picture is 128 x 208 texels, palette entry 1 + i in cell i.
EMBLEM_CELLS = [(0, 112), (32, 112), (64, 112), (96, 112), (0, 144), (32, 144), (64, 144), (96, 144), (64, 176)]
EMBLEM_COLOURS = [TRANSPARENT, 0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7C1F, 0x7FE0, 0x421F, 0x4210, 0x2A5F] + [WHITE] * 6


def spell_record(school, k):
    record = bytearray(48)
    name = b'Sort %d-%d' % (school, k)
    record[0:len(name)] = name
    record[20] = SPELL_COST_BASE + k
    record[0x1E] = 1                                   # magic divisor
    record[31] = len(SPELL_PROPERTIES)
    record[32:32 + len(SPELL_PROPERTIES)] = SPELL_PROPERTIES
    return bytes(record)


def add_spell_table(b):
    rows = [b.put(b''.join(spell_record(s, k) for k in range(n))) for s, n in enumerate(SCHOOL_SPELLS)]
    b.add_list(SLOT_SPELL_TABLE, [(row, b'') for row in rows])


def party_model():
    return mesh(box_faces(-16, -16, -16, 16, 0, 16), 5)


def map_picture():
    return tim4((0, 0), 256, 256, lambda u, v: 1 + (u >= 128) + 2 * (v >= 128), MAP_PICTURE_COLOURS)


def emblem_picture():
    def ink(u, v):
        for i, (cu, cv) in enumerate(EMBLEM_CELLS):
            if cu <= u < cu + 32 and cv <= v < cv + 32:
                return 1 + i
        return 0
    return tim4((0, 0), 128, 208, ink, EMBLEM_COLOURS)


def add_map_picture(b, textures):
    """The map picture behind the map block's textures, and sprite sheet 0
    naming it (the map tab sets its rectangle)."""
    textures.append((b.archive_entry('map-picture'), word(descriptor(PARTY_PICTURE_PAGE, PARTY_PICTURE_ROW, 0))))
    picture = b.put(sprite_descriptor(0, 0, 0, 0, SPRITE_DESCRIPTOR_WORD + len(textures) - 1))
    b.add_list(SLOT_SPRITE_SHEETS, [(picture, b'')])


def with_emblem_picture(b, textures):
    """The base data's texture list padded with its first entry up to the
    emblem picture's word."""
    return textures + [textures[0]] * (EMBLEM_WORD - len(textures)) + \
        [(b.archive_entry('emblem-picture'), word(descriptor(EMBLEM_PAGE, EMBLEM_ROW, 0)))]


def field_digits():
    palette = SHEET_PALETTE[:FIELD_DIGIT_INK] + [WHITE] + SHEET_PALETTE[FIELD_DIGIT_INK + 1:]
    return tim4((0, 0), 10 * DIGIT_CELL[0], DIGIT_CELL[1],
                lambda u, v: FIELD_DIGIT_INK if digit_cell_ink(u // 8, u % 8, v) else 0, palette)


def party_items():
    return [('map-picture', map_picture()), ('emblem-picture', emblem_picture()), (FIELD_DIGITS, field_digits()),
            ('field-party-models', model_set([mesh(BODY, 5), mesh(HEAD, 7), party_model()], MODEL_PAGE << 16))]


def party_member(name, class_byte, school, hp):
    block = bytearray(field_save()[:8192])
    block[0x100:0x110] = name.ljust(16, b'\0')
    block[0x150] = class_byte
    struct.pack_into('<H', block, 0x112, 1 << class_byte)
    struct.pack_into('<h', block, 0x148, hp[0])
    struct.pack_into('<h', block, 0x14C, hp[1])
    block[0x2B5] = school
    block[0x2B6] = 0
    return block


def party_item(block, slot, name, flags, count=1):
    at = 0x300 + 640 * slot
    item = bytearray(640)
    item[0:16] = name.ljust(16, b'\0')       # its first byte is the present flag
    struct.pack_into('<HH', item, 0x10, count, flags)
    struct.pack_into('<HHH', item, 0x80, 0xFFFF, 0xFFFF, 0xFFFF)
    struct.pack_into('<16H', item, 0x140, TRANSPARENT, *([0x7FFF] * 15))
    block[at:at + 640] = item
    return at


def fighter_save():
    """The weapon is the field save's own item 0 (its blow trigger kept)."""
    block = party_member(b'Orvel', 0, 0, FIGHTER_HP)
    fighter = ITEM_IDENTIFIED | 1
    party_item(block, 1, b'Cotte', fighter | 0x200)
    party_item(block, 2, b'Anneau', fighter | 0x800)
    struct.pack_into('<H', block, 0x300 + 0x12, fighter | 0x100)
    block[0x2B0:0x2B5] = bytes([0, 1, 255, 255, 255])
    block[MEMBER_FLAGS_AT:MEMBER_FLAGS_AT + 2] = bytes(FIGHTER_FLAGS)
    for at in (SAVED_ITEM_BLOCK_AT, SAVED_ITEM_BLOCK_AT + 0x100):
        struct.pack_into('<I', block, at, FIGHTER_KEY_ITEMS)
    return finish_save(block)


def priest_save():
    block = party_member(b'Ysolde', 1, PRIEST_SCHOOL, (100, 40))
    block[0x300:0x300 + 640 * 10] = bytes(640 * 10)
    potion = party_item(block, 0, POTION_NAME, ITEM_IDENTIFIED | ITEM_USABLE | ITEM_COUNTED | 2, POTION_STACK)
    script = bytes([0, 100, 5, 0x4C, 0x41, POTION_HEAL, 255])
    struct.pack_into('<H', block, potion + 0x80, 0x8C)
    block[potion + 0x8C:potion + 0x8C + len(script)] = script
    party_item(block, 1, b'Fiole', 2)                  # not identified
    block[0x2B0:0x2B5] = bytes([255] * 5)
    known = 0x160 + 8 * PRIEST_SCHOOL
    for k in PRIEST_SPELLS:
        block[known + k // 8] |= 1 << k % 8
    struct.pack_into('<H', block, MENU_BUTTON_AT, PRIEST_MENU_BUTTON)
    return finish_save(block)


def hunter_save():
    block = party_member(b'Garance', 4, HUNTER_SCHOOL, (120, 120))
    block[0x300:0x300 + 640 * 10] = bytes(640 * 10)
    party_item(block, 0, b'Arc', ITEM_IDENTIFIED | 0x100 | 0x10)
    block[0x2B0:0x2B5] = bytes([0, 255, 255, 255, 255])
    block[0x160 + 8 * HUNTER_SCHOOL:0x160 + 8 * HUNTER_SCHOOL + 7] = bytes(HUNTER_COUNTS)
    block[0x2B6] = 2
    return finish_save(block)


def party_saves():
    return [(save_name(image), image) for image in (fighter_save(), priest_save(), hunter_save())]


def party_manifest():
    lines = ['party save %s\\%s %s' % (PARTY_SAVE_FOLDER, name, role)
             for (name, _), role in zip(party_saves(), ('fighter', 'priest', 'hunter'))]
    lines += ['party priest-spells %s' % ' '.join(map(str, PRIEST_SPELLS))]
    lines += ['party hunter-counts %s' % ' '.join(map(str, HUNTER_COUNTS))]
    lines += ['party potion %d heal %d' % (POTION_STACK, POTION_HEAL)]
    return lines


# --- The archive ----------------------------------------------------------------------

def lay_out(items, strict):
    """Sector numbers for the items (sector 0 stays zero): ascending, or
    descending when strict.  Returns {name: (sector, size)} and the file."""
    order = list(reversed(items)) if strict else items
    layout, sector, archive = {'sector-zero': (0, 0)}, 1, bytearray(SECTOR)
    for name, payload in order:
        layout[name] = (sector, len(payload))
        archive += payload + bytes(-len(payload) % SECTOR)
        sector = len(archive) // SECTOR
    for name, payload in items:
        first, size = layout[name]
        assert archive[first * SECTOR:first * SECTOR + size] == payload
    assert archive[:SECTOR] == bytes(SECTOR)
    sectors = [layout[name][0] for name, _ in items]
    assert sectors == sorted(sectors, reverse=strict)
    return layout, bytes(archive)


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


def tone(frequency):
    return subprocess.run(['sox', '-D', '-n', '-r', '11025', '-c', '1', '-e', 'unsigned-integer', '-b', '8',
                           '-t', 'raw', '-', 'synth', '0.1', 'sine', str(frequency)],
                          check=True, stdout=subprocess.PIPE).stdout


def sound_bank(frequencies, capacity):
    """The tones of the frequencies as a bank: the table of {offset from the
    first sample byte, length} pairs, then the samples (at most capacity
    bytes of them)."""
    samples = [tone(f) for f in frequencies]
    table, offset = b'', 0
    for s in samples:
        table += struct.pack('<II', offset, len(s))
        offset += len(s)
    assert offset <= capacity
    return table + b''.join(samples)


def map_bank():
    """Area 2 map 1's bank: 17 samples (a 136-byte table), sample k a tone
    of 1000 + 50k Hz."""
    return sound_bank([1000 + 50 * k for k in range(17)], 260000)


def write_map_bank(folder, bank):
    write(os.path.join(folder, 'snd', 'Q%02d_%02d.snd' % (FIELD_AREA, FIELD_MAP)), bank)


def base_bank():
    """60 samples (a 480-byte table), sample k a tone of 300 + 25k Hz."""
    return sound_bank([300 + 25 * k for k in range(60)], 790000)


# --- Music ------------------------------------------------------------------------------

STANDARD_COEFFICIENTS = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]

# (file, channels, rate, blocks, tones): Mel00_01 is track 0, Mel00_c track
# 5, Title01 track 6, GameOver track 38, Menu track 37 (plain PCM, which the music refuses).  Rising tones: no
# block of a track sounds like another.
MUSIC = [
    ('Mel00_01.WAV', 2, 22050, 85, ['sine', '300-900', 'sine', '500-1400']),
    ('Title01.WAV', 1, 11025, 40, ['sine', '400-1000']),
    ('Mel00_c.WAV', 1, 11025, 20, ['sine', '300-700']),
    ('GameOver.WAV', 1, 11025, 20, ['sine', '200-500']),
    ('Mel00_b.WAV', 1, 11025, 20, ['sine', '350-750']),
]
PLAIN_PCM_MUSIC = 'Menu.WAV'


def adpcm_samples_per_block(block_align, channels):
    return (block_align - 7 * channels) * 2 // channels + 2


def music_file(channels, rate, blocks, tones):
    """A Microsoft ADPCM file of sox's making, exactly `blocks` blocks long;
    returns the file and its block size."""
    def make(samples):
        return sox_wav(['-r', str(rate), '-c', str(channels), '-e', 'ms-adpcm'],
                       ['synth', '%ds' % samples] + tones + ['gain', '-3'])
    probe = make(1)
    block_align = struct.unpack_from('<H', probe, 32)[0]
    image = make(blocks * adpcm_samples_per_block(block_align, channels))
    check_music(image, channels, rate, blocks)
    return image, block_align


def check_music(image, channels, rate, blocks):
    """What the music stream accepts: RIFF WAVE, "fmt " first, Microsoft
    ADPCM of 4 bits with the seven standard coefficient pairs, and a data
    chunk of whole blocks that hold their samples."""
    assert image[:4] == b'RIFF' and image[8:16] == b'WAVEfmt '
    size, tag, chans, file_rate = struct.unpack_from('<IHHI', image, 16)
    block_align, bits, extra, per_block, count = struct.unpack_from('<HHHHH', image, 32)
    assert (tag, chans, file_rate, bits, count) == (2, channels, rate, 4, 7)
    assert size >= 50 and extra >= 32
    assert [struct.unpack_from('<hh', image, 42 + 4 * i) for i in range(7)] == STANDARD_COEFFICIENTS
    assert per_block == adpcm_samples_per_block(block_align, channels)
    at = 12
    while image[at:at + 4] != b'data':
        at += 8 + struct.unpack_from('<I', image, at + 4)[0]
    assert struct.unpack_from('<I', image, at + 4)[0] == blocks * block_align
    assert at + 8 + blocks * block_align == len(image)


def sox_wav(format_options, effects):
    """A WAV file made by sox, synthesised at the file's own rate (written to
    a file: sox fills in the lengths only where it can seek)."""
    rate_and_channels = format_options[:4]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'made.wav')
        subprocess.run(['sox', '-D'] + rate_and_channels + ['-n'] + format_options + [path] + effects, check=True)
        with open(path, 'rb') as f:
            return f.read()


def plain_pcm_music():
    return sox_wav(['-r', '22050', '-c', '2', '-b', '16'], ['synth', '0.2', 'sine', '440'])


def write(path, payload):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(payload)


def make_cd(folder, strict, bank, font, music, map_sounds):
    system, state = build_system_block(strict), build_state_block(strict)
    screens = screen_blocks(strict) + field_blocks(strict) + [build_item_menu_block(strict)]
    screens += [build_viewer_block(strict)]
    screens += [build_ending_block(strict)]
    state_bytes = state.bytes()  # its size is final: entries are filled in place
    items = [('state', state_bytes)] + [(block.name, block.bytes()) for block in screens]
    items += [(name, image) for name, image, _ in
              system_images() + state_images() + drawing_images() + screen_images()]
    items += [('member-block', member_block())]
    items += field_items(strict)
    items += naming_items()
    items += viewer_items()
    items += ending_items()
    items += party_items()
    items += [('transition-%02d' % k, transition_picture(k)) for k in range(TRANSITION_PICTURES)]
    items += [('map-items', map_item_icons())]   # last: the strict padding of the items before stays
    if strict:  # sizes that are not multiples of 4
        blocks = ('state', 'member-block') + tuple(block.name for block in screens)
        items = [(name, payload + b'\xee' * (1 + i % 3) if name not in blocks else payload)
                 for i, (name, payload) in enumerate(items)]
    layout, _ = lay_out(items, strict)
    system.fill_entries(layout)
    for i, block in enumerate([state] + screens):
        block.fill_entries(layout)
        items[i] = (block.name, block.bytes())
    layout, archive = lay_out(items, strict)
    system_bytes, state_bytes = system.bytes(), items[0][1]
    check_block('SYSTEM.INI', system_bytes)
    for name, image in items[:1 + len(screens)]:
        check_block(name, image)
        assert (len(system_bytes) + 3) // 4 * 4 + len(image) <= CHAIN_SIZE, name + ' must fit the block chain'
    chain = (len(system_bytes) + 3) // 4 * 4 + len(state_bytes)
    assert chain <= CHAIN_SIZE, 'the base data and a state block must fit the block chain'
    if strict:
        assert len(system_bytes) % 4 and len(state_bytes) % 4
        assert any(size % 4 for _, size in layout.values())

    write(os.path.join(folder, 'Orvel&Tamry'), b'Orvel & Tamry\r\n')
    write(os.path.join(folder, 'FRENCH', 'ORVEL.ALL'), archive)
    write(os.path.join(folder, 'FRENCH', 'SYSTEM.INI'), system_bytes)
    write(os.path.join(folder, 'FRENCH', 'DATA', 'Font.bmp'), font)
    for name, payload in option_files():
        write(os.path.join(folder, 'FRENCH', *name.split('/')), payload)
    write(os.path.join(folder, 'snd', 'Base.snd'), bank)
    write_map_bank(folder, map_sounds)
    for name, image, _ in music:
        write(os.path.join(folder, 'Music', name), image)

    lines = ['item %s %d %d' % (name, *layout[name]) for name, _ in items]
    lines += ['block SYSTEM.INI %d' % len(system_bytes), 'block state %d' % len(state_bytes)]
    lines += ['text system %d %s' % (i, t.hex()) for i, t in enumerate(SYSTEM_TEXTS)]
    lines += ['text state %d %s' % (i, t.hex()) for i, t in enumerate(STATE_TEXTS + DRAWING_TEXTS)]
    lines += ['music %s %s' % (name, description) for name, _, description in music]
    lines += ['block %s %d' % (name, len(image)) for name, image in items[1:1 + len(screens)]]
    lines += drawing_manifest() + screens_manifest() + field_manifest() + card_manifest() + item_menu_manifest()
    lines += viewer_manifest()
    lines += ending_manifest()
    lines += party_manifest()
    return '\n'.join(lines) + '\n'


# --- The model viewer (state 8): two scenes ---------------------------------------------
#
# The viewer block lists by scene a texture (slot 0x10), a model set (slot
# 0x2C) and a motion set (slot 0x7C).  Both scenes show the drawing data's
# two-part character drawn unmodulated (render word bit 8) in its scene's
# texture colour at the models' page: scene 0 red, scene 1 blue; scene 0
# has two motions, scene 1 three.

STATE_BLOCKS[8] = 'viewer'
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


def viewer_manifest():
    return ['viewer scene %d colour %d motions %d' % (k, c, n)
            for k, (c, n) in enumerate(zip(VIEWER_COLOURS, VIEWER_MOTIONS))]


# --- The end sequence (state 10): a wide picture in two halves and five overlays ---------
#
# Sheet 0 holds the picture's halves, each 256 x 240 in one colour (left
# red, right blue, pages 6 and 8); sheet 1 the five overlay cells, 48 x 48
# side by side on page 10, each its own colour.  The state plays End01.

STATE_BLOCKS[10] = 'ending'
MUSIC.append(('End01.WAV', 1, 11025, 20, ['sine', '450-850']))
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


def ending_manifest():
    return ['ending half %d colour %d' % (k, c) for k, c in enumerate(ENDING_HALF_COLOURS)] + \
           ['ending overlay %d colour %d' % (e, c) for e, c in enumerate(ENDING_OVERLAY_COLOURS)]


def main(output):
    bank, font, map_sounds = base_bank(), font_bitmap(), map_bank()
    music = []
    for name, channels, rate, blocks, tones in MUSIC:
        image, block_align = music_file(channels, rate, blocks, tones)
        music.append((name, image, '%d %d %d %d' % (blocks, channels, rate, block_align)))
    music.append((PLAIN_PCM_MUSIC, plain_pcm_music(), 'pcm'))
    write(os.path.join(output, 'saves', field_save_name()), field_save())
    write(os.path.join(output, 'saves', DOOR_SAVE_FOLDER, field_save_name()), door_save())
    for name, image in card_saves():
        write(os.path.join(output, 'saves', name), image)
    for name, image in item_saves():
        write(os.path.join(output, 'saves', ITEM_SAVE_FOLDER, name), image)
    for name, image in party_saves():
        write(os.path.join(output, 'saves', PARTY_SAVE_FOLDER, name), image)
    for profile in ('plain', 'strict'):
        manifest = make_cd(os.path.join(output, profile), profile == 'strict', bank, font, music, map_sounds)
        write(os.path.join(output, profile + '.manifest'), manifest.encode())


if __name__ == '__main__':
    if len(sys.argv) != 2 or sys.argv[1].startswith('-'):
        sys.exit('usage: make_game_cd.py OUTPUT-FOLDER  (writes plain/, strict/, saves/ and the manifests there)')
    main(sys.argv[1])
