// Party and combat records: the member recomputation stage by stage and as
// a whole, enemy records built from a map's kind records, and the bytes of
// the member block that the recomputation must leave alone.
#include "drawing_fixture.h"
#include "base/data_block.h"
#include "base/objects.h"
#include "base/party_records.h"
#include <string.h>

namespace {

// A member of level 10 with attributes 100, 80, 60, 120, 90, 70, luck 64,
// critical 5, growth values 10 to 70, no equipment.
class MemberRecords : public WithGameDrawing {
protected:
    // The base set-up comes first because the member block is fetched after it. The expected
    // values in the tests also count on fields not written here, such as statuses, boosts and item
    // modifiers, being zero.
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        block = MemberBlockRecord(0);
        const int16_t base[8] = {100, 80, 60, 120, 90, 70, 64, 5};
        memcpy(block->baseAttributes, base, sizeof base);
        for (int i = 0; i < 7; i++) {
            block->growth[i] = (int16_t)(10 * (i + 1));
        }
        block->combat.level = 10;
        // Equipment entries are item indices and 0 is a real item, so an empty slot needs its own
        // marker; zeroed slots would all wear item 0.
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        // The party-side flag makes the record lookup choose the member block; an object without
        // it is looked up by slot among the enemy records.
        member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        member.slot = 0;
    }
    CombatRecord &Record() { return block->combat; }
    PartyMemberBlock *block;
    ObjectRecord member = {};
};

}  // namespace

TEST_F(MemberRecords, DerivedValuesFollowTheFormulasFromLevelAndAttributes)
{
    // The second argument is stored as the status kind; the third, when nonzero, skips the
    // recomputation.
    RecomputeMemberRecord(&member, 7, 0);
    // D0 (10+100)/4, D1 (10+(120+90+22)/4)/4, D2 (10+(100+120)/2)/4, D3 (5+(120+30+90)/2)/4,
    // D4 (10+70)/4, D5 (10+(80+20+60)/4)/4, D6 (10+(70+60)/2)/4, D7 (5+(60+15+80)/2)/4.
    const int16_t derived[8] = {27, 17, 30, 31, 20, 12, 18, 20};
    // Each division truncates on its own: D7 is 155 / 2 = 77, then 82 / 4 = 20. Without equipment,
    // statuses or a party bonus the record and the block's base copy agree.
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(Record().derived[i], derived[i]) << i;
        EXPECT_EQ(block->baseDerived[i], derived[i]) << i;
    }
    // This gives 5 + 2 = 7, which the record picks up only on the next run, so the critical chance
    // lags one recomputation behind.
    EXPECT_EQ(block->baseAttributes[7], 40 / 8 + 64 / 32);  // growth 3 / 8 + luck / 32
    EXPECT_EQ(Record().attributes[7], 5);                    // copied before it was derived
    EXPECT_EQ(Record().spellBonus, 20 + 80 / 8);
    EXPECT_EQ(Record().mpRegeneration, 60 / 4);
    EXPECT_EQ(Record().statusKind, 7);

    // keep: only the kind is stored.
    Record().derived[0] = 555;
    // 555 could not come out of the formulas, which give 27 here, so its survival shows that
    // nothing was derived again.
    EXPECT_EQ(RecomputeMemberRecord(&member, 9, 1), &Record());
    EXPECT_EQ(Record().derived[0], 555);
    EXPECT_EQ(Record().statusKind, 9);
}

TEST_F(MemberRecords, WeakeningScalesAttributesBeforeAnythingIsDerived)
{
    // The factor is 0.625 with the fraction dropped, so 100 becomes 62 and 90 becomes 56.
    Record().weakening = 3;  // 2560 / 4096 of each value
    block->baseAttributes[1] = 2000;
    RecomputeMemberRecord(&member, 0, 0);
    // Scaling comes before the clamp: 2000 becomes 1250 and then 999. Clamping first would have
    // left 624.
    const int16_t weakened[7] = {62, 999, 37, 75, 56, 43, 40};  // 1250 clamped to 999
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(Record().attributes[i], weakened[i]) << i;
    }
    // 72 / 4 = 18, where the unweakened attribute would have given 27.
    EXPECT_EQ(Record().derived[0], (10 + 62) / 4);
    EXPECT_EQ(Record().spellBonus, 20 + 999 / 8);
}

