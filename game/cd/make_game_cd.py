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
FRENCH/DATA/Font.bmp, snd/Base.snd (60 tones made by sox) and Music/ (two
Microsoft ADPCM tracks of whole blocks and a plain PCM file, made by sox).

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

SYSTEM_TEXTS = [b'Bienvenue \xe0 Orvel & Tamry !', b'Partie sauvegard\xe9e.', b'']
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


def build_system_block(strict):
    b = Block('SYSTEM.INI', strict)
    # Items in front of the list area first (negative list offsets when strict).
    textures = texture_list(b, system_images())
    if strict:
        b.pad_to(b.list_offset + 8)
    states = [(b.archive_entry('state'), b'') for _ in range(STATES)]
    modules = [(b.archive_entry('sector-zero'), b'') for _ in range(STATES)]
    pictures = [(b.archive_entry('transition-%02d' % k), word(descriptor(14, 63, 0)))
                for k in range(TRANSITION_PICTURES)]
    texts = text_list(b, SYSTEM_TEXTS)
    # Colour cycling of mirror row 2 (the first image's table): a run of 4
    # every 3 frames and a run of 1 every 2 frames.
    cycles = b.put(struct.pack('<3I', 0 | 4 << 8 | 3 << 16, 1 | 1 << 8 | 2 << 16, 0))
    sprites = b.put(bytes([0, 0, 0, 224, 0, 1, 63, 0, 16, 8, 32, 16, 1, 2, 1, 2]))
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
    textures = texture_list(b, state_images())
    if strict:
        b.pad_to(b.list_offset + 4)
    texts = text_list(b, STATE_TEXTS)
    b.add_list(SLOT_TEXTURES, textures)
    b.add_list(SLOT_TEXTS, texts)
    if strict:
        b.tail = b'\xa5'
    return b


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


def tone(frequency):
    return subprocess.run(['sox', '-D', '-n', '-r', '11025', '-c', '1', '-e', 'unsigned-integer', '-b', '8',
                           '-t', 'raw', '-', 'synth', '0.1', 'sine', str(frequency)],
                          check=True, stdout=subprocess.PIPE).stdout


def base_bank():
    """60 samples, sample k a tone of 300 + 25k Hz: the table of {offset
    from the first sample byte, length} pairs, then the samples."""
    samples = [tone(300 + 25 * k) for k in range(60)]
    table, offset = b'', 0
    for s in samples:
        table += struct.pack('<II', offset, len(s))
        offset += len(s)
    assert len(table) == 480 and offset <= 790000
    return table + b''.join(samples)


# --- Music ------------------------------------------------------------------------------

STANDARD_COEFFICIENTS = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]

# (file, channels, rate, blocks, tones): Mel00_01 is track 0, Title01 track
# 6, Menu track 37 (plain PCM, which the music refuses).  Rising tones: no
# block of a track sounds like another.
MUSIC = [
    ('Mel00_01.WAV', 2, 22050, 85, ['sine', '300-900', 'sine', '500-1400']),
    ('Title01.WAV', 1, 11025, 40, ['sine', '400-1000']),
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


def make_cd(folder, strict, bank, font, music):
    system, state = build_system_block(strict), build_state_block(strict)
    state_bytes = state.bytes()  # its size is final: entries are filled in place
    items = [('state', state_bytes)]
    items += [(name, image) for name, image, _ in system_images() + state_images()]
    items += [('transition-%02d' % k, transition_picture(k)) for k in range(TRANSITION_PICTURES)]
    if strict:  # sizes that are not multiples of 4
        items = [(name, payload + b'\xee' * (1 + i % 3) if name != 'state' else payload)
                 for i, (name, payload) in enumerate(items)]
    layout, _ = lay_out(items, strict)
    system.fill_entries(layout)
    state.fill_entries(layout)
    items[0] = ('state', state.bytes())
    layout, archive = lay_out(items, strict)
    system_bytes, state_bytes = system.bytes(), items[0][1]
    check_block('SYSTEM.INI', system_bytes)
    check_block('state', state_bytes)
    chain = (len(system_bytes) + 3) // 4 * 4 + len(state_bytes)
    assert chain <= CHAIN_SIZE, 'the base data and a state block must fit the block chain'
    if strict:
        assert len(system_bytes) % 4 and len(state_bytes) % 4
        assert any(size % 4 for _, size in layout.values())

    write(os.path.join(folder, 'Orvel&Tamry'), b'Orvel & Tamry\r\n')
    write(os.path.join(folder, 'FRENCH', 'ORVEL.ALL'), archive)
    write(os.path.join(folder, 'FRENCH', 'SYSTEM.INI'), system_bytes)
    write(os.path.join(folder, 'FRENCH', 'DATA', 'Font.bmp'), font)
    write(os.path.join(folder, 'snd', 'Base.snd'), bank)
    for name, image, _ in music:
        write(os.path.join(folder, 'Music', name), image)

    lines = ['item %s %d %d' % (name, *layout[name]) for name, _ in items]
    lines += ['block SYSTEM.INI %d' % len(system_bytes), 'block state %d' % len(state_bytes)]
    lines += ['text system %d %s' % (i, t.hex()) for i, t in enumerate(SYSTEM_TEXTS)]
    lines += ['text state %d %s' % (i, t.hex()) for i, t in enumerate(STATE_TEXTS)]
    lines += ['music %s %s' % (name, description) for name, _, description in music]
    return '\n'.join(lines) + '\n'


def main(output):
    bank, font = base_bank(), font_bitmap()
    music = []
    for name, channels, rate, blocks, tones in MUSIC:
        image, block_align = music_file(channels, rate, blocks, tones)
        music.append((name, image, '%d %d %d %d' % (blocks, channels, rate, block_align)))
    music.append((PLAIN_PCM_MUSIC, plain_pcm_music(), 'pcm'))
    for profile in ('plain', 'strict'):
        manifest = make_cd(os.path.join(output, profile), profile == 'strict', bank, font, music)
        write(os.path.join(output, profile + '.manifest'), manifest.encode())


if __name__ == '__main__':
    main(sys.argv[1])
