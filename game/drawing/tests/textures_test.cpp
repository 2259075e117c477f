// TIM images and item icons into video memory, on images built here.
#include "tessel_test.h"
#include "base/combat_record.h"
#include "base/data_block.h"
#include "base/memory_map.h"
#include "drawing/textures.h"
#include "quit.h"
#include <string.h>

namespace {

// Video memory is one array of 16-bit pixels, 1024 to a row. A 4-bit image packs four texels into
// each of them, so widths here count these pixels and not texels.
uint16_t Vram(int x, int y) { return EmulatedVram[y * 1024 + x]; }

// A TIM of the mode in the staging area, as the archive reader leaves it:
// colour table of clutW x clutH entries (modes 0, 1), pixels w x h
// video-memory pixels at (x, y).
uint32_t *StageTim(int mode, int x, int y, int w, int h, int clutW = 0, int clutH = 0)
{
    std::vector<uint8_t> tim;
    auto put32 = [&](uint32_t v) { tim.insert(tim.end(), (uint8_t *)&v, (uint8_t *)&v + 4); };
    auto put16 = [&](uint16_t v) { tim.insert(tim.end(), (uint8_t *)&v, (uint8_t *)&v + 2); };
    put32(0x10);
    // The low bits give the pixel mode, and bit 3 says that a colour table block comes before the
    // image block.
    put32(mode | (clutW ? 8 : 0));
    if (clutW) {
        // A block's length counts its own 12-byte header: 16 x 1 entries give 12 + 32 = 44.
        // TimPixels relies on this to step over the table.
        put32(12 + 2 * clutW * clutH);
        // The file places its table at (0, 480), a row that the tests don't expect, so a loader
        // that took the table's place from the file would fail them.
        put16(0), put16(480), put16((uint16_t)clutW), put16((uint16_t)clutH);
        for (int i = 0; i < clutW * clutH; i++) {
            put16((uint16_t)(0x1000 + i * 3));
        }
    }
    put32(12 + 2 * w * h);
    put16((uint16_t)x), put16((uint16_t)y), put16((uint16_t)w), put16((uint16_t)h);
    for (int i = 0; i < w * h; i++) {
        put16((uint16_t)(0x4000 + i * 7 + mode));
    }
    uint8_t *staging = GameMemory(MEM_TEXTURE_STAGING);
    // Clearing the area first gives known bytes behind the image. A short colour table goes up as
    // a full row of 256 entries, and with a small image that read runs past the end of the file.
    memset(staging, 0, 0x10000);
    memcpy(staging, tim.data(), tim.size());
    return (uint32_t *)staging;
}

// The 20 bytes are the 8-byte file header and the 12-byte header of the table block.
const uint16_t *TimClut(uint32_t *tim) { return (const uint16_t *)((uint8_t *)tim + 20); }
const uint16_t *TimPixels(uint32_t *tim)
{
    uint8_t *p = (uint8_t *)tim + 8;
    if (tim[1] & 8) {
        p += *(uint32_t *)p;
    }
    return (const uint16_t *)(p + 12);
}

class Textures : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 1024 * 512; i++) {
            // A fill value that marks pixels no upload has touched; the tests look for it next to
            // the places written.
            EmulatedVram[i] = 0xABCD;
        }
        memset(GameMemory(MEM_COLOUR_MIRROR), 0xEE, 0x2000 + 0x1000);  // mirror and the grid behind
        // Start values the loader has to replace, so a page or colour word it leaves alone is
        // noticed.
        words_ = {0xFFFF, 0xFFFF};
    }
    bool PixelsAt(uint32_t *tim, int x, int y, int w, int h)
    {
        const uint16_t *p = TimPixels(tim);
        for (int row = 0; row < h; row++) {
            for (int col = 0; col < w; col++) {
                if (Vram(x + col, y + row) != p[row * w + col]) {
                    return false;
                }
            }
        }
        // The pixel just right of the image and the one just below it must still hold the fill
        // value, which catches an upload that is too wide or too tall.
        return Vram(x + w, y) == 0xABCD && Vram(x, y + h) == 0xABCD;
    }
    bool MirrorRowUntouched(int row)
    {
        const uint8_t *mirror = GameMemory(MEM_COLOUR_MIRROR) + row * 512;
        for (int i = 0; i < 512; i++) {
            if (mirror[i] != 0xEE) {
                return false;
            }
        }
        return true;
    }
    TextureWord words_;
};

}  // namespace

