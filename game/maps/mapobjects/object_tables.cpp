// Table B of the map sets and the module resets every map-set switch runs.
#include "maps/mapobjects/map_objects.h"
#include "field/field.h"
#include "base/module_switch.h"
#include "base/pools.h"

namespace {

// Sets 5 and 6 have their own swing door, with a message when it closes.
enum { MESSAGE_SWING_DOOR_TYPE = 17 };

// Writes straight into the set's own table and touches no other set. Every entry ends up with a
// door routine, so this is the base layer that the rows of Slots are laid over. The table must
// have room for MAP_TABLE_ENTRIES entries, and that count must be above 17 for the message door.
// The result depends on nothing but the set number, so a second call brings back the plain door
// layout and wipes whatever rows had been laid over it.
void FillDoorSlots(ObjectRoutine *table, int set)
{
    // The whole table is filled before the single doors are set, because the lines after the loop
    // only replace entries. Types 0 and 1 get no line of their own and keep the rising door from
    // here. Without the full pass, a type number with no row, such as type 17 in set 7, would keep
    // whatever the table held before.
    for (int type = 0; type < MAP_TABLE_ENTRIES; type++) {
        table[type] = RisingDoor;   // an unused type behaves as a rising door
    }
    // Each routine takes a pair of neighbouring types, so the table itself makes no difference
    // between 2 and 3. No row of Slots uses a type below 8, so entries 0 to 7 keep these doors in
    // every set. The second copies of the doors at types 34 to 39 are not made here but are plain
    // rows in Slots, so a change to these assignments has to be repeated there to keep both copies
    // alike.
    table[2] = table[3] = SwingDoor;
    table[4] = table[5] = SlidingDoor;
    table[6] = table[7] = DoorNotice;
    // Type 17 means something else elsewhere: set 0 has TownChest there and set 8
    // CrusherTrapType17. The test matters for a set with no row for 17, such as set 7, where the
    // message door would otherwise stand in place of the rising door. Sets 5 and 6 have no row for
    // 17 in Slots either, so what is placed here is final; a row added there would win over it.
    if (set == 5 || set == 6) {
        table[MESSAGE_SWING_DOOR_TYPE] = MessageSwingDoor;
    }
}

// One placement: in the given set's table, the given type runs the given routine. Type numbers
// have meaning only within a set: type 8 is TownLeverType8 in set 0 and SeesawObjectType8 in set
// 2. A type with no row stays a door, so an entry that must not act as one needs a row too, as set
// 2's type 23 has with NullTableEntry.
struct Slot {
    // Both values are used directly as array indexes, so set must stay below MAP_SETS and type
    // below MAP_TABLE_ENTRIES; nothing tests them at run time. The rows reach set 27 and type 63,
    // which means at least 28 sets and 64 entries. The bytes hold up to 255, and a larger constant
    // in a row does not compile.
    uint8_t set, type;
    // One routine may serve many rows, as TreasureChest does under a different type number in set
    // 0 (13) and set 1 (22). Where sets need different data, the rows name different routines: set
    // 20's type 36 runs BoardingPlace and set 25's type 12 BoardingPlaceSet25, which call the same
    // code with their own flag word, bits and text. Giving one set the other's routine would make
    // it work on the wrong set's flags.
    ObjectRoutine routine;
};

// The shared families in the slots of every set that carries them, and the
// town's, map sets 1 to 12's, area 10's families and map sets 17 to 27's
// tables.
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
    // Map set 5, its doors again at 35-39.
    {5, 35, SwingDoor}, {5, 36, SlidingDoor}, {5, 37, SlidingDoor}, {5, 38, DoorNotice}, {5, 39, DoorNotice},
    {5, 8, PushBlockType8}, {5, 10, TreasureChest}, {5, 15, MusicChangeObject}, {5, 16, EffectSourceType16},
    {5, 18, PartyLift}, {5, 19, DippingFloatType19}, {5, 22, WobblingObjectType22},
    {5, 23, BreathingObjectType23}, {5, 24, LoopingDrifterType24}, {5, 25, ScriptedLeverType25},
    {5, 26, TwinklingMarker}, {5, 27, ScriptedTrapPlateType27}, {5, 28, AmbientEffectEmitter},
    {5, 29, SavedPushBlockType29}, {5, 30, ScriptedRideType30}, {5, 31, MessageTileType31},
    {5, 32, FixedScaleObjectType32}, {5, 33, SoundSourceType33}, {5, 34, JitteringSpriteType34},
    // Map set 6, its doors again at 35-39.
    {6, 35, SwingDoor}, {6, 36, SlidingDoor}, {6, 37, SlidingDoor}, {6, 38, DoorNotice}, {6, 39, DoorNotice},
    {6, 8, PushBlockType8Set6}, {6, 10, TreasureChest}, {6, 11, TopplingPillarType11}, {6, 12, FallingRockType12},
    {6, 13, QuarterTurnStatueType13}, {6, 15, MusicChangeObject}, {6, 16, EffectSourceType16},
    {6, 18, PartyLiftSet6}, {6, 19, DippingFloatType19}, {6, 20, SteerableRaftType20},
    {6, 21, RaftLinkedObjectType21}, {6, 26, TwinklingMarker}, {6, 28, AmbientEffectEmitter},
    {6, 31, MessageTileType31}, {6, 32, SoundSourceType33}, {6, 34, JitteringSpriteType34},
    // Map set 7: shared entries only, its doors again at 34-39.
    {7, 34, SwingDoor}, {7, 35, SwingDoor}, {7, 36, SlidingDoor}, {7, 37, SlidingDoor}, {7, 38, DoorNotice},
    {7, 39, DoorNotice}, {7, 10, TreasureChest}, {7, 15, MusicChangeObject}, {7, 26, TwinklingMarker},
    {7, 28, AmbientEffectEmitter},
    // Map set 8.
    {8, 8, TrackedPushBlockType8}, {8, 10, FlipPanelType10}, {8, 13, BobbingEmitterType13},
    {8, 16, PendulumTrapType16}, {8, 17, CrusherTrapType17}, {8, 18, FallingPillarType18},
    {8, 22, MusicChangeObject}, {8, 23, MoverType23}, {8, 24, SinkingBlockType24},
    {8, 25, ShuttlePlatformType25}, {8, 26, DescendingColumnType26}, {8, 27, PopUpObjectType27},
    {8, 28, TreasureChest}, {8, 30, CirclingObjectType30}, {8, 42, SoundSourceType42A},
    {8, 44, SoundSourceType44}, {8, 50, SoundSourceType50}, {8, 51, BurstEmitterType51},
    {8, 52, RingSparkEmitterType52}, {8, 53, SpinningSignType53}, {8, 56, AmbientEffectEmitter},
    {8, 57, PartyPlatformType57}, {8, 58, FloorSwitchType58}, {8, 59, SwitchBeaconType59},
    {8, 60, LinkedFlagObjectType60}, {8, 61, SoundSourceType61},
    // Map set 9.
    {9, 9, EnemyWardType9}, {9, 11, PushBlockType11}, {9, 22, MusicChangeObject}, {9, 23, MoverType23},
    {9, 28, TreasureChest}, {9, 29, MoverType29}, {9, 31, CircleMoverType31}, {9, 32, SwayMoverType32},
    {9, 33, EllipseMoverType33}, {9, 34, SpinPlateType34}, {9, 35, StepLiftType35},
    {9, 36, DoubleWaveMoverType36}, {9, 37, EllipseMoverType37}, {9, 38, CircleMoverType38},
    {9, 39, FallingPlatformType39}, {9, 40, HeadingSwayType40}, {9, 41, SwingingHammerType41},
    {9, 42, SoundSourceType42A}, {9, 43, SoundSourceType43}, {9, 46, EffectSourceType46},
    {9, 47, SoundSourceType47}, {9, 48, SwitchLever}, {9, 49, SwitchedGate}, {9, 53, NoticeObjectType53},
    {9, 55, EffectSourceType55A}, {9, 56, AmbientEffectEmitter},
    // The members of these families that map sets 10 and 15 place.
    {10, 9, EnemyWardType9Set10}, {10, 11, PushBlockType11Set10}, {10, 23, MoverType23},
    {10, 29, MoverType29}, {10, 42, SoundSourceType42A}, {10, 43, SoundSourceType43},
    {10, 46, EffectSourceType46Set10}, {10, 47, SoundSourceType47Set10}, {10, 48, SwitchLeverSet10},
    {10, 49, SwitchedGateSet10}, {10, 53, NoticeObjectType53}, {10, 55, EffectSourceType55A},
    {10, 57, PartyPlatformType57}, {10, 60, LinkedFlagObjectType60}, {10, 62, SoundSourceType61},
    {15, 49, SoundSourceType61Set15},
    // Map set 10's own and shared entries.
    {10, 15, AirLiftType15}, {10, 22, MusicChangeObject}, {10, 28, TreasureChest}, {10, 40, NullTableEntry},
    {10, 41, NullTableEntry}, {10, 45, AirLiftBasketType45}, {10, 54, AirLiftCanopyType54},
    {10, 56, AmbientEffectEmitter}, {10, 61, SavedPushBlockType61},
    // Map set 11.
    {11, 15, RumbleLeverType15}, {11, 21, RisingFloatType21}, {11, 22, TurningMechanismType22},
    {11, 24, ProximityVanishType24}, {11, 27, NullTableEntry}, {11, 28, TreasureChest},
    {11, 31, PulsingOrbType31}, {11, 32, HeldLeverType32}, {11, 36, TouchFlagObjectType36},
    {11, 37, AmbientEffectEmitter}, {11, 38, SinkingSwitchType38}, {11, 39, CrumblingPlatformType39},
    {11, 44, FixedPointEmitterType44}, {11, 45, RandomSparkEmitterType45}, {11, 46, PulsingLightType46},
    {11, 49, TwinklingMarker}, {11, 53, MarkerObjectType53}, {11, 54, SoundSourceType54},
    // Map set 12.
    {12, 8, BobbingObjectType8}, {12, 9, CrusherTrapType9}, {12, 10, FlipTileType10},
    {12, 12, SinkingFloorType12}, {12, 13, ShuttleBlockType13}, {12, 14, PushBlockType14},
    {12, 16, BouncingBoulder}, {12, 17, BouncingBoulder}, {12, 20, LoweringBlockType20},
    {12, 28, TreasureChest}, {12, 30, TrackedPushBlockType30}, {12, 35, GroupSinkPlatformType35},
    {12, 37, AmbientEffectEmitter}, {12, 40, ProximitySlideType40}, {12, 41, BouncePadType41},
    {12, 42, ChargingBlockType42}, {12, 47, MoverType47}, {12, 52, FixedPointEmitterType52},
    {12, 53, StepTurnerType53}, {12, 54, LinkedFlipTileType54}, {12, 55, HiddenBlockType55},
    // Map set 13.
    {13, 28, TreasureChest}, {13, 29, TurningStatueType29}, {13, 33, FerryPlatformType33},
    {13, 34, LeverType34}, {13, 37, AmbientEffectEmitter}, {13, 43, ArcLeverType43}, {13, 47, MoverType47},
    {13, 48, EntryMessageTileType48},
    // Map sets 14 and 15: alike but for their families' members and own types.
    {14, 8, TrapType8}, {15, 8, TrapType8}, {14, 9, MoverType9}, {15, 9, MoverType9},
    {14, 10, HalfTurnTile}, {15, 10, HalfTurnTileSet15}, {14, 11, NullTableEntry}, {15, 11, NullTableEntry},
    {14, 12, TrapType12}, {15, 12, TrapType12}, {14, 13, MoverType13}, {15, 13, MoverType13},
    {14, 14, MoverType14}, {15, 14, MoverType14}, {14, 15, SoundSourceType15}, {15, 15, SoundSourceType15},
    {14, 16, MoverType16}, {15, 16, MoverType16}, {14, 17, NullTableEntry}, {15, 17, NullTableEntry},
    {14, 18, MoverType18}, {15, 18, MoverType18Set15}, {14, 19, MoverType19}, {15, 19, MoverType19},
    {14, 21, RisingStepType21}, {15, 21, RisingStepType21}, {14, 22, MoverType22}, {15, 22, MoverType22},
    {14, 23, MoverType22For23}, {15, 23, MoverType22For23}, {14, 24, MoverType22For24},
    {15, 24, MoverType22For24}, {14, 25, TreasureChest}, {15, 25, TreasureChest}, {14, 26, PistonRam},
    {15, 26, PistonRamSet15}, {14, 27, MoverType27}, {15, 27, MoverType27}, {14, 28, SoundSourceType28},
    {15, 28, SoundSourceType28}, {14, 29, SoundSourceType29}, {15, 29, SoundSourceType29Set15},
    {14, 30, SoundSourceType30}, {15, 30, SoundSourceType30}, {14, 34, LightningFlashType34},
    {15, 34, LightningFlashType34}, {14, 35, SoundSourceType35}, {15, 35, SoundSourceType35Set15},
    {14, 36, TwinklingMarker}, {15, 36, TwinklingMarker}, {14, 38, AmbientEffectEmitter},
    {15, 38, AmbientEffectEmitter}, {14, 39, HiddenLinkedFlagType39}, {15, 39, HiddenLinkedFlagType39},
    {14, 40, TallHiddenBlockType40}, {15, 40, GatedHiddenBlockType40}, {14, 41, PartyPlatformType41A},
    {15, 41, PartyPlatformType41ASet15}, {14, 42, PressurePlate}, {15, 42, PressurePlateSet15},
    {14, 43, SlidingGateType43}, {15, 43, SlidingGateType43}, {14, 45, CornerBeacons},
    {15, 45, CornerBeaconsSet15}, {14, 46, BurstOnBit}, {15, 46, BurstOnBitSet15},
    {15, 47, HiddenSoundSourceType47}, {15, 48, SoundSourceType48}, {15, 50, GateMarkerType50},
    // Map set 16.
    {16, 25, TreasureChest}, {16, 37, AmbientSoundType37}, {16, 44, PaletteLightningType44},
    // Map set 20's vehicle ensemble.
    {20, 36, BoardingPlace}, {20, 37, LoweringRamp}, {20, 38, PartyVehicle},
    // Area 10's families: the aiming trap, plates, spring pads and puffs,
    // jets, hazards, the arm, flaps, floats, beacons, effect sources.
    {20, 31, AimingTrap}, {21, 31, AimingTrap}, {22, 31, AimingTrap}, {24, 31, AimingTrap}, {25, 31, AimingTrap},
    {20, 41, PartyPlatformType41B}, {21, 41, PartyPlatformType41B}, {22, 41, PartyPlatformType41B},
    {22, 60, TogglePlateType60},
    {20, 39, SpringPadType39}, {21, 39, SpringPadType39Set21}, {24, 39, SpringPadType39Set24},
    {20, 40, SoundSourceType40}, {21, 40, SoundSourceType40}, {24, 40, SoundSourceType40},
    {21, 55, EffectSourceType55B}, {22, 55, EffectSourceType55B}, {21, 58, EffectSourceType58},
    {24, 55, EffectSourceType55Set24},
    {21, 11, TrapType11}, {24, 11, TrapType11}, {20, 28, RollingHazardType28}, {20, 29, ShuttleHazardType29},
    {21, 18, TrapType18}, {22, 18, TrapType18},
    {22, 42, SoundSourceType42B}, {24, 42, SoundSourceType42BSet24},
    {21, 30, FloatingPushObjectType30}, {22, 30, FloatingPushObjectType30Set22},
    {24, 30, FloatingPushObjectType30Set24}, {21, 56, PersistentFloatingObjectType56},
    {23, 61, BobbingBeaconType61}, {23, 62, BobbingBeaconType62}, {24, 61, BobbingBeaconType61Set24},
    {20, 50, EffectSourceType50}, {24, 50, EffectSourceType50Set24},
    // Map set 20.
    {20, 10, MusicChangeObject}, {20, 26, FallingRockType26}, {20, 27, RollingBoulderType27},
    {20, 34, TreasureChest}, {20, 49, InvisibleLiftType49}, {20, 57, AmbientEffectEmitter},
    {20, 59, SelfDrivingBoatType59}, {20, 61, ClassBarrierType61},
    // Map set 21.
    {21, 10, MusicChangeObject}, {21, 15, TumblingBlockType15}, {21, 16, OrbitingObjectType16},
    {21, 17, CirclingObjectType17}, {21, 23, SwayingObjectType23}, {21, 25, CollapsingColumnType25},
    {21, 33, RotatingGateType33}, {21, 34, TreasureChest}, {21, 44, DroppingPlatformType44},
    {21, 49, InvisibleLiftType49}, {21, 57, AmbientEffectEmitter}, {21, 60, PuffSourceType60},
    // Map sets 17 to 19, their doors again at 34-39.
    {17, 34, SwingDoor}, {17, 35, SwingDoor}, {17, 36, SlidingDoor}, {17, 37, SlidingDoor},
    {17, 38, DoorNotice}, {17, 39, DoorNotice},
    {17, 8, TreasureChest}, {17, 9, PeriodicSoundType9}, {17, 10, AmbientEffectEmitter},
    {18, 34, SwingDoor}, {18, 35, SwingDoor}, {18, 36, SlidingDoor}, {18, 37, SlidingDoor},
    {18, 38, DoorNotice}, {18, 39, DoorNotice},
    {18, 8, RockingObjectType8}, {18, 9, CourseRideType9}, {18, 10, GatheringPlateType10},
    {18, 11, SinkingRaftType11}, {18, 12, EffectSourceType12}, {18, 13, RaftPieceType13},
    {18, 14, HiddenSoundSourceType14}, {18, 15, HiddenPlainSoundType15}, {18, 16, SparkSourceType16},
    {18, 17, AmbientEffectEmitter}, {18, 18, TreasureChest},
    {19, 34, SwingDoor}, {19, 35, SwingDoor}, {19, 36, SlidingDoor}, {19, 37, SlidingDoor},
    {19, 38, DoorNotice}, {19, 39, DoorNotice},
    {19, 8, TouchSwitchType8}, {19, 9, TopplingPillarType9}, {19, 10, FallingStoneType10},
    {19, 11, ChimeSequencerType11}, {19, 12, RandomChimeType12}, {19, 13, AmbientEffectEmitter},
    {19, 14, TreasureChest},
    // Map set 22.
    {22, 8, BouncingRamType8}, {22, 10, MusicChangeObject}, {22, 13, ShuttleSlabType13},
    {22, 34, TreasureChest}, {22, 47, SlidingLiftType47}, {22, 48, EllipseMoverType48},
    {22, 52, SprayEmitterType52}, {22, 57, AmbientEffectEmitter}, {22, 61, SluiceValveType61},
    {22, 62, CalledLiftType62}, {22, 63, CompanionSpawnerType63},
    // Map set 23.
    {23, 10, MusicChangeObject}, {23, 34, TreasureChest}, {23, 46, BobbingObjectType8},
    {23, 57, AmbientEffectEmitter}, {23, 63, ScriptedFloorType63},
    // Map set 24.
    {24, 10, MusicChangeObject}, {24, 24, BobbingObjectType24}, {24, 34, TreasureChest},
    {24, 45, RisingLiftType45}, {24, 46, BobbingObjectType8}, {24, 51, HiddenSplashSourceType51},
    {24, 53, DriftingFloatType53}, {24, 54, CollapsingLedgeType54}, {24, 57, AmbientEffectEmitter},
    {24, 58, HiddenMarkerType58}, {24, 59, VentType59}, {24, 60, SpiralLiftType60},
    {24, 62, AmbientSoundObject}, {24, 63, BobbingEmitterType63},
    // Map set 25: the vehicles, their boarding place, ramp and course switches.
    {25, 9, LoweringRampSet25}, {25, 10, MusicChangeObject}, {25, 12, BoardingPlaceSet25},
    {25, 19, RouteSwingGateType19}, {25, 20, CourseVehicleType20}, {25, 21, RouteLeverType21},
    {25, 22, RouteFlapType22}, {25, 32, PartyVehicleType32}, {25, 34, TreasureChest},
    {25, 35, RouteTurnGateType35}, {25, 36, LaunchPointType36}, {25, 37, AfterRideObjectType37},
    {25, 57, AmbientEffectEmitter},
    // Map sets 26 and 27: shared entries only.
    {26, 10, MusicChangeObject}, {26, 34, TreasureChest}, {26, 57, AmbientEffectEmitter},
    {27, 10, MusicChangeObject}, {27, 34, TreasureChest}, {27, 57, AmbientEffectEmitter},
};

}  // namespace