TEST_F(MemberRecords, EquipmentAddsModifiersAndOnlySlotsThreeAndFourElements)
{
    // Item modifiers run through the attributes first and then the derived values, so index 8 is
    // derived value 0 and index 9 is derived value 1.
    ItemRecord *items = block->items;
    items[0].modifiers[0] = 5;        // attribute 0
    items[0].modifiers[8] = 7;        // derived value 0
    items[0].elementBonus[0] = 3;     // weapon: no element bonus
    items[1].modifiers[9] = 2;
    items[1].elementBonus[1] = 4;     // protection: no element bonus
    items[2].elementBonus[2] = 6;
    items[2].elementBonus[7] = -2;
    items[2].mpRegenerationBonus = 10;
    // The position is the equipment slot and the value is the item: slot 3 wears item 2, the only
    // one here whose element and regeneration bonuses are expected to count.
    const uint8_t equipment[5] = {0, 1, EQUIPMENT_EMPTY, 2, EQUIPMENT_EMPTY};
    memcpy(block->equipment, equipment, sizeof equipment);
    Record().elements[5] = 99;        // cleared by the derivation
    RecomputeMemberRecord(&member, 0, 0);
    EXPECT_EQ(Record().attributes[0], 105);
    // The derived values come from the attributes before equipment is added. Had the 105 been
    // used, the base would be 115 / 4 = 28 and the sum 35 instead of 34.
    EXPECT_EQ(Record().derived[0], 27 + 7);
    EXPECT_EQ(Record().derived[1], 17 + 2);
    const int16_t elements[8] = {0, 0, 6, 0, 0, 0, 0, -2};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(Record().elements[i], elements[i]) << i;
    }
    EXPECT_EQ(Record().mpRegeneration, 15 + 10);
}

// Two members taking part give a bonus of 10 percent and four give 30; the critical chance gains
// an eighth of that number, 10 / 8 = 1 and 30 / 8 = 3. The order of the rows matters, since the
// first run reads critical 5 and leaves 7 for the others.
TEST_F(MemberRecords, PartySizeBonusScalesDerivedValuesCriticalAndRegeneration)
{
    // The critical chance copied is the one derived by the run before (5, then 7).
    const struct {
        int takingPart, derived0, critical, regeneration;
    } cases[] = {
        {1, 27, 5, 15},                  // bonus 0
        {2, 27 * 110 / 100, 7 + 1, 16},  // bonus 10
        {4, 27 * 130 / 100, 7 + 3, 19},  // bonus 30
    };
    for (const auto &c : cases) {
        PartyTakingPart = c.takingPart;
        RecomputeMemberRecord(&member, 0, 0);
        // Scaling starts from the unscaled 27 on each run, giving 29 and then 35; repeated runs do
        // not compound.
        EXPECT_EQ(Record().derived[0], c.derived0) << c.takingPart;
        EXPECT_EQ(Record().attributes[7], c.critical) << c.takingPart;
        EXPECT_EQ(Record().mpRegeneration, c.regeneration) << c.takingPart;
    }
    // Regeneration is capped at 99.
    block->growth[5] = 400;
    RecomputeMemberRecord(&member, 0, 0);
    EXPECT_EQ(Record().mpRegeneration, 99);
}

