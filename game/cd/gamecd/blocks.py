"""Data blocks: a header of two offsets and 60 slots, a data area and a list
area; the slots whose lists the game relocates, the Block being built, and the
check of a finished block's bytes against the rules the game's reader relies
on."""
import struct

HEADER_SIZE = 0x100          # two offsets, 8 unread bytes, 60 slots
SLOTS = 60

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


def texture_list(block, images):
    """The archive entries of the images, and the list entries naming them."""
    return [(block.archive_entry(name), word(desc)) for name, _, desc in images]


def text_list(block, texts):
    return [(block.put(text + b'\0'), b'') for text in texts]
