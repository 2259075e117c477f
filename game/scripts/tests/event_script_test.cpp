// Event scripts by table: the variable operation, the result word and its
// branch, the lists, the records the operations reach, and the faults of
// scripts that leave their block.
#include "script_fixture.h"
#include "scripts/event_scripts.h"
#include "field/collision.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/pools.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "scripts/trigger_zones.h"
#include "base/behaviour_tables.h"
#include "base/data_block.h"
#include <string.h>

namespace {

// --- Variable operation ---------------------------------------------------------------------

struct VariableCase {
    const char *what;
    // Includes the width: 64 is added for a word and 128 for a long.
    int operation;
    // A plain value or, for the S forms, a byte index into TempBlock. The test uses it as an index
    // in every row and copies four bytes there, so a new row must keep it at 256 or less.
    uint32_t operand;
    uint32_t target;       // before
    uint32_t s;            // TempBlock at the operand (the S forms)
    // Compared only within the operation's width.
    uint32_t targetAfter;
    uint32_t sAfter;
    uint32_t result;
};

// Some rows worked out: 250 + 10 = 260 leaves 4 in a byte; a shift by 33 is one by 33 & 31 = 1, so
// 3 becomes 6; 5 & 6 is 4 and not 6, so not all bits are set. The tests against S keep the order
// of the plain tests, so the offset from VAR_NOT_EQUAL is added to VAR_TEST_S. Operation 60 lies
// in the gap between those tests and the word forms.
const VariableCase VariableCases[] = {
    {"byte add", VAR_ADD, 3, 5, 0, 8, 0, 0},
    {"byte add wraps at 8 bits", VAR_ADD, 10, 250, 0, 4, 0, 0},
    {"word subtract", VAR_WIDTH_16 + VAR_SUBTRACT, 0x35, 0x1234, 0, 0x11FF, 0, 0},
    {"long add wraps at 32 bits", VAR_WIDTH_32 + VAR_ADD, 1, 0xFFFFFFFF, 0, 0, 0, 0},
    {"shift takes the count's low 5 bits", VAR_SHIFT_LEFT, 33, 3, 0, 6, 0, 0},
    {"divide by zero leaves the target", VAR_DIVIDE, 0, 9, 0, 9, 0, 0},
    {"remainder by zero leaves the target", VAR_WIDTH_16 + VAR_MODULO, 0, 9, 0, 9, 0, 0},
    {"random below zero leaves the target", VAR_RANDOM, 0, 9, 0, 9, 0, 0},
    {"random below one is 0", VAR_RANDOM, 1, 9, 0, 0, 0, 0},
    {"S as target: S += T", VAR_S_TARGET + VAR_ADD, 10, 5, 7, 5, 12, 0},
    {"S as target by zero leaves S", VAR_S_TARGET + VAR_DIVIDE, 10, 0, 7, 0, 7, 0},
    {"S as operand: T *= S", VAR_S_OPERAND + VAR_MULTIPLY, 10, 3, 7, 21, 7, 0},
    {"word S as operand: T = S", VAR_WIDTH_16 + VAR_S_OPERAND + VAR_ASSIGN, 10, 1, 0x3456, 0x3456, 0x3456, 0},
    {"equal", VAR_EQUAL, 5, 5, 0, 5, 0, 1},
    {"greater is false on equal", VAR_GREATER, 5, 5, 0, 5, 0, 0},
    {"comparisons are unsigned", VAR_WIDTH_32 + VAR_GREATER, 1, 0x80000000, 0, 0x80000000, 0, 1},
    {"not all bits", VAR_BITS_NOT_ALL, 6, 5, 0, 5, 0, 1},
    {"all bits", VAR_BITS_ALL, 4, 5, 0, 5, 0, 1},
    {"divisible by zero answers 0", VAR_DIVISIBLE, 0, 5, 0, 5, 0, 0},
    {"not divisible by zero answers 0", VAR_NOT_DIVISIBLE, 0, 5, 0, 5, 0, 0},
    {"test against S", VAR_TEST_S + VAR_EQUAL - VAR_NOT_EQUAL, 10, 7, 7, 7, 7, 1},
    {"60 does nothing", 60, 10, 7, 7, 7, 7, 0},
    {"192 does nothing", 192, 10, 7, 7, 7, 7, 0},
};

TEST_F(WithScripts, VariableOperationByTable)
{
    for (const VariableCase &c : VariableCases) {
        // Eight bytes, twice the widest operation, so that a write past the width lands in memory
        // the test can compare.
        uint8_t target[8] = {};
        memcpy(target, &c.target, 4);
        memset(TempBlock, 0, sizeof TempBlock);
        memcpy(TempBlock + c.operand, &c.s, 4);
        uint8_t guard[8];
        memcpy(guard, target, 8);
        uint32_t result = VariableOp(target, c.operation, c.operand);
        uint32_t after = 0, s = 0;
        // Operations from 192 on have width 0; all four bytes are compared then, to show that
        // nothing changed.
        int width = VariableWidth(c.operation) ? VariableWidth(c.operation) : 4;
        memcpy(&after, target, width);
        memcpy(&s, TempBlock + c.operand, width);
        EXPECT_EQ(result, c.result) << c.what;
        // Width 4 has its own mask because shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(after, c.targetAfter & (width == 4 ? 0xFFFFFFFFu : (1u << 8 * width) - 1)) << c.what;
        EXPECT_EQ(s, c.sAfter & (width == 4 ? 0xFFFFFFFFu : (1u << 8 * width) - 1)) << c.what;
        // Also catches a carry: adding 10 to a byte of 250 must not raise the byte after it.
        EXPECT_EQ(memcmp(target + width, guard + width, 8 - width), 0) << c.what << ": wrote past its width";
    }
}

TEST_F(WithScripts, VariableOperationOnlyInsideItsBlock)
{
    uint8_t block[4] = {1, 2, 3, 4};
    uint32_t result = 99;
    // The word covers bytes 2 and 3, the last that fit. At offset 3 it would need byte 4, and so
    // would a long at offset 1.
    EXPECT_TRUE(VariableOpInside(block, 4, 2, VAR_WIDTH_16 + VAR_ASSIGN, 9, &result));
    EXPECT_EQ(block[2], 9);
    EXPECT_EQ(block[3], 0);
    EXPECT_FALSE(VariableOpInside(block, 4, 3, VAR_WIDTH_16 + VAR_ASSIGN, 9, &result));
    EXPECT_FALSE(VariableOpInside(block, 4, 1, VAR_WIDTH_32 + VAR_ASSIGN, 9, &result));
    EXPECT_EQ(result, 0u);
    // Still the high byte of the first write; a refused operation stores nothing, not even the
    // part that would fit.
    EXPECT_EQ(block[3], 0);
}

// --- The result word ---------------------------------------------------------------------------

TEST_F(WithScripts, ATestFollowedByOperation2BranchesAndAnUnconsumedTrueEndsTheScript)
{
    // Operation 6 works on TEMP and 4 on FLAG. Operation 2 is followed by a script number of two
    // bytes, low byte first, and is taken when the test before it was true.
    Scripts({
        {6, 0, VAR_EQUAL, 5, 2, 1, 0, 4, 0, VAR_ASSIGN, 1, 255},   // TEMP 0 == 5 ? script 1 : FLAG 0 = 1
        {4, 1, VAR_ASSIGN, 9, 255},                                 // FLAG 1 = 9
        {6, 0, VAR_EQUAL, 5, 4, 2, VAR_ASSIGN, 7, 255},             // a true test ends it
    });
    TempBlock[0] = 5;
    Run(0);
    // The branch does not come back: script 0 never reaches its own assignment.
    EXPECT_EQ(FlagBlock[0], 0);
    EXPECT_EQ(FlagBlock[1], 9);
    TempBlock[0] = 4;
    Run(0);
    EXPECT_EQ(FlagBlock[0], 1);
    Run(2);
    EXPECT_EQ(FlagBlock[2], 7);
    TempBlock[0] = 5;
    FlagBlock[2] = 0;
    Run(2);
    // With no operation 2 to use it, the true result stops the script before FLAG 2 is set. This
    // is an ordinary end and reports no fault.
    EXPECT_EQ(FlagBlock[2], 0);
    EXPECT_EQ(ScriptFaultCount, 0);
}

TEST_F(WithScripts, NoScriptNumberRunsNothing)
{
    Scripts({{4, 0, VAR_ASSIGN, 1, 255}});
    RunEventScript(map, nullptr, NO_SCRIPT);
    // The low 16 bits, 0x2345, would lie past a table of one script and be a fault. None is
    // reported, so the number is turned away before any lookup.
    RunEventScript(map, nullptr, 0x12345);
    EXPECT_EQ(FlagBlock[0], 0);
    EXPECT_EQ(ScriptFaultCount, 0);
}

// --- Faults -------------------------------------------------------------------------------------

struct FaultCase {
    const char *what;
    Bytes script;
    // A ScriptFaultKind.
    uint8_t kind;
    // Where the faulty instruction begins, counted from the script's start.
    uint32_t offset;
    uint8_t flagAfter;  // FLAG 5: 1 when the script went on past the fault
};

TEST_F(WithScripts, ScriptsThatLeaveTheirDataStopOrSkipAndReportOnce)
{
    // Each script ends by setting FLAG 5, which tells a skipped instruction from a stopped script.
    // The unknown opcode comes after a whole instruction of 4 bytes, hence offset 4. Several
    // operand cases name the last byte of their area with a word operation, which would need one
    // byte more: a word at FLAG 63 covers bytes 63 and 64.
    const FaultCase cases[] = {
        {"jump past the table", {1, 9, 0, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_NO_SCRIPT, 0, 0},
        {"unknown opcode", {4, 4, VAR_ASSIGN, 1, 39, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_UNKNOWN_OPCODE, 4, 0},
        {"object record offset", {3, 155, VAR_WIDTH_16 + VAR_ASSIGN, 1, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_OPERAND, 0, 1},
        {"flag block offset", {4, 63, VAR_WIDTH_16 + VAR_ASSIGN, 1, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_OPERAND, 0, 1},
        {"party record past the list", {9, 0, 4, 24, VAR_ASSIGN, 1, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_OPERAND, 0, 1},
        {"party flags offset", {28, 31, VAR_WIDTH_16 + VAR_OR, 1, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_OPERAND, 0, 1},
        {"enemy record's second half", {38, 31, VAR_WIDTH_16 + VAR_ASSIGN, 1, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_OPERAND, 0, 1},
        {"no map text", {14, 3, 4, 5, VAR_ASSIGN, 1, 255}, FAULT_OPERAND, 0, 1},
    };
    // The object the scripts run for, so the record operations have something to work on.
    ObjectRecord enemy = {};
    enemy.flags = OBJ_ACTIVE | OBJ_HITTABLE;
    enemy.slot = 3;
    for (const FaultCase &c : cases) {
        // Each case starts afresh, so a count of 1 belongs to its own script.
        ResetScripts();
        Scripts({c.script});
        Run(0, &enemy);
        // The same fault a second time must not raise the count.
        Run(0, &enemy);
        ASSERT_EQ(ScriptFaultCount, 1) << c.what << ": reported once";
        EXPECT_EQ(ScriptFaults[0].kind, c.kind) << c.what;
        EXPECT_EQ(ScriptFaults[0].offset, c.offset) << c.what;
        EXPECT_EQ(ScriptFaults[0].number, 0u) << c.what;
        EXPECT_EQ(ScriptFaults[0].map, 1) << c.what;
        EXPECT_EQ(FlagBlock[5], c.flagAfter) << c.what;
    }
}

TEST_F(WithScripts, AScriptRunningPastItsBlockStops)
{
    // The script is the block's last data, without an end: the block ends
    // inside its second instruction.
    uint32_t *table = (uint32_t *)Put(Bytes(12));
    // The first instruction adds 1 to FLAG 0 and is whole; of the second only two of its four
    // bytes are there.
    uint8_t *script = Put({4, 0, VAR_ADD, 1, 4, 1});
    table[0] = (uint32_t)(uintptr_t)script;
    table[1] = (uint32_t)(uintptr_t)(script + 64);   // outside the block
    // Slots are numbered by their byte offset in the block and the array starts at 0x10: (0x8C -
    // 0x10) / 4 = 31.
    map->slots[(SLOT_EVENT_SCRIPTS - 0x10) / 4] = (uint32_t)(uintptr_t)table;
    // A block ends where the next one in the chain begins, so this cuts the map block off right
    // behind the script's sixth byte.
    BlockChain[LEVEL_MAP + 1] = script + 6;
    Run(0);
    EXPECT_EQ(FlagBlock[0], 1);
    ASSERT_EQ(ScriptFaultCount, 1);
    EXPECT_EQ(ScriptFaults[0].kind, FAULT_PAST_END);
    EXPECT_EQ(ScriptFaults[0].offset, 4u);
    // A table entry pointing outside the block is no script.
    EXPECT_EQ(EventScriptAddress(map, 1), nullptr);
}

// --- Operations ---------------------------------------------------------------------------------

TEST_F(WithScripts, ListOperationsAnswerWhetherTheyChangedTheList)
{
    Scripts({
        {23, 7, 4, 4, VAR_ADD, 1, 255},   // add 7 to the pending list; FLAG 4 += 1 when it was new
        {25, 7, 4, 6, VAR_ADD, 1, 255},   // remove 7; FLAG 6 += 1 when it was there
        {24, 9, 255},
    });
    Run(0);
    // The second run finds 7 in the list already. The result is then 1, which ends the script
    // before the addition, so FLAG 4 stays at 1.
    Run(0);
    EXPECT_EQ(FlagBlock[4], 1);
    ASSERT_EQ(PendingScriptList[0], 1);
    EXPECT_EQ(PendingScriptList[1], 7);
    Run(1);
    Run(1);
    EXPECT_EQ(FlagBlock[6], 1);
    EXPECT_EQ(PendingScriptList[0], 0);
    Run(2);
    EXPECT_EQ(FrameScriptList[0], 1);
    // The 9 from script 2 already takes one entry, so the last of these additions finds the list
    // full.
    for (int i = 0; i < SCRIPT_LIST_ENTRIES; i++) {
        AddToScriptList(FrameScriptList, (uint8_t)(100 + i));
    }
    EXPECT_EQ(FrameScriptList[0], SCRIPT_LIST_ENTRIES);
    EXPECT_EQ(AddToScriptList(FrameScriptList, 200), 1) << "a full list takes nothing";
}

TEST_F(WithScripts, ListsRunTheirScriptsForTheLeadingMember)
{
    // Bytes 24 and 26 of the object record are its animation and frame, so each list leaves its
    // own trace.
    Scripts({{3, 24, VAR_ADD, 1, 255}, {3, 26, VAR_ADD, 2, 255}});
    ResetScriptList(PendingScriptList, 0);
    ResetScriptList(FrameScriptList, 1);
    // Lists run for the controlled member, not for member 0; the last animation check would show
    // the difference.
    ControlledMember = 1;
    RunPendingScripts(map);
    RunFrameScripts(map);
    EXPECT_EQ(PartyRecords[1].animation, 1);
    EXPECT_EQ(PartyRecords[1].frame, 2);
    EXPECT_EQ(PartyRecords[0].animation, 0);
    // 255 means no script and leaves the list empty.
    ResetScriptList(FrameScriptList, 255);
    EXPECT_EQ(FrameScriptList[0], 0);
}

TEST_F(WithScripts, RecordOperationsReachTheirRecords)
{
    // Operation 9 names a list, a record, a byte offset, a variable operation and its operand.
    // What limits the record is the list's capacity and not the number in play, which is why party
    // record 2 is reached with a party of one.
    Scripts({
        {9, 0, 2, 24, VAR_ASSIGN, 7, 255},              // party record 2, past the party size of 1
        {9, 1, 31, 26, VAR_ASSIGN, 8, 255},             // enemy 31
        {9, 2, 127, 20, VAR_ASSIGN, 9, 255},            // map object 127
        {9, 7, 0, 22, VAR_ASSIGN, 3, 255},              // any other list: the object
        {22, 0x4C, VAR_WIDTH_16 + VAR_SUBTRACT, 10, 255},   // HP of the object's combat record
        {38, 0x10, VAR_ASSIGN, 5, 255},                 // member block + 0x210
        {22, 0, VAR_ASSIGN, 1, 4, 0, VAR_ASSIGN, 1, 255},   // no combat record: result 1
    });
    Run(0);
    Run(1);
    Run(2);
    EXPECT_EQ(PartyRecords[2].animation, 7);
    EXPECT_EQ(EnemyRecords[31].frame, 8);
    EXPECT_EQ(MapObjectRecords[127].work20, 9);
    ObjectRecord &member = PartyRecords[1];
    // The word at 0x4C of the combat record is the HP, so subtracting 10 leaves 90.
    MemberCombatRecord(1)->hp = 100;
    Run(3, &member);
    Run(4, &member);
    Run(5, &member);
    EXPECT_EQ(member.work22, 3);
    EXPECT_EQ(MemberCombatRecord(1)->hp, 90);
    EXPECT_EQ(MemberBlock(1)[0x210], 5);
    // A map object has no combat record. The instruction then answers 1, which ends script 6
    // before FLAG 0 is set, and it is not a fault.
    ObjectRecord thing = {};
    thing.flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
    Run(6, &thing);
    EXPECT_EQ(FlagBlock[0], 0);
    EXPECT_EQ(ScriptFaultCount, 0);
}

TEST_F(WithScripts, PartyFlagsMergeAndExchangeSwapsTheBlocks)
{
    // Two members, so the test can see that operation 28 changes the flags of each and leaves the
    // merged byte in SystemFlagBlock.
    PartySize = 2;
    Scripts({
        {28, 3, VAR_OR, 0x10, 255},
        {28, 3, VAR_BITS_ALL, 0x10, 2, 3, 0, 4, 0, VAR_ASSIGN, 1, 255},
        {37, 255},
        {4, 1, VAR_ASSIGN, 1, 255},
    });
    Run(0);
    EXPECT_EQ(MemberBlock(0)[MEMBER_FLAGS + 3], 0x10);
    EXPECT_EQ(MemberBlock(1)[MEMBER_FLAGS + 3], 0x10);
    EXPECT_EQ(SystemFlagBlock[3], 0x10);
    Run(1);   // true: the branch to script 3 is taken
    EXPECT_EQ(FlagBlock[0], 0);
    EXPECT_EQ(FlagBlock[1], 1);
    // Different values on the two sides show an exchange; a plain copy would leave both the same.
    FlagBlock[9] = 1;
    FlagBlockCopy[9] = 2;
    ItemBlockCopy[0] = 3;
    TempBlock[63] = 4;
    // The first byte past the 64 that are saved and exchanged.
    TempBlock[64] = 5;
    Run(2);
    EXPECT_EQ(FlagBlock[9], 2);
    EXPECT_EQ(FlagBlockCopy[9], 1);
    EXPECT_EQ(ItemBlock[0], 3);
    EXPECT_EQ(TempBlockCopy[63], 4);
    EXPECT_EQ(TempBlock[64], 5) << "bytes past 63 are not exchanged";
}

// Outside the test because a lambda used as a plain function pointer cannot capture local
// variables.
uint32_t CallOutObject, CallOutArgument;

TEST_F(WithScripts, CallOutsAnswerTheResultWord)
{
    MapHandlerTables.callOuts[5] = [](ObjectRecord *object, int32_t argument) -> int32_t {
        CallOutObject = object->slot;
        CallOutArgument = argument;
        // The argument arrives low byte first as 0x1235. It is odd, so the answer is 1 and the
        // operation 2 behind the call branches to script 1.
        return argument & 1;
    };
    Scripts({
        {0, 5, 0x35, 0x12, 2, 1, 0, 4, 0, VAR_ASSIGN, 1, 255},
        {4, 1, VAR_ASSIGN, 1, 255},
        {0, 71, 1, 0, 0, 72, 1, 0, 4, 2, VAR_ASSIGN, 1, 255},   // empty slot and past the table: 0
    });
    Run(0, &PartyRecords[3]);
    EXPECT_EQ(CallOutObject, 3u);
    EXPECT_EQ(CallOutArgument, 0x1235u);
    EXPECT_EQ(FlagBlock[1], 1);
    EXPECT_EQ(FlagBlock[0], 0);
    Run(2);
    // Both calls answered 0, as a 1 would have ended the script before this flag was set.
    EXPECT_EQ(FlagBlock[2], 1);
}

TEST_F(WithScripts, OnlyAPartyMemberLeavesTheMap)
{
    // Operation 17 gives area, map and entry point, where 255 keeps the current map. Operation 30
    // leads to the area select, and 36 goes back to the loaded area and map at the given entry
    // point.
    Scripts({{17, 3, 255, 4, 255}, {30, 255}, {36, 6, 255}});
    ObjectRecord &member = PartyRecords[1];
    member.rotY = 1234;
    // Set beforehand so the test can see the exit clear them: of the three bits checked below,
    // only OBJ_PROTECTED may be left.
    member.flags |= 0x8000200u;
    CurrentArea = 1;
    CurrentMap = 2;
    Run(0, &member);
    EXPECT_EQ(CurrentArea, 3);
    EXPECT_EQ(CurrentMap, 2);
    EXPECT_EQ(CurrentEntryPoint, 4);
    EXPECT_EQ(FieldExitCode, 2);
    EXPECT_EQ(ExitMember, 1);
    EXPECT_EQ(member.busy, 1);
    // The heading at the time of leaving is kept in the record.
    EXPECT_EQ(member.savedHeading, 1234);
    EXPECT_EQ(member.flags & 0x8002200u, (uint32_t)OBJ_PROTECTED);

    // Without the party member's type bits the exit operations do nothing, so the exit code must
    // stay at the 0 set below.
    ObjectRecord thing = {};
    thing.flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
    FieldExitCode = 0;
    Run(1, &thing);
    Run(2, &thing);
    EXPECT_EQ(FieldExitCode, 0);
    Run(1, &member);
    EXPECT_EQ(FieldExitCode, 254);
    EXPECT_EQ(GameState, STATE_AREA_SELECT);
    // Unlike the current area 3 and map 2, so the values checked below must have been copied from
    // here.
    LoadedArea = 5;
    LoadedMap = 6;
    Run(2, &member);
    EXPECT_EQ(FieldExitCode, 1);
    EXPECT_EQ(CurrentArea, 5);
    EXPECT_EQ(CurrentMap, 6);
    EXPECT_EQ(CurrentEntryPoint, 6);
}

TEST_F(WithScripts, SpawnsAndEnemiesGoThroughTheirRoutines)
{
    Scripts({
        {13, 2, VAR_EQUAL, 0, 3, 4, 0, VAR_ASSIGN, 1, 255},   // the map has no group 2: none spawned, true ends it
        {16, 58, 1, 2, 4, 1, VAR_ASSIGN, 1, 255},            // pool 1 full: result 1 ends it
        {11, 4, 255},
        {32, 33, 255},
    });
    Run(0);
    EXPECT_EQ(FlagBlock[0], 0);
    ResetPools();
    // With the first entry at the capacity the pool has no free slot, and the spawn answers 1.
    Pool1FreeSlots[0] = POOL1_CAPACITY;
    Run(1, &PartyRecords[2]);
    EXPECT_EQ(FlagBlock[1], 0);
    // Frees the pool again, so the same script now finds room and goes on to set its flag.
    ResetPools();
    Run(1, &PartyRecords[2]);
    EXPECT_NE(FlagBlock[1], 0) << "a spawn answers 0 and the script goes on";
    const ObjectRecord &spawned = Pool1Records[0];
    EXPECT_EQ(spawned.parent, &PartyRecords[2]);
    EXPECT_EQ(spawned.type, 58);
    EXPECT_EQ(spawned.spawnParam2, 1) << "palette row";
    EXPECT_EQ(spawned.spawnParam1, 2) << "palette column";
    Run(2);
    // The list begins with its count, then come the entries.
    ASSERT_EQ(ActiveZoneLists[0], 1);
    EXPECT_EQ(ActiveZoneLists[1], 4);
    EnemyRecords[4].flags = OBJ_ACTIVE;
    Run(3);
    EXPECT_EQ(EnemyRecords[4].flags, 0x40000040u) << "killed, so not pinned";
    EXPECT_EQ(EnemyRecords[4].hitTimer, 16);
    EXPECT_EQ(EnemyCombatRecords[4].status, STATUS_DEAD);
}

TEST_F(WithScripts, SingleInstructionEntriesWorkOnTheCurrentMap)
{
    uint8_t descriptor[18] = {3, 1, 255};
    CurrentMusic = 3;
    // Any address other than null will do: the test only looks at whether the takeover clears it.
    LightAnimation = LightStep = (const LightingRecord *)descriptor;
    // Two equal descriptors, one for the current variant 0 and one for variant 1.
    Table(SLOT_MAP_DESCRIPTORS, {Bytes(descriptor, descriptor + 18), Bytes(descriptor, descriptor + 18)});
    Close();
    // Opcode, block, variant, byte offset, variable operation, operand.
    const uint8_t mapRecord[6] = {8, LEVEL_MAP, 1, 0, VAR_ASSIGN, 9};
    // Starts at 7 so that the 0 below must have been written by the instruction.
    uint32_t result = 7;
    RunMapRecordOp(mapRecord, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(BlockTableEntry(map, SLOT_MAP_DESCRIPTORS, 1)[0], 9);
    EXPECT_NE(LightAnimation, nullptr) << "another variant's descriptor is not taken over";
    // Byte 17 is the last of the 18, so a byte operation just fits.
    const uint8_t current[6] = {8, LEVEL_MAP, 0, 17, VAR_ASSIGN, 4};
    RunMapRecordOp(current, &result);
    EXPECT_EQ(BlockTableEntry(map, SLOT_MAP_DESCRIPTORS, 0)[17], 4);
    EXPECT_EQ(LightAnimation, nullptr) << "the current variant's descriptor is taken over: no animation";
    EXPECT_EQ(CurrentMusic, 3);
    // The same offset as a word needs byte 18, past the descriptor, and is reported as a fault.
    const uint8_t pastEnd[6] = {8, LEVEL_MAP, 0, 17, VAR_WIDTH_16 + VAR_ASSIGN, 4};
    RunMapRecordOp(pastEnd, &result);
    EXPECT_EQ(ScriptFaultCount, 1);
    // The flag byte is 0 and is compared with 0, so the test is true and answers 1.
    const uint8_t flags[4] = {28, 0, VAR_EQUAL, 0};
    RunPartyFlagOp(flags, &result);
    EXPECT_EQ(result, 1u);
}

}  // namespace
