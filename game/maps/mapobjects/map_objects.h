// Map objects: the routines of table B (the doors, chests, music changers,
// emitters, flickers, carriers and floor plates the map sets share, and the
// town's, map sets 1 to 19's, area 10's and the vehicle sets' own), the helpers map objects and effects call,
// the module resets run at every map-set switch, and bounds-checked access
// to what map data indexes.
#ifndef GAME_MAPS_MAPOBJECTS_MAP_OBJECTS_H
#define GAME_MAPS_MAPOBJECTS_MAP_OBJECTS_H

#include <stdint.h>
#include "base/object_record.h"
#include "field/field_services.h"
#include "field/map_placement.h"

// --- Tables and module resets (object_tables.cpp) -------------------------------------------
// Table B of every map set: the door types in slots 2-7, MessageSwingDoor
// in slot 17 of sets 5 and 6, the shared families and the sets' own
// routines in their slots, RisingDoor everywhere else; and the module
// resets in their order.  Run once before the first map-set switch.
void PlaceMapObjectRoutines();

// Module resets of the map sets that keep state (0, 8, 9, 10, 12, 19, 20,
// 21, 22, 24, 25, in that order).
void ResetMapSet0Objects();
void ResetMapSet8Objects();
void ResetMapSet9Objects();
void ResetMapSet10Objects();
void ResetMapSet12Objects();
void ResetMapSet19Objects();
void ResetMapSet20Objects();
void ResetMapSet21Objects();
void ResetMapSet22Objects();
void ResetMapSet24Objects();
void ResetMapSet25Objects();

// --- Checked access (map_object_access.cpp) -------------------------------------------------
// An index map data gives that lies outside its table reads 0 (or the
// NullObjectRecord), skips its write, and is reported once per kind.
// (ReportMapObjectFault, field/map_placement.h.)

enum { MAP_BITS = 512 };
int MapBit(int n);                      // bit n mod 8 of byte n / 8 of the map's variable block
void SetMapBit(int n, int on);
// The map object k records after (k < 0: before) the record.
ObjectRecord *RecordAhead(ObjectRecord *record, int k);
// Placement word A as an index of an 8-entry table; -1 outside it.
int WordAIndex(const ObjectRecord *record);
// Party record 0-3; the NullObjectRecord for any other index.
ObjectRecord *PartyMemberAt(int index);
// Map-object record 0-127; the NullObjectRecord for any other index.
ObjectRecord *MapObjectAt(int index);
// Bit n mod 8 of byte n / 8 of the key-item block (0-511).
int KeyBit(int n);
void SetKeyBit(int n, int on);
// Byte n of the script variables (0-63); 0 outside.
int ScriptVariable(int n);
// Byte 32 + slot of the key-item block: the item a chest still owes (item
// + 1, 0 none); null for a slot outside 0-31.
uint8_t *OwedItemByte(int slot);

// Not reported: the record's last toucher (+108), the NullObjectRecord when
// none; the party slot of a party record, -1 for any other record; and a
// member's class byte (0 for anything but a party record).
ObjectRecord *LastToucher(const ObjectRecord *record);
int PartySlotOf(const ObjectRecord *record);
int MemberClassByte(const ObjectRecord *record);

// --- Placement write-back (placement_write_back.cpp) -----------------------------------------
struct MapObjectEntry;
// Entry `index` of the loaded map's placement group `group`; null for a
// group the map lacks or an index at or past the group's end.
MapObjectEntry *PlacementEntry(int group, int index);
// The record's place in whole units (and its heading when asked) written
// into that entry, -1 into the entry's four words at 16-22; nothing for an
// entry PlacementEntry does not find.
void WritePlacementBack(const ObjectRecord *record, int group, int index, int withHeading);

// --- Helpers (map_object_helpers.cpp) ------------------------------------------------------
// (The sounds and effects near the listener: field/field_services.h.)
int FirstLivingPartyMember();
int CountLivingPartyMembers();
uint32_t DamagePartyOnContact(ObjectRecord *record, int percent, int selector, int kind, int hitTimer);
void AddObjectVelocity(ObjectRecord *record, int32_t dx, int32_t dy, int32_t dz);
void ClearObjectVelocity(ObjectRecord *record);
int32_t UpdatePushableObject(ObjectRecord *record, uint32_t stopMask);

