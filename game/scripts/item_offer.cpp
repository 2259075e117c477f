// The item offer and the party's animation restored after a menu.
#include "scripts/item_offer.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field_services.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/textures.h"
#include "console/graphics.h"
#include "drawing/positional_sound.h"
#include "platform/sound.h"
#include <string.h>

// Offers an item of the map's item table to a party member and carries out the answer once the
// message has ended. OfferItem freezes the objects, parks each member's animation and frame in
// aiState and spriteFrame, notes the item and the target slot in the two variables here and starts
// the text. TakeOfferedItem relies on all of that: it first gives the party its animation back,
// then reads the two variables to fill the slot. Nothing may change them while the question is
// open.
uint8_t OfferedItem, OfferedSlot;

// The pose (animation, frame) of a member who could use the offered item.
static const uint8_t OfferPoses[CLASS_COUNT][2] = {{8, 0}, {6, 18}, {4, 5}, {3, 3}, {5, 8}, {6, 9}, {6, 11}, {6, 18}};
// The buffer needs no further checks: at most 256 bytes of head, 16 of name, 8 of tail and the end
// byte make 281 of 512.
enum { TEXT_END = 0, NAME_BYTES = 16, TEXT_TAIL = 8, OFFER_TEXT_BUFFER = 512 };
static uint8_t OfferText[OFFER_TEXT_BUFFER];

// Takes aiState and spriteFrame for the saved animation and frame, so whatever froze the party
// must have stored them there first.
void ResumePartyAfterMenu()
{
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        ObjectRecord &m = PartyRecords[i];
        m.animation = m.aiState;     // +66
        m.frame = m.spriteFrame;     // +64
        m.sprite = nullptr;          // +60
        uint8_t pad = MemberControls[i].padNumber;
        // A pad number past the table falls back to the PAD_NONE record, which keeps the index
        // inside PadEvents.
        PadEvents[pad < PAD_EVENT_RECORDS ? pad : PAD_NONE].released |= 0xF0;
    }
}

void ResumePartyAfterMenuCallback(ObjectRecord *) { ResumePartyAfterMenu(); }

static const uint8_t *FieldText(int n) { return BlockText(LEVEL_STATE, n); }

// Null when the block is not there, has no sheet list, or the list is too short for n.
static SpriteDescriptor *FieldSpriteSheet(int n)
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    return state && BlockSlot(state, SLOT_SPRITE_SHEETS) && n < ListLength(state, SLOT_SPRITE_SHEETS, 4)
               ? (SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, n, 4)
               : nullptr;
}

static ItemRecord *OfferedRecord(int n)
{
    uint8_t *record = MapItemTable ? MapItemTable + n * ITEM_DATA_SIZE : nullptr;
    return record && record + ITEM_DATA_SIZE <= MapItemTableEnd ? (ItemRecord *)record : nullptr;
}

// head (to its end, at least 4 bytes), the item's name, the first 8 bytes
// of tail, an end byte.
static const uint8_t *BuildNameText(const uint8_t *head, const ItemRecord *item, const uint8_t *tail)
{
    int n = 0;
    if (head) {
        // The first four bytes are copied even when they are zero; after them a zero ends the
        // head. {5, 0, 2, 0, 'A', 0} gives five bytes. With {5, 0, 2, 0, 0} the copy stops at n =
        // 4 on a zero, which is then dropped, so the name starts at byte 3.
        while (n < OFFER_TEXT_BUFFER / 2 && (n < 4 || head[n] != TEXT_END)) {
            OfferText[n] = head[n];
            n++;
        }
        // the head's end byte is not copied
        if (n >= 4 && OfferText[n - 1] == TEXT_END) n--;
    }
    const char *name = (const char *)item;   // the name is the record's first 16 bytes
    // A name that fills all 16 bytes has no end byte, hence the bound.
    for (int i = 0; i < NAME_BYTES && name[i]; i++) {
        OfferText[n++] = (uint8_t)name[i];
    }
    if (tail) {
        // Copied without looking for an end byte, so the tail must have 8 readable bytes.
        memcpy(OfferText + n, tail, TEXT_TAIL);
        n += TEXT_TAIL;
    }
    OfferText[n] = TEXT_END;
    return OfferText;
}

