// The event-script interpreter, its 39 operations, the script lists and the
// single-instruction entries.
#include "scripts/event_scripts.h"
#include "field/camera.h"
#include "base/combat_record.h"
#include "base/models.h"
#include "base/globals.h"
#include "field/field.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "base/pools.h"
#include "scripts/item_offer.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tessel3d/system.h"
#include <string.h>
#include "base/object_trace.h"
#include "scripts/trigger_zones.h"
#include "field/map_placement.h"

// Interprets the event scripts of a map block. RunEventScript checks the number and
// RunEventScriptNow steps through the instructions, calling a routine from a table indexed by
// opcode. The routines share a Run record, whose result links one instruction to the next: a
// non-zero result ends the script unless operation 2 follows, which clears it and jumps. Script
// lists hold numbers to be run in turn, and scripts can edit those lists. A few operations can
// also be run singly from their bytes, through the same routines.
uint8_t PendingScriptList[1 + SCRIPT_LIST_ENTRIES];
uint8_t FrameScriptList[1 + SCRIPT_LIST_ENTRIES];
uint8_t FlagBlockCopy[VARIABLE_BLOCK_BYTES], WorkBlockCopy[VARIABLE_BLOCK_BYTES];
uint8_t TempBlockCopy[VARIABLE_BLOCK_BYTES], ItemBlockCopy[VARIABLE_BLOCK_BYTES];
uint16_t RunningScriptNumber = NO_SCRIPT;
int32_t EventScriptRuns, LastEventScript = NO_SCRIPT;

static void Exchange(uint8_t *a, uint8_t *b)
{
    uint8_t t[VARIABLE_BLOCK_BYTES];
    // The size comes from the local array, since sizeof on the pointer parameters would give the
    // size of a pointer.
    memcpy(t, a, sizeof t);
    memcpy(a, b, sizeof t);
    memcpy(b, t, sizeof t);
}

// Contents are swapped, not copied, so a second call puts the earlier values back.
void ExchangeVariableBlocks()
{
    Exchange(FlagBlock, FlagBlockCopy);
    Exchange(WorkBlock, WorkBlockCopy);
    Exchange(TempBlock, TempBlockCopy);
    Exchange(ItemBlock, ItemBlockCopy);
}

// --- Script lists ---------------------------------------------------------------------------

void ResetScriptList(uint8_t *list, uint8_t number)
{
    memset(list, 0, 1 + SCRIPT_LIST_ENTRIES);
    // 255 stands for no script and leaves the list empty.
    if (number != 255) {
        list[0] = 1;
        list[1] = number;
    }
}

// Caps the stored count, so a larger count byte cannot lead the loops past the 31 entries.
static int ListCount(const uint8_t *list) { return list[0] < SCRIPT_LIST_ENTRIES ? list[0] : SCRIPT_LIST_ENTRIES; }

// Returns 0 when the number was added and 1 when it was already there or the list is full.
// Operations 23 and 24 use this as their result, so a refused number ends the script unless a
// branch follows.
int AddToScriptList(uint8_t *list, uint8_t number)
{
    int n = ListCount(list);
    for (int i = 0; i < n; i++) {
        if (list[1 + i] == number) {
            return 1;
        }
    }
    if (n == SCRIPT_LIST_ENTRIES) {
        return 1;   // full: nothing is added
    }
    list[1 + n] = number;
    list[0] = (uint8_t)(n + 1);
    return 0;
}

int RemoveFromScriptList(uint8_t *list, uint8_t number)
{
    int n = ListCount(list);
    for (int i = 0; i < n; i++) {
        if (list[1 + i] == number) {
            // Closes the gap and keeps the order. Removing 7 from 5, 7, 9 finds i = 1, moves one
            // byte down, clears the third entry and leaves a count of 2.
            memmove(&list[1 + i], &list[2 + i], n - i - 1);
            list[n] = 0;
            list[0] = (uint8_t)(n - 1);
            return 0;
        }
    }
    return 1;
}

// --- Locating scripts ---------------------------------------------------------------------

const uint8_t *EventScriptAddress(const DataBlock *mapBlock, uint32_t number)
{
    return BlockTableEntry(mapBlock, SLOT_EVENT_SCRIPTS, number);
}