// The base sample entry n of the map's sound table names; -1 when the map
// has no such entry.
int32_t MapSoundSample(int n);
// The map block's three effect-type lists (pools 1, 2, 3): entry n of list
// 1-3 as a pool type, (byte + 192) AND 255; -1 when the map has no such
// entry (reported once).  Map effects and enemies spawn from them.
enum : uint32_t { SLOT_EFFECT_TYPES_1 = 0xCC, SLOT_EFFECT_TYPES_2 = 0xD0, SLOT_EFFECT_TYPES_3 = 0xD4 };
int32_t MapEffectType(int list, int n);
// Map sound n: near the listener (twice the volume, at the record), plain
// (PlaySoundEffect, heard alike anywhere), or with its volume falling to 0
// at the range from the record.  Each writes a "map sound" trace line;
// nothing plays for a sound the table does not have.
void PlayMapSound(ObjectRecord *record, int n, int pitch = 1024, int volume = 4096);
void PlayMapSoundPlain(int n, int pitch, int volume);
void PlayMapSoundScaled(ObjectRecord *record, int n, int pitch, int volume, int32_t range);
// Map text, state text or area text n in the field's message window.
void StartMapText(int n, ObjectRecord *speaker);
void StartStateText(int n, ObjectRecord *speaker);
void StartAreaText(int n, ObjectRecord *speaker);
// The map's music byte and the track playing become the track, which
// starts (traced "music N"); ChangeMapMusic only starts a track not
// playing yet, and then every standing member gets the restore effect
// (pool-1 type 89).
void PlayMapMusic(int track);
void ChangeMapMusic(int track);
void RestoreStandingParty();
// Event script n of the loaded map for the object (null: the null record).
void RunMapScript(ObjectRecord *object, int n);

// --- The door machine (doors.cpp, door_types.cpp) ------------------------------------------
// Some sets repeat the door types at 34-39: read as 2-7.
int DoorType(const ObjectRecord *record);
int UpdateDoorCommon(ObjectRecord *record, int openSound, int closeSound);
int UpdateRoomExit(ObjectRecord *record, int openSound, int closeSound);
void RisingDoor(ObjectRecord *record);
void SwingDoor(ObjectRecord *record);
void SlidingDoor(ObjectRecord *record);
void DoorNotice(ObjectRecord *record);
void MessageSwingDoor(ObjectRecord *record);

// The door module's shared state: set before use, no reset.
struct DoorView {
    int16_t angles[3];
    int32_t eye[3];
    int32_t focus[3];
};
extern uint8_t RoomExitFlag;
extern uint8_t SavedEnemyFreezes[4];
extern DoorView DoorViewRecords;

// The scripted view on a map object (the door's room exit, the music
// changer): the focus on its position, the angles given, the eye's offsets
// those of the view in force at the distance given; the view pointers on
// these records, the camera mode saved and set to 3.  EndObjectView points
// them back at their defaults and ends the camera script.
void StartObjectView(const ObjectRecord *record, int16_t pitch, int16_t yaw, int16_t roll, int32_t distance);
void EndObjectView();

// One step of a swing's speed: it gains an eighth of itself for the first
// 13 steps, then loses one (step counted from 0).
int32_t SwingSpeedStep(int32_t speed, int step);

// --- Chests, the music changer and emitters (chests.cpp, music_changer.cpp, emitters.cpp) ---
// The treasure chest (opened bit in the map's variable block), map set 0's
// own (in the party's flag blocks) and its refill chest.
void TreasureChest(ObjectRecord *record);
void TownChest(ObjectRecord *record);
void RefillChestType18(ObjectRecord *record);
// The chest's item offer's end: the answer of TakeOfferedItem.
int ChestItemTaken(ObjectRecord *member);
void ChestItemTakenCallback(ObjectRecord *member);
// Unfreezes every unpinned record of pools 1, 3 and 2 (also the call-out).
int32_t UnfreezePools(ObjectRecord *object, int32_t argument);
void MusicChangeObject(ObjectRecord *record);
void AmbientEffectEmitter(ObjectRecord *record);
void TwinklingMarker(ObjectRecord *record);

