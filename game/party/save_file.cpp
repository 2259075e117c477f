// The save file: its name, title, icon, checksum, item names and writing.
#include "party/save_file.h"
#include <string.h>
#include <stdio.h>
#include "console/graphics.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "drawing/message.h"

// --- Checksum ------------------------------------------------------------------------------------

int32_t RecordChecksum(const uint8_t *record)
{
    // Byte 0xFF counts as -1. The sum stops before the checksum field at 0x1FFC, so storing the
    // result there does not change it, and 8188 bytes of at most 128 in magnitude cannot overflow
    // 32 bits.
    int32_t sum = 0;
    for (int i = 0; i < SAVE_CHECKSUM_BYTES; i++) {
        sum += (int8_t)record[i];
    }
    return sum;
}

bool RecordChecksumMatches(const CharacterRecord *record)
{
    return RecordChecksum((const uint8_t *)record) == record->checksum;
}

// --- File name -----------------------------------------------------------------------------------

static const char SaveNamePrefix[] = "Orvel-Saving";
// The prefix is copied without its zero byte, so its length must be exactly the offset at which
// the hash characters start.
static_assert(sizeof SaveNamePrefix - 1 == SAVE_NAME_PREFIX_LENGTH, "prefix");

void SaveNameHash(const CharacterRecord *record, char characters[SAVE_HASH_CHARACTERS])
{
    uint32_t h = 0;
    // Each value is added before the doubling, so it also matters where a byte stands: "AB" and
    // "BA" give different sums. Negative base values are sign-extended, and the sum wraps at 32
    // bits.
    auto step = [&](int32_t v) { h = (h + (uint32_t)v) * 2; };
    for (uint8_t c : record->name) step(c);
    for (int16_t v : record->baseValues) step(v);
    step(record->classByte);
    step(record->affinity);
    step(record->zero152);
    step(record->look);
    for (int i = 0; i < SAVE_HASH_CHARACTERS; i++) {
        char c = (char)((h & 31) + 64);
        // Five bits give 64-95. A remainder of 28 would be 92, the backslash, and becomes "7".
        characters[i] = c == '\\' ? '7' : c;
        // The shift keeps the sign. Seven characters take 35 bits out of 32, so the last one has
        // only bits 30 and 31 plus copies of the sign: it can only be 64, 65, 94 or 95. An
        // unsigned shift would give other names for the same record.
        h = (uint32_t)((int32_t)h >> 5);
    }
}

void MakeSaveFileName(CharacterRecord *record)
{
    // Prefix and hash fill 19 of the 20 bytes; the clearing leaves the last one as the terminator.
    // The name lies inside the summed bytes, so it must be made before the checksum is.
    memset(record->fileName, 0, sizeof record->fileName);
    memcpy(record->fileName, SaveNamePrefix, SAVE_NAME_PREFIX_LENGTH);
    SaveNameHash(record, record->fileName + SAVE_NAME_PREFIX_LENGTH);
}

// --- Title ---------------------------------------------------------------------------------------

// Shift-JIS codes, big-endian as written, of the symbols 0x20-0x2F,
// 0x3A-0x40, 0x5B-0x60 and 0x7B-0x7E.
static const uint16_t SymbolsFrom20[16] = {0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
                                           0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E};
static const uint16_t SymbolsFrom3A[7] = {0x8146, 0x8147, 0x8171, 0x8181, 0x8172, 0x8148, 0x8197};
static const uint16_t SymbolsFrom5B[6] = {0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165};
static const uint16_t SymbolsFrom7B[4] = {0x816F, 0x8162, 0x8170, 0x8150};

