// Map set 2's table on hand-worked traces: the spring launcher and its coil,
// the tipping plank and its partner, the falling boulder, the seesaw, the
// sinking pillar and platform, the counting push block, the emitters and
// the nearer of two places, the breakable block and the moving objects.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "base/pads.h"
#include "console/geometry.h"
#include "base/party_records.h"
#include "party/party_update.h"

namespace {

class Set2 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(2);
        memset(FlagBlock, 0, sizeof FlagBlock);
        ControlledMember = 0;
    }
    // Pool-3 records of effect n spawned by the record named.
    size_t Effects(int n, const char *by) { return Lines({"spawn"}, " type " + std::to_string(192 + n) + " parent " + by + " ").size(); }
};

}  // namespace

// The whole party (two members) on the spring at y 100, its coil three
// records ahead (B 3), launch speed A 70, link offset 5 in the set-up
// word: 20 press calls of -2 (coil -100), 5 throw calls of +60 (coil +2100,
// carry bytes cleared), the fifth launching (velocity bit, not solid,
// velocity y 70 units, script 0, countdown 10, records 5 and 6 in state 4,
// map sound 41); then 53 calls of -5 (coil -160) back to rest, script 1
// from the eleventh.  With one member off before the throw: velocity 50
// (70 / 2 is less), no scripts; with A 6 script 1 from the first call back.
TEST_F(Set2, TheSpringThrowsTheWholeParty)
{
    struct Case {
        int launch;
        bool whole;
        int vy, firstScript1;   // the call of state 3 that first runs script 1; 0 none
    } cases[] = {{70, true, 70, 11}, {70, false, 50, 0}, {6, true, 6, 1}, {120, false, 60, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.launch << (c.whole ? " whole" : " part"));
        KitReset();
        KitPlaceMember(0, 1, 100, 10, 0, 100, 0, 0);
        KitPlaceMember(1, 1, 100, 10, 20, 100, 0, 0);
        ObjectRecord *spring = Place(0, 20, 0, 100, 0, c.launch, 3);
        spring->rotX = 5;
        ObjectRecord *coil = Place(3, 23, 0, 100, 0);
        ObjectRecord *link = Place(5, 23, 0, 0, 0), *next = Place(6, 23, 0, 0, 0);
        StandOn(spring, 0);
        StandOn(spring, 1);
        for (MemberControlRecord &m : MemberControls) m.carry = 1;
        std::vector<int> ys, coils;
        for (int i = 0; i < 25; i++) {
            if (i == 22 && !c.whole) StepOff(1);
            KitRunFrames(1);
            ys.push_back(Units(spring->y));
            coils.push_back(coil->scaleY);
        }
        EXPECT_EQ(spring->work68, 5) << "the link offset from the set-up word";
        EXPECT_EQ(spring->rotX, 0);
        EXPECT_EQ(ys[0], 98);
        EXPECT_EQ(ys[19], 60) << "pressed";
        EXPECT_EQ(coils[19], 4096 - 2000);
        EXPECT_EQ(ys[20], 120);
        EXPECT_EQ(ys[24], 360) << "thrown";
        EXPECT_EQ(coils[24], 4096 - 2000 + 5 * 2100);
        EXPECT_EQ(MemberControls[3].carry, 0);
        EXPECT_EQ(spring->state, 3);
        EXPECT_EQ(spring->itemTable, 0x91) << "riders take its velocity";
        EXPECT_TRUE(spring->flags & OBJ_PROTECTED);
        EXPECT_EQ(spring->vy, c.vy << 12);
        EXPECT_EQ(Lines({"map"}, "sound"), std::vector<std::string>{At(24, "map sound o0 41 pitch 1024 volume 4096")});
        EXPECT_EQ(link->state, c.whole ? 4 : 0);
        EXPECT_EQ(next->state, c.whole ? 4 : 0);
        for (int i = 0; i < 53; i++) {
            KitRunFrames(1);
            if (i == 51) {
                EXPECT_EQ(Units(spring->y), 100) << "not yet below its rest height";
                EXPECT_EQ(coil->scaleY, 4096 - 2000 + 5 * 2100 - 52 * 160);
            }
        }
        EXPECT_EQ(spring->state, 4);
        EXPECT_EQ(Units(spring->y), 100);
        EXPECT_EQ(coil->scaleY, 4096);
        EXPECT_FALSE(spring->flags & OBJ_PROTECTED);
        std::vector<std::string> expected;
        if (c.whole) expected.push_back("24 script 0 by o0");
        for (int call = c.firstScript1; c.firstScript1 && call <= 53; call++) {
            expected.push_back(At(24 + call, "script 1 by o0"));
        }
        EXPECT_EQ(KitFirstDifference(expected, KitTrace({"script"})), "");
        KitRunFrames(1);
        EXPECT_EQ(spring->itemTable, 0x81) << "state 4 clears the velocity bit";
    }
}