// --- Flickers, carriers and floor plates (flickers.cpp, carriers.cpp, floor_plates.cpp) ------
void FlickerObject(ObjectRecord *record);
void WideFlickerObject(ObjectRecord *record);
void WideFlickerSet16(ObjectRecord *record);          // keeps its velocity words
void PartyCarrierA(ObjectRecord *record);
void PartyCarrierBSet9(ObjectRecord *record);
void PartyCarrierBSet10(ObjectRecord *record);
void PartyCarrierC(ObjectRecord *record);
void PartyPlatformType9(ObjectRecord *record);        // map sets 5 and 6
void PartyPlatformSet24(ObjectRecord *record);

// --- Map set 0, the town (map_set_0.cpp) ------------------------------------------------------
// Switch numbers 1-5 (placement word A of a lever or gate) have bits 0x01
// to 0x10; the module reset clears them.
extern uint32_t TownSwitchWord;
void TownLeverType8(ObjectRecord *record);
void TownLeverType9(ObjectRecord *record);
void TownGateType10(ObjectRecord *record);
void PulsingObjectType12(ObjectRecord *record);
void HiddenBlockType15(ObjectRecord *record);
void ShopBoxType16(ObjectRecord *record);

// --- Map set 1 (map_set_1.cpp) and the families sets 2 and 3 share (map_set_1_sources.cpp) ----
void CrumblingTileType10(ObjectRecord *record);
void BobbingPlatformType11(ObjectRecord *record);
void FallingRockTrapType18(ObjectRecord *record);
void PitLiftType28(ObjectRecord *record);
void FallingDebrisType29(ObjectRecord *record);
void FallingDebrisType30(ObjectRecord *record);
void DriftingObjectType31(ObjectRecord *record);
void HeldLeverPairType32(ObjectRecord *record);
void ScriptedBreakableBlockType35(ObjectRecord *record);
void ConveyorType39(ObjectRecord *record);
void DwarfBreakableBlockType47(ObjectRecord *record);
void FixedPointEmitterType50(ObjectRecord *record);
void HiddenSoundSourceType54(ObjectRecord *record);
void VanishingBlockType55(ObjectRecord *record);
void SoundSourceType25(ObjectRecord *record);         // map sets 1 and 3
void MoverType40(ObjectRecord *record);               // map sets 1, 2 and 3
void PushBlockType41(ObjectRecord *record);           // map sets 1 and 2: stops on 0x882
void PushBlockType41Set3(ObjectRecord *record);       // map set 3: stops on 0x800

// --- Map set 2 (map_set_2.cpp) -------------------------------------------------------------------
void SeesawObjectType8(ObjectRecord *record);
void SinkingPillarType9(ObjectRecord *record);
void SinkingPlatformType11(ObjectRecord *record);
void FallingBoulderType19(ObjectRecord *record);
void SpringLauncherType20(ObjectRecord *record);
void TippingPlankType21(ObjectRecord *record);
void SoundSourceType26(ObjectRecord *record);         // map sets 2 and 3
void ScriptedBreakableBlockType36(ObjectRecord *record);
void CountingPushBlockType37(ObjectRecord *record);
void StretchingObjectType38(ObjectRecord *record);
void FixedPointEmitterType49(ObjectRecord *record);
void BobbingObjectType52(ObjectRecord *record);
void HalfRateEmitterType53(ObjectRecord *record);
void NearerOfTwoObjectType56(ObjectRecord *record);

// --- Map set 3 (map_set_3.cpp) -------------------------------------------------------------------
// The signal word the ferry, its gates, the pad and the flap share: 0 at
// program start, kept across map loads.
enum : uint32_t { SET3_FERRY_LEAVING = 0x1, SET3_FERRY_HALF_WAY = 0x2, SET3_PAD_TILTED = 0x4 };
extern uint32_t Set3SignalWord;
void FerryGateType12(ObjectRecord *record);
void HoppingFerryType13(ObjectRecord *record);
void TiltingLaunchPadType14(ObjectRecord *record);
void SlopeShuttleType15(ObjectRecord *record);
void SwingingFlapType17(ObjectRecord *record);
void RisingLiftType27(ObjectRecord *record);
void WaitingPushBlockType37(ObjectRecord *record);
void FixedPointEmitterType51(ObjectRecord *record);
void SwitchedVanishBlockType55(ObjectRecord *record);

