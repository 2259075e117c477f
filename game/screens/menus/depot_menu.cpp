// The party menu's body: the depot (full mode) and the exchange (short mode).
#include "screens/menus/depot_menu.h"
#include <string.h>
#include "console/graphics.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "screens/menus/field_menu_entries.h"
#include "scripts/item_offer.h"
#include "base/memory_map.h"
#include "screens/menus/menu_lists.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "party/save_file.h"
#include "drawing/textures.h"
#include "platform/card.h"
#include "platform/sound.h"
#include "scripts/trigger_zones.h"

// Runs the field menu's body one frame at a time, with Depot.step choosing what a frame does:
// open, load, list, save, then wait for a button to close. Loading puts carried and stored items
// into one work list, and choosing only flips marks in Depot.carried; the member's block is
// rewritten in SaveDepot. The work list must therefore stay intact from BuildDepotList until
// SaveDepot. The short mode bypasses these steps and hands the frame to the exchange, whose
// purchases act on the member's block at once.
DepotState Depot;

enum : uint16_t { PAD_UP = 0x10, PAD_DOWN = 0x40, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000 };
enum { VISIBLE_ROWS = 5, MENU_WINDOW = 8 };

// A fixed region of game memory shared with texture staging, not an allocation, so other use of
// that region while the list is open would destroy the entries.
ItemRecord *DepotWorkList() { return (ItemRecord *)GameMemory(MEM_TEXTURE_STAGING); }

void ShowMenuText(int level, int n, MessageEndCallback ended)
{
    // Recorded even when the text is missing. In that case no message starts and the callback is
    // not passed on.
    Depot.lastTextLevel = level;
    Depot.lastText = n;
    const uint8_t *text = BlockText(level, n);
    if (text) StartMessage(text, nullptr, MessageWindowAt(MENU_WINDOW), ended);
}

const uint8_t *NoSaveText(int member)
{
    // One static buffer serves all calls, so the returned text holds only until the next call.
    static uint8_t text[512];
    const CharacterRecord *record = MemberCharacterRecord(member);
    const uint8_t *parts[3] = {BlockText(LEVEL_STATE, TEXT_NO_SAVE_BEFORE), record->name,
                               BlockText(LEVEL_STATE, TEXT_NO_SAVE_AFTER)};
    // The name is bounded by its own field as well, since a name that fills the field may have no
    // zero byte.
    const size_t limits[3] = {sizeof text, sizeof record->name, sizeof text};
    size_t length = 0;
    for (int i = 0; i < 3; i++) {
        // A missing part is skipped. The length test keeps two bytes free for the closing zeros:
        // the last character can go to 509, the zeros to 510 and 511.
        for (size_t k = 0; parts[i] && k < limits[i] && parts[i][k] && length + 2 < sizeof text; k++) {
            text[length++] = parts[i][k];
        }
    }
    text[length] = text[length + 1] = 0;
    return text;
}

static bool Stackable(const ItemRecord &item) { return (item.itemFlags & ITEM_STACKABLE) != 0; }

static bool SameStack(const ItemRecord &a, const ItemRecord &b)
{
    // The name is compared as the first bytes of the record, so it has to stay at the front of
    // ItemRecord. Of the flags only the stackable one counts, so stacks that differ in being
    // identified still match.
    return memcmp(&a, &b, ITEM_NAME_SIZE) == 0 && a.identity == b.identity &&
           (a.itemFlags & ITEM_STACKABLE) == (b.itemFlags & ITEM_STACKABLE);
}

// The icons of the work list: images ten a row from (960, 136), their
// colour tables four a row below them.
enum { WORK_ICON_X = 960, WORK_ICON_Y = 136, WORK_CLUT_Y = WORK_ICON_Y + 3 * 24 };

static void UploadItemIcons(const ItemRecord *items, int count)
{
    for (int i = 0; i < count; i++) {
        // Places go by work-list index, gaps included, so an entry's icon can be found from its
        // index alone. Entry 13 has its colours at (976, 211) and its image at (978, 160). Three
        // rows of ten images fit above the colour tables, enough for the 22 entries.
        if (!items[i].present) continue;
        Rect16 clut = {(int16_t)(WORK_ICON_X + i % 4 * 16), (int16_t)(WORK_CLUT_Y + i / 4), 16, 1};
        Rect16 icon = {(int16_t)(WORK_ICON_X + i % 10 * 6), (int16_t)(WORK_ICON_Y + i / 10 * 24), 6, 24};
        PS_LoadImage(&clut, items[i].palette);
        PS_LoadImage(&icon, items[i].icon);
    }
}