TEST_F(Textures, ShortColourTableGoesUpAsAWholeRowAndIntoTheMirror)
{
    uint32_t *tim = StageTim(0, 0, 0, 16, 32, 16, 1);
    // Page 5 starts at x 5 * 64 = 320, the last argument counts steps of 64 rows, and table row 2
    // is row 448 + 2 = 450.
    LoadTextureImage(tim, &words_, ImageDescriptor(5, 2, 1));
    EXPECT_TRUE(PixelsAt(tim, 320, 64, 16, 32));
    // 16 colours make a row of 256: the image data behind the table follows.
    const uint16_t *table = TimClut(tim);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(Vram(i, 450), table[i]) << i;
    }
    EXPECT_EQ(Vram(0, 449), 0xABCD);
    EXPECT_EQ(Vram(0, 451), 0xABCD);
    EXPECT_EQ(memcmp(GameMemory(MEM_COLOUR_MIRROR) + 2 * 512, table, 512), 0);
    EXPECT_TRUE(MirrorRowUntouched(1));
    EXPECT_TRUE(MirrorRowUntouched(3));
    EXPECT_EQ(words_.page, 0x205);          // page 5, 4-bit
    EXPECT_EQ(words_.clut, 450 << 6);
}

TEST_F(Textures, PlacesAndPageWords)
{
    // The page word is 0x200 plus the mode shifted left by 7 plus the page: mode 1 on page 19
    // gives 0x293. In the third row the place comes from the file, and (704, 300) lies on page 11
    // + 16 = 27. Only table rows 0 to 15 have a mirror, so row 20 leaves it alone.
    struct {
        int mode, timX, timY, w, h, clutW;
        uint32_t descriptor;
        int x, y;
        uint16_t page, clut;
        int mirrorRow;  // -1: none
    } cases[] = {
        {1, 0, 0, 32, 64, 256, ImageDescriptor(16 + 3, 20, 0), 192, 256, 0x293, 468 << 6, -1},
        {2, 0, 0, 32, 32, 0, ImageDescriptor(7, 0, 2), 448, 128, 0x307, 448 << 6, -1},
        {0, 704, 300, 8, 16, 16, ImageDescriptor(PAGE_CODE_OWN, 3, 2), 704, 300, 0x21B, 451 << 6, 3},
        {1, 0, 0, 8, 8, 256, ImageDescriptor(15, 15, 3), 960, 192, 0x28F, 463 << 6, 15},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.page);
        // Runs the set-up again for each case, since the checks for untouched pixels and mirror
        // rows need fresh fill values.
        SetUp();
        uint32_t *tim = StageTim(c.mode, c.timX, c.timY, c.w, c.h, c.clutW, 1);
        LoadTextureImage(tim, &words_, c.descriptor);
        EXPECT_TRUE(PixelsAt(tim, c.x, c.y, c.w, c.h));
        EXPECT_EQ(words_.page, c.page);
        EXPECT_EQ(words_.clut, c.clut);
        for (int row = 0; row < 16; row++) {
            EXPECT_EQ(MirrorRowUntouched(row), row != c.mirrorRow) << row;
        }
        if (!c.clutW) {
            EXPECT_EQ(Vram(0, 448), 0xABCD);  // no table, no upload
        }
    }
}

TEST_F(Textures, TableOfTwoRowsInTheLastMirrorRowStopsAtTheMirror)
{
    // The mirror has 16 rows of 512 bytes and the first table row fills the last of them. The
    // second row must still reach video memory at row 464 but must not be copied, as it would land
    // in the grid.
    uint32_t *tim = StageTim(1, 0, 0, 8, 8, 256, 2);
    LoadTextureImage(tim, &words_, ImageDescriptor(2, 15, 0));
    const uint16_t *table = TimClut(tim);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(Vram(i, 463), table[i]);
        EXPECT_EQ(Vram(i, 464), table[256 + i]);
    }
    EXPECT_EQ(memcmp(GameMemory(MEM_COLOUR_MIRROR) + 15 * 512, table, 512), 0);
    const uint8_t *grid = GameMemory(MEM_MAP_OBJECT_GRID);
    for (int i = 0; i < 0x1000; i++) {
        ASSERT_EQ(grid[i], 0xEE) << "the map-object grid behind the mirror at " << i;
    }
}