// --- Map set 4 (map_set_4.cpp) -------------------------------------------------------------------
void FloatingObjectType8(ObjectRecord *record);
void CirclingObjectType9(ObjectRecord *record);
void CollapsingFloorType10(ObjectRecord *record);
void PeriodicBurstEmitterType11(ObjectRecord *record);
void HiddenSoundSourceType13(ObjectRecord *record);
void PlainSoundSourceType14(ObjectRecord *record);

// --- Map set 5 and the families set 6 shares (map_set_5.cpp) --------------------------------------
void PushBlockType8(ObjectRecord *record);            // stops on 0x88C2
void PushBlockType8Set6(ObjectRecord *record);        // stops on 0x8880, ends when it falls out
void EffectSourceType16(ObjectRecord *record);        // map sets 5 and 6
void PartyLift(ObjectRecord *record);                 // counts the members over it
void PartyLiftSet6(ObjectRecord *record);             // counts those standing on it
void DippingFloatType19(ObjectRecord *record);        // map sets 5 and 6
void WobblingObjectType22(ObjectRecord *record);
void BreathingObjectType23(ObjectRecord *record);
void LoopingDrifterType24(ObjectRecord *record);
void ScriptedLeverType25(ObjectRecord *record);
void ScriptedTrapPlateType27(ObjectRecord *record);
void SavedPushBlockType29(ObjectRecord *record);
void ScriptedRideType30(ObjectRecord *record);
void MessageTileType31(ObjectRecord *record);         // map sets 5 and 6
void FixedScaleObjectType32(ObjectRecord *record);
void SoundSourceType33(ObjectRecord *record);         // map set 5 type 33, map set 6 type 32
void JitteringSpriteType34(ObjectRecord *record);     // map sets 5 and 6

// --- Map set 6 (map_set_6.cpp) -------------------------------------------------------------------
// The raft's camera records, its last place (whole units) and the probe of
// its outline test: zero at program start, never reset.
struct RaftPlaceRecord {
    int16_t x, y, z, heading;
};
extern int16_t RaftAngles[3];
extern int32_t RaftEye[3];
extern RaftPlaceRecord RaftPlace;
extern ObjectRecord RaftProbe;
// The raft's outline probe: six moves round it through hook 63; the number
// (1-6) of the last move that met a wall or left the mesh, 0 for none.
int RaftBlocked(const ObjectRecord *record);
void SteerableRaftType20(ObjectRecord *record);
void RaftLinkedObjectType21(ObjectRecord *record);
void TopplingPillarType11(ObjectRecord *record);
void FallingRockType12(ObjectRecord *record);
void QuarterTurnStatueType13(ObjectRecord *record);

// --- Map set 8 (map_set_8.cpp) and the families later sets share (map_set_8_families.cpp) ------
// The tracked blocks' places (whole units), the module word (0x20 the
// column has landed, 0x100 its camera runs) and the column's camera.
struct Set8ModuleState {
    int32_t blockX[8], blockY[8], blockZ[8];
    uint32_t word;
    int16_t angles[3];
    int32_t eye[3];
    int32_t listener[3];
};
extern Set8ModuleState Set8Module;
void TrackedPushBlockType8(ObjectRecord *record);
void FlipPanelType10(ObjectRecord *record);
void BobbingEmitterType13(ObjectRecord *record);
void PendulumTrapType16(ObjectRecord *record);
void CrusherTrapType17(ObjectRecord *record);
void FallingPillarType18(ObjectRecord *record);
void SinkingBlockType24(ObjectRecord *record);
void ShuttlePlatformType25(ObjectRecord *record);
void DescendingColumnType26(ObjectRecord *record);
void PopUpObjectType27(ObjectRecord *record);
void CirclingObjectType30(ObjectRecord *record);
void SoundSourceType44(ObjectRecord *record);
void SoundSourceType50(ObjectRecord *record);
void BurstEmitterType51(ObjectRecord *record);
void RingSparkEmitterType52(ObjectRecord *record);
void SpinningSignType53(ObjectRecord *record);
void NoticeObjectType53(ObjectRecord *record);        // map sets 9 and 10: its own line of text
void FloorSwitchType58(ObjectRecord *record);
void SwitchBeaconType59(ObjectRecord *record);
void LinkedFlagObjectType60(ObjectRecord *record);    // map sets 8 and 10
void SoundSourceType61(ObjectRecord *record);         // map set 8 type 61, map set 10 type 62: map sound 48
void SoundSourceType61Set15(ObjectRecord *record);    // map set 15 type 49: map sound 40
void PartyPlatformType57(ObjectRecord *record);       // map sets 8 and 10
void MoverType23(ObjectRecord *record);               // map sets 8, 9 and 10
void SoundSourceType42A(ObjectRecord *record);        // map sets 8, 9 and 10

