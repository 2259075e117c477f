// Map set 13 on hand-worked traces: the greeting tile's text only early,
// its spin and sound; the statue's end pose, its turn with the world held
// still and its one-time speech; the arc lever's swing, shake, finished
// pose and a swung record the array lacks; the ferry's round trip; the
// lever's two turns.  Standing is written into the member's stoodOn and
// the tile's flag 0x10 before each frame, as the collision leaves them.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "scripts/event_scripts.h"
#include "base/object_helpers.h"
#include "console/geometry.h"

namespace {

class Set13 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(13);
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        memset(TempBlock, 0, 64);
        FlagBlock[28] = 0;
        ItemBlock[0] = 0;
    }
    void TearDown() override { UnfreezeAllObjects(); }
    // One frame with member 0 standing on the record (the marker cleared, as
    // the collision clears it).
    void StandFrame(ObjectRecord *r)
    {
        StandOn(r);
        r->flags = (r->flags & ~OBJ_KNOCKED_OUT) | OBJ_GUARDING;
        KitRunFrames(1);
    }
};

}  // namespace

// Rotation x 256 names map text 1; the tile counts its calls from its
// first, so a stand in call 14 (frame 13) still greets and one in call 15
// does not.  Stood on, it spins 30, 50 ... 190 in its next nine calls with
// map sound 4 in the first, then rests not solid.
TEST_F(Set13, TheTileGreetsOnlyEarlyThenSpinsAndRests)
{
    for (int standFrom : {0, 13, 14, 40}) {
        SCOPED_TRACE(standFrom);
        KitReset();
        SetUp();
        ObjectRecord *t = Place(0, 48, 0, 0, 0);
        t->rotX = 256;
        KitRunFrames(standFrom);
        const int f = KitFrame();
        std::vector<int> turns;
        for (int i = 0; i < 10; i++) {
            int16_t heading = t->rotY;
            StandFrame(t);
            if (i > 0) turns.push_back(t->rotY - heading);
        }
        EXPECT_EQ(turns, (std::vector<int>{30, 50, 70, 90, 110, 130, 150, 170, 190}));
        std::vector<std::string> greeting;
        if (standFrom < 14) greeting.push_back(At(f, "object text map 1 speaker m0"));
        EXPECT_EQ(Lines({"object"}, "text"), greeting);
        EXPECT_EQ(Lines({"map"}, "sound"), (std::vector<std::string>{At(f + 1, "map sound o0 4 pitch 1024 volume 4096")}));
        EXPECT_EQ(t->flags & (OBJ_KNOCKED_OUT | OBJ_PROTECTED), OBJ_KNOCKED_OUT | OBJ_PROTECTED);
        EXPECT_EQ(t->rotX, 0);
        EXPECT_EQ(t->work68, 1);
        const int16_t rested = t->rotY;
        KitRunFrames(5);
        EXPECT_EQ(t->rotY, rested) << "idles";
    }
}

// A tile whose rotation x names no text spins without one.
TEST_F(Set13, ATileWithoutTextOnlySpins)
{
    ObjectRecord *t = Place(0, 48, 0, 0, 0);
    StandFrame(t);
    StandFrame(t);
    EXPECT_TRUE(Lines({"object"}, "text").empty());
    EXPECT_EQ(t->rotY, 30);
}

// With map byte 28 bit 0x08 set the statue takes its end pose in its first
// call and stays, whatever script variable 5 says.
TEST_F(Set13, ATurnedStatueStandsInItsEndPose)
{
    FlagBlock[28] = 0x08;
    TempBlock[5] = 1;
    ObjectRecord *s = Place(0, 29, 100, 0, 0);
    s->rotZ = 100;
    Touch(s);
    KitRunFrames(20);
    EXPECT_EQ(s->rotZ, 612);
    EXPECT_EQ(s->x >> 12, 128);
    EXPECT_EQ(s->state, 1);
    EXPECT_FALSE(PartyRecords[0].flags & OBJ_FROZEN);
    EXPECT_TRUE(Lines({"map"}, "sound").empty());
}

