// Map set 20's own objects on hand-worked traces: the rolling boulder and
// its checkpoint word, the falling rocks, the invisible lift, the boat
// that drives itself into place, and the class barrier.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "console/geometry.h"

namespace {

class Set20 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(20);
        ResetMapSet20Objects();
        memset(FlagBlock, 0, sizeof FlagBlock);
        if (!kept) kept = ListenerPointer;
    }
    void TearDown() override { ListenerPointer = kept; }
    // The listener rides with the record, so its effects are near.
    void Follow(const ObjectRecord *r)
    {
        listener[0] = r->x, listener[1] = r->y, listener[2] = r->z;
        ListenerPointer = listener;
    }
    int32_t listener[3] = {};
    int32_t *kept = nullptr;
    void ClearPool3()
    {
        for (ObjectRecord &p : Pool3Records) p.flags = 0;
    }
};

}  // namespace

// It grows 200 a frame (4096 in its 21st), then rolls from speed 10 along
// heading 1024 (z += speed), counting a checkpoint each 200 units of z
// from -800 with speed + 1.  Ten frames on the upper floor, then it falls
// 3, 4, ... 32 units to -520 (frame 61: shake 32, map sound 26, six
// effects 54), bounces 30, 28, ... down to -30 (frame 92: shake -30), and
// shakes -2 and 2 by turns on the trench floor with two effects a frame.
TEST_F(Set20, TheBoulderGrowsRollsFallsAndBounces)
{
    Set20BoulderCheckpoints = 0xFFFF;
    ObjectRecord *r = Place(0, 27, 0, 0, -1000);
    r->rotY = 1024;
    const int f0 = KitFrame();
    KitRunFrames(1);
    EXPECT_EQ(Set20BoulderCheckpoints, 0u) << "a new visit starts with no checkpoint";
    EXPECT_EQ(r->scaleX, 200);
    KitRunFrames(20);
    EXPECT_EQ(r->scaleX, 4096);
    EXPECT_EQ(r->scaleY, 4200);
    EXPECT_EQ(r->state, 3);
    std::vector<int> ys;
    for (int f = 22; f <= 95; f++) {
        KitRunFrames(1);
        ys.push_back(r->y >> 12);
        if (f < 61) ClearPool3();
    }
    // Rolling frames 22-31 on the upper floor; falling 32-61.
    std::vector<int> expected(10, 0);
    int y = 0;
    for (int step = 3; step <= 32; step++) expected.push_back(y = std::max(y - step, -520));
    for (int step = 30; step >= -30; step -= 2) expected.push_back(y = std::max(y + step, -520));
    expected.resize(ys.size(), -520);
    EXPECT_EQ(ys, expected);
    EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0 + 60, "map sound o0 26 pitch 1024 volume 4608")}));
    EXPECT_EQ(CountAt("spawn", "type 246", f0 + 60), 6);
    std::vector<int> landing = ShakesFrom(f0 + 60);
    ASSERT_GE(landing.size(), 2u);
    EXPECT_EQ(std::vector<int>(landing.begin(), landing.begin() + 2), (std::vector<int>{0, 32}));
    std::vector<int> trench = ShakesFrom(f0 + 91);
    EXPECT_EQ(trench, (std::vector<int>{0, -30, 0, -2, 0, 2, 0, -2}));
    EXPECT_EQ(CountAt("spawn", "type 246", f0 + 92), 2);
    EXPECT_EQ(CountAt("spawn", "type 246", f0 + 93), 2);
}

// Bit n is set in the frame the boulder passes z -800 + 200n, its speed
// then one more; past z 0 it turns to heading 1024 (and the steering of
// the next stretch, -25, acts in the same frame); at the checkpoint 1800
// it shrinks 200 a frame and is gone.
TEST_F(Set20, TheBoulderMarksItsCheckpointsAndShrinksAtTheLast)
{
    ObjectRecord *r = Place(0, 27, 0, 0, -820);
    r->rotY = 1024;
    KitRunFrames(21);
    int frames = 0;
    while (r->state == 3 && frames < 1000) {
        uint32_t before = Set20BoulderCheckpoints;
        int32_t speed = r->work92;
        int16_t next = r->work22;
        KitRunFrames(1);
        ClearPool3();
        frames++;
        uint32_t added = Set20BoulderCheckpoints & ~before;
        if (added == 0) {
            EXPECT_LE(r->z >> 12, next) << frames;
            continue;
        }
        int n = (next + 800) / 200;
        EXPECT_EQ(added, 1u << n) << frames;
        EXPECT_GT(r->z >> 12, -800 + 200 * n);
        EXPECT_EQ(r->work92, speed + 1);
        if (next == 0) {
            EXPECT_EQ(r->rotY, 1024 - 25);
        }
    }
    EXPECT_EQ(r->state, 4);
    EXPECT_EQ(Set20BoulderCheckpoints, 0x1FFFu) << "bits 0-12";
    KitRunFrames(21);
    EXPECT_EQ(r->scaleX, 0);
    EXPECT_EQ(r->state, 5);
}

