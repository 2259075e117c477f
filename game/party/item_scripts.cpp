// The item-script interpreter and its 22 operations, the equipment
// triggers with their guard and the stack of saved TempBlocks.
#include "party/item_scripts.h"
#include "scripts/event_scripts.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "base/pools.h"
#include "party/combat.h"
#include "base/objects.h"
#include "party/hit_tests.h"
#include "base/random.h"
#include "platform/sound.h"
#include "field/field_hud.h"
#include <string.h>

// Runs the byte-coded scripts stored inside item records. RunItemScript steps through the bytes
// and Execute carries out each operation, with an ItemRun carrying the result and next position
// between them. A non-zero result ends the script unless the next operation is 2, which clears it
// and jumps. Operations share TempBlock as working variables and the member's link as target.
// RunEquipmentTrigger saves both around each trigger script, so a script that sets off another
// gets its variables and target back.
int32_t TriggerGuard;
// Number of saved entries in use, and so the index of the next free one in SavedTemp and
// SavedTarget, which are filled and restored as pairs.
uint8_t TriggerDepth;
static uint8_t SavedTemp[TRIGGER_STACK][VARIABLE_BLOCK_BYTES];
static ObjectRecord *SavedTarget[TRIGGER_STACK];

namespace {

// The state of one running script. The item must lie in block->items, because Number takes its
// index from the pointer difference.
struct ItemRun {
    ObjectRecord *member;
    PartyMemberBlock *block;
    ItemRecord *item;
    uint32_t result;
    const uint8_t *next;   // null stops
};

// Low byte first, read bytewise so that an operand may sit at an odd offset: 0x34, 0x12 gives
// 0x1234.
uint16_t Word(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

// Item number across the party for fault reports, 16 to a member: slot 2, item 5 gives 37.
uint32_t Number(const ItemRun &r)
{
    return (r.member->slot & 3) * 16 + (uint32_t)(r.item - r.block->items);
}

// Reports the operation and nothing more. The result and next position stay as they are, so the
// script goes on after it. The offset counts from the start of the item record, not of the script.
void Skip(ItemRun &r, const uint8_t *p)
{
    ReportScriptFault(FAULT_OPERAND, SCRIPT_ITEM, Number(r), (uint32_t)(p - (const uint8_t *)r.item), p[0]);
}

// The three operand bytes begin at p[at]. The operation may write r.result, and so can end the
// script; a null base is reported like a refused operand.
void OperateOn(ItemRun &r, const uint8_t *p, uint8_t *base, uint32_t size, int at = 1)
{
    if (!base || !VariableOpInside(base, size, p[at], p[at + 1], p[at + 2], &r.result)) {
        Skip(r, p);
    }
}

ObjectRecord *Target(const ItemRun &r) { return r.member->link; }

// The combat record of a record, or its second half (+256): a member's
// block + 0x200, only 32 bytes of an enemy's record.
uint8_t *CombatBytes(const ObjectRecord *o, bool secondHalf, uint32_t *size)
{
    if (!o) return nullptr;
    if (o->flags & OBJ_PARTY_SIDE) {
        *size = secondHalf ? 0x100 : sizeof(CombatRecord);
        return MemberBlock(o->slot & 3) + MEMBER_COMBAT + (secondHalf ? 0x100 : 0);
    }
    // The slot indexes EnemyCombatRecords, so one outside it gives null, which OperateOn reports.
    if (o->slot >= ENEMY_COMBAT_RECORDS) return nullptr;
    *size = sizeof(CombatRecord) - (secondHalf ? 0x100 : 0);
    return (uint8_t *)&EnemyCombatRecords[o->slot] + (secondHalf ? 0x100 : 0);
}

void OperateOnCombat(ItemRun &r, const uint8_t *p, const ObjectRecord *o, bool secondHalf)
{
    uint32_t size = 0;
    uint8_t *base = CombatBytes(o, secondHalf, &size);
    OperateOn(r, p, base, size);
}

// The target is an offset from the start of the item record, not from this operation. One outside
// the record is reported and the script falls through to the next operation.
void Jump(ItemRun &r, const uint8_t *p)
{
    uint16_t to = Word(p + 1);
    if (to >= ITEM_RECORD_SIZE) {
        Skip(r, p);
        return;
    }
    r.next = (const uint8_t *)r.item + to;
}

// Rebuilds the inventory list (+0x2C0 count, +0x2C1 indexes) from the
// present items.
void RebuildInventory(PartyMemberBlock *block)
{
    uint8_t *b = (uint8_t *)block;
    int n = 0;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (block->items[i].present) b[0x2C1 + n++] = (uint8_t)i;
    }
    b[0x2C0] = (uint8_t)n;
}

void UseUp(ItemRun &r, const uint8_t *p)
{
    // p[1] is a percentage: with 30, rolls 0 to 29 use one up, and with 100 each roll does.
    if (GameRandom() % 100 >= p[1]) return;
    ItemRecord *item = r.item;
    item->count--;
    if (item->count != 0) return;
    // Must be cleared before the rebuild, which lists the items still present.
    item->present = 0;
    RebuildInventory(r.block);
    int index = (int)(item - r.block->items);
    // Slots hold item indexes, so those naming the used-up item are emptied, or they would go on
    // pointing at an absent one.
    for (int s = 0; s < EQUIPMENT_SLOTS; s++) {
        if (r.block->equipment[s] == index) r.block->equipment[s] = EQUIPMENT_EMPTY;
    }
}

void Spawn(ItemRun &r, const uint8_t *p, ObjectRecord *o)
{
    if (!o) {
        Skip(r, p);
        return;
    }
    uint8_t a = o->spawnParam1, b = o->spawnParam2;   // word 10 held at 0 during the call
    o->spawnParam1 = o->spawnParam2 = 0;
    SpawnPool1Object(o, p[1], p[2], p[3]);
    o->spawnParam1 = a;
    o->spawnParam2 = b;
}

void Floating(ItemRun &r, const uint8_t *p, ObjectRecord *o)
{
    static const uint8_t widths[3] = {1, 2, 4};
    int width = widths[p[1] < 3 ? p[1] : 0];   // a width past 2 reads a byte
    // Cleared first because a width of 1 or 2 fills only part of it; the rest must read as zero.
    uint32_t value = 0;
    memcpy(&value, TempBlock + p[2], width);
    if (!o) {
        Skip(r, p);
        return;
    }
    AddFloatingNumber(&o->x, (int)value, p[3]);
}

void SelectTarget(ItemRun &r, const uint8_t *p)
{
    // The operand names the TempBlock byte that holds the index. A bad index leaves the old target
    // in place and sets the result, so the script stops unless operation 2 follows.
    int index = TempBlock[p[2] & 63];
    if (p[1] == 0) {
        if (index > 3) r.result = 1;
        else r.member->link = &PartyRecords[index];
    } else {
        if (index >= ENEMY_CAPACITY) r.result = 1;
        else r.member->link = &EnemyRecords[index];
    }
}

void HitAroundMember(ItemRun &r, const uint8_t *p)
{
    ObjectRecord *m = r.member;
    ObjectRecord *owner = m->owner, *stoodOn = m->stoodOn;
    // HitTestForOwnerTarget searches around a record's owner, so the member stands in as its own.
    // The answer arrives in stoodOn and is moved to link before both fields are restored. On a
    // miss the result is 1 and the member becomes its own target.
    m->owner = m;
    r.result = HitTestForOwnerTarget(m, p[1]);
    m->link = m->stoodOn;
    m->owner = owner;
    m->stoodOn = stoodOn;
}

bool QuietEvent(int code)
{
    return (code >= 2 && code <= 4) || (code >= 7 && code <= 10) || (code >= 12 && code <= 14) ||
           (code >= 17 && code <= 20);
}

// Bytes taken by each operation, opcode included. The size of this table is also the opcode limit
// in RunItemScript, and its lengths keep operand reads inside the record, so it must stay in step
// with the cases of Execute.
const uint8_t ItemOpLengths[22] = {2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 1, 3, 2, 2, 4, 4, 6};

void Execute(ItemRun &r, const uint8_t *p)
{
    ObjectRecord *m = r.member;
    switch (p[0]) {
    case 0: UseUp(r, p); break;
    case 1: Jump(r, p); break;
    case 2:
        if (r.result != 0) {
            // Cleared before the jump, or the loop would stop at the destination.
            r.result = 0;
            Jump(r, p);
        }
        break;
    case 3: OperateOn(r, p, (uint8_t *)m, sizeof(ObjectRecord)); break;
    case 4: OperateOn(r, p, (uint8_t *)Target(r), sizeof(ObjectRecord)); break;
    case 5: OperateOnCombat(r, p, m, false); break;
    case 6: OperateOnCombat(r, p, Target(r), false); break;
    case 7: OperateOnCombat(r, p, m, true); break;
    case 8: OperateOnCombat(r, p, Target(r), true); break;
    case 9: Spawn(r, p, m); break;
    case 10: Spawn(r, p, Target(r)); break;
    case 11: OperateOn(r, p, TempBlock, VARIABLE_BLOCK_BYTES); break;
    case 12:
    case 19: Floating(r, p, m); break;
    case 20: Floating(r, p, Target(r)); break;
    case 13: {
        // Byte 1 names the equipment slot, so the operands start at byte 2. An empty or unknown
        // slot gives a null base and is reported.
        int index = p[1] < EQUIPMENT_SLOTS ? r.block->equipment[p[1]] : EQUIPMENT_EMPTY;
        OperateOn(r, p, index < MEMBER_ITEM_COUNT ? (uint8_t *)&r.block->items[index] : nullptr, ITEM_RECORD_SIZE, 2);
        break;
    }
    // The casts turn byte 255 into -1, and a negative parameter makes CastItemEffect take the
    // spell record's own value.
    case 14: CastItemEffect(m, p[1], p[2], (int8_t)p[3], (int8_t)p[4]); break;
    case 15: PlayErrorSound(); break;
    case 16: SelectTarget(r, p); break;
    case 17: HitAroundMember(r, p); break;
    case 18:
        if (p[1] >= STATUS_ROUTINES || !StatusEffectTable[p[1]]) {
            Skip(r, p);
        } else {
            r.result = StatusEffectTable[p[1]](m, Target(r), QuietEvent(r.item->triggerEvent));
        }
        break;
    case 21: PlaySoundEffect(p[1], Word(p + 2), Word(p + 4), Word(p + 4)); break;
    }
}

enum { END_OF_SCRIPT = 255 };

}  // namespace

