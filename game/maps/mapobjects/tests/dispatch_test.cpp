// Table B of the map sets, the module resets at a map-set switch, the
// per-frame dispatch and the checked access to map data's indices.
#include "map_object_fixture.h"
#include "base/archive.h"
#include "base/pools.h"
#include "field/collision.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "base/memory_map.h"
#include "base/module_switch.h"
#include "base/globals.h"
#include "field/map_placement.h"
#include "base/behaviour_tables.h"

namespace {

// Checks the wiring around the map object routines rather than what the routines do. The tables of
// the map sets are compared entry by entry, then the reset list and the live table are filled with
// small probes that record who was called and when. The later tests feed out-of-range numbers to
// the guarded accessors and place objects from map blocks built here. All of it works on the
// program's global state, so the current area and map, the reset list, the block chain and the
// collision mesh are saved before they are repointed and put back at the end of the test. The
// probes report through the variables below, which a test clears before the call it wants to
// observe.
class Dispatch : public WithMapObjects {};

// Set numbers in the order in which the probes ran. They accumulate across map switches, so the
// list has to be cleared before each switch that is judged.
std::vector<std::string> ResetCalls;
// Entry 2 of the live table as the latest probe saw it. Each probe overwrites it, so after a full
// run it holds what the last reset in the list found.
ObjectRoutine SlotTwoAtReset;

// A reset takes no arguments, so the set number is carried as a template argument: each
// instantiation is a function of its own that can sit in the reset list, and ProbeReset<8> appends
// "8".
template <int Set>
void ProbeReset()
{
    ResetCalls.push_back(std::to_string(Set));
    // Read while the reset is running. Looking at the table after the switch would not tell
    // whether it was copied before or after the resets.
    SlotTwoAtReset = MapHandlerTables.mapObjects[2];
}

// Slots of the records handed to Probe, in call order.
std::vector<int> Called;
// Touches nothing in the record, so a change to its flags or hit timer during the frame comes from
// the dispatch and not from the routine.
void Probe(ObjectRecord *r) { Called.push_back(r->slot); }

}  // namespace

