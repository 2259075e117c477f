// Map set 12's bouncing boulders on hand-worked traces: they grow 200 a
// call (21 calls), drop to their floor and bounce along z with a landing
// every 32 calls, run their length, shrink and start over; each waits
// while the view centre is outside its zone.  The listener rides with the
// boulder so that its sprays and shakes are near.
#include "map_object_fixture.h"
#include "base/globals.h"
#include <stdlib.h>

namespace {

struct Member {
    int type, sign, sprayType, sprays, run, dropFloor;
};
const Member Members[] = {{16, 1, 192 + 48, 15, 245, -2650}, {17, -1, 192 + 49, 9, 170, -5300}};

class Set12 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(12);
        ResetMapSet12Objects();
        if (!kept) kept = ListenerPointer;
        ListenerPointer = listener;
    }
    void TearDown() override { ListenerPointer = kept; }
    void Step(const ObjectRecord *r)
    {
        listener[0] = r->x, listener[1] = r->y, listener[2] = r->z;
        KitRunFrames(1);
    }
    int32_t listener[3] = {};
    int32_t *kept = nullptr;
};

}  // namespace

TEST_F(Set12, BouncingBouldersGrowDropBounceAndStartOver)
{
    for (const Member &b : Members) {
        SCOPED_TRACE(b.type);
        KitReset();
        SetUp();
        ViewCentre[0] = 0, ViewCentre[1] = -500 << 12;   // both run at x 0
        ObjectRecord *r = Place(0, b.type, 700, 0, 0);
        ObjectRecord *m = KitPlaceMember(0, 1, 1000, 10, 3000, 0, 0, 0);
        std::vector<int> scales;
        for (int i = 0; i < 21; i++) {
            Step(r);
            scales.push_back(r->scaleX);
        }
        EXPECT_EQ(scales.front(), 200);
        EXPECT_EQ(scales[19], 4000);
        EXPECT_EQ(scales.back(), 4096);
        EXPECT_EQ(r->x >> 12, b.type == 16 ? 2000 : 700) << "type 17 keeps its placed x";
        EXPECT_EQ(r->z >> 12, b.type == 16 ? -4100 : 2100);
        const int startY = r->y >> 12;
        if (b.type == 16) {
            EXPECT_EQ(startY, -1700);
        }
        int drop = 0;
        while (r->work22 != 0 && drop < 200) {
            Step(r);
            drop++;
            EXPECT_EQ(r->y >> 12, startY - drop * (drop + 1) / 2);
        }
        EXPECT_LE(r->y >> 12, b.dropFloor);
        EXPECT_GT(startY - (drop - 1) * drop / 2, b.dropFloor) << "the call before was above the floor";
        // Bouncing: a landing every 32 calls, a sound on the call after.
        std::vector<int> landings, sounds;
        int calls = 0, firstRun = -1;
        while (r->scaleX == 4096 && calls < 400) {
            int32_t z = r->z;
            int16_t spin = r->state;
            Touch(r, 0);
            m->hitTimer = 0;
            Step(r);
            calls++;
            if (firstRun < 0) firstRun = r->busy;
            if (r->scaleX != 4096) break;
            EXPECT_EQ(r->z - z, b.sign * (r->busy + 640) * 128) << calls;
            if (calls <= 3) {
                EXPECT_EQ(m->hitTimer, 60) << "contact damage each call";
            }
            if (r->state != spin) {
                EXPECT_EQ(r->state - spin, 32);
                // (The first landing leaves the drop floor for the ground
                // the listener has not followed yet.)
                if (calls > 1) {
                    EXPECT_EQ(CountAt("spawn", "type " + std::to_string(b.sprayType), KitFrame() - 1), b.sprays);
                    EXPECT_EQ(CountAt("shake", "shake 0 30 0", KitFrame() - 1), 1);
                }
                landings.push_back(calls);
            }
            if (CountAt("map", "25 pitch 768 volume 6144", KitFrame() - 1)) {
                EXPECT_EQ(CountAt("spawn", "type " + std::to_string(b.sprayType), KitFrame() - 1), b.sprays);
                EXPECT_EQ(CountAt("shake", "shake 0 0 0", KitFrame() - 1), 1);
                sounds.push_back(calls);
            }
        }
        ASSERT_GE(landings.size(), 3u);
        EXPECT_EQ(landings[0], 1);
        for (size_t i = 1; i < landings.size(); i++) EXPECT_EQ(landings[i] - landings[i - 1], 32);
        ASSERT_EQ(sounds.size(), landings.size());
        for (size_t i = 0; i < sounds.size(); i++) EXPECT_EQ(sounds[i], landings[i] + 1);
        EXPECT_EQ(r->busy, b.run + 1) << "shrinks once past its run";
        if (b.type == 16) {
            EXPECT_EQ(firstRun, 1) << "timer kept";
        }
        EXPECT_EQ(calls, b.run + 2 - firstRun);
        int shrink = 1;
        while (r->state != 0 && shrink < 40) Step(r), shrink++;
        EXPECT_EQ(shrink, 21);
        Step(r);
        EXPECT_EQ(r->z >> 12, b.type == 16 ? -4100 : 2100) << "starts over";
        EXPECT_EQ(r->scaleX, 200);
        if (b.type == 17) {
            EXPECT_GE(r->y >> 12, -3700);
            EXPECT_LE(r->y >> 12, -701);
        }
    }
}

// Outside its zone a boulder stops where it is and goes on when the view
// centre returns.
TEST_F(Set12, ABoulderWaitsOutsideItsZone)
{
    struct Case {
        int type, outX, outY;
    } cases[] = {{16, -1, -500}, {16, 0, -499}, {17, 1, -500}, {17, 0, -499}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        KitReset();
        SetUp();
        ViewCentre[0] = 0, ViewCentre[1] = -500 << 12;
        ObjectRecord *r = Place(0, c.type, 0, 0, 0);
        for (int i = 0; i < 5; i++) Step(r);
        ViewCentre[0] = c.outX << 12, ViewCentre[1] = c.outY << 12;
        ObjectRecord before = *r;
        for (int i = 0; i < 5; i++) Step(r);
        EXPECT_EQ(r->scaleX, before.scaleX);
        EXPECT_EQ(r->y, before.y);
        ViewCentre[0] = 0, ViewCentre[1] = -500 << 12;
        Step(r);
        EXPECT_EQ(r->scaleX, before.scaleX + 200);
    }
}
