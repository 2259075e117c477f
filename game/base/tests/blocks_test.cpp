// Relocation of data blocks, model and motion sets, texture scrolling and
// colour cycling, on blocks built here in MainMem.
#include "tessel_test.h"
#include "base/data_block.h"
#include "base/memory_map.h"
#include "base/models.h"
#include "base/object_helpers.h"
#include "drawing/textures.h"
#include <functional>
#include <string.h>

namespace {

uint32_t Address(const void *p) { return (uint32_t)(uintptr_t)p; }

// A block at MainMem + 0xE0000: data area 0x120 in, list area 0x30 into it.
class Blocks : public ::testing::Test {
protected:
    enum { DATA = 0x120, LIST = 0x30, BLOCK_SIZE = 0x1000 };
    void SetUp() override
    {
        block_ = GameMemory(MEM_BLOCK_CHAIN);
        memset(block_, 0, BLOCK_SIZE);
        Word(0) = DATA;
        Word(4) = LIST;
    }
    uint32_t &Word(uint32_t offset) { return *(uint32_t *)(block_ + offset); }
    uint32_t &DataWord(uint32_t offset) { return Word(DATA + offset); }
    void Slot(uint32_t slotOffset, uint32_t dataOffset) { Word(slotOffset) = dataOffset; }
    uint8_t *Data(uint32_t offset) { return block_ + DATA + offset; }
    uint32_t ListOffsetOf(uint32_t dataOffset) { return dataOffset - LIST; }
    DataBlock *Block() { return (DataBlock *)block_; }
    uint8_t *block_;
};

}  // namespace

TEST_F(Blocks, SlotsBecomeAddressesAndListsAreWalkedByStride)
{
    // Slot 0 (stride 8): two entries naming items behind and before the list area.
    Slot(0x10, 0x40);
    DataWord(0x40) = ListOffsetOf(0x200);
    DataWord(0x44) = 0x00050102;            // descriptor: not relocated
    DataWord(0x48) = ListOffsetOf(0x08);    // in front of the list area: a negative offset
    DataWord(0x4C) = 7;
    // Slot 11 (stride 20).
    Slot(0x3C, 0x60);
    DataWord(0x60) = ListOffsetOf(0x300);
    DataWord(0x64) = 0x11111111;
    DataWord(0x74) = ListOffsetOf(0x310);
    DataWord(0x78) = 0x22222222;
    // Slot 12 is no list: its words stay.
    Slot(0x40, 0xA0);
    DataWord(0xA0) = 0x1234;
    // Slot 24 (stride 4), texts.
    Slot(0x70, 0xB0);
    DataWord(0xB0) = ListOffsetOf(0x400);
    DataWord(0xB4) = ListOffsetOf(0x410);
    ASSERT_TRUE(RelocateDataBlock(Block(), BLOCK_SIZE));

    uint32_t data = Address(block_ + DATA), list = data + LIST;
    EXPECT_EQ(Block()->slots[0], data + 0x40);
    EXPECT_EQ(Block()->slots[5], data);      // unused slots: the data area's start
    EXPECT_EQ(Block()->slots[59], data);
    EXPECT_EQ(DataWord(0), 0u);              // the sentinel their walks meet
    EXPECT_EQ(DataWord(0x40), data + 0x200);
    EXPECT_EQ(DataWord(0x44), 0x00050102u);
    EXPECT_EQ(DataWord(0x48), data + 0x08);
    EXPECT_EQ(DataWord(0x4C), 7u);
    EXPECT_EQ(DataWord(0x50), 0u);
    EXPECT_EQ(DataWord(0x60), list + 0x300 - LIST);
    EXPECT_EQ(DataWord(0x64), 0x11111111u);
    EXPECT_EQ(DataWord(0x74), data + 0x310);
    EXPECT_EQ(DataWord(0x78), 0x22222222u);
    EXPECT_EQ(DataWord(0xA0), 0x1234u);
    EXPECT_EQ(DataWord(0xB0), data + 0x400);
    EXPECT_EQ(DataWord(0xB4), data + 0x410);

    EXPECT_EQ(ListLength(Block(), SLOT_TEXTURES, 8), 2);
    EXPECT_EQ(ListLength(Block(), SLOT_TEXTS, 4), 2);
    EXPECT_EQ(ListLength(Block(), SLOT_ENTRIES, 4), 0);
    EXPECT_EQ(ListAddress(Block(), SLOT_TEXTS, 1, 4), Data(0x410));
    EXPECT_EQ(BlockSlot(Block(), SLOT_SPRITE_SHEETS), Data(0));
}

