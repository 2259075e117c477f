// The families map sets 14 and 15 share, one suite over both members each
// (the set's table live, the members' differences worked out by hand),
// and the routines both sets place alike.  Random outcomes are checked as
// rules over the draws the trace shows.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "console/geometry.h"
#include <algorithm>

namespace {

class Sets14And15 : public WithMapObjects {
protected:
    void Use(int set)
    {
        KitReset();
        WithMapObjects::SetUp();
        UseMapSet(set);
        memset(FlagBlock, 0, 64);
    }
    void SetUp() override { Use(14); }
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

// Heading 1024: out along +z 250, 410, 570 units (types 22, 23, 24: speed
// 1-10, coasting at 10 to the brake call, 9 ... 0) and exactly back, the
// velocity words taking each call's move; the call that finds state 0
// moves nothing and counts it to 1.
TEST_F(Sets14And15, TheShuttlesGoOutAndExactlyBack)
{
    struct Case {
        int set, type, out, brake;
    } const cases[] = {{14, 22, 250, 26}, {14, 23, 410, 42}, {14, 24, 570, 58},
                       {15, 22, 250, 26}, {15, 23, 410, 42}, {15, 24, 570, 58}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.type));
        Use(c.set);
        ObjectRecord *s = Place(0, c.type, 100, 0, 0);
        s->rotY = 1024;
        KitRunFrames(1);
        EXPECT_EQ(s->state, 1);
        EXPECT_EQ(s->z, 0);
        int32_t farthest = 0;
        int calls = 1;
        do {
            int32_t z = s->z;
            KitRunFrames(1);
            calls++;
            EXPECT_EQ(s->vz, s->z - z) << calls;
            EXPECT_EQ(s->x, 100 << 12) << calls;
            if (s->z > farthest) farthest = s->z;
            if (s->state == 101) {
                EXPECT_EQ(calls, c.brake + 10) << "9 ... 1 and the call at 0";
            }
        } while (s->state != 0 && calls < 400);
        EXPECT_EQ(farthest, c.out << 12);
        EXPECT_EQ(s->z, 0);
        EXPECT_EQ(calls, c.brake + 10 + c.brake + 9) << "the way back mirrors the way out";
    }
}

// Stood on, the tile turns 1326 in 51 calls (speeds 1-51), then 18 more
// (50 ... 33) past its start + 2048, and ends at its start (set 14) or at
// start + 2048 within 0-4095 (set 15, whose start is kept within 0-4095),
// waiting for the next touch.
TEST_F(Sets14And15, TheHalfTurnTileTurnsAndEndsInItsMembersPose)
{
    struct Case {
        int set, start, keptStart, end;
    } const cases[] = {{14, 100, 100, 100}, {14, -100, -100, -100}, {15, 100, 100, 2148}, {15, -100, 3996, 1948}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.start));
        Use(c.set);
        ObjectRecord *t = Place(0, 10, 0, 0, 0);
        t->rotZ = (int16_t)c.start;
        KitRunFrames(3);
        EXPECT_EQ(t->state, 0) << "waits to be touched or stood on";
        StandFrame(t);
        EXPECT_EQ(t->rotZ, c.keptStart);
        KitRunFrames(51);
        EXPECT_EQ(t->rotZ, c.keptStart + 1326);
        EXPECT_EQ(t->state, 2);
        KitRunFrames(17);
        EXPECT_EQ(t->state, 2);
        KitRunFrames(1);
        EXPECT_EQ(t->rotZ, c.end);
        EXPECT_EQ(t->state, 0);
        EXPECT_TRUE(t->flags & OBJ_KNOCKED_OUT);
    }
}