// A coil offset past the map-object array reads the NullObjectRecord and is
// reported; the spring still runs.
TEST_F(Set2, TheSpringsOffsetsAreChecked)
{
    KitPlaceMember(0, 1, 100, 10, 0, 100, 0, 0);
    ObjectRecord *spring = Place(0, 20, 0, 100, 0, 70, 500);
    spring->rotX = -3;
    StandOn(spring, 0);
    KitRunFrames(25);
    EXPECT_EQ(spring->state, 3);
    EXPECT_EQ(MapObjectFaultCount("record ahead"), 1);
    EXPECT_EQ(NullObjectRecord.state, 0) << "nothing written through the fault";
}

// One member, the plank (A 2) and its partner two records ahead (A -2).
// Walking on, off and on again never tips it; a jump (over it, not
// standing) and the landing do: sound 40, both planks +100 a call and at
// 1024 in the fourth call.
TEST_F(Set2, ThePlankTipsOnlyAfterTheWholePartyJumpsOntoIt)
{
    KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    ObjectRecord *plank = Place(0, 21, 0, 0, 0, 2);
    ObjectRecord *partner = Place(2, 21, 200, 0, 0, -2);
    KitRunFrames(1);
    EXPECT_EQ(plank->work22, 2);
    StandOn(plank);
    KitRunFrames(3);
    StepOff();
    KitRunFrames(3);
    StandOn(plank);
    KitRunFrames(3);
    EXPECT_EQ(plank->rotZ, 0) << "walked off and on";
    EXPECT_EQ(plank->work20, 1);

    PartyRecords[0].flags &= ~OBJ_GUARDING;   // in the air above it
    KitRunFrames(2);
    EXPECT_EQ(plank->work20, 2);
    StandOn(plank);
    const int landed = KitFrame();
    std::vector<int> zs, partnerZs;
    for (int i = 0; i < 5; i++) {
        KitRunFrames(1);
        zs.push_back(plank->rotZ);
        partnerZs.push_back(partner->rotZ);
    }
    EXPECT_EQ(zs, (std::vector<int>{100, 200, 300, 1024, 1024}));
    EXPECT_EQ(partnerZs, zs);
    EXPECT_EQ(plank->state, 6);
    EXPECT_EQ(partner->state, 6);
    EXPECT_EQ(Lines({"map"}, "sound"), std::vector<std::string>{At(landed, "map sound o0 40 pitch 1024 volume 4096")});
}

