// The party menu's lists: the exchange's wares and the depot's entries.
#include "screens/menus/menu_lists.h"
#include <string.h>
#include "console/packets.h"
#include "base/data_block.h"
#include "screens/menus/depot_menu.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "screens/menus/field_menu_entries.h"
#include "scripts/item_offer.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "drawing/textures.h"
#include "platform/sound.h"

// Handles the input and drawing of the exchange and draws the depot's list, building both from the
// same icon, glyph and digit helpers. Each drawing function takes the packet pointer and returns
// the one to use next, so its result must be passed on to the following call. ExchangeFrame is a
// small state machine kept in Exchange: browsing, waiting for the buy question, then settling the
// answer. ExchangeWare decides for all of these steps whether a position holds something.
// DrawDepotList only reads the Depot state and takes no input.
ExchangeState Exchange;

enum : uint16_t { PAD_UP = 0x10, PAD_DOWN = 0x40, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000 };
// LAST_SCROLL is the scroll at which the bottom row shows the last position, so scroll plus cursor
// stays below EXCHANGE_POSITIONS.
enum { MENU_WINDOW = 8, LAST_SCROLL = EXCHANGE_POSITIONS - LIST_VISIBLE_ROWS, NAME_BYTES = 16 };
enum : uint32_t { LIST_COLOUR = 0x808080 };

// --- Drawing helpers ----------------------------------------------------------------------------

// A 24 x 24 four-bit icon of a video-memory page as a textured quad.
static uint8_t *Icon(uint32_t *entry, uint8_t *packet, int x, int y, uint16_t page, uint16_t clut, int u, int v)
{
    PolyFT4 *quad = (PolyFT4 *)packet;
    *(uint32_t *)&quad->c0 = CodeWord(CODE_POLY_FT4 | SPRITE_RAW, LIST_COLOUR);
    // The far texture coordinates are inclusive: an icon starting at u = 48 ends at 71, while its
    // corners on screen lie a full 24 pixels apart.
    uint8_t u1 = (uint8_t)(u + ICON_SIZE - 1), v1 = (uint8_t)(v + ICON_SIZE - 1);
    quad->p0 = {(int16_t)x, (int16_t)y};
    quad->p1 = {(int16_t)(x + ICON_SIZE), (int16_t)y};
    quad->p2 = {(int16_t)x, (int16_t)(y + ICON_SIZE)};
    quad->p3 = {(int16_t)(x + ICON_SIZE), (int16_t)(y + ICON_SIZE)};
    quad->t0 = {(uint8_t)u, (uint8_t)v};
    quad->t1 = {u1, (uint8_t)v};
    quad->t2 = {(uint8_t)u, v1};
    quad->t3 = {u1, v1};
    quad->clut = clut;
    quad->page = page;
    quad->pad2 = quad->pad3 = 0;
    return AppendPacket<PolyFT4>(entry, packet);
}

// Text from the field's glyph sheet in one of its colour variants.
static uint8_t *Glyphs(uint32_t *entry, uint8_t *packet, int x, int y, const void *text, int maxCount,
                       int variant = 0)
{
    SpriteDescriptor *sheet = FieldSheet(FIELD_SHEET_GLYPHS);
    if (!sheet) return packet;
    // The variant is added to a copy, because the field's sheet is shared and a changed palette
    // offset would recolour later text.
    SpriteDescriptor glyphs = *sheet;
    glyphs.paletteOffset = (uint8_t)(glyphs.paletteOffset + variant);
    SpriteDrawRecord record = {&glyphs, LIST_COLOUR, x, y, 4096, 4096, 0};
    return DrawText(entry, packet, &record, (const uint8_t *)text, 0, LIST_COLOUR, maxCount);
}

