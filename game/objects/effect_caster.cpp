// The effect caster: a status-applying effect hands its status to its
// target through a copy of itself that stands as an enemy caster.
#include "objects/effect_caster.h"
#include "base/combat_record.h"
#include "base/data_block.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/status.h"
#include <string.h>

enum : uint32_t { CASTER_FLAGS = OBJ_ACTIVE | OBJ_HITTABLE };

// Whether bytes [at, at + n) lie inside the loaded map's block.
static bool InMapBlock(const DataBlock *map, const uint8_t *end, const uint8_t *at, uint32_t n)
{
    return at && at >= (const uint8_t *)map && at < end && (uint32_t)(end - at) >= n;
}

// Combat record 32 built from the kind the caster names; false when the
// map does not hold that kind.
static bool BuildCasterRecord(ObjectRecord *caster)
{
    const DataBlock *map = LevelBlock(LEVEL_MAP);
    const uint8_t *end = BlockEnd(map);
    if (!end) {
        return false;
    }
    const uint8_t *entries = BlockSlot(map, SLOT_ENEMY_ENTRIES), *kinds = BlockSlot(map, SLOT_ENEMY_KINDS);
    const uint8_t *entry = entries ? entries + (caster->kind & 0xFF) * ENEMY_ENTRY_SIZE : nullptr;
    if (!InMapBlock(map, end, entry, ENEMY_ENTRY_SIZE) || !kinds) {
        return false;
    }
    const uint8_t *kind = kinds + entry[ENEMY_ENTRY_KIND] * sizeof(EnemyKindRecord);
    if (!InMapBlock(map, end, kind, sizeof(EnemyKindRecord))) {
        return false;
    }
    CombatRecord *combat;
    uint8_t *named;
    EnemyKindRecord *kindRecord;
    GetActorRecords(caster, &combat, &named, &kindRecord);
    InitEnemyCombatRecord(combat, named, kindRecord);
    return true;
}

void ApplyStatusAsCaster(ObjectRecord *effect, ObjectRecord *target, int statusEffect)
{
    effect->flags = CASTER_FLAGS;
    memcpy(&EffectCasterRecord, effect, sizeof EffectCasterRecord);
    EffectCasterRecord.slot = EFFECT_CASTER_SLOT;
    EffectCasterRecord.itemEntry = effect->itemEntry;
    EffectCasterRecord.itemTable = effect->itemTable;
    if (BuildCasterRecord(&EffectCasterRecord) && statusEffect >= 0 && statusEffect < STATUS_ROUTINES) {
        StatusEffectTable[statusEffect](&EffectCasterRecord, target, 0);
    }
    effect->flags = 0;
}