// The lowest of the flag bits 8-13 that is set (14 when none).
static int ItemKind(uint16_t flags)
{
    // Flags 0x1400 have bits 10 and 12 set and give 10, which makes the question text 155 + 10 =
    // 165. Kinds 8 to 14 reach texts 163 to 169, and 263 to 269 when there is no room.
    for (int k = 8; k < 14; k++) {
        if (flags & (1 << k)) return k;
    }
    return 14;
}

static bool IsHunterCode(const ItemRecord *item)
{
    return item->triggerEvent >= HUNTER_FIRST_CODE && item->triggerEvent < HUNTER_FIRST_CODE + 7;
}

static bool HasOfferingObject(const ObjectRecord *member)
{
    return member->parent && member->parent != &NullObjectRecord;
}

// n + 1 is nonzero even for item 0, so it cannot be mistaken for success. It is also the answer
// when the member has no room, although a message has been started then.
int OfferItem(ObjectRecord *member, int n, MessageEndCallback endCallback)
{
    ItemRecord *item = OfferedRecord(n);
    if (!(member->flags & OBJ_PARTY_SIDE) || !item || !FieldMessageWindow) {
        return n + 1;
    }
    FreezeAllObjects();
    OfferedItem = (uint8_t)n;
    TempBlock[60] = 1;
    TempBlock[61] = 3;
    TempBlock[62] = 0;
    if (SpriteDescriptor *icon = FieldSpriteSheet(OFFER_SPRITE_SHEET)) {
        // The icons lie ten to a row in cells of 24 from row 4 on: item 23 has u = 3 * 24 = 72 and
        // v = (2 + 4) * 24 = 144. MoveItemImages uses the same layout.
        icon->paletteOffset = (uint8_t)n;
        icon->u = (uint8_t)(n % 10 * 24);
        icon->v = (uint8_t)((n / 10 + 4) * 24);
    }
    SpriteDescriptor *mark = FieldSpriteSheet(OFFER_MARK_SHEET);
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        ObjectRecord &m = PartyRecords[i];
        // Saved for members who take no pose too, because the restore runs over the whole party.
        m.aiState = (uint8_t)m.animation;
        m.spriteFrame = (uint8_t)m.frame;
        CombatRecord *c = MemberCombatRecord(i);
        if ((m.flags & OBJ_ACTIVE) && !(m.flags & 0x50000000u) && (c->equipMask & item->itemFlags)) {
            int cls = c->classByte & 7;
            m.animation = OfferPoses[cls][0];
            m.frame = OfferPoses[cls][1];
            m.sprite = mark;
        }
    }
    PartyMemberBlock *block = MemberBlockRecord(member->slot & 3);
    int cls = block->combat.classByte & 7;
    int target = -1;
    // The hunter counts these items, so no slot is searched and a full bag does not matter;
    // OfferedSlot simply keeps its value.
    if (IsHunterCode(item) && cls == HUNTER_CLASS) {
        item->itemFlags |= ITEM_IDENTIFIED;
        target = OfferedSlot;
    } else {
        if (IsHunterCode(item) || HasOfferingObject(member)) {
            // This changes the record in the map's item table itself, which TakeOfferedItem later
            // copies. It must come before the slot search, which may set the identified bit again.
            item->itemFlags &= 0x3FFF;   // chest items arrive unidentified
        }
        // With slots 2 and 5 empty the target ends as 5, but the same stackable item in slot 7
        // makes it 7 and stops the search. A carried item of the same name that does not stack
        // only passes on its identified bit.
        for (int s = 0; s < MEMBER_ITEM_COUNT; s++) {
            ItemRecord &carried = block->items[s];
            if (!carried.present) {
                target = s;   // the last empty slot
                continue;
            }
            if (memcmp(&carried, item, NAME_BYTES) == 0) {
                item->itemFlags |= carried.itemFlags & ITEM_IDENTIFIED;
                if (item->itemFlags & ITEM_STACKABLE) {
                    target = s;
                    break;
                }
            }
        }
        if (target < 0) {
            const uint8_t *text = item->itemFlags & ITEM_IDENTIFIED
                                      ? BuildNameText(FieldText(OFFER_TEXT_IDENTIFIED), item, FieldText(OFFER_TEXT_FULL))
                                      : FieldText(OFFER_TEXT_FULL_UNIDENTIFIED + ItemKind(item->itemFlags));
            // Ends in the plain restore instead of endCallback, so the party moves again and
            // nothing is taken.
            if (text) StartMessage(text, member, FieldMessageWindow, ResumePartyAfterMenuCallback);
            return n + 1;
        }
        // TakeOfferedItem keeps the slot's old count and identified bit, so an empty slot must not
        // hold those of an earlier item.
        if (!block->items[target].present) {
            block->items[target].count = 0;
            block->items[target].itemFlags = 0;
        }
    }
    OfferedSlot = (uint8_t)target;
    const uint8_t *text = item->itemFlags & ITEM_IDENTIFIED
                              ? BuildNameText(FieldText(OFFER_TEXT_IDENTIFIED), item, FieldText(OFFER_TEXT_QUESTION))
                              : FieldText(OFFER_TEXT_UNIDENTIFIED + ItemKind(item->itemFlags));
    if (text) StartMessage(text, member, FieldMessageWindow, endCallback);
    return 0;
}