// Script variable 5 set, the statue holds the world (frame 0), slides 2
// units a call for 14 calls (frames 1-14), turns 5, 10 ... 70 (frames
// 15-28) with map sound 38 every fifth call, and in frame 28 plays map
// sound 40, marks byte 28, lets the world go and, the first time, has its
// last toucher say map text 1.  Without variable 5 it waits.
TEST_F(Set13, TheStatueTurnsOnceWithTheWorldHeld)
{
    for (int spokenBefore : {0, 1}) {
        SCOPED_TRACE(spokenBefore);
        KitReset();
        SetUp();
        ItemBlock[0] = spokenBefore ? 0x20 : 0;
        ObjectRecord *s = Place(0, 29, 100, 0, 0);
        ObjectRecord *other = Place(1, 0, 500, 0, 0);
        Touch(s);
        KitRunFrames(3);
        EXPECT_EQ(s->state, 0) << "waits for variable 5";
        TempBlock[5] = 1;
        const int f = KitFrame();
        std::vector<int> xs, turns;
        for (int i = 0; i < 29; i++) {
            int16_t rot = s->rotZ;
            int32_t x = s->x;
            KitRunFrames(1);
            if (i >= 1 && i <= 14) xs.push_back((s->x - x) >> 12);
            if (i >= 15) turns.push_back(s->rotZ - rot);
            if (i < 28) {
                EXPECT_TRUE(other->flags & OBJ_FROZEN) << i;
                EXPECT_TRUE(PartyRecords[0].flags & OBJ_FROZEN) << i;
                EXPECT_FALSE(s->flags & OBJ_FROZEN) << i;
            }
        }
        EXPECT_EQ(xs, std::vector<int>(14, 2));
        EXPECT_EQ(turns, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70}));
        std::vector<std::string> expected = {
            At(f + 5, "map sound o0 38 pitch 512 volume 4096"),  At(f + 10, "map sound o0 38 pitch 512 volume 4096"),
            At(f + 15, "map sound o0 38 pitch 512 volume 4096"), At(f + 20, "map sound o0 38 pitch 512 volume 4096"),
            At(f + 25, "map sound o0 38 pitch 512 volume 4096"), At(f + 28, "map sound o0 40 pitch 256 volume 4096"),
        };
        if (!spokenBefore) expected.push_back(At(f + 28, "object text map 1 speaker m0"));
        std::vector<std::string> actual = Lines({"map", "object"}, "");
        EXPECT_EQ(KitFirstDifference(expected, actual), "");
        EXPECT_EQ(FlagBlock[28], 0x08);
        EXPECT_EQ(ItemBlock[0], 0x20);
        EXPECT_FALSE(other->flags & OBJ_FROZEN);
        EXPECT_FALSE(PartyRecords[0].flags & OBJ_FROZEN);
        EXPECT_EQ(s->state, 3);
        KitRunFrames(10);
        EXPECT_EQ(s->rotZ, 525) << "stays";
    }
}

// Last stood on by a member out of the party, the statue does not start;
// it rests until touched again.
TEST_F(Set13, AStatueLastTouchedByAnAbsentMemberRests)
{
    TempBlock[5] = 1;
    PartyRecords[0].flags |= OBJ_NOT_CONTROLLED;
    ObjectRecord *s = Place(0, 29, 0, 0, 0);
    s->flags &= ~OBJ_KNOCKED_OUT;
    Touch(s);
    KitRunFrames(3);
    EXPECT_EQ(s->state, 0);
    EXPECT_TRUE(s->flags & OBJ_KNOCKED_OUT);
    EXPECT_FALSE(s->flags & OBJ_FROZEN);
}

namespace {

// The swung record's move for the lever's rotation z at heading 0.
int32_t ArcMove(int32_t s) { return 6 * s + (s >> 1); }

}  // namespace

