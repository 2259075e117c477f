// Item scripts (the last use, the trigger guard and the saved TempBlock,
// jumps out of the record), the item offer (new slot, stack to 99, full,
// declined) and the small combat routines the scripts call.
#include "script_fixture.h"
#include "scripts/event_scripts.h"
#include "field/field_services.h"
#include "scripts/item_offer.h"
#include "party/item_scripts.h"
#include "party/hit_tests.h"
#include "base/pools.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/textures.h"
#include "field/field_hud.h"
#include <string.h>

namespace {

// Tests start with member 0 wearing nothing, no status routines installed and the trigger guard
// clear. The status table is global, so it is copied in SetUp and put back in TearDown; a routine
// left in it would stay reachable from later tests.
class ItemScripts : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        block = MemberBlockRecord(0);
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        // The copy has to come before the clearing below, or TearDown would write zeros back.
        memcpy(savedEffects, StatusEffectTable, sizeof savedEffects);
        memset(StatusEffectTable, 0, sizeof StatusEffectTable);
        TriggerGuard = 0;
        TriggerDepth = 0;
    }
    // Item i present with the script bytes at +0x8C as its use and trigger script.
    ItemRecord &Item(int i, const Bytes &script, int event = 0)
    {
        ItemRecord &item = block->items[i];
        item.present = 1;
        item.count = 1;
        item.useScript = item.triggerScript = 0x8C;
        item.triggerEvent = (uint16_t)event;
        memcpy((uint8_t *)&item + 0x8C, script.data(), script.size());
        return item;
    }
    void TearDown() override
    {
        memcpy(StatusEffectTable, savedEffects, sizeof savedEffects);
        WithScripts::TearDown();
    }
    PartyMemberBlock *block;
    // A reference to the global record, so changes made through it are what the scripts and
    // routines see.
    ObjectRecord &member = PartyRecords[0];
    StatusRoutine savedEffects[STATUS_ROUTINES];
};

// Item 2 starts with two uses. The first lowers the count to 1 and keeps the item; the second
// clears it and also empties equipment slot 3, which held its index.
TEST_F(ItemScripts, TheLastUseRemovesTheItemFromTheListAndItsSlot)
{
    Item(1, {255});
    Item(2, {0, 100, 11, 0, VAR_ASSIGN, 1, 255});
    Item(4, {255});
    block->equipment[3] = 2;
    block->items[2].count = 2;
    RunItemUseScript(&member, 2);
    EXPECT_EQ(block->items[2].count, 1);
    EXPECT_EQ(block->items[2].present, 1);
    RunItemUseScript(&member, 2);
    EXPECT_EQ(block->items[2].present, 0);
    EXPECT_EQ(block->equipment[3], EQUIPMENT_EMPTY);
    const uint8_t *b = (const uint8_t *)block;
    // The list is a length followed by item indices: with item 2 gone, items 1 and 4 remain,
    // giving 2, 1, 4.
    EXPECT_EQ(b[0x2C0], 2);
    EXPECT_EQ(b[0x2C1], 1);
    EXPECT_EQ(b[0x2C2], 4);
    EXPECT_EQ(TempBlock[0], 1);
    // Indices run from 0 to 9, so 10 is the first one outside. There is nothing to compare; the
    // call just has to return.
    RunItemUseScript(&member, 10);   // no such slot
}

// These are at namespace scope because the routine below is a lambda without captures and cannot
// reach locals of the test.
int Nested;
uint8_t SeenInside;

TEST_F(ItemScripts, TriggersAreGuardedPerSlotAndRestoreTempBlock)
{
    // Slot 0's script raises event 3 (a quiet one) again through a status routine; slot
    // 0 must not run again, slot 1 runs once, and each sees its own TEMP.
    StatusEffectTable[3] = [](ObjectRecord *m, ObjectRecord *, int quiet) -> uint32_t {
        Nested++;
        SeenInside = TempBlock[0];
        RunEquipmentTrigger(m, 3);
        EXPECT_EQ(TempBlock[0], 9) << "restored after the nested trigger";
        EXPECT_EQ(quiet, 1);
        return 0;
    };
    Item(0, {11, 0, VAR_ASSIGN, 9, 18, 3, 255}, 3);
    Item(1, {11, 0, VAR_ASSIGN, 4, 3, 65, VAR_ADD, 1, 255}, 3);
    Item(2, {3, 67, VAR_ADD, 1, 255}, 6);
    block->equipment[0] = 0;
    block->equipment[1] = 1;
    block->equipment[2] = 2;
    TempBlock[0] = 77;
    ObjectRecord target = {};
    // A recognisable link, to prove that the trigger puts back the target the member had before.
    member.link = &target;
    RunEquipmentTrigger(&member, 3);
    EXPECT_EQ(Nested, 1);
    EXPECT_EQ(SeenInside, 9);
    EXPECT_EQ(member.workByte, 1) << "slot 1 ran once";
    EXPECT_EQ(member.aiTimer, 0) << "slot 2 waits for its own event";
    EXPECT_EQ(TempBlock[0], 77);
    EXPECT_EQ(member.link, &target);
    // One bit per equipment slot: bits 0 and 1 are set, 1 + 2 = 3. Slot 2 did not match the event
    // and leaves its bit clear.
    EXPECT_EQ(TriggerGuard, 3);
    RunEquipmentTrigger(&member, 3);
    EXPECT_EQ(member.workByte, 1) << "guarded until cleared";
    // Clearing the guard lets slot 0 run again, which brings Nested to 2.
    TriggerGuard = 0;
    RunEquipmentTrigger(&member, 3);
    EXPECT_EQ(Nested, 2);
}