// --- The interpreter ---------------------------------------------------------------------

namespace {

// State of one script run. After a jump, number and start describe the script jumped to, because
// fault reports give offsets from start.
struct Run {
    DataBlock *map;
    const uint8_t *end;     // of the map block
    ObjectRecord *object;
    uint32_t number;
    const uint8_t *start;   // of the script (the instruction itself for the single entries)
    uint32_t result;
    const uint8_t *next;    // where the interpreter goes on; null stops
};

typedef void (*EventOp)(Run &r, const uint8_t *p);

// Reports a bad operand but leaves next alone, so the script continues after the instruction.
void Skip(Run &r, const uint8_t *p)
{
    ReportScriptFault(FAULT_OPERAND, SCRIPT_EVENT, r.number, (uint32_t)(p - r.start), p[0]);
}

// Unsigned, unlike the function of the same name for camera scripts, so script numbers from 0x8000
// up stay positive.
uint16_t Word(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

// Operations 1 and 2: to the start of another script of the map.
void JumpToScript(Run &r, const uint8_t *p, uint32_t number)
{
    const uint8_t *target = BlockTableEntryWithin(r.map, r.end, SLOT_EVENT_SCRIPTS, number);
    if (!target) {
        ReportScriptFault(FAULT_NO_SCRIPT, SCRIPT_EVENT, r.number, (uint32_t)(p - r.start), p[0]);
        r.next = nullptr;
        return;
    }
    r.number = number;
    r.start = target;
    r.next = target;
}

// A variable operation on size bytes at base, the instruction's bytes b1
// (offset), b2 (operation), b3 (operand) from p + at.
void OperateOn(Run &r, const uint8_t *p, uint8_t *base, uint32_t size, int at)
{
    if (!base || !VariableOpInside(base, size, p[at], p[at + 1], p[at + 2], &r.result)) {
        Skip(r, p);
    }
}

// The six bits from bit 18 must equal 0x20 exactly, so bit 23 is set and bits 18 to 22 are clear.
bool IsPartyMember(const ObjectRecord *o) { return ((o->flags >> 18) & 0x3F) == 0x20; }

// Party members and grid-hittable objects have a combat record; its second
// half (combat record + 256) is the member block's +0x200 for members and
// only 32 bytes long for enemies.
void OperateOnCombatRecord(Run &r, const uint8_t *p, bool secondHalf)
{
    ObjectRecord *o = r.object;
    // An object without a combat record is not a fault. The result of 1 ends the script or takes
    // the branch that follows.
    if (!(o->flags & (OBJ_PARTY_SIDE | OBJ_HITTABLE))) {
        r.result = 1;
        return;
    }
    uint8_t *base;
    uint32_t size;
    // The party side is tested first, so an object with both flags uses its member block.
    if (o->flags & OBJ_PARTY_SIDE) {
        base = MemberBlock(o->slot & 3) + MEMBER_COMBAT + (secondHalf ? 0x100 : 0);
        size = secondHalf ? 0x100 : sizeof(CombatRecord);
    } else {
        if (o->slot >= ENEMY_COMBAT_RECORDS) {
            Skip(r, p);
            return;
        }
        base = (uint8_t *)&EnemyCombatRecords[o->slot] + (secondHalf ? 0x100 : 0);
        size = sizeof(CombatRecord) - (secondHalf ? 0x100 : 0);
    }
    OperateOn(r, p, base, size, 1);
}

void Op0CallOut(Run &r, const uint8_t *p)
{
    // A number past the table or an empty entry gives result 0, and the script goes on.
    CallOut routine = p[1] < SET0_CALL_OUTS ? MapHandlerTables.callOuts[p[1]] : nullptr;
    r.result = routine ? (uint32_t)routine(r.object, Word(p + 2)) : 0;
    TRACE_EVENT("callout %d by %s argument %d result %d", p[1], NameOf(r.object).text, (int)Word(p + 2), (int)r.result);
}

void Op1Jump(Run &r, const uint8_t *p) { JumpToScript(r, p, Word(p + 1)); }

void Op2Branch(Run &r, const uint8_t *p)
{
    if (r.result != 0) {
        // Cleared before the jump, or the interpreter would stop at the first instruction of the
        // target script unless that were a branch too.
        r.result = 0;
        JumpToScript(r, p, Word(p + 1));
    }
}

void Op3Object(Run &r, const uint8_t *p) { OperateOn(r, p, (uint8_t *)r.object, sizeof(ObjectRecord), 1); }
void Op4Flag(Run &r, const uint8_t *p) { OperateOn(r, p, FlagBlock, VARIABLE_BLOCK_BYTES, 1); }
void Op5Work(Run &r, const uint8_t *p) { OperateOn(r, p, WorkBlock, VARIABLE_BLOCK_BYTES, 1); }
void Op6Temp(Run &r, const uint8_t *p) { OperateOn(r, p, TempBlock, VARIABLE_BLOCK_BYTES, 1); }
void Op7Item(Run &r, const uint8_t *p) { OperateOn(r, p, ItemBlock, VARIABLE_BLOCK_BYTES, 1); }

void Op8MapRecord(Run &r, const uint8_t *p)
{
    enum { DESCRIPTOR_BYTES = 18 };
    uint8_t *descriptor = p[1] < BLOCK_LEVELS && BlockChain[p[1]]
                              ? (uint8_t *)BlockTableEntry(LevelBlock(p[1]), SLOT_MAP_DESCRIPTORS, p[2])
                              : nullptr;
    const uint8_t *end = descriptor ? BlockEnd(LevelBlock(p[1])) : nullptr;
    // A descriptor close to the end of its block is cut to the bytes left: with 10 remaining, the
    // operation may touch only those 10.
    uint32_t size = end && end - descriptor < DESCRIPTOR_BYTES ? (uint32_t)(end - descriptor) : DESCRIPTOR_BYTES;
    if (!descriptor) {
        Skip(r, p);
        return;
    }
    OperateOn(r, p, descriptor, size, 3);
    // A change to the descriptor of the current map variant takes effect at once. Other levels and
    // variants are only edited in memory, and a shortened descriptor is not read as a whole one.
    if (p[1] == LEVEL_MAP && p[2] == MapVariant && size == DESCRIPTOR_BYTES) {
        TakeOverMapDescriptor(r.map, descriptor);
    }
}

void Op9ListRecord(Run &r, const uint8_t *p)
{
    // A list number above 2 leaves the running object selected.
    ObjectRecord *record = r.object;
    if (p[1] == 0) {
        record = p[2] < PARTY_CAPACITY ? &PartyRecords[p[2]] : nullptr;   // past the party size is allowed
    } else if (p[1] == 1) {
        record = p[2] < ENEMY_CAPACITY ? &EnemyRecords[p[2]] : nullptr;
    } else if (p[1] == 2) {
        record = p[2] < MAP_OBJECT_CAPACITY ? &MapObjectRecords[p[2]] : nullptr;
    }
    OperateOn(r, p, (uint8_t *)record, sizeof(ObjectRecord), 3);
}

// Model b2 of model list b1; for each index of its face list b3 (16-bit,
// ended by a negative one) operation b5, operand b6 on byte b4 of the face.
void Op10ModelFaces(Run &r, const uint8_t *p)
{
    static const uint8_t faceSizes[6] = {16, 32, 32, 32, 16, 16};
    ModelHeader *model = p[1] < 4 ? MapModel(p[1], p[2]) : nullptr;
    // The list number is tested first, because it indexes faceSizes here; a null model stops the
    // test before its fields are read.
    if (!model || p[4] >= faceSizes[p[1]] || p[3] >= model->listLength || !InMainMem(model, sizeof *model)) {
        Skip(r, p);
        return;
    }
    int faces = 0;
    // The total over the eight kinds bounds both the memory check of the face records and the
    // indexes below.
    for (int k = 0; k < 8; k++) {
        faces += model->faceKinds[k];
    }
    const uint32_t *list = (const uint32_t *)(uintptr_t)model->list;
    const uint8_t *indexes = InMainMem(list, 4 * (p[3] + 1)) ? (const uint8_t *)(uintptr_t)list[p[3]] : nullptr;
    uint8_t *records = (uint8_t *)(uintptr_t)model->faces;
    if (!indexes || !InMainMem(records, faces * faceSizes[p[1]])) {
        Skip(r, p);
        return;
    }
    // Each index is checked before it is read, since only a negative value marks the end of the
    // list. Indexes past the last face are passed over without ending the loop.
    for (int i = 0; InMainMem(indexes + 2 * i, 2); i++) {
        int16_t face = (int16_t)Word(indexes + 2 * i);
        if (face < 0) {
            break;
        }
        if (face < faces) {
            OperateOn(r, p, records + face * faceSizes[p[1]], faceSizes[p[1]], 4);
        }
    }
}

void Op11Zones(Run &, const uint8_t *p) { AddZoneList(p[1]); }
void Op12Group(Run &r, const uint8_t *p) { SpawnMapObjectGroup(p[1]); (void)r; }

void Op13Enemies(Run &r, const uint8_t *p)
{
    uint32_t count = (uint32_t)SpawnEnemyGroup(r.map, p[1], 0, p[4]);
    // The count is handed over as a local variable, so a script can test how many enemies appeared
    // without storing the number anywhere.
    r.result = VariableOp((uint8_t *)&count, p[2], p[3]);
}

// The speaker of a map text: a party member that cannot speak hands it to
// the first one that can.
ObjectRecord *TextSpeaker(ObjectRecord *object)
{
    const uint32_t silent = OBJ_KNOCKED_OUT | OBJ_PINNED | OBJ_ACTING;
    if (!IsPartyMember(object) || !(object->flags & silent)) {
        return object;
    }
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        if (!(PartyRecords[i].flags & (silent | OBJ_NOT_CONTROLLED))) {
            return &PartyRecords[i];
        }
    }
    return object;
}

void Op14Text(Run &r, const uint8_t *p)
{
    const uint8_t *text = BlockTableEntry(r.map, SLOT_TEXTS, p[1]);
    if (!text || !FieldMessageWindow) {
        Skip(r, p);
        return;
    }
    StartMessage(text, TextSpeaker(r.object), FieldMessageWindow, nullptr);
}

// Script sound request b1 of slot 0x90: sound number (into the byte table
// that slot 0xA8's first entry names), pitch, left and right volume.
void Op15Sound(Run &r, const uint8_t *p)
{
    const uint8_t *end = BlockEnd(r.map);
    const uint8_t *requests = end ? BlockSlot(r.map, 0x90) : nullptr;
    const uint8_t *samples = BlockTableEntry(r.map, SLOT_MAP_SOUNDS, 0);
    const uint8_t *request = requests ? requests + 8 * p[1] : nullptr;
    // A request is 8 bytes long, so number 3 starts at byte 24 of the slot. The whole request must
    // lie inside the block before its first word is used to index the sample table, which is then
    // checked against the same end.
    if (!request || !samples || request < (const uint8_t *)r.map || request + 8 > end ||
        samples + Word(request) >= end) {
        Skip(r, p);
        return;
    }
    PlaySoundEffect(samples[Word(request)], Word(request + 2), Word(request + 4), Word(request + 6));
}

// The exclusive or turns a returned 1 into 0, so the script goes on, and a returned 0 into 1,
// which ends it or takes a following branch.
void Op16Spawn(Run &r, const uint8_t *p) { r.result = SpawnPool1Object(r.object, p[1], p[2], p[3]) ^ 1; }

void Op17MapChange(Run &r, const uint8_t *p)
{
    // For an object that is not a party member nothing changes. Otherwise 255 keeps the current
    // area or map, while the entry point is taken as given.
    if (!StartMemberExit(r.object)) return;
    if (p[1] != 255) CurrentArea = p[1];
    if (p[2] != 255) CurrentMap = p[2];
    CurrentEntryPoint = p[3];
    FieldExitCode = EXIT_CHANGE_MAP;
}

void Op18Freeze(Run &, const uint8_t *) { FreezeAllObjects(); }
void Op19Unfreeze(Run &, const uint8_t *) { UnfreezeAllObjects(); }

void Op20Light(Run &, const uint8_t *p)
{
    // Angles are stored in one byte at a sixteenth of their size: 64 becomes 1024, and 255 becomes
    // 4080, which fits 16 bits.
    for (int i = 0; i < 3; i++) LightAngleSet.saved[i] = (int16_t)(p[2 + i] * 16);
    LightAngleSet.mode = p[1];
}

void Op21Ambient(Run &, const uint8_t *p)
{
    for (int i = 0; i < 3; i++) AmbientSet.saved[i] = p[2 + i];
    AmbientSet.mode = p[1];
}

void Op22Combat(Run &r, const uint8_t *p) { OperateOnCombatRecord(r, p, false); }
void Op23AddPending(Run &r, const uint8_t *p) { r.result = AddToScriptList(PendingScriptList, p[1]); }
void Op24AddFrame(Run &r, const uint8_t *p) { r.result = AddToScriptList(FrameScriptList, p[1]); }
void Op25RemovePending(Run &r, const uint8_t *p) { r.result = RemoveFromScriptList(PendingScriptList, p[1]); }
void Op26RemoveFrame(Run &r, const uint8_t *p) { r.result = RemoveFromScriptList(FrameScriptList, p[1]); }

void Op27Offer(Run &r, const uint8_t *p)
{
    r.object->parent = &NullObjectRecord;
    // Cleared before the offer, so an answer left there earlier does not remain.
    TempBlock[ANSWER_VARIABLE] = 0;
    r.result = (uint32_t)OfferItem(r.object, PickRandomItem(p[1], 100), TakeOfferedItemCallback);
}

void Op28PartyFlags(Run &r, const uint8_t *p)
{
    // The width of the variable counts as well as its offset: a two-byte variable may start no
    // later than MEMBER_FLAG_BYTES - 2.
    if (p[1] + VariableWidth(p[2]) > MEMBER_FLAG_BYTES) {
        Skip(r, p);
        return;
    }
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        VariableOp(MemberBlock(i) + MEMBER_FLAGS + p[1], p[2], p[3]);
    }
    MergePartyFlags();
    // The script sees the result of this operation on SystemFlagBlock, made after the merge; the
    // values returned for the single members are dropped.
    r.result = VariableOp(SystemFlagBlock + p[1], p[2], p[3]);
}