// Status bits move a value's level up or down, and the level then adds or removes half of the
// value. Opposite bits are summed before anything is scaled, so raising and lowering together
// leave 700 at 700 instead of clamping it at 999 on the way.
TEST_F(MemberRecords, StatusModifiersLevelsBoostsAndClamps)
{
    CombatRecord &r = Record();
    const struct {
        uint32_t status;
        int16_t derived0, derived1, derived4;
        int8_t level0, level1, level4;
    } cases[] = {
        {0, 700, 100, 100, 0, 0, 0},
        {0x200000, 999, 150, 150, 1, 1, 1},              // 700 + 350 clamped
        {0x10000000, 350, 50, 50, -1, -1, -1},
        {0x200000 | 0x10000000, 700, 100, 100, 0, 0, 0}, // they cancel
        {0x400 | 0x2000, 999, 50, 100, 1, -1, 0},
        {0x200, 999, 50, 100, 1, -1, 0},                 // level 0 up, level 1 down
        {0x10000 | 0x800, 350, 100, 150, -1, 0, 1},
    };
    for (const auto &c : cases) {
        r.status = c.status;
        // The modifiers are applied in place, so the starting values have to be restored for each
        // row.
        r.derived[0] = 700, r.derived[1] = 100, r.derived[4] = 100;
        ApplyStatusModifiers(&r);
        EXPECT_EQ(r.derived[0], c.derived0) << std::hex << c.status;
        EXPECT_EQ(r.derived[1], c.derived1) << std::hex << c.status;
        EXPECT_EQ(r.derived[4], c.derived4) << std::hex << c.status;
        EXPECT_EQ(r.modifierLevels[0], c.level0) << std::hex << c.status;
        EXPECT_EQ(r.modifierLevels[1], c.level1) << std::hex << c.status;
        EXPECT_EQ(r.modifierLevels[4], c.level4) << std::hex << c.status;
    }

    // Timed boosts while their timers run: slots 3, 6, 4, 5 add amounts
    // 0xE4, 0xEA, 0xE6, 0xE8 to element values 0, 1, 2, 3.
    r.status = 0;
    // Boosts are added to what is already there, hence the zeroed start.
    memset(r.elements, 0, sizeof r.elements);
    // The boost index follows the order of the amounts, not of the elements: timer 6 adds boost[3]
    // to element 1, and timer 4 adds boost[1] to element 2.
    r.boost[0] = 1, r.boost[1] = 20, r.boost[2] = 300, r.boost[3] = 4000;
    r.statusTimers[3] = r.statusTimers[4] = r.statusTimers[6] = 1;
    ApplyStatusModifiers(&r);
    EXPECT_EQ(r.elements[0], 1);
    // 4000 passes through whole: these timed boosts are not held to 999.
    EXPECT_EQ(r.elements[1], 4000);
    EXPECT_EQ(r.elements[2], 20);
    EXPECT_EQ(r.elements[3], 0);  // slot 5 does not run

    // The general boost (timer slot 29) by target index; values clamp to 0..999.
    r.statusTimers[3] = r.statusTimers[4] = r.statusTimers[6] = 0;
    r.statusTimers[29] = 5;
    r.attributes[2] = 10;
    // Targets 0 to 7 are attributes, 8 to 15 derived values and 16 to 23 element values. Here 10 -
    // 50 = -40 is raised to 0.
    r.boostTarget = 2, r.boostAmount = -50;
    ApplyStatusModifiers(&r);
    EXPECT_EQ(r.attributes[2], 0);
    r.boostTarget = 9, r.boostAmount = 2000;
    ApplyStatusModifiers(&r);
    // Target 9 is derived value 1, still 100 from the last row, so 2100 is cut to 999.
    EXPECT_EQ(r.derived[1], 999);
    r.boostTarget = 16 + 6, r.boostAmount = 7;
    r.elements[6] = 1;
    ApplyStatusModifiers(&r);
    EXPECT_EQ(r.elements[6], 8);
    // A target past the element values changes nothing.
    CombatRecord before = r;
    // 24 is the first index after the eight element values.
    r.boostTarget = 24;
    ApplyStatusModifiers(&r);
    EXPECT_EQ(0, memcmp(&before.elements, &r.elements, sizeof r.elements));
    EXPECT_EQ(r.weakening, before.weakening);
}