// --- Map set 9 (map_set_9.cpp) and the families set 10 shares (map_set_9_families.cpp) ----------
// Switch numbers 1-5 of the levers and gates, a word for each set.
extern uint32_t Set9SwitchWord, Set10SwitchWord;
void CircleMoverType31(ObjectRecord *record);
void SwayMoverType32(ObjectRecord *record);
void EllipseMoverType33(ObjectRecord *record);
void SpinPlateType34(ObjectRecord *record);
void StepLiftType35(ObjectRecord *record);
void DoubleWaveMoverType36(ObjectRecord *record);
void EllipseMoverType37(ObjectRecord *record);
void CircleMoverType38(ObjectRecord *record);
void FallingPlatformType39(ObjectRecord *record);
void HeadingSwayType40(ObjectRecord *record);
void SwingingHammerType41(ObjectRecord *record);
void EnemyWardType9(ObjectRecord *record);            // with the map's lighting records and defences
void EnemyWardType9Set10(ObjectRecord *record);       // flags only
void PushBlockType11(ObjectRecord *record);           // stops on 2048
void PushBlockType11Set10(ObjectRecord *record);      // stops on 2178
void MoverType29(ObjectRecord *record);               // map sets 9 and 10
void SoundSourceType43(ObjectRecord *record);         // map sets 9 and 10
void EffectSourceType46(ObjectRecord *record);        // effect 57
void EffectSourceType46Set10(ObjectRecord *record);   // effect 56
void SwitchLever(ObjectRecord *record);
void SwitchLeverSet10(ObjectRecord *record);
void SoundSourceType47(ObjectRecord *record);
void SoundSourceType47Set10(ObjectRecord *record);
void SwitchedGate(ObjectRecord *record);
void SwitchedGateSet10(ObjectRecord *record);
void EffectSourceType55A(ObjectRecord *record);       // map sets 9 and 10

// --- Map set 10 (map_set_10.cpp) ------------------------------------------------------------------
void SavedPushBlockType61(ObjectRecord *record);
void AirLiftType15(ObjectRecord *record);             // the body; map byte 22 0x10 up, 0x20 falling
void AirLiftBasketType45(ObjectRecord *record);       // A: the records to the body
void AirLiftCanopyType54(ObjectRecord *record);       // A: the records to the body

// --- Map set 11 (map_set_11.cpp) ------------------------------------------------------------------
void RumbleLeverType15(ObjectRecord *record);
void RisingFloatType21(ObjectRecord *record);
void TurningMechanismType22(ObjectRecord *record);
void ProximityVanishType24(ObjectRecord *record);
void PulsingOrbType31(ObjectRecord *record);
void HeldLeverType32(ObjectRecord *record);
void TouchFlagObjectType36(ObjectRecord *record);
void SinkingSwitchType38(ObjectRecord *record);
void CrumblingPlatformType39(ObjectRecord *record);
void FixedPointEmitterType44(ObjectRecord *record);
void RandomSparkEmitterType45(ObjectRecord *record);
void PulsingLightType46(ObjectRecord *record);
void MarkerObjectType53(ObjectRecord *record);
void SoundSourceType54(ObjectRecord *record);

// --- Map set 12 and the families later sets place (map_set_12.cpp) -------------------------------
// The tracked blocks' places (whole units) by placement word A.
struct Set12ModuleState {
    int32_t blockX[8], blockY[8], blockZ[8];
};
extern Set12ModuleState Set12Module;
void BobbingObjectType8(ObjectRecord *record);        // map sets 12, 23 and 24
void MoverType47(ObjectRecord *record);               // map sets 12 and 13
void CrusherTrapType9(ObjectRecord *record);
void FlipTileType10(ObjectRecord *record);
void SinkingFloorType12(ObjectRecord *record);
void ShuttleBlockType13(ObjectRecord *record);
void PushBlockType14(ObjectRecord *record);
void BouncingBoulder(ObjectRecord *record);           // types 16 and 17
void LoweringBlockType20(ObjectRecord *record);
void TrackedPushBlockType30(ObjectRecord *record);
void GroupSinkPlatformType35(ObjectRecord *record);
void ProximitySlideType40(ObjectRecord *record);
void BouncePadType41(ObjectRecord *record);
void ChargingBlockType42(ObjectRecord *record);
void FixedPointEmitterType52(ObjectRecord *record);
void StepTurnerType53(ObjectRecord *record);
void LinkedFlipTileType54(ObjectRecord *record);
void HiddenBlockType55(ObjectRecord *record);

