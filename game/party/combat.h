// Combat resolution: blows, spell hits, damage and the start of an item or
// spell effect.  Every routine takes the attacker (or caster) first and the
// target second.
#ifndef GAME_PARTY_COMBAT_H
#define GAME_PARTY_COMBAT_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/party_records.h"

// 0 when both may take part, else the refusal bits: attacker inactive 0x01,
// a party object outside the party records 0x02, an enemy outside the enemy
// records 0x04, neither party nor grid-hittable 0x08; the target's the same
// four bits shifted left by 4.
int32_t TargetCheck(ObjectRecord *attacker, ObjectRecord *target);
// 0 when resolved, 1 when the target check refused.
int32_t ResolveAttack(ObjectRecord *attacker, ObjectRecord *target);
// Row and entry pick the ItemSpellRecord, effect (0 or 1) which of its two
// element and power pairs applies.
int32_t ResolveSpellAttack(ObjectRecord *caster, ObjectRecord *target, int32_t row, int32_t entry, int32_t effect);
// 1 when the target resists (or the target check refuses), else 0.
int32_t ResistRollPhysical(ObjectRecord *attacker, ObjectRecord *target, CombatRecord *attackerRecord,
                           CombatRecord *targetRecord);
int32_t ResistRollMagic(ObjectRecord *attacker, ObjectRecord *target, CombatRecord *attackerRecord,
                        CombatRecord *targetRecord);
// 1 when the target died of it, else 0.
int32_t ApplyDamage(ObjectRecord *attacker, ObjectRecord *target, CombatRecord *attackerRecord,
                    CombatRecord *targetRecord, int32_t amount, int32_t kind);
ItemSpellRecord *CastItemEffect(ObjectRecord *object, int32_t row, int32_t entry, int32_t first, int32_t second);
// What CastItemEffect does once it has the record: entry and row into the
// object, then pool-1 type spawned from it with the palette given, the
// object standing as its own owner and without a target for the spawn
// (links and palette word restored after).  The spawn's result.
int32_t StartSpellRecord(ObjectRecord *object, int32_t type, int32_t row, int32_t entry, int32_t paletteRow,
                         int32_t paletteColumn);

// Element values: both records normalised, then the attacker's signed
// bonus against the target; the record's dominant element (0, or 2 to 9);
// the specialty element raised by half and its opposite lowered by half.
int32_t ElementBonus(CombatRecord *attacker, CombatRecord *target);
int32_t DominantElement(const CombatRecord *record);
void ApplySpecialtyElement(CombatRecord *record);
// value + (random % (luck + 1) - luck / 2) >> 2, at least 0.
int32_t SpreadValue(int32_t value, const CombatRecord *record);

// The effects the global effect objects apply to a member (caster, target):
// 0 heal HP, 1 heal MP, 2-6 cures.  Each answers 0, or 1 when refused.
typedef int32_t (*MemberEffect)(ObjectRecord *caster, ObjectRecord *target);
enum { MEMBER_EFFECTS = 7 };
extern const MemberEffect MemberEffectTable[MEMBER_EFFECTS];

// The last hit enemy as the field display shows it.
struct TargetDisplayRecord {
    char name[16];
    int16_t hp, mp;
    uint8_t countdown;   // 255 when set
};
extern TargetDisplayRecord TargetDisplay;
void ShowTargetDisplay(const CombatRecord *record);

// Non-zero: in debug mode every resolved attack shows its numbers (state
// text 380 reads them from DebugHitBlock inside TempBlock).
extern int32_t DebugHitPrint;
struct DebugHitRecord {
    int16_t attackerElements[8];
    int16_t targetElements[8];
    uint16_t attackerSlot, targetSlot;
    uint16_t dominant, critical;
    int16_t spread[2];
    int16_t damage;
};
enum { DEBUG_HIT_OFFSET = 96 };
DebugHitRecord *DebugHitBlock();

// The sprite lists of the effect visuals (pool 3, type 41): refusal,
// element visuals by element, status visuals by effect, MP exhaustion,
// level-up, the spell schools' icons.
enum {
    VISUAL_REFUSED = 0,
    VISUAL_ELEMENTS = 1,         // 8 lists
    VISUAL_STATUS = 9,           // 34 lists, by effect number
    VISUAL_MP_EXHAUSTED = 43,
    VISUAL_LEVEL_UP = 44,
    VISUAL_SCHOOL_ICONS = 45,    // 3 lists, by spell school
    EFFECT_VISUALS = 48,
    VISUAL_FRAMES = 4,
};
extern SpriteDescriptor EffectVisualSprites[EFFECT_VISUALS][VISUAL_FRAMES];
// A visual spawned at the object's position.
void SpawnVisual(ObjectRecord *at, int visual);

// Pool-1 types the resolution spawns.
enum {
    POOL1_HIT_REACTION = 80,
    POOL1_CRITICAL = 190,
    POOL1_RESISTED = 191,
    POOL3_VISUAL = 41,
};

#endif
