// Field play's loading: the state data, an area, a map with its models,
// sound bank and objects, the map sets whose tables the map switches in,
// and the placement of the party.
#include <stdio.h>
#include <string.h>
#include "base/archive.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/combat_record.h"
#include "base/globals.h"
#include "maps/call_outs.h"
#include "scripts/event_script.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "field/grid_queries.h"
#include "base/models.h"
#include "base/pools.h"
#include "base/module_switch.h"
#include "base/object_helpers.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/textures.h"
#include "maps/mapobjects/map_objects.h"
#include "tessel3d/setup.h"
#include "platform/input.h"
#include "maps/map_load.h"
#include "scripts/trigger_zones.h"
#include "maps/map_sets.h"
#include "field/map_placement.h"

// --- Field state ---------------------------------------------------------------------------------

enum : uint32_t { MODEL_AREA_END = MEM_SCREEN_XY };
enum { MAP_BANK_TABLE = 136 };

// The archive entry a list entry's first word names.
static const ArchiveEntry *EntryOf(const DataBlock *block, uint32_t slot, int i, int stride)
{
    return (const ArchiveEntry *)ListAddress(block, slot, i, stride);
}

// Reads a model set named by list entry i of the slot into the model area
// and prepares it; the model addresses go to *models.
static int LoadModelSet(const DataBlock *block, uint32_t slot, int i, uint32_t **models)
{
    // Each list entry is 8 bytes. Its first word gives the archive entry to read, and the whole
    // entry goes on to RelocateModelSet.
    const uint32_t *entry = (const uint32_t *)(BlockSlot(block, slot) + 8 * i);
    uint8_t *at = ModelLoadPointer;
    // The read returns the end of what it loaded, so each set starts where the previous one
    // stopped.
    ModelLoadPointer = ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)entry[0], at);
    if (ModelLoadPointer > GameMemory(MODEL_AREA_END)) {
        DataError(ArchivePath());
    }
    return RelocateModelSet((uint32_t *)at, entry, models);
}

// Has to run before LoadArea, which finds its archive entry in the state block and checks
// CurrentArea against AreaEntryCount.
void LoadStateData()
{
    DataBlock *state = LoadDataBlock(LEVEL_STATE, StateDataEntry);
    ModelLoadPointer = GameMemory(MEM_MODEL_AREA);
    SharedModelCount = 0;
    SharedModels = CharacterModels = nullptr;
    if (SlotPresent(state, SLOT_SHARED_MODEL_SET)) {
        SharedModelCount = LoadModelSet(state, SLOT_SHARED_MODEL_SET, 0, &SharedModels);
    }
    if (SlotPresent(state, SLOT_MODEL_SET)) {
        LoadModelSet(state, SLOT_MODEL_SET, 0, &CharacterModels);
    }
    // Marks the end of the models that outlive a map change. LoadMapModels goes back to this point
    // for each new map.
    StateModelEnd = ModelLoadPointer;
    // Without an entry list the count is 0, so every area number fails LoadArea's range check.
    AreaEntryCount = SlotPresent(state, SLOT_ENTRIES) ? ListLength(state, SLOT_ENTRIES, 4) : 0;
}

void LoadArea()
{
    LoadedArea = CurrentArea;
    // Since -1 matches no valid map number, the next LoadMap reads its map afresh, even if the
    // number is the same as before.
    LoadedMap = -1;  // the area's block took the map block's place
    if (CurrentArea < 0 || CurrentArea >= AreaEntryCount) {
        DataError(ArchivePath());
    }
    DataBlock *area = LoadDataBlock(LEVEL_AREA, EntryOf(StateBlock(), SLOT_ENTRIES, CurrentArea, 4));
    MapEntryCount = SlotPresent(area, SLOT_ENTRIES) ? ListLength(area, SLOT_ENTRIES, 4) : 0;
    PlaceMapSetRoutines();   // before the first module read switches the tables
    ReadArchiveEntry(nullptr, ModuleDestination(AREA_MODULE));
    // Runs last because the hook may choose the map: the routine placed for area 0,
    // SelectTownStage, can rewrite CurrentMap, which LoadMap reads afterwards.
    LiveAreaHooks[HOOK_AREA_ENTRY]();
}