// The word is kept as the argument that RunCameraScript runs as an event script when the camera
// script is skipped.
void Op29Camera(Run &r, const uint8_t *p) { StartCameraScript(r.object, p[1], Word(p + 2)); }

void Op30Leave(Run &r, const uint8_t *)
{
    if (!StartMemberExit(r.object)) return;
    FieldExitCode = EXIT_GAME_OVER;
    GameState = STATE_AREA_SELECT;
}

void Op31Hurt(Run &r, const uint8_t *p) { DamageMemberByPercent(r.object, p[1], p[2]); }

void Op32KillEnemies(Run &, const uint8_t *) { KillAllEnemies(); }
void Op33PinEnemies(Run &, const uint8_t *) { PinAllEnemies(); }

void Op34Music(Run &, const uint8_t *p)
{
    // Naming the track that is already current makes no new call to play it.
    if (CurrentMusic != p[1]) {
        SetMapMusic(p[1]);
    }
}

void Op35Nothing(Run &, const uint8_t *) {}

void Op36Return(Run &r, const uint8_t *p)
{
    if (!StartMemberExit(r.object)) return;
    // Takes the area and map from the loaded values, which also undoes a change that operation 17
    // made to the current ones.
    CurrentArea = LoadedArea;
    CurrentMap = LoadedMap;
    CurrentEntryPoint = p[1];
    FieldExitCode = EXIT_REENTER;
}