// Ranges are byte offsets into the member block, with the end excluded. If a field is added inside
// one of them and the recomputation writes it, this test fails and the range has to be split.
TEST_F(MemberRecords, BytesTheRecordsDoNotNameSurviveARecomputation)
{
    uint8_t *bytes = (uint8_t *)block;
    const struct {
        int from, to;
    } unnamed[] = {{0x000, 0x100}, {0x220, 0x26C}, {0x270, 0x280}, {0x2AE, 0x2B0}, {0x2B6, 0x2B8},
                   {0x2B9, 0x2BD}, {0x2BE, 0x2E0}, {0x1C00, 0x2000}};  // 0x1FC4 is the party update's
    for (const auto &range : unnamed) {
        for (int i = range.from; i < range.to; i++) {
            // Neighbouring bytes differ in this pattern, so a constant fill or a copy shifted by
            // one byte is noticed as well as clearing.
            bytes[i] = (uint8_t)(i * 7 + 1);
        }
    }
    block->items[4].scriptBytes[3] = 0x42;
    RecomputeMemberRecord(&member, 0, 0);
    for (const auto &range : unnamed) {
        for (int i = range.from; i < range.to; i++) {
            // ASSERT stops at the first damaged byte, which keeps one stray write from printing
            // hundreds of failures.
            ASSERT_EQ(bytes[i], (uint8_t)(i * 7 + 1)) << std::hex << i;
        }
    }
    EXPECT_EQ(block->items[4].scriptBytes[3], 0x42);
}

TEST_F(MemberRecords, CombatRecordsAndBodiesOfPartyMembersAndEnemies)
{
    Record().classByte = 0x16;  // class 6 in the low three bits
    EXPECT_EQ(GetCombatRecord(&member), &Record());
    // A member's body comes from its class, while an enemy's is read from its own combat record,
    // as the 77 below shows.
    EXPECT_EQ(GetActorHeight(&member), 118);
    EXPECT_EQ(GetActorBody(&member)[0], 64);
    ObjectRecord enemy = {};
    enemy.slot = 5;
    EnemyCombatRecords[5].body[1] = 77;
    EXPECT_EQ(GetCombatRecord(&enemy), &EnemyCombatRecords[5]);
    EXPECT_EQ(GetActorHeight(&enemy), 77);
}

namespace {

// A map block holding enemy entries and kind records.
class EnemyRecords : public WithGameDrawing {
protected:
    // Builds a small map block by hand: the header, 64 bytes for the enemy entries, then the kind
    // records. Entry 3 has to fit within those 64 bytes, or the kinds would overlap it.
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        map = (DataBlock *)GameMemory(MEM_BLOCK_CHAIN);
        BlockChain[LEVEL_MAP] = (uint8_t *)map;
        entries = (uint8_t *)(map + 1);
        kinds = (EnemyKindRecord *)(entries + 64);
        // The slot constants are byte offsets and the slot array begins at 0x10, hence the
        // conversion to an index. Slots hold 32-bit addresses, so the game memory has to lie where
        // a pointer survives the cut to 32 bits.
        map->slots[(SLOT_ENEMY_ENTRIES - 0x10) / 4] = (uint32_t)(uintptr_t)entries;
        map->slots[(SLOT_ENEMY_KINDS - 0x10) / 4] = (uint32_t)(uintptr_t)kinds;
        entries[3 * ENEMY_ENTRY_SIZE + ENEMY_ENTRY_KIND] = 2;  // enemy entry 3 names kind 2
        EnemyKindRecord &k = kinds[2];
        strcpy(k.name, "Gobelin");
        k.level = 12, k.kindValue = 0x1234, k.hp = 300, k.mp = 40, k.luck = 9, k.critical = 4;
        const int16_t body[4] = {50, 140, 60, 3};
        memcpy(k.body, body, sizeof body);
        // The top bit marks the enemy for party scaling; the refresh test removes it by storing
        // 0x11.
        k.resistance = 0x80000011;
        for (int i = 0; i < 8; i++) {
            k.elementBytes[i] = (uint8_t)(10 + i);
            k.derived[i] = (int16_t)(100 * (i + 1));
        }
        // Slot 4 selects the combat record, while the object's kind field is an entry number, 3,
        // whose byte leads to kind record 2. Three different numbers make a mixed-up index
        // visible.
        enemy.slot = 4;
        enemy.kind = 3;
    }
    DataBlock *map;
    uint8_t *entries;
    EnemyKindRecord *kinds;
    ObjectRecord enemy = {};
};

}  // namespace