// Accented letters of the Windows Latin-1 code page: the full-width letter
// each one shows as.
struct AccentRun {
    uint8_t first, last;
    uint16_t code;
};
// The runs do not overlap, so their order does not matter to the search. Codes in the gaps, such
// as 0xD7, end up as the full-width space.
static const AccentRun Accents[] = {
    {0xC0, 0xC6, 0x8260}, {0xC7, 0xC7, 0x8262}, {0xC8, 0xCB, 0x8264}, {0xCC, 0xCF, 0x8268},
    {0xD1, 0xD1, 0x826D}, {0xD2, 0xD6, 0x826E}, {0x8C, 0x8C, 0x8272}, {0xD8, 0xD8, 0x826E},
    {0xD9, 0xDC, 0x8274}, {0xDD, 0xDD, 0x8278}, {0xDF, 0xDF, 0x8293}, {0x8A, 0x8A, 0x8293},
    {0xE0, 0xE6, 0x8281}, {0xE7, 0xE7, 0x8283}, {0xE8, 0xEB, 0x8285}, {0xEC, 0xEF, 0x8289},
    {0xF1, 0xF1, 0x828E}, {0xF2, 0xF6, 0x828F}, {0x9C, 0x9C, 0x8293}, {0xF8, 0xF8, 0x828F},
    {0xF9, 0xFC, 0x8295}, {0xFD, 0xFD, 0x8278}, {0xFF, 0xFF, 0x8278}, {0x9A, 0x9A, 0x8272},
};

static uint16_t ShiftJisCode(uint8_t c)
{
    // Digits, capitals and small letters each run without gaps in Shift-JIS, so an offset is
    // enough: "C" gives 0x8260 + 2 = 0x8262. The symbols are scattered and need tables.
    if (c >= '0' && c <= '9') return (uint16_t)(0x824F + (c - '0'));
    if (c >= 'A' && c <= 'Z') return (uint16_t)(0x8260 + (c - 'A'));
    if (c >= 'a' && c <= 'z') return (uint16_t)(0x8281 + (c - 'a'));
    if (c >= 0x20 && c <= 0x2F) return SymbolsFrom20[c - 0x20];
    if (c >= 0x3A && c <= 0x40) return SymbolsFrom3A[c - 0x3A];
    if (c >= 0x5B && c <= 0x60) return SymbolsFrom5B[c - 0x5B];
    if (c >= 0x7B && c <= 0x7E) return SymbolsFrom7B[c - 0x7B];
    for (const AccentRun &run : Accents) {
        if (c >= run.first && c <= run.last) return run.code;
    }
    return 0x8140;  // the full-width space
}

uint16_t ToFullWidthCode(uint8_t c)
{
    uint16_t code = ShiftJisCode(c);
    // "L" is 0x826B and comes out as 0x6B82, so its low byte 0x82 is the first to be added to the
    // title.
    return (uint16_t)(code >> 8 | (code & 0xFF) << 8);
}

void StartSaveHeader(SaveHeader *header)
{
    header->magic[0] = 'S';
    header->magic[1] = 'C';
    header->iconByte = SAVE_ICON_BYTE;
    header->blocks = SAVE_FILE_SIZE / CARD_BLOCK_SIZE;
}

void BuildSaveTitle(SaveHeader *header, const uint8_t *prefix, const uint8_t *name, const uint8_t *classText)
{
    // The text is put together in a larger zeroed buffer and cut only at the end; the zeros left
    // in it become the title's padding.
    uint8_t title[SAVE_TITLE_SIZE + 2 * 16 + 256] = {};
    size_t used = 0;
    auto add = [&](uint8_t byte) {
        if (used < sizeof title) title[used++] = byte;
    };
    for (const uint8_t *p = prefix; *p; p++) add(*p);
    // A name of 16 characters has no zero byte, so the count has to end the loop as well.
    for (int i = 0; i < 16 && name[i]; i++) {
        uint16_t code = ToFullWidthCode(name[i]);
        add((uint8_t)code);
        add((uint8_t)(code >> 8));
    }
    for (const uint8_t *p = classText; *p; p++) add(*p);
    // A title that fills all 64 bytes has no terminator. With a 20-byte prefix and a 16-character
    // name, 12 bytes remain for the class text.
    memcpy(header->title, title, SAVE_TITLE_SIZE);
}