// --- The list ----------------------------------------------------------------------------------

int BuildDepotList(int member, const ItemRecord depot[SAVE_STORE_ITEMS])
{
    ItemRecord *work = DepotWorkList();
    // Depot items go behind the member's, so an index below MEMBER_ITEM_COUNT means the item was
    // carried when the list was built. Equipped and the starting marks depend on this.
    memcpy(work + MEMBER_ITEM_COUNT, depot, SAVE_STORE_ITEMS * sizeof(ItemRecord));
    PartyMemberBlock *block = MemberBlockRecord(member);
    memcpy(work, block->items, MEMBER_ITEM_COUNT * sizeof(ItemRecord));
    for (int d = MEMBER_ITEM_COUNT; d < WORK_ENTRIES; d++) {
        ItemRecord &stored = work[d];
        if (!stored.present || !Stackable(stored)) continue;
        for (int c = 0; c < MEMBER_ITEM_COUNT; c++) {
            ItemRecord &carried = work[c];
            if (!carried.present || !SameStack(carried, stored)) continue;
            // Joins the flags, so the merged stack is identified if either part was.
            carried.itemFlags |= stored.itemFlags;
            int count = carried.count + stored.count;
            carried.count = (uint16_t)(count > STACK_LIMIT ? STACK_LIMIT : count);
            // Zeroing the record also clears its present mark, which keeps it out of the icon
            // upload and the list below.
            memset(&stored, 0, sizeof stored);
            break;
        }
    }
    UploadItemIcons(work, WORK_ENTRIES);
    Depot.presentCount = 0;
    for (int i = 0; i < WORK_ENTRIES; i++) {
        // Empty member slots are marked as carried too, so counting must go through the present
        // list, as CarriedCount does.
        Depot.carried[i] = i < MEMBER_ITEM_COUNT;
        if (work[i].present) Depot.present[Depot.presentCount++] = i;
    }
    // LeaveDepotList compares against this copy to see whether anything was moved. Merged stacks
    // alone do not count as a change.
    memcpy(Depot.startCarried, Depot.carried, sizeof Depot.carried);
    return Depot.presentCount;
}

static bool Equipped(int member, int entry)
{
    // Equipment holds member slot numbers, which equal work-list indexes only for the first ten
    // entries; later ones came from the depot.
    if (entry >= MEMBER_ITEM_COUNT) return false;
    const PartyMemberBlock *block = MemberBlockRecord(member);
    for (uint8_t slot : block->equipment) {
        if (slot == entry) return true;
    }
    return false;
}

static int CarriedCount()
{
    int count = 0;
    for (int i = 0; i < Depot.presentCount; i++) count += Depot.carried[Depot.present[i]];
    return count;
}

int ToggleCarried(int member, int position)
{
    // A position outside the list changes nothing and is not reported as a refusal.
    if (position < 0 || position >= Depot.presentCount) return 0;
    int entry = Depot.present[position];
    if (Depot.carried[entry]) {
        // An equipped item has to stay carried, which also ensures that SaveDepot finds a new slot
        // for it. The negative answer has no text, so the caller only plays the error sound.
        if (Equipped(member, entry)) return -1;
        Depot.carried[entry] = 0;
        return 0;
    }
    // With ten items already carried, one must be put back before another can be taken.
    if (CarriedCount() >= MEMBER_ITEM_COUNT) return TEXT_CARRY_LIMIT;
    Depot.carried[entry] = 1;
    return 0;
}

int LeaveDepotList()
{
    // With 22 entries present and 9 carried, 13 would stay behind, one more than the depot holds.
    // The refusal text's number lies outside the step numbers, so the caller can tell the two
    // kinds of answer apart.
    if (Depot.presentCount - CarriedCount() > SAVE_STORE_ITEMS) return TEXT_DEPOT_FULL;
    // Marks are compared, not key presses: an item taken and put back again leaves nothing to
    // save.
    return memcmp(Depot.carried, Depot.startCarried, sizeof Depot.carried) == 0 ? DEPOT_EXIT : DEPOT_SAVE;
}

// --- Saving --------------------------------------------------------------------------------------

