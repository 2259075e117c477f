// The map script call-outs: routines event-script operation 0 calls through
// the live call-out table C of the map set, with the script's object and a
// 16-bit argument; the answer becomes the script's result word.
#ifndef GAME_MAPS_CALL_OUTS_H
#define GAME_MAPS_CALL_OUTS_H

#include <stdint.h>
#include "field/field.h"
#include "maps/mapobjects/map_objects.h"   // UnfreezePools, which the chests call too

// Puts the call-outs into table C of the map sets that hold them (once,
// when the map sets are set up).
void PlaceCallOuts();
// The same for one map set's table (SET0_CALL_OUTS entries); the other
// slots are left as they are.
void PlaceCallOutsInto(int mapSet, CallOut *table);

// Party records in use, at most the four there are.
int MembersInUse();
// Map text n of the current map spoken by the speaker in the field's
// dialogue window (nothing when the map has no such text).
void ShowMapText(int text, ObjectRecord *speaker);

int32_t ReturnZero(ObjectRecord *object, int32_t argument);
int32_t ClearScriptBlocks(ObjectRecord *object, int32_t argument);
int32_t IsMessageOpen(ObjectRecord *object, int32_t argument);
int32_t PlayBellSound(ObjectRecord *object, int32_t argument);
int32_t PlayChimeSound(ObjectRecord *object, int32_t argument);
int32_t AllBelowLevel(ObjectRecord *object, int32_t argument);
int32_t IsNotLastMember(ObjectRecord *object, int32_t argument);
int32_t ReleasePoolFreeze(ObjectRecord *object, int32_t argument);
int32_t FlagCountBelow(ObjectRecord *object, int32_t argument);
int32_t GetMemberClass(ObjectRecord *object, int32_t argument);
int32_t HealEffectOnParty(ObjectRecord *object, int32_t argument);
int32_t CountLivingMembersAt(ObjectRecord *object, int32_t argument);
int32_t CountLivingMembers(ObjectRecord *object, int32_t argument);
int32_t ClearExitStageGate(ObjectRecord *object, int32_t argument);
int32_t GoldRank(ObjectRecord *object, int32_t argument);
int32_t AnyMemberPinnedOrBusy(ObjectRecord *object, int32_t argument);
int32_t AllMembersBusy(ObjectRecord *object, int32_t argument);
int32_t AllMembersBusyOrOut(ObjectRecord *object, int32_t argument);
int32_t PadButtonsToTemp(ObjectRecord *object, int32_t argument);
int32_t IsCollisionBit9(ObjectRecord *object, int32_t argument);
int32_t SetKind4Guard(ObjectRecord *object, int32_t argument);
int32_t SetEnemyParent(ObjectRecord *object, int32_t argument);
int32_t OfferStartItems(ObjectRecord *object, int32_t argument);
int32_t HasItem12027(ObjectRecord *object, int32_t argument);
int32_t LevelBelow180(ObjectRecord *object, int32_t argument);
int32_t LevelSteps(ObjectRecord *object, int32_t argument);
int32_t RaiseSpellBytes(ObjectRecord *object, int32_t argument);
int32_t TownStageFlags(ObjectRecord *object, int32_t argument);
int32_t CountFlags(ObjectRecord *object, int32_t argument);
int32_t UnfreezePool1(ObjectRecord *object, int32_t argument);
int32_t FlagBitsToTemp(ObjectRecord *object, int32_t argument);
int32_t SoloClassCheck(ObjectRecord *object, int32_t argument);
int32_t EndGame(ObjectRecord *object, int32_t argument);
int32_t RandomSpark(ObjectRecord *object, int32_t argument);
int32_t SmallHurt(ObjectRecord *object, int32_t argument);
int32_t UnpinMembers(ObjectRecord *object, int32_t argument);
int32_t ShowTextByMember(ObjectRecord *object, int32_t argument);
int32_t ShowTextByLiving(ObjectRecord *object, int32_t argument);
int32_t SpawnHaloOnFlagged(ObjectRecord *object, int32_t argument);
int32_t SpawnHaloOnFlagged57(ObjectRecord *object, int32_t argument);
int32_t ForceMapReload(ObjectRecord *object, int32_t argument);
int32_t SilenceCd(ObjectRecord *object, int32_t argument);

// The party's: status changes (with and without floating numbers), lining
// up, pushes of 24 and 8 units, the exits that wait for every member (past
// the ledge; out of the hall), marks by contact, texts by class bit 3 (text
// 4, argument + 5, 11) and the item offered once (given when the question
// starts; given when the item is taken).
int32_t AdjustMemberStatus(ObjectRecord *object, int32_t argument);
int32_t AdjustMemberStatusQuietly(ObjectRecord *object, int32_t argument);
int32_t LineUpParty(ObjectRecord *object, int32_t argument);
int32_t PushMember(ObjectRecord *object, int32_t argument);
int32_t PushMemberSlowly(ObjectRecord *object, int32_t argument);
int32_t RunScriptWhenPartyInside(ObjectRecord *object, int32_t argument);
int32_t RunScriptWhenPartyOutside(ObjectRecord *object, int32_t argument);
int32_t MarkMembersByContact(ObjectRecord *object, int32_t argument);
int32_t TextByClass(ObjectRecord *object, int32_t argument);
int32_t TextByClassBit(ObjectRecord *object, int32_t argument);
int32_t TextByClassEleven(ObjectRecord *object, int32_t argument);
int32_t OfferItemOnce(ObjectRecord *object, int32_t argument);
int32_t OfferItemOnceWhenTaken(ObjectRecord *object, int32_t argument);

// One map's machinery: gates of kind-3 enemies (by the field frame counter,
// the phase in the object's state word; by FlagBlock byte 26 bit 0), the
// floor plates, the lighting by story bits and the fixed records.
int32_t OpenCloseEnemyKind3(ObjectRecord *object, int32_t argument);
int32_t OpenCloseEnemyKind3ByFlag(ObjectRecord *object, int32_t argument);
int32_t PlatePuzzle(ObjectRecord *object, int32_t argument);
int32_t MapVariantLight(ObjectRecord *object, int32_t argument);
int32_t PlaceFixedRecord(ObjectRecord *object, int32_t argument);

// The four fixed records of one map set and the placement its objects
// share: the face slots, position, collision word and floors of the record
// placed last.
enum { FIXED_RECORDS = 4 };
struct FixedPlacement {
    uint32_t faceSlots[4];
    int32_t x, y, z;
    uint32_t collision;
    int32_t floorHeight, floor2Height;
};
extern ObjectRecord FixedRecords[FIXED_RECORDS];
extern FixedPlacement SharedFixedPlacement;

#endif