// Its map bit set while it waits, effect 59 (pool-3 type 251) three times,
// then twice a call for 35 calls and once for 35: 108 in 71 calls.  Map
// set 14's ends without a burst when the bit was set within its first 5
// calls; set 15's bursts whenever it finds the bit.
TEST_F(Sets14And15, TheBurstOnABit)
{
    struct Case {
        int set, bitFromFrame, spawns;
    } const cases[] = {{14, 10, 108}, {14, 5, 108}, {14, 4, 0}, {14, 0, 0}, {15, 0, 108}, {15, 10, 108}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.bitFromFrame));
        Use(c.set);
        ObjectRecord *b = Place(0, 46, 0, 0, 0, 300);
        KitRunFrames(c.bitFromFrame);
        SetMapBit(300, 1);
        const int f = KitFrame();
        KitRunFrames(80);
        EXPECT_EQ(b->state, 2);
        std::vector<std::string> bursts = Lines({"spawn"}, "type 251");
        EXPECT_EQ((int)bursts.size(), c.spawns);
        if (c.spawns) {
            const int start = f + 1;   // the call that finds the bit starts it
            EXPECT_EQ(CountAt("spawn", "type 251", start), 3);
            EXPECT_EQ(CountAt("spawn", "type 251", start + 1), 2);
            EXPECT_EQ(CountAt("spawn", "type 251", start + 35), 2);
            EXPECT_EQ(CountAt("spawn", "type 251", start + 36), 1);
            EXPECT_EQ(CountAt("spawn", "type 251", start + 70), 1);
            EXPECT_EQ(CountAt("spawn", "type 251", start + 71), 0);
        }
    }
}

// From rest, a script's state 1 turns the lever up 80 a call to 600 in 8
// calls; state 3 takes it back to 0 (state 5), 8 calls; state 12 puts it
// at -600 at once.  Map set 14's bits change in a turn's last call, map
// set 15's in its first (and the turn down to 0 clears them in state 3);
// map sound 36 once a turn.
TEST_F(Sets14And15, TheThreePositionLeverSetsItsBitsAtItsMembersCall)
{
    for (int set : {14, 15}) {
        SCOPED_TRACE(set);
        Use(set);
        ObjectRecord *l = Place(0, 29, 0, 0, 0, 100, 101);
        SetMapBit(101, 1);
        KitRunFrames(1);
        l->state = 1;
        const int f = KitFrame();
        std::vector<int> bits;
        for (int i = 0; i < 8; i++) {
            KitRunFrames(1);
            bits.push_back(MapBit(100) * 2 + MapBit(101));
        }
        const int first = set == 15 ? 2 : 1, last = 2;
        EXPECT_EQ(bits, (std::vector<int>{first, first, first, first, first, first, first, last}));
        EXPECT_EQ(l->rotZ, 600);
        EXPECT_EQ(l->state, 100);
        l->state = 3;
        KitRunFrames(1);
        EXPECT_EQ(l->state, 5);
        EXPECT_EQ(MapBit(100) * 2 + MapBit(101), set == 15 ? 0 : 2);
        KitRunFrames(7);
        EXPECT_EQ(l->state, 5);
        EXPECT_EQ(MapBit(100) * 2 + MapBit(101), set == 15 ? 0 : 2);
        KitRunFrames(1);
        EXPECT_EQ(l->rotZ, 0);
        EXPECT_EQ(l->state, 102);
        EXPECT_EQ(MapBit(100) * 2 + MapBit(101), 0);
        l->state = 12;
        KitRunFrames(1);
        EXPECT_EQ(l->rotZ, -600);
        EXPECT_EQ(l->state, 101);
        EXPECT_EQ(MapBit(100) * 2 + MapBit(101), 1);
        EXPECT_EQ(Lines({"map"}, "sound"), (std::vector<std::string>{At(f, "map sound o0 36 pitch 1024 volume 4096"),
                                                                      At(f + 9, "map sound o0 36 pitch 1024 volume 4096")}));
    }
}