int SaveDepot(int member, int area, int map, int savePoint)
{
    ItemRecord *work = DepotWorkList();
    PartyMemberBlock *block = MemberBlockRecord(member);
    ItemRecord depot[SAVE_STORE_ITEMS];
    // Places not filled below must read as empty records in the save.
    memset(depot, 0, sizeof depot);
    uint8_t equipment[EQUIPMENT_SLOTS];
    memset(equipment, EQUIPMENT_EMPTY, sizeof equipment);
    int slot = 0, stored = 0;
    for (int p = 0; p < Depot.presentCount; p++) {
        int entry = Depot.present[p];
        // Carried entries close up in list order. They are copied from the work list, not within
        // the block, so a slot written early cannot destroy an item still to be moved.
        if (Depot.carried[entry] && slot < MEMBER_ITEM_COUNT) {
            // The equipment slots follow their items to the new places.
            for (int e = 0; e < EQUIPMENT_SLOTS; e++) {
                // Old numbers are read from the block while new ones go to a separate array;
                // renumbering in place could match an already changed slot again. If entry 0 is
                // left behind and 1 and 2 stay, equipment pointing at 2 points at 1 afterwards.
                if (block->equipment[e] == entry) equipment[e] = (uint8_t)slot;
            }
            block->items[slot++] = work[entry];
        } else if (!Depot.carried[entry] && stored < SAVE_STORE_ITEMS) {
            depot[stored++] = work[entry];
        }
    }
    // Slots past the last carried item still hold their former records and have to be emptied.
    for (int s = slot; s < MEMBER_ITEM_COUNT; s++) memset(&block->items[s], 0, sizeof block->items[s]);
    memcpy(block->equipment, equipment, sizeof equipment);
    ((uint8_t *)block)[MEMBER_ITEM_COUNT_BYTE] = (uint8_t)slot;
    UploadPartyItemIcons();
    // The block has its new items, equipment and count by now, and both updates are made before
    // the file is written.
    KeepLevelInTitle((CharacterRecord *)block);
    StorePersistentState((CharacterRecord *)block, area, map, savePoint);
    int result = WriteDepotSave(member, depot, work, WORK_ENTRIES);
    Depot.saved = result == DEPOT_OK;
    return result == DEPOT_OK ? TEXT_SAVED : result == DEPOT_NOT_THIS_RECORD ? TEXT_NOT_THIS_RECORD : TEXT_CARD_FAILED;
}

// --- The exchange --------------------------------------------------------------------------------

static const uint8_t ClearInformation[] = {12, 0};

int BuyExchangeItem(ObjectRecord *member, int item, int price)
{
    if (TempBlock[63]) return TEXT_EXCHANGE_CLOSED;
    // The block is found from the record's place in the party array; a record outside that array
    // falls back to member 0.
    int m = member >= PartyRecords && member < PartyRecords + PARTY_CAPACITY ? (int)(member - PartyRecords) : 0;
    PartyMemberBlock *block = MemberBlockRecord(m);
    ItemRecord *currency = nullptr;
    for (ItemRecord &carried : block->items) {
        // The search does not stop at the first match, so the last currency stack found is the one
        // that pays.
        if (carried.present && carried.identity == ITEM_CURRENCY) currency = &carried;
    }
    int stack = currency ? currency->count : 0;
    if (stack < price) return TEXT_NOT_ENOUGH;
    if (stack == price) {
        // Paying with the whole stack makes room for what is bought.
        memset(currency, 0, sizeof *currency);
        uint8_t &count = ((uint8_t *)block)[MEMBER_ITEM_COUNT_BYTE];
        if (count) count--;
        // The stack is already spent, so this makes the subtraction after the offer be skipped.
        currency = nullptr;
    }
    StartMessage(ClearInformation, nullptr, MessageWindowAt(MENU_WINDOW), nullptr);
    // A chest the member touched before is not what is bought: the ware
    // keeps its flags and the chest stays.
    member->parent = &NullObjectRecord;
    // What is bought is known.
    if (ItemRecord *ware = MapItemRecord(item)) ware->itemFlags |= ITEM_IDENTIFIED;
    if (OfferItem(member, item, nullptr) != 0) return TEXT_NOT_TAKEN;
    // A larger stack is charged only once the offer has been accepted: 50 at a price of 20 leaves
    // 30.
    if (currency) currency->count = (uint16_t)(currency->count - price);
    TakeOfferedItem(member);
    return TEXT_BOUGHT;
}

// --- One frame --------------------------------------------------------------------------------------

static void CloseFieldMenu()
{
    FieldFlags &= ~FIELD_PAUSED;
    PlayCancelSound();
}

