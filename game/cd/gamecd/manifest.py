"""The manifests (OUTPUT/<profile>.manifest): one line per archive item (its
sector and size), per block, per text and per music file ("music NAME BLOCKS
CHANNELS RATE BLOCKALIGN", or "pcm"), then what the tests read of each kind of
content: the drawing data, the screens, the field map, its question, door,
chest and collapsing floor, area 3's flash and cut-scene, area 0's town character, area 6's camera quake, area 9's
pillar, area 10's vehicle, trap and final defeat, the spells that start effects, and the saves."""
from .area_10 import (FINAL_ENTRY_POINT, FINAL_MAP, FINAL_TYPE, RAMP_SOUNDS, TRAP_ENTRY, TRAP_ENTRY_POINT, TRAP_MAP,
                      TRAP_PLACE, TRAP_SHOT_TYPE, TRAP_SOUND, TRAP_SOUND_PITCH, VEHICLE_AREA, VEHICLE_ENTRY_POINT, VEHICLE_HEADING, VEHICLE_MAP, VEHICLE_PLACE)
from .areas_8_9 import PILLAR_AREA, PILLAR_ENTRY_POINT, PILLAR_MAP, PILLAR_PLACE
from .drawing import MEMBER_NAME
from .maps import (ANSWER_SCRIPT, BLOW_ENEMY, BLOW_ENEMY_HP, BLOW_ENEMY_KIND_BITS, BLOW_ZONE, CAMERA_EYE_GOAL,
                   CAMERA_MOVE_FRAMES, CAMERA_RETURN_FRAMES, CAMERA_WAIT_FRAMES, CHEST_NUMBER, CHEST_OPEN_SOUND,
                   CHEST_PLACE, CUTSCENE_ENTRY_POINT, CUTSCENE_FLAG, CUTSCENE_TEXT, CUTSCENE_TYPE, DOOR_PLACE,
                   DOOR_SOUNDS, FIELD_AREA, FIELD_MAP, FIELD_START, FIELD_ZONES,
                   FLASH_AREA, FLASH_DELAY, FLASH_ENTRY_POINT, FLASH_MAP, FLASH_OBJECT, FLASH_PARTICLE, FLASH_STARTER,
                   FLOOR_PLACE, MAP_SOUNDS, QUAKE_AREA, QUAKE_ENTRY_POINT, QUAKE_FLAG, QUAKE_MAP, QUAKE_SOUND,
                   QUAKE_TYPE, OFFER_ITEM_NAME, QUESTION_FLAG, QUESTION_TEXT, QUESTION_ZONE,
                   SOLID_OBJECT, SPRITE_OBJECT, TOWN_AREA, TOWN_CHARACTER_TYPE, TOWN_ENTRY_POINT, TOWN_MAP,
                   TOWN_TALK_SCRIPT, YES_SCRIPT)
from .field import SPELL_EFFECTS, spell_cost
from .saves import (CARD_SAVES, CUTSCENE_SAVE_FOLDER, DOOR_SAVE_FOLDER, ESCAPE_CURRENT, ESCAPE_SAVE_FOLDER,
                    FLASH_SAVE_FOLDER, FLOOR_SAVE_FOLDER, HUNTER_COUNTS, ITEM_SAVE_FOLDER, PARTY_SAVE_FOLDER,
                    QUAKE_SAVE_FOLDER,
                    POTION_HEAL, POTION_STACK, PRIEST_SPELLS, SPELLS_CURRENT, SPELLS_SAVE_FOLDER, SPELLS_SCHOOL,
                    SPELLS_SPECIAL_BUTTON, PILLAR_SAVE_FOLDER, TOWN_SAVE_FOLDER, TRAP_SAVE_FOLDER, VEHICLE_SAVE_FOLDER,
                    FINAL_SAVE_FOLDER,
                    card_saves, field_save_name, item_saves, party_saves)
from .screens import (AREA_STARTS, ENDING_HALF_COLOURS, ENDING_OVERLAY_COLOURS, TITLE_DESCRIPTOR, TITLE_REGIONS,
                      VIEWER_COLOURS, VIEWER_MOTIONS)
from .sounds import base_tone
from .texts import ANSWER_VARIABLE, DRAWING_TEXTS, STATE_TEXTS, SYSTEM_TEXTS