// --- Map set 13 (map_set_13.cpp) ------------------------------------------------------------------
void EntryMessageTileType48(ObjectRecord *record);
void ArcLeverType43(ObjectRecord *record);          // A: the records to the record it swings
void FerryPlatformType33(ObjectRecord *record);
void LeverType34(ObjectRecord *record);
void TurningStatueType29(ObjectRecord *record);

// --- Map sets 14 and 15 (map_set_14.cpp, their families in map_set_14_families.cpp) -------------
// The routines both sets place alike, and set 14's own hidden block.
void TrapType8(ObjectRecord *record);
void MoverType9(ObjectRecord *record);
void TrapType12(ObjectRecord *record);
void MoverType13(ObjectRecord *record);
void MoverType14(ObjectRecord *record);
void SoundSourceType15(ObjectRecord *record);
void MoverType16(ObjectRecord *record);
void MoverType19(ObjectRecord *record);
void RisingStepType21(ObjectRecord *record);
void MoverType27(ObjectRecord *record);
void SoundSourceType28(ObjectRecord *record);
void SoundSourceType30(ObjectRecord *record);
void LightningFlashType34(ObjectRecord *record);
void HiddenLinkedFlagType39(ObjectRecord *record);
void TallHiddenBlockType40(ObjectRecord *record);
void SlidingGateType43(ObjectRecord *record);
// The families: map set 14's member, then map set 15's.
void HalfTurnTile(ObjectRecord *record);
void HalfTurnTileSet15(ObjectRecord *record);
void MoverType18(ObjectRecord *record);
void MoverType18Set15(ObjectRecord *record);
void MoverType22(ObjectRecord *record);              // types 22, 23 and 24 of both sets
void MoverType22For23(ObjectRecord *record);
void MoverType22For24(ObjectRecord *record);
void PistonRam(ObjectRecord *record);                 // deals contact damage and throws back
void PistonRamSet15(ObjectRecord *record);
void SoundSourceType29(ObjectRecord *record);         // its bits change as a turn ends
void SoundSourceType29Set15(ObjectRecord *record);    // its bits change while a turn runs
void SoundSourceType35(ObjectRecord *record);
void SoundSourceType35Set15(ObjectRecord *record);
void PartyPlatformType41A(ObjectRecord *record);
void PartyPlatformType41ASet15(ObjectRecord *record);
void PressurePlate(ObjectRecord *record);
void PressurePlateSet15(ObjectRecord *record);
void CornerBeacons(ObjectRecord *record);
void CornerBeaconsSet15(ObjectRecord *record);
void BurstOnBit(ObjectRecord *record);
void BurstOnBitSet15(ObjectRecord *record);

// --- Map set 15 (map_set_15.cpp) ------------------------------------------------------------------
void GatedHiddenBlockType40(ObjectRecord *record);
void HiddenSoundSourceType47(ObjectRecord *record);
void SoundSourceType48(ObjectRecord *record);
void GateMarkerType50(ObjectRecord *record);

// --- Map set 16 (map_set_16.cpp) ------------------------------------------------------------------
void AmbientSoundType37(ObjectRecord *record);
void PaletteLightningType44(ObjectRecord *record);   // follows the map's first colour cycle