// Landing in its first call (no ground below here but where it stands):
// five draws (drift x, drift z, spin, roll, pieces), sound 32, not solid;
// 19 calls up 5 units a call, drifting, one unused draw each and blinking;
// then 1300 units up and back at its start, falling 12, 14, 16, ... units.
TEST_F(Set2, TheBoulderFallsBreaksAndStartsOver)
{
    ObjectRecord *boulder = Place(0, 19, 40, 100, -40);
    KitRunFrames(1);
    std::vector<KitDraw> draws = KitDrawsBy("o0");
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(boulder->state, 2);
    EXPECT_EQ(Units(boulder->y), 100);
    EXPECT_EQ(boulder->work20, draws[0].value % 20 - 10);
    EXPECT_EQ(boulder->work22, draws[1].value % 20 - 10);
    EXPECT_EQ(boulder->busy, draws[2].value % 80 - 40);
    EXPECT_EQ(boulder->work92, draws[3].value % 80 - 40);
    EXPECT_EQ(Effects(52, "o0"), (size_t)(2 + draws[4].value % 3));
    EXPECT_EQ(Lines({"spawn"}, " type 239 ").size(), 1u) << "its shadow";
    EXPECT_TRUE(boulder->flags & OBJ_PROTECTED);
    EXPECT_EQ(Lines({"map"}, "sound"), std::vector<std::string>{"0 map sound o0 32 pitch 2048 volume 4096"});
    std::vector<bool> hidden;
    for (int i = 0; i < 19; i++) {
        KitRunFrames(1);
        hidden.push_back(boulder->flags & OBJ_HIDDEN);
    }
    EXPECT_EQ(KitDrawsBy("o0").size(), 5u + 19u) << "one unused draw a call";
    EXPECT_EQ(hidden[0], false) << "state 3";
    EXPECT_EQ(hidden[1], true) << "state 4";
    EXPECT_EQ(boulder->state, 101);
    EXPECT_EQ(Units(boulder->y), 100 + 19 * 5 + 1300);
    EXPECT_EQ(Units(boulder->x), 40 + 19 * boulder->work20);
    boulder->floorHeight = 0;   // ground below its start from here
    KitRunFrames(1);
    EXPECT_EQ(boulder->state, 1);
    EXPECT_EQ(Units(boulder->x), 40);
    EXPECT_EQ(Units(boulder->y), 100);
    EXPECT_EQ(boulder->rotY, 0);
    EXPECT_FALSE(boulder->flags & (OBJ_PROTECTED | OBJ_HIDDEN));
    std::vector<int> ys;
    for (int i = 0; i < 6; i++) {
        KitRunFrames(1);
        ys.push_back(Units(boulder->y));
    }
    EXPECT_EQ(ys, (std::vector<int>{88, 74, 58, 40, 20, 0}));
    EXPECT_EQ(boulder->state, 2);
}

// The edge cases: the seesaw's period and turning sounds; the pillar's sink,
// shrink and rest; the platform's faster sink and squeeze; the counting
// block's text and script (the seventeenth push is k 0 again); the
// emitters; the nearer of two places at equal distances.
TEST_F(Set2, SeesawPillarAndPlatform)
{
    ObjectRecord *seesaw = Place(0, 8, 0, 0, 0);
    std::vector<int> zs;
    for (int i = 0; i < 96; i++) {
        KitRunFrames(1);
        zs.push_back(seesaw->rotZ);
    }
    EXPECT_EQ(zs[0], 23);
    EXPECT_EQ(zs[95], 0) << "a whole period";
    EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"47 map sound o0 34 pitch 1024 volume 4096",
                                                          "95 map sound o0 34 pitch 1024 volume 4096"}));

    KitReset();
    ObjectRecord *pillar = Place(0, 9, 0, 0, 0);
    KitRunFrames(2);
    EXPECT_EQ(pillar->y, 0) << "waits for a touch";
    pillar->flags &= ~OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(Units(pillar->y), -8);
    EXPECT_EQ(pillar->vy, -8 << 12) << "riders sink with it";
    EXPECT_EQ(Effects(55, "o0"), 11u);
    EXPECT_EQ(KitTrace({"map"}), std::vector<std::string>{"2 map sound o0 37 pitch 1024 volume 4096"});
    KitRunFrames(49);
    EXPECT_EQ(pillar->state, 1);
    KitRunFrames(1);
    EXPECT_EQ(Units(pillar->y), -408);
    EXPECT_EQ(pillar->state, 2);
    EXPECT_TRUE(pillar->flags & OBJ_PROTECTED);
    KitRunFrames(8);
    EXPECT_EQ(pillar->scaleX, 0);
    EXPECT_EQ(pillar->rotY, 1024);
    EXPECT_TRUE(pillar->flags & OBJ_KNOCKED_OUT);
    KitRunFrames(3);
    EXPECT_EQ(pillar->rotY, 1024) << "idle for good";
    EXPECT_EQ(pillar->vy, 0);

    // The platform bobs without hurting; sunk (state 2) it falls 10, 13,
    // 16, ... to -200 in its tenth call, squeezing the member beside it.
    KitReset();
    ObjectRecord *member = KitPlaceMember(0, 1, 100, 10, 0, 0, 60, 0);
    ObjectRecord *platform = Place(0, 11, 0, 0, 0);
    platform->contactBits = 1;
    KitRunFrames(3);
    EXPECT_EQ(member->flags & OBJ_HIT, 0u) << "no damage while it bobs";
    platform->y = 0;
    platform->state = 2;
    KitRunFrames(9);
    EXPECT_EQ(Units(platform->y), -198);
    platform->contactBits = 1;
    KitRunFrames(1);
    EXPECT_EQ(Units(platform->y), -200);
    EXPECT_EQ(platform->state, 3);
    EXPECT_TRUE(member->flags & 0x20000000u);
    EXPECT_TRUE(member->collision & 0x8000u);
    EXPECT_TRUE(member->flags & OBJ_HIT) << "contact damage 5";
    platform->flags |= OBJ_PROTECTED;
    platform->state = 4;
    KitRunFrames(1);
    EXPECT_FALSE(platform->flags & OBJ_PROTECTED) << "solid again";
}

