// A character's save file on the memory card: three card blocks holding the
// character record (a byte copy of its party-member block, with the card
// header in front), the item store, a copy of the record's progress tail and
// the names of the items the character has collected.  The file's name is
// made from the record, the title from the naming screen's texts and the
// name, the icon from the class's picture in video memory.
#ifndef GAME_PARTY_SAVE_FILE_H
#define GAME_PARTY_SAVE_FILE_H

#include <stddef.h>
#include <stdint.h>
#include "base/globals.h"
#include "base/party_records.h"
#include "platform/card.h"

enum {
    SAVE_RECORD = 0x0000,
    SAVE_RECORD_SIZE = 0x2000,
    SAVE_ITEM_STORE = 0x2000,
    SAVE_ITEM_STORE_SIZE = 7936,       // twelve item records and 256 reserved bytes
    SAVE_STORE_ITEMS = 12,
    SAVE_TAIL = 0x1F00,                // the record's progress tail ...
    SAVE_TAIL_COPY = 0x3F00,           // ... and where the file keeps a copy of it
    SAVE_TAIL_SIZE = 256,
    SAVE_NAME_LIST = 0x4000,
    ITEM_NAME_SIZE = 16,
    ITEM_NAME_ENTRIES = 512,
    ITEM_NAME_LIST_SIZE = ITEM_NAME_ENTRIES * ITEM_NAME_SIZE,
    SAVE_TITLE_SIZE = 64,
    SAVE_NAME_SIZE = 20,               // "Orvel-Saving", seven characters, the zero byte
    SAVE_NAME_PREFIX_LENGTH = 12,
    SAVE_HASH_CHARACTERS = 7,
    SAVE_ICON_BYTE = 0x11,             // one icon frame
    SAVE_CHECKSUM_BYTES = 0x1FFC,
};
// The card call that creates a save: create, three blocks.
const uint32_t SAVE_CREATE_MODE = CARD_OPEN_CREATE | 3u << 16;
static_assert(SAVE_CREATE_MODE == 0x30200, "create mode");
static_assert(SAVE_NAME_LIST + ITEM_NAME_LIST_SIZE == SAVE_FILE_SIZE, "the file's blocks");
static_assert(SAVE_ITEM_STORE + SAVE_ITEM_STORE_SIZE == SAVE_TAIL_COPY, "the item store");

// The console card header at the start of the record.
struct SaveHeader {
    char magic[2];                     // 0x00 "SC"
    uint8_t iconByte;                  // 0x02 frames in the low four bits
    uint8_t blocks;                    // 0x03
    uint8_t title[SAVE_TITLE_SIZE];    // 0x04 Shift-JIS, zero-padded
    uint8_t zero44[28];                // 0x44
    uint16_t palette[16];              // 0x60 the console's 15-bit colours
    uint8_t icon[128];                 // 0x80 16 x 16 four-bit pixels, the left one low
};
static_assert(sizeof(SaveHeader) == SAVE_HEADER_SIZE && offsetof(SaveHeader, title) == 4 &&
                  offsetof(SaveHeader, palette) == SAVE_HEADER_PALETTE &&
                  offsetof(SaveHeader, icon) == SAVE_HEADER_ICON,
              "SaveHeader");

// A map-marker entry: x and z of the marked place shifted right by 17, the
// map number in the third word's high byte; a save never writes the fourth.
struct SavedMapMarker {
    uint16_t x, z, map, unused;
};

// The record as the save logic sees it: the same 8192 bytes as the party
// member's block.
struct CharacterRecord {
    SaveHeader header;                       // 0x0000
    uint8_t name[16];                        // 0x0100 Latin-1, zero-padded
    uint8_t unused110[0x34];
    uint16_t level;                          // 0x0144
    uint8_t unused146[0x0A];
    uint8_t classByte;                       // 0x0150 bits 0-2 class, bit 3 female
    uint8_t affinity;                        // 0x0151
    uint8_t zero152;                         // 0x0152
    uint8_t look;                            // 0x0153
    uint8_t unused154[0x12C];
    int16_t baseValues[7];                   // 0x0280
    uint8_t unused28E[0x72];
    ItemRecord items[MEMBER_ITEM_COUNT];     // 0x0300
    uint8_t unused1C00[0x100];
    uint8_t variables[8][64];                // 0x1D00 the event scripts' blocks, then their partners
    uint8_t progressFlag;                    // 0x1F00 0: the fields below are valid
    uint8_t area, map, entryPoint;           // 0x1F01 where the game resumes
    SavedMapMarker markers[MAP_MARKERS];     // 0x1F04
    uint8_t unused1F44[0x8C];
    char fileName[SAVE_NAME_SIZE];           // 0x1FD0
    uint8_t unused1FE4[0x18];
    int32_t checksum;                        // 0x1FFC
};
static_assert(sizeof(CharacterRecord) == SAVE_RECORD_SIZE && sizeof(CharacterRecord) == sizeof(PartyMemberBlock),
              "CharacterRecord");
static_assert(offsetof(CharacterRecord, name) == 0x100 && offsetof(CharacterRecord, level) == 0x144 &&
                  offsetof(CharacterRecord, classByte) == 0x150 && offsetof(CharacterRecord, look) == 0x153 &&
                  offsetof(CharacterRecord, baseValues) == 0x280 && offsetof(CharacterRecord, items) == 0x300 &&
                  offsetof(CharacterRecord, variables) == 0x1D00 &&
                  offsetof(CharacterRecord, progressFlag) == SAVE_TAIL &&
                  offsetof(CharacterRecord, markers) == 0x1F04 && offsetof(CharacterRecord, fileName) == 0x1FD0 &&
                  offsetof(CharacterRecord, checksum) == SAVE_CHECKSUM_BYTES,
              "CharacterRecord fields");
