// Map set 20's vehicle on the generated CD's map of the set (area 10, map
// 0), entered at entry point 1, through the field loop: the leader stands
// on the boarding place, the ramp (record 0) swings down, the vehicle
// (record 1, heading 1024) shows and carries the leader across the floor's
// eight bands of 256 units along z, a face each, to the closed map edge,
// and ends its ride by distance.  Record 2 is the boarding place.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "maps/mapobjects/map_objects.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

namespace {

int32_t Units(int32_t v) { return v >> 12; }

// What a frame left: the flag word, the ramp's rotation z, the vehicle's
// ride state, frame counter, section counter, tilt and place, V and D, the
// leader's z.
struct Frame {
    uint32_t flags;
    int rampZ, ride, counter, section, tilt;
    int32_t x, z, leaderZ, speed;
    uint32_t distance;
};

class VehicleOnItsMap : public WithKitMaps {
protected:
    void SetUp() override
    {
        WithKitMaps::SetUp();
        Set20Vehicle = VehicleState{};
        ASSERT_TRUE(KitLoadMap(20, 1));
        ASSERT_EQ(MapObjectCount, 3);
        ASSERT_EQ(Ramp().type, 37);
        ASSERT_EQ(Vehicle().type, 38);
        ASSERT_EQ(MapObjectRecords[2].type, 36);
    }
    static ObjectRecord &Ramp() { return MapObjectRecords[0]; }
    static ObjectRecord &Vehicle() { return MapObjectRecords[1]; }
    // Frames until the ride ends (or `most`), frame i's words in [i].
    std::vector<Frame> Run(int most)
    {
        std::vector<Frame> frames;
        while ((int)frames.size() < most && (frames.empty() || frames.back().ride != 2)) {
            KitRunFrames(1);
            const ObjectRecord &v = Vehicle();
            frames.push_back({Set20VehicleFlags, Ramp().rotZ, v.busy, v.state, v.work22, v.rotZ, Units(v.x), Units(v.z),
                              Units(PartyRecords[0].z), Set20Vehicle.speed, Set20Vehicle.distance});
        }
        return frames;
    }
    // The frame the ride ends in: D from 4100 on, ride state 2 and script 1
    // for each party record in that frame.
    void ExpectTheEnd(const std::vector<Frame> &t)
    {
        ASSERT_EQ(t.back().ride, 2) << "never ended";
        const int end = (int)t.size() - 1;
        EXPECT_GE(t[end].distance, 4100u);
        EXPECT_LT(t[end - 1].distance, 4100u);
        std::vector<std::string> ends;
        for (const std::string &line : KitTrace({"script"})) {
            if (line.find("script 1 ") != std::string::npos) ends.push_back(line);
        }
        std::vector<std::string> expected;
        for (int m = 0; m < 4; m++) expected.push_back(std::to_string(end) + " script 1 by m" + std::to_string(m));
        EXPECT_EQ(ends, expected);
    }
    // The vehicle stands still in x and z from some frame on to the end
    // while D grows: the closed map edge undoes its moves.
    static void ExpectHeldAtTheEdge(const std::vector<Frame> &t)
    {
        size_t held = t.size() - 1;
        while (held > 0 && t[held - 1].x == t.back().x && t[held - 1].z == t.back().z) held--;
        ASSERT_LT(held + 10, t.size()) << "not held for ten frames";
        EXPECT_GT(t.back().distance, t[held].distance + 300);
    }
};

}  // namespace