static uint8_t *Digits(uint32_t *entry, uint8_t *packet, int x, int y, uint32_t value, uint32_t places)
{
    // The record is filled before the sheet is tested; without a digit sheet nothing is drawn and
    // the packet comes back unchanged.
    SpriteDrawRecord record = {FieldSheet(FIELD_SHEET_DIGITS), LIST_COLOUR, x, y, 4096, 4096, 0};
    if (!record.descriptors) return packet;
    return DrawNumber(entry, packet, &record, value, places | NUMBER_KEEP_PLACES);
}

static int RowY(int row) { return LIST_TOP + LIST_ROW_STEP * row; }

static uint8_t *Cursor(uint32_t *entry, uint8_t *packet, int row)
{
    return Glyphs(entry, packet, LIST_CURSOR_X, RowY(row) + 8, ">", 1);
}

// --- The exchange -------------------------------------------------------------------------------

static const ExchangeTable *MapExchangeTable()
{
    DataBlock *map = LevelBlock(LEVEL_MAP);
    return map ? (const ExchangeTable *)BlockSlot(map, SLOT_EXCHANGE_TABLE) : nullptr;
}

// Looks up what a position offers to the member's class. The item depends on class and position,
// the price on position alone. On false, item and price are left unset; on true the item has a map
// record, which is why callers use MapItemRecord's result without a null test.
bool ExchangeWare(int member, int position, int *item, int *price)
{
    const ExchangeTable *table = MapExchangeTable();
    if (!table || position < 0 || position >= EXCHANGE_POSITIONS) return false;
    int cls = MemberBlockRecord(member & 3)->combat.classByte & 7;
    uint16_t n = table->items[cls][position];
    if (n == NO_EXCHANGE_ITEM || !MapItemRecord(n)) return false;
    *item = n;
    *price = table->prices[position];
    return true;
}

// Shows the name of the ware under the cursor. An empty position returns early and starts no new
// text.
static void ShowWareText(int member)
{
    // Static so that the text outlives this call; the extra byte ends a name that fills all 16
    // bytes.
    static uint8_t name[NAME_BYTES + 1];
    int item, price;
    if (!ExchangeWare(member, Exchange.scroll + Exchange.cursor, &item, &price)) return;
    const ItemRecord *ware = MapItemRecord(item);
    if (!(ware->itemFlags & ITEM_IDENTIFIED)) {
        ShowMenuText(LEVEL_STATE, TEXT_UNIDENTIFIED);
        return;
    }
    memcpy(name, ware, NAME_BYTES);
    name[NAME_BYTES] = 0;
    StartMessage(name, nullptr, MessageWindowAt(MENU_WINDOW), nullptr);
}

// Only raises a flag: the purchase itself waits for the next ExchangeFrame.
static void QuestionEnded(ObjectRecord *) { Exchange.answered = 1; }

// Up and down move the cursor within the five rows and scroll at their ends.
static bool MoveExchangeCursor(const PadEventRecord *pad)
{
    // The list position is remembered so that the result tells whether the selection moved;
    // pushing against either end returns false, and the caller then plays no sound.
    int position = Exchange.scroll + Exchange.cursor;
    if (pad->repeat & PAD_UP) {
        if (Exchange.cursor > 0) Exchange.cursor--;
        else if (Exchange.scroll > 0) Exchange.scroll--;
    }
    if (pad->repeat & PAD_DOWN) {
        if (Exchange.cursor < LIST_VISIBLE_ROWS - 1) Exchange.cursor++;
        else if (Exchange.scroll < LAST_SCROLL) Exchange.scroll++;
    }
    return Exchange.scroll + Exchange.cursor != position;
}

static void CloseExchange()
{
    Exchange = {};
    FieldFlags &= ~FIELD_PAUSED;
    PlayCancelSound();
}