// From -1024 the lever reaches 0 in 61 calls (17 a call; map sound 29
// every eighth call from the first, map sound 39 at the end), the record A
// away swinging along x (heading 0), turning 5 and rising 6 × rcos a call;
// then the view shakes -9, 8 ... -1, 0 while scripts 2 and 4 run.  State 0
// hides the swung record and runs script 1 each call.
TEST_F(Set13, TheArcLeverSwingsItsRecordAndShakes)
{
    ObjectRecord *l = Place(0, 43, 0, 0, 0, 1);
    ObjectRecord *t = Place(1, 0, 0, 0, 0);
    l->rotZ = -1024;
    KitRunFrames(2);
    EXPECT_TRUE(t->flags & OBJ_HIDDEN);
    EXPECT_EQ(Lines({"script"}, ""), (std::vector<std::string>{At(0, "script 1 by null"), At(1, "script 1 by null")}));
    l->state = 1;
    const int f = KitFrame();
    int32_t x = 0, y = 0;
    for (int i = 1; i <= 61; i++) {
        int r = i == 61 ? 0 : -1024 + 17 * i;
        x += ArcMove(rsin(r));
        y += 6 * rcos(r);
        KitRunFrames(1);
        if (i < 61) {
            EXPECT_EQ(l->state, 1) << i;
        }
    }
    EXPECT_EQ(l->rotZ, 0);
    EXPECT_EQ(l->state, 2);
    EXPECT_EQ(t->x, x);
    EXPECT_EQ(t->y, y);
    EXPECT_EQ(t->rotZ, 5 * 61);
    std::vector<std::string> sounds = Lines({"map"}, "sound");
    ASSERT_EQ(sounds.size(), 9u);
    for (int k = 0; k < 8; k++) EXPECT_EQ(sounds[k], At(f + 8 * k, "map sound o0 29 pitch 1536 volume 2816"));
    EXPECT_EQ(sounds[8], At(f + 60, "map sound o0 39 pitch 1024 volume 4096"));
    KitRunFrames(10);
    std::vector<std::string> shakes = Lines({"shake"}, "");
    std::vector<std::string> expected;
    for (int k = 0; k < 10; k++) {
        int v = (9 - k) * (k % 2 ? 1 : -1);
        expected.push_back(At(f + 61 + k, "shake 0 " + std::to_string(v) + " 0"));
    }
    EXPECT_EQ(shakes, expected);
    EXPECT_EQ(l->state, 3);
    EXPECT_EQ(CountContaining(Lines({"script"}, ""), "script 2 by null"), 10);
    EXPECT_EQ(CountContaining(Lines({"script"}, ""), "script 4 by null"), 10);
}

// State 99 (a script's) puts the swung record in its finished pose in one
// call: shown, at y -413, 60 arc steps (with a quarter more each, no rise)
// along -z for heading 1024.  State 200 swings it back 34 a call to -1024.
TEST_F(Set13, TheArcLeverFinishedPoseAndTheWayBack)
{
    ObjectRecord *l = Place(0, 43, 0, 0, 0, 1);
    ObjectRecord *t = Place(1, 0, 0, 50, 0);
    l->rotY = 1024;
    l->rotZ = -1024;
    KitRunFrames(1);
    l->state = 99;
    KitRunFrames(1);
    int32_t z = 0;
    for (int i = 1; i <= 60; i++) {
        int32_t s = rsin(-1024 + 17 * i);
        z -= 6 * s + (s >> 1) + (s >> 2);
    }
    EXPECT_FALSE(t->flags & OBJ_HIDDEN);
    EXPECT_EQ(t->y, -413 << 12);
    EXPECT_EQ(t->z, z);
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->rotZ, 300);
    EXPECT_EQ(l->rotZ, 0);
    EXPECT_EQ(l->state, 100);
    l->state = 200;
    int calls = 0;
    while (l->state == 200 && calls < 100) KitRunFrames(1), calls++;
    EXPECT_EQ(calls, 31) << "0, -34 ... -1020, then -1054 held at -1024";
    EXPECT_EQ(l->rotZ, -1024);
    EXPECT_EQ(t->rotZ, 300 - 10 * 31);
    KitRunFrames(20);
    EXPECT_EQ(l->state, 202) << "a shake from 20";
}