// The item's colour row and icon from the offered items' sheet into the
// record (+320, +352) and to the member's icon strip.
static void MoveItemImages(int n, int member, int slot, ItemRecord *record)
{
    int clutX = MapIconWords.clut & 63, clutY = MapIconWords.clut >> 6;
    int pageX = (MapIconWords.page & 15) * 64, pageY = MapIconWords.page & 0x10 ? 256 : 0;
    // The low 6 bits of the clut word count steps of 16 across, the rest are the row. Item 23 adds
    // 7 steps and 1 row.
    Rect16 clut = {(int16_t)(((n & 15) + clutX) * 16), (int16_t)(n / 16 + clutY), 16, 1};
    // Video memory is addressed in 16-bit words, so a 24-pixel icon of 4-bit colour is 6 words
    // wide.
    Rect16 icon = {(int16_t)(pageX + n % 10 * 6), (int16_t)(pageY + (n / 10 + 4) * 24), 6, 24};
    DrawSync(0);
    StoreImage(&clut, record->palette);
    // Each member has a palette row and an icon row: slot 9 of member 2 gets its colours at (144,
    // 499) and its icon at (438, 304).
    MoveImage(&clut, 16 * slot, 497 + member);
    DrawSync(0);
    DrawSync(0);
    StoreImage(&icon, record->icon);
    MoveImage(&icon, 384 + 6 * slot, 256 + 24 * member);
    DrawSync(0);
}

int TakeOfferedItem(ObjectRecord *member)
{
    int n = OfferedItem;
    // Comes before the answer is tested, so that a no gives the party its animation back as well.
    ResumePartyAfterMenu();
    ItemRecord *item = OfferedRecord(n);
    // Answer 0 is the yes.
    if (TempBlock[ANSWER_VARIABLE] != 0 || !(member->flags & OBJ_PARTY_SIDE) || !item) {
        return n + 1;
    }
    PlaySoundAtRecord(member, OFFER_SOUND, 1024, 4864);
    if (HasOfferingObject(member)) {
        ObjectRecord *chest = member->parent;
        chest->flags &= ~OBJ_ACTIVE;
        // A drop's slot goes back to its free list; other offering objects are only switched off.
        if (chest >= DropRecords && chest < DropRecords + DROP_CAPACITY) {
            PushFreeSlot(DropFreeSlots, chest->slot);
        }
    }
    int slot = member->slot & 3;
    PartyMemberBlock *block = MemberBlockRecord(slot);
    if ((block->combat.classByte & 7) == HUNTER_CLASS && IsHunterCode(item)) {
        // Code 13003 raises byte 0x178 + 2 = 0x17A of the member block.
        MemberBlock(slot)[HUNTER_COUNTS + item->triggerEvent - HUNTER_FIRST_CODE]++;
        return 0;
    }
    int s = OfferedSlot < MEMBER_ITEM_COUNT ? OfferedSlot : MEMBER_ITEM_COUNT - 1;
    ItemRecord *record = &block->items[s];
    // Read before the copy below overwrites the whole record.
    uint16_t count = record->count, flags = record->itemFlags;
    memcpy(record, item, ITEM_DATA_SIZE);
    // Has to follow the copy, which would otherwise overwrite the palette and icon stored in the
    // record.
    MoveItemImages(n, slot, s, record);
    // The slot's own count replaces the copied one: a stack of 4 goes back to 4 and then to 5. At
    // 99 the item still counts as taken, but the number stays.
    record->count = count;
    record->itemFlags |= flags & ITEM_IDENTIFIED;
    if (record->count < 99) {
        record->count++;
    }
    return 0;
}

void TakeOfferedItemCallback(ObjectRecord *member) { TakeOfferedItem(member); }