void Op37Exchange(Run &, const uint8_t *) { ExchangeVariableBlocks(); }
void Op38Combat2(Run &r, const uint8_t *p) { OperateOnCombatRecord(r, p, true); }

struct OpEntry {
    EventOp routine;
    uint8_t length;
};

// The position in the table is the opcode, so entries must keep their order; the assertion below
// checks their number only. Lengths include the opcode byte, and some cover a byte that the
// routine does not read, as with operations 18 and 35.
const OpEntry EventOps[] = {
    {Op0CallOut, 4},     {Op1Jump, 3},           {Op2Branch, 3},         {Op3Object, 4},
    {Op4Flag, 4},        {Op5Work, 4},           {Op6Temp, 4},           {Op7Item, 4},
    {Op8MapRecord, 6},   {Op9ListRecord, 6},     {Op10ModelFaces, 7},    {Op11Zones, 2},
    {Op12Group, 2},      {Op13Enemies, 5},       {Op14Text, 2},          {Op15Sound, 2},
    {Op16Spawn, 4},      {Op17MapChange, 4},     {Op18Freeze, 2},        {Op19Unfreeze, 1},
    {Op20Light, 5},      {Op21Ambient, 5},       {Op22Combat, 4},        {Op23AddPending, 2},
    {Op24AddFrame, 2},   {Op25RemovePending, 2}, {Op26RemoveFrame, 2},   {Op27Offer, 2},
    {Op28PartyFlags, 4}, {Op29Camera, 4},        {Op30Leave, 1},         {Op31Hurt, 3},
    {Op32KillEnemies, 1},{Op33PinEnemies, 1},    {Op34Music, 2},         {Op35Nothing, 2},
    {Op36Return, 2},     {Op37Exchange, 1},      {Op38Combat2, 4},
};
const int EVENT_OPS = sizeof EventOps / sizeof EventOps[0];
static_assert(sizeof EventOps / sizeof EventOps[0] == 39, "39 event-script operations");