// The map's sound bank: 136 bytes of table, then the samples.
static void LoadMapSoundBank()
{
    char path[32];
    // Area 3, map 12 gives Q03_12.snd. Area 0 always uses map number 00, so all its maps share
    // Q00_00.snd.
    snprintf(path, sizeof path, "q:\\snd\\Q%02d_%02d.snd", (int)CurrentArea, CurrentArea == 0 ? 0 : (int)CurrentMap);
    // The drive letter is only a placeholder, replaced by the first character of LanguageFolder.
    path[0] = LanguageFolder[0];
    MapBankBytes = 0;
    int32_t file = PCopen(path, 0, 0);
    // A map without a bank file is no error: MapBankBytes stays 0 and the table is left as it was.
    if (file == -1) {
        return;
    }
    // Samples are read only after a complete table and only when there is a buffer to take them.
    if (PCread(file, &SoundBankTable[BASE_BANK_ENTRIES], MAP_BANK_TABLE) == MAP_BANK_TABLE && MapBankBuffer) {
        MapBankBytes = PCread(file, MapBankBuffer, MAP_BANK_SIZE);
        if (MapBankBytes < 0) {
            MapBankBytes = 0;
        }
    }
    PCclose(file);
}

static void LoadMapModels(DataBlock *map)
{
    // Drops the previous map's models by loading over them, while the state's shared and character
    // models below this point stay.
    ModelLoadPointer = StateModelEnd;
    MapModelCount = 0;
    for (int list = 0; list < 4; list++) {
        uint32_t slot = SLOT_MODEL_LIST_1 + 4 * list;
        int first = MapModelCount, count = 0;
        int sets = SlotPresent(map, slot) ? ListLength(map, slot, 8) : 0;
        for (int i = 0; i < sets; i++) {
            uint32_t *models;
            int n = LoadModelSet(map, slot, i, &models);
            // Models beyond MAP_MODEL_CAPACITY stay in memory but get no table entry, and they
            // aren't counted in the list either.
            for (int k = 0; k < n && MapModelCount < MAP_MODEL_CAPACITY; k++) {
                MapModelTable[MapModelCount++] = models[k];
                count++;
            }
        }
        // Packs the list's range in MapModelTable, count in the high byte and first index in the
        // low byte. If list 0 has 1 model and list 1 has 5, list 0 becomes 0x100 and list 1
        // becomes 0x501.
        MapModelLists[list] = (uint16_t)(count << 8 | first);
    }
    // This pointer and those below are nulled before their slot is tested, because the old map's
    // addresses now lie in memory that is being reused.
    ObjectModels = nullptr;
    if (SlotPresent(map, SLOT_MODEL_SET)) {
        LoadModelSet(map, SLOT_MODEL_SET, 0, &ObjectModels);
    }
    MapCharacterMeshes = nullptr;
    if (SlotPresent(map, SLOT_MODEL_SET_2)) {
        LoadModelSet(map, SLOT_MODEL_SET_2, 0, &MapCharacterMeshes);
    }
    MapSharedModels = nullptr;
    MapSharedModelCount = 0;
    if (SlotPresent(map, SLOT_SHARED_MODEL_SET)) {
        MapSharedModelCount = LoadModelSet(map, SLOT_SHARED_MODEL_SET, 0, &MapSharedModels);
    }
    MapMotions = nullptr;
    MapMotionCount = 0;
    AnimationSetTable = nullptr;
    if (SlotPresent(map, SLOT_MOTION_SETS)) {
        uint8_t *at = ModelLoadPointer;
        ModelLoadPointer = ReadArchiveEntry(EntryOf(map, SLOT_MOTION_SETS, 0, 4), at);
        MapMotionCount = RelocateMotionSet((uint32_t *)at, &MapMotions);
        AnimationSetTable = MapMotions;
    }
    if (SlotPresent(map, SLOT_ICON_IMAGES)) {
        // ModelLoadPointer isn't moved past the icons, so they take no lasting room in the model
        // area.
        uint8_t *at = ModelLoadPointer;
        ReadArchiveEntry(EntryOf(map, SLOT_ICON_IMAGES, 0, 4), at);
        UploadMapItemIcons(at);
    }
    // The first model of list 0 is the collision mesh. An empty list leaves it null, which
    // PlaceLeader tests for.
    int count = MapModelLists[0] >> 8;
    CollisionMesh = count ? (ModelHeader *)(uintptr_t)MapModelTable[MapModelLists[0] & 0xFF] : nullptr;
}