TEST_F(Set2, TheCountingBlockCountsItsFalls)
{
    struct Case {
        uint8_t count;
        int k;
    } cases[] = {{0, 0}, {5, 5}, {15, 15}, {16, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        KitReset();
        FlagBlock[26] = c.count;
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        ObjectRecord *block = Place(0, 37, 0, -590, 0);
        block->parent = &PartyRecords[0];
        KitRunFrames(2);
        EXPECT_TRUE(block->flags & OBJ_ACTIVE) << "above the hole's depth";
        block->y = -601 << 12;
        block->floorHeight = block->y;
        KitRunFrames(1);
        EXPECT_FALSE(block->flags & OBJ_ACTIVE);
        EXPECT_EQ(KitTrace({"object", "script"}),
                  (std::vector<std::string>{At(2, "object text map " + std::to_string(c.k + 1) + " speaker m0"),
                                            At(2, "script " + std::to_string(c.k) + " by o0")}));
        EXPECT_EQ(FlagBlock[26], c.count + 1);
    }
}

// Emitter 49 visits its twelve points each call, spawning effect 60 at those
// within 1800 units of the listener (here the first six) with each point's
// heading, and on every fifteenth call map sound 29 from each point; A 0;
// its place and heading restored.  Emitter 53 spawns effect 61 every second
// call; the sound source 26 sounds every 10 calls.
TEST_F(Set2, TheEmittersAndTheSoundSource)
{
    ViewCentre[0] = 500 << 12;
    ViewCentre[1] = -100 << 12;
    ViewCentre[2] = -700 << 12;
    ObjectRecord *emitter = Place(0, 49, 500, -100, -700);
    emitter->rotY = 77;
    KitRunFrames(1);
    std::vector<int> headings;
    for (const ObjectRecord &r : Pool3Records) {
        if ((r.flags & OBJ_ACTIVE) && r.type == 252) headings.push_back(r.rotY);
    }
    EXPECT_EQ(headings, (std::vector<int>{2048, 0, 2248, -200, 2048, 0}));
    EXPECT_EQ(emitter->work20, 0);
    EXPECT_EQ(emitter->rotY, 77);
    EXPECT_EQ(Units(emitter->z), -700);
    KitRunFrames(14);
    EXPECT_EQ(KitTrace({"map"}), std::vector<std::string>(12, "14 map sound o0 29 pitch 1536 volume 2304"));

    KitReset();
    ObjectRecord *half = Place(0, 53, 0, 0, 0);
    Place(1, 26, 0, 0, 0);
    KitRunFrames(10);
    EXPECT_EQ(Effects(61, "o0"), 5u);
    EXPECT_EQ(Lines({"spawn"}, " type 253 parent o0 ").front().substr(0, 2), "0 ");
    EXPECT_EQ(KitTrace({"map"}), std::vector<std::string>{"9 map sound o1 22 pitch 1024 volume 8192 range 2000"});
    KitRunFrames(190);
    EXPECT_EQ(half->state, 0) << "counts to 200";
}

// Second place (100, 0, 0) from the set-up words: with the view at x 50
// (equal distances) it stays; at 60 it moves there, taking heading B; back
// at 40 it moves back.
TEST_F(Set2, TheNearerOfTwoPlaces)
{
    ObjectRecord *object = Place(0, 56, 0, 0, 0, 0, 300);
    object->rotX = 100;
    object->rotY = 7;
    ViewCentre[0] = 50 << 12;
    KitRunFrames(2);
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->rotX, 0);
    ViewCentre[0] = 60 << 12;
    KitRunFrames(1);
    EXPECT_EQ(Units(object->x), 100);
    EXPECT_EQ(object->rotY, 300);
    EXPECT_EQ(object->work22, 7);
    ViewCentre[0] = 40 << 12;
    KitRunFrames(1);
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->rotY, 7);
}