TEST_F(ItemScripts, TargetsAndJumpsStayInRange)
{
    Item(0, {16, 0, 5, 11, 4, VAR_ASSIGN, 1, 255});     // party index from TEMP 5
    Item(1, {16, 1, 5, 255});                           // enemy index from TEMP 5
    // The two bytes after the jump code are the target, low byte first: 0x90, 0x02 is 0x290, or
    // 656. The bad jump is recorded as a fault and the script carries on with the next
    // instruction, so TEMP 1 still becomes 6.
    Item(2, {1, 0x90, 0x02, 11, 1, VAR_ASSIGN, 6, 255}); // jump to 656: skipped
    // The target 0x90 is 0x8C + 4, the byte just after the 255, so the assignment to TEMP 2 is
    // reached.
    Item(3, {1, 0x90, 0x00, 255, 11, 2, VAR_ASSIGN, 8, 255});   // jump over the end byte
    // Works on the member's current link, so it relies on item 1 having left that at enemy 31: the
    // first part sets the animation to 3, the second takes 5 off the 16-bit hp.
    Item(4, {4, 24, VAR_ASSIGN, 3, 6, 0x4C, VAR_WIDTH_16 + VAR_SUBTRACT, 5, 255});
    TempBlock[5] = 4;
    RunItemUseScript(&member, 0);
    EXPECT_EQ(member.link, nullptr);
    EXPECT_EQ(TempBlock[4], 0) << "index 4 is past the party: result 1 stops";
    TempBlock[5] = 2;
    RunItemUseScript(&member, 0);
    EXPECT_EQ(member.link, &PartyRecords[2]);
    TempBlock[5] = 31;
    RunItemUseScript(&member, 1);
    EXPECT_EQ(member.link, &EnemyRecords[31]);
    TempBlock[5] = 32;
    RunItemUseScript(&member, 1);
    // Index 32 is refused and the link from the previous run stays.
    EXPECT_EQ(member.link, &EnemyRecords[31]);
    RunItemUseScript(&member, 2);
    EXPECT_EQ(TempBlock[1], 6);
    ASSERT_EQ(ScriptFaultCount, 1);
    EXPECT_EQ(ScriptFaults[0].script, SCRIPT_ITEM);
    EXPECT_EQ(ScriptFaults[0].number, 2u);
    // The fault names the item index and the offset of the jump instruction itself, not the offset
    // it wanted to reach.
    EXPECT_EQ(ScriptFaults[0].offset, 0x8Cu);
    RunItemUseScript(&member, 3);
    EXPECT_EQ(TempBlock[2], 8);
    EnemyCombatRecords[31].hp = 50;
    // The slot number leads from the enemy's object record to its combat record, so hp 50 becomes
    // 45 in entry 31.
    EnemyRecords[31].slot = 31;
    RunItemUseScript(&member, 4);
    EXPECT_EQ(EnemyRecords[31].animation, 3);
    EXPECT_EQ(EnemyCombatRecords[31].hp, 45);
}

TEST_F(ItemScripts, HitAroundTheMemberTakesTheTargetAndRestoresTheOwner)
{
    Item(0, {17, 1, 11, 0, VAR_ASSIGN, 1, 255});
    // A record distinct from the member, so an owner or stoodOn that was not put back after the
    // hit test shows up.
    ObjectRecord owner = {};
    member.owner = &owner;
    member.stoodOn = &owner;
    RunItemUseScript(&member, 0);
    EXPECT_EQ(TempBlock[0], 0) << "a miss answers 1 and stops the script";
    EXPECT_EQ(member.link, &member) << "a miss leaves the owner, the member itself";
    EXPECT_EQ(member.owner, &owner);
    EXPECT_EQ(member.stoodOn, &owner);
    uint32_t before = member.flags;
    member.owner = &member;
    EXPECT_EQ(HitTestForOwnerTarget(&member, 0), 1u);
    EXPECT_EQ(member.flags, before) << "the protected bit is given back";
}

