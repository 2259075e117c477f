// The map script call-outs: routines event-script operation 0 calls through
// the live call-out table C of the map set, with the script's object and a
// 16-bit argument; the answer becomes the script's result word.
#ifndef GAME_CORE_CALL_OUTS_H
#define GAME_CORE_CALL_OUTS_H

#include <stdint.h>
#include "core/field_standins.h"

enum { MAP_SETS = 28 };

// Puts the call-outs into a map set's table (CALL_OUT_SLOTS entries) at the
// slots they have in that set; the other slots are left as they are.
void PlaceCallOuts(int mapSet, CallOutRoutine *table);

// A party record that is active and neither knocked out nor pinned.
bool IsLivingMember(const ObjectRecord *record);

uint32_t ReturnZero(ObjectRecord *object, uint32_t argument);
uint32_t ClearScriptBlocks(ObjectRecord *object, uint32_t argument);
uint32_t IsMessageOpen(ObjectRecord *object, uint32_t argument);
uint32_t PlayBellSound(ObjectRecord *object, uint32_t argument);
uint32_t PlayChimeSound(ObjectRecord *object, uint32_t argument);
uint32_t AllBelowLevel(ObjectRecord *object, uint32_t argument);
uint32_t IsNotLastMember(ObjectRecord *object, uint32_t argument);
uint32_t ReleasePoolFreeze(ObjectRecord *object, uint32_t argument);
uint32_t FlagCountBelow(ObjectRecord *object, uint32_t argument);
uint32_t GetMemberClass(ObjectRecord *object, uint32_t argument);
uint32_t HealEffectOnParty(ObjectRecord *object, uint32_t argument);
uint32_t CountLivingMembersAt(ObjectRecord *object, uint32_t argument);
uint32_t CountLivingMembers(ObjectRecord *object, uint32_t argument);
uint32_t ClearExitStageGate(ObjectRecord *object, uint32_t argument);
uint32_t GoldRank(ObjectRecord *object, uint32_t argument);
uint32_t AnyMemberPinnedOrBusy(ObjectRecord *object, uint32_t argument);
uint32_t AllMembersBusy(ObjectRecord *object, uint32_t argument);
uint32_t AllMembersBusyOrOut(ObjectRecord *object, uint32_t argument);
uint32_t PadButtonsToTemp(ObjectRecord *object, uint32_t argument);
uint32_t IsCollisionBit9(ObjectRecord *object, uint32_t argument);
uint32_t SetKind4Guard(ObjectRecord *object, uint32_t argument);
uint32_t SetEnemyParent(ObjectRecord *object, uint32_t argument);
uint32_t OfferStartItems(ObjectRecord *object, uint32_t argument);
uint32_t HasItem12027(ObjectRecord *object, uint32_t argument);
uint32_t LevelBelow180(ObjectRecord *object, uint32_t argument);
uint32_t LevelSteps(ObjectRecord *object, uint32_t argument);
uint32_t RaiseSpellBytes(ObjectRecord *object, uint32_t argument);
uint32_t TownStageFlags(ObjectRecord *object, uint32_t argument);
uint32_t CountFlags(ObjectRecord *object, uint32_t argument);
uint32_t UnfreezePools(ObjectRecord *object, uint32_t argument);
uint32_t UnfreezePool1(ObjectRecord *object, uint32_t argument);
uint32_t FlagBitsToTemp(ObjectRecord *object, uint32_t argument);
uint32_t SoloClassCheck(ObjectRecord *object, uint32_t argument);
uint32_t EndGame(ObjectRecord *object, uint32_t argument);
uint32_t RandomSpark(ObjectRecord *object, uint32_t argument);
uint32_t SmallHurt(ObjectRecord *object, uint32_t argument);
uint32_t UnpinMembers(ObjectRecord *object, uint32_t argument);
uint32_t ShowTextByMember(ObjectRecord *object, uint32_t argument);
uint32_t ShowTextByLiving(ObjectRecord *object, uint32_t argument);
uint32_t SpawnHaloOnFlagged(ObjectRecord *object, uint32_t argument);
uint32_t SpawnHaloOnFlagged57(ObjectRecord *object, uint32_t argument);
uint32_t ForceMapReload(ObjectRecord *object, uint32_t argument);
uint32_t SilenceCd(ObjectRecord *object, uint32_t argument);

#endif
