// The aiming trap on hand-worked traces: a trap at the origin, resting at
// heading 0, range 1000, window 512, turn shift 2, and a member at
// (-100, 0, -600): ratan2(-100, -600) = -1940, so a = 108 and the distance
// 608.  The turn is ((-1940 - heading) AND 4095) - 2048, shifted by 2.
#include "map_object_fixture.h"

namespace {

class Trap : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(20);
    }
    ObjectRecord *PlaceTrap(int range = 1000, int window = 512, int shift = 2, int rest = 0)
    {
        ObjectRecord *r = Place(0, 31, 0, 0, 0, range, window);
        r->rotX = (int16_t)shift;
        r->rotY = (int16_t)rest;
        return r;
    }
    int ShotsIn(int frame) { return CountAt("spawn", "type 241 parent o0", frame); }
};

}  // namespace

// Acquired in the set-up frame; turns 27, 47, 62, 73, 81, 87, 92, 96 in
// frames 2-9, the last a turn under 5: a burst of 30 shots in frames 9-38
// aimed at the member, the sound in frame 9 only; frame 39 searches and
// finds the member again, frame 40 starts the next burst without sound.
TEST_F(Trap, AcquiresTurnsFiresABurstAndStartsTheNextSilently)
{
    ObjectRecord *r = PlaceTrap();
    ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, -100, 0, -600, 0);
    const int f0 = KitFrame();
    std::vector<int> headings;
    for (int f = 1; f <= 40; f++) {
        KitRunFrames(1);
        if (f == 1) {
            EXPECT_EQ(r->state, 2);
            EXPECT_EQ(r->work92, 0);
            EXPECT_EQ(r->rotX, 0) << "the turn shift moves to +72";
        }
        if (f >= 2 && f <= 9) headings.push_back(r->rotY);
        if (f == 9) {
            EXPECT_EQ(r->vx, m->x);
            EXPECT_EQ(r->vy, m->y);
            EXPECT_EQ(r->vz, m->z);
        }
    }
    EXPECT_EQ(headings, (std::vector<int>{27, 47, 62, 73, 81, 87, 92, 96}));
    for (int f = 1; f <= 40; f++) {
        EXPECT_EQ(ShotsIn(f0 + f - 1), (f >= 9 && f <= 38) || f == 40 ? 1 : 0) << "frame " << f;
    }
    EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0 + 8, "map sound o0 40 pitch 2048 volume 4096")}));
    // The shots carry the aim point.
    int carried = 0;
    for (const ObjectRecord &p : Pool3Records) {
        if ((p.flags & OBJ_ACTIVE) && p.type == 241) {
            carried++;
            EXPECT_EQ(p.vx, m->x);
            EXPECT_EQ(p.vz, m->z);
        }
    }
    EXPECT_EQ(carried, 31);
}