// --- The party vehicle (party_vehicle.cpp) and map set 25's course (vehicle_course.cpp) ----------
// What a vehicle keeps between frames, one for each module that has
// vehicles (map sets 20 and 25); no map load resets it, the vehicle sets
// every field it reads at its first call or at the start of its ride.
struct VehicleState {
    int32_t speed;            // V: units a frame
    uint32_t distance;        // D: the sum of V over the riding frames
    int32_t stage;            // S: the course's stage (map set 25)
    int32_t turnIdle;         // I: 1 while no turn runs
    int32_t turnRate, turnTarget, lane;
    int32_t splashCountdown;
    int32_t tiltTarget, tiltStep;   // tilt step 0: no tilt runs
};
extern VehicleState Set20Vehicle, Set25Vehicle;
// Each module's vehicle flag word, 0 after its module reset: aboard, ramp
// lowered, engine silent, and map set 25's route bits.
extern uint32_t Set20VehicleFlags, Set25VehicleFlags;
enum : uint32_t {
    VEHICLE_SILENT = 0x200,
    SET20_ABOARD = 0x400, SET20_RAMP_LOWERED = 0x800,
    SET25_ABOARD = 0x1000, SET25_RAMP_LOWERED = 0x2000,
};
// A module's vehicle routines: its state, its flag word, its splash effect.
struct VehicleModule {
    VehicleState &state;
    uint32_t &flags;
    int splashEffect;
};
extern const VehicleModule Set20Vehicles, Set25Vehicles;
// Direction 1 or -1 starts a quarter turn into the lane (replacing a
// running one), 0 goes on with the running turn.
void VehicleSteer(const VehicleModule &m, ObjectRecord *record, int direction, int32_t lane);
// start not 0 begins a tilt of rotation z toward the target when none runs;
// 0 goes on with the running tilt.
void VehicleTilt(const VehicleModule &m, ObjectRecord *record, int start, int32_t target);
// Seven splash effects 100 units out on side 1-4.
void VehicleSplash(const VehicleModule &m, ObjectRecord *record, int side);
void PartyVehicle(ObjectRecord *record);          // map set 20 type 38
void PartyVehicleType32(ObjectRecord *record);    // map set 25 type 32
void CourseVehicleType20(ObjectRecord *record);   // map set 25 type 20, on the course
void BoardingPlace(ObjectRecord *record);         // map set 20 type 36
void BoardingPlaceSet25(ObjectRecord *record);    // map set 25 type 12
void LoweringRamp(ObjectRecord *record);          // map set 20 type 37
void LoweringRampSet25(ObjectRecord *record);     // map set 25 type 9
// The course vehicle's riding frame after its steering and tilt steps.
void RunVehicleCourse(ObjectRecord *record);
void RouteSwingGateType19(ObjectRecord *record);
void RouteLeverType21(ObjectRecord *record);
void RouteFlapType22(ObjectRecord *record);
void RouteTurnGateType35(ObjectRecord *record);

// --- The aiming trap (aiming_trap.cpp) and area 10's families (area10_families.cpp,
// area10_hazards.cpp) ---------------------------------------------------------------------------
void AimingTrap(ObjectRecord *record);                // type 31 of map sets 20, 21, 22, 24 and 25
void PartyPlatformType41B(ObjectRecord *record);      // map sets 20, 21 and 22
void TogglePlateType60(ObjectRecord *record);         // map set 22
void SpringPadType39(ObjectRecord *record);           // map set 20: rest y in +154, launch B
void SpringPadType39Set21(ObjectRecord *record);      // waits for every member down in the pit
void SpringPadType39Set24(ObjectRecord *record);      // rest y in +22, launch 20
void SoundSourceType40(ObjectRecord *record);         // the spring pad's puff (map sets 20, 21, 24)
void EffectSourceType55B(ObjectRecord *record);       // jets of map sets 21 and 22
void EffectSourceType58(ObjectRecord *record);        // map set 21: no lift for its spawns
void EffectSourceType55Set24(ObjectRecord *record);   // no spawns on map 7 while the link is low
void TrapType11(ObjectRecord *record);                // map sets 21 and 24
void RollingHazardType28(ObjectRecord *record);       // map set 20
void ShuttleHazardType29(ObjectRecord *record);       // map set 20
void TrapType18(ObjectRecord *record);                // map sets 21 and 22
void SoundSourceType42B(ObjectRecord *record);        // map set 22's flap
void SoundSourceType42BSet24(ObjectRecord *record);
void FloatingPushObjectType30(ObjectRecord *record);  // map set 21: no bob
void FloatingPushObjectType30Set22(ObjectRecord *record);
void FloatingPushObjectType30Set24(ObjectRecord *record);
void PersistentFloatingObjectType56(ObjectRecord *record);   // map set 21
void BobbingBeaconType61(ObjectRecord *record);       // map set 23 types 61 and 62, map set 24 type 61
void BobbingBeaconType62(ObjectRecord *record);
void BobbingBeaconType61Set24(ObjectRecord *record);
void EffectSourceType50(ObjectRecord *record);        // map set 20: effect 51
void EffectSourceType50Set24(ObjectRecord *record);   // effect 58

