// Table B of the map sets and the module resets every map-set switch runs.
#include "maps/mapobjects/map_objects.h"
#include "field/field.h"
#include "base/module_switch.h"
#include "base/pools.h"

namespace {

// Sets 5 and 6 have their own swing door, with a message when it closes.
enum { MESSAGE_SWING_DOOR_TYPE = 17 };

void FillDoorSlots(ObjectRoutine *table, int set)
{
    for (int type = 0; type < MAP_TABLE_ENTRIES; type++) {
        table[type] = RisingDoor;   // an unused type behaves as a rising door
    }
    table[2] = table[3] = SwingDoor;
    table[4] = table[5] = SlidingDoor;
    table[6] = table[7] = DoorNotice;
    if (set == 5 || set == 6) {
        table[MESSAGE_SWING_DOOR_TYPE] = MessageSwingDoor;
    }
}

struct Slot {
    uint8_t set, type;
    ObjectRoutine routine;
};

// The shared families in the slots of every set that carries them, and the
// town's and map sets 1 to 4's tables.
const Slot Slots[] = {
    // Flickers, carriers and floor plates.
    {0, 11, FlickerObject}, {8, 20, FlickerObject}, {9, 20, FlickerObject}, {10, 20, FlickerObject},
    {1, 43, WideFlickerObject}, {2, 43, WideFlickerObject}, {3, 43, WideFlickerObject},
    {11, 18, WideFlickerObject}, {13, 18, WideFlickerObject}, {14, 20, WideFlickerObject},
    {15, 20, WideFlickerObject}, {16, 20, WideFlickerSet16},
    {2, 44, PartyCarrierA}, {3, 44, PartyCarrierA},
    {9, 14, PartyCarrierBSet9}, {10, 14, PartyCarrierBSet10},
    {21, 43, PartyCarrierC}, {22, 43, PartyCarrierC}, {24, 43, PartyCarrierC},
    {5, 9, PartyPlatformType9}, {6, 9, PartyPlatformType9}, {24, 41, PartyPlatformSet24},
    // Map set 1's families that sets 2 and 3 share.
    {1, 25, SoundSourceType25}, {3, 25, SoundSourceType25},
    {1, 40, MoverType40}, {2, 40, MoverType40}, {3, 40, MoverType40},
    {1, 41, PushBlockType41}, {2, 41, PushBlockType41}, {3, 41, PushBlockType41Set3},
    // Map set 0, the town.
    {0, 8, TownLeverType8}, {0, 9, TownLeverType9}, {0, 10, TownGateType10}, {0, 12, PulsingObjectType12},
    {0, 13, TreasureChest}, {0, 14, AmbientEffectEmitter}, {0, 15, HiddenBlockType15}, {0, 16, ShopBoxType16},
    {0, 17, TownChest}, {0, 18, RefillChestType18},
    // Map set 1.
    {1, 10, CrumblingTileType10}, {1, 11, BobbingPlatformType11}, {1, 18, FallingRockTrapType18},
    {1, 22, TreasureChest}, {1, 24, MusicChangeObject}, {1, 34, MusicChangeObject}, {1, 46, MusicChangeObject},
    {1, 28, PitLiftType28}, {1, 29, FallingDebrisType29}, {1, 30, FallingDebrisType30},
    {1, 31, DriftingObjectType31}, {1, 32, HeldLeverPairType32}, {1, 33, TwinklingMarker},
    {1, 45, TwinklingMarker}, {1, 35, ScriptedBreakableBlockType35}, {1, 39, ConveyorType39},
    {1, 47, DwarfBreakableBlockType47}, {1, 48, AmbientEffectEmitter}, {1, 50, FixedPointEmitterType50},
    {1, 54, HiddenSoundSourceType54}, {1, 55, VanishingBlockType55},
    // Map set 2.
    {2, 8, SeesawObjectType8}, {2, 9, SinkingPillarType9}, {2, 11, SinkingPlatformType11},
    {2, 19, FallingBoulderType19}, {2, 20, SpringLauncherType20}, {2, 21, TippingPlankType21},
    {2, 22, TreasureChest}, {2, 23, NullTableEntry}, {2, 24, MusicChangeObject}, {2, 34, MusicChangeObject},
    {2, 46, MusicChangeObject}, {2, 26, SoundSourceType26}, {2, 33, TwinklingMarker}, {2, 45, TwinklingMarker},
    {2, 36, ScriptedBreakableBlockType36}, {2, 37, CountingPushBlockType37}, {2, 38, StretchingObjectType38},
    {2, 48, AmbientEffectEmitter}, {2, 49, FixedPointEmitterType49}, {2, 52, BobbingObjectType52},
    {2, 53, HalfRateEmitterType53}, {2, 56, NearerOfTwoObjectType56},
    // Map set 3.
    {3, 12, FerryGateType12}, {3, 13, HoppingFerryType13}, {3, 14, TiltingLaunchPadType14},
    {3, 15, SlopeShuttleType15}, {3, 17, SwingingFlapType17}, {3, 22, TreasureChest},
    {3, 24, MusicChangeObject}, {3, 34, MusicChangeObject}, {3, 46, MusicChangeObject},
    {3, 26, SoundSourceType26}, {3, 27, RisingLiftType27}, {3, 33, TwinklingMarker}, {3, 45, TwinklingMarker},
    {3, 37, WaitingPushBlockType37}, {3, 48, AmbientEffectEmitter}, {3, 51, FixedPointEmitterType51},
    {3, 55, SwitchedVanishBlockType55},
    // Map set 4, its doors again at 34-39.
    {4, 34, SwingDoor}, {4, 35, SwingDoor}, {4, 36, SlidingDoor}, {4, 37, SlidingDoor},
    {4, 38, DoorNotice}, {4, 39, DoorNotice},
    {4, 8, FloatingObjectType8}, {4, 9, CirclingObjectType9}, {4, 10, CollapsingFloorType10},
    {4, 11, PeriodicBurstEmitterType11}, {4, 12, TreasureChest}, {4, 13, HiddenSoundSourceType13},
    {4, 14, PlainSoundSourceType14}, {4, 15, AmbientEffectEmitter},
};

}  // namespace

// The modules' own state returns to its start values (map set 0's with its
// objects in map_set_0.cpp); empty until a map set's objects keep state.
void ResetMapSet8Objects() {}
void ResetMapSet9Objects() {}
void ResetMapSet10Objects() {}
void ResetMapSet12Objects() {}
void ResetMapSet19Objects() {}
void ResetMapSet20Objects() {}
void ResetMapSet21Objects() {}
void ResetMapSet22Objects() {}
void ResetMapSet24Objects() {}
void ResetMapSet25Objects() {}

static const ModuleReset ResetsInOrder[MAP_OBJECT_MODULE_RESETS] = {
    ResetMapSet0Objects,  ResetMapSet8Objects,  ResetMapSet9Objects,  ResetMapSet10Objects,
    ResetMapSet12Objects, ResetMapSet19Objects, ResetMapSet20Objects, ResetMapSet21Objects,
    ResetMapSet22Objects, ResetMapSet24Objects, ResetMapSet25Objects,
};

void PlaceMapObjectRoutines()
{
    for (int set = 0; set < MAP_SETS; set++) {
        FillDoorSlots(MapSets[set].mapObjects, set);
    }
    for (const Slot &slot : Slots) {
        MapSets[slot.set].mapObjects[slot.type] = slot.routine;
    }
    for (int i = 0; i < MAP_OBJECT_MODULE_RESETS; i++) {
        MapObjectModuleResets[i] = ResetsInOrder[i];
    }
}
