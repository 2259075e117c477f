"""Saves: the card file of a party member's record (its header, the name
made from the record's hash, the checksum, the tail copy and the item names),
and the saves the tests load, written beside the CD folders: the field save,
the door, floor, flash, cut-scene, vehicle, trap, pillar, town, quake-giant and spells saves, the card screen's own, the item menu's and the pause menu's
fixture party."""
import struct

from .area_3 import QUAKE_GIANT_AREA, QUAKE_GIANT_ENTRY_POINT, QUAKE_GIANT_MAP
from .area_5 import FIGHTER_AREA, FIGHTER_ENTRY_POINT, FIGHTER_MAP
from .area_10 import (FINAL_ENTRY_POINT, FINAL_MAP, TRAP_ENTRY_POINT, TRAP_MAP, VEHICLE_AREA, VEHICLE_ENTRY_POINT,
                      VEHICLE_MAP)
from .areas_8_9 import PILLAR_AREA, PILLAR_ENTRY_POINT, PILLAR_MAP
from .drawing import member_block
from .maps import (CUTSCENE_ENTRY_POINT, DOOR_ENTRY_POINT, FIELD_AREA, FIELD_MAP, FLASH_AREA, FLASH_ENTRY_POINT, FLASH_MAP, FLOOR_ENTRY_POINT,
                   ITEM_IDENTIFIED, QUAKE_AREA, QUAKE_ENTRY_POINT, QUAKE_MAP, TOWN_AREA, TOWN_ENTRY_POINT, TOWN_MAP)
from .object_maps import TILE_AREA, TILE_ENTRY_POINT, TILE_MAP
from .tim import TRANSPARENT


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


def field_save_name():
    return save_name(field_save())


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


# The door save enters area 2's map 0 through the door of map set 4; the
# chest beyond the door owes nothing yet: byte 32 of the item block (variable
# block 3, 0x1DC0) is 0, where the journey would leave 48 (item 47 owed).
DOOR_SAVE_FOLDER = 'door'
OWED_ITEM_BYTE = 0x1DC0 + 32


def door_save():
    """The field save entering area 2's map 0 through the door."""
    block = bytearray(field_save()[:8192])
    block[0x1F01:0x1F04] = bytes([FIELD_AREA, 0, DOOR_ENTRY_POINT])
    block[OWED_ITEM_BYTE] = 0
    return finish_save(block)


# The floor save enters area 2's map 0 south of map set 4's collapsing floor
# piece, its map bit (FLAG byte 0's 0x04) clear as the journey leaves it
# (byte 0 of every variable block is a multiple of 16).
FLOOR_SAVE_FOLDER = 'floor'


def floor_save():
    """The field save entering area 2's map 0 by the collapsing floor."""
    return field_save_entering(FIELD_AREA, 0, FLOOR_ENTRY_POINT)


def field_save_entering(area, map_number, entry_point):
    block = bytearray(field_save()[:8192])
    block[0x1F01:0x1F04] = bytes([area, map_number, entry_point])
    return finish_save(block)


# The spells save: the field save's member made a caster (class 1) of
# school 0 knowing its spell 1, which is its current spell, with a special
# button of its own key (Triangle, the first key set's space).  Holding the
# key charges the spell for its cast time, then casts it.  A later run may
# write another save here whose current spell is another one (spells_save's
# argument).
SPELLS_SAVE_FOLDER = 'spells'
SPELLS_CLASS, SPELLS_SCHOOL, SPELLS_CURRENT = 1, 0, 1
SPECIAL_BUTTONS, SPELLS_SPECIAL_BUTTON = 0x1FC4, 0x1000


