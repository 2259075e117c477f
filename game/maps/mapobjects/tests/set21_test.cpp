// Map set 21's own moving scenery on hand-worked traces: the tumbling
// block, the orbiting and circling objects, the rotating gate, the swaying
// object, the dropping platform, the collapsing column and the puff source.
#include "map_object_fixture.h"
#include "console/geometry.h"

namespace {

class Set21 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(21);
    }
};

}  // namespace

// Base 100 (A): it rises 10 a frame with rotation z 0 until above the
// base, then tumbles over the top: 6.25 units along -x a frame at heading
// 0 (none at 1024), rotation z falling 64 a frame, y = base - 90 sin.
TEST_F(Set21, TheTumblingBlockRisesAndTumblesOverTheTop)
{
    struct Case {
        int heading;
        int32_t step;
    } const cases[] = {{0, -25600}, {1024, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        KitReset();
        SetUp();
        ObjectRecord *r = Place(0, 15, 0, 80, 0, 100);
        r->rotY = (int16_t)c.heading;
        std::vector<int> ys;
        for (int f = 1; f <= 3; f++) {
            KitRunFrames(1);
            ys.push_back(r->y >> 12);
        }
        EXPECT_EQ(ys, (std::vector<int>{90, 100, 110}));
        EXPECT_EQ(r->state, 2);
        for (int k = 0; k < 32; k++) {
            int32_t x = r->x;
            int16_t angle = r->rotZ;
            KitRunFrames(1);
            EXPECT_EQ(r->x - x, c.step) << k;
            EXPECT_EQ(r->y, (100 << 12) - 90 * rsin(angle)) << k;
        }
        EXPECT_EQ(r->rotZ, 2048) << "at -2048 it is over: 2048";
        EXPECT_EQ(r->state, 1);
        int32_t y = r->y;
        KitRunFrames(1);
        EXPECT_EQ(y - r->y, 10 << 12) << "now sinking";
    }
}

// The orbit: 690 units round the start by sin and cos of the heading, 200
// up and down at twice its rate, heading + 12; the circle: 450 units,
// heading - 15, wrapping below 0, its height kept.
TEST_F(Set21, OrbitingAndCirclingObjectsGoRoundTheirStart)
{
    ObjectRecord *orbit = Place(0, 16, 100, 50, -100);
    ObjectRecord *circle = Place(1, 17, -300, 20, 0);
    for (int f = 0; f < 5; f++) {
        int16_t h1 = orbit->rotY, h2 = circle->rotY;
        KitRunFrames(1);
        EXPECT_EQ(orbit->x, (100 << 12) + 690 * rsin(h1));
        EXPECT_EQ(orbit->z, (-100 << 12) + 690 * rcos(h1));
        EXPECT_EQ(orbit->y, (50 << 12) + 200 * rsin(2 * h1));
        EXPECT_EQ(orbit->rotY, h1 + 12);
        EXPECT_EQ(circle->x, (-300 << 12) + 450 * rsin(h2));
        EXPECT_EQ(circle->z, 450 * rcos(h2));
        EXPECT_EQ(circle->y, 20 << 12);
        EXPECT_EQ(circle->rotY, (h2 - 15 + 4096) % 4096);
    }
}

// Wait B frames, turn A a frame to rest + 2048, wait, turn back; a wait
// that ends turns in the same frame.  B of 0 or 1 never pauses: the count
// reaches 1 before it is compared.
TEST_F(Set21, TheRotatingGateTurnsAndWaits)
{
    struct Case {
        int wait;
        std::vector<int> headings;
    } const cases[] = {
        {0, {1024, 2048, 1024, 0, 1024, 2048, 1024}},
        {1, {1024, 2048, 1024, 0, 1024, 2048, 1024}},
        {3, {0, 0, 1024, 2048, 2048, 2048, 1024, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wait);
        KitReset();
        SetUp();
        ObjectRecord *gate = Place(0, 33, 0, 0, 0, 1024, c.wait);
        std::vector<int> headings;
        for (size_t f = 0; f < c.headings.size(); f++) {
            KitRunFrames(1);
            headings.push_back(gate->rotY);
        }
        EXPECT_EQ(headings, c.headings);
    }
}

// A = 6: rotation z = rsin(phase) / 6 for a swing, then rsin / 1, by turns;
// map sound 35 at each half and each whole swing.
TEST_F(Set21, TheSwayIsWiderEverySecondSwing)
{
    for (int a : {6, 3}) {
        SCOPED_TRACE(a);
        KitReset();
        SetUp();
        ObjectRecord *r = Place(0, 23, 0, 0, 0, a, 512);
        const int f0 = KitFrame();
        for (int f = 0; f < 24; f++) {
            KitRunFrames(1);
            int phase = (f % 8) * 512;
            EXPECT_EQ(r->rotZ, rsin(phase) / ((f / 8) % 2 == 0 ? 6 : 1)) << f;
        }
        // Phase 2560 after the 5th frame of a swing, 4096 after the 8th.
        std::vector<std::string> expected;
        for (int swing = 0; swing < 3; swing++) {
            expected.push_back(At(f0 + 8 * swing + 4, "map sound o0 35 pitch 1280 volume 4096"));
            expected.push_back(At(f0 + 8 * swing + 7, "map sound o0 35 pitch 1280 volume 4096"));
        }
        EXPECT_EQ(Lines({"map"}, "o0"), expected);
    }
}

// Once every living member stands on it: A frames' wait, then it falls 5,
// 6, ... units a frame to a fall of 101 steps, shrinks 200 a frame, comes
// back at its rest height and grows; riders leaving meanwhile change
// nothing.  A dead member does not count.
TEST_F(Set21, TheDroppingPlatformWaitsForEveryLivingMember)
{
    ObjectRecord *r = Place(0, 44, 0, 0, 0, 3);
    KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    KitPlaceMember(1, 1, 100, 10, 0, 0, 0, 0);
    KitPlaceMember(2, 1, 100, 10, 0, 0, 0, 0, OBJ_KNOCKED_OUT);
    StandOn(r, 0);
    KitRunFrames(3);
    EXPECT_EQ(r->state, 0) << "member 1 is not on it";
    StandOn(r, 1);
    KitRunFrames(1);
    EXPECT_EQ(r->state, 1);
    StepOff(0);
    StepOff(1);
    KitRunFrames(3);
    EXPECT_EQ(r->state, 2) << "waited 3 frames";
    std::vector<int> falls;
    while (r->state == 2) {
        int32_t y = r->y;
        KitRunFrames(1);
        falls.push_back((y - r->y) >> 12);
    }
    ASSERT_EQ(falls.size(), 96u);
    EXPECT_EQ(falls.front(), 5);
    EXPECT_EQ(falls.back(), 100);
    EXPECT_EQ(r->rotZ, 960);
    KitRunFrames(21);
    EXPECT_EQ(r->state, 4);
    EXPECT_EQ(r->y, 0);
    EXPECT_EQ(r->rotZ, 0);
    KitRunFrames(21);
    EXPECT_EQ(r->state, 0);
    EXPECT_EQ(r->scaleX, 4096);
}

// The column shudders 7 frames (three draws each: z, x, shake), topples,
// and is gone in its 120th frame.
TEST_F(Set21, TheCollapsingColumnShuddersTopplesAndEnds)
{
    ObjectRecord *r = Place(0, 25, 0, 0, 0);
    const int f0 = KitFrame();
    KitRunFrames(1);
    std::vector<KitDraw> d = KitDrawsBy("o0");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(r->y >> 12, -7);
    EXPECT_EQ(r->z, (d[0].value % 5 - 2) << 12);
    EXPECT_EQ(r->x, (2 << 12) - (10 << 12) - ((d[1].value % 5) << 12));
    EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0, "map sound o0 34 pitch 1024 volume 4096")}));
    KitRunFrames(6);
    EXPECT_EQ(KitDrawsBy("o0").size(), 21u);
    int32_t y = r->y;
    KitRunFrames(1);
    EXPECT_EQ((y - r->y) >> 12, 7) << "frame 8";
    EXPECT_EQ(r->rotY, 3);
    EXPECT_EQ(KitDrawsBy("o0").size(), 21u);
    KitRunFrames(111);
    EXPECT_TRUE(r->flags & OBJ_ACTIVE);
    KitRunFrames(1);
    EXPECT_FALSE(r->flags & OBJ_ACTIVE);
}

// The puff source draws once at set-up (a puff on 1), then draws nothing
// before frame 71; past 100 frames it puffs anyway.
TEST_F(Set21, ThePuffSourceWaitsSeventyFrames)
{
    Place(0, 60, 0, 0, 0);
    const int f0 = KitFrame();
    KitRunFrames(100);
    std::vector<KitDraw> d = KitDrawsBy("o0");
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[0].frame, f0);
    EXPECT_EQ(CountAt("spawn", "type 246", f0), (int)(d[0].value % 3 == 1));
    EXPECT_EQ(d[1].frame, f0 + 70);
    for (size_t i = 1; i < d.size(); i++) {
        EXPECT_EQ(CountAt("spawn", "type 246", d[i].frame), (int)(d[i].value % 20 == 1));
    }
    const size_t before = Lines({"spawn"}, "type 246").size();
    ResetMapSet21Objects();   // keeps nothing
    KitRunFrames(101);
    EXPECT_GT(Lines({"spawn"}, "type 246").size(), before) << "past 100 frames it puffs anyway";
}