static uint8_t *DrawExchangeList(uint32_t *entry, uint8_t *packet, int member)
{
    for (int row = 0; row < LIST_VISIBLE_ROWS; row++) {
        int item, price;
        if (!ExchangeWare(member, Exchange.scroll + row, &item, &price)) continue;
        const ItemRecord *ware = MapItemRecord(item);
        // The low six bits of the palette word are its column and the rest its row, with 16
        // palettes to a row. Item 37 lies two rows down and five columns along from the base word;
        // its picture, ten to a row, is at u = 168, v = 168.
        uint16_t clut = (uint16_t)(((MapIconWords.clut >> 6) + item / 16) << 6 | ((MapIconWords.clut & 63) + (item & 15)));
        packet = Icon(entry, packet, LIST_ICON_X, RowY(row), MapIconWords.page, clut, item % 10 * ICON_SIZE,
                      (item / 10 + 4) * ICON_SIZE);
        if (ware->itemFlags & ITEM_IDENTIFIED) {
            packet = Glyphs(entry, packet, LIST_NAME_X, RowY(row) + 8, ware, NAME_BYTES);
        } else {
            packet = Glyphs(entry, packet, LIST_NAME_X, RowY(row) + 8, "????", 4);
        }
        packet = Digits(entry, packet, LIST_NUMBER_X, RowY(row) + 8, (uint32_t)price, 5);
    }
    return Cursor(entry, packet, Exchange.cursor);
}

uint8_t *ExchangeFrame(uint32_t *entry, uint8_t *packet, ObjectRecord *object, const PadEventRecord *pad)
{
    int member = FieldMenu.member & 3;
    if (Exchange.answered) {
        // The question has ended: its answer (TEMP 63) decides the purchase.
        int item, price;
        // Cleared at once so that one answer settles one purchase.
        Exchange.answered = 0;
        if (Exchange.armed && ExchangeWare(member, Exchange.armed - 1, &item, &price)) {
            // BuyExchangeItem's result is the number of the map text to show. The armed member's
            // own record stands in when no object is given.
            ShowMenuText(LEVEL_MAP, BuyExchangeItem(object ? object : &PartyRecords[member], item, price));
        }
        Exchange.armed = 0;
    } else if (!Exchange.armed) {
        if (MoveExchangeCursor(pad)) {
            PlayCursorSound();
            ShowWareText(member);
        }
        int item, price;
        if (pad->pressed & PAD_CONFIRM) {
            if (ExchangeWare(member, Exchange.scroll + Exchange.cursor, &item, &price)) {
                // Stored plus one, so that 0 can mean no question is open: scroll 3 and cursor 2
                // give 6, and position 5 is bought. While it is set and no answer has come, the
                // pad is ignored but the list is still drawn.
                Exchange.armed = Exchange.scroll + Exchange.cursor + 1;
                ShowMenuText(LEVEL_MAP, TEXT_BUY_QUESTION, QuestionEnded);
            } else {
                PlayErrorSound();
            }
        } else if (pad->pressed & PAD_CANCEL) {
            CloseExchange();
            return packet;
        }
    }
    return DrawExchangeList(entry, packet, member);
}

// --- The depot's list ---------------------------------------------------------------------------

enum { WORK_ICON_PAGE = 0x200 | 15, WORK_ICON_V = 136, WORK_CLUT_WORD = (136 + 3 * 24) << 6 | 60 };

// The equipment bytes hold item indices, so entries from MEMBER_ITEM_COUNT up can't be worn and
// are turned away first.
static bool EquippedEntry(int member, int entry)
{
    if (entry >= MEMBER_ITEM_COUNT) return false;
    for (uint8_t slot : MemberBlockRecord(member)->equipment) {
        if (slot == entry) return true;
    }
    return false;
}

static uint8_t *SignedValue(uint32_t *entry, uint8_t *packet, int x, int y, int value)
{
    // The sign has its own 8 pixels, so digits line up whether the value is 12 or -12.
    if (value < 0) packet = Glyphs(entry, packet, x, y, "-", 1);
    return Digits(entry, packet, x + 8, y, (uint32_t)(value < 0 ? -value : value), 3);
}