void RunItemScript(ObjectRecord *member, PartyMemberBlock *block, ItemRecord *item, const uint8_t *script)
{
    ItemRun r = {member, block, item, 0, nullptr};
    const uint8_t *start = (const uint8_t *)item, *end = start + ITEM_RECORD_SIZE;
    const uint8_t *p = script;
    while (p >= start && p < end && *p != END_OF_SCRIPT) {
        uint8_t opcode = *p;
        // A failed operation ends the script silently; no fault is reported.
        if (opcode != 2 && r.result != 0) {
            return;
        }
        if (opcode >= sizeof ItemOpLengths) {
            ReportScriptFault(FAULT_UNKNOWN_OPCODE, SCRIPT_ITEM, Number(r), (uint32_t)(p - start), opcode);
            return;
        }
        // An operation cut short by the end of the record is not run. The loop ends with p still
        // inside, and the last branch below reports its opcode.
        if (ItemOpLengths[opcode] > end - p) {
            break;
        }
        r.next = p + ItemOpLengths[opcode];
        Execute(r, p);
        p = r.next;
    }
    if (p < start || p >= end) {
        ReportScriptFault(FAULT_PAST_END, SCRIPT_ITEM, Number(r), (uint32_t)(p - start), 0);
    } else if (*p != END_OF_SCRIPT) {
        ReportScriptFault(FAULT_PAST_END, SCRIPT_ITEM, Number(r), (uint32_t)(p - start), *p);
    }
}