static void ClearObjectLists()
{
    InitFreeSlots(EnemyFreeSlots, ENEMY_CAPACITY);
    InitFreeSlots(DropFreeSlots, DROP_CAPACITY);
    InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
    // Zeroing the flags drops OBJ_ACTIVE along with every other bit, though the rest of each
    // record keeps its old contents.
    for (ObjectRecord &r : MapObjectRecords) r.flags = 0;
    for (ObjectRecord &r : EnemyRecords) r.flags = 0;
    for (ObjectRecord &r : DropRecords) r.flags = 0;
    ResetPools();
    MapObjectCount = 0;
}

// The entry's faces choose the method: -1 in both slots 0 and 2 means a random spot, anything else
// an exact position with known faces. Positions are stored shifted left by 12 bits, so entry
// coordinates are shifted on the way in.
void PlaceLeader(ObjectRecord *leader, const EntryPoint *entry)
{
    if (entry->faces[0] == -1 && entry->faces[2] == -1) {
        // Random placement around the entry point; a map without a floor
        // there falls back to the entry point itself after the tries.
        bool found = false;
        // Stops at the first spot with a face under it. Without a collision mesh no try is made
        // and the entry point is used directly.
        for (int tries = 0; tries < PLACEMENT_TRIES && !found && CollisionMesh; tries++) {
            // The offset runs from -1024 to 1023. With entry x 500 and a random value of 3000,
            // 3000 % 2048 - 1024 is -72, so x becomes 428 << 12.
            leader->x = (entry->x + GameRandom() % 2048 - 1024) << 12;
            leader->z = (entry->z + GameRandom() % 2048 - 1024) << 12;
            leader->y = entry->y << 12;
            // Emptied on each try so that the search doesn't start with faces from an earlier
            // spot.
            EmptyFaceSlots(leader);
            found = FindModelFacesUnder(CollisionMesh, leader, PLACEMENT_SEARCH) != 0;
        }
        if (!found) {
            leader->x = entry->x << 12;
            leader->y = entry->y << 12;
            leader->z = entry->z << 12;
            EmptyFaceSlots(leader);
            if (CollisionMesh) {
                FindModelFacesUnder(CollisionMesh, leader, PLACEMENT_SEARCH);
            }
        }
        leader->rotX = leader->rotY = leader->rotZ = 0;
        leader->floorHeight = leader->floor2Height = leader->y;
    } else {
        leader->x = entry->x << 12;
        leader->y = entry->y << 12;
        leader->z = entry->z << 12;
        leader->rotX = entry->rotation[0];
        leader->rotY = entry->rotation[1];
        leader->rotZ = entry->rotation[2];
        leader->floorHeight = leader->floor2Height = leader->y;
        // The entry names its faces itself, so this branch needs no search of the collision mesh.
        SetEntryFaces(leader, entry->faces);
    }
    ResolveGroundCollision(leader);
}

