// The treasure chest: closed until a member touches it, then, with the
// world frozen, its lid opens over 31 calls and it gives what it holds (a
// key item and its text, or an item offered to the toucher), marks itself
// emptied and closes.  An emptied chest shows that it is empty; a chest
// whose item was refused offers the same item again.  Map set 0 has two
// forms of its own: the town chest keeps its opened bit in the party's
// flag blocks, the refill chest stays shut to a member who still carries
// two of its item.
#include "maps/mapobjects/map_objects.h"
#include "scripts/event_scripts.h"
#include "scripts/item_offer.h"
#include "field/field_services.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "objects/shared_helpers.h"

namespace {

enum ChestForm { PLAIN_CHEST, TOWN_CHEST, REFILL_CHEST };

enum : int16_t {
    SEALED = -2,            // does nothing until a script asks it to open
    OPEN_REQUEST = -255,
    CLOSED = -1,            // waits for a touch
    SET_UP = 0,
    OPENING = 1,
    LID_OPENS = 2,
    KEY_CONTENT = 20,
    ITEM_CONTENT = 40,
    EMPTIED = 100,
    CLOSING = 200,
    LID_CLOSES = 201,
    SHUT = 202,             // waits until nobody touches it
    EMPTY = 300,
    WAITING = 999,          // for the offer's answer or the reveal effect
};

enum {
    OPEN_SOUND = 8, OPEN_PITCH = 326, OPEN_VOLUME = 12288,
    LID_STEP = 35, LID_CALLS = 31, CLOSE_STEP = 70,
    EMPTY_TEXT = 291, REFILL_TEXT = 70,
    REFILL_ITEM = 12063, REFILL_ITEMS_KEPT = 2,
    REVEAL_TYPES = 192, ITEM_CHEST = -1, PARTY_FLAG_BITS = 256,
};

// The record's words: counter +18, key bit or -1 (A), map text or item
// table row (B), lid (rotation z, after the set-up word), item slot +68,
// reveal effect +72, the eye's target +92, sealed +152 (the next state
// while a reveal effect is spawned), chest number +154.
int16_t &Lid(ObjectRecord *r) { return r->rotZ; }
int32_t &ItemSlot(ObjectRecord *r) { return r->work68; }
int32_t &Reveal(ObjectRecord *r) { return r->work72; }
int32_t &EyeTarget(ObjectRecord *r) { return r->work92; }
int16_t &Sealed(ObjectRecord *r) { return r->savedHeading; }
int16_t &ChestNumber(ObjectRecord *r) { return r->gravity; }

// The town's chests ease a word of map set 0's own that no view reads.
int32_t TownChestEye;

int32_t &EyeWord(ChestForm form) { return form == PLAIN_CHEST ? DoorViewRecords.eye[2] : TownChestEye; }

bool Opened(ObjectRecord *r, ChestForm form)
{
    int n = ChestNumber(r);
    if (form != TOWN_CHEST) {
        return MapBit(n);
    }
    if (n < 0 || n >= PARTY_FLAG_BITS) {
        ReportMapObjectFault("party flag");
        return false;
    }
    return SystemFlagBlock[n >> 3] >> (n & 7) & 1;
}

// The town chest's bit goes into every member's flag block through the
// scripts' party-flag operation, which merges them.
void MarkOpened(ObjectRecord *r, ChestForm form)
{
    int n = ChestNumber(r);
    if (form != TOWN_CHEST) {
        SetMapBit(n, 1);
    } else if (n < 0 || n >= PARTY_FLAG_BITS) {
        ReportMapObjectFault("party flag");
    } else {
        const uint8_t operation[4] = {28, (uint8_t)(n >> 3), VAR_OR, (uint8_t)(1 << (n & 7))};
        uint32_t result;
        RunPartyFlagOp(operation, &result);
    }
}

void SetUp(ObjectRecord *r)
{
    r->state = CLOSED;
    ChestNumber(r) = r->rotX;
    Sealed(r) = 0;
    if (r->rotX < 0) {
        r->state = SEALED;
        ChestNumber(r) = (int16_t)-r->rotX;
        Sealed(r) = 1;
    }
    ItemSlot(r) = r->rotZ & 0xFF;
    Reveal(r) = (int8_t)(r->rotZ >> 8);
    r->rotX = 0;
    Lid(r) = 0;
}

// The states in which the chest holds the world frozen.
bool HoldsTheWorld(int state) { return state != SEALED && state != CLOSED && state != SET_UP && state != SHUT; }

bool CarriesRefillItems(const ObjectRecord *actor)
{
    int slot = PartySlotOf(actor);
    if (slot < 0) {
        return false;
    }
    for (const ItemRecord &item : MemberBlockRecord(slot)->items) {
        if (item.present && (uint16_t)item.identity == REFILL_ITEM && item.count >= REFILL_ITEMS_KEPT) {
            return true;
        }
    }
    return false;
}

// The lid has opened: what the chest holds.  A reveal effect (a copy of
// the chest) finds the next state in its +152 and writes it into the chest
// when it is done; when pool 1 has no room the chest goes on without it.
void Decide(ObjectRecord *r, ChestForm form)
{
    r->busy = 0;
    int16_t next = r->work20 == ITEM_CHEST ? ITEM_CONTENT : KEY_CONTENT;
    if (Opened(r, form)) {
        r->state = EMPTY;
        return;
    }
    r->state = next;
    if (Reveal(r) != 0) {
        int16_t sealed = Sealed(r);
        Sealed(r) = next;
        if (SpawnPool1Object(r, (REVEAL_TYPES + Reveal(r)) & 255, 0, -1)) {
            r->state = WAITING;
        }
        Sealed(r) = sealed;
    }
}

// The item the chest still owes, else one of its row of the map's item
// table, offered to the toucher; refused at once, it stays owed.
void OfferContent(ObjectRecord *r, ChestForm form)
{
    ObjectRecord *actor = LastToucher(r);
    if (form == REFILL_CHEST && CarriesRefillItems(actor)) {
        r->state = EMPTY;
        return;
    }
    actor->parent = &NullObjectRecord;
    actor->workByte = r->slot;
    uint8_t *owed = OwedItemByte(ItemSlot(r));
    int k = owed ? *owed : 0;
    int answer = OfferItem(actor, k ? k - 1 : PickRandomItem(r->work22, 100), ChestItemTakenCallback);
    r->state = answer ? CLOSING : WAITING;
    if (answer && !k && owed) {
        *owed = (uint8_t)answer;
    }
}

// The step of the state in force; false when the call ends there.
bool Step(ObjectRecord *r, ChestForm form)
{
    switch (r->state) {
    case OPENING:
        EyeTarget(r) = 500 + GameRandom() % 300;
        FreezeAllObjects();
        PlayMapSound(r, OPEN_SOUND, OPEN_PITCH, OPEN_VOLUME);
        r->flags &= ~OBJ_FROZEN;
        r->state = LID_OPENS;
        r->busy = 0;
        // The lid moves in the call that starts it.
        [[fallthrough]];
    case LID_OPENS: {
        int32_t &eye = EyeWord(form);
        eye += (EyeTarget(r) - eye) >> 2;
        Lid(r) = (int16_t)(Lid(r) - LID_STEP);
        if (++r->busy == LID_CALLS) {
            Decide(r, form);
            return r->state != EMPTY;
        }
        return true;
    }
    case KEY_CONTENT:
        SetKeyBit(r->work20, 1);
        StartMapText(r->work22, LastToucher(r));
        r->state = EMPTIED;
        return false;
    case ITEM_CONTENT:
        OfferContent(r, form);
        return false;
    case EMPTIED:
        MarkOpened(r, form);
        r->state = CLOSING;
        return true;
    case CLOSING:
        FreezeAllObjects();
        r->flags &= ~OBJ_FROZEN;
        r->state = LID_CLOSES;
        return true;
    case LID_CLOSES:
        Lid(r) = (int16_t)(Lid(r) + CLOSE_STEP);
        if (Lid(r) >= 0) {
            Lid(r) = 0;
            r->state = SHUT;
            UnfreezeAllObjects();
            r->flags &= ~OBJ_PROTECTED;
        }
        return false;
    case SHUT: {
        bool touched = form == REFILL_CHEST ? (r->flags & OBJ_HIT) != 0 : (r->contactBits & 15) != 0;
        if (!touched) {
            r->state = Sealed(r) ? SEALED : CLOSED;
        }
        return true;
    }
    case EMPTY:
        if (form == REFILL_CHEST) {
            StartAreaText(REFILL_TEXT, LastToucher(r));
        } else {
            StartStateText(EMPTY_TEXT, LastToucher(r));
        }
        r->state = CLOSING;
        return false;
    }
    return true;
}

void RunChest(ObjectRecord *r, ChestForm form)
{
    ClearObjectVelocity(r);
    if (r->state == OPEN_REQUEST) {
        r->state = OPENING;
    }
    if (r->state == SEALED) {
        return;
    }
    if (r->state == SET_UP) {
        SetUp(r);
    }
    if (r->state == CLOSED && (r->flags & OBJ_HIT) && !(LastToucher(r)->flags & OBJ_NOT_CONTROLLED)) {
        r->flags |= OBJ_PROTECTED;
        r->state = OPENING;
    }
    if (HoldsTheWorld(r->state)) {
        FreezeAllObjects();
        r->flags &= ~OBJ_FROZEN;
    }
    if (!Step(r, form)) {
        return;
    }
    // The pool effects keep moving while the chest holds the world (also
    // while it stands closed).
    if (form == PLAIN_CHEST) {
        UnfreezePools(r, 0);
    } else if (form == TOWN_CHEST) {
        ReleaseObjectFreeze();
    }
}

}  // namespace

void TreasureChest(ObjectRecord *r) { RunChest(r, PLAIN_CHEST); }
void TownChest(ObjectRecord *r) { RunChest(r, TOWN_CHEST); }
void RefillChestType18(ObjectRecord *r) { RunChest(r, REFILL_CHEST); }

int ChestItemTaken(ObjectRecord *member)
{
    ObjectRecord *chest = MapObjectAt(member->workByte);
    member->parent = &NullObjectRecord;
    TempBlock[0] = 0;
    int answer = TakeOfferedItem(member);
    if (chest != &NullObjectRecord) {
        chest->state = answer ? CLOSING : EMPTIED;
        if (uint8_t *owed = OwedItemByte(ItemSlot(chest))) {
            *owed = (uint8_t)answer;
        }
    }
    return answer;
}

void ChestItemTakenCallback(ObjectRecord *member) { ChestItemTaken(member); }

int32_t UnfreezePools(ObjectRecord *, int32_t)
{
    ReleasePoolObjects(false);
    return 0;
}