// The modules' own state returns to its start values (map set 0's with its
// objects in map_set_0.cpp, 8's, 9's, 12's and 19's likewise); empty until a map set's objects keep state.
void ResetMapSet10Objects() { Set10SwitchWord = 0; }
// Only words that outlast the object records are cleared. Set20Vehicle is left alone, because
// RunVehicle sets speed and turnIdle on the vehicle's first shown frame, and StartRide sets the
// ride speed, distance, tiltStep and stage before Ride uses them.
void ResetMapSet20Objects()
{
    // The boarding place, ramp and vehicle pass control along through this word: the boarding
    // place sets the aboard bit, the ramp then swings and sets the lowered bit, and the vehicle
    // stays hidden until that bit is there. Those routines set the two bits and do not clear them.
    // If they were still set on the next visit, the ramp would hide on its second frame without
    // swinging, and the vehicle would stand there before anyone had boarded.
    Set20VehicleFlags = 0;
    Set20BoulderCheckpoints = 0;
}
// This and the other empty resets still fill their places in ResetsInOrder. State added for one of
// these sets is cleared in its body, with no change to the list.
void ResetMapSet21Objects() {}
void ResetMapSet22Objects() {}
void ResetMapSet24Objects() {}
// Both of set 25's vehicles use this word. Besides the aboard and lowered bits it holds
// VEHICLE_SILENT, which mutes the engine and keeps the course vehicle's height from following the
// ground, so a bit left over from one ride would change the next from its first frame.
void ResetMapSet25Objects() { Set25VehicleFlags = 0; }

