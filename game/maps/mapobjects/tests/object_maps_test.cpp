// Map sets 13 and 16 on their generated maps, through the field loop: the
// party entering map set 13's map on its greeting tile sees map text 1 and
// hears map sound 4 (base sample 4) at once; map set 16's lightning follows
// the map's colour cycle, flashing 250 frames after the watched colour
// comes round and giving the map's lighting colour back 4 frames later,
// while matches during a flash start nothing.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "field/field.h"
#include "base/objects.h"
#include "drawing/textures.h"
#include "maps/mapobjects/map_objects.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

namespace {

class ObjectMaps : public WithKitMaps {
protected:
    std::vector<std::string> Lines(const std::vector<std::string> &kinds, const std::string &containing)
    {
        std::vector<std::string> lines;
        for (const std::string &line : KitTrace(kinds)) {
            if (line.find(containing) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
};

std::string At(int frame, const std::string &line) { return std::to_string(frame) + " " + line; }

}  // namespace

// Entry point 1 of map set 13's map stands on the tile (map object 0, type
// 48, rotation x 256): the tile greets in its first call, the party on it,
// and plays map sound 4 in its second, which the map's sound table makes
// base sample 4.
TEST_F(ObjectMaps, Set13sTileGreetsThePartyEnteringOnIt)
{
    ASSERT_TRUE(KitLoadMap(13, 1));
    ObjectRecord &tile = MapObjectRecords[0];
    ASSERT_EQ(tile.type, 48);
    KitRunFrames(15);
    std::vector<std::string> text = Lines({"object"}, "text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("object text map 1 speaker m0"), std::string::npos) << text[0];
    const int greeted = std::stoi(text[0]);
    EXPECT_LT(greeted, 14);
    EXPECT_EQ(Lines({"map"}, "sound"), (std::vector<std::string>{At(greeted + 1, "map sound o0 4 pitch 1024 volume 4096")}));
    EXPECT_EQ(Lines({"sound"}, "sample 4 ").size(), 1u);
    EXPECT_TRUE(tile.flags & OBJ_PROTECTED) << "not solid once stood on";
}

// Entered at entry point 0 the tile is not placed (variant 0 places no
// group): nothing greets.
TEST_F(ObjectMaps, Set13sMapWithoutTheTile)
{
    ASSERT_TRUE(KitLoadMap(13, 0));
    KitRunFrames(15);
    EXPECT_TRUE(Lines({"object"}, "text").empty());
    EXPECT_EQ(MapObjectCount, 0);
}

// The map's cycle (mirror row 12, colours 16-19, a step every 5 frames)
// brings the colour written at colour 19 to colour 16 after three steps;
// the lightning (placed beside the party) starts counting in the frame it
// sees it there, flashes 250 frames later and asks for the map's colour
// 4 frames after that.  The colour comes round every 20 frames: the
// matches during the flash start nothing, the next count starts with the
// first match after it (frame 260 of the count).
TEST_F(ObjectMaps, Set16sLightningFollowsTheColourCycle)
{
    ASSERT_TRUE(KitLoadMap(16));
    ASSERT_LT(MapObjectCount, MAP_OBJECT_CAPACITY);
    ObjectRecord *l = &MapObjectRecords[MapObjectCount];
    memset(l, 0, sizeof *l);
    l->flags = 0xC0200000u | OBJ_HIDDEN;
    l->type = 44;
    l->slot = (uint8_t)MapObjectCount++;
    l->y = 16 << 12;
    uint16_t *run = ColourMirror() + 12 * 256 + 16;
    KitRunFrames(2);
    EXPECT_EQ(l->state, 0);
    run[3] = 0x835A;
    int start = -1;
    for (int i = 0; i < 30 && start < 0; i++) {
        KitRunFrames(1);
        if (l->state != 0) start = KitFrame() - 1;
    }
    ASSERT_GE(start, 0) << "the colour came round";
    EXPECT_EQ(run[0], 0x835A) << "at the run's start";
    KitRunFrames(600);
    std::vector<std::string> flashes = KitTrace({"ambient"});
    ASSERT_GE(flashes.size(), 3u);
    EXPECT_EQ(flashes[0], At(start + 250, "ambient 250 250 250 mode 1"));
    EXPECT_EQ(flashes[1], At(start + 254, "ambient 128 128 128 mode 2"));
    EXPECT_EQ(flashes[2], At(start + 260 + 250, "ambient 250 250 250 mode 1"));
    EXPECT_EQ(Lines({"map"}, "plain 28")[0], At(start + 250, "map sound plain 28 pitch 1024 volume 4096"));
}