// A rock waits for its checkpoint bit, then falls faster each frame
// (1, 2, 3 ... units), spinning by a draw mod 10 + 8 and drifting by a
// draw mod 3 - 1, with map sound 44; it ends at -3500 (frame 84).  The
// module reset clears the word with the vehicle flags.
TEST_F(Set20, RocksFallWhenTheBoulderPasses)
{
    ObjectRecord *rock = Place(0, 26, 0, 0, 0, 2);
    KitRunFrames(5);
    EXPECT_EQ(rock->state, 0);
    EXPECT_EQ(rock->y, 0);
    Set20BoulderCheckpoints = 1u << 2;
    const int f0 = KitFrame();
    KitRunFrames(1);
    std::vector<KitDraw> d = KitDrawsBy("o0");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(rock->work92, d[0].value % 10 + 8);
    EXPECT_EQ(rock->work22, d[1].value % 3 - 1);
    EXPECT_EQ(rock->y >> 12, -1);
    EXPECT_EQ(rock->rotZ, rock->work92);
    EXPECT_EQ(rock->rotY, rock->work22);
    EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0, "map sound o0 44 pitch 512 volume 4096")}));
    KitRunFrames(82);
    EXPECT_TRUE(rock->flags & OBJ_ACTIVE) << "-3486 after 83 frames";
    KitRunFrames(1);
    EXPECT_FALSE(rock->flags & OBJ_ACTIVE);

    Set20VehicleFlags = SET20_ABOARD;
    ResetMapSet20Objects();
    EXPECT_EQ(Set20BoulderCheckpoints | Set20VehicleFlags, 0u);
}

// Never drawn; stood on it rises 10 units a frame to above -60, then is
// back at once, throwing its riders (raw velocity y 20, kind bit 0x10 for
// that frame, riders no longer following).  A lift with A set never moves.
TEST_F(Set20, TheInvisibleLiftRisesAndThrows)
{
    for (int set : {20, 21}) {
        SCOPED_TRACE(set);
        UseMapSet(set);
        ObjectRecord *lift = Place(0, 49, 0, -200, 0);
        ObjectRecord *disabled = Place(1, 49, 500, -200, 0, 1);
        std::vector<int> ys, expected;
        for (int f = 1; f <= 17; f++) {
            lift->flags |= OBJ_GUARDING;
            disabled->flags |= OBJ_GUARDING;
            KitRunFrames(1);
            ys.push_back(lift->y >> 12);
            expected.push_back(f == 1 || f == 16 || f == 17 ? -200 : -200 + 10 * (f - 1));
            EXPECT_TRUE(lift->flags & OBJ_HIDDEN);
            EXPECT_EQ(lift->itemTable & 0x30, f == 16 ? 0x10 : 0x20) << f;
        }
        EXPECT_EQ(ys, expected);
        EXPECT_EQ(disabled->y >> 12, -200);
        EXPECT_EQ(disabled->state, 99);
        KitRunFrames(1);
        EXPECT_EQ(lift->vy, 20) << "raw, kept from the throw";
        KitReset();
        SetUp();
    }
}

