// Locating and recomputing combat records.
#include "base/party_records.h"
#include "base/data_block.h"
#include "base/objects.h"
#include <string.h>

// Finds the combat record behind an object and rebuilds its current values from base data. Objects
// with OBJ_PARTY_SIDE lead to a member's block, the others to EnemyCombatRecords, with their entry
// and kind record read from the loaded map. RecomputeMemberRecord runs base copy, penalty,
// derivation, equipment and status in that order, each stage working on what the previous one left
// in the record. RefreshEnemyRecord reloads from the kind record instead and shares the penalty
// and status stages.
const int16_t ClassTable[CLASS_COUNT][4] = {
    {46, 130, 30, 0}, {40, 127, 24, 0}, {38, 125, 26, 0}, {33, 124, 32, 0},
    {38, 130, 26, 0}, {40, 125, 30, 0}, {64, 118, 40, 0}, {30, 113, 20, 0},
};

// Percentages indexed by the number of members taking part: three members give 20, which scales
// derived values to 120 percent and adds 20 / 8 = 2 to attribute 7.
const int16_t PartySizeBonus[5] = {0, 0, 10, 20, 30};
int32_t PartyTakingPart;
int32_t ControlledMember;
int32_t PartyDown, PartyDead, PartyGone;

enum { VALUE_MAX = 999, CRITICAL_MAX = 15, REGENERATION_MAX = 99 };

// Status bits and timer slots the modifier stage reads.
enum : uint32_t {
    STATUS_ALL_UP = 0x200000,
    STATUS_ALL_DOWN = 0x10000000,
    STATUS_SHIFT_0_1 = 0x200,   // level 0 up, level 1 down
};
// Each row whose bit is set moves one derived value's level by one step. STATUS_SHIFT_0_1 needs
// two rows because it moves two levels, and opposite bits such as 0x400 and 0x800 cancel out.
static const struct {
    uint32_t bit;
    int level, step;
} StatusLevelSteps[] = {
    {0x400, 0, 1},     {0x800, 0, -1},    {0x1000, 1, 1},    {0x2000, 1, -1},  {0x10000, 4, 1},
    {0x20000, 4, -1},  {0x40000, 5, 1},   {0x80000, 5, -1},  {STATUS_SHIFT_0_1, 0, 1}, {STATUS_SHIFT_0_1, 1, -1},
};
// Timer slot, boost amount (index into CombatRecord::boost), element value.
static const struct {
    int slot, boost, element;
} TimedBoosts[] = {{3, 0, 0}, {6, 3, 1}, {4, 1, 2}, {5, 2, 3}};
enum { TIMER_GENERAL_BOOST = 29, GENERAL_BOOST_TARGETS = 24 };

static int16_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return (int16_t)(value < low ? low : value > high ? high : value);
}

// The sixteen values at +0x20..+0x3F: attributes, then derived values.
static int16_t *CombatValues(CombatRecord *record)
{
    // Indexing past attributes into derived relies on the two arrays staying adjacent in
    // CombatRecord; index 8 is derived[0].
    return (int16_t *)((uint8_t *)record + offsetof(CombatRecord, attributes));
}

static int PartyBonus()
{
    // The clamp keeps the index inside the five-entry table whatever the counter holds.
    int count = PartyTakingPart < 0 ? 0 : PartyTakingPart > 4 ? 4 : PartyTakingPart;
    return PartySizeBonus[count];
}

// The map entry at the enemy's kind byte and the kind record it names.
static uint8_t *EnemyEntry(const ObjectRecord *enemy)
{
    return BlockSlot(LevelBlock(LEVEL_MAP), SLOT_ENEMY_ENTRIES) + (enemy->kind & 0xFF) * ENEMY_ENTRY_SIZE;
}

static EnemyKindRecord *KindOfEntry(const uint8_t *entry)
{
    return (EnemyKindRecord *)BlockSlot(LevelBlock(LEVEL_MAP), SLOT_ENEMY_KINDS) + entry[ENEMY_ENTRY_KIND];
}

EnemyKindRecord *EnemyKindOf(const ObjectRecord *enemy) { return KindOfEntry(EnemyEntry(enemy)); }

static CombatRecord *EnemyRecordOf(const ObjectRecord *object)
{
    // The remainder keeps any slot byte inside the array.
    return &EnemyCombatRecords[object->slot % ENEMY_COMBAT_RECORDS];
}

CombatRecord *GetCombatRecord(const ObjectRecord *object)
{
    return object->flags & OBJ_PARTY_SIDE ? MemberCombatRecord(object->slot & 3) : EnemyRecordOf(object);
}

void GetActorRecords(const ObjectRecord *enemy, CombatRecord **combat, uint8_t **entry, EnemyKindRecord **kind)
{
    *combat = EnemyRecordOf(enemy);
    *entry = EnemyEntry(enemy);
    *kind = KindOfEntry(*entry);
}