// --- Small combat routines -------------------------------------------------------------------

TEST_F(ItemScripts, DamageByPercentHitsOnceWhileTheTimerRuns)
{
    InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
    ResetPools();
    memset(FloatingNumbers, 0, sizeof FloatingNumbers);
    CombatRecord *c = MemberCombatRecord(0);
    c->maxHp = 200;
    c->hp = 200;
    c->status = 0x40;
    member.y = 5 << 12;
    DamageMemberByPercent(&member, 10, 3);
    // The first hit set the timer to 16, so this one is refused with 0. Only one tenth of 200 is
    // lost: 200 - 20 = 180.
    EXPECT_EQ(DamageMemberByPercent(&member, 10, 3), 0);
    EXPECT_EQ(c->hp, 180);
    EXPECT_EQ(c->status, 0u);
    EXPECT_EQ(member.hitTimer, 16);
    EXPECT_EQ(member.animation, 0) << "restored after the spawn";
    ASSERT_EQ(Pool1FreeSlots[0], 1);
    EXPECT_EQ(Pool1Records[0].type, 80);
    EXPECT_EQ(Pool1Records[0].animation, 100) << "set for the spawn";
    EXPECT_EQ(Pool1Records[0].frame, 3) << "the kind";
    // Without this the next hit would be refused as well.
    member.hitTimer = 0;
    // One percent of 5 is below 1, so the minimum of 1 applies and takes the last hit point, which
    // also sets the dead status and the knocked-out flag.
    c->maxHp = 5;
    c->hp = 1;
    DamageMemberByPercent(&member, 1, 0);   // at least 1
    EXPECT_EQ(c->hp, 0);
    EXPECT_EQ(c->status, STATUS_DEAD);
    EXPECT_TRUE(member.flags & OBJ_KNOCKED_OUT);

    // The first number rises and comes back down, then frees its slot.
    int first = 0;
    while (first < FLOATING_NUMBER_CAPACITY - 1 && FloatingNumbers[first].value != 20) first++;
    // The search stops at the last entry even without a match, so the value is checked again
    // before the movement is judged.
    FloatingNumber &n = FloatingNumbers[first];
    int32_t y = n.y;
    EXPECT_EQ(n.value, 20);
    UpdateFloatingNumbers();
    // The first update moves the number by 155648 - 65536 = 90112.
    EXPECT_EQ(n.y - y, 19 * 8192 - 65536);
    // With the update above this makes twenty, after which the countdown has reached 0.
    for (int i = 0; i < 19; i++) UpdateFloatingNumbers();
    EXPECT_EQ(n.countdown, 0);
}

TEST_F(ItemScripts, RandomItemsComeFromTheMapsRow)
{
    // Rows are eight entries long: row 0 holds 10 to 17 and row 1 holds 20 to 27. A second
    // argument of 25 narrows the choice to the first entry of the row, while 100 opens all eight.
    Slot(SLOT_ITEM_TABLE, {10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27});
    Close();
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(PickRandomItem(1, 25), 20);
    }
    bool seen[8] = {};
    for (int i = 0; i < 400; i++) {
        int item = PickRandomItem(0, 100);
        // These two asserts also keep the index into seen within 0 to 7.
        ASSERT_GE(item, 10);
        ASSERT_LE(item, 17);
        seen[item - 10] = true;
    }
    // The two ends are checked because a range that is one too short would lose one of them.
    EXPECT_TRUE(seen[0] && seen[7]);
    EXPECT_EQ(PickRandomItem(5, 100), 0) << "no such row";
}

// --- The item offer -------------------------------------------------------------------------

class ItemOffer : public ItemScripts {
protected:
    void SetUp() override
    {
        ItemScripts::SetUp();
        MapItemTable = GameMemory(MEM_BLOCK_CHAIN + 0xC000);
        // The table is two records long, so offers 0 and 1 are the valid ones.
        MapItemTableEnd = MapItemTable + 2 * ITEM_DATA_SIZE;
        Offered(0).itemFlags = ITEM_IDENTIFIED;
        strcpy((char *)&Offered(0), "Potion");
        strcpy((char *)&Offered(1), "Herb");
        // The 0x1000 bit is what makes the Herb stack; the Potion goes without it and needs an
        // empty slot.
        Offered(1).itemFlags = ITEM_IDENTIFIED | 0x1000;
        FieldMessageWindow = MessageWindowAt(0);
        member.animation = 2;
        member.frame = 3;
    }
    ItemRecord &Offered(int n) { return *(ItemRecord *)(MapItemTable + n * ITEM_DATA_SIZE); }
    // The name starts at the record's first byte, which is also present, so the copied name
    // overwrites the 1 and must not be empty.
    void Carry(int slot, const char *name, uint16_t flags = 0, uint16_t count = 1)
    {
        block->items[slot].present = 1;
        strcpy((char *)&block->items[slot], name);
        block->items[slot].itemFlags = flags;
        block->items[slot].count = count;
    }
};