// Every set's doors in slots 2-7 (and sets 5 and 6's message door in 17),
// the shared families in the slots of the sets that carry them, the town's,
// map sets 1 to 19's, area 10's (20-25) and the vehicle sets' (20, 25-27)
// tables (set 4's and 17 to 19's doors again at 34-39);
// RisingDoor everywhere else.
TEST_F(Dispatch, EveryMapSetHoldsItsRoutinesAndRisingDoorElsewhere)
{
    // One row for each entry that differs from the default worked out in the loop below. The order
    // of the rows does not matter as long as a set and type pair appears once; with two rows for a
    // pair, the later one would win, because the search runs on after a match.
    struct Slot {
        int set, type;
        ObjectRoutine routine;
    } const placed[] = {
        {0, 8, TownLeverType8}, {0, 9, TownLeverType9}, {0, 10, TownGateType10}, {0, 11, FlickerObject},
        {0, 12, PulsingObjectType12}, {0, 13, TreasureChest}, {0, 14, AmbientEffectEmitter},
        {0, 15, HiddenBlockType15}, {0, 16, ShopBoxType16}, {0, 17, TownChest}, {0, 18, RefillChestType18},
        {1, 10, CrumblingTileType10}, {1, 11, BobbingPlatformType11}, {1, 18, FallingRockTrapType18},
        {1, 22, TreasureChest}, {1, 24, MusicChangeObject}, {1, 25, SoundSourceType25}, {1, 28, PitLiftType28},
        {1, 29, FallingDebrisType29}, {1, 30, FallingDebrisType30}, {1, 31, DriftingObjectType31},
        {1, 32, HeldLeverPairType32}, {1, 33, TwinklingMarker}, {1, 34, MusicChangeObject},
        {1, 35, ScriptedBreakableBlockType35}, {1, 39, ConveyorType39}, {1, 40, MoverType40},
        {1, 41, PushBlockType41}, {1, 43, WideFlickerObject}, {1, 45, TwinklingMarker}, {1, 46, MusicChangeObject},
        {1, 47, DwarfBreakableBlockType47}, {1, 48, AmbientEffectEmitter}, {1, 50, FixedPointEmitterType50},
        {1, 54, HiddenSoundSourceType54}, {1, 55, VanishingBlockType55},
        {2, 8, SeesawObjectType8}, {2, 9, SinkingPillarType9}, {2, 11, SinkingPlatformType11},
        {2, 19, FallingBoulderType19}, {2, 20, SpringLauncherType20}, {2, 21, TippingPlankType21},
        {2, 22, TreasureChest}, {2, 23, NullTableEntry}, {2, 24, MusicChangeObject}, {2, 26, SoundSourceType26},
        {2, 33, TwinklingMarker}, {2, 34, MusicChangeObject}, {2, 36, ScriptedBreakableBlockType36},
        {2, 37, CountingPushBlockType37}, {2, 38, StretchingObjectType38}, {2, 40, MoverType40},
        {2, 41, PushBlockType41}, {2, 43, WideFlickerObject}, {2, 44, PartyCarrierA}, {2, 45, TwinklingMarker},
        {2, 46, MusicChangeObject}, {2, 48, AmbientEffectEmitter}, {2, 49, FixedPointEmitterType49},
        {2, 52, BobbingObjectType52}, {2, 53, HalfRateEmitterType53}, {2, 56, NearerOfTwoObjectType56},
        {3, 12, FerryGateType12}, {3, 13, HoppingFerryType13}, {3, 14, TiltingLaunchPadType14},
        {3, 15, SlopeShuttleType15}, {3, 17, SwingingFlapType17}, {3, 22, TreasureChest},
        {3, 24, MusicChangeObject}, {3, 25, SoundSourceType25}, {3, 26, SoundSourceType26},
        {3, 27, RisingLiftType27}, {3, 33, TwinklingMarker}, {3, 34, MusicChangeObject},
        {3, 37, WaitingPushBlockType37}, {3, 40, MoverType40}, {3, 41, PushBlockType41Set3},
        {3, 43, WideFlickerObject}, {3, 44, PartyCarrierA}, {3, 45, TwinklingMarker}, {3, 46, MusicChangeObject},
        {3, 48, AmbientEffectEmitter}, {3, 51, FixedPointEmitterType51}, {3, 55, SwitchedVanishBlockType55},
        {4, 8, FloatingObjectType8}, {4, 9, CirclingObjectType9}, {4, 10, CollapsingFloorType10},
        {4, 11, PeriodicBurstEmitterType11}, {4, 12, TreasureChest}, {4, 13, HiddenSoundSourceType13},
        {4, 14, PlainSoundSourceType14}, {4, 15, AmbientEffectEmitter}, {4, 34, SwingDoor}, {4, 35, SwingDoor},
        {4, 36, SlidingDoor}, {4, 37, SlidingDoor}, {4, 38, DoorNotice}, {4, 39, DoorNotice},
        {5, 9, PartyPlatformType9}, {5, 17, MessageSwingDoor}, {6, 9, PartyPlatformType9}, {6, 17, MessageSwingDoor},
        {8, 20, FlickerObject}, {9, 14, PartyCarrierBSet9}, {9, 20, FlickerObject}, {10, 14, PartyCarrierBSet10},
        {10, 20, FlickerObject}, {11, 18, WideFlickerObject}, {13, 18, WideFlickerObject},
        {14, 20, WideFlickerObject}, {15, 20, WideFlickerObject}, {16, 20, WideFlickerSet16},
        {21, 43, PartyCarrierC}, {22, 43, PartyCarrierC}, {24, 41, PartyPlatformSet24}, {24, 43, PartyCarrierC},
        {5, 35, SwingDoor}, {5, 36, SlidingDoor}, {5, 37, SlidingDoor}, {5, 38, DoorNotice}, {5, 39, DoorNotice},
        {5, 8, PushBlockType8}, {5, 10, TreasureChest}, {5, 15, MusicChangeObject}, {5, 16, EffectSourceType16},
        {5, 18, PartyLift}, {5, 19, DippingFloatType19}, {5, 22, WobblingObjectType22},
        {5, 23, BreathingObjectType23}, {5, 24, LoopingDrifterType24}, {5, 25, ScriptedLeverType25},
        {5, 26, TwinklingMarker}, {5, 27, ScriptedTrapPlateType27}, {5, 28, AmbientEffectEmitter},
        {5, 29, SavedPushBlockType29}, {5, 30, ScriptedRideType30}, {5, 31, MessageTileType31},
        {5, 32, FixedScaleObjectType32}, {5, 33, SoundSourceType33}, {5, 34, JitteringSpriteType34},
        {6, 35, SwingDoor}, {6, 36, SlidingDoor}, {6, 37, SlidingDoor}, {6, 38, DoorNotice}, {6, 39, DoorNotice},
        {6, 8, PushBlockType8Set6}, {6, 10, TreasureChest}, {6, 11, TopplingPillarType11},
        {6, 12, FallingRockType12}, {6, 13, QuarterTurnStatueType13}, {6, 15, MusicChangeObject},
        {6, 16, EffectSourceType16}, {6, 18, PartyLiftSet6}, {6, 19, DippingFloatType19},
        {6, 20, SteerableRaftType20}, {6, 21, RaftLinkedObjectType21}, {6, 26, TwinklingMarker},
        {6, 28, AmbientEffectEmitter}, {6, 31, MessageTileType31}, {6, 32, SoundSourceType33},
        {6, 34, JitteringSpriteType34}, {7, 34, SwingDoor}, {7, 35, SwingDoor}, {7, 36, SlidingDoor},
        {7, 37, SlidingDoor}, {7, 38, DoorNotice}, {7, 39, DoorNotice}, {7, 10, TreasureChest},
        {7, 15, MusicChangeObject}, {7, 26, TwinklingMarker}, {7, 28, AmbientEffectEmitter},
        {8, 8, TrackedPushBlockType8}, {8, 10, FlipPanelType10}, {8, 13, BobbingEmitterType13},
        {8, 16, PendulumTrapType16}, {8, 17, CrusherTrapType17}, {8, 18, FallingPillarType18},
        {8, 22, MusicChangeObject}, {8, 23, MoverType23}, {8, 24, SinkingBlockType24},
        {8, 25, ShuttlePlatformType25}, {8, 26, DescendingColumnType26}, {8, 27, PopUpObjectType27},
        {8, 28, TreasureChest}, {8, 30, CirclingObjectType30}, {8, 42, SoundSourceType42A},
        {8, 44, SoundSourceType44}, {8, 50, SoundSourceType50}, {8, 51, BurstEmitterType51},
        {8, 52, RingSparkEmitterType52}, {8, 53, SpinningSignType53}, {8, 56, AmbientEffectEmitter},
        {8, 57, PartyPlatformType57}, {8, 58, FloorSwitchType58}, {8, 59, SwitchBeaconType59},
        {8, 60, LinkedFlagObjectType60}, {8, 61, SoundSourceType61}, {9, 9, EnemyWardType9},
        {9, 11, PushBlockType11}, {9, 22, MusicChangeObject}, {9, 23, MoverType23}, {9, 28, TreasureChest},
        {9, 29, MoverType29}, {9, 31, CircleMoverType31}, {9, 32, SwayMoverType32}, {9, 33, EllipseMoverType33},
        {9, 34, SpinPlateType34}, {9, 35, StepLiftType35}, {9, 36, DoubleWaveMoverType36},
        {9, 37, EllipseMoverType37}, {9, 38, CircleMoverType38}, {9, 39, FallingPlatformType39},
        {9, 40, HeadingSwayType40}, {9, 41, SwingingHammerType41}, {9, 42, SoundSourceType42A},
        {9, 43, SoundSourceType43}, {9, 46, EffectSourceType46}, {9, 47, SoundSourceType47}, {9, 48, SwitchLever},
        {9, 49, SwitchedGate}, {9, 53, NoticeObjectType53}, {9, 55, EffectSourceType55A},
        {9, 56, AmbientEffectEmitter}, {10, 9, EnemyWardType9Set10}, {10, 11, PushBlockType11Set10},
        {10, 23, MoverType23}, {10, 29, MoverType29}, {10, 42, SoundSourceType42A}, {10, 43, SoundSourceType43},
        {10, 46, EffectSourceType46Set10}, {10, 47, SoundSourceType47Set10}, {10, 48, SwitchLeverSet10},
        {10, 49, SwitchedGateSet10}, {10, 53, NoticeObjectType53}, {10, 55, EffectSourceType55A},
        {10, 57, PartyPlatformType57}, {10, 60, LinkedFlagObjectType60}, {10, 62, SoundSourceType61},
        {15, 49, SoundSourceType61Set15},
        {10, 15, AirLiftType15}, {10, 22, MusicChangeObject}, {10, 28, TreasureChest}, {10, 40, NullTableEntry},
        {10, 41, NullTableEntry}, {10, 45, AirLiftBasketType45}, {10, 54, AirLiftCanopyType54},
        {10, 56, AmbientEffectEmitter}, {10, 61, SavedPushBlockType61},
        {11, 15, RumbleLeverType15}, {11, 21, RisingFloatType21}, {11, 22, TurningMechanismType22},
        {11, 24, ProximityVanishType24}, {11, 27, NullTableEntry}, {11, 28, TreasureChest},
        {11, 31, PulsingOrbType31}, {11, 32, HeldLeverType32}, {11, 36, TouchFlagObjectType36},
        {11, 37, AmbientEffectEmitter}, {11, 38, SinkingSwitchType38}, {11, 39, CrumblingPlatformType39},
        {11, 44, FixedPointEmitterType44}, {11, 45, RandomSparkEmitterType45}, {11, 46, PulsingLightType46},
        {11, 49, TwinklingMarker}, {11, 53, MarkerObjectType53}, {11, 54, SoundSourceType54},
        {12, 8, BobbingObjectType8}, {12, 9, CrusherTrapType9}, {12, 10, FlipTileType10},
        {12, 12, SinkingFloorType12}, {12, 13, ShuttleBlockType13}, {12, 14, PushBlockType14},
        {12, 16, BouncingBoulder}, {12, 17, BouncingBoulder}, {12, 20, LoweringBlockType20},
        {12, 28, TreasureChest}, {12, 30, TrackedPushBlockType30}, {12, 35, GroupSinkPlatformType35},
        {12, 37, AmbientEffectEmitter}, {12, 40, ProximitySlideType40}, {12, 41, BouncePadType41},
        {12, 42, ChargingBlockType42}, {12, 47, MoverType47}, {12, 52, FixedPointEmitterType52},
        {12, 53, StepTurnerType53}, {12, 54, LinkedFlipTileType54}, {12, 55, HiddenBlockType55},
        {13, 28, TreasureChest}, {13, 29, TurningStatueType29}, {13, 33, FerryPlatformType33},
        {13, 34, LeverType34}, {13, 37, AmbientEffectEmitter}, {13, 43, ArcLeverType43}, {13, 47, MoverType47},
        {13, 48, EntryMessageTileType48},
        {14, 8, TrapType8}, {14, 9, MoverType9}, {14, 10, HalfTurnTile}, {14, 11, NullTableEntry},
        {14, 12, TrapType12}, {14, 13, MoverType13}, {14, 14, MoverType14}, {14, 15, SoundSourceType15},
        {14, 16, MoverType16}, {14, 17, NullTableEntry}, {14, 18, MoverType18}, {14, 19, MoverType19},
        {14, 21, RisingStepType21}, {14, 22, MoverType22}, {14, 23, MoverType22For23}, {14, 24, MoverType22For24},
        {14, 25, TreasureChest}, {14, 26, PistonRam}, {14, 27, MoverType27}, {14, 28, SoundSourceType28},
        {14, 29, SoundSourceType29}, {14, 30, SoundSourceType30}, {14, 34, LightningFlashType34},
        {14, 35, SoundSourceType35}, {14, 36, TwinklingMarker}, {14, 38, AmbientEffectEmitter},
        {14, 39, HiddenLinkedFlagType39}, {14, 40, TallHiddenBlockType40}, {14, 41, PartyPlatformType41A},
        {14, 42, PressurePlate}, {14, 43, SlidingGateType43}, {14, 45, CornerBeacons}, {14, 46, BurstOnBit},
        {15, 8, TrapType8}, {15, 9, MoverType9}, {15, 10, HalfTurnTileSet15}, {15, 11, NullTableEntry},
        {15, 12, TrapType12}, {15, 13, MoverType13}, {15, 14, MoverType14}, {15, 15, SoundSourceType15},
        {15, 16, MoverType16}, {15, 17, NullTableEntry}, {15, 18, MoverType18Set15}, {15, 19, MoverType19},
        {15, 21, RisingStepType21}, {15, 22, MoverType22}, {15, 23, MoverType22For23}, {15, 24, MoverType22For24},
        {15, 25, TreasureChest}, {15, 26, PistonRamSet15}, {15, 27, MoverType27}, {15, 28, SoundSourceType28},
        {15, 29, SoundSourceType29Set15}, {15, 30, SoundSourceType30}, {15, 34, LightningFlashType34},
        {15, 35, SoundSourceType35Set15}, {15, 36, TwinklingMarker}, {15, 38, AmbientEffectEmitter},
        {15, 39, HiddenLinkedFlagType39}, {15, 40, GatedHiddenBlockType40}, {15, 41, PartyPlatformType41ASet15},
        {15, 42, PressurePlateSet15}, {15, 43, SlidingGateType43}, {15, 45, CornerBeaconsSet15},
        {15, 46, BurstOnBitSet15}, {15, 47, HiddenSoundSourceType47}, {15, 48, SoundSourceType48},
        {15, 50, GateMarkerType50},
        {16, 25, TreasureChest}, {16, 37, AmbientSoundType37}, {16, 44, PaletteLightningType44},
        {20, 36, BoardingPlace}, {20, 37, LoweringRamp},
        {20, 38, PartyVehicle}, {25, 9, LoweringRampSet25}, {25, 10, MusicChangeObject},
        {25, 12, BoardingPlaceSet25}, {25, 19, RouteSwingGateType19}, {25, 20, CourseVehicleType20},
        {25, 21, RouteLeverType21}, {25, 22, RouteFlapType22}, {25, 32, PartyVehicleType32},
        {25, 34, TreasureChest}, {25, 35, RouteTurnGateType35}, {25, 36, LaunchPointType36},
        {25, 37, AfterRideObjectType37}, {25, 57, AmbientEffectEmitter}, {26, 10, MusicChangeObject},
        {26, 34, TreasureChest}, {26, 57, AmbientEffectEmitter}, {27, 10, MusicChangeObject},
        {27, 34, TreasureChest}, {27, 57, AmbientEffectEmitter},
        // Area 10: map set 20, 21, the families in 22 to 24, the trap in 25.
        {20, 10, MusicChangeObject}, {20, 26, FallingRockType26}, {20, 27, RollingBoulderType27},
        {20, 28, RollingHazardType28}, {20, 29, ShuttleHazardType29}, {20, 31, AimingTrap},
        {20, 34, TreasureChest}, {20, 39, SpringPadType39}, {20, 40, SoundSourceType40},
        {20, 41, PartyPlatformType41B}, {20, 49, InvisibleLiftType49}, {20, 50, EffectSourceType50},
        {20, 57, AmbientEffectEmitter}, {20, 59, SelfDrivingBoatType59}, {20, 61, ClassBarrierType61},
        {21, 10, MusicChangeObject}, {21, 11, TrapType11}, {21, 15, TumblingBlockType15},
        {21, 16, OrbitingObjectType16}, {21, 17, CirclingObjectType17}, {21, 18, TrapType18},
        {21, 23, SwayingObjectType23}, {21, 25, CollapsingColumnType25}, {21, 30, FloatingPushObjectType30},
        {21, 31, AimingTrap}, {21, 33, RotatingGateType33}, {21, 34, TreasureChest},
        {21, 39, SpringPadType39Set21}, {21, 40, SoundSourceType40}, {21, 41, PartyPlatformType41B},
        {21, 44, DroppingPlatformType44}, {21, 49, InvisibleLiftType49}, {21, 55, EffectSourceType55B},
        {21, 56, PersistentFloatingObjectType56}, {21, 57, AmbientEffectEmitter}, {21, 58, EffectSourceType58},
        {21, 60, PuffSourceType60},
        {22, 18, TrapType18}, {22, 30, FloatingPushObjectType30Set22}, {22, 31, AimingTrap},
        {22, 41, PartyPlatformType41B}, {22, 42, SoundSourceType42B}, {22, 55, EffectSourceType55B},
        {22, 60, TogglePlateType60}, {23, 61, BobbingBeaconType61}, {23, 62, BobbingBeaconType62},
        {24, 11, TrapType11}, {24, 30, FloatingPushObjectType30Set24}, {24, 31, AimingTrap},
        {24, 39, SpringPadType39Set24}, {24, 40, SoundSourceType40}, {24, 42, SoundSourceType42BSet24},
        {24, 50, EffectSourceType50Set24}, {24, 55, EffectSourceType55Set24}, {24, 61, BobbingBeaconType61Set24},
        {25, 31, AimingTrap},
        // Map sets 17 to 19 (doors again at 34-39), 22 to 24.
        {17, 34, SwingDoor}, {17, 35, SwingDoor}, {17, 36, SlidingDoor}, {17, 37, SlidingDoor},
        {17, 38, DoorNotice}, {17, 39, DoorNotice}, {17, 8, TreasureChest}, {17, 9, PeriodicSoundType9},
        {17, 10, AmbientEffectEmitter},
        {18, 34, SwingDoor}, {18, 35, SwingDoor}, {18, 36, SlidingDoor}, {18, 37, SlidingDoor},
        {18, 38, DoorNotice}, {18, 39, DoorNotice}, {18, 8, RockingObjectType8}, {18, 9, CourseRideType9},
        {18, 10, GatheringPlateType10}, {18, 11, SinkingRaftType11}, {18, 12, EffectSourceType12},
        {18, 13, RaftPieceType13}, {18, 14, HiddenSoundSourceType14}, {18, 15, HiddenPlainSoundType15},
        {18, 16, SparkSourceType16}, {18, 17, AmbientEffectEmitter}, {18, 18, TreasureChest},
        {19, 34, SwingDoor}, {19, 35, SwingDoor}, {19, 36, SlidingDoor}, {19, 37, SlidingDoor},
        {19, 38, DoorNotice}, {19, 39, DoorNotice}, {19, 8, TouchSwitchType8}, {19, 9, TopplingPillarType9},
        {19, 10, FallingStoneType10}, {19, 11, ChimeSequencerType11}, {19, 12, RandomChimeType12},
        {19, 13, AmbientEffectEmitter}, {19, 14, TreasureChest},
        {22, 8, BouncingRamType8}, {22, 10, MusicChangeObject}, {22, 13, ShuttleSlabType13},
        {22, 34, TreasureChest}, {22, 47, SlidingLiftType47}, {22, 48, EllipseMoverType48},
        {22, 52, SprayEmitterType52}, {22, 57, AmbientEffectEmitter}, {22, 61, SluiceValveType61},
        {22, 62, CalledLiftType62}, {22, 63, CompanionSpawnerType63},
        {23, 10, MusicChangeObject}, {23, 34, TreasureChest}, {23, 46, BobbingObjectType8},
        {23, 57, AmbientEffectEmitter}, {23, 63, ScriptedFloorType63},
        {24, 10, MusicChangeObject}, {24, 24, BobbingObjectType24}, {24, 34, TreasureChest},
        {24, 45, RisingLiftType45}, {24, 46, BobbingObjectType8}, {24, 51, HiddenSplashSourceType51},
        {24, 53, DriftingFloatType53}, {24, 54, CollapsingLedgeType54}, {24, 57, AmbientEffectEmitter},
        {24, 58, HiddenMarkerType58}, {24, 59, VentType59}, {24, 60, SpiralLiftType60},
        {24, 62, AmbientSoundObject}, {24, 63, BobbingEmitterType63},
    };
    // Goes through all sets and all types, not just the listed rows, so a routine that turns up in
    // a set where no row names it fails as well.
    for (int set = 0; set < MAP_SETS; set++) {
        SCOPED_TRACE(set);
        // The sets' own tables are read here, not the live copy in MapHandlerTables, so no map
        // switch is needed and what the fixture put in the live table has no influence.
        const ObjectRoutine *b = MapSets[set].mapObjects;
        for (int type = 0; type < MAP_TABLE_ENTRIES; type++) {
            // The default comes first and a row may then replace it. Set 5, type 17 starts as
            // RisingDoor and becomes MessageSwingDoor through its row; set 5, type 40 has no row
            // and stays RisingDoor; type 4 is SlidingDoor in each set without a row for it. Types
            // 0 and 1 fall to RisingDoor too.
            ObjectRoutine expected = type == 2 || type == 3   ? SwingDoor
                                     : type == 4 || type == 5 ? SlidingDoor
                                     : type == 6 || type == 7 ? DoorNotice
                                                              : RisingDoor;
            for (const Slot &slot : placed) {
                if (slot.set == set && slot.type == type) expected = slot.routine;
            }
            EXPECT_EQ(b[type], expected) << "type " << type;
        }
    }
}