// A swung record outside the array: reported once, nothing written.
TEST_F(Set13, AnArcLeverWhoseRecordTheArrayLacksMovesNothing)
{
    ObjectRecord *l = Place(0, 43, 0, 0, 0, 200);
    l->rotZ = -1024;
    KitRunFrames(1);
    l->state = 1;
    KitRunFrames(71);
    EXPECT_EQ(l->state, 3);
    EXPECT_EQ(CountContaining(KitTrace({"fault"}), "record ahead"), 1);
    for (int i = 1; i < MAP_OBJECT_CAPACITY; i++) EXPECT_EQ(MapObjectRecords[i].y, 0) << i;
}

// A script's state 1 lifts the ferry to 115, slides it west to -40,
// waits 46 calls and lowers it to -200 (state 99); A = 1 takes it back:
// up, east to 1700 and down to -195, where its two gates get state 2.
TEST_F(Set13, TheFerryMakesItsRoundTripAndOpensItsGates)
{
    ObjectRecord *f = Place(0, 33, 1700, -195, 0);
    ObjectRecord *g1 = Place(1, 0, 0, 0, 0), *g2 = Place(2, 0, 0, 0, 0), *g3 = Place(3, 0, 0, 0, 0);
    f->work20 = 1;
    KitRunFrames(1);
    EXPECT_EQ(f->work20, 0) << "state 0 clears A";
    f->state = 1;
    int calls = 0;
    while (f->state == 1) KitRunFrames(1), calls++;
    EXPECT_EQ(calls, 63) << "-195 + 5 × 62 is 115, not past it";
    EXPECT_EQ(f->y, 115 << 12);
    while (f->state == 2) KitRunFrames(1);
    EXPECT_EQ(f->x, -40 << 12);
    calls = 0;
    while (f->state == 3) KitRunFrames(1), calls++;
    EXPECT_EQ(calls, 46);
    while (f->state == 4) KitRunFrames(1);
    EXPECT_EQ(f->state, 99);
    EXPECT_EQ(f->y, -200 << 12);
    KitRunFrames(5);
    EXPECT_EQ(f->y, -200 << 12) << "waits for A";
    f->work20 = 1;
    while (f->state == 99) KitRunFrames(1);
    EXPECT_EQ(f->y, 115 << 12);
    while (f->state == 100) KitRunFrames(1);
    EXPECT_EQ(f->x, 1700 << 12);
    EXPECT_EQ(f->state, 102);
    EXPECT_EQ(g1->state, 0);
    while (f->state == 102) KitRunFrames(1);
    EXPECT_EQ(f->state, 0);
    EXPECT_EQ(f->y, -195 << 12);
    EXPECT_EQ(g1->state, 2);
    EXPECT_EQ(g2->state, 2);
    EXPECT_EQ(g3->state, 0);
}

// The lever turns up 100 a call for 10 calls (state 99) and back down
// (state 0), map sound 16 at the start of each turn.
TEST_F(Set13, TheLeverTurnsUpAndBack)
{
    ObjectRecord *l = Place(0, 34, 0, 0, 0);
    KitRunFrames(1);
    l->state = 1;
    const int f = KitFrame();
    KitRunFrames(10);
    EXPECT_EQ(l->state, 99);
    EXPECT_EQ(l->rotZ, 1000);
    KitRunFrames(3);
    EXPECT_EQ(l->rotZ, 1000);
    l->state = 2;
    KitRunFrames(10);
    EXPECT_EQ(l->state, 0);
    EXPECT_EQ(l->rotZ, 0);
    EXPECT_EQ(Lines({"map"}, "sound"), (std::vector<std::string>{At(f, "map sound o0 16 pitch 2048 volume 4096"),
                                                                  At(f + 13, "map sound o0 16 pitch 2048 volume 4096")}));
}