def profile_manifest(items, layout, system_bytes, state_bytes, music, block_count):
    """The manifest of a profile whose archive holds `items` in `layout`, the
    state block and the `block_count` other blocks first."""
    lines = ['item %s %d %d' % (name, *layout[name]) for name, _ in items]
    lines += ['block SYSTEM.INI %d' % len(system_bytes), 'block state %d' % len(state_bytes)]
    lines += ['text system %d %s' % (i, t.hex()) for i, t in enumerate(SYSTEM_TEXTS)]
    lines += ['text state %d %s' % (i, t.hex()) for i, t in enumerate(STATE_TEXTS + DRAWING_TEXTS)]
    lines += ['music %s %s' % (name, description) for name, _, description in music]
    lines += ['block %s %d' % (name, len(image)) for name, image in items[1:1 + block_count]]
    lines += drawing_manifest() + screens_manifest() + field_manifest() + card_manifest() + item_menu_manifest()
    lines += viewer_manifest()
    lines += ending_manifest()
    lines += party_manifest()
    lines += spells_manifest()
    return '\n'.join(lines) + '\n'


def drawing_manifest():
    """What the tests read of the drawing data."""
    lines = ['member name %s' % MEMBER_NAME.decode()]
    lines += ['model box %d %d %d %d %d %d' % (-40, -80, -40, 40, 0, 40)]
    return lines


def screens_manifest():
    lines = ['title descriptor %d' % TITLE_DESCRIPTOR]
    lines += ['title region %d %d %d %d' % ((q,) + TITLE_REGIONS[q]) for q in range(4)]
    lines += ['area start %d %d %d' % (a, m, e) for a, (m, e) in enumerate(AREA_STARTS)]
    return lines


def field_manifest():
    lines = ['field start %d %d %d' % FIELD_START, 'field area %d map %d' % (FIELD_AREA, FIELD_MAP)]
    lines += ['field sprite-object %d %d %d' % SPRITE_OBJECT, 'field solid-object %d %d %d' % SOLID_OBJECT]
    lines += ['field zone %d %d %d %d %d %d %d %d' % ((k, s) + c + h)
              for k, s, c, h in FIELD_ZONES + [QUESTION_ZONE, BLOW_ZONE]]
    lines += ['field blow-enemy %d %d %d hp %d kind %08x' % (BLOW_ENEMY + (BLOW_ENEMY_HP, BLOW_ENEMY_KIND_BITS))]
    return (lines + question_manifest() + door_manifest() + flash_manifest() + quake_manifest() +
            vehicle_manifest() + trap_manifest() + final_manifest() + pillar_manifest() + ['save field %s' % field_save_name()])


def question_manifest():
    lines = ['question text %d answer-variable %d answer-script %d yes-script %d' %
             (QUESTION_TEXT, ANSWER_VARIABLE, ANSWER_SCRIPT, YES_SCRIPT)]
    lines += ['question flag %d %d' % QUESTION_FLAG]
    lines += ['question camera-eye %d %d %d' % CAMERA_EYE_GOAL]
    lines += ['question camera-frames %d %d %d' % (CAMERA_MOVE_FRAMES, CAMERA_WAIT_FRAMES, CAMERA_RETURN_FRAMES)]
    lines += ['question item %s' % OFFER_ITEM_NAME.hex()]
    return lines


def door_manifest():
    return ['field door %d %d %d' % DOOR_PLACE, 'field door-sounds %d %d' % DOOR_SOUNDS,
            'field chest %d %d %d' % CHEST_PLACE,
            'field chest-number %d sound %d' % (CHEST_NUMBER, MAP_SOUNDS[CHEST_OPEN_SOUND]),
            'save door %s\\%s' % (DOOR_SAVE_FOLDER, field_save_name()),
            'field floor %d %d %d' % FLOOR_PLACE, 'save floor %s\\%s' % (FLOOR_SAVE_FOLDER, field_save_name())]


def flash_manifest():
    return ['flash area %d map %d entry-point %d' % (FLASH_AREA, FLASH_MAP, FLASH_ENTRY_POINT),
            'flash object %d %d %d starter %d particle %d delay %d' %
            (FLASH_OBJECT + (FLASH_STARTER, FLASH_PARTICLE, FLASH_DELAY)),
            'save flash %s\\%s' % (FLASH_SAVE_FOLDER, field_save_name()),
            'cutscene entry-point %d type %d text %d flag %d %d' %
            ((CUTSCENE_ENTRY_POINT, CUTSCENE_TYPE, CUTSCENE_TEXT) + CUTSCENE_FLAG),
            'save cutscene %s\\%s' % (CUTSCENE_SAVE_FOLDER, field_save_name()),
            'town area %d map %d entry-point %d type %d script %d' %
            (TOWN_AREA, TOWN_MAP, TOWN_ENTRY_POINT, TOWN_CHARACTER_TYPE, TOWN_TALK_SCRIPT),
            'save town %s\\%s' % (TOWN_SAVE_FOLDER, field_save_name())]