// Who is seen: ties go to the higher index; a = 0 and a = W are outside
// the strict window; a turn shift with bits 8-15 set tracks but never fires.
TEST_F(Trap, WhoIsSeenAndWhoIsShot)
{
    struct Member {
        int x, z;
    };
    struct Case {
        const char *name;
        int window, shift;
        std::vector<Member> members;
        int target;     // -1: nobody acquired
        int shots;      // in 20 frames
    } const cases[] = {
        {"equal distances, member 0 left", 512, 2, {{-100, -600}, {100, -600}}, 1, 12},
        {"equal distances, member 0 right", 512, 2, {{100, -600}, {-100, -600}}, 1, 12},
        {"a = 0 or 4096: dead ahead", 512, 2, {{0, -600}}, -1, 0},
        {"a = W", 1024, 2, {{-600, 0}}, -1, 0},
        {"a = 4096 - W", 1024, 2, {{600, 0}}, -1, 0},
        {"never fires", 512, 256 + 2, {{-100, -600}}, 0, 0},
        {"turn shift 0 faces at once", 512, 0, {{-100, -600}}, 0, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitReset();
        SetUp();
        ObjectRecord *r = PlaceTrap(1000, c.window, c.shift);
        for (size_t i = 0; i < c.members.size(); i++) KitPlaceMember((int)i, 1, 100, 10, c.members[i].x, 0, c.members[i].z, 0);
        const int f0 = KitFrame();
        KitRunFrames(1);
        EXPECT_EQ(r->work92, c.target);
        EXPECT_EQ(r->state, c.target < 0 ? 1 : 2);
        KitRunFrames(19);
        int shots = 0;
        for (int f = 0; f < 20; f++) shots += ShotsIn(f0 + f);
        EXPECT_EQ(shots, c.shots);
        if (c.target >= 0) {
            EXPECT_EQ(r->state, 2) << "still aiming";
        }
    }
}

// Turn shift 0: the trap faces the member (heading = ratan2 + 2048 = 108)
// in one frame and fires from the next (frame 3: a turn of 0 then).
TEST_F(Trap, TurnShiftZeroFacesInOneFrame)
{
    ObjectRecord *r = PlaceTrap(1000, 512, 0);
    KitPlaceMember(0, 1, 100, 10, -100, 0, -600, 0);
    const int f0 = KitFrame();
    KitRunFrames(2);
    EXPECT_EQ(r->rotY, 108);
    EXPECT_EQ(ShotsIn(f0 + 1), 0) << "turned 108";
    KitRunFrames(1);
    EXPECT_EQ(ShotsIn(f0 + 2), 1);
}

// Rest heading 1024: a member at a = -916 is neither acquired nor, once
// aimed at from a = 108, let go by the window test.
TEST_F(Trap, ATurnedTrapHasSectorsItNeitherSeesNorReleases)
{
    ObjectRecord *r = PlaceTrap(1000, 512, 2, 1024);
    ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, -100, 0, -600, 0);
    KitRunFrames(3);
    EXPECT_EQ(r->work92, -1);
    EXPECT_EQ(r->state, 1);
    // ratan2(-600, 100) = -916: a = 108.
    m->x = -600 << 12, m->z = 100 << 12;
    KitRunFrames(1);
    EXPECT_EQ(r->state, 2);
    m->x = -100 << 12, m->z = -600 << 12;
    KitRunFrames(5);
    EXPECT_EQ(r->state, 2) << "a = -916 lies outside the widened window's test";
    EXPECT_EQ(r->work92, 0);
    // Out of range lets go.
    m->z = -1100 << 12;
    KitRunFrames(1);
    EXPECT_EQ(r->state, 1);
}

// A member 180 units above the trap stops a running burst at once; 179
// does not.
TEST_F(Trap, AMemberHighAboveStopsTheBurst)
{
    for (int above : {179, 180}) {
        SCOPED_TRACE(above);
        KitReset();
        SetUp();
        ObjectRecord *r = PlaceTrap();
        ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, -100, 0, -600, 0);
        KitRunFrames(9);
        ASSERT_EQ(r->gravity, 29) << "the burst runs";
        m->y = above << 12;
        const int f = KitFrame();
        KitRunFrames(1);
        EXPECT_EQ(ShotsIn(f), above < 180 ? 1 : 0);
        EXPECT_EQ(r->state, above < 180 ? 2 : 1);
        EXPECT_EQ(r->gravity, above < 180 ? 28 : 0);
    }
}

// The sound flag: kept through the search frame between two bursts,
// cleared by a frame without a target, so the burst after a member has
// left and come back sounds again.
TEST_F(Trap, TheBurstSoundsAgainAfterTheTrapLostItsTarget)
{
    PlaceTrap();
    ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, -100, 0, -600, 0);
    KitRunFrames(40);
    ASSERT_EQ(Lines({"map"}, "o0").size(), 1u);
    m->z = -1100 << 12;   // out of range: released, then a search without a target
    KitRunFrames(2);
    m->z = -600 << 12;
    const int back = KitFrame();
    KitRunFrames(12);
    std::vector<std::string> sounds = Lines({"map"}, "o0");
    ASSERT_EQ(sounds.size(), 2u);
    int frame = std::stoi(sounds[1]);
    EXPECT_GT(frame, back);
    EXPECT_EQ(ShotsIn(frame), 1);
}