// The breakable block (A the member): after the member's animation, 51
// pieces (effect 52) scattered up to 100 units about it in the first and
// the fourth call of state 3, then hidden and not solid for good.  The
// stretching object and the bobbing object move about where they were
// placed.
TEST_F(Set2, TheBreakableBlockAndTheMovingObjects)
{
    KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0);
    ObjectRecord *block = Place(0, 36, 0, 0, 0, 0);
    block->state = 1;
    KitRunFrames(2);
    EXPECT_EQ(block->state, 3);
    std::vector<size_t> pieces;
    for (int i = 0; i < 4; i++) {
        KitRunFrames(1);
        pieces.push_back(Lines({"spawn"}, " type 244 parent o0 ").size());
    }
    EXPECT_EQ(pieces, (std::vector<size_t>{51, 51, 51, 102}));
    EXPECT_EQ(block->state, 99);
    EXPECT_EQ(block->flags & (OBJ_HIDDEN | OBJ_PROTECTED), OBJ_HIDDEN | OBJ_PROTECTED);
    EXPECT_EQ(block->y, 0) << "moved back after each piece";
    for (const ObjectRecord &r : Pool3Records) {
        if (!(r.flags & OBJ_ACTIVE) || r.type != 244) continue;
        EXPECT_LE(abs(Units(r.x)), 100);
        EXPECT_GE(Units(r.y), 0);
        EXPECT_LT(Units(r.y), 100);
        EXPECT_LE(abs(Units(r.z)), 50);
    }

    KitReset();
    ObjectRecord *stretch = Place(0, 38, 0, 0, 0);
    ObjectRecord *bob = Place(1, 52, 0, 200, 0);
    KitRunFrames(1);
    std::vector<KitDraw> d = KitDrawsBy("o0");
    ASSERT_EQ(d.size(), 3u);
    int phase = d[0].value % 4000 + 48;
    EXPECT_EQ(stretch->scaleY, 5596 + (rsin((int16_t)phase) >> 3));
    EXPECT_EQ(stretch->rotY, d[1].value % 4000 + 2);
    EXPECT_EQ(bob->vy, 200 << 12) << "its base";
    int bobPhase = KitDrawsBy("o1")[0].value % 4096 + 30;
    bobPhase -= bobPhase > 4095 ? 4096 : 0;
    EXPECT_EQ(bob->y, (200 << 12) + rsin((int16_t)bobPhase) * 380);
    KitRunFrames(15 - 1 - d[2].value % 10);
    EXPECT_EQ(Lines({"map"}, "o0 29").size(), 1u) << "a sound at the count of 15";
}
