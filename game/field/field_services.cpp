// What the scripts, the camera and the behaviours ask of field play: the
// records of the item and spell table, the map's random items, a member
// hurt by a share of its HP, and sounds and effects near the listener.
#include "field/field_services.h"
#include "field/camera.h"
#include "base/data_block.h"
#include "field/field.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "base/random.h"
#include "base/object_trace.h"
#include "field/field_hud.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"

// The state data's slot holding the table of rows (item classes and spell
// schools), each an array of 48-byte records.
enum { SLOT_ITEM_SPELL_ROWS = 0x9C };

ItemSpellRecord *ItemSpellRecordAt(int row, int entry)
{
    DataBlock *state = StateBlock();
    if (!state || row < 0 || entry < 0) {
        return nullptr;
    }
    const uint8_t *first = BlockTableEntry(state, SLOT_ITEM_SPELL_ROWS, (uint32_t)row);
    const uint8_t *end = BlockEnd(state);
    if (!first || !end || (uint32_t)(end - first) / sizeof(ItemSpellRecord) <= (uint32_t)entry) {
        return nullptr;
    }
    return (ItemSpellRecord *)first + entry;
}

int32_t PickRandomItem(int32_t row, int32_t range)
{
    static const int boundaries[7] = {25, 42, 57, 70, 81, 90, 96};
    int r = range > 0 ? GameRandom() % range : 0;
    int index = 0;
    while (index < 7 && boundaries[index] <= r) {
        index++;
    }
    DataBlock *map = MapBlock();
    const uint8_t *end = BlockEnd(map);
    const uint8_t *table = end ? BlockSlot(map, SLOT_ITEM_TABLE) : nullptr;
    if (!table || row < 0 || table < (const uint8_t *)map || table + 8 * (row + 1) > end) {
        return 0;
    }
    return table[8 * row + index];
}

int32_t DamageMemberByPercent(ObjectRecord *member, int32_t percent, int32_t kind)
{
    if (member->hitTimer != 0) {
        return 0;
    }
    member->hitTimer = 16;
    CombatRecord *c = GetCombatRecord(member);
    int amount = percent * c->maxHp / 100;
    amount = amount < 1 ? 1 : amount;
    c->hp = (int16_t)(c->hp - amount);
    if (c->hp <= 0) {
        c->hp = 0;
        c->status |= STATUS_DEAD;
        member->flags |= OBJ_KNOCKED_OUT;
    }
    TRACE_EVENT("damage %s amount %d hp %d", NameOf(member).text, amount, (int)c->hp);
    c->statusTimers[11] = 0;
    c->status &= ~0x40u;
    AddFloatingNumber(&member->x, amount, 0);
    return SpawnWithWords(member, 80, 100, (int16_t)kind);
}

// --- Near the listener -------------------------------------------------------------------

enum { HEARING_RANGE = 2000, EFFECT_RANGE = 1800, EFFECT_TYPES = 192 };

static int32_t Units(int32_t v) { return v >> 12; }

int32_t UnitLength(int32_t dx, int32_t dy, int32_t dz)
{
    // The field spans 16384 units a side: the squares' sum fits 32 bits.
    return SquareRoot0((uint32_t)(dx * dx) + (uint32_t)(dy * dy) + (uint32_t)(dz * dz));
}

static int32_t DistanceTo(const ObjectRecord *record, const int32_t *point)
{
    return UnitLength(Units(record->x) - Units(point[0]), Units(record->y) - Units(point[1]),
                      Units(record->z) - Units(point[2]));
}

int32_t ListenerDistance(const ObjectRecord *record) { return DistanceTo(record, ListenerPointer); }

int32_t RecordDistance(const ObjectRecord *a, const ObjectRecord *b) { return DistanceTo(a, &b->x); }

int32_t PlaySoundNearListener(ObjectRecord *record, int sample, int pitch, int volume)
{
    if (ListenerDistance(record) >= HEARING_RANGE) {
        return 0;
    }
    PlaySoundAtRecord(record, sample, pitch, volume * 2);
    return 1;
}

// Answers 1 only when the pool took a record (no caller reads it).
int SpawnEffectNearListener(ObjectRecord *record, int n, int row, int column)
{
    if (ListenerDistance(record) >= EFFECT_RANGE) {
        return 0;
    }
    return SpawnPool3Object(record, &record->x, nullptr, (EFFECT_TYPES + n) & 255, row, column) != 0;
}

int32_t SpawnPool1EffectNearListener(ObjectRecord *record, int n, int row, int column)
{
    if (ListenerDistance(record) >= EFFECT_RANGE) {
        return 0;
    }
    return SpawnPool1Object(record, (EFFECT_TYPES + n) & 255, row, column) != 0;
}

int32_t PlayDistanceScaledSound(ObjectRecord *record, int sample, int pitch, int volume, int32_t range)
{
    int32_t d = ListenerDistance(record);
    if (d >= range) {
        return 0;
    }
    int32_t v = (((range - d) * 4096) / range * volume) >> 12;
    TRACE_EVENT("sound effect %d pitch %d left %d right %d", sample, pitch, v, v);
    PlaySoundEffect(sample, pitch, v, v);
    return 1;
}