TEST_F(Blocks, FixUpTableNamesThirtySevenListSlots)
{
    int lists = 0, eights = 0;
    for (int i = 0; i < FIXUP_COUNT; i++) {
        lists++;
        eights += FixUpTable[i].stride == 8;
        EXPECT_LT(FixUpTable[i].slot, BLOCK_SLOTS);
    }
    EXPECT_EQ(lists, 37);
    EXPECT_EQ(eights, 11);
    EXPECT_EQ(FixUpTable[11].slot, 11);
    EXPECT_EQ(FixUpTable[11].stride, 20);
    EXPECT_EQ(FixUpTable[FIXUP_COUNT].slot + FixUpTable[FIXUP_COUNT].stride, 0);
}

// A damaged block is refused before any entry outside it is read or changed.
TEST_F(Blocks, DamagedBlocksAreRefused)
{
    const uint32_t lastWord = BLOCK_SIZE - 4 - DATA;  // the block's last word, from the data area
    struct Case {
        const char *name;
        uint32_t size;
        std::function<void()> damage;
    } cases[] = {
        {"shorter than its header", 0xFC, [] {}},
        {"data area past the end", BLOCK_SIZE, [&] { Word(0) = BLOCK_SIZE + 4; }},
        {"list slot past the end", BLOCK_SIZE, [&] { Slot(0x10, BLOCK_SIZE); }},
        {"list slot far away", BLOCK_SIZE, [&] { Slot(0x10, 0x7FFFFF00); }},
        {"list slot before the block", BLOCK_SIZE, [&] { Slot(0x10, (uint32_t)-(int32_t)DATA - 8); }},
        {"list without its end", BLOCK_SIZE, [&] {
             Slot(0x70, lastWord - 8);
             DataWord(lastWord - 8) = DataWord(lastWord - 4) = DataWord(lastWord) = 1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.damage();
        const uint32_t after = *(uint32_t *)(block_ + BLOCK_SIZE);
        EXPECT_FALSE(RelocateDataBlock(Block(), c.size));
        EXPECT_EQ(*(uint32_t *)(block_ + BLOCK_SIZE), after);
    }
    // A list that ends in the block's last word is whole.
    SetUp();
    Slot(0x70, lastWord - 4);
    DataWord(lastWord - 4) = 1;
    EXPECT_TRUE(RelocateDataBlock(Block(), BLOCK_SIZE));
}

TEST_F(Blocks, ColourCyclesRotateTheMirror)
{
    uint16_t *mirror = (uint16_t *)GameMemory(MEM_COLOUR_MIRROR);
    for (int i = 0; i < 16 * 256; i++) {
        mirror[i] = (uint16_t)(i + 1);
    }
    memset(GameMemory(MEM_MAP_OBJECT_GRID), 0, 64);
    Slot(0x64, 0x40);
    DataWord(0x40) = ListOffsetOf(0x100);
    DataWord(0x44) = 2;       // mirror row 2
    DataWord(0x48) = ListOffsetOf(0x200);
    DataWord(0x4C) = 16;      // past the mirror
    DataWord(0x100) = 1 | 4 << 8 | 3 << 16;        // colours 16-19 every 3 frames
    DataWord(0x104) = 3 | 1 << 8 | 2 << 16;        // one colour: only the counter
    DataWord(0x108) = 5 | 2 << 8 | 0 << 16 | 254u << 24;  // period 0: counts round
    DataWord(0x200) = 0 | 200 << 8 | 1 << 16;
    ASSERT_TRUE(RelocateDataBlock(Block(), BLOCK_SIZE));
    auto colours = [&](int row, int first) {
        return std::vector<uint16_t>(mirror + row * 256 + first, mirror + row * 256 + first + 4);
    };
    const std::vector<uint16_t> original = colours(2, 16);
    CyclePaletteAnimations(Block());
    CyclePaletteAnimations(Block());
    EXPECT_EQ(colours(2, 16), original);
    EXPECT_EQ(DataWord(0x100) >> 24, 2u);
    CyclePaletteAnimations(Block());
    EXPECT_EQ(colours(2, 16), std::vector<uint16_t>({original[1], original[2], original[3], original[0]}));
    EXPECT_EQ(DataWord(0x100), 1u | 4 << 8 | 3 << 16);  // counter back to 0
    EXPECT_EQ(mirror[2 * 256 + 20], 2 * 256 + 20 + 1);   // the run ends at its length
    EXPECT_EQ(mirror[2 * 256 + 15], 2 * 256 + 15 + 1);
    EXPECT_EQ(mirror[2 * 256 + 48], 2 * 256 + 48 + 1);   // length 1: nothing moves
    EXPECT_EQ(DataWord(0x104) >> 24, 1u);
    EXPECT_EQ(DataWord(0x108) >> 24, 1u);                // 254, 255, 0, 1
    EXPECT_EQ(DataWord(0x200) >> 24, 0u);                // period 1 turns every frame
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(GameMemory(MEM_MAP_OBJECT_GRID)[i], 0) << "the run past the mirror moved nothing";
    }
}

namespace {

// Two models of a set: A with a table of 2, no cell table, a face list and
// two faces of each half of the face kinds; B with a cell table only.
struct ModelSetImage {
    uint32_t count = 2;
    uint32_t offsets[2] = {};
    uint32_t descriptors[2] = {0x0000100, 0x40000000};
    struct Model {
        ModelHeader header;
        uint8_t faces[4][16];
        uint32_t table[2];
        uint32_t list[3];
        uint16_t faceList[3];
        uint16_t pad;
        uint32_t cells[1024];
    } models[2];
};

}  // namespace

TEST_F(Blocks, ModelSetsAreRelocatedPreparedAndShifted)
{
    ModelSetImage *set = (ModelSetImage *)GameMemory(MEM_MODEL_AREA);
    *set = ModelSetImage();
    static_assert(offsetof(ModelSetImage, models) == 4 + 2 * 8, "models right behind the descriptors");
    set->offsets[0] = 0;  // from the end of the descriptor array
    set->offsets[1] = sizeof(ModelSetImage::Model);
    ModelSetImage::Model &a = set->models[0], &b = set->models[1];
    a.header.tableCount = 2;
    a.header.count08 = 7;
    a.header.count0A = 3;
    a.header.faceKinds[0] = 1;
    a.header.faceKinds[3] = 1;
    a.header.faceKinds[4] = 1;
    a.header.faceKinds[6] = 1;
    a.header.faces = offsetof(ModelSetImage::Model, faces);
    a.header.array24 = 0x40;
    a.header.table = offsetof(ModelSetImage::Model, table);
    a.table[0] = 0x10;
    a.table[1] = 0x20;
    a.header.list = offsetof(ModelSetImage::Model, list);
    a.list[0] = offsetof(ModelSetImage::Model, faceList);
    a.list[1] = 0;
    a.list[2] = MODEL_LIST_END;
    for (int f = 0; f < 4; f++) {
        for (int c = 0; c < 4; c++) {
            a.faces[f][8 + 2 * c] = (uint8_t)(10 * f + c);        // u
            a.faces[f][9 + 2 * c] = (uint8_t)(0x30 + 10 * f + c); // v
        }
    }
    b.header.cells = offsetof(ModelSetImage::Model, cells);
    for (int i = 0; i < 1024; i++) {
        b.cells[i] = i ? 0x100 + i : 0;
    }
    uint32_t entry[2] = {0x12345678, 0x00004000};  // the list entry: its descriptor is ORed in
    uint32_t *models = nullptr;
    EXPECT_EQ(RelocateModelSet((uint32_t *)set, entry, &models), 2);
    EXPECT_EQ(models, set->offsets);
    EXPECT_EQ(set->offsets[0], Address(&a));
    EXPECT_EQ(set->offsets[1], Address(&b));
    EXPECT_EQ(a.header.descriptor, 0x4100u);
    EXPECT_EQ(b.header.descriptor, 0x40004000u);
    EXPECT_EQ(set->descriptors[0], 0x4100u);
    EXPECT_EQ(a.header.faces, Address(a.faces));
    EXPECT_EQ(a.header.array24, Address(&a) + 0x40);
    EXPECT_EQ(a.header.array2C, Address(&a));
    EXPECT_EQ(a.header.table, Address(a.table));
    EXPECT_EQ(a.table[0], Address(&a) + 0x10);
    EXPECT_EQ(a.table[1], Address(&a) + 0x20);
    EXPECT_EQ(a.header.cells, 0u);            // no cell table
    EXPECT_EQ(a.header.list, Address(a.list));
    EXPECT_EQ(a.list[0], Address(a.faceList));
    EXPECT_EQ(a.list[1], 0u);                 // 0 entries stay 0
    EXPECT_EQ(a.list[2], MODEL_LIST_END);
    EXPECT_EQ(a.header.listLength, 2);
    EXPECT_EQ(a.header.count08, 3);           // (7 + 2) / 3
    EXPECT_EQ(a.header.count0A, 1);
    EXPECT_EQ(b.header.cells, Address(b.cells));
    EXPECT_EQ(b.cells[0], 0u);
    EXPECT_EQ(b.cells[1023], Address(&b) + 0x100 + 1023);
    EXPECT_EQ(b.header.list, 0u);
    EXPECT_EQ(b.header.listLength, 0);
    // Rows: (0x4100 >> 8) AND 0xC0 = 0x40 onto the v of faces 2 and 3 (the
    // second four kinds follow the first four's two faces).
    for (int f = 0; f < 4; f++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(a.faces[f][9 + 2 * c], 0x30 + 10 * f + c + (f >= 2 ? 0x40 : 0)) << f << " " << c;
            EXPECT_EQ(a.faces[f][8 + 2 * c], 10 * f + c);
        }
    }
}

