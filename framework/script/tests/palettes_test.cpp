// The palette table shared by all pages, and the colour-mix maps of its slots.
#include "page_fixture.h"

namespace {

// The 6 x 6 x 6 lattice of levels 51 apart: 216 entries, so the mix map
// also covers a palette shorter than 256.
LOGPALETTE *LatticePalette()
{
    LOGPALETTE *colours = (LOGPALETTE *)Malloc(sizeof(LOGPALETTE) + 215 * sizeof(PALETTEENTRY));
    colours->palVersion = 0x300;
    colours->palNumEntries = 216;
    for (int i = 0; i < 216; i++) {
        colours->palPalEntry[i] = {(BYTE)(i / 36 * 51), (BYTE)(i / 6 % 6 * 51), (BYTE)(i % 6 * 51), 0};
    }
    return colours;
}

LOGPALETTE *Copy(const LOGPALETTE *colours)
{
    size_t size = sizeof(LOGPALETTE) + (colours->palNumEntries - 1) * sizeof(PALETTEENTRY);
    LOGPALETTE *copy = (LOGPALETTE *)Malloc((uint32_t)size);
    memcpy(copy, colours, size);
    return copy;
}

// Releases the slots a test took, whatever happens in it.
struct Held {
    std::vector<int32_t> slots;
    int32_t Add(int32_t slot)
    {
        slots.push_back(slot);
        return slot;
    }
    ~Held()
    {
        for (int32_t slot : slots) {
            PaletteRelease(slot);
        }
    }
};

}  // namespace

TEST(PaletteTable, IdenticalPalettesShareASlot)
{
    Held held;
    int32_t first = held.Add(PaletteAddShared(TestPalette()));
    ASSERT_GE(first, 0);
    int32_t again = held.Add(PaletteAddShared(TestPalette()));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Palettes.slots[first].useCount, 2u);

    // One flags byte apart: a slot of its own.
    LOGPALETTE *flagged = TestPalette();
    flagged->palPalEntry[17].peFlags = PC_NOCOLLAPSE;
    int32_t other = held.Add(PaletteAddShared(flagged));
    EXPECT_NE(other, first);

    // A handle never shares, even with an equal palette.
    HPALETTE handle = CreatePalette(PaletteColours(first));
    int32_t byHandle = held.Add(PaletteAddHandle(handle));
    EXPECT_NE(byHandle, first);
    EXPECT_EQ(PaletteHandle(byHandle), handle);
    EXPECT_EQ(PaletteColours(byHandle)->palNumEntries, 256);
}

TEST(PaletteTable, AFullTableAnswersMinusOne)
{
    Held held;
    int32_t free = 0;
    for (int i = 0; i < PALETTE_SLOTS; i++) {
        free += Palettes.slots[i].useCount == 0;
    }
    LOGPALETTE *colours = TestPalette();
    for (int i = 0; i < free; i++) {
        LOGPALETTE *distinct = Copy(colours);
        distinct->palPalEntry[1].peRed = (BYTE)i;
        distinct->palPalEntry[2].peRed = 0xEE;
        ASSERT_GE(held.Add(PaletteAddShared(distinct)), 0) << i;
    }
    LOGPALETTE *oneTooMany = Copy(colours);
    oneTooMany->palPalEntry[3].peRed = 0xEE;
    EXPECT_EQ(PaletteAddShared(oneTooMany), -1);
    Free(oneTooMany);  // the full table did not take it
    Free(colours);
    EXPECT_EQ(PaletteHandle(-1), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(PaletteColours(-1), nullptr);
    EXPECT_EQ(PaletteRelease(-1), 0);
    EXPECT_EQ(PaletteRelease(30), 0);

    // Released twice from a use count of 1: 0, then -1 for the free slot.
    int32_t last = held.slots.back();
    held.slots.pop_back();
    EXPECT_EQ(PaletteRelease(last), 0);
    EXPECT_EQ(PaletteRelease(last), -1);
    EXPECT_EQ(PaletteAddRef(last), -1);
}

// The map equals one that Python computes from the same colours, and it
// survives a save and a load; a file of any other size is refused.
TEST(PaletteTable, MixMapMatchesAnOutsideComputation)
{
    ScratchFolder folder;
    std::string outside = folder.File("OUTSIDE.MAP");
    Pictures("mixmap " + HostPath(outside));
    std::vector<uint8_t> expected = ReadWholeFile(outside);
    ASSERT_EQ(expected.size(), 65536u);

    Held held;
    int32_t slot = held.Add(PaletteAddShared(LatticePalette()));
    ASSERT_GE(slot, 0);
    MixMapBuild(slot);
    const uint8_t *map = Palettes.slots[slot].mixMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(map, map + 65536), expected);
    // Black and white: the index nearest (127, 127, 127) both ways round.
    EXPECT_EQ(map[0 * 256 + 215], 2 * 36 + 2 * 6 + 2);
    EXPECT_EQ(map[215 * 256 + 0], map[0 * 256 + 215]);

    std::string saved = folder.File("SAVED.MAP");
    MixMapSave(slot, saved.c_str());
    EXPECT_EQ(ReadWholeFile(saved), expected);

    std::vector<uint8_t> shortMap(1000, 7);
    folder.Write("SHORT.MAP", shortMap.data(), shortMap.size());
    EXPECT_EQ(MixMapLoadFile(slot, folder.File("SHORT.MAP").c_str()), 0);
    EXPECT_EQ(Palettes.slots[slot].mixMap, map);
    std::vector<uint8_t> longMap(65537, 7);
    folder.Write("LONG.MAP", longMap.data(), longMap.size());
    EXPECT_EQ(MixMapLoadFile(slot, folder.File("LONG.MAP").c_str()), 0);
    EXPECT_EQ(MixMapLoadFile(slot, folder.File("NONE.MAP").c_str()), 0);
    EXPECT_EQ(Palettes.slots[slot].mixMap, map);

    MixMapFree(slot);
    EXPECT_EQ(Palettes.slots[slot].mixMap, nullptr);
    EXPECT_EQ(MixMapLoadFile(slot, saved.c_str()), 1);
    map = Palettes.slots[slot].mixMap;
    EXPECT_EQ(std::vector<uint8_t>(map, map + 65536), expected);
}
