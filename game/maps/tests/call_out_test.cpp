// Call-outs grouped by what they read: the party's levels and states, the
// story flags, a member named by TempBlock, and the pools; and where the
// map sets keep them.
#include "script_fixture.h"
#include "maps/call_outs.h"
#include "scripts/event_scripts.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/behaviour_tables.h"
#include <string.h>

namespace {

// Each test starts with a party of three at levels 10, 20 and 30, which the level limits below
// count on. The call-outs are plain functions that take their input from global blocks and records
// and answer by return value or back in those globals, so a test fills the globals first and reads
// them after the call.
class CallOuts : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        PartySize = 3;
        for (int i = 0; i < 3; i++) MemberCombatRecord(i)->level = (uint16_t)(10 * (i + 1));
    }
};

TEST_F(CallOuts, PartyQueriesCountOnlyLivingMembers)
{
    // The limit itself is outside: 10, 20 and 30 all lie below 31, but member 2 at 30 is not below
    // 30.
    EXPECT_EQ(AllBelowLevel(nullptr, 31), 1);
    EXPECT_EQ(AllBelowLevel(nullptr, 30), 0);
    PartyRecords[2].flags |= OBJ_KNOCKED_OUT;
    EXPECT_EQ(AllBelowLevel(nullptr, 30), 1) << "a knocked-out member does not count";
    // With member 2 knocked out, member 1 is the last one living.
    EXPECT_EQ(IsNotLastMember(&PartyRecords[1], 0), 0);
    EXPECT_EQ(IsNotLastMember(&PartyRecords[0], 0), 1);
    // The argument names the TempBlock byte that takes the count, here 40; CountLivingMembers
    // leaves its count in byte 1.
    CountLivingMembersAt(nullptr, 40);
    CountLivingMembers(nullptr, 0);
    EXPECT_EQ(TempBlock[40], 2);
    EXPECT_EQ(TempBlock[1], 2);
    EXPECT_EQ(AllMembersBusy(nullptr, 0), 0);
    // Two busy members are enough, since the knocked-out third is not asked.
    PartyRecords[0].busy = PartyRecords[1].busy = 1;
    EXPECT_EQ(AllMembersBusy(nullptr, 0), 1);
    EXPECT_EQ(AnyMemberPinnedOrBusy(nullptr, 0), 1);
    PartyRecords[0].busy = PartyRecords[1].busy = 0;
    PartyRecords[2].flags |= OBJ_PINNED;
    EXPECT_EQ(AnyMemberPinnedOrBusy(nullptr, 0), 0) << "pinned but knocked out";
    PartySize = 0;
    EXPECT_EQ(AllBelowLevel(nullptr, 1), 1) << "an empty party is all below";
}

TEST_F(CallOuts, StoryFlagsCountAndConvert)
{
    SystemFlagBlock[0] = 0x35;   // 4 bits
    SystemFlagBlock[1] = 0x03;   // bit 0 counts
    // 0x35 gives four bits and bit 0 of the second byte a fifth, so the count of 5 is below 6 but
    // not below 5.
    EXPECT_EQ(FlagCountBelow(nullptr, 6), 1);
    EXPECT_EQ(FlagCountBelow(nullptr, 5), 0);
    CountFlags(nullptr, 0);
    EXPECT_EQ(TempBlock[10], 5);
    FlagBitsToTemp(nullptr, 0);
    EXPECT_EQ(TempBlock[2], 3);
    SystemFlagBlock[6] = 8;
    FlagBlock[30] = 2;
    TownStageFlags(nullptr, 0);
    // The flags move up one bit: 0x35 becomes 0x6B with bit 0 set, and 0x03 becomes 0x06.
    EXPECT_EQ(ItemBlock[0], (0x35 << 1 | 1) & 0xFF);
    EXPECT_EQ(ItemBlock[1], 0x06);
    EXPECT_EQ(CurrentMusic, 2);
    // With 0x10 here the first byte comes out as 1 instead of 0x6B, and 0xFF loses its low three
    // bits to leave 0xF8.
    SystemFlagBlock[1] = 0x10;
    ItemBlock[0] = 0xFE;
    ItemBlock[1] = 0xFF;
    TownStageFlags(nullptr, 0);
    EXPECT_EQ(ItemBlock[0], 1);
    EXPECT_EQ(ItemBlock[1], 0xF8);
    ClearExitStageGate(nullptr, 0);
    EXPECT_EQ(ItemBlock[1], 0xF8);
    ItemBlock[1] = 1;
    ClearExitStageGate(nullptr, 0);
    EXPECT_EQ(ItemBlock[1], 0);
    FlagBlock[1] = WorkBlock[2] = TempBlock[3] = ItemBlock[4] = 9;
    // This byte lies past the part of TempBlock that ClearScriptBlocks clears, so the 9 must
    // survive.
    TempBlock[64] = 9;
    ClearScriptBlocks(nullptr, 0);
    EXPECT_EQ(FlagBlock[1] | WorkBlock[2] | TempBlock[3] | ItemBlock[4], 0);
    EXPECT_EQ(TempBlock[64], 9);
}

