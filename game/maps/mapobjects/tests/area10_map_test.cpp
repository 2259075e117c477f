// Map set 20's objects that read the collision mesh, on its generated map
// (area 10, map 0: the small map, one floor at 16, closed at +-1024),
// through the field loop: the hazards turn round at the map's edge, a wall
// (0x800), and the boat rides on the ground under it and is held there.
// And map set 21's aiming trap on its map (area 10, map 2: the same small
// map) with the party where a save would enter.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "field/field.h"
#include "maps/mapobjects/map_objects.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

namespace {

int32_t Units(int32_t v) { return v >> 12; }

class Area10OnTheMap : public WithKitMaps {
protected:
    // One map object of the type at (x, 16, z), word A, heading.
    ObjectRecord *PlaceOne(int type, int x, int z, int wordA = 0, int heading = 0)
    {
        entries[0] = {};
        entries[0].kind = 0x81;
        entries[0].x = (int16_t)x, entries[0].y = 16, entries[0].z = (int16_t)z;
        entries[0].work = (uint32_t)(uint16_t)wordA;
        entries[0].rotation[1] = (int16_t)heading;
        entries[0].type = (uint8_t)type;
        entries[1] = entries[0];
        entries[1].kind = 0xFFFFFFFFu;
        return KitPlaceMapObjects(entries);
    }
    // The frames (from the first) whose trace has the map sound.
    std::vector<int> SoundFrames(const std::string &sound)
    {
        std::vector<int> frames;
        for (const std::string &line : KitTrace({"map"})) {
            if (line.find(sound) != std::string::npos) frames.push_back(std::stoi(line));
        }
        return frames;
    }
    MapObjectEntry entries[4] = {};
};

}  // namespace

// The shuttle runs along z at 10-19 units a frame; at the edge the wall
// puts it back where it was, turns its speed round, plays map sound 48 and
// sprays eight effects 52; then it leaves the edge.
TEST_F(Area10OnTheMap, TheShuttleTurnsRoundAtTheMapsEdge)
{
    ASSERT_TRUE(KitLoadMap(20));
    ObjectRecord *r = PlaceOne(29, 400, 700);
    ASSERT_TRUE(r);
    const int f0 = KitFrame();
    int32_t z = r->z;
    int16_t speed = 0;
    int wallFrame = -1;
    for (int f = 0; f < 300 && wallFrame < 0; f++) {
        z = r->z;
        speed = r->work20;
        KitRunFrames(1);
        if (!SoundFrames("map sound o0 48 pitch 1024 volume 4096").empty()) wallFrame = f0 + f;
    }
    ASSERT_GE(wallFrame, 0) << "it never met the edge";
    EXPECT_EQ(r->z, z) << "put back";
    EXPECT_EQ(r->work20, -speed);
    EXPECT_LE(Units(r->z), 1024);
    EXPECT_GE(Units(r->z), -1024);
    std::vector<std::string> sprays = KitTrace({"spawn"});
    int effects = 0;
    for (const std::string &line : sprays) {
        effects += line.rfind(std::to_string(wallFrame) + " ", 0) == 0 && line.find("type 244") != std::string::npos;
    }
    EXPECT_EQ(effects, 8);
    KitRunFrames(1);
    EXPECT_EQ(r->z - z, (-speed) << 12) << "away from the edge";
    EXPECT_EQ(r->x, 400 << 12) << "along z only";
}

// The rolling hazard meets the edge within a few hundred frames whichever
// way it draws: there it keeps its place, draws new speeds (four draws)
// before its spark's draw, and turns its spin round.
TEST_F(Area10OnTheMap, TheRollingHazardRedrawsAtTheMapsEdge)
{
    ASSERT_TRUE(KitLoadMap(20));
    ObjectRecord *r = PlaceOne(28, -600, 600, 5);
    ASSERT_TRUE(r);
    const int f0 = KitFrame();
    int wallFrame = -1;
    int32_t x = 0, z = 0;
    int16_t spin = 0;
    for (int f = 0; f < 600 && wallFrame < 0; f++) {
        x = r->x, z = r->z, spin = r->work22;
        KitRunFrames(1);
        if (!SoundFrames("map sound o0 48").empty()) wallFrame = f0 + f;
    }
    ASSERT_GE(wallFrame, 0) << "it never met the edge";
    EXPECT_EQ(r->x, x);
    EXPECT_EQ(r->z, z);
    EXPECT_EQ(r->work22, -spin);
    std::vector<KitDraw> draws, all = KitDrawsBy("o0");
    for (const KitDraw &d : all) {
        if (d.frame == wallFrame) draws.push_back(d);
    }
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(r->busy, (draws[0].value & 1 ? 1 : -1) * (draws[1].value % 23 + 5));
    EXPECT_EQ(r->work20, (draws[2].value & 1 ? 1 : -1) * (draws[3].value % 23 + 5));
}

// The boat rides on the ground under it (the one floor, 16) and is held
// at the map's edge while its speed is still up.  Its ground test comes
// before its move, so the wall is found at the place one move past the
// edge, and that is where it is held.
TEST_F(Area10OnTheMap, TheBoatRidesOnTheGroundAndStopsAtTheEdge)
{
    ASSERT_TRUE(KitLoadMap(20));
    ObjectRecord *boat = PlaceOne(59, 0, -500);
    ASSERT_TRUE(boat);
    std::vector<int> xs;
    for (int f = 0; f < 80; f++) {
        KitRunFrames(1);
        ASSERT_EQ(boat->y, 16 << 12) << f;
        xs.push_back(Units(boat->x));
    }
    EXPECT_GT(boat->work92, 20) << "still under way";
    EXPECT_GT(xs.back(), 1024);
    EXPECT_LE(xs.back(), 1024 + 30);
    EXPECT_EQ(xs[70], xs.back()) << "held at the edge";
}

// The trap at the origin (range 1000, window 512, turn shift 2), the party
// at (-100, 16, -600): acquired at once, 30 shots by o0 in a row from the
// 9th frame, one map sound 40 with the first.
TEST_F(Area10OnTheMap, TheAimingTrapFiresABurstAtTheParty)
{
    ASSERT_TRUE(KitLoadMap(21));
    for (ObjectRecord &m : PartyRecords) {
        if (m.flags & OBJ_ACTIVE) m.x = -100 << 12, m.z = -600 << 12;
    }
    entries[0] = {};
    entries[0].kind = 0x81;
    entries[0].y = 16;
    entries[0].work = 1000 | 512u << 16;
    entries[0].rotation[0] = 2;
    entries[0].type = 31;
    entries[1].kind = 0xFFFFFFFFu;
    ObjectRecord *trap = KitPlaceMapObjects(entries);
    ASSERT_TRUE(trap);
    const int f0 = KitFrame();
    KitRunFrames(38);
    std::vector<int> shotFrames;
    for (const std::string &line : KitTrace({"spawn"})) {
        if (line.find("type 241 parent o0") != std::string::npos) shotFrames.push_back(std::stoi(line) - f0 + 1);
    }
    std::vector<int> expected;
    for (int f = 9; f <= 38; f++) expected.push_back(f);
    EXPECT_EQ(shotFrames, expected);
    EXPECT_EQ(SoundFrames("map sound o0 40 pitch 2048 volume 4096"), std::vector<int>{f0 + 8});
    EXPECT_EQ(trap->state, 1) << "the burst over, it searches";
}
