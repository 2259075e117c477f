#include "tessel_test.h"
#include "tesskern.h"
#include <string.h>

namespace {
// Map pictures drawn by python3-pil: 8-bit palette bitmaps whose pixel
// values are region numbers.
std::string MakeMap(const ScratchFolder &folder, const std::string &name, const std::string &drawing)
{
    std::string path = folder.File(name);
    folder.Write("draw.py", "from PIL import Image\n" + drawing + "im.save('" + WineToUnixPath(path) + "')\n");
    std::string output;
    EXPECT_EQ(RunHostCommand("/usr/bin/python3 '" + WineToUnixPath(folder.File("draw.py")) + "'", &output), 0)
        << output;
    return path;
}

// A 64 x 48 map: region 1 in the top-left quarter, 2 at cell (10, 40),
// 9 at the last cell, no region elsewhere.
const char *const Regions =
    "im = Image.new('P', (64, 48), 255)\n"
    "im.paste(1, (0, 0, 32, 24))\n"
    "im.putpixel((10, 40), 2)\n"
    "im.putpixel((63, 47), 9)\n";

std::vector<std::string> reports;
int TESSEL_API Record(const char *text, int isError)
{
    reports.push_back(std::string(isError ? "error: " : "warning: ") + text);
    return 0;
}
int TESSEL_API KeepGoing(void) { return 0; }
struct RecordedReports {
    MessageHandlerProc oldMessage = SetMessageHandler(Record);
    ErrorHandlerProc oldError = SetErrorHandler(KeepGoing);
    RecordedReports() { reports.clear(); }
    ~RecordedReports()
    {
        SetMessageHandler(oldMessage);
        SetErrorHandler(oldError);
    }
};
}  // namespace

TEST(HotRegions, BlocksOnTheDefaultMap)
{
    HotRegion *region = CreateHot(640, 480);
    ASSERT_EQ(isHot(region), 1);
    EXPECT_EQ(GetHot(region, 5, 5), -1);  // no map yet
    HotBlock(region, 0, 0, 10, 10, 3);
    EXPECT_EQ(region->mapWidth, 160);
    EXPECT_EQ(region->mapHeight, 120);
    for (int cell = 0; cell < 4; cell++) {
        EXPECT_EQ(region->map[cell], cell < 3 ? 3 : 0);
        EXPECT_EQ(region->map[cell * 160], cell < 3 ? 3 : 0);
    }
    EXPECT_EQ(GetHot(region, 5, 5), 3);
    EXPECT_EQ(GetHot(region, 20, 20), 0);

    RECT rect;
    HotRect(region, 3, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 12);
    EXPECT_EQ(rect.bottom, 12);
    HotRect(region, 77, &rect);
    EXPECT_TRUE(rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0);

    // Blocks reaching past the map are cut at its edges.
    HotBlock(region, 600, 440, 500, 500, 4);
    EXPECT_EQ(GetHot(region, 639, 479), 4);
    HotBlock(region, -100, -100, 104, 104, 5);
    EXPECT_EQ(GetHot(region, 0, 0), 5);
    HotBlock(region, 0, 0, 0, 10, 6);  // empty: nothing
    EXPECT_EQ(GetHot(region, 0, 0), 5);

    KillHot(region, 5, 7);
    EXPECT_EQ(GetHot(region, 0, 0), 7);
    KillHot(region, -1, 0);
    EXPECT_EQ(GetHot(region, 0, 0), 0);
    EXPECT_EQ(GetHot(region, 639, 479), 0);

    DestroyHotRegion(region);
    EXPECT_EQ(region->mapWidth, 0);
    EXPECT_EQ(GetHot(region, 0, 0), -1);
    DeleteHot(region);

    for (HotRegion *bad : {(HotRegion *)nullptr, (HotRegion *)0x10}) {
        EXPECT_EQ(isHot(bad), 0);
        EXPECT_EQ(GetHot(bad, 0, 0), -1);
        EXPECT_EQ(HotSave(bad), 0);
        HotBlock(bad, 0, 0, 5, 5, 1);
        DeleteHot(bad);
    }
}

TEST(HotRegions, MapsFromBitmapFiles)
{
    ScratchFolder folder;
    std::string map = MakeMap(folder, "map.bmp", Regions);
    HotRegion *region = CreateHot(640, 480);
    ASSERT_EQ(LoadHot(region, map.c_str(), 1), 1);
    EXPECT_EQ(region->mapWidth, 64);
    EXPECT_EQ(region->mapHeight, 48);
    EXPECT_EQ(GetHot(region, 0, 0), 1);
    EXPECT_EQ(GetHot(region, 319, 239), 1);
    EXPECT_EQ(GetHot(region, 320, 239), -1);  // no region
    EXPECT_EQ(GetHot(region, 105, 405), 2);
    EXPECT_EQ(GetHot(region, 639, 479), 9);  // cell (63, 47)
    EXPECT_EQ(GetHot(region, 640, 0), -1);
    EXPECT_EQ(GetHot(region, -1, 0), 1);  // scaling truncates toward zero: cell 0
    EXPECT_EQ(GetHot(region, -10, 0), -1);

    RECT rect;
    HotRect(region, 1, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 240);

    // The same image from memory; and the second map, which GetHot does not read.
    std::vector<uint8_t> image = ReadWholeFile(map);
    HotRegion *other = CreateHot(64, 48);
    ASSERT_EQ(LoadHotFromMemory(other, image.data(), 0), 1);
    EXPECT_EQ(GetHot(other, 63, 47), 9);
    HotBlock(other, 0, 0, 64, 48, 5);
    ASSERT_EQ(LoadHot(other, map.c_str(), HOT_LOAD_SECOND), 1);
    EXPECT_EQ(GetHot(other, 63, 47), 5);
    KillHot(other, 5, HOT_KEEP_SECOND);  // back from the spare layer
    EXPECT_EQ(GetHot(other, 63, 47), 9);
    EXPECT_EQ(GetHot(other, 40, 40), -1);
    DeleteHot(other);

    // KillHot from a second map of another size changes nothing.
    HotBlock(region, 0, 0, 640, 480, 5);
    KillHot(region, 5, HOT_KEEP_SECOND);
    EXPECT_EQ(GetHot(region, 0, 0), 5);
    DeleteHot(region);
}