// A member's body is the ClassTable row picked by the low three bits of its class byte. An enemy's
// is the copy InitEnemyCombatRecord made, so that must have run first. GetActorHeight depends on
// both layouts keeping the height at index 1.
const int16_t *GetActorBody(const ObjectRecord *object)
{
    if (object->flags & OBJ_PARTY_SIDE) {
        return ClassTable[MemberCombatRecord(object->slot & 3)->classByte & 7];
    }
    return EnemyRecordOf(object)->body;
}

int16_t GetActorHeight(const ObjectRecord *object) { return GetActorBody(object)[1]; }

void InitEnemyCombatRecord(CombatRecord *record, const uint8_t *entry, const EnemyKindRecord *kind)
{
    (void)entry;  // the display byte is the enemy object's, not the record's
    // Clearing first drops the status bits, timers and weakening that an earlier user of the same
    // record left behind.
    memset(record, 0, sizeof *record);
    memcpy(record->name, kind->name, sizeof record->name);
    record->kindValue = kind->kindValue;
    record->resistance = kind->resistance;
    for (int i = 0; i < 8; i++) {
        record->elementBytes[i] = kind->elementBytes[i];
        record->elements[i] = kind->elementBytes[i];
        record->derived[i] = kind->derived[i];
    }
    record->attributes[7] = kind->critical;
    memcpy(record->body, kind->body, sizeof record->body);
    record->level = kind->level;
    record->maxHp = record->hp = kind->hp;
    record->maxMp = record->mp = kind->mp;
}

// --- The stages ---------------------------------------------------------------------------

void CopyMemberBaseStats(PartyMemberBlock *block)
{
    memcpy(block->combat.attributes, block->baseAttributes, sizeof block->baseAttributes);
}

void ApplyStatPenalty(CombatRecord *record)
{
    // Each step of weakening takes off one eighth, in 4096ths: at 2 the factor is 3072 and 100
    // becomes 75, and at 8 the factor reaches 0. For a member this runs before the derivation, so
    // the loss carries into the derived values; an enemy's derived values come from its kind
    // record and are not reduced here.
    int32_t factor = 4096 - 512 * record->weakening;
    for (int16_t &value : record->attributes) {
        value = Clamp((value * factor) >> 12, 0, VALUE_MAX);
    }
}

void DeriveMemberStats(PartyMemberBlock *block)
{
    CombatRecord &record = block->combat;
    uint32_t L = record.level, A[6];
    for (int i = 0; i < 6; i++) {
        A[i] = (uint16_t)record.attributes[i];
    }
    const uint32_t D[8] = {
        (L + A[0]) / 4,
        (L + (A[3] + A[4] + A[4] / 4) / 4) / 4,
        (L + (A[0] + A[3]) / 2) / 4,
        (L / 2 + (A[3] + A[3] / 4 + A[4]) / 2) / 4,
        (L + A[5]) / 4,
        (L + (A[1] + A[1] / 4 + A[2]) / 4) / 4,
        (L + (A[5] + A[2]) / 2) / 4,
        (L / 2 + (A[2] + A[2] / 4 + A[1]) / 2) / 4,
    };
    for (int i = 0; i < 8; i++) {
        // baseDerived keeps the result before equipment and status, while the copy made below
        // takes those changes on. At level 20 with A[0] = 60, the first value is (20 + 60) / 4 =
        // 20.
        block->baseDerived[i] = (int16_t)(D[i] > VALUE_MAX ? VALUE_MAX : D[i]);
    }
    // Equipment and timed boosts add to the elements in later stages, so without this reset they
    // would pile up with each recomputation.
    memset(record.elements, 0, sizeof record.elements);
    int32_t critical = block->growth[3] / 8 + record.attributes[6] / 32;
    block->baseAttributes[7] = (int16_t)(critical > CRITICAL_MAX ? CRITICAL_MAX : critical);
    record.spellBonus = (int16_t)(block->growth[1] + A[1] / 8);
    record.mpRegeneration = (int16_t)(block->growth[5] / 4);
    memcpy(record.derived, block->baseDerived, sizeof record.derived);
}

void ApplyEquipmentBonuses(PartyMemberBlock *block)
{
    CombatRecord &record = block->combat;
    int16_t *values = CombatValues(&record);
    for (int slot = 0; slot < EQUIPMENT_SLOTS; slot++) {
        if (block->equipment[slot] == EQUIPMENT_EMPTY) {
            continue;
        }
        const ItemRecord &item = block->items[block->equipment[slot]];
        for (int i = 0; i < 16; i++) {
            // Sums may leave the 0-999 range here; the clamp at the end of ApplyStatusModifiers
            // brings them back.
            values[i] = (int16_t)(values[i] + item.modifiers[i]);
        }
        if (slot >= EQUIP_FIRST_ELEMENTS) {
            for (int i = 0; i < 8; i++) {
                record.elements[i] = (int16_t)(record.elements[i] + item.elementBonus[i]);
            }
        }
        record.mpRegeneration = (int16_t)(record.mpRegeneration + item.mpRegenerationBonus);
    }
    int32_t bonus = PartyBonus();
    for (int16_t &value : record.derived) {
        // Scaling after the equipment loop makes the party bonus cover item modifiers too: with a
        // bonus of 20, a value of 150 becomes 120 * 150 / 100 = 180.
        value = (int16_t)((bonus + 100) * value / 100);
    }
    record.attributes[7] = (int16_t)(record.attributes[7] + bonus / 8);
    record.mpRegeneration = Clamp((bonus + 100) * record.mpRegeneration / 100, 0, REGENERATION_MAX);
}

