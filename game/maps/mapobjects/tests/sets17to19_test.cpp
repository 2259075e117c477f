// Map sets 17 to 19 on hand-worked traces: set 17's periodic sound; set
// 18's gathering plate, sinking raft and its pieces and the course ride's
// steps that need no mesh; set 19's pillar puzzle, falling stone and
// chimes.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "console/geometry.h"

namespace {

class Sets17To19 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        ResetMapSet19Objects();
        memset(FlagBlock, 0, sizeof FlagBlock);
        if (!kept) kept = ListenerPointer;
    }
    void TearDown() override { ListenerPointer = kept; }
    // Frames with the listener on the record at each frame's start, so its
    // sounds, shakes and effects are near however far it goes.
    void RunFollowing(const ObjectRecord *r, int n)
    {
        ListenerPointer = listener;
        for (int i = 0; i < n; i++) {
            listener[0] = r->x, listener[1] = r->y, listener[2] = r->z;
            KitRunFrames(1);
        }
    }
    int32_t listener[3] = {};
    int32_t *kept = nullptr;
    ObjectRecord *Member(int slot, int y = 0) { return KitPlaceMember(slot, 0, 100, 10, 0, y, 0, 0); }
};

}  // namespace

// Map sound 16 plain at volume A x 256 in the first frame and every 20th
// after.
TEST_F(Sets17To19, Set17PeriodicSoundEveryTwentyFrames)
{
    UseMapSet(17);
    Place(0, 9, 0, 0, 0, 3);
    const int f0 = KitFrame();
    KitRunFrames(45);
    EXPECT_EQ(Lines({"map"}, ""), (std::vector<std::string>{At(f0, "map sound plain 16 pitch 1024 volume 768"),
                                                            At(f0 + 20, "map sound plain 16 pitch 1024 volume 768"),
                                                            At(f0 + 40, "map sound plain 16 pitch 1024 volume 768")}));
}