TEST_F(Blocks, ScrollingWrapsWhenAllFourPassTheWidth)
{
    struct {
        ModelHeader header;
        uint8_t faces[3][32];
        uint32_t list[2];
        uint16_t indices[3];
    } m = {};
    m.header.faces = Address(m.faces);
    m.header.list = Address(m.list);
    m.header.descriptor = 64u << 24;
    m.list[0] = Address(m.indices);
    m.list[1] = MODEL_LIST_END;
    m.indices[0] = 0;
    m.indices[1] = 2;
    m.indices[2] = 0xFFFF;
    const uint8_t face0[4] = {10, 62, 30, 255}, face2[4] = {63, 63, 70, 100};
    for (int c = 0; c < 4; c++) {
        m.faces[0][16 + 2 * c] = face0[c];
        m.faces[2][16 + 2 * c] = face2[c];
        m.faces[1][16 + 2 * c] = 99;
        m.faces[0][17 + 2 * c] = 5;
    }
    ScrollModelTexturesWide(&m.header);
    const uint8_t after0[4] = {11, 63, 31, 0}, after2[4] = {0, 0, 7, 37};
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(m.faces[0][16 + 2 * c], after0[c]);  // not all past 64: no wrap
        EXPECT_EQ(m.faces[2][16 + 2 * c], after2[c]);  // 64, 64, 71, 101 less 64
        EXPECT_EQ(m.faces[1][16 + 2 * c], 99);         // not listed
        EXPECT_EQ(m.faces[0][17 + 2 * c], 5);          // v untouched
    }
    // The narrow variant reads 16-byte records at byte 8: face 2 is bytes 32-47.
    ScrollModelTextures(&m.header);
    EXPECT_EQ(m.faces[0][8], 1);
    EXPECT_EQ(m.faces[1][8], 1);   // face 2 of 16 bytes = m.faces[1][0..15]
    EXPECT_EQ(m.faces[0][16], 11); // untouched by the narrow pass
    m.list[0] = MODEL_LIST_END;    // an empty list: nothing moves
    ScrollModelTexturesWide(&m.header);
    EXPECT_EQ(m.faces[0][16], 11);
}