static void OpenDepot(int member)
{
    ShowMenuText(LEVEL_AREA, TEXT_DEPOT_OPENING);
    ReadCardDirectory();
    SetCardFileName(MemberSaveName(member));
    // Opened only to learn whether the file exists, and closed again at once; the items are read
    // in the load step on a later frame.
    int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    if (handle < 0) {
        // The message is pieced together and does not come from one block text, so the record of
        // the last text is set by hand to its opening part.
        Depot.lastTextLevel = LEVEL_STATE;
        Depot.lastText = TEXT_NO_SAVE_BEFORE;
        StartMessage(NoSaveText(member), nullptr, MessageWindowAt(MENU_WINDOW), nullptr);
        Depot.step = DEPOT_EXIT;
        return;
    }
    CardFileClose(handle);
    ShowMenuText(LEVEL_AREA, TEXT_SAVE_FOUND);
    Depot.step = DEPOT_LOAD;
}

static void ListInput(int member, const PadEventRecord *pad)
{
    if (pad->repeat & PAD_UP && Depot.cursor > 0) Depot.cursor--, PlayCursorSound();
    if (pad->repeat & PAD_DOWN && Depot.cursor + 1 < Depot.presentCount) Depot.cursor++, PlayCursorSound();
    if (Depot.cursor < Depot.scroll) Depot.scroll = Depot.cursor;
    // Scrolls just far enough to keep the cursor on the last visible row: cursor 5 with scroll 0
    // moves the scroll to 1, showing positions 1 to 5.
    if (Depot.cursor >= Depot.scroll + VISIBLE_ROWS) Depot.scroll = Depot.cursor - VISIBLE_ROWS + 1;
    if (pad->pressed & PAD_CONFIRM) {
        int refused = ToggleCarried(member, Depot.cursor);
        if (refused) {
            PlayErrorSound();
            // Only positive answers are text numbers; the -1 for an equipped item must not be
            // looked up.
            if (refused > 0) ShowMenuText(LEVEL_AREA, refused);
        } else {
            PlayConfirmSound();
        }
    } else if (pad->pressed & PAD_CANCEL) {
        int next = LeaveDepotList();
        // The step is left unchanged here, so the list stays open and the player can choose again.
        if (next == TEXT_DEPOT_FULL) ShowMenuText(LEVEL_AREA, TEXT_DEPOT_FULL);
        else Depot.step = next;
    }
}

uint8_t *FieldMenuBody(uint32_t *entry, uint8_t *packet, ObjectRecord *object, PadEventRecord *pad)
{
    // The mask keeps the member number within 0-3.
    int member = FieldMenu.member & 3;
    static const PadEventRecord still = {};
    // A missing pad is replaced by a record with no buttons set, so the steps below can read it
    // without a test.
    const PadEventRecord *input = pad ? pad : &still;
    if (FieldMenu.mode == FIELD_MENU_SHORT) {
        packet = ExchangeFrame(entry, packet, object, input);
        return UpdateMessageWindow(entry, packet, MessageWindowAt(MENU_WINDOW));
    }
    switch (Depot.step) {
    case DEPOT_LOAD: {
        ItemRecord depot[SAVE_STORE_ITEMS];
        if (ReadDepotItems(member, depot) != DEPOT_OK) {
            ShowMenuText(LEVEL_STATE, TEXT_CARD_FAILED);
            Depot.step = DEPOT_EXIT;
        } else if (BuildDepotList(member, depot) == 0) {
            ShowMenuText(LEVEL_AREA, TEXT_DEPOT_EMPTY);
            Depot.step = DEPOT_EXIT;
        } else {
            Depot.step = DEPOT_LIST;
        }
        break;
    }
    case DEPOT_LIST:
        ListInput(member, input);
        // ListInput may have moved on to saving or leaving, in which case the list is not drawn
        // again.
        if (Depot.step == DEPOT_LIST) packet = DrawDepotList(entry, packet, member);
        break;
    case DEPOT_SAVE:
        // All three texts SaveDepot can answer belong to the state block, so one level fits
        // success and failure alike.
        ShowMenuText(LEVEL_STATE, SaveDepot(member, CurrentArea, CurrentMap, CurrentSavePlace));
        Depot.step = DEPOT_EXIT;
        break;
    case DEPOT_EXIT:
        if (input->pressed & (PAD_CONFIRM | PAD_CANCEL)) {
            // Resetting everything puts the step back to 0, so the next opening starts again in
            // the default case.
            Depot = {};
            CloseFieldMenu();
        }
        break;
    // Step 0, the cleared state, arrives here. The depot opens without waiting for a button,
    // unless cancel is pressed in that same frame.
    default:
        if (input->pressed & PAD_CANCEL) {
            CloseFieldMenu();
        } else {
            OpenDepot(member);
        }
        break;
    }
    // Reached from each depot step, so a message started in one step keeps running through the
    // next.
    return UpdateMessageWindow(entry, packet, MessageWindowAt(MENU_WINDOW));
}