// The turn up to 0 (state 4) leaves map set 15's bits alone and clears map
// set 14's as it ends.
TEST_F(Sets14And15, TheLeversTurnUpToRest)
{
    for (int set : {14, 15}) {
        SCOPED_TRACE(set);
        Use(set);
        ObjectRecord *l = Place(0, 29, 0, 0, 0, 100, 101);
        KitRunFrames(1);
        l->state = 12;
        KitRunFrames(1);
        l->state = 3;
        KitRunFrames(1);
        EXPECT_EQ(l->state, 4);
        SetMapBit(101, 1);   // as set 15's state 3 cleared it
        KitRunFrames(8);
        EXPECT_EQ(l->state, 102);
        EXPECT_EQ(l->rotZ, 0);
        EXPECT_EQ(MapBit(101), set == 15 ? 1 : 0);
    }
}

// The lift eases up 800 and back: its speed grows a unit a call in the
// lower zone (to 20 above 200 units, to 18 above 160), slows above 600 and
// turns, and comes back to its floor.
TEST_F(Sets14And15, TheEasingLiftsLowerZone)
{
    struct Case {
        int set, topSpeed;
    } const cases[] = {{14, 20}, {15, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        Use(c.set);
        ObjectRecord *l = Place(0, 18, 0, 50, 0);
        int top = 0, highest = 0, calls = 0;
        while (l->busy >= 0 && calls < 200) {
            KitRunFrames(1);
            calls++;
            top = std::max(top, (int)l->busy);
            highest = std::max(highest, (int)(l->y >> 12));
        }
        EXPECT_EQ(top, c.topSpeed);
        EXPECT_EQ(l->busy, -1);
        EXPECT_GE(highest, 650) << "above 600 it slows and turns";
        int lowest = highest;
        for (int i = 0; i < 200; i++) {
            KitRunFrames(1);
            lowest = std::min(lowest, (int)(l->y >> 12));
        }
        EXPECT_LE(lowest, 50);
        EXPECT_GE(lowest, 40);
    }
}

// Every 10th call a draw; on draw % divisor == 1 a second draw gives the
// volume ((draw & 0x3FF) + base) of map sound 30 then and at 1280 three
// calls later.
TEST_F(Sets14And15, TheDoubleSoundFollowsItsDraws)
{
    struct Case {
        int set, divisor, base;
    } const cases[] = {{14, 20, 3072}, {15, 5, 4096}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        Use(c.set);
        ObjectRecord *s = Place(0, 35, 0, 0, 0);
        KitRunFrames(3000);
        EXPECT_TRUE(s->flags & OBJ_HIDDEN);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        std::vector<std::string> expected;
        for (size_t i = 0; i < draws.size(); i++) {
            if (draws[i].value % c.divisor != 1) continue;
            ASSERT_LT(i + 1, draws.size());
            const int volume = (draws[i + 1].value & 0x3FF) + c.base, f = draws[i].frame;
            if (f + 4 >= KitFrame()) break;
            expected.push_back(At(f + 1, "map sound o0 30 pitch 1024 volume " + std::to_string(volume)));
            expected.push_back(At(f + 4, "map sound o0 30 pitch 1280 volume " + std::to_string(volume)));
            i++;
        }
        std::vector<std::string> sounds = Lines({"map"}, "sound");
        sounds.resize(std::min(sounds.size(), expected.size()));
        EXPECT_GE(expected.size(), 4u);
        EXPECT_EQ(KitFirstDifference(expected, sounds), "");
    }
}

// With B 0 the platform's stand (or its member's map bit, byte 35 0x08 in
// set 14, 0x80 in set 15) lowers it 30 units and grows the record A away
// 500 a call to 4096; left, it rises and the record shrinks to 0.  With B
// set a stand sets the member's bit.
TEST_F(Sets14And15, ThePlatformGrowsItsRecord)
{
    struct Case {
        int set, bit;
    } const cases[] = {{14, 0x08}, {15, 0x80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        Use(c.set);
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        ObjectRecord *p = Place(0, 41, 0, 100, 0, 1);
        ObjectRecord *g = Place(1, 0, 0, 0, 0);
        g->scaleX = g->scaleZ = 0;
        KitRunFrames(1);
        EXPECT_EQ(p->y, 100 << 12);
        for (int i = 0; i < 9; i++) StandFrame(p);
        EXPECT_EQ(p->y, 70 << 12);
        EXPECT_EQ(g->scaleX, 4096);
        EXPECT_EQ(g->scaleZ, 4096);
        StepOff();
        KitRunFrames(1);
        EXPECT_EQ(p->y, 100 << 12);
        EXPECT_EQ(g->scaleX, 3596);
        FlagBlock[35] = (uint8_t)c.bit;
        KitRunFrames(1);
        EXPECT_EQ(p->y, 70 << 12) << "the bit is a stand for good";
        EXPECT_EQ(g->scaleX, 4096);
        FlagBlock[35] = (uint8_t)(0xFF & ~c.bit);
        KitRunFrames(9);
        EXPECT_EQ(g->scaleX, 0);
        ObjectRecord *q = Place(2, 41, 0, 100, 0, 1, 1);
        FlagBlock[35] = 0;
        KitRunFrames(1);
        StandFrame(q);
        EXPECT_EQ(FlagBlock[35], c.bit);
    }
}

// Which members press the plate: set 14's a member over it while nobody
// stands on it, set 15's a member standing on it.
TEST_F(Sets14And15, ThePressurePlatesMembers)
{
    struct Case {
        int set;
        uint32_t member0, member1;
        bool pressed;
    } const cases[] = {
        {14, OBJ_MEMBER_OVER, 0, true},
        {14, OBJ_MEMBER_OVER | OBJ_GUARDING, 0, false},
        {14, OBJ_MEMBER_OVER, OBJ_GUARDING, false},
        {14, OBJ_MEMBER_OVER | OBJ_KNOCKED_OUT, 0, false},
        {15, OBJ_GUARDING, 0, true},
        {15, OBJ_MEMBER_OVER, 0, false},
        {15, OBJ_GUARDING | OBJ_KNOCKED_OUT, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.member0) + " " + std::to_string(c.member1));
        Use(c.set);
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        KitPlaceMember(1, 1, 100, 10, 0, 0, 0, 0);
        ObjectRecord *p = Place(0, 42, 0, 100, 0, 200);
        KitRunFrames(1);
        for (int m = 0; m < 2; m++) {
            uint32_t flags = m == 0 ? c.member0 : c.member1;
            if (!flags) continue;
            PartyRecords[m].stoodOn = p;
            PartyRecords[m].flags |= flags;
        }
        KitRunFrames(1);
        EXPECT_EQ(p->y, (c.pressed ? 70 : 100) << 12);
        EXPECT_EQ(MapBit(200), c.pressed);
        StepOff(0), StepOff(1);
        PartyRecords[0].flags &= ~OBJ_KNOCKED_OUT;
        KitRunFrames(1);
        EXPECT_EQ(p->y, 100 << 12);
        EXPECT_EQ(MapBit(200), 0);
    }
}

// Lit corners each get effect 60 every call, the record staying at the last
// one; map set 14's plays sample 45 once a corner, from its 11th call (its
// flags in state, timer, A and B).  The listener stands at corner 0x10, so
// only that corner's effects and sound (at twice the volume) are near it.
TEST_F(Sets14And15, TheCornerBeacons)
{
    int32_t listener[3] = {2400 << 12, 0, -3600 << 12};
    for (int set : {14, 15}) {
        SCOPED_TRACE(set);
        Use(set);
        int32_t *kept = ListenerPointer;
        ListenerPointer = listener;
        FlagBlock[34] = 0x04 | 0x10;
        ObjectRecord *b = Place(0, 45, 0, 50, 0);
        KitRunFrames(12);
        EXPECT_EQ(b->x, 2400 << 12);
        EXPECT_EQ(b->z, -3600 << 12);
        EXPECT_EQ(b->y, 0);
        EXPECT_EQ(CountAt("spawn", "type 252", 0), 1);
        EXPECT_EQ(CountAt("spawn", "type 252", 11), 1);
        std::vector<std::string> sounds = Lines({"sound"}, "sample 45");
        if (set == 14) {
            EXPECT_EQ(sounds, (std::vector<std::string>{At(10, "sound o0 sample 45 pitch 128 volume 12288")}));
            EXPECT_EQ(b->state, 2) << "corner 0x04 sounded";
            EXPECT_EQ(b->busy, 1) << "corner 0x08 waits";
            EXPECT_EQ(b->work20, 2) << "corner 0x10 sounded";
            FlagBlock[34] |= 0x08;
            KitRunFrames(1);
            EXPECT_EQ(b->busy, 2);
            EXPECT_EQ(Lines({"sound"}, "sample 45").size(), 1u) << "once a corner";
        } else {
            EXPECT_TRUE(sounds.empty());
        }
        ListenerPointer = kept;
    }
}

// Drawn back (calls 26-40) map set 14's ram hurts (1 percent, hit timer 6)
// and throws back a member touching it, away from its heading, and is not
// solid for two calls after; the contact bits are read before the damage
// clears them.  Set 15's ram only moves.
TEST_F(Sets14And15, ThePistonRamThrowsBackOnlyInSet14)
{
    for (int set : {14, 15}) {
        SCOPED_TRACE(set);
        Use(set);
        ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        ObjectRecord *r = Place(0, 26, 0, 0, 0);
        r->rotY = 1024;
        KitRunFrames(26);
        EXPECT_EQ(r->x, -200 << 12) << "8 units against the heading, 25 calls";
        EXPECT_EQ(r->z, 0);
        Touch(r);
        m->hitTimer = 0;
        KitRunFrames(1);
        if (set == 14) {
            EXPECT_EQ(m->hitTimer, 6);
            EXPECT_TRUE(m->flags & OBJ_AIRBORNE);
            EXPECT_EQ(m->vx, 40 * rsin(1024 + 2048));
            EXPECT_EQ(m->vy, 10 << 12);
            EXPECT_EQ(m->vz, 40 * rcos(1024 + 2048));
            EXPECT_TRUE(r->flags & OBJ_PROTECTED);
            KitRunFrames(1);
            EXPECT_TRUE(r->flags & OBJ_PROTECTED);
            KitRunFrames(1);
            EXPECT_FALSE(r->flags & OBJ_PROTECTED);
        } else {
            EXPECT_FALSE(m->flags & OBJ_AIRBORNE);
            EXPECT_EQ(m->hitTimer, 0);
            EXPECT_FALSE(r->flags & OBJ_PROTECTED);
            KitRunFrames(2);
        }
        if (set == 14) {
            EXPECT_EQ(r->contactBits, 0);
        }
        KitRunFrames(80 - 28);
        EXPECT_EQ(r->x, 0) << "back out by call 65";
        EXPECT_EQ(r->state, 0) << "starts over at 80";
    }
}

namespace {

// A stand as the collision leaves it: the marker cleared unless the record
// has 0x10000000.
void StandAsCollision(Edges &t, ObjectRecord *r)
{
    t.StandOn(r);
    r->flags |= OBJ_GUARDING;
    if (!(r->flags & OBJ_PINNED)) r->flags &= ~OBJ_KNOCKED_OUT;
}

}  // namespace

// The routines both sets place alike and map set 15's own, one row each.
TEST_F(Edges, OfMapSets14And15)
{
    const EdgeCase cases[] = {
        {"a sinking step stood on as it rises from its dip does not dip again until left for a call",
         [](Edges &t) {
             t.UseMapSet(14);
             KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
             ObjectRecord *s = t.Place(0, 14, 0, 0, 0);
             KitRunFrames(1);
             EXPECT_EQ(s->state, 1);
             std::vector<int> ys;
             for (int i = 0; i < 21; i++) {
                 StandAsCollision(t, s);
                 KitRunFrames(1);
                 ys.push_back(s->y >> 12);
             }
             // The call that arms it, 9 ... 0 down (45), 5 a call back up.
             EXPECT_EQ(ys, (std::vector<int>{0, -9, -17, -24, -30, -35, -39, -42, -44, -45, -45, -40, -35, -30, -25,
                                             -20, -15, -10, -5, 0, -1}));
             EXPECT_EQ(s->state, 1) << "bobs while stood on";
             EXPECT_TRUE(s->flags & OBJ_PINNED) << "still stood on";
             EXPECT_EQ(s->busy, 100);
             t.StepOff();
             KitRunFrames(1);
             EXPECT_FALSE(s->flags & OBJ_PINNED);
             EXPECT_EQ(s->y >> 12, -2);
             StandAsCollision(t, s);
             KitRunFrames(2);
             EXPECT_EQ(s->state, 2) << "armed again";
             EXPECT_EQ(s->y >> 12, -11);
         }},
        {"the gated block stays not solid once the four corners were lit",
         [](Edges &t) {
             t.UseMapSet(15);
             ObjectRecord *b = t.Place(0, 40, 0, 0, 0);
             FlagBlock[34] = 0x04 | 0x08 | 0x10;
             KitRunFrames(2);
             EXPECT_FALSE(b->flags & OBJ_PROTECTED);
             EXPECT_EQ(b->scaleX, 6000);
             EXPECT_TRUE(b->flags & OBJ_HIDDEN);
             FlagBlock[34] |= 0x20;
             KitRunFrames(1);
             EXPECT_TRUE(b->flags & OBJ_PROTECTED);
             FlagBlock[34] = 0;
             KitRunFrames(3);
             EXPECT_TRUE(b->flags & OBJ_PROTECTED);
         }},
        {"the slab falls a quarter turn once a fit member comes within 100, strikes and shakes",
         [](Edges &t) {
             for (int set : {14, 15}) {
                 KitReset();
                 t.UseMapSet(set);
                 ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, 101, 0, 0, 0);
                 ObjectRecord *s = t.Place(0, 12, 0, 50, 0);
                 s->rotZ = 300;
                 KitRunFrames(3);
                 EXPECT_EQ(s->state, 0) << "101 units away";
                 m->x = 60 << 12, m->z = 80 << 12;
                 KitRunFrames(1);
                 EXPECT_EQ(s->state, 1);
                 int calls = 0;
                 while (s->state == 1 && calls < 100) KitRunFrames(1), calls++;
                 EXPECT_EQ(calls, 45) << "1 + 2 + ... + 45 is past 1024";
                 EXPECT_EQ(s->rotZ, 300 - 1024);
                 EXPECT_EQ(s->y >> 12, 40);
                 EXPECT_EQ(t.Lines({"map"}, "sound"), (std::vector<std::string>{At(KitFrame() - 1, "map sound o0 20 pitch 512 volume 6144")}));
                 t.Touch(s);
                 KitRunFrames(10);
                 EXPECT_EQ(s->y >> 12, 50);
                 EXPECT_EQ(m->hitTimer, 60) << "contact damage 5 as it strikes";
                 EXPECT_EQ(s->state, 3);
                 std::vector<std::string> shakes = t.Lines({"shake"}, "");
                 ASSERT_EQ(shakes.size(), 10u);
                 EXPECT_NE(shakes[0].find("shake 0 -9 0"), std::string::npos);
                 EXPECT_NE(shakes[9].find("shake 0 0 0"), std::string::npos);
             }
         }},
        {"the linked flag follows its record's 0x2000; a record the array lacks leaves it",
         [](Edges &t) {
             t.UseMapSet(15);
             ObjectRecord *f = t.Place(0, 39, 0, 0, 0, 2);
             ObjectRecord *distant = t.Place(1, 39, 0, 0, 0, 500);
             ObjectRecord *linked = t.Place(2, 0, 0, 0, 0);
             distant->flags |= OBJ_PROTECTED;
             linked->flags |= OBJ_PROTECTED;
             KitRunFrames(1);
             EXPECT_TRUE(f->flags & OBJ_PROTECTED);
             EXPECT_TRUE(f->flags & OBJ_HIDDEN);
             linked->flags &= ~OBJ_PROTECTED;
             KitRunFrames(2);
             EXPECT_FALSE(f->flags & OBJ_PROTECTED);
             EXPECT_TRUE(distant->flags & OBJ_PROTECTED);
             EXPECT_EQ(CountContaining(KitTrace({"fault"}), "record ahead"), 1);
         }},
        {"the rattling lever reverses five times at A +- 100, then script 0 runs for its last toucher",
         [](Edges &t) {
             t.UseMapSet(14);
             KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
             ObjectRecord *l = t.Place(0, 15, 0, 0, 0);
             l->rotZ = 1000;
             t.Touch(l);
             KitRunFrames(1);
             l->state = 1;
             int calls = 0;
             while (l->state == 1 && calls < 100) KitRunFrames(1), calls++;
             EXPECT_EQ(calls, 3 + 5 + 5 + 5 + 5) << "to 900, then the four swings of 200";
             EXPECT_EQ(l->rotZ, 1000);
             EXPECT_EQ(t.Lines({"map"}, "sound").size(), 5u);
             EXPECT_EQ(t.Lines({"script"}, ""), (std::vector<std::string>{At(KitFrame() - 1, "script 0 by m0")}));
         }},
        {"the command lever turns 120 a call for 8 calls and rests until touched",
         [](Edges &t) {
             t.UseMapSet(15);
             ObjectRecord *l = t.Place(0, 28, 0, 0, 0);
             l->flags &= ~OBJ_KNOCKED_OUT;
             l->busy = 2;
             KitRunFrames(8);
             EXPECT_EQ(l->rotZ, -960);
             EXPECT_EQ(l->busy, 0);
             EXPECT_EQ(l->state, 0);
             EXPECT_TRUE(l->flags & OBJ_KNOCKED_OUT);
             EXPECT_EQ(t.Lines({"map"}, "sound"), (std::vector<std::string>{At(0, "map sound o0 36 pitch 1024 volume 4096")}));
         }},
        {"the turning tile turns 512 for each time it is stood on",
         [](Edges &t) {
             t.UseMapSet(14);
             ObjectRecord *s = t.Place(0, 13, 0, 0, 0);
             KitRunFrames(2);
             EXPECT_EQ(s->rotY, 0);
             for (int step = 1; step <= 2; step++) {
                 s->flags &= ~OBJ_KNOCKED_OUT;
                 KitRunFrames(40);
                 EXPECT_EQ(s->rotY, 512 * step);
             }
         }},
        {"the swinging trap: 40 to -40 in 40 calls (two steps a call), a sound at each end, damage each call",
         [](Edges &t) {
             t.UseMapSet(14);
             ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
             ObjectRecord *s = t.Place(0, 8, 0, 0, 0);
             KitRunFrames(41);
             EXPECT_EQ(s->busy, -40);
             EXPECT_EQ(s->rotZ, -40) << "39 + 38 + ... + -40";
             KitRunFrames(40);
             EXPECT_EQ(s->busy, 40);
             EXPECT_EQ(s->rotZ, 0);
             EXPECT_EQ(t.Lines({"map"}, "sound"), (std::vector<std::string>{At(40, "map sound o0 26 pitch 1024 volume 4096"),
                                                                            At(80, "map sound o0 26 pitch 1024 volume 4096")}));
             t.Touch(s);
             m->hitTimer = 0;
             KitRunFrames(1);
             EXPECT_EQ(m->hitTimer, 60);
         }},
        {"the stretching block grows 190 a call in calls 1-25 and shrinks back in 41-65",
         [](Edges &t) {
             t.UseMapSet(15);
             ObjectRecord *b = t.Place(0, 27, 0, 0, 0);
             KitRunFrames(26);
             EXPECT_EQ(b->scaleZ, 4096 + 25 * 190);
             KitRunFrames(15);
             EXPECT_EQ(b->scaleZ, 4096 + 25 * 190) << "holds to call 40";
             KitRunFrames(25);
             EXPECT_EQ(b->scaleZ, 4096);
             KitRunFrames(15);
             EXPECT_EQ(b->state, 0) << "starts over after call 80";
         }},
        {"the sliding gate opens to -7700 with byte 35's 0x10 and 0x20, else closes to -7915",
         [](Edges &t) {
             t.UseMapSet(14);
             ObjectRecord *g = t.Place(0, 43, 0, 0, -7915);
             FlagBlock[35] = 0x10;
             KitRunFrames(2);
             EXPECT_EQ(g->z >> 12, -7915);
             FlagBlock[35] = 0x30;
             KitRunFrames(10);
             EXPECT_EQ(g->z >> 12, -7715);
             KitRunFrames(1);
             EXPECT_EQ(g->z >> 12, -7700);
             FlagBlock[35] = 0x20;
             KitRunFrames(11);
             EXPECT_EQ(g->z >> 12, -7915);
         }},
        {"the rising step rises 39 calls once stood on and waits for the next stand",
         [](Edges &t) {
             t.UseMapSet(15);
             ObjectRecord *s = t.Place(0, 21, 0, 0, 0);
             KitRunFrames(2);
             EXPECT_EQ(s->y, 0);
             s->flags &= ~OBJ_KNOCKED_OUT;
             KitRunFrames(40);
             EXPECT_TRUE(s->flags & OBJ_KNOCKED_OUT);
             const int32_t top = s->y;
             EXPECT_GT(top, 39 * 0x3000);
             KitRunFrames(5);
             EXPECT_EQ(s->y, top);
         }},
        {"set 15's hidden sound every 16 calls from its first, its plain one every 20th counting its set-up, its gate marker",
         [](Edges &t) {
             t.UseMapSet(15);
             ObjectRecord *h = t.Place(0, 47, 0, 0, 0);
             t.Place(1, 48, 0, 0, 0);
             ObjectRecord *g = t.Place(2, 50, 0, 0, 0);
             FlagBlock[28] = 0x80;
             KitRunFrames(41);
             EXPECT_EQ(t.Lines({"map"}, "o0"),
                       (std::vector<std::string>{At(0, "map sound o0 24 pitch 768 volume 4864"),
                                                 At(16, "map sound o0 24 pitch 768 volume 4864"),
                                                 At(32, "map sound o0 24 pitch 768 volume 4864")}));
             EXPECT_EQ(t.Lines({"map"}, "o1"),
                       (std::vector<std::string>{At(19, "map sound o1 23 pitch 1536 volume 1280"),
                                                 At(39, "map sound o1 23 pitch 1536 volume 1280")}));
             EXPECT_TRUE(h->flags & OBJ_HIDDEN);
             EXPECT_TRUE(g->flags & OBJ_PROTECTED);
             FlagBlock[28] = 0x7F;
             KitRunFrames(1);
             EXPECT_FALSE(g->flags & OBJ_PROTECTED);
             EXPECT_TRUE(g->flags & OBJ_HIDDEN);
         }},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        KitReset();
        SetUp();
        memset(FlagBlock, 0, 64);
        c.run(*this);
    }
}