void WriteTitleLevel(SaveHeader *header, uint32_t level, const uint8_t *digitCodes)
{
    // The last full-width "L" (0x82 0x6B) at an even place of the title.
    int at = -1;
    // Searching from the end passes over an "L" in the player's name when another follows it.
    // Steps of two keep to character boundaries, so a trail byte and the next lead byte are not
    // taken for a pair.
    for (int place = SAVE_TITLE_SIZE - 2; place >= 0; place -= 2) {
        if (header->title[place] == 0x82 && header->title[place + 1] == 0x6B) {
            at = place;
            break;
        }
    }
    if (at < 0) return;
    char digits[12];
    int count = 0;
    // Digits are collected lowest first, and the loop runs at least once so that level 0 still
    // gives one digit. Level 42 is stored as 2, 4 and written from the back as 4, 2.
    do {
        digits[count++] = (char)(level % 10);
        level /= 10;
    } while (level != 0);
    for (int place = at + 2; count > 0 && place + 2 <= SAVE_TITLE_SIZE; place += 2) {
        int d = digits[--count];
        header->title[place] = digitCodes[2 * d];
        header->title[place + 1] = digitCodes[2 * d + 1];
    }
}

void KeepLevelInTitle(CharacterRecord *record)
{
    enum { DIGIT_CODES_TEXT = 1, DIGIT_CODES_AT = 32 };
    const uint8_t *text = BlockText(LEVEL_SYSTEM, DIGIT_CODES_TEXT);
    // Without the text the title stays as it is. The title is part of the summed bytes, so this
    // has to come before the checksum is worked out.
    if (text) WriteTitleLevel(&record->header, record->level, text + DIGIT_CODES_AT);
}

// --- Icon and palette ----------------------------------------------------------------------------

void CopySaveIcon(SaveHeader *header, uint16_t pageBits, uint16_t colourTable, uint8_t classByte)
{
    Rect16 icon = {(int16_t)(((pageBits & 15) * 4 + (classByte & 3)) * 16),
                   (int16_t)(((pageBits & 16) + (classByte & 12)) * 16), 4, 16};
    // Waits for queued drawing to finish before video memory is read.
    DrawSync(0);
    StoreImage(&icon, header->icon);
    CopySavePalette(header, colourTable, classByte);
}

void CopySavePalette(SaveHeader *header, uint16_t colourTable, uint8_t classByte)
{
    Rect16 colours = {(int16_t)((classByte + (colourTable & 63)) * 16), (int16_t)(colourTable >> 6), 16, 1};
    DrawSync(0);
    StoreImage(&colours, header->palette);
}

// --- Item names ----------------------------------------------------------------------------------

void StartItemNameList(ItemNameList *list, const CharacterRecord *record)
{
    memset(list, 0, sizeof *list);
    // Unlike the later collecting, this neither tests the item flags nor drops duplicates.
    for (int slot = 0; slot < MEMBER_ITEM_COUNT && record->items[slot].present; slot++) {
        memcpy(list->names[slot], &record->items[slot], ITEM_NAME_SIZE);
    }
}

void CollectItemNames(ItemNameList *list, const ItemRecord *items, int count)
{
    for (int i = 0; i < count; i++) {
        const ItemRecord &item = items[i];
        if (!item.present || !(item.itemFlags & ITEM_IDENTIFIED) || (item.itemFlags & ITEM_UNREGISTERED)) continue;
        int entry = 0;
        // Stops at the same name, at the first empty entry or at the end of the list. Only the
        // empty entry leads to a copy, so a known name is not repeated and a full list stays
        // unchanged.
        while (entry < ITEM_NAME_ENTRIES && list->names[entry][0] &&
               memcmp(list->names[entry], &item, ITEM_NAME_SIZE) != 0) {
            entry++;
        }
        if (entry < ITEM_NAME_ENTRIES && !list->names[entry][0]) {
            memcpy(list->names[entry], &item, ITEM_NAME_SIZE);
        }
    }
}

// --- Writing -------------------------------------------------------------------------------------

int WriteSaveBlocks(int handle, CharacterRecord *record, const uint8_t *itemStore, const ItemNameList *list)
{
    // Must come first: the checksum lies in both the record and its tail, so both writes below
    // carry it. WriteMemberSave later compares the tail copy's checksum.
    record->checksum = RecordChecksum((const uint8_t *)record);
    const uint8_t *bytes = (const uint8_t *)record;
    int result = CardFileWrite(handle, bytes, SAVE_RECORD, SAVE_RECORD_SIZE);
    // With a null store the file's own item store is left untouched.
    if (itemStore) {
        result |= CardFileWrite(handle, itemStore, SAVE_ITEM_STORE, SAVE_ITEM_STORE_SIZE);
    }
    result |= CardFileWrite(handle, bytes + SAVE_TAIL, SAVE_TAIL_COPY, SAVE_TAIL_SIZE);
    result |= CardFileWrite(handle, list, SAVE_NAME_LIST, ITEM_NAME_LIST_SIZE);
    return result;
}