TEST_F(Dispatch, ModuleResetsRunInOrderAfterTheTablesAtEveryMapSwitchOnly)
{
    // Must match the expected list below position by position: the fifth entry is set 12 in both.
    // A list that is too short would still compile and leave null pointers at its end, so a new
    // reset needs an entry in both arrays and in the order strings.
    const ModuleReset probes[MAP_OBJECT_MODULE_RESETS] = {
        ProbeReset<0>,  ProbeReset<8>,  ProbeReset<9>,  ProbeReset<10>, ProbeReset<12>, ProbeReset<19>,
        ProbeReset<20>, ProbeReset<21>, ProbeReset<22>, ProbeReset<24>, ProbeReset<25>,
    };
    const ModuleReset expected[MAP_OBJECT_MODULE_RESETS] = {
        ResetMapSet0Objects,  ResetMapSet8Objects,  ResetMapSet9Objects,  ResetMapSet10Objects,
        ResetMapSet12Objects, ResetMapSet19Objects, ResetMapSet20Objects, ResetMapSet21Objects,
        ResetMapSet22Objects, ResetMapSet24Objects, ResetMapSet25Objects,
    };
    // The switch is told the module but not the map, which it takes from these two globals. They
    // are changed for each case and put back at the end.
    int savedArea = CurrentArea, savedMap = CurrentMap;
    CurrentArea = 2, CurrentMap = 0;
    // The real resets are compared after this switch and before the probes go in, because from
    // then on the list no longer holds them.
    SwitchMapHandlers(ModuleDestination(MAP_MODULE));   // the fixture placed the routines
    for (int i = 0; i < MAP_OBJECT_MODULE_RESETS; i++) {
        EXPECT_EQ(MapObjectModuleResets[i], expected[i]) << i;
    }
    ModuleReset saved[MAP_OBJECT_MODULE_RESETS];
    // The real list has to be copied out before the probes are copied over it. All three arrays
    // have the same length, so whole-array copies fit.
    memcpy(saved, MapObjectModuleResets, sizeof saved);
    memcpy(MapObjectModuleResets, probes, sizeof probes);
    const std::vector<std::string> order = {"0", "8", "9", "10", "12", "19", "20", "21", "22", "24", "25"};
    // Three different areas, which all expect SwingDoor in entry 2. As the expected value never
    // changes, the loop has to wipe the earlier result before each switch.
    struct Case {
        int area, map;
        ObjectRoutine slotTwo;
    } cases[] = {{2, 0, SwingDoor}, {4, 0, SwingDoor}, {10, 1, SwingDoor}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.area);
        // Clears all traces of the case before: the call list, the value seen in entry 2 and the
        // live table itself. Without the last step, the SwingDoor copied in by the previous case
        // would still be there, and the check on entry 2 would pass even if the resets ran before
        // the copy.
        ResetCalls.clear();
        SlotTwoAtReset = nullptr;
        memset(MapHandlerTables.mapObjects, 0, sizeof MapHandlerTables.mapObjects);
        CurrentArea = c.area, CurrentMap = c.map;
        EXPECT_EQ(SwitchMapHandlers(ModuleDestination(MAP_MODULE)), 1);
        EXPECT_EQ(ResetCalls, order);
        EXPECT_EQ(SlotTwoAtReset, c.slotTwo) << "the tables are copied before the resets";
    }
    // The list still holds the eleven calls of the last case, so it is emptied first; otherwise
    // the check for no calls would fail whatever the hook-table switch did.
    ResetCalls.clear();
    EXPECT_EQ(SwitchMapHandlers(ModuleDestination(AREA_MODULE)), 1);
    EXPECT_TRUE(ResetCalls.empty()) << "a hook-table switch runs no reset";
    CurrentArea = savedArea, CurrentMap = savedMap;
    // Puts the real resets back. Left in place, the probes would stand in for them at later map
    // switches in the same process.
    memcpy(MapObjectModuleResets, saved, sizeof saved);
}

