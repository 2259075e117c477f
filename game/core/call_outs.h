// The map script call-outs: routines event-script operation 0 calls through
// the live call-out table C of the map set, with the script's object and a
// 16-bit argument; the answer becomes the script's result word.
#ifndef GAME_CORE_CALL_OUTS_H
#define GAME_CORE_CALL_OUTS_H

#include <stdint.h>
#include "core/field.h"

// Puts the call-outs into table C of the map sets that hold them (once,
// when the map sets are set up).
void PlaceCallOuts();
// The same for one map set's table (SET0_CALL_OUTS entries); the other
// slots are left as they are.
void PlaceCallOutsInto(int mapSet, CallOut *table);

// A party record that is active and neither knocked out nor pinned.
bool IsLivingMember(const ObjectRecord *record);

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
int32_t UnfreezePools(ObjectRecord *object, int32_t argument);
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

#endif
