// The town's menu entries: the party menu (depot and exchange) opened in
// the field, the appraiser's item offer, the party-wide restore, and the
// layer the menu draws in while the field is paused.
#include "screens/menus/field_menu_entries.h"
#include <string.h>
#include "field/collision.h"
#include "screens/menus/depot_menu.h"
#include "screens/menus/menu_lists.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/message.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "platform/config.h"
#include "scripts/trigger_zones.h"

// Serves the town's hooks and call-outs. OpenMenu resets the menu state, picks the owning member
// and sets the pause flag; DrawFieldMenuLayer then draws each paused frame by running
// FieldMenuBody inside a scaled layer. OfferNextItem walks one member's items over repeated calls,
// using a mark in the item flags as its memory, and answers through TempBlock and the globals
// below. RestoreWholeParty refills every member record, and DrawWindowPictures is a drawing helper
// that the member pages use too.
FieldMenuState FieldMenu;
uint8_t OfferedItemName[17];
int32_t MenuPictureX, MenuPictureY, MenuPictureItem;
SpriteDescriptor *FieldMenuBackground;

enum { ITEM_OFFERED = 0x8000 };
// TempBlock bytes OfferNextItem answers in.
enum { OFFER_LOCKED = 58, OFFER_PRICE_CLASS, OFFER_60, OFFER_61, OFFER_62, OFFER_MADE };

static int MemberOf(const ObjectRecord *object)
{
    // Callers index member blocks with the result, so a null or foreign object falls back to
    // member 0 rather than giving a wild index.
    return object >= PartyRecords && object < PartyRecords + PARTY_CAPACITY ? (int)(object - PartyRecords) : 0;
}

// --- The party-wide restore ---------------------------------------------------------------------

uint8_t *RestoreWholeParty(uint32_t *, uint8_t *packet, ObjectRecord *, PadEventRecord *)
{
    // Runs over the full capacity, not the current party size, so unused records are reset too.
    for (int member = 0; member < PARTY_CAPACITY; member++) {
        CombatRecord *record = MemberCombatRecord(member);
        record->hp = record->maxHp;
        record->mp = record->maxMp;
        record->status = 0;
        // The 48 timers and the timed values behind them, up to +0xFF.
        memset(record->statusTimers, 0, offsetof(CombatRecord, lastAmount) - offsetof(CombatRecord, statusTimers));
    }
    FieldFlags |= FIELD_SAVE_ALLOWED;
    CurrentSavePlace = 0;
    return packet;
}

// --- The item offer -----------------------------------------------------------------------------

static void AnswerOffer(int made)
{
    TempBlock[OFFER_60] = 3;
    TempBlock[OFFER_61] = 1;
    TempBlock[OFFER_62] = 0;
    TempBlock[OFFER_MADE] = (uint8_t)made;
}

int32_t OfferNextItem(ObjectRecord *object, int32_t)
{
    int member = MemberOf(object);
    ItemRecord *items = MemberBlockRecord(member)->items;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        ItemRecord &item = items[i];
        if (!item.present || (item.itemFlags & ITEM_OFFERED)) {
            continue;
        }
        // The mark stays in the record, so the next call passes this item and goes on to the
        // following unmarked one.
        item.itemFlags |= ITEM_OFFERED;
        memcpy(OfferedItemName, &item, ITEM_NAME_SIZE);
        OfferedItemName[ITEM_NAME_SIZE] = 0;
        // Set when bit 0x400 is present, except for the exact mask 0x4000400: 0x400 gives 1,
        // 0x4000400 gives 0.
        TempBlock[OFFER_LOCKED] = (item.effectiveMask & 0x400) && item.effectiveMask != 0x4000400;
        int value = item.price;
        // Each limit passed adds one: 350 gives 0, 351 gives 1, 1200 gives 2 and 5001 gives 3.
        TempBlock[OFFER_PRICE_CLASS] = (uint8_t)((value > 350) + (value > 1000) + (value > 5000));
        AnswerOffer(1);
        MenuPictureX = 24 * i;
        MenuPictureY = 24 * member;
        MenuPictureItem = i;
        // Items of the same name go with it.
        for (int j = 0; j < MEMBER_ITEM_COUNT; j++) {
            // Compares the whole fixed-size name field, including bytes behind a shorter name's
            // end. Price and other fields play no part, so differing items with one name are
            // offered once.
            if (items[j].present && memcmp(&items[j], &item, ITEM_NAME_SIZE) == 0) {
                items[j].itemFlags |= ITEM_OFFERED;
            }
        }
        return 0;
    }
    // With nothing left, the name, price class, lock byte and picture place keep the values of the
    // last offer; callers must look at OFFER_MADE or the result first.
    AnswerOffer(0);
    return 1;
}