static void RunAt(ObjectRecord *member, PartyMemberBlock *block, ItemRecord *item, uint16_t offset)
{
    if (offset >= ITEM_RECORD_SIZE) {
        ReportScriptFault(FAULT_PAST_END, SCRIPT_ITEM, (member->slot & 3) * 16 + (uint32_t)(item - block->items),
                          offset, 0);
        return;
    }
    // GetSp and SetSp are no-ops in the console runtime: the script runs on
    // the caller's stack.
    RunItemScript(member, block, item, (const uint8_t *)item + offset);
}

void RunItemUseScript(ObjectRecord *member, int32_t itemSlot)
{
    if (itemSlot < 0 || itemSlot >= MEMBER_ITEM_COUNT) {
        return;
    }
    PartyMemberBlock *block = MemberBlockRecord(member->slot & 3);
    RunAt(member, block, &block->items[itemSlot], block->items[itemSlot].useScript);
}

void RunItemTriggerScript(ObjectRecord *member, PartyMemberBlock *block, ItemRecord *item)
{
    RunAt(member, block, item, item->triggerScript);
}

// Answers the event code of the last item whose script ran, or 0 when none did.
int32_t RunEquipmentTrigger(ObjectRecord *member, int32_t eventCode)
{
    PartyMemberBlock *block = MemberBlockRecord(member->slot & 3);
    int32_t last = 0;
    for (int s = 0; s < EQUIPMENT_SLOTS; s++) {
        int index = block->equipment[s];
        // A slot whose bit is set is passed over, so a script raising its own event cannot start
        // itself again, while other slots still can run.
        if ((TriggerGuard & (1 << s)) || index >= MEMBER_ITEM_COUNT) {
            continue;
        }
        ItemRecord *item = &block->items[index];
        if (!item->present || item->triggerEvent != eventCode) {
            continue;
        }
        if (TriggerGuard == 0) {
            TriggerDepth = 0;
        }
        if (TriggerDepth >= TRIGGER_STACK) {
            continue;
        }
        int depth = TriggerDepth++;
        memcpy(SavedTemp[depth], TempBlock, VARIABLE_BLOCK_BYTES);
        SavedTarget[depth] = member->link;
        // Not cleared after the run: the slot stays blocked until TriggerGuard is reset elsewhere.
        TriggerGuard |= 1 << s;
        RunItemTriggerScript(member, block, item);
        TriggerDepth--;
        memcpy(TempBlock, SavedTemp[depth], VARIABLE_BLOCK_BYTES);
        member->link = SavedTarget[depth];
        // Read after the run, so a script that rewrites its item's event through operation 13
        // changes the answer.
        last = item->triggerEvent;
    }
    return last;
}