def quake_manifest():
    return ['quake area %d map %d entry-point %d type %d sound %d flag %d %d' %
            ((QUAKE_AREA, QUAKE_MAP, QUAKE_ENTRY_POINT, QUAKE_TYPE, QUAKE_SOUND) + QUAKE_FLAG),
            'save quake %s\\%s' % (QUAKE_SAVE_FOLDER, field_save_name())]


def vehicle_manifest():
    """Area 10's map of map set 20: the vehicle's place and heading, the
    ramp's sounds (map sound k is base sample k) and the first one's tone."""
    return ['vehicle area %d map %d entry-point %d' % (VEHICLE_AREA, VEHICLE_MAP, VEHICLE_ENTRY_POINT),
            'vehicle place %d %d %d heading %d' % (VEHICLE_PLACE + (VEHICLE_HEADING,)),
            'vehicle ramp-sounds %d %d hertz %d' % (RAMP_SOUNDS + (base_tone(RAMP_SOUNDS[0]),)),
            'save vehicle %s\\%s' % (VEHICLE_SAVE_FOLDER, field_save_name())]


def final_manifest():
    """Area 10's map of map set 27: the final defeat's type and its save."""
    return ['final area %d map %d entry-point %d type %d' % (VEHICLE_AREA, FINAL_MAP, FINAL_ENTRY_POINT, FINAL_TYPE),
            'save final %s\\%s' % (FINAL_SAVE_FOLDER, field_save_name())]


def trap_manifest():
    """Area 10's map of map set 21: the aiming trap's place, the member's,
    its shots' pool-3 type and its map sound (base sample k), that sound's
    pitch and its sample's tone."""
    return ['trap area %d map %d entry-point %d' % (VEHICLE_AREA, TRAP_MAP, TRAP_ENTRY_POINT),
            'trap place %d %d %d member %d %d %d' % (TRAP_PLACE + TRAP_ENTRY),
            'trap shot-type %d sound %d pitch %d hertz %d' %
            (TRAP_SHOT_TYPE, TRAP_SOUND, TRAP_SOUND_PITCH, base_tone(TRAP_SOUND)),
            'save trap %s\\%s' % (TRAP_SAVE_FOLDER, field_save_name())]


def pillar_manifest():
    """Area 9's map of map set 19: pillar 1's place and the tone of its
    landing sound (map sound 18, base sample 18)."""
    return ['pillar area %d map %d entry-point %d' % (PILLAR_AREA, PILLAR_MAP, PILLAR_ENTRY_POINT),
            'pillar place %d %d %d sound %d hertz %d' % (PILLAR_PLACE + (18, base_tone(18))),
            'save pillar %s\\%s' % (PILLAR_SAVE_FOLDER, field_save_name())]


def card_manifest():
    return ['card-save %s %d %d' % (name, colour, frames)
            for (name, image), (_, _, colour, frames) in zip(card_saves(), CARD_SAVES)]


def item_menu_manifest():
    return ['item-save %s\\%s %d' % (ITEM_SAVE_FOLDER, name, len(image)) for name, image in item_saves()]


def viewer_manifest():
    return ['viewer scene %d colour %d motions %d' % (k, c, n)
            for k, (c, n) in enumerate(zip(VIEWER_COLOURS, VIEWER_MOTIONS))]


def ending_manifest():
    return ['ending half %d colour %d' % (k, c) for k, c in enumerate(ENDING_HALF_COLOURS)] + \
           ['ending overlay %d colour %d' % (e, c) for e, c in enumerate(ENDING_OVERLAY_COLOURS)]


def party_manifest():
    lines = ['party save %s\\%s %s' % (PARTY_SAVE_FOLDER, name, role)
             for (name, _), role in zip(party_saves(), ('fighter', 'priest', 'hunter'))]
    lines += ['party priest-spells %s' % ' '.join(map(str, PRIEST_SPELLS))]
    lines += ['party hunter-counts %s' % ' '.join(map(str, HUNTER_COUNTS))]
    lines += ['party potion %d heal %d' % (POTION_STACK, POTION_HEAL)]
    return lines


def spells_manifest():
    """The spells with an effect of their own, and the spells and escape saves'
    current spells and special button."""
    lines = ['spell %d %d type %d cast-time %d power %d cost %d' % (school, k, *effect, spell_cost(school, k))
             for (school, k), effect in sorted(SPELL_EFFECTS.items())]
    lines += ['save spells %s\\%s school %d spell %d button %04x' %
              (SPELLS_SAVE_FOLDER, field_save_name(), SPELLS_SCHOOL, SPELLS_CURRENT, SPELLS_SPECIAL_BUTTON)]
    lines += ['save escape %s\\%s school %d spell %d button %04x' %
              (ESCAPE_SAVE_FOLDER, field_save_name(), SPELLS_SCHOOL, ESCAPE_CURRENT, SPELLS_SPECIAL_BUTTON)]
    return lines