TEST_F(Blocks, MotionSetWordsEightToFifteenCountFromTheRecordBase)
{
    struct MotionSetImage {
        uint32_t count;
        uint32_t offsets[2];
        uint32_t records[2][24];
    } *set = (MotionSetImage *)GameMemory(MEM_MODEL_AREA);
    memset(set, 0, sizeof *set);
    set->count = 2;
    set->offsets[0] = 0;
    set->offsets[1] = 24 * 4;
    for (int r = 0; r < 2; r++) {
        set->records[r][0] = 0x20 * (r + 1);
        for (int w = 1; w < 24; w++) {
            set->records[r][w] = 100 * r + w;
        }
    }
    uint32_t *motions = nullptr;
    EXPECT_EQ(RelocateMotionSet((uint32_t *)set, &motions), 2);
    EXPECT_EQ(motions, set->offsets);
    for (int r = 0; r < 2; r++) {
        EXPECT_EQ(set->offsets[r], Address(set->records[r]));
        uint32_t base = Address(set->records[r]) + 0x20 * (r + 1);
        for (int w = 1; w < 24; w++) {
            EXPECT_EQ(set->records[r][w], (uint32_t)(100 * r + w) + (w >= 8 && w < 16 ? base : 0)) << r << " " << w;
        }
    }
}

TEST_F(Blocks, EnemyKindPointsOfTheLoadedMap)
{
    // A relocated map block: 8-byte enemy entries and 96-byte kind records.
    DataBlock *map = Block();
    uint8_t *entries = Data(0x100), *kinds = Data(0x200);
    map->slots[(SLOT_ENEMY_ENTRIES - 0x10) / 4] = Address(entries);
    map->slots[(SLOT_ENEMY_KINDS - 0x10) / 4] = Address(kinds);
    entries[3 * 8 + 4] = 2;  // enemy entry 3: kind record 2
    int16_t *point = (int16_t *)(kinds + 2 * 96 + 64 + 5 * 8);
    point[0] = -300, point[1] = 40, point[2] = 7;
    uint8_t *saved = BlockChain[LEVEL_MAP];
    BlockChain[LEVEL_MAP] = block_;
    ObjectRecord enemy = {};
    enemy.kind = 0x1203;  // the low byte picks the entry
    EXPECT_EQ(GetEnemyKindPoint(&enemy, 5), point);
    EXPECT_EQ(GetEnemyKindPoint(&enemy, 0), (int16_t *)(kinds + 2 * 96 + 64));
    BlockChain[LEVEL_MAP] = saved;
}