// The boat: speed 30, one less every 11th frame (11 at frame 210), then a
// splash on all four sides and one less every second frame; past 0 it has
// arrived (frame 233): record 3 turns solid, the boat goes, the two records
// behind it show, the second turning 70 a frame to 1300.  Over no ground
// it keeps the face it stands on; a wall undoes x and z.
TEST_F(Set20, TheBoatDrivesIntoPlaceAndShowsWhatFollows)
{
    ObjectRecord *boat = Place(0, 59, 0, 0, 0);
    boat->floorHeight = 16 << 12;
    boat->floor2Height = (int32_t)FLOOR_NONE;
    for (int slot = 1; slot <= 3; slot++) {
        memset(&MapObjectRecords[slot], 0, sizeof(ObjectRecord));
    }
    MapObjectRecords[3].flags = OBJ_PROTECTED;
    std::vector<int> speeds;
    int32_t x = 0;
    int f = 0;
    while (boat->state <= 1 && f < 300) {
        if (f == 99) boat->collision = 0x800;
        if (f == 100) boat->collision = 0;
        const int frame = KitFrame();
        Follow(boat);
        KitRunFrames(1);
        f++;
        ClearPool3();
        speeds.push_back(boat->work92);
        if (f == 1) {
            EXPECT_EQ(MapObjectRecords[1].flags & 0x6000, 0x6000u);
            EXPECT_EQ(MapObjectRecords[2].flags & 0x6000, 0x6000u);
            EXPECT_EQ(boat->y >> 12, 16) << "no ground under it: the face it stands on";
        }
        if (f == 100) {
            EXPECT_EQ(boat->x, x) << "a wall undoes the move";
        } else {
            EXPECT_EQ(boat->x - x, boat->work92 * 4096) << f;
        }
        x = boat->x;
        if (f > 210 && f % 2 == 1) {
            EXPECT_GE(CountAt("spawn", "type 244", frame), 28) << f;
        }
    }
    EXPECT_EQ(f, 233);
    std::vector<int> expected;
    for (int n = 1; n <= 233; n++) expected.push_back(n <= 210 ? 30 - n / 11 : std::max(0, 11 - (n - 209) / 2));
    EXPECT_EQ(speeds, expected);
    EXPECT_EQ(boat->state, 2);
    KitRunFrames(1);
    EXPECT_FALSE(MapObjectRecords[3].flags & OBJ_PROTECTED);
    EXPECT_EQ(boat->flags & 0x6000, 0x6000u);
    EXPECT_EQ(MapObjectRecords[1].flags & 0x6000, 0u);
    EXPECT_EQ(MapObjectRecords[2].flags & 0x6000, 0u);
    EXPECT_EQ(MapObjectRecords[2].rotZ, 70);
    KitRunFrames(17);
    EXPECT_EQ(MapObjectRecords[2].rotZ, 1260);
    EXPECT_EQ(boat->state, 2);
    KitRunFrames(1);
    EXPECT_EQ(MapObjectRecords[2].rotZ, 1300);
    EXPECT_EQ(boat->state, 99);
}

// A class-6 member's touch: state text 298, map bit A, the member's
// animation 6 in a frozen world, sample 8 (768), five frames of sparks
// (nine effects 59 each), gone.  Another class: map text 1, then after
// six frames the barrier can be touched again.  A touch in the map's first
// four frames, or a map bit set before, removes it at once.
TEST_F(Set20, TheClassBarrierOpensOnlyForClassSix)
{
    ObjectRecord *member = KitPlaceMember(0, 6, 100, 10, 0, 0, -60, 0);
    ObjectRecord *barrier = Place(0, 61, 0, 0, 0, 12);
    KitRunFrames(10);
    Touch(barrier);
    KitRunFrames(1);
    EXPECT_EQ(KitTrace({"object"}), std::vector<std::string>{"10 object text state 298 speaker m0"});
    EXPECT_EQ(MapBit(12), 1);
    KitRunFrames(1);
    EXPECT_EQ(barrier->state, 2);
    EXPECT_EQ(member->animation, 6);
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    KitRunFrames(1);
    EXPECT_TRUE(member->flags & OBJ_ANIMATION_DONE);
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_EQ(Lines({"sound"}, "sample 8"),
              std::vector<std::string>{At(KitFrame() - 1, "sound o0 sample 8 pitch 768 volume 8192")});
    KitRunFrames(5);
    EXPECT_EQ(barrier->state, 99);
    EXPECT_EQ(Lines({"spawn"}, "type 251").size(), 45u);
    EXPECT_EQ(barrier->y, 0);
    KitRunFrames(1);
    EXPECT_EQ(barrier->flags & 0x6000, 0x6000u);

    struct Case {
        const char *name;
        int classByte, touchFrame;
        bool bitSet;
        int state;
    } const cases[] = {{"another class", 2, 11, false, 100}, {"touched at once", 6, 4, false, 99},
                       {"opened before", 6, 11, true, 99}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitReset();
        SetUp();
        KitPlaceMember(0, c.classByte, 100, 10, 0, 0, -60, 0);
        barrier = Place(0, 61, 0, 0, 0, 12);
        SetMapBit(12, c.bitSet);
        KitRunFrames(c.touchFrame - 1);
        Touch(barrier);
        KitRunFrames(1);
        EXPECT_EQ(barrier->state, c.state);
        if (c.state != 100) continue;
        EXPECT_EQ(KitTrace({"object"}), std::vector<std::string>{At(c.touchFrame - 1, "object text map 1 speaker m0")});
        EXPECT_EQ(MapBit(12), 0);
        for (int f = 1; f <= 6; f++) {
            Touch(barrier);
            KitRunFrames(1);
        }
        EXPECT_EQ(barrier->state, 0) << "the wait is over";
        EXPECT_EQ(KitTrace({"object"}).size(), 1u);
        Touch(barrier);
        KitRunFrames(1);
        EXPECT_EQ(KitTrace({"object"}).size(), 2u);
    }
}
