// The lists of the party menu's body: the exchange (the map's wares for the
// member's class, five rows of 23, bought with the currency item) and the
// drawing of the depot's list with the detail panel of the entry under the
// cursor.
#ifndef GAME_SCREENS_MENUS_MENU_LISTS_H
#define GAME_SCREENS_MENUS_MENU_LISTS_H

#include <stddef.h>
#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"

// The map's exchange table (map block slot 0xC4): per class a row of item
// numbers of the map's item table, and one price per row position.
enum {
    SLOT_EXCHANGE_TABLE = 0xC4,
    EXCHANGE_ROW = 24, EXCHANGE_POSITIONS = 23, EXCHANGE_CLASSES = 8,
    LIST_VISIBLE_ROWS = 5,
    NO_EXCHANGE_ITEM = 0xFFFF,
};
struct ExchangeTable {
    uint16_t items[EXCHANGE_CLASSES][EXCHANGE_ROW];   // NO_EXCHANGE_ITEM: an empty position
    uint16_t prices[EXCHANGE_ROW];
};
static_assert(sizeof(ExchangeTable) == 432 && offsetof(ExchangeTable, prices) == 384, "ExchangeTable");

struct ExchangeState {
    int32_t cursor, scroll;   // row 0-4 and first position shown (0-18)
    int32_t armed;            // position + 1 of the purchase the question asks about, or 0
    int32_t answered;         // the question has ended: the purchase runs next frame
};
extern ExchangeState Exchange;

// The item number and price at a list position for the member's class;
// false when the map has no table or the position is empty.
bool ExchangeWare(int member, int position, int *item, int *price);
// One frame of the exchange: the list's input, the purchase question and
// the purchase, and the list drawn.  Answers the packet position.
uint8_t *ExchangeFrame(uint32_t *entry, uint8_t *packet, ObjectRecord *object, const PadEventRecord *pad);

// Layout of both lists: row r at y LIST_TOP + LIST_ROW_STEP r, the icon at
// x LIST_ICON_X, the name at LIST_NAME_X, the count or price at
// LIST_NUMBER_X; the cursor mark at LIST_CURSOR_X; the detail panel's lines
// from DETAIL_TOP.
enum {
    LIST_TOP = 24, LIST_ROW_STEP = 26, LIST_CURSOR_X = 8, LIST_MARK_X = 20, LIST_ICON_X = 30,
    LIST_NAME_X = 60, LIST_NUMBER_X = 200, DETAIL_TOP = 160, DETAIL_LINE = 10,
    ICON_SIZE = 24,
};
// Glyph-sheet colour variants of the depot's names: carried and left.
enum { CARRIED_COLOUR = 7, LEFT_COLOUR = 1 };
// The depot's five rows from its scroll and the detail panel of the entry
// under the cursor.
uint8_t *DrawDepotList(uint32_t *entry, uint8_t *packet, int member);

#endif