int CreateSaveFile(CharacterRecord *record, const ItemNameList *list)
{
    // CardPath must already name the new file; this routine does not set it. The first open only
    // creates the file, and the second one does the writing.
    int handle = CardFileOpen(CardPath, SAVE_CREATE_MODE);
    if (handle < 0) return -1;
    CardFileClose(handle);
    handle = CardFileOpen(CardPath, CARD_OPEN_WRITE);
    if (handle < 0) return -1;
    static const uint8_t emptyStore[SAVE_ITEM_STORE_SIZE] = {};
    int result = WriteSaveBlocks(handle, record, emptyStore, list);
    CardFileClose(handle);
    return result;
}

// --- Saving a member in play ---------------------------------------------------------------------

const char *MemberSaveName(int member)
{
    // The buffer is shared by all calls, so a caller that needs the name for longer must copy it,
    // as WriteMemberSave does.
    static char name[SAVE_NAME_SIZE + 1];
    memcpy(name, MemberCharacterRecord(member & 3)->fileName, SAVE_NAME_SIZE);
    name[SAVE_NAME_SIZE] = 0;
    return name;
}

// Opens the named file of the card; -1 when it cannot be.
static int OpenSave(const char *name, uint32_t mode)
{
    SetCardFileName(name);
    return CardFileOpen(CardPath, mode);
}

int ReadDepotItems(int member, ItemRecord depot[SAVE_STORE_ITEMS])
{
    int handle = OpenSave(MemberSaveName(member), CARD_OPEN_READ);
    if (handle < 0) return DEPOT_CARD_FAILED;
    // Only the twelve item records are read, not the 256 reserved bytes behind them.
    bool read = CardFileRead(handle, depot, SAVE_ITEM_STORE, SAVE_STORE_ITEMS * ITEM_RECORD_SIZE) >= 0;
    CardFileClose(handle);
    return read ? DEPOT_OK : DEPOT_CARD_FAILED;
}

void StorePersistentState(CharacterRecord *record, int area, int map, int savePoint)
{
    // The order is the layout of the record's variable blocks: the four blocks first, then their
    // copies in the same order.
    uint8_t *const blocks[8] = {FlagBlock, WorkBlock, TempBlock, ItemBlock,
                                FlagBlockCopy, WorkBlockCopy, TempBlockCopy, ItemBlockCopy};
    static_assert(sizeof record->variables[0] == VARIABLE_BLOCK_BYTES, "variable blocks");
    for (int i = 0; i < 8; i++) memcpy(record->variables[i], blocks[i], VARIABLE_BLOCK_BYTES);
    // Zero marks the resume place as valid. The checksum is not renewed here, though all these
    // fields count towards it.
    record->progressFlag = 0;
    record->area = (uint8_t)area;
    record->map = (uint8_t)map;
    record->entryPoint = (uint8_t)savePoint;
}

// The new image goes to a file beside the save, named so that the card
// listing ("Orvel-Saving*") never shows it; only a whole written image
// takes the save's place.
void SaveBesidePath(const char *name, const char *kind, char path[64])
{
    char temporary[24];
    // "Orvel-SavingABCDEFG" with "new" gives "~ABCDEFG.new". The name must hold the full prefix,
    // since the hash is found by skipping it.
    snprintf(temporary, sizeof temporary, "~%.7s.%.3s", name + SAVE_NAME_PREFIX_LENGTH, kind);
    SetCardFileName(temporary);
    snprintf(path, 64, "%s", CardPath);
}

static void BesidePaths(const char *name, char from[64], char to[64])
{
    // Both paths are built in the shared CardPath, so the first is copied out before the second is
    // set. Afterwards CardPath names the save itself again.
    SaveBesidePath(name, "new", from);
    SetCardFileName(name);
    snprintf(to, 64, "%s", CardPath);
}