TEST_F(Dispatch, OnlyActiveUnfrozenTypedRecordsAreCalledAndAllActiveAreLinked)
{
    // With Probe in each entry, type 0's included, the type number cannot decide whether a call is
    // seen. If record 1 is not called, the dispatch itself must have passed it over.
    for (ObjectRoutine &r : MapHandlerTables.mapObjects) r = Probe;
    // Being called and being linked into the grid are expected separately, since neither follows
    // from the other: record 1 is linked without a call, record 4 is called without a link, and
    // record 6 gets neither.
    struct Case {
        int slot, type, x;
        uint32_t extra;
        bool called, linked;
    } cases[] = {
        {0, 1, 0, 0, true, true},
        {1, 0, 10, 0, false, true},                 // type 0: drawn and solid, never called
        {2, 9, 20, OBJ_FROZEN, false, true},
        {3, 9, 30, OBJ_SKIP, false, true},
        {4, 9, 9000, 0, true, false},              // beyond 8191 units: runs, not in the grid
        {5, 9, -8192, 0, true, true},              // the grid's first column
        {6, 9, 40, 0, false, false},               // not active
    };
    for (const Case &c : cases) {
        ObjectRecord *r = Place(c.slot, c.type, c.x, 0, 0);
        // The contact bits are added to whatever Place set, on the records that will not be called
        // as well. That way the check afterwards can tell cleared from never set.
        r->flags |= c.extra | OBJ_HIT | OBJ_MEMBER_OVER | OBJ_GUARDING;
        // Three frames' worth, so the expected 0 after a single frame means the timer was cleared;
        // a countdown would leave 2.
        r->hitTimer = 3;
        if (c.slot == 6) r->flags &= ~OBJ_ACTIVE;
    }
    Called.clear();
    Frames(1);
    // Filled in the order of the cases, which run by rising slot. The result is 0, 4, 5, and the
    // comparison at the end therefore checks the call order along with the choice.
    std::vector<int> called;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        const ObjectRecord &r = MapObjectRecords[c.slot];
        if (c.called) called.push_back(c.slot);
        // Compared as a whole mask: a called record must have lost all three bits, and a record
        // that was passed over must have kept all three.
        uint32_t contact = OBJ_HIT | OBJ_MEMBER_OVER | OBJ_GUARDING;
        EXPECT_EQ(r.flags & contact, c.called ? 0u : contact) << "cleared after a call only";
        EXPECT_EQ(r.hitTimer, c.called ? 0 : 3);
        // The cell is worked out from the position after the frame. The range check has to come
        // before the table lookup, because record 4 at x 9000 lies outside the grid and its cell
        // would index a foreign entry; it simply counts as not linked.
        int cx = GridCell(r.x), cz = GridCell(r.z);
        bool linked = false;
        if (cx >= 0 && cx < 32 && cz >= 0 && cz < 32) {
            // The table of chain heads is 32 by 32 pointers at a fixed place in game memory,
            // stored row by row with z choosing the row: z cell 2 and x cell 5 give entry 2 * 32 +
            // 5 = 69.
            ObjectRecord **head = (ObjectRecord **)GameMemory(0x1C4000) + cz * 32 + cx;
            // Several records can share a cell, so the whole chain is walked instead of looking at
            // its head. The test is on the address, which is why r must be a reference into the
            // record array and not a copy.
            for (ObjectRecord *p = *head; p; p = p->gridNext) linked |= p == &r;
        }
        EXPECT_EQ(linked, c.linked);
    }
    EXPECT_EQ(Called, called) << "index order";
}