enum { END_OF_SCRIPT = 255 };

// One instruction given by its bytes (no block end to check).
void RunSingle(const uint8_t *instruction, int opcode, uint32_t *result)
{
    Run r = {CurrentMapBlock(), BlockEnd(CurrentMapBlock()), &NullObjectRecord, NO_SCRIPT, instruction, 0, nullptr};
    EventOps[opcode].routine(r, instruction);
    *result = r.result;
}

}  // namespace

void RunEventScriptNow(DataBlock *mapBlock, ObjectRecord *object, int32_t number)
{
    Run r = {mapBlock, BlockEnd(mapBlock), object ? object : &NullObjectRecord, (uint32_t)number, nullptr, 0, nullptr};
    // Keeps the number the run was entered with; a jump changes r.number but not this.
    RunningScriptNumber = (uint16_t)number;
    r.start = BlockTableEntryWithin(mapBlock, r.end, SLOT_EVENT_SCRIPTS, number);
    if (!r.start) {
        ReportScriptFault(FAULT_NO_SCRIPT, SCRIPT_EVENT, number, 0, 0);
        return;
    }
    const uint8_t *end = r.end;
    const uint8_t *p = r.start;
    while (p < end && *p != END_OF_SCRIPT) {
        uint8_t opcode = *p;
        // A non-zero result ends the script without a fault report. Only operation 2 may still
        // run, as it is the one that uses the result.
        if (opcode != 2 && r.result != 0) {
            return;
        }
        if (opcode >= EVENT_OPS) {
            ReportScriptFault(FAULT_UNKNOWN_OPCODE, SCRIPT_EVENT, r.number, (uint32_t)(p - r.start), opcode);
            return;
        }
        // An instruction cut off by the end of the block leaves the loop and is reported below.
        if (EventOps[opcode].length > end - p) {
            break;
        }
        // Set before the call, so a jump can replace it, or clear it to stop after reporting a
        // missing target.
        r.next = p + EventOps[opcode].length;
        EventOps[opcode].routine(r, p);
        if (!r.next) {
            return;
        }
        p = r.next;
    }
    // Reached by a proper end, by running off the block or by a cut-off instruction; only the
    // first stands on END_OF_SCRIPT inside the block.
    if (p >= end || *p != END_OF_SCRIPT) {
        ReportScriptFault(FAULT_PAST_END, SCRIPT_EVENT, r.number, (uint32_t)(p - r.start), p < end ? *p : 0);
    }
}

