// Map set 19's pillar puzzle on the generated CD's map of the set (area 9,
// map 0), entered at entry point 1, through the field loop: the leader
// arrives on touch switch 1 (record 0, a plate), whose bit is set once the
// collision sees the leader on it; pillar 1 (record 1, the solid box 200
// units east, heading 0, lowest height 16) tips for 12 frames, falls, lands
// in its 38th frame and shakes the view, then lies at its fallen pose.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "maps/mapobjects/map_objects.h"
#include "gtest/gtest.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

class PillarOnItsMap : public WithKitMaps {
protected:
    std::vector<int> FramesOf(const char *kind, const std::string &containing)
    {
        std::vector<int> frames;
        for (const std::string &line : KitTrace({kind})) {
            if (line.find(containing) != std::string::npos) frames.push_back(std::stoi(line));
        }
        return frames;
    }
};

}  // namespace

TEST_F(PillarOnItsMap, TheSwitchUnderTheLeaderTopplesThePillar)
{
    ResetMapSet19Objects();
    ASSERT_TRUE(KitLoadMap(19, 1));
    ASSERT_EQ(MapObjectCount, 2);
    ObjectRecord &pillar = MapObjectRecords[1];
    ASSERT_EQ(MapObjectRecords[0].type, 8);
    ASSERT_EQ(pillar.type, 9);
    const int f0 = KitFrame();
    int first = -1;
    for (int f = 0; f < 80 && first < 0; f++) {
        KitRunFrames(1);
        if (Set19PillarWord & 1) first = KitFrame() - 1;
    }
    ASSERT_GE(first, 0) << "the switch never saw the leader";
    EXPECT_LE(first, f0 + 5);
    KitRunFrames(60);
    // The pillar's first frame is the one after the switch's (it runs
    // behind the switch, so in the same frame when the switch saw the
    // leader before it).
    std::vector<int> tipping = FramesOf("map", "map sound o1 20 pitch 1024 volume 6144");
    ASSERT_EQ(tipping.size(), 1u);
    const int start = tipping[0];
    EXPECT_TRUE(start == first || start == first + 1);
    EXPECT_EQ(FramesOf("map", "map sound o1 18 pitch 1024 volume 4096"), std::vector<int>{start + 37});
    int dust = 0;
    for (const std::string &line : KitTrace({"spawn"})) {
        dust += std::stoi(line) == start + 37 && line.find("type 240 parent o1") != std::string::npos;
    }
    EXPECT_EQ(dust, 31);
    std::vector<int> shakes;
    for (const std::string &line : KitTrace({"shake"})) {
        int f, x, y, z;
        sscanf(line.c_str(), "%d shake %d %d %d", &f, &x, &y, &z);
        if (f > start + 37) shakes.push_back(y);
    }
    EXPECT_EQ(shakes, (std::vector<int>{-7, 6, -5, 4, -3, 2, -1, 0}));
    EXPECT_EQ(Set19PillarWord, 0x21u);
    EXPECT_EQ(pillar.rotZ, 1124);
    EXPECT_EQ(pillar.x >> 12, -1244);
    EXPECT_EQ(pillar.y >> 12, 249);
    EXPECT_EQ(pillar.z >> 12, -2500);
}
