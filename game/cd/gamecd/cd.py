"""The whole CD: the blocks and archive items in their order, the checks on
the finished blocks, the files of a profile's CD folder, and main, which
writes both profiles, the saves and the manifests."""
import os

from .archive import lay_out
from .base import (TRANSITION_PICTURES, build_state_block, build_system_block, emblem_picture, state_images,
                   system_images, transition_picture)
from .blocks import check_block
from .card import build_card_block, card_images
from .data_files import font_bitmap, option_files
from .drawing import drawing_images, member_block, strip_palette_image, window_sheet_image
from .field import FIELD_DIGITS, build_field_block, field_digits, party_model
from .item_menu import build_item_menu_block
from .manifest import profile_manifest
from .area_3 import area_3_blocks
from .area_5 import area_5_items
from .area_10 import area_10_blocks, area_10_items
from .areas_8_9 import areas_8_9_blocks
from .maps import (FIELD_AREA, FIELD_MAP, build_area_block, build_map_block, collision_faces, demo_object_items,
                   field_object_models, map_item_icons, map_picture,
                   small_map_blocks, small_map_items, sprite_image, town_map_blocks)
from .meshes import BODY, BOX, HEAD, MODEL_PAGE, collision_model, mesh, model_set, motion_set
from .naming import build_naming_block, naming_images, naming_items
from .object_maps import object_map_blocks
from .saves import (CUTSCENE_SAVE_FOLDER, DOOR_SAVE_FOLDER, ESCAPE_SAVE_FOLDER, FIGHTER_SAVE_FOLDER, FLASH_SAVE_FOLDER,
                    FINAL_SAVE_FOLDER, FLOOR_SAVE_FOLDER, ITEM_SAVE_FOLDER, PARTY_SAVE_FOLDER, PILLAR_SAVE_FOLDER,
                    QUAKE_GIANT_SAVE_FOLDER, QUAKE_SAVE_FOLDER, SPELLS_SAVE_FOLDER, TILE_SAVE_FOLDER, TOWN_SAVE_FOLDER,
                    TRAP_SAVE_FOLDER, VEHICLE_SAVE_FOLDER, card_saves, cutscene_save, door_save, escape_save,
                    field_save, field_save_name, fighter_map_save, final_save, flash_save, floor_save, item_saves,
                    party_saves, pillar_save, quake_giant_save, quake_save, spells_save, tile_save, town_save,
                    trap_save, vehicle_save)
from .screens import (area_sheet_image, build_area_select_block, build_ending_block, build_game_over_block,
                      build_new_game_block, build_title_block, build_viewer_block, character_picture_items,
                      ending_items, figure_texture, game_over_picture, title_images, viewer_items)
from .sounds import MUSIC, PLAIN_PCM_MUSIC, base_bank, map_bank, music_file, plain_pcm_music

CHAIN_SIZE = 0x10000         # MainMem 0xE0000 to 0xF0000


# The blocks and archive items of each part of the game, in archive order
# (the order makes the sectors, which the recorded hashes of the CD hold).
def screen_blocks(strict):
    return [build_title_block(strict), build_area_select_block(strict), build_game_over_block(strict),
            build_card_block(strict), build_naming_block(strict)]


def screen_images():
    return title_images() + [
        ('area-sheet', area_sheet_image(), 0), ('area-window-sheet', window_sheet_image(), 0),
        ('area-strip-palette', strip_palette_image(), 0), ('area-figure-texture', figure_texture(), 0),
        ('game-over-picture', game_over_picture(), 0)] + [(n, i, 0) for n, i in card_images()] + naming_images()


def field_blocks(strict):
    return [build_field_block(strict), build_area_block(strict), build_map_block(strict),
            build_new_game_block(strict)] + small_map_blocks(strict) + area_3_blocks(strict) + \
        town_map_blocks(strict) + object_map_blocks(strict) + area_10_blocks(strict) + areas_8_9_blocks(strict)