TEST_F(CallOuts, MemberNamedByTempBlock)
{
    MemberCombatRecord(1)->level = 40;
    // TempBlock[0] names the member and then takes the answer, so it has to be set again before
    // the next call.
    TempBlock[0] = 1;
    LevelSteps(nullptr, 0);
    EXPECT_EQ(TempBlock[0], 2);
    TempBlock[0] = 1;
    LevelBelow180(nullptr, 0);
    EXPECT_EQ(TempBlock[0], 2);
    TempBlock[0] = 2;
    MemberBlockRecord(2)->items[4].present = 1;
    MemberBlockRecord(2)->items[4].identity = ITEM_CURRENCY;
    HasItem12027(nullptr, 0);
    EXPECT_EQ(TempBlock[0], 1);
    TempBlock[2] = 1;
    uint8_t *spells = (uint8_t *)MemberCombatRecord(1) + 0x78;
    memset(spells, 6, 7);
    EXPECT_EQ(RaiseSpellBytes(nullptr, 0), 1);
    // A single low byte among the six turns the answer to 0 and is raised to 5; with all of them
    // at 7 there was nothing to raise.
    spells[3] = 2;
    EXPECT_EQ(RaiseSpellBytes(nullptr, 0), 0);
    EXPECT_EQ(spells[3], 5);
    MemberCombatRecord(1)->kills = 700;   // gold
    uint32_t member = 1;
    // The member index is a full 32-bit value in bytes 4 to 7, and the call replaces it with that
    // member's gold.
    memcpy(TempBlock + 4, &member, 4);
    GoldRank(nullptr, 0);
    EXPECT_EQ(TempBlock[8], 7) << "10 20 40 80 160 320 640";
    EXPECT_EQ(*(uint32_t *)(TempBlock + 4), 700u);
    // 0x0E & 7 is 6, so the bit worth 8 is not part of the answer.
    MemberCombatRecord(0)->classByte = 0x0E;
    GetMemberClass(&PartyRecords[0], 0);
    EXPECT_EQ(TempBlock[0], 6);
}

TEST_F(CallOuts, PoolsUnfreezeButPinnedRecordsStay)
{
    Pool1Records[0].flags = OBJ_ACTIVE | OBJ_FROZEN;
    Pool1Records[1].flags = OBJ_ACTIVE | OBJ_FROZEN | OBJ_PINNED;
    Pool1Records[2].type = 23;
    Pool2Records[5].flags = OBJ_FROZEN;
    Pool3Records[7].flags = OBJ_FROZEN | OBJ_PINNED;
    ReleasePoolFreeze(nullptr, 0);
    EXPECT_EQ(Pool1Records[0].flags, OBJ_ACTIVE);
    EXPECT_TRUE(Pool1Records[1].flags & OBJ_FROZEN);
    EXPECT_EQ(Pool1Records[2].flags, OBJ_KNOCKED_OUT);
    EXPECT_EQ(Pool2Records[5].flags, 0u);
    EXPECT_TRUE(Pool3Records[7].flags & OBJ_FROZEN);
    UnfreezePool1(nullptr, 0);
    EXPECT_FALSE(Pool1Records[1].flags & OBJ_FROZEN) << "pool 1's own routine frees every record";
    // The pools outlive the test, so the records filled here are wiped for the tests that follow.
    memset(Pool1Records, 0, sizeof Pool1Records);
    memset(Pool2Records, 0, sizeof Pool2Records);
    memset(Pool3Records, 0, sizeof Pool3Records);
}

TEST_F(CallOuts, MapSetsKeepTheirSlots)
{
    CallOut table[SET0_CALL_OUTS] = {};
    PlaceCallOutsInto(0, table);
    EXPECT_EQ(table[1], ClearScriptBlocks);
    EXPECT_EQ(table[13], PlayChimeSound);
    EXPECT_EQ(table[7], HasItem12027);
    EXPECT_EQ(table[63], nullptr);
    CallOut set5[SET0_CALL_OUTS] = {};
    PlaceCallOutsInto(5, set5);
    EXPECT_EQ(set5[6], ClearScriptBlocks);
    EXPECT_EQ(set5[8], PlayBellSound);
    EXPECT_EQ(set5[63], PlayChimeSound);
    EXPECT_EQ(set5[14], ShowTextByLiving);
    PlaceCallOutsInto(28, set5);   // no such set: nothing happens

    // Through a script: an empty slot answers 0 and the script goes on.
    memcpy(MapHandlerTables.callOuts, table, sizeof table);
    // Starts at 3 so that the empty slot's answer of 0 is seen to overwrite it.
    FlagBlock[0] = 3;
    Scripts({{0, 1, 0, 0, 0, 60, 0, 0, 4, 1, VAR_ASSIGN, 1, 255}});
    Run(0);
    EXPECT_EQ(FlagBlock[0], 0);
    EXPECT_EQ(FlagBlock[1], 1);
}

}  // namespace