// The entry's element bonuses, attack and defence modifiers and the flag
// marks; "????" and "???" for an item not yet identified.
static uint8_t *DrawDetail(uint32_t *entry, uint8_t *packet, const ItemRecord &item)
{
    bool known = (item.itemFlags & ITEM_IDENTIFIED) != 0;
    if (!known) packet = Glyphs(entry, packet, LIST_NAME_X, DETAIL_TOP, "????", 4);
    int y = DETAIL_TOP + DETAIL_LINE;
    for (int e = 0; e < 8; e++) {
        // Four values to a line, 40 pixels apart: element 6 is the third on the second line.
        int x = LIST_ICON_X + 40 * (e % 4), line = y + DETAIL_LINE * (e / 4);
        packet = known ? SignedValue(entry, packet, x, line, item.elementBonus[e]) : Glyphs(entry, packet, x, line, "???", 3);
    }
    y += 2 * DETAIL_LINE;
    for (int m = 0; m < 2; m++) {
        // The index works out at 8 for the first modifier and 9 for the second.
        int x = LIST_ICON_X + 80 * m, value = item.modifiers[(0x30 - 0x20) / 2 + m];
        packet = known ? SignedValue(entry, packet, x, y, value) : Glyphs(entry, packet, x, y, "???", 3);
    }
    char marks[9];
    // Bit 0 is the leftmost mark, so flags 0x05 give "*.*.....". The marks are drawn for
    // unidentified items too.
    for (int bit = 0; bit < 8; bit++) marks[bit] = item.itemFlags & 1 << bit ? '*' : '.';
    marks[8] = 0;
    return Glyphs(entry, packet, LIST_ICON_X + 160, y, marks, 8);
}

uint8_t *DrawDepotList(uint32_t *entry, uint8_t *packet, int member)
{
    const ItemRecord *work = DepotWorkList();
    // Depot.cursor counts from the start of the list, unlike Exchange.cursor, which counts from
    // the top visible row. The detail is drawn only if this row falls within the visible ones.
    int cursorRow = Depot.cursor - Depot.scroll;
    for (int row = 0; row < LIST_VISIBLE_ROWS && Depot.scroll + row < Depot.presentCount; row++) {
        // The present list holds entry numbers of the work list; icon, palette, carried state and
        // equipped mark all go by that number, not by the row.
        int e = Depot.present[Depot.scroll + row], y = RowY(row);
        const ItemRecord &item = work[e];
        // Palettes lie four to a row here, and pictures ten: entry 13 takes the palette three rows
        // down and one along, and the picture at u = 72, v = 160.
        packet = Icon(entry, packet, LIST_ICON_X, y, WORK_ICON_PAGE, (uint16_t)(WORK_CLUT_WORD + (e / 4 << 6) + e % 4),
                      e % 10 * ICON_SIZE, WORK_ICON_V + e / 10 * ICON_SIZE);
        int variant = Depot.carried[e] ? CARRIED_COLOUR : LEFT_COLOUR;
        if (item.itemFlags & ITEM_IDENTIFIED) {
            packet = Glyphs(entry, packet, LIST_NAME_X, y + 8, &item, NAME_BYTES, variant);
        } else if (const uint8_t *unknown = BlockText(LEVEL_STATE, TEXT_UNIDENTIFIED)) {
            packet = Glyphs(entry, packet, LIST_NAME_X, y + 8, unknown, NAME_BYTES, variant);
        }
        if (item.itemFlags & ITEM_STACKABLE) packet = Digits(entry, packet, LIST_NUMBER_X, y + 8, item.count, 2);
        if (EquippedEntry(member, e)) packet = Glyphs(entry, packet, LIST_MARK_X, y + 8, "E", 1);
        if (row == cursorRow) packet = DrawDetail(entry, packet, item);
    }
    return Depot.presentCount ? Cursor(entry, packet, cursorRow) : packet;
}