// The plate counts from the frame after everyone is on it; map text 1
// (no speaker) at the 600th count.  A frame off starts again; with nobody
// alive (count -1) nothing starts.
TEST_F(Sets17To19, TheGatheringPlateWaitsSixHundredFramesOfEveryone)
{
    UseMapSet(18);
    struct Case {
        const char *name;
        int offFrame;      // 0: never off
        bool alive;
        int textFrame;     // 1-based; 0 none
    } const cases[] = {
        {"everyone on", 0, true, 601},
        {"one frame off", 300, true, 300 + 601},
        {"nobody alive", 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitReset();
        SetUp();
        UseMapSet(18);
        ObjectRecord *plate = Place(0, 10, 0, 0, 0);
        Member(0, 10);
        if (!c.alive) PartyRecords[0].flags |= OBJ_KNOCKED_OUT;
        StandOn(plate);
        const int f0 = KitFrame();
        for (int f = 1; f <= 1000; f++) {
            if (f == c.offFrame) StepOff();
            if (f == c.offFrame + 1) StandOn(plate);
            KitRunFrames(1);
        }
        std::vector<std::string> texts = KitTrace({"object"});
        if (c.textFrame) {
            EXPECT_EQ(texts, std::vector<std::string>{At(f0 + c.textFrame - 1, "object text map 1 speaker null")});
        } else {
            EXPECT_TRUE(texts.empty());
        }
        EXPECT_EQ(CountAt("spawn", "type 240 parent o0", f0 + 5), 6) << "six effects 48 every frame";
    }
}

// Aboard it sails: heading -30 in frames 11-29, +30 in 31-49, tipping from
// 76, map sound 20 in frame 98; then it sinks shaking -14, 13, ... 1, 0,
// 1, 0 until its scales run out (state 99 in frame 119).
TEST_F(Sets17To19, TheRaftSailsTipsAndSinksShaking)
{
    UseMapSet(18);
    ObjectRecord *raft = Place(0, 11, 0, 0, 0);
    Member(0, 10);
    StandOn(raft);
    const int f0 = KitFrame();
    std::vector<int> turns;
    for (int f = 1; f <= 50; f++) {
        int16_t h = raft->rotY;
        RunFollowing(raft, 1);
        turns.push_back(raft->rotY - h);
    }
    for (int f = 1; f <= 50; f++) {
        int expected = f > 10 && f < 30 ? -30 : f > 30 && f < 50 ? 30 : 0;
        EXPECT_EQ(turns[f - 1], expected) << f;
    }
    RunFollowing(raft, 25);
    EXPECT_EQ(raft->rotZ, 0) << "no tip before frame 76";
    RunFollowing(raft, 1);
    EXPECT_EQ(raft->rotZ, -2);
    EXPECT_EQ(raft->y, -2 * 3072);
    RunFollowing(raft, 45);
    EXPECT_EQ(Lines({"map"}, ""), std::vector<std::string>{At(f0 + 97, "map sound o0 20 pitch 1024 volume 8192")});
    EXPECT_EQ(ShakesFrom(f0 + 98),
              (std::vector<int>{-14, 13, -12, 11, -10, 9, -8, 7, -6, 5, -4, 3, -2, 1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(raft->state, 99);
    EXPECT_EQ(raft->scaleX, 0);
    EXPECT_EQ(CountAt("spawn", "type 241 parent o0", f0 + 10), 4) << "four splashes a sailing frame";
}

// A member below the raft capsizes it at once: event script 0 for each
// party record below -200 units in every capsizing frame; at the bottom
// (state 99) scripts for those below -500, and the raft ends once a party
// record is at x below 2600 units.  The piece A records before it jitters
// with it and ends 11 frames after state 99 counted from a spin of 0.
TEST_F(Sets17To19, AMemberBelowCapsizesTheRaftAndItsPieceFollows)
{
    UseMapSet(18);
    ObjectRecord *piece = Place(0, 13, 0, 0, 0, 1);
    ObjectRecord *raft = Place(1, 11, 0, 0, 0);
    Member(0, 10);
    ObjectRecord *swimmer = Member(1, -300);
    swimmer->x = 5000 << 12;
    PartyRecords[0].x = 5000 << 12;
    const int f0 = KitFrame();
    KitRunFrames(1);
    EXPECT_EQ(raft->state, 3);
    EXPECT_TRUE(raft->flags & OBJ_PROTECTED);
    EXPECT_EQ(piece->state, 0) << "the piece ran before its raft";
    KitRunFrames(1);
    EXPECT_EQ(piece->state, 3);
    std::vector<int> draws = DrawsIn("o0", f0 + 1);
    ASSERT_EQ(draws.size(), 6u) << "three spins, three drifts";
    EXPECT_EQ(piece->busy, draws[0] % 600 - 300);
    EXPECT_EQ(piece->gravity, draws[1] % 600 - 300);
    EXPECT_EQ(piece->work22, draws[2] % 600 - 300);
    EXPECT_EQ(piece->vx, (draws[3] % 30 - 15) << 12);
    EXPECT_EQ(piece->vz, (draws[5] % 30 - 15) << 12);
    EXPECT_EQ(piece->y, raft->y);
    KitRunFrames(30);
    EXPECT_EQ(raft->state, 99) << "capsized when its scales ran out";
    EXPECT_TRUE((raft->flags & (OBJ_PROTECTED | OBJ_HIDDEN)) == (OBJ_PROTECTED | OBJ_HIDDEN));
    EXPECT_EQ(FramesOf("script", "script 0 by m1").front(), f0);
    EXPECT_TRUE(Lines({"script"}, "m0").empty());
    EXPECT_TRUE(raft->flags & OBJ_ACTIVE);
    // Capsized: a member below it still, so it flips between 3 and 99;
    // the piece copies whichever it sees.  Out of the water at x < 2600:
    swimmer->y = 0;
    PartyRecords[0].x = 0;
    KitRunFrames(2);
    EXPECT_FALSE(raft->flags & OBJ_ACTIVE);
    piece->busy = 0;
    raft->state = 99;
    int ended = 0;
    for (int f = 1; f <= 12 && !ended; f++) {
        KitRunFrames(1);
        if (!(piece->flags & OBJ_ACTIVE)) ended = f;
    }
    EXPECT_EQ(ended, 11);
}

// A piece whose raft lies outside the array does nothing and is reported
// once.
TEST_F(Sets17To19, ARaftPieceBeyondTheArrayDoesNothing)
{
    UseMapSet(18);
    ObjectRecord *piece = Place(127, 13, 5, 6, 7, 3);
    KitRunFrames(3);
    EXPECT_EQ(piece->state, 0);
    EXPECT_EQ(piece->x, 5 << 12);
    EXPECT_EQ(CountContaining(KitTrace({"fault"}), "record ahead"), 1);
}

// The ride's steps that need no mesh: steering by section, the landing
// sound only after a tilt above 20 (two air frames), the extra splashes
// while air frames stay above 0, the end at section 56 and the throw-off
// when nobody holds on, the return and the growth back to full size.
TEST_F(Sets17To19, TheCourseRideSteersLandsAndThrowsOff)
{
    UseMapSet(18);
    struct Steer {
        int section, steer, after;
    } const steering[] = {
        {10, 0, 1}, {11, 5, 6}, {26, -3, -2}, {43, 2, 1}, {44, 0, -1}, {5, 7, 5}, {5, 1, 1}, {5, -1, 1}, {5, -4, -2},
    };
    for (const Steer &s : steering) {
        SCOPED_TRACE(s.section * 100 + s.steer);
        KitReset();
        SetUp();
        UseMapSet(18);
        ObjectRecord *ride = Place(0, 9, 0, 0, 0);
        Member(0, 10);
        StandOn(ride);
        KitRunFrames(1);
        ASSERT_EQ(ride->state, 1);
        ride->work22 = (int16_t)s.section;
        ride->busy = (int16_t)s.steer;
        KitRunFrames(1);
        EXPECT_EQ(ride->busy, s.after);
    }

    struct Air {
        int frames;
        bool landingSound;
        int extraSplashes;
    } const flights[] = {{1, false, 0}, {2, true, 0}, {3, true, 4}};
    for (const Air &a : flights) {
        SCOPED_TRACE(a.frames);
        KitReset();
        SetUp();
        UseMapSet(18);
        ObjectRecord *ride = Place(0, 9, 0, 0, 0);
        Member(0, 10);
        StandOn(ride);
        KitRunFrames(1);
        for (int f = 0; f < a.frames; f++) {
            ride->floorHeight -= 100 << 12;   // the ground drops away under it
            KitRunFrames(1);
        }
        EXPECT_EQ(ride->savedHeading, a.frames);
        EXPECT_EQ(ride->rotZ, 15 * a.frames);
        const int landing = KitFrame();
        KitRunFrames(1);
        EXPECT_EQ(ride->rotZ, 0);
        EXPECT_EQ(Lines({"map"}, "21").size(), a.landingSound ? 1u : 0u);
        // Three splashes with +18 = 2 (the hold), three landing, and four
        // more while air frames are above 0.
        EXPECT_EQ(CountAt("spawn", "type 241 parent o0", landing), 6 + a.extraSplashes);
    }

    KitReset();
    SetUp();
    UseMapSet(18);
    ObjectRecord *ride = Place(0, 9, 0, 0, 0);
    for (int m = 0; m < 4; m++) Member(m, 10), StandOn(ride, m);
    KitRunFrames(1);
    ride->work22 = 56;
    KitRunFrames(1);
    EXPECT_EQ(ride->state, -1);
    EXPECT_EQ(Lines({"script"}, ""),
              (std::vector<std::string>{At(KitFrame() - 1, "script 0 by m0"), At(KitFrame() - 1, "script 0 by m1"),
                                        At(KitFrame() - 1, "script 0 by m2"), At(KitFrame() - 1, "script 0 by m3")}));

    KitReset();
    SetUp();
    UseMapSet(18);
    ride = Place(0, 9, 0, 0, 0);
    Member(0, 10);
    StandOn(ride);
    KitRunFrames(1);
    StepOff();
    const int thrown = KitFrame();
    KitRunFrames(1);
    EXPECT_EQ(ride->state, 2);
    std::vector<int> draws = DrawsIn("o0", thrown);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(ride->vy, 10 << 12);
    EXPECT_EQ(ride->vx, (draws[0] % 5 - 2) * 50 << 12);
    EXPECT_EQ(ride->vz, (draws[1] % 5 - 2) * 50 << 12);
    EXPECT_TRUE(ride->itemTable & 0x10) << "riders take the fling";
    EXPECT_EQ(ride->scaleX, 3996);
    KitRunFrames(1);
    EXPECT_FALSE(ride->itemTable & 0x10);
    KitRunFrames(39);   // shrunk 100 a frame: below 0 in its 41st frame
    EXPECT_EQ(ride->state, 3);
    EXPECT_FALSE(ride->flags & OBJ_PROTECTED);
    std::vector<int> scales;
    for (int f = 0; f < 15; f++) {
        KitRunFrames(1);
        scales.push_back(ride->scaleX);
    }
    EXPECT_EQ(scales, (std::vector<int>{300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000, 3300, 3600, 3900,
                                        4200, 4096}));
    EXPECT_EQ(ride->state, 0);
    EXPECT_EQ(ride->x, 3576 << 12);
    EXPECT_EQ(ride->y, 1820 << 12);
    EXPECT_EQ(ride->z, 4694 << 12);
    EXPECT_EQ(ride->rotY, 1024);

    KitReset();
    SetUp();
    UseMapSet(18);
    ride = Place(0, 9, 0, 0, 0);
    Member(0, 10)->flags |= OBJ_KNOCKED_OUT;
    StandOn(ride);
    KitRunFrames(3);
    EXPECT_EQ(ride->state, 0) << "nobody alive: no ride";
}

// Switch 1 (stepped on) topples pillar 1: 12 frames of map sound 20 once,
// y -1 and 3 units along the heading; then faster until rotation z 1130
// clamps to 1124 in its 38th frame (map sound 18, contact damage 10, 31
// effects 48); shakes -7 ... 0, the fallen bit, the table's pose.  The
// module reset stands it again.
TEST_F(Sets17To19, ThePillarTopplesAfterItsSwitch)
{
    UseMapSet(19);
    ObjectRecord *touch = Place(0, 8, 0, 0, 0, 1);
    ObjectRecord *pillar = Place(1, 9, 100, 0, 0, 1, -5);
    Member(0, 0);
    KitRunFrames(5);
    EXPECT_EQ(Set19PillarWord, 0u) << "the idle marker holds the switch";
    EXPECT_EQ(pillar->rotZ, 0);
    touch->flags &= ~OBJ_KNOCKED_OUT;
    pillar->contactBits = 1;   // member 0 beside it when it lands
    const int f0 = KitFrame();
    KitRunFrames(12);
    EXPECT_EQ(Set19PillarWord, 1u);
    EXPECT_EQ(pillar->y, -12 << 12);
    EXPECT_EQ(pillar->x, (100 + 36) << 12);
    EXPECT_EQ(pillar->rotZ, 90);
    KitRunFrames(25);
    EXPECT_EQ(pillar->rotZ, 1065);
    EXPECT_EQ(pillar->state, 2);
    KitRunFrames(1);
    EXPECT_EQ(pillar->rotZ, 1124);
    EXPECT_EQ(pillar->state, 3);
    EXPECT_EQ(pillar->y, -5 << 12) << "held at B";
    EXPECT_EQ(Lines({"map"}, ""), (std::vector<std::string>{At(f0, "map sound o1 20 pitch 1024 volume 6144"),
                                                            At(f0 + 37, "map sound o1 18 pitch 1024 volume 4096")}));
    EXPECT_EQ(CountAt("spawn", "type 240 parent o1", f0 + 37), 31);
    EXPECT_EQ(Lines({"damage"}, "m0").size(), 1u);
    KitRunFrames(9);
    EXPECT_EQ(ShakesFrom(f0 + 38), (std::vector<int>{-7, 6, -5, 4, -3, 2, -1, 0}));
    EXPECT_EQ(Set19PillarWord, 0x21u);
    EXPECT_EQ(pillar->rotZ, 1124);
    EXPECT_EQ(pillar->x, -1244 << 12);
    EXPECT_EQ(pillar->y, 249 << 12);
    EXPECT_EQ(pillar->z, -2500 << 12);

    ResetMapSet19Objects();
    EXPECT_EQ(Set19PillarWord, 0u);
    touch->flags |= OBJ_KNOCKED_OUT;
    pillar = Place(1, 9, 100, 0, 0, 1, -5);
    KitRunFrames(3);
    EXPECT_EQ(pillar->rotZ, 0) << "a map load stands it again";
    EXPECT_EQ(pillar->x, 100 << 12);
}

// The fallen pose of each pillar; an A outside 1-5 never moves.
TEST_F(Sets17To19, EveryFallenPillarLiesAtItsPose)
{
    UseMapSet(19);
    struct Pose {
        int a, x, y, z;
    } const poses[] = {{1, -1244, 249, -2500}, {2, -1044, 249, -2700}, {3, -1244, 249, 500},
                       {4, -244, 449, 1500},   {5, 244, 449, 3100},    {6, 7, 8, 9}};
    Set19PillarWord = 0x3FF;
    for (const Pose &p : poses) {
        SCOPED_TRACE(p.a);
        ObjectRecord *pillar = Place(0, 9, 7, 8, 9, p.a);
        KitRunFrames(2);
        EXPECT_EQ(pillar->x, p.x << 12);
        EXPECT_EQ(pillar->y, p.y << 12);
        EXPECT_EQ(pillar->z, p.z << 12);
        EXPECT_EQ(pillar->rotZ, p.a <= 5 ? 1124 : 0);
    }
}

// Stepped on, the stone sets its map bit and falls at the first frame after
// the 10th whose draw mod 20 is 1, or in the 30th; with its bit set before
// anyone stepped on it, it is gone in its first frame.
TEST_F(Sets17To19, TheFallingStoneFallsOnceAndStaysGone)
{
    UseMapSet(19);
    for (uint32_t seed : {1u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        KitReset(seed);
        SetUp();
        UseMapSet(19);
        ObjectRecord *stone = Place(0, 10, 0, 100, 0, 40);
        stone->flags &= ~OBJ_KNOCKED_OUT;
        const int f0 = KitFrame();
        KitRunFrames(30);
        EXPECT_EQ(MapBit(40), 1);
        int fall = 30;
        for (int f = 11; f < 30; f++) {
            std::vector<int> draws = DrawsIn("o0", f0 + f - 1);
            if (!draws.empty() && draws[0] % 20 == 1) {
                fall = f;
                break;
            }
        }
        EXPECT_EQ(FramesOf("map", "o0 19"), std::vector<int>{f0 + fall - 1});
        EXPECT_EQ(stone->state, 2);
        KitRunFrames(40);
        EXPECT_FALSE(stone->flags & OBJ_ACTIVE) << "gone below -500";
        EXPECT_EQ(stone->red, 80);
    }
    KitReset();
    SetUp();
    UseMapSet(19);
    SetMapBit(40, 1);
    ObjectRecord *stone = Place(0, 10, 0, 100, 0, 40);
    KitRunFrames(1);
    EXPECT_FALSE(stone->flags & OBJ_ACTIVE);
}

// After a wait of draw mod 60 + 20 (or mod 160 + 80) frames: seven sounds
// 8 frames apart at v + 0, 256, 512, 1024, 512, 256, 0 (v the next draw
// mod 1024), or one map sound 17 at pitch 768 and volume 768 + v.
TEST_F(Sets17To19, ChimesWaitThenPlay)
{
    struct Case {
        int type, range, base;
        std::vector<int> frames, volumes;
        const char *sound;
    } const cases[] = {
        {11, 60, 20, {0, 8, 16, 24, 32, 40, 48}, {0, 256, 512, 1024, 512, 256, 0}, "map sound plain 16 pitch 1024"},
        {12, 160, 80, {0}, {768}, "map sound plain 17 pitch 768"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        KitReset();
        SetUp();
        UseMapSet(19);
        Place(0, c.type, 0, 0, 0);
        const int f0 = KitFrame();
        KitRunFrames(300);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_GE(draws.size(), 2u);
        int wait = draws[0].value % c.range + c.base;
        int v = draws[1].value % 1024;
        EXPECT_EQ(draws[1].frame, f0 + wait - 1);
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.frames.size(); i++) {
            expected.push_back(At(f0 + wait - 1 + c.frames[i],
                                  std::string(c.sound) + " volume " + std::to_string(v + c.volumes[i])));
        }
        std::vector<std::string> sounds = Lines({"map"}, "");
        sounds.resize(std::min(sounds.size(), expected.size()));
        EXPECT_EQ(sounds, expected);
        EXPECT_EQ(draws[2].frame, f0 + wait - 1 + c.frames.back() + 1) << "the next wait drawn the frame after";
    }
}