static_assert(offsetof(PartyMemberBlock, items) == offsetof(CharacterRecord, items), "the two views' items");

inline CharacterRecord *MemberCharacterRecord(int member) { return (CharacterRecord *)MemberBlock(member); }

// 512 sixteen-byte names; the first empty entry ends the list.
struct ItemNameList {
    uint8_t names[ITEM_NAME_ENTRIES][ITEM_NAME_SIZE];
};
static_assert(sizeof(ItemNameList) == ITEM_NAME_LIST_SIZE, "ItemNameList");

// The sum of the record's bytes 0-0x1FFB taken as signed bytes.
int32_t RecordChecksum(const uint8_t *record);
// A reader's test: the stored checksum equals the sum of what was read.
bool RecordChecksumMatches(const CharacterRecord *record);

// The seven characters of the file name, from the name, base values and
// class bytes: each 64-95 but never the backslash (that becomes "7").
void SaveNameHash(const CharacterRecord *record, char characters[SAVE_HASH_CHARACTERS]);
// "Orvel-Saving" and the record's hash, into the record at 0x1FD0.
void MakeSaveFileName(CharacterRecord *record);

// A Latin-1 byte's full-width Shift-JIS code, lead byte in the low byte (so
// that a little-endian store puts it first).
uint16_t ToFullWidthCode(uint8_t c);
// The title: `prefix` (a zero-ended Shift-JIS text), the name in full-width
// codes (at most 16 characters), `classText`; cut at 64 bytes, zero-padded.
void BuildSaveTitle(SaveHeader *header, const uint8_t *prefix, const uint8_t *name, const uint8_t *classText);
// Writes `level` as full-width digits (`digitCodes`: ten 16-bit codes) right
// after the title's last full-width "L"; nothing when it has none.  Digits
// never run past the title.
void WriteTitleLevel(SaveHeader *header, uint32_t level, const uint8_t *digitCodes);
// The save in play keeps the record's level in its title, with the digit
// codes of the system block's text 1 (from its byte 32).
void KeepLevelInTitle(CharacterRecord *record);
// "SC", the icon byte, the block count.
void StartSaveHeader(SaveHeader *header);
// The class's icon and palette out of video memory: the picture's page
// holds a 4 x 4 grid of 16 x 16 icons, one per class byte.
void CopySaveIcon(SaveHeader *header, uint16_t pageBits, uint16_t colourTable, uint8_t classByte);
void CopySavePalette(SaveHeader *header, uint16_t colourTable, uint8_t classByte);

// The list at creation: the names of the items up to the first empty slot.
void StartItemNameList(ItemNameList *list, const CharacterRecord *record);
// A later save: appends each identified, listable item's name that the list
// lacks, while there is room (the record's items, or any other list).
void CollectItemNames(ItemNameList *list, const ItemRecord *items, int count);
inline void CollectItemNames(ItemNameList *list, const CharacterRecord *record)
{
    CollectItemNames(list, record->items, MEMBER_ITEM_COUNT);
}

// Writes an open save file: the record (its checksum worked out first), the
// item store unless null, the tail copy and the name list.  Answers the
// write results ORed: negative when any failed.
int WriteSaveBlocks(int handle, CharacterRecord *record, const uint8_t *itemStore, const ItemNameList *list);
// Creation at the card path: creates the file (three blocks), then writes
// the record, a zeroed item store, the tail copy and the list.
int CreateSaveFile(CharacterRecord *record, const ItemNameList *list);


// --- Saving a member in play (the depot) ----------------------------------------------------------
enum { DEPOT_OK = 0, DEPOT_CARD_FAILED = -1, DEPOT_NOT_THIS_RECORD = -2 };

// The member's save file name (its record's, 20 bytes).
const char *MemberSaveName(int member);
// Reads the twelve items of the member's item store; DEPOT_OK or
// DEPOT_CARD_FAILED.
int ReadDepotItems(int member, ItemRecord depot[SAVE_STORE_ITEMS]);
// The game's variable blocks and the resume place into the record.
void StorePersistentState(CharacterRecord *record, int area, int map, int savePoint);
// Writes the member's record, the item store, the tail copy and the item
// names (with `work`'s names added) as a whole new file, which takes the
// save's place only once it is fully written; the record in memory gets
// its new checksum only then, so a failure leaves file and record as they
// were.  DEPOT_NOT_THIS_RECORD when the file's tail copy does not carry the
// checksum the record in memory carries.
// The one routine behind both: `prepared` (the record to save; it may be
// the record in memory itself), the item store from `store` or, when null,
// the file's own, the tail copy, and the file's item names with those of
// `named` added.  Only once the new file has taken the save's place does
// the record in memory become the written one (checksum included).
int WriteMemberSave(int member, const CharacterRecord *prepared, const ItemRecord *store, const ItemRecord *named,
                    int namedCount);
// The two halves of a replacement: the whole image written beside the save
// (dropped again when the write fails), then put in the save's place.
int WriteSaveBeside(const char *name, const uint8_t *image);
// The card path of a file beside save `name`: "~", its seven hash
// characters, "." and `kind` ("new" the image to come).
void SaveBesidePath(const char *name, const char *kind, char path[64]);
void DropSaveBeside(const char *name);
int PutSaveInPlace(const char *name);
int WriteDepotSave(int member, const ItemRecord depot[SAVE_STORE_ITEMS], const ItemRecord *work, int workCount);

#endif