// The array size comes from MAP_OBJECT_MODULE_RESETS, not from the list. There are eleven entries:
// a smaller count does not compile, while a larger one leaves zero entries at the end that would
// be copied out like the rest. A new module therefore needs both its entry here and a higher
// count.
static const ModuleReset ResetsInOrder[MAP_OBJECT_MODULE_RESETS] = {
    ResetMapSet0Objects,  ResetMapSet8Objects,  ResetMapSet9Objects,  ResetMapSet10Objects,
    ResetMapSet12Objects, ResetMapSet19Objects, ResetMapSet20Objects, ResetMapSet21Objects,
    ResetMapSet22Objects, ResetMapSet24Objects, ResetMapSet25Objects,
};

// Builds the tables in two layers, doors first and then the rows of Slots, and then hands over the
// list of resets. It only stores routines and calls none of them, so no object runs and no module
// state changes here. Each table entry is overwritten, so calling it again gives the same tables.
void PlaceMapObjectRoutines()
{
    // The doors must be in place for all sets before any row is laid down. Set 5's type 8, for
    // example, is a rising door after this loop and becomes PushBlockType8 in the next; with the
    // loops swapped, it would end as a rising door.
    for (int set = 0; set < MAP_SETS; set++) {
        FillDoorSlots(MapSets[set].mapObjects, set);
    }
    // Rows are applied from top to bottom, so if two name the same set and type, the later one
    // wins without notice. Otherwise their order has no effect, which lets them be grouped by
    // family. A set's rows can lie far apart, as set 15's type 49 stands among the rows of set 10,
    // so search the whole table before taking a type number.
    for (const Slot &slot : Slots) {
        // The row {20, 38, PartyVehicle} puts PartyVehicle at entry 38 of set 20, in place of the
        // rising door from the first loop.
        MapSets[slot.set].mapObjects[slot.type] = slot.routine;
    }
    // Each reset keeps its index, so set 0's is at 0 and set 25's at 10. MapObjectModuleResets
    // needs room for MAP_OBJECT_MODULE_RESETS entries.
    for (int i = 0; i < MAP_OBJECT_MODULE_RESETS; i++) {
        MapObjectModuleResets[i] = ResetsInOrder[i];
    }
}