def field_items(strict):
    ground = collision_model(collision_faces(strict))
    drawn, solid = field_object_models()
    return [
        ('field-characters', model_set([mesh(BODY, 5), mesh(HEAD, 7)], MODEL_PAGE << 16)),
        ('field-shared', model_set([mesh(BOX, 5)], MODEL_PAGE << 16)),
        ('map-collision', model_set([ground], 0)),
        ('map-object-model', model_set(drawn, MODEL_PAGE << 16)),
        ('map-object-collision', model_set(solid, 0)),
        ('field-sprite', sprite_image()),
        ('field-motions', motion_set()),
    ] + character_picture_items() + small_map_items() + demo_object_items() + area_5_items() + area_10_items()


def party_items():
    return [('map-picture', map_picture()), ('emblem-picture', emblem_picture()), (FIELD_DIGITS, field_digits()),
            ('field-party-models', model_set([mesh(BODY, 5), mesh(HEAD, 7), party_model()], MODEL_PAGE << 16))]


def write(path, payload):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(payload)


def write_map_bank(folder, bank):
    write(os.path.join(folder, 'snd', 'Q%02d_%02d.snd' % (FIELD_AREA, FIELD_MAP)), bank)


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
    return profile_manifest(items, layout, system_bytes, state_bytes, music, len(screens))


def main(output):
    bank, font, map_sounds = base_bank(), font_bitmap(), map_bank()
    music = []
    for name, channels, rate, blocks, tones in MUSIC:
        image, block_align = music_file(channels, rate, blocks, tones)
        music.append((name, image, '%d %d %d %d' % (blocks, channels, rate, block_align)))
    music.append((PLAIN_PCM_MUSIC, plain_pcm_music(), 'pcm'))
    write(os.path.join(output, 'saves', field_save_name()), field_save())
    write(os.path.join(output, 'saves', DOOR_SAVE_FOLDER, field_save_name()), door_save())
    write(os.path.join(output, 'saves', FLOOR_SAVE_FOLDER, field_save_name()), floor_save())
    write(os.path.join(output, 'saves', SPELLS_SAVE_FOLDER, field_save_name()), spells_save())
    write(os.path.join(output, 'saves', ESCAPE_SAVE_FOLDER, field_save_name()), escape_save())
    write(os.path.join(output, 'saves', FLASH_SAVE_FOLDER, field_save_name()), flash_save())
    write(os.path.join(output, 'saves', CUTSCENE_SAVE_FOLDER, field_save_name()), cutscene_save())
    write(os.path.join(output, 'saves', QUAKE_SAVE_FOLDER, field_save_name()), quake_save())
    write(os.path.join(output, 'saves', VEHICLE_SAVE_FOLDER, field_save_name()), vehicle_save())
    write(os.path.join(output, 'saves', TILE_SAVE_FOLDER, field_save_name()), tile_save())
    write(os.path.join(output, 'saves', TRAP_SAVE_FOLDER, field_save_name()), trap_save())
    write(os.path.join(output, 'saves', FINAL_SAVE_FOLDER, field_save_name()), final_save())
    write(os.path.join(output, 'saves', PILLAR_SAVE_FOLDER, field_save_name()), pillar_save())
    write(os.path.join(output, 'saves', TOWN_SAVE_FOLDER, field_save_name()), town_save())
    write(os.path.join(output, 'saves', FIGHTER_SAVE_FOLDER, field_save_name()), fighter_map_save())
    write(os.path.join(output, 'saves', QUAKE_GIANT_SAVE_FOLDER, field_save_name()), quake_giant_save())
    for name, image in card_saves():
        write(os.path.join(output, 'saves', name), image)
    for name, image in item_saves():
        write(os.path.join(output, 'saves', ITEM_SAVE_FOLDER, name), image)
    for name, image in party_saves():
        write(os.path.join(output, 'saves', PARTY_SAVE_FOLDER, name), image)
    for profile in ('plain', 'strict'):
        manifest = make_cd(os.path.join(output, profile), profile == 'strict', bank, font, music, map_sounds)
        write(os.path.join(output, profile + '.manifest'), manifest.encode())
