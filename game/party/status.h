// Status effects: timed bits of a CombatRecord, the 48 effect routines, the
// per-frame status tick and level-up.
#ifndef GAME_PARTY_STATUS_H
#define GAME_PARTY_STATUS_H

#include <stdint.h>
#include "base/combat_record.h"
#include "base/object_record.h"
#include "base/party_records.h"

// Timer t of a record: the 48 slots at +0x80, then the timers of bits 0x1
// (TIMER_BIT0, +0xE0) and 0x2 (TIMER_BIT1, +0xE2).
enum { STATUS_TIMER_SLOTS = 48, TIMER_BIT0 = 48, TIMER_BIT1 = 49 };
inline uint16_t *StatusTimer(CombatRecord *record, int timer)
{
    return (uint16_t *)((uint8_t *)record + offsetof(CombatRecord, statusTimers)) + timer;
}
static_assert(offsetof(CombatRecord, timerBit0) == offsetof(CombatRecord, statusTimers) + 2 * TIMER_BIT0 &&
                  offsetof(CombatRecord, timerBit1) == offsetof(CombatRecord, statusTimers) + 2 * TIMER_BIT1,
              "the bit timers follow the slots");

// The mask each timer slot clears when it runs out.
extern const uint32_t StatusSlotMasks[STATUS_TIMER_SLOTS];

// 0 to proceed, 1 to refuse; the records come back brought up to date
// with kind stored.
int32_t StatusPreCheck(ObjectRecord *caster, ObjectRecord *target, CombatRecord **casterRecord,
                       CombatRecord **targetRecord, int32_t kind, int32_t keep);

// The effect routines by effect number: (caster, target, keep) -> 0 when
// applied or already present, 1 when refused or resisted.  Keep is non-zero
// inside a running attack: party records are not recomputed again and the
// trigger guard is left alone.
typedef uint32_t (*StatusRoutine)(ObjectRecord *caster, ObjectRecord *target, int keep);
enum { STATUS_ROUTINES = 48 };
extern StatusRoutine StatusEffectTable[STATUS_ROUTINES];

// Each frame, for every party member and enemy.
void UpdateCombatStatus(ObjectRecord *object);
void CheckLevelUp(ObjectRecord *member, PartyMemberBlock *block);
void LevelUp(ObjectRecord *member, PartyMemberBlock *block);

#endif
