// Item icons: 24 x 24 four-bit icons with a 16-colour table, uploaded into
// the icon page (texture page word 534, x 384, y 256).
#include "drawing/textures.h"
#include "base/archive.h"
#include "base/combat_record.h"
#include "base/data_block.h"
#include "base/party_records.h"
#include "console/graphics.h"
#include <string.h>

TextureWord MapIconWords;
TextureWord PartyIconWords;
uint8_t *MapItemTable;
uint8_t *MapItemTableEnd;

enum : uint16_t {
    ICON_PAGE = 534,
    ICON_X = 384,
    MAP_ICON_Y = 352,
    MAP_CLUT_ROW = 476,
    PARTY_ICON_Y = 256,
    PARTY_CLUT_ROW = 497,
};

// The record's colour table (16 x 1) and icon (6 x 24); the party's uploads
// each wait for the drawing first.
static void UploadIcon(const uint8_t *record, int clutX, int clutY, int iconX, int iconY, bool sync)
{
    Rect16 clut = {(int16_t)clutX, (int16_t)clutY, 16, 1};
    Rect16 icon = {(int16_t)iconX, (int16_t)iconY, 6, 24};
    if (sync) {
        DrawSync(0);
    }
    PS_LoadImage(&clut, record + ITEM_PALETTE);
    if (sync) {
        DrawSync(0);
    }
    PS_LoadImage(&icon, record + ITEM_ICON);
}

// The block: u32 count n, then n offsets (from the block) of 640-byte item
// records.  The first 320 bytes of each go to the map's item table at the
// end of the block chain.
void UploadMapItemIcons(uint8_t *iconBlock)
{
    uint32_t *words = (uint32_t *)iconBlock;
    uint32_t count = words[0];
    uint8_t *table = BlockChain[BLOCK_LEVELS];
    if (count > (uint32_t)(GameMemory(MEM_BLOCK_CHAIN_END) - table) / ITEM_DATA_SIZE) {
        DataError(ArchivePath());  // the table would overwrite the party's blocks
    }
    for (uint32_t i = 0; i < count; i++) {
        words[1 + i] += (uint32_t)(uintptr_t)iconBlock;
        const uint8_t *record = (const uint8_t *)(uintptr_t)words[1 + i];
        UploadIcon(record, (i & 15) * 16, MAP_CLUT_ROW + i / 16, ICON_X + (i % 10) * 6, MAP_ICON_Y + (i / 10) * 24,
                   false);
        memcpy(table + i * ITEM_DATA_SIZE, record, ITEM_DATA_SIZE);
    }
    MapItemTable = table;
    MapItemTableEnd = table + count * ITEM_DATA_SIZE;
    MapIconWords = {ICON_PAGE, MAP_CLUT_ROW << 6};
}

ItemRecord *MapItemRecord(int n)
{
    uint8_t *record = MapItemTable && n >= 0 ? MapItemTable + n * ITEM_DATA_SIZE : nullptr;
    return record && record + ITEM_DATA_SIZE <= MapItemTableEnd ? (ItemRecord *)record : nullptr;
}

void UploadPartyItemIcons()
{
    for (int member = 0; member < 4; member++) {
        for (int slot = 0; slot < MEMBER_ITEM_COUNT; slot++) {
            const uint8_t *record = MemberBlock(member) + MEMBER_ITEMS + slot * ITEM_RECORD_SIZE;
            if (!record[ITEM_PRESENT]) {
                continue;
            }
            UploadIcon(record, slot * 16, PARTY_CLUT_ROW + member, ICON_X + slot * 6, PARTY_ICON_Y + member * 24, true);
        }
    }
    PartyIconWords = {ICON_PAGE, PARTY_CLUT_ROW << 6};
}