// --- Opening the menu ---------------------------------------------------------------------------

static void OpenMenu(ObjectRecord *object, int mode)
{
    int member = MemberOf(object);
    PartyMemberBlock *block = MemberBlockRecord(member);
    FieldMenu = {};
    Depot = {};
    Exchange = {};
    FieldMenu.member = member;
    FieldMenu.mode = mode;
    FieldMenu.cursor = mode == FIELD_MENU_FULL ? ((uint8_t *)block)[MEMBER_MENU_CURSOR] : 0;
    // -1 stands unless the loop finds a present currency item; the first such slot wins.
    FieldMenu.currencySlot = -1;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (block->items[i].present && block->items[i].identity == ITEM_CURRENCY) {
            FieldMenu.currencySlot = i;
            break;
        }
    }
    MenuOwner = member;
    ControlledMember = member;
    FieldFlags |= FIELD_PAUSED;
}

int32_t OpenFieldMenu(ObjectRecord *object, int32_t)
{
    OpenMenu(object, FIELD_MENU_FULL);
    return 0;
}

int32_t OpenShortFieldMenu(ObjectRecord *object, int32_t)
{
    OpenMenu(object, FIELD_MENU_SHORT);
    return 0;
}

// --- The menu's layer ---------------------------------------------------------------------------

enum { BACKGROUND_WIDTH = 128, BACKGROUND_HEIGHT = 112, BACKGROUND_SCALE = 4096 * 5120 / 4681 };

uint8_t *DrawFieldMenuLayer(uint32_t *table, uint8_t *packet, ObjectRecord *object, PadEventRecord *pad)
{
    bool small = SmallScreenSetting || PictureSizeSetting < 8;
    ScaledLayerOffsetX = small ? 160 : 0;
    ScaledLayerOffsetY = small ? 132 - 12 * PictureSizeSetting : 0;
    packet = BeginScaledLayer(table, packet);
    packet = FieldMenuBody(table, packet, object, pad);
    if (FieldMenuBackground) {
        // Works on a copy, so the forced width and height never reach the shared descriptor.
        SpriteDescriptor background = *FieldMenuBackground;
        background.width = BACKGROUND_WIDTH;
        background.height = BACKGROUND_HEIGHT;
        // The scale comes to 4480 against the 4096 used for other sprites, so 128 pixels cover
        // 140.
        SpriteDrawRecord record = {&background, COLOUR_UNMODULATED, 0, 0, BACKGROUND_SCALE, BACKGROUND_SCALE, 0};
        packet = AddScaledSpritePacket(table, packet, &record, 0);
        packet = AddDrawModePacket(table, packet, &record);
    }
    return EndScaledLayer(table, packet);
}

// --- Pictures beside the message windows --------------------------------------------------------

uint8_t *DrawWindowPictures(uint32_t *entry, uint8_t *packet, const uint8_t *list, int sheetNumber)
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    if (!list || !state || !BlockSlot(state, SLOT_SPRITE_SHEETS) ||
        ListLength(state, SLOT_SPRITE_SHEETS, 4) <= sheetNumber) {
        return packet;
    }
    SpriteDescriptor *sheet = (SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, sheetNumber, 4);
    packet = BeginScaledLayer(entry, packet);
    // A zero word ends the list, so an entry for window 0, sprite 0 with no offsets cannot be
    // expressed. Offsets are signed bytes: 0xF8 moves a picture by -8.
    for (const uint8_t *e = list; e[0] | e[1] | e[2] | e[3]; e += 4) {
        const MessageWindow *window = MessageWindowAt(e[0] % MESSAGE_WINDOWS);
        SpriteDrawRecord picture = {sheet, 0x808080, window->x + (int8_t)e[2], window->y + (int8_t)e[3], 4096, 4096, e[1]};
        packet = AddSpritePacket(entry, packet, &picture, 0);
    }
    return EndScaledLayer(entry, packet);
}
