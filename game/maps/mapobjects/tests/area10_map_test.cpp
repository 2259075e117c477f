// Map set 20's objects that read the collision mesh, on its generated map
// (area 10, map 0: the small map, one floor at 16, closed at +-1024),
// through the field loop: the hazards turn round at the map's edge, a wall
// (0x800), and the boat rides on the ground under it and is held there.
// And map set 21's aiming trap on its map (area 10, map 2: the same small
// map, plain) with the party where the trap save enters, placed by the test
// and by the map's variant 1.  And map set 24's vent and drifting float on
// its map (area 10, map 6: the small map's floor cut at x 0, the west half
// flagged 0x100, a second entry point on it).
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "field/field.h"
#include "maps/mapobjects/map_objects.h"
#include "console/geometry.h"
#include "field/collision.h"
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
    // 38 frames from now: set up and aiming in frame 1, a shot (pool-3 type
    // 241) in each of frames 9-38, map sound 40 with the first, searching
    // after the last.
    void ExpectTheFirstBurst(const ObjectRecord *trap)
    {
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
    MapObjectEntry entries[4] = {};
};

class Set24OnItsMap : public Area10OnTheMap {
protected:
    // The float's height in 20.12: its ground (whole units) with its bob
    // (shift 0) and its display offset of 100 units.
    static int32_t FloatHeight(const ObjectRecord *f, int ground)
    {
        return (ground << 12) + rsin(f->rotY) + (100 << 12);
    }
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
    ExpectTheFirstBurst(trap);
}

// The map's own trap: map variant 1 places it at the centre (A 1000, B 512,
// rotation x 2), and entry point 1, where the trap save enters, puts the
// party at (-100, -600).
TEST_F(Area10OnTheMap, TheMapsOwnTrapFiresAtItsEntryPoint)
{
    ASSERT_TRUE(KitLoadMap(21, 1));
    ASSERT_EQ(MapObjectCount, 1);
    ObjectRecord *trap = &MapObjectRecords[0];
    ASSERT_EQ(trap->type, 31);
    EXPECT_EQ(Units(trap->x), 0);
    EXPECT_EQ(Units(trap->z), 0);
    EXPECT_EQ(trap->work20, 1000);
    EXPECT_EQ(trap->work22, 512);
    EXPECT_EQ(Units(PartyRecords[0].x), -100);
    EXPECT_EQ(Units(PartyRecords[0].z), -600);
    ExpectTheFirstBurst(trap);
}

// Entered by entry point 0, the vent 300 units from the party puffs
// (pool-1 type 203) in its calls 31-41; from the first call after the 50th
// whose draw mod 100 is 1 (the 101st at the latest) it blasts (type 202) in
// the calls after it, draw mod 5 + 10 of them (its second draw there);
// idle for one call, its next visit puffs from its 31st call again.
// Entered by entry point 1, on the channel, it stays idle.
TEST_F(Set24OnItsMap, TheVentBlowsOnlyForThePartyOfEntryPoint0)
{
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        KitReset();
        ASSERT_TRUE(KitLoadMap(24, entry));
        ObjectRecord *vent = PlaceOne(59, 300, 0);
        ASSERT_TRUE(vent);
        const int f0 = KitFrame();
        KitRunFrames(160);
        // Calls (from 1) of the vent's spawns of the type, and its draws in a call.
        auto calls = [&](const char *type) {
            std::vector<int> found;
            for (const std::string &line : KitTrace({"spawn"})) {
                if (line.find(std::string(type) + " parent o0") != std::string::npos) {
                    found.push_back(std::stoi(line) - f0 + 1);
                }
            }
            return found;
        };
        auto drawsIn = [&](int call) {
            std::vector<int> draws;
            for (const KitDraw &d : KitDrawsBy("o0")) {
                if (d.frame - f0 + 1 == call) draws.push_back(d.value);
            }
            return draws;
        };
        if (entry == 1) {
            EXPECT_TRUE(calls("type 203").empty());
            EXPECT_TRUE(calls("type 202").empty());
            EXPECT_TRUE(KitDrawsBy("o0").empty());
            EXPECT_EQ(Units(PartyRecords[0].x), -100);
            EXPECT_EQ(Units(PartyRecords[0].z), -600);
            ASSERT_TRUE(PartyRecords[0].face);
            EXPECT_TRUE(((const CollisionFace *)PartyRecords[0].face)->flags & 0x100) << "the leader is on the channel";
            continue;
        }
        int start = 101;
        for (int call = 51; call <= 100 && start == 101; call++) {
            const std::vector<int> draws = drawsIn(call);
            ASSERT_FALSE(draws.empty()) << call;
            if (draws.front() % 100 == 1) start = call;
            else ASSERT_EQ(draws.size(), 1u) << call;
        }
        const std::vector<int> draws = drawsIn(start);
        ASSERT_EQ(draws.size(), 2u);
        const int blasts = draws[1] % 5 + 10;
        std::vector<int> puffs, expectedPuffs, expectedBlasts;
        for (int call = 31; call <= 41; call++) expectedPuffs.push_back(call);
        expectedPuffs.push_back(start + blasts + 32);
        for (int call : calls("type 203")) {
            if ((int)puffs.size() < 12) puffs.push_back(call);
        }
        EXPECT_EQ(puffs, expectedPuffs);
        for (int call = start + 1; call <= start + blasts; call++) expectedBlasts.push_back(call);
        std::vector<int> firstBlasts;   // the next visit blasts 50 calls on at least
        for (int call : calls("type 202")) {
            if (call < start + 40) firstBlasts.push_back(call);
        }
        EXPECT_EQ(firstBlasts, expectedBlasts);
    }
}