// Steps 6 and 7 of the map load: the leader's record reset and copied over
// the other members.
static void SetUpPartyRecords(ObjectRecord *leader)
{
    leader->link = leader->owner = leader->stoodOn = nullptr;
    leader->busy = leader->hitTimer = leader->state = 0;
    leader->work68 = leader->work72 = leader->work76 = 0;
    leader->vx = leader->vy = leader->vz = 0;
    // 4096 is 1.0 in fixed point with 12 fraction bits, so the scale is normal size.
    leader->scaleX = leader->scaleY = leader->scaleZ = 4096;
    leader->red = leader->green = leader->blue = 255;
    leader->renderBits = 1;
    leader->sprite = nullptr;
    leader->animation = 0;
    // Clears the bits in 0x1C00708E, sets those in 0x80800E00 and leaves the others as they were.
    // The two sets don't overlap.
    leader->flags = (leader->flags & 0xE3FF8F71u) | 0x80800E00u;
    for (int member = 0; member < PARTY_CAPACITY; member++) {
        ObjectRecord *record = &PartyRecords[member];
        CombatRecord *combat = MemberCombatRecord(member);
        // Tested before the copy below, which replaces the member's flags with the leader's. A
        // knocked-out member enters the map with 1 hp and no dead status.
        if (record->flags & OBJ_KNOCKED_OUT) {
            combat->hp = 1;
            combat->status &= ~STATUS_DEAD;
        }
        if (record != leader) {
            uint32_t oldFlags = record->flags;
            // The record's second and third words belong to the member, so they are saved around
            // the whole-record copy and put back.
            uint32_t second = ((uint32_t *)record)[1], third = ((uint32_t *)record)[2];
            *record = *leader;
            ((uint32_t *)record)[1] = second;
            ((uint32_t *)record)[2] = third;
            // Bits 0x40010000 aren't taken over from the leader, and a member that had
            // OBJ_NOT_CONTROLLED keeps it.
            record->flags = (leader->flags & ~0x40010000u) | (oldFlags & OBJ_NOT_CONTROLLED);
        }
        // These fields differ between members, so they are set after the copy, which would
        // otherwise leave the leader's values in them.
        record->contactBits = 0;
        record->slot = (uint8_t)member;
        record->spawnParam2 = MemberBlockRecord(member)->displayByte;
        RecomputeMemberRecord(record, combat->statusKind, 0);
        combat->memberCountdown = 100;
        // Records beyond the party's size are filled like the others but left inactive. With
        // PartySize 2, members 0 and 1 are untouched here and those from 2 on lose OBJ_ACTIVE.
        if (member >= PartySize) {
            record->flags &= ~OBJ_ACTIVE;
        }
    }
}

static void ApplyDescriptor(DataBlock *map, const MapDescriptor *descriptor)
{
    CurrentDescriptor = descriptor;
    // Music: the field loop starts it when it differs from the current one.
    const LightingRecord *lighting = (const LightingRecord *)BlockSlot(map, SLOT_LIGHTING) + descriptor->lighting;
    // Only the targets of the light angles and ambient colour are written here.
    for (int i = 0; i < 3; i++) {
        LightAngleSet.target[i] = lighting->angles[i];
        AmbientSet.target[i] = lighting->colour[i];
    }
    LightAnimation = LightStep = nullptr;
    // In the descriptor's optional indexes 255 means none, here as for the scripts, zone list and
    // object group.
    if (descriptor->lightAnimation != 255 && SlotPresent(map, SLOT_LIGHT_ANIMATIONS)) {
        LightAnimation = LightStep = (const LightingRecord *)ListAddress(map, SLOT_LIGHT_ANIMATIONS, descriptor->lightAnimation, 4);
    }
    MapFlagByte = SlotPresent(map, SLOT_MAP_FLAGS) ? BlockSlot(map, SLOT_MAP_FLAGS)[descriptor->flagByte] : 0;
    MapClearsBackground = (MapFlagByte & MAP_CLEAR_BACKGROUND) != 0;
    if (MapClearsBackground) {
        // Colours are packed 3 bytes each, so background 2 starts at byte 6. A map that doesn't
        // clear its background leaves MapClearColour alone.
        memcpy(MapClearColour, BlockSlot(map, SLOT_BACKGROUND_COLOURS) + 3 * descriptor->background, 3);
    }
    // Element 0 is the list's length. Both lists are emptied first, so nothing from the previous
    // map stays queued when the descriptor names no script.
    PendingScriptList[0] = FrameScriptList[0] = 0;
    if (descriptor->pendingScripts != 255) {
        PendingScriptList[0] = 1;
        PendingScriptList[1] = descriptor->pendingScripts;
    }
    if (descriptor->frameScripts != 255) {
        FrameScriptList[0] = 1;
        FrameScriptList[1] = descriptor->frameScripts;
    }
    ActiveZoneLists[0] = 0;
    if (descriptor->zoneList != 255) {
        AddZoneList(descriptor->zoneList);
    }
    SelectViewLimits();
    MapEntryScript = descriptor->entryScript;
    MapExitScript = descriptor->exitScript;
}

