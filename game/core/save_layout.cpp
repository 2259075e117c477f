/*
 * Moves a member's data between memory and its card file. StorePersistentState gathers the game's
 * variables into the member block, and WriteDepotSave later puts that block, the depot and newly
 * met item names into an image of the existing file. The checksum word ties block and file
 * together: the image is written back only if the file's copy of that word matches the one in
 * memory. Callers should store the persistent state first, since WriteDepotSave takes the block as
 * it stands.
 */
#include "core/save_layout.h"
#include <stdio.h>
#include <string.h>
#include "core/event_scripts.h"
#include "platform/card.h"

static_assert(SAVE_DEPOT + DEPOT_ITEMS * ITEM_RECORD_SIZE <= SAVE_DEPOT + DEPOT_BYTES, "the depot's items fit");
static_assert(SAVE_BLOCK_COPY == SAVE_DEPOT + DEPOT_BYTES, "the copy follows the depot's bytes");
// The variable blocks end at 0x1F00, just before the place bytes that StorePersistentState writes.
static_assert(MEMBER_PERSISTENT + 8 * VARIABLE_BLOCK_BYTES == 0x1F00, "eight variable blocks");

// Bytes count as signed, so 0xFF adds -1. The sum stops before the checksum word, so storing the
// result there does not alter it.
int32_t MemberChecksum(const uint8_t *block)
{
    int32_t sum = 0;
    for (int i = 0; i < MEMBER_CHECKSUM; i++) sum += (int8_t)block[i];
    return sum;
}

// The answer points to one static buffer that the next call overwrites, whichever member it is
// for. The added zero ends a name that fills all 20 bytes.
const char *MemberSaveName(int member)
{
    static char name[21];
    memcpy(name, MemberBlock(member & 3) + MEMBER_SAVE_NAME, 20);
    name[20] = 0;
    return name;
}

// Opens the named file of the card; -1 when it cannot be.
static int OpenSave(const char *name, uint32_t mode)
{
    SetCardFileName(name);
    return CardFileOpen(CardPath, mode);
}

static bool ReadPart(int handle, void *buffer, int offset, int length)
{
    return CardFileRead(handle, buffer, offset, length) >= 0;
}

int ReadDepotItems(int member, ItemRecord depot[DEPOT_ITEMS])
{
    int handle = OpenSave(MemberSaveName(member), CARD_OPEN_READ);
    if (handle < 0) return DEPOT_CARD_FAILED;
    bool read = ReadPart(handle, depot, SAVE_DEPOT, DEPOT_ITEMS * ITEM_RECORD_SIZE);
    CardFileClose(handle);
    return read ? DEPOT_OK : DEPOT_CARD_FAILED;
}

void StorePersistentState(uint8_t *block, int area, int map, int savePoint)
{
    uint8_t *const blocks[8] = {FlagBlock, WorkBlock, TempBlock, ItemBlock,
                                FlagBlockCopy, WorkBlockCopy, TempBlockCopy, ItemBlockCopy};
    // The order of the array is the file layout: live blocks first, then their copies, 64 bytes
    // apiece. The block's checksum is not updated here; WriteDepotSave recomputes it.
    for (int i = 0; i < 8; i++) memcpy(block + MEMBER_PERSISTENT + i * VARIABLE_BLOCK_BYTES, blocks[i], VARIABLE_BLOCK_BYTES);
    block[MEMBER_SAVED_AREA - 1] = 0;
    block[MEMBER_SAVED_AREA] = (uint8_t)area;
    block[MEMBER_SAVED_AREA + 1] = (uint8_t)map;
    block[MEMBER_SAVED_AREA + 2] = (uint8_t)savePoint;
}