// Frame 0: the leader lands on the boarding place; frame 1 it sets the
// aboard bit; the ramp (before it in the record order) starts in frame 2:
// map sound 57, rotation z 700 less 70 a frame, and in frame 12 below 0:
// map sound 58, ramp lowered.  The aboard bit made the vehicle solid,
// though hidden, from its call in frame 2: the leader stands on it (the
// later of the two plates at one height) from that frame's party update.
// So the vehicle, shown in frame 12, finds the party on it in its first
// call and starts the ride there ("script 0 by null"), riding in that
// call: V 5, 5, then 6 in the frame whose counter is 3, the leader carried
// by as much in the same frames.  The boarding place hides in frame 12,
// the ramp in frame 13, its second frame after.
TEST_F(VehicleOnItsMap, TheRampLowersAndTheRideStarts)
{
    EXPECT_EQ(Ramp().rotZ, 700);
    EXPECT_EQ(Vehicle().rotY, 1024);
    const int32_t z0 = Units(Vehicle().z), leader0 = Units(PartyRecords[0].z);
    std::vector<Frame> t = Run(12);
    EXPECT_EQ(Ramp().flags & 0x6000u, 0x2000u) << "drawn, never solid";
    EXPECT_EQ(MapObjectRecords[2].flags & 0x6000u, 0u);
    EXPECT_EQ(Vehicle().flags & 0x6000u, 0x4000u) << "hidden but solid";
    EXPECT_EQ(PartyRecords[0].stoodOn, &Vehicle());
    std::vector<Frame> more = Run(4);
    t.insert(t.end(), more.begin(), more.end());
    EXPECT_EQ(t[0].flags, 0u);
    EXPECT_EQ(t[1].flags, (uint32_t)SET20_ABOARD);
    EXPECT_EQ(t[11].flags, (uint32_t)SET20_ABOARD);
    EXPECT_EQ(t[12].flags, (uint32_t)(SET20_ABOARD | SET20_RAMP_LOWERED));
    for (int f = 1; f <= 11; f++) EXPECT_EQ(t[f].rampZ, 700 - 70 * (f - 1)) << f;
    EXPECT_EQ(t[12].rampZ, 0);
    EXPECT_EQ(KitTrace({"map"}).front(), "2 map sound o0 57 pitch 1024 volume 6144");
    std::vector<std::string> lowered;
    for (const std::string &line : KitTrace({"map"})) {
        if (line.find(" 58 ") != std::string::npos) lowered.push_back(line);
    }
    EXPECT_EQ(lowered, std::vector<std::string>{"12 map sound o0 58 pitch 1024 volume 6144"});
    EXPECT_EQ(KitTrace({"script"}), std::vector<std::string>{"12 script 0 by null"});
    EXPECT_EQ(t[11].ride, 0) << "no call yet";
    EXPECT_EQ(t[12].ride, 1);
    EXPECT_EQ(t[12].counter, 1);
    std::vector<int> moves, carried;
    for (int f = 12; f <= 15; f++) {
        moves.push_back(t[f].z - (f == 12 ? z0 : t[f - 1].z));
        carried.push_back(t[f].leaderZ - t[f - 1].leaderZ);
    }
    EXPECT_EQ(moves, (std::vector<int>{5, 5, 6, 6}));
    EXPECT_EQ(carried, moves);
    EXPECT_EQ(t[11].leaderZ, leader0) << "standing still before the ride";
    EXPECT_EQ(MapObjectRecords[2].flags & 0x6000u, 0x6000u);
    EXPECT_EQ(Vehicle().flags & 0x6000u, 0u) << "shown and solid";
    EXPECT_EQ(Ramp().flags & 0x6000u, 0x6000u);
    EXPECT_EQ(t[15].section, 0);
}

// Heading 1024, across the bands: one section per band, counted in the
// frame the vehicle's z passes into it; in section 1 the speed falls by
// one on every fourth counter (and rises on every third); entering
// section 2 tilts it -128, -256, -384, -512, then back by 128 a frame; at
// the map's edge it is held while D grows to the end.
TEST_F(VehicleOnItsMap, AcrossTheBands)
{
    std::vector<Frame> t = Run(400);
    std::vector<int> sections;
    for (size_t f = 12; f < t.size(); f++) {
        if (t[f].section != t[f - 1].section) {
            EXPECT_EQ(t[f].section, t[f - 1].section + 1) << f;
            // Band n starts at z -1024 + 256n.
            EXPECT_GE(t[f].z, -1024 + 256 * t[f].section) << f;
            EXPECT_LE(t[f - 1].z, -1024 + 256 * t[f].section) << f;
            sections.push_back(t[f].section);
            if (t[f].section == 2) {
                std::vector<int> tilts;
                for (size_t k = f + 1; k <= f + 8; k++) tilts.push_back(t[k].tilt);
                EXPECT_EQ(tilts, (std::vector<int>{-128, -256, -384, -512, -384, -256, -128, 0}));
            }
        }
        if (t[f].section == 1 && t[f - 1].section == 1) {
            int c = t[f].counter;
            int expected = t[f - 1].speed;
            if (c % 4 == 0 && expected > 5) expected--;
            if (c % 3 == 0 && expected < 40) expected++;
            EXPECT_EQ(t[f].speed, expected) << "counter " << c;
        }
    }
    EXPECT_EQ(sections, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    ExpectHeldAtTheEdge(t);
    EXPECT_EQ(t.back().x, 0);
    ExpectTheEnd(t);
}

// Heading 0, along -x in band 0: no section changes; V 5 rises by one every
// third frame to 40, D = 4110 in the 150th riding frame (frame 161), which
// ends the ride; the engine sounds every max(60 - V, 3) + 1 frames: every
// 21st at V 40; the west edge holds the vehicle.
TEST_F(VehicleOnItsMap, AlongOneBand)
{
    Vehicle().rotY = 0;
    std::vector<Frame> t = Run(400);
    ASSERT_EQ(t.size(), 162u);
    EXPECT_EQ(t[161].distance, 4110u);
    EXPECT_EQ(t[161].counter, 150);
    EXPECT_EQ(t[14].speed, 6);
    EXPECT_EQ(t[115].speed, 39);
    EXPECT_EQ(t[116].speed, 40);
    EXPECT_EQ(t.back().section, 0);
    EXPECT_EQ(t.back().z, -960);
    ExpectHeldAtTheEdge(t);
    ExpectTheEnd(t);
    // At V 40 (left by frame 116 on) the sounds come 21 frames apart.
    std::vector<int> engine;
    for (const std::string &line : KitTrace({"map"})) {
        int f = atoi(line.c_str());
        if (line.find("map sound o1 20 pitch") != std::string::npos && f > 116) engine.push_back(f);
    }
    ASSERT_GE(engine.size(), 2u);
    for (size_t i = 1; i < engine.size(); i++) EXPECT_EQ(engine[i] - engine[i - 1], 21) << engine[i];
}