TEST_F(Dispatch, MapDataIndicesOutOfRangeReadNothingAndReportOnce)
{
    // The two ends of the record array, so that a small offset is enough to step out on either
    // side.
    ObjectRecord *first = Place(0, 1, 0, 0, 0);
    ObjectRecord *last = Place(127, 1, 0, 0, 0);
    // The offset counts from the record's own slot: 0 + 3 is 3 and 127 - 2 is 125, while 127 + 1
    // and 0 - 1 leave the array and yield the address of NullObjectRecord instead of a null
    // pointer.
    EXPECT_EQ(RecordAhead(first, 3), &MapObjectRecords[3]);
    EXPECT_EQ(RecordAhead(last, -2), &MapObjectRecords[125]);
    EXPECT_EQ(RecordAhead(last, 1), &NullObjectRecord);
    EXPECT_EQ(RecordAhead(first, -1), &NullObjectRecord);
    // Offset 0 would be in range for a map object; here it is the starting record that lies
    // outside the array.
    EXPECT_EQ(RecordAhead(&PartyRecords[0], 0), &NullObjectRecord) << "not a map object";
    // Three refused calls so far, yet the count is 1: a kind of fault is counted the first time
    // and not again.
    EXPECT_EQ(MapObjectFaultCount("record ahead"), 1);

    // Starts from all zeros so that the two bytes compared below show just the bits set here.
    memset(FlagBlock, 0, sizeof FlagBlock);
    SetMapBit(511, 1);
    SetMapBit(9, 1);
    SetMapBit(512, 1);
    SetMapBit(-1, 1);
    // Bit n lives in byte n / 8 at position n % 8. 511 is 63 * 8 + 7, so byte 63 gets 0x80; 9 is 1
    // * 8 + 1, so byte 1 gets 0x02. 511 is also the last number accepted: 512 and -1 above were
    // refused.
    EXPECT_EQ(FlagBlock[63], 0x80);
    EXPECT_EQ(FlagBlock[1], 0x02);
    EXPECT_EQ(MapBit(511), 1);
    // A neighbour of bit 9 in the same byte, which must read as clear although the byte is not
    // zero.
    EXPECT_EQ(MapBit(10), 0);
    // The lowest value a signed 16-bit word can hold. Reading outside the range gives 0, the same
    // as a clear bit, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(MapBit(-32768), 0);
    EXPECT_EQ(MapBit(512), 0);
    // Two refused writes and two refused reads share one kind of fault, so the count is still 1.
    EXPECT_EQ(MapObjectFaultCount("map bit"), 1);

    first->work20 = 7;
    // 7 is the highest index accepted. Anything outside gives -1, so a caller has to test for that
    // before using the result as an index.
    EXPECT_EQ(WordAIndex(first), 7);
    first->work20 = 8;
    EXPECT_EQ(WordAIndex(first), -1);
    first->work20 = -1;
    EXPECT_EQ(WordAIndex(first), -1);
    EXPECT_EQ(PartyMemberAt(3), &PartyRecords[3]);
    EXPECT_EQ(PartyMemberAt(4), &NullObjectRecord);

    // One line for each kind, in the order in which the kinds first occurred, however often they
    // were repeated. The leading 0 is the frame number, as no frame has run in this test.
    std::vector<std::string> faults = KitTrace({"fault"});
    EXPECT_EQ(faults, (std::vector<std::string>{"0 fault record ahead", "0 fault map bit", "0 fault word A index",
                                                "0 fault party index"}));
}