TEST_F(ItemOffer, ANewItemGoesToTheLastEmptySlot)
{
    for (int s = 0; s < 10; s++) {
        if (s != 3 && s != 7) Carry(s, "Stone");
    }
    // The offer picks the slot and saves the animation, but the item is not stored until
    // TakeOfferedItem reads the answer, 0 for yes and 1 for no.
    EXPECT_EQ(OfferItem(&member, 0, TakeOfferedItemCallback), 0);
    EXPECT_EQ(OfferedSlot, 7);
    EXPECT_EQ(TempBlock[60], 1);
    EXPECT_EQ(TempBlock[61], 3);
    EXPECT_EQ(member.aiState, 2) << "the animation is saved";
    TempBlock[ANSWER_VARIABLE] = 0;
    EXPECT_EQ(TakeOfferedItem(&member), 0);
    EXPECT_TRUE(block->items[7].present) << "the name's first byte";
    EXPECT_STREQ((const char *)&block->items[7], "Potion");
    EXPECT_EQ(block->items[7].count, 1);
    EXPECT_EQ(block->items[7].itemFlags, ITEM_IDENTIFIED);
    EXPECT_EQ(member.animation, 2);
    EXPECT_EQ(member.frame, 3);
    EXPECT_FALSE(block->items[3].present);
}

TEST_F(ItemOffer, AStackableItemRaisesTheCarriedCountUpTo99)
{
    // The count goes 98, 99, 99: at the limit the offer is still accepted and the count stays. The
    // other slots are empty, yet the carried stack is chosen, even though its identified flag
    // differs from the offered Herb's.
    Carry(2, "Herb", 0x1000, 98);
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(OfferItem(&member, 1, TakeOfferedItemCallback), 0);
        EXPECT_EQ(OfferedSlot, 2);
        TempBlock[ANSWER_VARIABLE] = 0;
        EXPECT_EQ(TakeOfferedItem(&member), 0);
        EXPECT_EQ(block->items[2].count, 99);
    }
}

TEST_F(ItemOffer, FullOrDeclinedLeavesTheSlotsAlone)
{
    for (int s = 0; s < 10; s++) Carry(s, "Stone");
    std::vector<uint8_t> before((uint8_t *)block->items, (uint8_t *)(block->items + 10));
    EXPECT_EQ(OfferItem(&member, 0, TakeOfferedItemCallback), 1);
    EXPECT_EQ(memcmp(before.data(), block->items, before.size()), 0);

    block->items[5].present = 0;
    EXPECT_EQ(OfferItem(&member, 0, TakeOfferedItemCallback), 0);
    // Taken again after the offer, so the comparison covers just what declining does.
    before.assign((uint8_t *)block->items, (uint8_t *)(block->items + 10));
    TempBlock[ANSWER_VARIABLE] = 1;
    EXPECT_EQ(TakeOfferedItem(&member), 1);
    EXPECT_EQ(memcmp(before.data(), block->items, before.size()), 0);
    EXPECT_EQ(member.animation, 2) << "the world resumes";

    // An object that is not a party member gets 2, although slot 5 is still free.
    ObjectRecord thing = {};
    thing.flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
    EXPECT_EQ(OfferItem(&thing, 1, TakeOfferedItemCallback), 2);
}

TEST_F(ItemOffer, AChestItemArrivesUnidentifiedUnlessACarriedCopyIs)
{
    // The chest is reached through the member's parent.
    ObjectRecord chest = {};
    member.parent = &chest;
    OfferItem(&member, 0, TakeOfferedItemCallback);
    TempBlock[ANSWER_VARIABLE] = 0;
    TakeOfferedItem(&member);
    // With no other item carried, the last empty slot is 9.
    EXPECT_EQ(block->items[9].itemFlags & ITEM_IDENTIFIED, 0);
    EXPECT_EQ(chest.flags & OBJ_ACTIVE, 0u);
    Offered(1).itemFlags = ITEM_IDENTIFIED | 0x1000;
    Carry(0, "Herb", ITEM_IDENTIFIED | 0x1000, 1);
    OfferItem(&member, 1, TakeOfferedItemCallback);
    EXPECT_EQ(OfferedSlot, 0);
    // The carried Herb is already identified, so the offer leaves the flag on the map's record.
    EXPECT_EQ(Offered(1).itemFlags & ITEM_IDENTIFIED, ITEM_IDENTIFIED);
}

}  // namespace