// --- Map set 20 (map_set_20.cpp) ---------------------------------------------------------------
// Bit n: the rolling boulder has passed z -800 + 200n; 0 after the module
// reset and the boulder's set-up.
extern uint32_t Set20BoulderCheckpoints;
void RollingBoulderType27(ObjectRecord *record);
void FallingRockType26(ObjectRecord *record);
void InvisibleLiftType49(ObjectRecord *record);       // map sets 20 and 21
void SelfDrivingBoatType59(ObjectRecord *record);
void ClassBarrierType61(ObjectRecord *record);

// --- Map set 21 (map_set_21.cpp) ---------------------------------------------------------------
void TumblingBlockType15(ObjectRecord *record);
void OrbitingObjectType16(ObjectRecord *record);
void CirclingObjectType17(ObjectRecord *record);
void RotatingGateType33(ObjectRecord *record);
void SwayingObjectType23(ObjectRecord *record);
void DroppingPlatformType44(ObjectRecord *record);
void CollapsingColumnType25(ObjectRecord *record);
void PuffSourceType60(ObjectRecord *record);

// --- Map sets 17 and 18 (map_set_17_18.cpp, course_ride.cpp) ----------------------------------
// The floor the course ride last stood on (20.12), set when a ride starts
// and after every frame of it.
extern int32_t Set18FloorMemory;
void PeriodicSoundType9(ObjectRecord *record);       // map set 17
void RockingObjectType8(ObjectRecord *record);
void CourseRideType9(ObjectRecord *record);
void GatheringPlateType10(ObjectRecord *record);
void SinkingRaftType11(ObjectRecord *record);
void EffectSourceType12(ObjectRecord *record);
void RaftPieceType13(ObjectRecord *record);           // A: the records to its raft
void HiddenSoundSourceType14(ObjectRecord *record);
void HiddenPlainSoundType15(ObjectRecord *record);
void SparkSourceType16(ObjectRecord *record);

// --- Map set 19 (map_set_19.cpp) -----------------------------------------------------------------
// Bits 0x1-0x10: switch 1-5 stepped on; 0x20-0x200: pillar 1-5 fallen.  0
// after the module reset.
extern uint32_t Set19PillarWord;
void TouchSwitchType8(ObjectRecord *record);
void TopplingPillarType9(ObjectRecord *record);
void FallingStoneType10(ObjectRecord *record);
void ChimeSequencerType11(ObjectRecord *record);
void RandomChimeType12(ObjectRecord *record);

// --- Map sets 22 and 23 (map_set_22_23.cpp) ------------------------------------------------------
void BouncingRamType8(ObjectRecord *record);
void ShuttleSlabType13(ObjectRecord *record);
void SlidingLiftType47(ObjectRecord *record);
void EllipseMoverType48(ObjectRecord *record);
void SprayEmitterType52(ObjectRecord *record);
void SluiceValveType61(ObjectRecord *record);
void CalledLiftType62(ObjectRecord *record);
void CompanionSpawnerType63(ObjectRecord *record);
void ScriptedFloorType63(ObjectRecord *record);       // map set 23

// --- Map set 24 (map_set_24.cpp) -----------------------------------------------------------------
void BobbingObjectType24(ObjectRecord *record);
void RisingLiftType45(ObjectRecord *record);
void HiddenSplashSourceType51(ObjectRecord *record);
void DriftingFloatType53(ObjectRecord *record);
void CollapsingLedgeType54(ObjectRecord *record);
void HiddenMarkerType58(ObjectRecord *record);
void VentType59(ObjectRecord *record);
void SpiralLiftType60(ObjectRecord *record);
void AmbientSoundObject(ObjectRecord *record);
void BobbingEmitterType63(ObjectRecord *record);

// --- Map set 25 (map_set_25.cpp) ---------------------------------------------------------------
void LaunchPointType36(ObjectRecord *record);
void AfterRideObjectType37(ObjectRecord *record);

#endif