namespace {

// Placement entries packed on the host by Python's struct, as a map's
// data holds them: entry i is a sprite (kind 0x80) when i is even, a
// model (kind 0x81) when odd.
std::vector<uint8_t> PackedEntries(int n)
{
    // The format has no padding and adds up to 4 + 6 * 2 + 8 + 2 * 2 + 4 = 32 bytes an entry,
    // little-endian. Packing it outside the program means the layout is checked against
    // independent bytes, not against the program's own struct. Values and format letters must stay
    // in step: fourteen of each, with the 64-bit zero in eighth place.
    std::string command =
        "python3 -c 'import struct, sys; sys.stdout.write(bytes().join(struct.pack(sys.argv[1], "
        "0x80 | i % 2, i * 10, 5, -i * 10, 4096, 2048, 1000 + i, 0, i, -i, 3, i % 64, 1, 2) "
        "for i in range(int(sys.argv[2]))).hex())' '<IhhhhhhQhhBBBB' " +
        std::to_string(n);
    std::string hex;
    // On failure the command's output is shown as the message. The test goes on from here, and the
    // caller's check of the size stops it if bytes are missing.
    EXPECT_EQ(RunHostCommand(command, &hex), 0) << hex;
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte, so "81" becomes 129. The condition i + 1 < size leaves out a
    // single character left over at the end instead of reading past it.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back((uint8_t)std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

TEST_F(Dispatch, AGroupFillsRecordsUpTo127AndReportsTheRest)
{
    // Two more than the 128 records, so entries 128 and 129 have no place to go.
    std::vector<uint8_t> entries = PackedEntries(130);
    // A fatal check, since the spawner would otherwise walk through a block of the wrong length.
    ASSERT_EQ(entries.size(), 130u * 32);
    const uint8_t end[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The end marker stands where the next entry's kind word would be. It has to be appended
    // before data() is taken below, because growing the vector may move its bytes and leave the
    // group table pointing at the old ones.
    entries.insert(entries.end(), end, end + 4);
    std::vector<uint8_t> second = PackedEntries(1);
    second.insert(second.end(), end, end + 4);
    static uint32_t groups[3];
    groups[0] = (uint32_t)(uintptr_t)entries.data();
    groups[1] = (uint32_t)(uintptr_t)second.data();
    groups[2] = 0;
    static DataBlock map;
    memset(&map, 0, sizeof map);
    // The slot constant is a byte offset into the block, whose slots start at 0x10 and take four
    // bytes each: an offset of 0x18 would be index 2.
    map.slots[(SLOT_MAP_OBJECT_GROUPS - 0x10) / 4] = (uint32_t)(uintptr_t)groups;
    uint8_t *savedChain[2] = {BlockChain[LEVEL_MAP], BlockChain[LEVEL_MAP + 1]};
    BlockChain[LEVEL_MAP] = (uint8_t *)&map;
    // The next level's entry in the chain marks where the map block ends, so both entries have to
    // be set together and restored together.
    BlockChain[LEVEL_MAP + 1] = (uint8_t *)(&map + 1);
    ModelHeader *savedMesh = CollisionMesh;
    // Without a mesh there is no ground to find, and both floor heights are expected to be the
    // entry's own y of 5 units.
    CollisionMesh = nullptr;
    // A pattern that is neither zero nor a plausible value. Fields the entry does not supply, such
    // as gravity and state, can read 0 afterwards only if the spawner clears them.
    memset(MapObjectRecords, 0x55, sizeof MapObjectRecords);   // an earlier map's objects

    SpawnMapObjectGroup(0);
    EXPECT_EQ(MapObjectCount, 128);
    EXPECT_EQ(MapObjectFaultCount("map objects beyond 128"), 1);
    // One sprite and one model at each end of the array: even numbers are sprites, odd ones
    // models.
    for (int i : {0, 1, 126, 127}) {
        SCOPED_TRACE(i);
        const ObjectRecord &r = MapObjectRecords[i];
        bool model = i % 2;
        EXPECT_EQ(r.flags, 0xC0200000u | OBJ_PROTECTED) << "no model with a collision part: not solid";
        EXPECT_EQ(r.itemTable, 0x80 | i % 2);
        EXPECT_EQ(r.kind, 0x80u | i % 2);
        EXPECT_EQ(r.slot, i);
        // Positions are whole units in the entry and units times 4096 in the record: entry 127 has
        // x 1270, which becomes 5201920.
        EXPECT_EQ(r.x, i * 10 << 12);
        EXPECT_EQ(r.y, 5 << 12);
        // Multiplied rather than shifted, because shifting a negative number left is not defined
        // in older C++ standards.
        EXPECT_EQ(r.z, -i * 10 * 4096);
        EXPECT_EQ(r.floorHeight, 5 << 12);
        EXPECT_EQ(r.floor2Height, 5 << 12);
        EXPECT_EQ(r.work20, i);
        EXPECT_EQ(r.work22, -i);
        EXPECT_EQ(r.animationSet, 3);
        // The type wraps at 64 in the packed data, so records 126 and 127 carry types 62 and 63.
        EXPECT_EQ(r.type, i % 64);
        EXPECT_EQ(r.spawnParam1, 1);
        EXPECT_EQ(r.spawnParam2, 2);
        EXPECT_EQ(r.red, 255);
        EXPECT_EQ(r.colourFlags, 0);
        EXPECT_EQ(r.renderBits, model ? 2 : 1);
        EXPECT_EQ(r.scaleX, 4096);
        EXPECT_EQ(r.scaleY, model ? 4096 : 2048);
        // The entry's three rotation words are read in two ways. A model takes them as its angles,
        // so entry 127 has rotZ 1127. A sprite takes the second as its vertical scale, hence 2048
        // above, and the third as its sprite number, 1126 for entry 126, and its rotZ stays 0.
        if (model) {
            EXPECT_EQ(r.rotX, 4096);
            EXPECT_EQ(r.rotY, 2048);
            EXPECT_EQ(r.rotZ, 1000 + i);
        } else {
            EXPECT_EQ(r.otBias, 1000 + i) << "the sprite number";
            EXPECT_EQ(r.rotZ, 0);
        }
        EXPECT_EQ(r.faceSlots[2], FACE_SLOT_EMPTY);
        EXPECT_EQ(r.gravity, 0) << "nothing of the earlier map is left";
        EXPECT_EQ(r.work68, 0);
        EXPECT_EQ(r.state, 0);
    }
    // The array is already full, so even a group of one entry finds no room, and the refusal adds
    // no second line to the trace.
    SpawnMapObjectGroup(1);
    EXPECT_EQ(MapObjectCount, 128) << "a later group places nothing";
    EXPECT_EQ(KitTrace({"fault"}), std::vector<std::string>{"0 fault map objects beyond 128"}) << "once";

    // Placement continues from this count, so setting it to 0 makes the next group start again at
    // record 0.
    MapObjectCount = 0;
    SpawnMapObjectGroup(255);
    SpawnMapObjectGroup(2);   // past the table
    EXPECT_EQ(MapObjectCount, 0);
    // The group has one entry, so two calls use records 0 and 1. A group is not remembered as
    // placed, and calling twice doubles its objects.
    SpawnMapObjectGroup(1);
    SpawnMapObjectGroup(1);
    EXPECT_EQ(MapObjectCount, 2) << "the same group again fills the records behind";
    EXPECT_EQ(MapObjectRecords[1].slot, 1);

    // The chain must not keep pointing at this test's block, whose group table refers to vectors
    // that are freed on return.
    BlockChain[LEVEL_MAP] = savedChain[0];
    BlockChain[LEVEL_MAP + 1] = savedChain[1];
    CollisionMesh = savedMesh;
}

// A map block of the test's own: group 0 of two entries, group 1 of one,
// group 2 running to the block's end without its end marker.  An object
// writes its place into its entry; the next placement of the group puts
// it there.  Group and entry numbers outside the data write nothing.
TEST_F(Dispatch, AnObjectWritesItsPlaceBackIntoItsOwnEntry)
{
    // Header, group table and entries form one piece of memory, so the end of the struct can serve
    // as the end of the block. group2 has to stay the last member: its entry 1 then begins just
    // where the block ends, which is the case that must be refused.
    struct FakeMap {
        DataBlock header;
        uint32_t groups[4];
        MapObjectEntry group0[3], group1[2], group2[1];
    };
    static FakeMap map;
    // Also leaves groups[3] at zero, the empty group that the case with group number 3 asks for.
    memset(&map, 0, sizeof map);
    map.header.slots[(SLOT_MAP_OBJECT_GROUPS - 0x10) / 4] = (uint32_t)(uintptr_t)map.groups;
    map.groups[0] = (uint32_t)(uintptr_t)map.group0;
    map.groups[1] = (uint32_t)(uintptr_t)map.group1;
    map.groups[2] = (uint32_t)(uintptr_t)map.group2;
    for (MapObjectEntry *e : {&map.group0[0], &map.group0[1], &map.group1[0], &map.group2[0]}) {
        // Rotation word 5 and type 9 are there to be found unchanged later. Kind 1 makes the
        // entries models, so the second rotation word comes back as rotY when the group is placed.
        e->kind = 1, e->x = 10, e->y = 20, e->z = 30, e->rotation[1] = 5, e->type = 9;
    }
    // The same marker as four 0xFF bytes. group2 deliberately gets none, so that the block's end
    // has to stop the search.
    map.group0[2].kind = map.group1[1].kind = 0xFFFFFFFFu;
    uint8_t *savedChain[2] = {BlockChain[LEVEL_MAP], BlockChain[LEVEL_MAP + 1]};
    BlockChain[LEVEL_MAP] = (uint8_t *)&map;
    BlockChain[LEVEL_MAP + 1] = (uint8_t *)(&map + 1);
    ModelHeader *savedMesh = CollisionMesh;
    CollisionMesh = nullptr;

    ObjectRecord *raft = Place(0, 9, -700, 48, 1234);
    // Half a unit on top of -700 gives -2865152, that is -699.5 units. The entry must still
    // receive -700: the value is rounded down as by a shift of 12, where a division would cut
    // towards zero and give -699.
    raft->x += 2048;   // whole units: the fraction goes
    raft->rotY = 1024;
    // A null entry means that the lookup must refuse the pair. The two good cases use different
    // entries, so the second still has its original heading when it is written without one.
    struct Case {
        int group, index, withHeading;
        MapObjectEntry *entry;
    } cases[] = {
        {0, 1, 1, &map.group0[1]}, {1, 0, 0, &map.group1[0]}, {0, 2, 1, nullptr},   // the end marker
        {3, 0, 1, nullptr},        {-1, 0, 1, nullptr},       {0, -1, 1, nullptr},
        {2, 1, 1, nullptr},   // past the block's end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << " " << c.index);
        // A copy of the whole block, header and group table included, so a refused write is caught
        // wherever in the block it might land.
        FakeMap before = map;
        // The lookup is checked first by itself, then through the write that needs the same entry.
        EXPECT_EQ(PlacementEntry(c.group, c.index), c.entry);
        WritePlacementBack(raft, c.group, c.index, c.withHeading);
        if (!c.entry) {
            EXPECT_EQ(memcmp(&before, &map, sizeof map), 0) << "nothing written";
            // Skips the field checks, which would follow the null pointer.
            continue;
        }
        EXPECT_EQ(c.entry->x, -700);
        EXPECT_EQ(c.entry->y, 48);
        EXPECT_EQ(c.entry->z, 1234);
        // Writing without the heading must leave the 5 set up above.
        EXPECT_EQ(c.entry->rotation[1], c.withHeading ? 1024 : 5);
        // The eight bytes behind the rotation, zero before, are expected to be all ones after a
        // write, read here as four words of -1.
        const int16_t *words = (const int16_t *)c.entry->unused16;
        EXPECT_EQ(std::vector<int16_t>(words, words + 4), std::vector<int16_t>(4, -1));
        EXPECT_EQ(c.entry->type, 9) << "the rest of the entry kept";
    }
    EXPECT_EQ(map.group0[0].x, 10) << "the entry before untouched";
    // Five pairs are refused, each of them tried by both functions, and still there is a single
    // line.
    EXPECT_EQ(KitTrace({"fault"}), std::vector<std::string>{"0 fault placement entry"}) << "once";

    // The raft itself stands in record 0, and placing from 0 again overwrites it with the group's
    // first entry. From here on its place survives just in the block, which is what the checks on
    // record 1 rely on.
    MapObjectCount = 0;
    SpawnMapObjectGroup(0);
    ASSERT_EQ(MapObjectCount, 2);
    EXPECT_EQ(MapObjectRecords[1].x, -700 << 12) << "placed where it was left";
    EXPECT_EQ(MapObjectRecords[1].y, 48 << 12);
    EXPECT_EQ(MapObjectRecords[1].rotY, 1024);
    // Entry 0 was never written back, so record 0 stands at its original x of 10 and not at the
    // raft's -700.
    EXPECT_EQ(MapObjectRecords[0].x, 10 << 12);

    // Ends the use of the test's block by putting back both chain entries, then the mesh, as they
    // were before the test.
    BlockChain[LEVEL_MAP] = savedChain[0];
    BlockChain[LEVEL_MAP + 1] = savedChain[1];
    CollisionMesh = savedMesh;
}