TEST(HotRegions, BadMapFilesAreReportedAndRefused)
{
    ScratchFolder folder;
    std::string map = MakeMap(folder, "map.bmp", Regions);
    std::string colour = MakeMap(folder, "colour.bmp", "im = Image.new('RGB', (16, 16), (1, 2, 3))\n");
    // A map whose header claims far more rows than the file holds.
    std::vector<uint8_t> cut = ReadWholeFile(map);
    cut.resize(cut.size() - 64 * 10);
    folder.Write("cut.bmp", cut.data(), cut.size());
    // A height of -2^31: top-down rows beyond any count.
    std::vector<uint8_t> tall = ReadWholeFile(map);
    const int32_t lowest = INT32_MIN;
    memcpy(&tall[22], &lowest, 4);
    folder.Write("tall.bmp", tall.data(), tall.size());

    RecordedReports recorded;
    HotRegion *region = CreateHot(640, 480);
    HotBlock(region, 0, 0, 640, 480, 8);
    struct Case {
        std::string file;
        uint32_t flags;
        std::vector<std::string> reports;
    } cases[] = {
        {colour, 1, {"error: " + colour + ": corrupted file"}},
        {colour, 3, {"error: " + colour + ": corrupted file", "warning: " + colour + ": corrupted file"}},
        {colour, 0, {}},
        {folder.File("cut.bmp"), 1, {"error: " + folder.File("cut.bmp") + ": corrupted file"}},
        {folder.File("tall.bmp"), 1, {"error: " + folder.File("tall.bmp") + ": corrupted file"}},
        {folder.File("none.bmp"), 1, {"error: " + folder.File("none.bmp") + ": File not found"}},
        {folder.File("none.bmp"), 2, {"warning: " + folder.File("none.bmp") + ": File not found"}},
    };
    for (const Case &c : cases) {
        reports.clear();
        EXPECT_EQ(LoadHot(region, c.file.c_str(), c.flags), 0) << c.file;
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(GetHot(region, 0, 0), 8);  // the old map stays
    }
    reports.clear();
    std::vector<uint8_t> image = ReadWholeFile(colour);
    EXPECT_EQ(LoadHotFromMemory(region, image.data(), 1), 0);
    EXPECT_EQ(reports, std::vector<std::string>{"error: Memory: corrupted file"});
    DeleteHot(region);
}

TEST(HotRegions, BlocksFromBitmapsWithAKeyColour)
{
    ScratchFolder folder;
    // 8 x 4: values 20 + column, except a key colour 0 in column 2.
    std::string block = MakeMap(folder, "block.bmp",
                                "im = Image.new('P', (8, 4), 0)\n"
                                "for x in range(8):\n"
                                "    for y in range(4):\n"
                                "        im.putpixel((x, y), 0 if x == 2 else 20 + x + 10 * y)\n");
    HotRegion *region = CreateHot(160, 120);
    EXPECT_EQ(LoadHotBlock(region, block.c_str(), 0, 0, 8, 4, 1, -1), 0);  // needs a map
    HotBlock(region, 0, 0, 160, 120, 7);  // 40 x 30 cells, all 7
    ASSERT_EQ(LoadHotBlock(region, block.c_str(), 40, 20, 32, 16, 1, 0), 1);
    EXPECT_EQ(region->map[5 * 40 + 10], 20);           // cell (10, 5): the block's top-left
    EXPECT_EQ(region->map[5 * 40 + 12], 7);            // the key colour keeps the cell
    EXPECT_EQ(region->map[8 * 40 + 17], 20 + 7 + 30);  // bottom-right
    EXPECT_EQ(region->map[9 * 40 + 10], 7);            // below it
    EXPECT_EQ(region->map[5 * 40 + 18], 7);            // right of it

    // Without a key every byte is copied; a block near an edge is cut there.
    ASSERT_EQ(LoadHotBlock(region, block.c_str(), 148, 112, -1, -1, 0, 1000), 1);
    EXPECT_EQ(region->map[28 * 40 + 37], 20);
    EXPECT_EQ(region->map[29 * 40 + 38], 20 + 1 + 10);
    EXPECT_EQ(region->map[28 * 40 + 39], 0);  // the key colour's column: copied
    // Negative positions never write outside the map.
    std::vector<uint8_t> image = ReadWholeFile(block);
    ASSERT_EQ(LoadHotBlockFromMemory(region, image.data(), -4, -4, 16, 16, 0, -1), 1);
    EXPECT_EQ(region->map[0], 20 + 1 + 10);  // picture cell (1, 1) lands on map cell (0, 0)
    EXPECT_EQ(region->map[2 * 40 + 2], 20 + 3 + 30);

    // Save and restore.
    EXPECT_EQ(HotSave(region), 40 * 30);
    HotBlock(region, 0, 0, 160, 120, 1);
    HotRestore(region);
    EXPECT_EQ(region->map[5 * 40 + 10], 20);
    HotBlock(region, 0, 0, 160, 120, 1);
    HotRestore(region);  // only once per save
    EXPECT_EQ(region->map[5 * 40 + 10], 1);
    DeleteHot(region);
}