// A name is the first 16 bytes of an item record, compared as raw bytes. Items that are absent,
// unidentified or marked unregistered are passed over. Since listed grows as names are added, two
// equal items in one call are entered once.
void RegisterItemNames(uint8_t registry[REGISTRY_BYTES], const ItemRecord *items, int count)
{
    int listed = 0;
    while (listed < REGISTRY_NAMES && registry[listed * ITEM_NAME_BYTES]) listed++;
    for (int i = 0; i < count && listed < REGISTRY_NAMES; i++) {
        const ItemRecord &item = items[i];
        if (!item.present || !(item.itemFlags & ITEM_IDENTIFIED) || (item.itemFlags & ITEM_UNREGISTERED)) continue;
        bool known = false;
        for (int n = 0; n < listed && !known; n++) {
            known = memcmp(&registry[n * ITEM_NAME_BYTES], &item, ITEM_NAME_BYTES) == 0;
        }
        if (known) continue;
        memcpy(&registry[listed * ITEM_NAME_BYTES], &item, ITEM_NAME_BYTES);
        listed++;
        // Moves the ending 0 byte behind the new name. A full registry has no room for it, so
        // readers must also stop at REGISTRY_NAMES.
        if (listed < REGISTRY_NAMES) registry[listed * ITEM_NAME_BYTES] = 0;
    }
}

// The new image goes to a file beside the save; only a whole written image
// takes the save's place.
static int ReplaceSave(const char *name, const uint8_t *image)
{
    char temporary[24];
    snprintf(temporary, sizeof temporary, "%.15s.new", name);
    int handle = OpenSave(temporary, CARD_OPEN_CREATE | (SAVE_IMAGE_BYTES / CARD_BLOCK_SIZE) << 16);
    // The create open just makes the file, with its size in card blocks in the mode's upper half.
    // Its failure is not tested; the open for writing decides.
    if (handle >= 0) CardFileClose(handle);
    handle = OpenSave(temporary, CARD_OPEN_WRITE);
    if (handle < 0) return DEPOT_CARD_FAILED;
    bool written = CardFileWrite(handle, image, 0, SAVE_IMAGE_BYTES) >= 0;
    CardFileClose(handle);
    char from[64], to[64];
    // SetCardFileName changes the shared CardPath, so each full path is copied out before the next
    // name is set.
    SetCardFileName(temporary);
    snprintf(from, sizeof from, "%s", CardPath);
    SetCardFileName(name);
    snprintf(to, sizeof to, "%s", CardPath);
    // After a failed write the partial new file is removed and the existing save has not been
    // touched.
    if (!written) {
        erase(from);
        return DEPOT_CARD_FAILED;
    }
    erase(to);
    return PS_rename(from, to) ? DEPOT_OK : DEPOT_CARD_FAILED;
}

int WriteDepotSave(int member, const ItemRecord depot[DEPOT_ITEMS], const ItemRecord *work, int workCount)
{
    static uint8_t image[SAVE_IMAGE_BYTES];
    char name[21];
    // The name is copied because it is needed again at the end, and MemberSaveName's buffer is
    // shared.
    strcpy(name, MemberSaveName(member));
    int handle = OpenSave(name, CARD_OPEN_READ);
    if (handle < 0) return DEPOT_CARD_FAILED;
    bool read = ReadPart(handle, image, 0, SAVE_IMAGE_BYTES);
    CardFileClose(handle);
    if (!read) return DEPOT_CARD_FAILED;
    uint8_t *block = MemberBlock(member & 3);
    int32_t copied, carried;
    memcpy(&copied, image + SAVE_BLOCK_COPY + BLOCK_COPY_BYTES - 4, 4);
    memcpy(&carried, block + MEMBER_CHECKSUM, 4);
    // This must come before the checksum is recomputed: the file still holds the value from its
    // last write, and the block's new sum would differ after any change.
    if (copied != carried) return DEPOT_NOT_THIS_RECORD;
    // The new sum goes into the block before both copies are taken, so the member block and the
    // 256-byte copy in the image end with the same word, and the next write finds them matching.
    int32_t checksum = MemberChecksum(block);
    memcpy(block + MEMBER_CHECKSUM, &checksum, 4);
    memcpy(image + SAVE_MEMBER_BLOCK, block, MEMBER_BLOCK_SIZE);
    memcpy(image + SAVE_DEPOT, depot, DEPOT_ITEMS * ITEM_RECORD_SIZE);
    memcpy(image + SAVE_BLOCK_COPY, block + MEMBER_BLOCK_SIZE - BLOCK_COPY_BYTES, BLOCK_COPY_BYTES);
    RegisterItemNames(image + SAVE_REGISTRY, work, workCount);
    return ReplaceSave(name, image);
}
