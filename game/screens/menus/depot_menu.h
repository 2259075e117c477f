// The party menu's body: the depot (the member's ten items and the twelve
// of its save file's depot, one list to choose the carried ones from) and
// the exchange (map items bought with the member's currency item).
#ifndef GAME_SCREENS_MENUS_DEPOT_MENU_H
#define GAME_SCREENS_MENUS_DEPOT_MENU_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/party_records.h"
#include "drawing/message.h"
#include "party/save_file.h"

enum { WORK_ENTRIES = MEMBER_ITEM_COUNT + SAVE_STORE_ITEMS, MEMBER_ITEM_COUNT_BYTE = 0x2C0, STACK_LIMIT = 99 };
enum DepotStep { DEPOT_OPEN = 1, DEPOT_LOAD, DEPOT_LIST, DEPOT_SAVE, DEPOT_EXIT };

// Texts by the block whose list holds them.
enum {
    TEXT_BUY_QUESTION = 1, TEXT_EXCHANGE_CLOSED, TEXT_NOT_ENOUGH, TEXT_BOUGHT, TEXT_NOT_TAKEN,          // map
    TEXT_DEPOT_EMPTY = 64, TEXT_DEPOT_OPENING, TEXT_SAVE_FOUND, TEXT_CARRY_LIMIT = 80, TEXT_DEPOT_FULL,  // area
    TEXT_UNIDENTIFIED = 198, TEXT_NO_SAVE_BEFORE = 253, TEXT_NO_SAVE_AFTER, TEXT_SAVED = 257,          // state
    TEXT_CARD_FAILED, TEXT_NOT_THIS_RECORD,
};

struct DepotState {
    int32_t step;
    int32_t cursor, scroll;
    int32_t present[WORK_ENTRIES];   // work-list indexes of the present entries
    int32_t presentCount;
    uint8_t carried[WORK_ENTRIES];
    uint8_t startCarried[WORK_ENTRIES];
    int32_t saved;
    int32_t lastTextLevel, lastText;   // the text the menu showed last
};
extern DepotState Depot;

// The work list: 22 records in main memory, the member's items first.
ItemRecord *DepotWorkList();
// Step 2: the member's items and the depot's as one list, stackable depot
// items merged into the carried stacks they match.  The number present.
int BuildDepotList(int member, const ItemRecord depot[SAVE_STORE_ITEMS]);
// Carry or leave the entry at a list position: 0, or the text refusing it
// (TEXT_CARRY_LIMIT; -1 for an equipped item).
int ToggleCarried(int member, int position);
// Cancel in the list: the next step, or TEXT_DEPOT_FULL when more than 12
// entries would stay in the depot.
int LeaveDepotList();
// Step 4: the carried entries into the member's slots, the others into the
// depot, and the save file written; the text shown.
int SaveDepot(int member, int area, int map, int savePoint);
// Shows text n of a block level's list in the menu's window; `ended` runs
// when the text has ended.
void ShowMenuText(int level, int n, MessageEndCallback ended = nullptr);
// The message for a member whose save file cannot be opened: state text
// 253, the character's name, state text 254, each to its first zero byte.
const uint8_t *NoSaveText(int member);
// The exchange's purchase of an item at a price; the text shown.
int BuyExchangeItem(ObjectRecord *member, int item, int price);

#endif