// Reads the map's data only when the map number changed, then sets up objects, party, camera and
// descriptor in either case. Needs LoadArea to have run for the current area, since the map's
// archive entry comes from the area block.
void LoadMap()
{
    // Area 0: moving between the town's stage groups waits for the pads
    // to be let go.
    if (CurrentArea == 0) {
        // The low three bits are the map's place in its group of eight. Going from map 8 to 11
        // compares 0 with 3 and waits, as does 11 back to 8. After LoadArea, LoadedMap is -1,
        // which gives 7, so arriving from another area never waits.
        int last = LoadedMap & 7, next = CurrentMap & 7;
        if ((last == 0 && next >= 3 && next <= 5) || (last >= 1 && last <= 4 && next == 0)) {
            WaitForPadsReleased();
        }
    }
    ClearObjectLists();
    // Entering the same map again keeps its block, models and sound bank in memory.
    if (CurrentMap != LoadedMap) {
        LoadedMap = CurrentMap;
        DataBlock *area = AreaBlock();
        if (CurrentMap < 0 || CurrentMap >= MapEntryCount) {
            DataError(ArchivePath());
        }
        LoadDataBlock(LEVEL_MAP, EntryOf(area, SLOT_ENTRIES, CurrentMap, 4));
        // Returns at once if LoadArea's call has already placed the routines.
        PlaceMapSetRoutines();
        ReadArchiveEntry(nullptr, ModuleDestination(MAP_MODULE));
        // Runs after the map's module is in and before the sound bank and models are read. In map
        // set 17 this slot holds CopyPartyHook.
        MapHandlerTables.hooks[HOOK_MAP_LOADED](nullptr, nullptr, nullptr, nullptr);
        LoadMapSoundBank();
        LoadMapModels(MapBlock());
        CurrentMusic = 255;
    }
    DataBlock *map = MapBlock();
    for (int pad = 0; pad < 8; pad++) {
        // Forgets presses from before the load so that they don't act in the new map.
        PadEvents[pad].pressed = 0;
    }

    const EntryPoint *entry = (const EntryPoint *)BlockSlot(map, SLOT_ENTRY_POINTS) + CurrentEntryPoint;
    // The mask keeps the index within 0 to 3.
    ObjectRecord *leader = &PartyRecords[ExitMember & 3];
    // Other exit codes leave the leader where it stands and keep MapVariant and EntryScript.
    if (FieldExitCode == EXIT_CHANGE_MAP) {
        PlaceLeader(leader, entry);
        MapVariant = entry->variant;
        EntryScript = entry->script;
        if (entry->viewPreset != -1) {
            ApplyViewPreset(entry->viewPreset);
        }
    }
    // Must follow PlaceLeader, because the other members receive their position and faces from the
    // leader's record.
    SetUpPartyRecords(leader);

    CameraReference[0] = ViewCentre[0] = leader->x;
    CameraReference[1] = ViewCentre[1] = leader->y;
    CameraReference[2] = ViewCentre[2] = leader->z;
    CameraMode = CAMERA_PLAYER;
    // MapVariant picks the descriptor, so the entry point's variant has to be taken over first.
    const MapDescriptor *descriptor = (const MapDescriptor *)ListAddress(map, SLOT_MAP_DESCRIPTORS, MapVariant, 4);
    ApplyDescriptor(map, descriptor);

    // Gives 120 to 220 in steps of 20. A random value of 9 makes (3 + 6) * 20 = 180.
    EncounterCountdown = (GameRandom() % 6 + 6) * 20;
    if (descriptor->objectGroup != 255) {
        SpawnMapObjectGroup(descriptor->objectGroup);
    }
    ApplyMapReverb(descriptor);
    ResetFieldWindows();
}


void WaitForPadsReleased()
{
    // The pads are read before each wait, so with nothing held the function returns immediately.
    // It gives up after 600 passes, so a stuck button can't block the load.
    for (int frame = 0; frame < PAD_RELEASE_FRAMES && ReadPads(); frame++) {
        VSync(1);
    }
}
