// A member's save file as the depot reads and writes it: block 0 (the
// member block), the depot's twelve items, the copy of block 0's last 256
// bytes and the item registry.  Every offset of the file lives here.
#ifndef GAME_CORE_SAVE_LAYOUT_H
#define GAME_CORE_SAVE_LAYOUT_H

#include <stdint.h>
#include "core/party_records.h"

enum {
    SAVE_MEMBER_BLOCK = 0,           // 8192 bytes
    SAVE_DEPOT = 0x2000,             // twelve ItemRecords, then the block's other bytes
    DEPOT_ITEMS = 12,
    DEPOT_BYTES = 7936,              // written with the depot
    SAVE_BLOCK_COPY = 0x3F00,        // block 0's last 256 bytes
    BLOCK_COPY_BYTES = 256,
    SAVE_REGISTRY = 0x4000,          // 16-byte item names, ended by a 0 byte
    REGISTRY_BYTES = 0x2000,
    REGISTRY_NAMES = 512,
    SAVE_IMAGE_BYTES = SAVE_REGISTRY + REGISTRY_BYTES,
    ITEM_NAME_BYTES = 16,
    // Inside block 0.
    MEMBER_PERSISTENT = 0x1D00,      // the eight variable blocks
    MEMBER_SAVED_AREA = 0x1F01,      // area, map, save point
    MEMBER_SAVE_NAME = 0x1FD0,
    MEMBER_CHECKSUM = 0x1FFC,
};

// Results of the depot's card work.
enum { DEPOT_OK = 0, DEPOT_CARD_FAILED = -1, DEPOT_NOT_THIS_RECORD = -2 };

// The sum of the block's bytes before its checksum word, as signed bytes.
int32_t MemberChecksum(const uint8_t *block);
// The member's save file name (block 0x1FD0, 20 bytes).
const char *MemberSaveName(int member);
// Reads the member's depot items; DEPOT_OK or DEPOT_CARD_FAILED.
int ReadDepotItems(int member, ItemRecord depot[DEPOT_ITEMS]);
// Stores the game's persistent variables and place into the block.
void StorePersistentState(uint8_t *block, int area, int map, int savePoint);
// Adds the identified, registered names among the items that the registry
// does not list yet; stops when it holds REGISTRY_NAMES names.
void RegisterItemNames(uint8_t registry[REGISTRY_BYTES], const ItemRecord *items, int count);
// Writes the member's block (checksum recomputed), the depot items, the
// block copy and the registry (with `work`'s names added) into the save
// file.  The file is replaced only once the whole new image is written:
// a failure leaves the old save untouched.  DEPOT_NOT_THIS_RECORD when the
// file's block copy does not end with the checksum the block in memory
// carries.
int WriteDepotSave(int member, const ItemRecord depot[DEPOT_ITEMS], const ItemRecord *work, int workCount);

#endif