def spells_save(current=SPELLS_CURRENT):
    """The field save of a caster whose current spell is school 0's `current`."""
    block = bytearray(field_save()[:8192])
    block[0x150] = SPELLS_CLASS
    block[0x2B5] = SPELLS_SCHOOL
    block[0x2B6] = current
    block[0x160 + 8 * SPELLS_SCHOOL + current // 8] |= 1 << current % 8
    struct.pack_into('<H', block, SPECIAL_BUTTONS, SPELLS_SPECIAL_BUTTON)
    return finish_save(block)


# The escape save: the spells save's caster with school 0's spell 2, the
# party escape, as its current spell.
ESCAPE_SAVE_FOLDER = 'escape'
ESCAPE_CURRENT = 2


def escape_save():
    return spells_save(ESCAPE_CURRENT)


# The flash save enters area 3's map 6 (map set 6) at the entry point whose
# script starts the screen flash.
FLASH_SAVE_FOLDER = 'flash'


def flash_save():
    return field_save_entering(FLASH_AREA, FLASH_MAP, FLASH_ENTRY_POINT)


# The town save enters area 0's map 0 (map set 0) at the entry point whose
# script brings the town character ahead of the party.
TOWN_SAVE_FOLDER = 'town'


def town_save():
    return field_save_entering(TOWN_AREA, TOWN_MAP, TOWN_ENTRY_POINT)


# The cut-scene save enters the same map at the entry point whose script
# spawns the emblem cut-scene.
CUTSCENE_SAVE_FOLDER = 'cutscene'


def cutscene_save():
    return field_save_entering(FLASH_AREA, FLASH_MAP, CUTSCENE_ENTRY_POINT)


# The quake save enters area 6's map 0 at the entry point whose script
# spawns map set 14's camera quake.
QUAKE_SAVE_FOLDER = 'quake'


def quake_save():
    return field_save_entering(QUAKE_AREA, QUAKE_MAP, QUAKE_ENTRY_POINT)


# The vehicle save enters area 10's map 0 (map set 20) on the boarding place,
# where the vehicle waits.
VEHICLE_SAVE_FOLDER = 'vehicle'


def vehicle_save():
    return field_save_entering(VEHICLE_AREA, VEHICLE_MAP, VEHICLE_ENTRY_POINT)


# The trap save enters area 10's map 2 (map set 21) within the aiming trap's
# range and window.
TRAP_SAVE_FOLDER = 'trap'


def trap_save():
    return field_save_entering(VEHICLE_AREA, TRAP_MAP, TRAP_ENTRY_POINT)


# The final save enters area 10's map 13 (map set 27) in the zone whose
# script starts the final defeat.
FINAL_SAVE_FOLDER = 'final'


def final_save():
    return field_save_entering(VEHICLE_AREA, FINAL_MAP, FINAL_ENTRY_POINT)


# The pillar save enters area 9's map 0 (map set 19) on touch switch 1, so
# pillar 1 topples.
PILLAR_SAVE_FOLDER = 'pillar'


def pillar_save():
    return field_save_entering(PILLAR_AREA, PILLAR_MAP, PILLAR_ENTRY_POINT)


# The fighter save enters area 5's map 0 (map set 11) at the entry point
# whose script brings the guarding fighter.
FIGHTER_SAVE_FOLDER = 'fighter'


def fighter_map_save():
    return field_save_entering(FIGHTER_AREA, FIGHTER_MAP, FIGHTER_ENTRY_POINT)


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


# The saves the item menu's viewer and auction read.
ITEM_SAVE_FOLDER = 'items'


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


# --- The pause menu's fixture party -----------------------------------------------------
#
# Three saves in saves/party, made from the field save: a fighter at exactly
# half its HP with a weapon (slot 0) and armour (slot 1) equipped and a ring
# (kind 0x800) carried; a priest of school 1 knowing spells 0 and 2 (spell
# page 0) and 5 and 9 (page 1), with a stack of three potions (usable and
# counted; use script: use one up at 100 %, HP + 50, and the fan effect,
# pool-1 type 78, spawned on the user by operation 9) and an unidentified
# item, whose menu button (+0x1FCA) is 0x1000; a hunter (class 4, school 6)
# with the counts of its seven entries.  An item's flag bits 0-7 name the
# classes that may use it; the equip mask (+0x112) is 1 << class.

PARTY_SAVE_FOLDER = 'party'
# Member 0's flag block (+0x2E0): emblems 0 and 3 and flag 12, the emblem
# tab.
MEMBER_FLAGS_AT, FIGHTER_FLAGS = 0x2E0, (0x09, 0x10)
# Its saved item block (+0x1DC0, the event scripts' fourth block, and its
# partner 0x100 on): key items 0-2, the bits of its first 32-bit word.
SAVED_ITEM_BLOCK_AT, FIGHTER_KEY_ITEMS = 0x1DC0, 0x07
PRIEST_SCHOOL, PRIEST_SPELLS = 1, (0, 2, 5, 9)
HUNTER_SCHOOL, HUNTER_COUNTS = 6, (3, 0, 7, 12, 1, 0, 99)
POTION_NAME, POTION_STACK, POTION_HEAL, POTION_FAN = b'Potion', 3, 50, 78
MENU_BUTTON_AT, PRIEST_MENU_BUTTON = 0x1FCA, 0x1000
ITEM_USABLE, ITEM_COUNTED = 0x1000, 0x2000
FIGHTER_HP = (200, 100)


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
    script = bytes([0, 100, 5, 0x4C, 0x41, POTION_HEAL, 9, POTION_FAN, 0, 0, 255])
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


# The tile save enters area 5's map 4 (map set 13) on its greeting tile.
TILE_SAVE_FOLDER = 'tile'


def tile_save():
    return field_save_entering(TILE_AREA, TILE_MAP, TILE_ENTRY_POINT)


# The quake-giant save enters area 3's map 9 (map set 7) at the entry point
# whose script brings the quake giant.
QUAKE_GIANT_SAVE_FOLDER = 'quake-giant'


def quake_giant_save():
    return field_save_entering(QUAKE_GIANT_AREA, QUAKE_GIANT_MAP, QUAKE_GIANT_ENTRY_POINT)