TEST_F(EnemyRecords, SpawnBuildsTheRecordFromTheKind)
{
    CombatRecord *record;
    uint8_t *entry;
    EnemyKindRecord *kind;
    GetActorRecords(&enemy, &record, &entry, &kind);
    EXPECT_EQ(record, &EnemyCombatRecords[4]);
    EXPECT_EQ(entry, entries + 3 * ENEMY_ENTRY_SIZE);
    EXPECT_EQ(kind, &kinds[2]);

    // The record is filled with junk so that the zero status and timer checked below must have
    // been written by the initialization.
    memset(record, 0x5A, sizeof *record);
    InitEnemyCombatRecord(record, entry, kind);
    EXPECT_STREQ(record->name, "Gobelin");
    EXPECT_EQ(record->kindValue, 0x1234);
    EXPECT_EQ(record->resistance, 0x80000011u);
    EXPECT_EQ(record->level, 12);
    EXPECT_EQ(record->hp, 300);
    EXPECT_EQ(record->maxHp, 300);
    EXPECT_EQ(record->mp, 40);
    EXPECT_EQ(record->maxMp, 40);
    EXPECT_EQ(record->attributes[7], 4);
    EXPECT_EQ(record->body[1], 140);
    EXPECT_EQ(record->elementBytes[7], 17);
    // The element bytes are kept as they are and also widened into the working element values.
    EXPECT_EQ(record->elements[7], 17);
    EXPECT_EQ(record->derived[3], 400);
    EXPECT_EQ(record->status, 0u);
    EXPECT_EQ(record->statusTimers[0], 0);
    EXPECT_EQ(GetActorHeight(&enemy), 140);
}

TEST_F(EnemyRecords, RefreshScalesByPartySizeOnlyWhenMarked)
{
    CombatRecord *record = &EnemyCombatRecords[4];
    InitEnemyCombatRecord(record, entries + 3 * ENEMY_ENTRY_SIZE, &kinds[2]);
    record->hp = 123;
    record->status = 0x10000;  // level 4 up: derived value 4 grows by half
    record->statusTimers[7] = 33;
    PartyTakingPart = 4;       // bonus 30
    EXPECT_EQ(RefreshEnemyRecord(&enemy, 255), record);
    EXPECT_EQ(record->derived[0], 130);
    // Party scaling comes first, 500 * 130 / 100 = 650, and the status then adds half of that.
    EXPECT_EQ(record->derived[4], 650 + 325);
    // Luck stays at 9; of the attributes checked here, only the critical chance gains from party
    // size.
    EXPECT_EQ(record->attributes[6], 9);
    EXPECT_EQ(record->attributes[7], 4 + 30 / 8);
    EXPECT_EQ(record->elements[0], 10);
    // A refresh recomputes the derived values but keeps the running state; building the record
    // anew would have put hp back to 300.
    EXPECT_EQ(record->hp, 123);
    EXPECT_EQ(record->statusTimers[7], 33);
    EXPECT_EQ(record->statusKind, 255);

    kinds[2].resistance = record->resistance = 0x11;  // not scaled
    RefreshEnemyRecord(&enemy, 0);
    // Back to the kind's own 100, so the refresh starts from the kind record and not from the 130
    // of the previous call.
    EXPECT_EQ(record->derived[0], 100);
    EXPECT_EQ(record->attributes[7], 4);
}