// On the channel (the west half, flagged 0x100) the float is drawn into x
// -105 ... -95, 3 units a frame, and from speed 5 speeds up a unit every
// 4th frame (its counter sees the last frame's ground), resting on the
// floor at 16: after 100 frames it has come 1700 units at speed 30.
TEST_F(Set24OnItsMap, TheFloatKeepsToTheChannelHalf)
{
    ASSERT_TRUE(KitLoadMap(24));
    ObjectRecord *f = PlaceOne(53, -110, -900);
    ASSERT_TRUE(f);
    f->state = 1;
    int z = -900;
    for (int n = 1; n <= 100; n++) {
        SCOPED_TRACE(n);
        KitRunFrames(1);
        z += 5 + (n - 1) / 4;
        ASSERT_EQ(Units(f->z), z);
        ASSERT_EQ(Units(f->x), n == 1 ? -107 : -104);
        ASSERT_TRUE(f->collision & 0x100);
        ASSERT_EQ(f->work92, 0) << "not falling";
        ASSERT_EQ(f->rotY, 68 * n % 4096);
        ASSERT_EQ(f->y, FloatHeight(f, 16));
    }
    EXPECT_EQ(f->work20, 30);
    EXPECT_EQ(z, 800);
    EXPECT_TRUE(f->flags & OBJ_ACTIVE);
}

// Put 200 units up over the plain east half, the float falls from there
// 13 units a frame to the floor (16) and slows a unit a frame: it comes
// 5 + 4 + 3 + 2 + 1 units and stops.  Drawn west 3 units a frame, it is on
// the channel from its 11th frame (x -3) but keeps falling, never to
// speed up again; from x -96 it stays.
TEST_F(Set24OnItsMap, TheFloatFallsOffTheChannel)
{
    ASSERT_TRUE(KitLoadMap(24));
    ObjectRecord *f = PlaceOne(53, 30, -800);
    ASSERT_TRUE(f);
    f->y = 200 << 12;
    f->state = 1;
    int z = -800;
    for (int n = 1; n <= 60; n++) {
        SCOPED_TRACE(n);
        KitRunFrames(1);
        z += n <= 5 ? 6 - n : 0;
        ASSERT_EQ(Units(f->z), z);
        ASSERT_EQ(Units(f->x), n <= 42 ? 30 - 3 * n : -96);
        ASSERT_EQ(f->work20, n < 5 ? 5 - n : 0);
        ASSERT_EQ(f->work92, 200 - 13 * n);
        ASSERT_EQ(f->y, FloatHeight(f, 200 - 13 * (n - 1) > 16 ? 200 - 13 * (n - 1) : 16));
        if (n != 10) {   // x 0 lies on both halves
            ASSERT_EQ((f->collision & 0x100) != 0, n > 10);
        }
    }
    EXPECT_TRUE(f->flags & OBJ_ACTIVE);
}
