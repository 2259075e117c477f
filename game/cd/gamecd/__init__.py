"""The synthetic game CD's generator (make_game_cd.py beside this package runs
it), one module per kind of content.  Each module imports only the ones
listed above it:

    tim         TIM images, colour words and texture descriptors
    blocks      data blocks: header, slots, lists, relocation and their check
    meshes      meshes, model sets, motion sets and collision models
    texts       message text codes and shapes; base, state and field texts
    archive     the archive writer (ORVEL.ALL)
    data_files  the font bitmap and the options' pictures and texts
    sounds      sample banks and music, made by sox
    drawing     the state block's drawing data: sheets, models, member block
    base        the base data (SYSTEM.INI) and the state block
    maps        area 2 and its field map, the door, the question, small maps
    area_10     area 10's maps of map sets 20, 21, 24 and 25, the vehicle, the trap
    field       the field block: HUD and page sheets, panels, spell table
    screens     title, new game, area selection, viewer, game over, ending
    card        the memory card screen
    naming      character creation
    item_menu   the item menu
    saves       the saves the tests load
    manifest    the manifests the tests read
    cd          the blocks and items in archive order; writes everything"""