namespace {

// Item records: a 16-colour table at 320 and a 6 x 24 icon at 352.
void FillItem(uint8_t *record, int seed)
{
    // The 640 bytes are 320 of item data, 32 for the table of 16 colours and 288 for the icon of 6
    // x 24 words.
    memset(record, 0, 640);
    record[0] = 1;
    for (int i = 1; i < 320; i++) {
        record[i] = (uint8_t)(seed + i);
    }
    // Seeds are 1000 apart and an item uses 160 values, so no two items share a colour or icon
    // word and a mixed-up upload can't pass.
    for (int i = 0; i < 16 + 144; i++) {
        ((uint16_t *)(record + 320))[i] = (uint16_t)(seed * 1000 + i);
    }
}

bool IconAt(const uint8_t *record, int clutX, int clutY, int iconX, int iconY)
{
    const uint16_t *table = (const uint16_t *)(record + 320), *icon = (const uint16_t *)(record + 352);
    for (int i = 0; i < 16; i++) {
        if (Vram(clutX + i, clutY) != table[i]) {
            return false;
        }
    }
    for (int row = 0; row < 24; row++) {
        for (int col = 0; col < 6; col++) {
            if (Vram(iconX + col, iconY + row) != icon[row * 6 + col]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST_F(Textures, MapItemIconsAndTheItemTable)
{
    uint8_t *iconBlock = GameMemory(MEM_MODEL_AREA);
    uint32_t *words = (uint32_t *)iconBlock;
    const int count = 12;
    words[0] = count;
    for (int i = 0; i < count; i++) {
        // The records lie in memory in the opposite order to their list, so the code has to follow
        // the offsets and can't just step through the block.
        words[1 + i] = 0x100 + (count - 1 - i) * 640;  // from the block
        FillItem(iconBlock + words[1 + i], i);
    }
    uint8_t *table = GameMemory(0xE8000);
    BlockChain[BLOCK_LEVELS] = table;
    UploadMapItemIcons(iconBlock);
    for (int i = 0; i < count; i++) {
        const uint8_t *record = iconBlock + 0x100 + (count - 1 - i) * 640;
        // The upload turns the offsets in the list into addresses in place, so the expected record
        // is worked out afresh here.
        EXPECT_EQ(words[1 + i], (uint32_t)(uintptr_t)record);
        // Tables go 16 to a row and icons 10 to a row. Item 11 has its table at (176, 476) and its
        // icon at (390, 376).
        EXPECT_TRUE(IconAt(record, (i & 15) * 16, 476 + i / 16, 384 + (i % 10) * 6, 352 + (i / 10) * 24)) << i;
        EXPECT_EQ(memcmp(table + i * 320, record, 320), 0) << i;
    }
    EXPECT_EQ(MapItemTable, table);
    EXPECT_EQ(MapItemTableEnd, table + count * 320);
    EXPECT_EQ(MapIconWords.page, 534);
    // Row 476 times 64 is 0x7700, the colour word of the first item's table.
    EXPECT_EQ(MapIconWords.clut, 0x7700);
}

TEST_F(Textures, AnItemTablePastTheChainIsRefused)
{
    uint8_t *iconBlock = GameMemory(MEM_MODEL_AREA);
    uint32_t *words = (uint32_t *)iconBlock;
    words[0] = 3;
    for (int i = 0; i < 3; i++) {
        words[1 + i] = 0x100 + i * 640;
        FillItem(iconBlock + words[1 + i], i);
    }
    uint8_t *members = GameMemory(MEM_MEMBER_BLOCKS);
    memset(members, 0x77, 64);
    // The table would start 644 bytes before the member blocks. Two records of 320 bytes fit and
    // the third would run into the members' data, so the upload must refuse.
    BlockChain[BLOCK_LEVELS] = members - 2 * 320 - 4;
    // Answers the message box with OK, so the test doesn't wait for a user.
    BoxAnswerer answerer({IDOK});
    EXPECT_THROW(UploadMapItemIcons(iconBlock), QuitException);
    std::vector<SeenBox> seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Erreur");
    EXPECT_NE(seen[0].text.find("ORVEL.ALL"), std::string::npos) << seen[0].text;
    // The refusal has to come before anything is copied over the members, not after.
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(members[i], 0x77);
    }
}

TEST_F(Textures, PartyItemIcons)
{
    for (int member = 0; member < 4; member++) {
        for (int slot = 0; slot < 10; slot++) {
            // Every slot starts empty, so only the two items filled below may be uploaded.
            memset(MemberBlock(member) + 0x300 + slot * 640, 0, 640);
        }
    }
    uint8_t *a = MemberBlock(2) + 0x300 + 7 * 640, *b = MemberBlock(0) + 0x300;
    FillItem(a, 5);
    FillItem(b, 9);
    UploadPartyItemIcons();
    // Member 2, slot 7: the table is at x 7 * 16 = 112 in row 497 + 2, and the icon at x 384 + 7 *
    // 6 = 426, y 256 + 2 * 24 = 304.
    EXPECT_TRUE(IconAt(a, 7 * 16, 499, 384 + 42, 256 + 48));
    EXPECT_TRUE(IconAt(b, 0, 497, 384, 256));
    EXPECT_EQ(Vram(16, 497), 0xABCD);   // an empty slot uploads nothing
    EXPECT_EQ(Vram(390, 256), 0xABCD);
    EXPECT_EQ(PartyIconWords.page, 534);
    EXPECT_EQ(PartyIconWords.clut, 0x7C40);
}