void ApplyStatusModifiers(CombatRecord *record)
{
    uint32_t status = record->status;
    int8_t start = 0;
    // With both bits set neither branch runs and the levels start from 0, the same as with
    // neither.
    if ((status & STATUS_ALL_UP) && !(status & STATUS_ALL_DOWN)) {
        start = 1;
    } else if ((status & STATUS_ALL_DOWN) && !(status & STATUS_ALL_UP)) {
        start = -1;
    }
    int8_t *levels = record->modifierLevels;
    for (int i = 0; i < 8; i++) {
        levels[i] = start;
    }
    for (const auto &step : StatusLevelSteps) {
        if (status & step.bit) {
            levels[step.level] = (int8_t)(levels[step.level] + step.step);
        }
    }
    for (const auto &boost : TimedBoosts) {
        if (record->statusTimers[boost.slot]) {
            record->elements[boost.element] = (int16_t)(record->elements[boost.element] + record->boost[boost.boost]);
        }
    }
    for (int i = 0; i < 8; i++) {
        int16_t &value = record->derived[i];
        // Only the sign of a level counts, so +2 raises a value no more than +1 does. A value of
        // 101 halves to 50 or rises to 101 + 50 = 151.
        if (levels[i] < 0) {
            value = (int16_t)(value >> 1);
        } else if (levels[i] > 0) {
            value = (int16_t)(value + (value >> 1));
        }
    }
    // A target index past the element values would write outside the
    // record: such a boost is ignored.
    if (record->statusTimers[TIMER_GENERAL_BOOST] && record->boostTarget < GENERAL_BOOST_TARGETS) {
        // Targets 0-15 reach the attributes and derived values, 16-23 the elements, so 18 means
        // elements[2]. Adding the amount after the level scaling keeps it from being halved or
        // raised with the value.
        int16_t &value = record->boostTarget < 16 ? CombatValues(record)[record->boostTarget]
                                                 : record->elements[record->boostTarget - 16];
        value = (int16_t)(value + record->boostAmount);
    }
    int16_t *values = CombatValues(record);
    for (int i = 0; i < 16; i++) {
        // This covers the attributes and derived values; the elements are left unclamped.
        values[i] = Clamp(values[i], 0, VALUE_MAX);
    }
}

// --- Whole recomputations -------------------------------------------------------------

CombatRecord *RecomputeMemberRecord(const ObjectRecord *member, uint8_t kind, int keep)
{
    PartyMemberBlock *block = MemberBlockRecord(member->slot & 3);
    // A nonzero keep skips all stages and returns the values of the last computation, but the
    // status kind below is still replaced.
    if (!keep) {
        CopyMemberBaseStats(block);
        ApplyStatPenalty(&block->combat);
        DeriveMemberStats(block);
        ApplyEquipmentBonuses(block);
        ApplyStatusModifiers(&block->combat);
    }
    block->combat.statusKind = kind;
    return &block->combat;
}

CombatRecord *RefreshEnemyRecord(const ObjectRecord *enemy, uint8_t kind)
{
    CombatRecord *record;
    uint8_t *entry;
    EnemyKindRecord *kindRecord;
    GetActorRecords(enemy, &record, &entry, &kindRecord);
    int32_t bonus = record->resistance & RESIST_PARTY_SCALED ? PartyBonus() : 0;
    for (int i = 0; i < 8; i++) {
        // Reloading from the kind record keeps boosts and level changes from compounding over
        // repeated refreshes. Hit points, status bits and timers are not reloaded, so they carry
        // over.
        record->elements[i] = kindRecord->elementBytes[i];
        // For a kind that scales with the party, four members give a bonus of 30, and 50 becomes
        // 130 * 50 / 100 = 65.
        record->derived[i] = (int16_t)((100 + bonus) * kindRecord->derived[i] / 100);
    }
    // These two must be restored before ApplyStatPenalty, which scales the attributes in place and
    // would otherwise shrink them further at each refresh.
    record->attributes[6] = kindRecord->luck;
    record->attributes[7] = (int16_t)(kindRecord->critical + bonus / 8);
    ApplyStatPenalty(record);
    ApplyStatusModifiers(record);
    record->statusKind = kind;
    return record;
}