void RunEventScript(DataBlock *mapBlock, ObjectRecord *object, int32_t number)
{
    if (number < 0 || number >= NO_SCRIPT) {
        return;
    }
    EventScriptRuns++;
    LastEventScript = number;
    TRACE_EVENT("script %d by %s", (int)number, NameOf(object).text);
    // The console game moved to a stack of its own here; the runtime's
    // GetSp and SetSp are no-ops, so scripts run on the caller's stack.
    RunEventScriptNow(mapBlock, object, number);
}

void RunTextScript(ObjectRecord *speaker, uint32_t number) { RunEventScript(CurrentMapBlock(), speaker, number); }

void RunScriptList(DataBlock *mapBlock, ObjectRecord *object, uint8_t *list)
{
    // A copy: the scripts may change the list they run from.
    uint8_t copy[1 + SCRIPT_LIST_ENTRIES];
    memcpy(copy, list, sizeof copy);
    // Numbers added to the list during this loop wait for the next call, and numbers removed from
    // it still run this time.
    for (int i = 0; i < ListCount(copy); i++) {
        RunEventScript(mapBlock, object, copy[1 + i]);
    }
}

// The mask keeps the member index between 0 and 3.
void RunPendingScripts(DataBlock *mapBlock) { RunScriptList(mapBlock, &PartyRecords[ControlledMember & 3], PendingScriptList); }
void RunFrameScripts(DataBlock *mapBlock) { RunScriptList(mapBlock, &PartyRecords[ControlledMember & 3], FrameScriptList); }