int WriteSaveBeside(const char *name, const uint8_t *image)
{
    char from[64], to[64];
    BesidePaths(name, from, to);
    // A failed create is not an error in itself; the open for writing below decides.
    int handle = CardFileOpen(from, SAVE_CREATE_MODE);
    if (handle >= 0) CardFileClose(handle);
    handle = CardFileOpen(from, CARD_OPEN_WRITE);
    if (handle < 0) return DEPOT_CARD_FAILED;
    bool written = CardFileWrite(handle, image, 0, SAVE_FILE_SIZE) >= 0;
    CardFileClose(handle);
    if (!written) {
        // Removes the partly written file so that it does not keep its card blocks.
        erase(from);
        return DEPOT_CARD_FAILED;
    }
    return DEPOT_OK;
}

void DropSaveBeside(const char *name)
{
    char from[64], to[64];
    BesidePaths(name, from, to);
    erase(from);
}

int PutSaveInPlace(const char *name)
{
    char from[64], to[64];
    BesidePaths(name, from, to);
    erase(to);
    if (!PS_rename(from, to)) {
        erase(from);
        return DEPOT_CARD_FAILED;
    }
    return DEPOT_OK;
}

static int ReplaceSave(const char *name, const uint8_t *image)
{
    int result = WriteSaveBeside(name, image);
    return result == DEPOT_OK ? PutSaveInPlace(name) : result;
}

int WriteMemberSave(int member, const CharacterRecord *prepared, const ItemRecord *store, const ItemRecord *named,
                    int namedCount)
{
    // Static because of its size, so two saves cannot be prepared at the same time.
    static uint8_t image[SAVE_FILE_SIZE];
    char name[SAVE_NAME_SIZE + 1];
    strcpy(name, MemberSaveName(member));
    int handle = OpenSave(name, CARD_OPEN_READ);
    if (handle < 0) return DEPOT_CARD_FAILED;
    // The whole file is read because whatever is not replaced below, such as the known item names,
    // has to carry over into the new image.
    bool read = CardFileRead(handle, image, 0, SAVE_FILE_SIZE) >= 0;
    CardFileClose(handle);
    if (!read) return DEPOT_CARD_FAILED;
    CharacterRecord *record = MemberCharacterRecord(member & 3);
    // Shifted so that the record's tail fields fall on the tail copy: the checksum at 0x1FFC is
    // read from 0x3FFC. Only fields from 0x1F00 on make sense through this pointer.
    const CharacterRecord *copy = (const CharacterRecord *)(image + SAVE_TAIL_COPY - SAVE_TAIL);
    // The record in memory must still carry the checksum of its last save. Renewing it during play
    // would make this test refuse the member's own file.
    if (copy->checksum != record->checksum) return DEPOT_NOT_THIS_RECORD;
    CharacterRecord *written = (CharacterRecord *)(image + SAVE_RECORD);
    // The checksum is worked out on the image's copy, so `prepared` stays unchanged even when it
    // is the record in memory.
    memcpy(written, prepared, sizeof *written);
    written->checksum = RecordChecksum((const uint8_t *)written);
    if (store) memcpy(image + SAVE_ITEM_STORE, store, SAVE_STORE_ITEMS * ITEM_RECORD_SIZE);
    // Copied after the checksum is set, so that the next save finds the matching value here.
    memcpy(image + SAVE_TAIL_COPY, (const uint8_t *)written + SAVE_TAIL, SAVE_TAIL_SIZE);
    CollectItemNames((ItemNameList *)(image + SAVE_NAME_LIST), named, namedCount);
    int result = ReplaceSave(name, image);
    if (result == DEPOT_OK) memcpy(record, written, sizeof *record);
    return result;
}

int WriteDepotSave(int member, const ItemRecord depot[SAVE_STORE_ITEMS], const ItemRecord *work, int workCount)
{
    // The record in memory serves as the prepared one, so its current state is what gets saved.
    return WriteMemberSave(member, MemberCharacterRecord(member & 3), depot, work, workCount);
}