// The instruction bytes start at the opcode; the routines read operands
// from byte 1 on, so they are handed the opcode's address.
void RunModelFaceOp(const uint8_t *instruction, uint32_t *result) { RunSingle(instruction, 10, result); }
void RunPartyFlagOp(const uint8_t *instruction, uint32_t *result) { RunSingle(instruction, 28, result); }
void RunMapRecordOp(const uint8_t *instruction, uint32_t *result) { RunSingle(instruction, 8, result); }

void SetMapMusic(int track)
{
    // The track is written to the descriptor as well, so that TakeOverMapDescriptor, given that
    // descriptor later, does not go back to the earlier track.
    if (CurrentDescriptor) {
        ((MapDescriptor *)CurrentDescriptor)->music = (uint8_t)track;   // it lies in the loaded map block
    }
    CurrentMusic = track;
    PlayMusicTrack(track);
}

void TakeOverMapDescriptor(DataBlock *mapBlock, const uint8_t *bytes)
{
    const MapDescriptor *descriptor = (const MapDescriptor *)bytes;
    // Music is started only when the track differs, so edits to other fields of the descriptor do
    // not start it again.
    if (descriptor->music != CurrentMusic) {
        CurrentMusic = descriptor->music;
        PlayMusicTrack(CurrentMusic);
    }
    const uint8_t *end = BlockEnd(mapBlock);
    const uint8_t *records = end ? BlockSlot(mapBlock, SLOT_LIGHTING) : nullptr;
    const LightingRecord *lighting = records ? (const LightingRecord *)records + descriptor->lighting : nullptr;
    // The whole lighting record must lie inside the block. If it does not, the previous light and
    // ambient targets stay.
    if (lighting && records >= (const uint8_t *)mapBlock && (const uint8_t *)(lighting + 1) <= end) {
        for (int i = 0; i < 3; i++) {
            LightAngleSet.target[i] = lighting->angles[i];
            AmbientSet.target[i] = lighting->colour[i];
        }
    }
    // Cleared first, so a descriptor with 255 ends an animation left from before. Otherwise both
    // pointers start at the first record.
    LightAnimation = LightStep = nullptr;
    if (descriptor->lightAnimation != 255) {
        LightAnimation = LightStep =
            (const LightingRecord *)BlockTableEntry(mapBlock, SLOT_LIGHT_ANIMATIONS, descriptor->lightAnimation);
    }
}

// Prepares a party member for leaving the map. For other objects it changes nothing and returns
// false, and the exit operations then return without setting an exit code.
bool StartMemberExit(ObjectRecord *member)
{
    if (!IsPartyMember(member)) {
        return false;
    }
    // A counter, not a flag, so two calls raise it twice.
    member->busy++;
    member->savedHeading = member->rotY;
    // Clears bits 9 and 27 and sets OBJ_PROTECTED in one step; the other flags keep their values.
    member->flags = (member->flags & ~0x8000200u) | OBJ_PROTECTED;
    ExitMember = member->slot;
    return true;
}
