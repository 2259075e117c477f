// Map set 1's table on hand-worked traces: the crumbling tile, the rock
// trap, the pit lift, falling debris and the drifting object, the held
// lever pair, the breakable blocks, the sound and effect sources, the
// conveyor, the mover, the pushable block and the vanishing block; and the
// indices from map data that go through the checked accessors.
#include "map_object_fixture.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "scripts/event_scripts.h"

namespace {

enum : uint16_t { CIRCLE = 0x2000, SQUARE = 0x8000, CROSS = 0x4000 };
uint16_t Held;
uint16_t HeldButtons(int) { return Held; }

class Set1 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(1);
        memset(FlagBlock, 0, sizeof FlagBlock);
        memset(ItemBlock, 0, sizeof ItemBlock);
        memset(TempBlock, 0, 64);
        ControlledMember = 0;
    }
};

}  // namespace

// Touched (the idle marker cleared), the tile draws once a call and gives
// way on a draw of 1 mod 15, else in its 20th call; then sound 16 (pitch
// 1536), two pieces (effect 53), roll d mod 120 - 60 and turn d mod 50 - 25
// from the next two draws, and it falls 5, 7, 9, ... units a call.
TEST_F(Set1, TheTileCrumblesOnALuckyDrawOrInItsTwentiethCall)
{
    int early = 0, late = 0;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE(seed);
        KitReset(seed);
        ObjectRecord *tile = Place(0, 10, 0, 0, 0);
        KitRunFrames(2);
        EXPECT_TRUE(KitDrawsBy("o0").empty()) << "waits for a touch";
        tile->flags &= ~OBJ_KNOCKED_OUT;
        int fell = -1;
        for (int i = 0; i < 25 && fell < 0; i++) {
            KitRunFrames(1);
            if (tile->state == 2) fell = i;
        }
        ASSERT_GE(fell, 0);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_EQ((int)draws.size(), fell + 3);
        int expected = 19;
        for (int i = 0; i < 19; i++) {
            if (draws[i].value % 15 == 1) {
                expected = i;
                break;
            }
        }
        EXPECT_EQ(fell, expected);
        (expected < 19 ? early : late)++;
        EXPECT_EQ(tile->work20, draws[fell + 1].value % 120 - 60);
        EXPECT_EQ(tile->work22, draws[fell + 2].value % 50 - 25);
        EXPECT_EQ(Lines({"map"}, "sound"),
                  std::vector<std::string>{At(fell + 2, "map sound o0 16 pitch 1536 volume 4096")});
        EXPECT_EQ(Lines({"spawn"}, "type 245").size(), 2u);
        std::vector<int> ys;
        for (int i = 0; i < 3; i++) {
            KitRunFrames(1);
            ys.push_back(Units(tile->y));
        }
        EXPECT_EQ(ys, (std::vector<int>{-5, -12, -21}));
        EXPECT_EQ(tile->rotY, 3 * tile->work22);
    }
    EXPECT_GT(early, 0);
    EXPECT_GT(late, 0);
}

// The rock falls when a living member is less than 600 units away in x and
// z (SquareRoot0): at 599 it does, at 600 (360, 480) not.  Falling 4, 8,
// 12, ... it lands 10 units below its ground with sound 17, contact damage
// and 11 to 15 pieces (effect 56), shakes the view 10, -9, 8, ... -1 while
// it blinks, and is lifted 800 to 1099 units to wait again.
TEST_F(Set1, TheRockFallsOnAMemberWithin600Units)
{
    struct Case {
        int x, z;
        bool falls;
    } cases[] = {{0, 599, true}, {360, 480, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.z);
        KitReset();
        KitPlaceMember(0, 1, 100, 10, c.x, 0, c.z, 0);
        ObjectRecord *rock = Place(0, 18, 0, 0, 0);
        KitRunFrames(1);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(Units(rock->y), draws[0].value % 400 - 200);
        EXPECT_EQ(rock->scaleX, 8192);
        EXPECT_EQ(Lines({"spawn"}, "type 240").size(), 1u) << "its shadow";
        EXPECT_EQ(rock->state, c.falls ? 2 : 1);
        EXPECT_EQ((rock->flags & OBJ_HIDDEN) != 0, !c.falls);
        if (!c.falls) {
            KitRunFrames(5);
            EXPECT_EQ(rock->state, 1);
            continue;
        }
        int start = Units(rock->y), fallen = 0, speed = 0, calls = 0;
        do {
            speed += 4;
            fallen += speed;
            calls++;
        } while (start - fallen >= 0);
        KitRunFrames(calls);
        EXPECT_EQ(rock->state, 3);
        EXPECT_EQ(Units(rock->y), -10);
        EXPECT_EQ(Lines({"map"}, "sound"),
                  std::vector<std::string>{At(calls, "map sound o0 17 pitch 2048 volume 4096")});
        int pieces = KitDrawsBy("o0").back().value % 5 + 11;
        EXPECT_EQ(Lines({"spawn"}, "type 248").size(), (size_t)pieces);
        KitRunFrames(10);
        std::vector<std::string> shakes = KitTrace({"shake"});
        std::vector<std::string> expected;
        for (int v = 10, i = 0; i < 10; v = v >= 0 ? -(v - 1) : -(v + 1), i++) {
            expected.push_back(At(calls + 1 + i, "shake 0 " + std::to_string(v) + " 0"));
        }
        EXPECT_EQ(shakes, expected);
        EXPECT_EQ(rock->state, 1);
        EXPECT_EQ(Units(rock->y), -10 + KitDrawsBy("o0").back().value % 300 + 800);
    }
}

// The lift counts living members strictly inside x 2027-2147, z 0-180: at
// x 2027 nobody, at 2028 the whole party, which runs script 2 for the
// leader.  With nobody over it it runs script 1 for itself every call.
// Asked to rise (state 101) it starts at -1180 with script 0, rises 10 a
// call to -420 (77 calls, script 1 at the top), sounding every 10 calls.
TEST_F(Set1, ThePitLiftByItsBoxAndItsRise)
{
    struct Case {
        int x;
        bool inside;
    } cases[] = {{2027, false}, {2028, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        KitReset();
        FlagBlock[28] = 0x40;   // map bit 230: the lift is there
        KitPlaceMember(0, 1, 100, 10, c.x, 0, 90, 0);
        ObjectRecord *lift = Place(0, 28, 2087, 0, 90);
        KitRunFrames(1);
        std::vector<std::string> expected = {"0 script 1 by o0"};
        if (c.inside) expected.push_back("0 script 2 by m0");
        EXPECT_EQ(KitTrace({"script"}), expected);
        EXPECT_EQ(Units(lift->y), -420);
        EXPECT_FALSE(lift->flags & (OBJ_HIDDEN | OBJ_PROTECTED));
    }

    KitReset();
    FlagBlock[28] = 0x40;
    KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    ObjectRecord *lift = Place(0, 28, 2087, 0, 90);
    lift->state = 101;
    KitRunFrames(1);
    EXPECT_EQ(Units(lift->y), -1180);
    EXPECT_EQ(Lines({"script"}, "script 0"), std::vector<std::string>{"0 script 0 by o0"});
    KitRunFrames(76);
    EXPECT_EQ(lift->state, 102);
    KitRunFrames(1);
    EXPECT_EQ(lift->state, 250);
    EXPECT_EQ(Units(lift->y), -420);
    EXPECT_EQ(Lines({"map"}, "sound").size(), 7u) << "calls 11, 21, ... 71 of the rise";
    EXPECT_EQ(Lines({"map"}, "sound").front(), "11 map sound o0 27 pitch 512 volume 4096");
    EXPECT_EQ(Lines({"script"}, " by o0").back(), "77 script 1 by o0");

    // Map bit 230 clear: hidden, not solid, script 1 twice a call.
    KitReset();
    FlagBlock[28] = 0;
    KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    lift = Place(0, 28, 2087, 0, 90);
    KitRunFrames(1);
    EXPECT_EQ(lift->flags & (OBJ_HIDDEN | OBJ_PROTECTED), OBJ_HIDDEN | OBJ_PROTECTED);
    EXPECT_EQ(KitTrace({"script"}), (std::vector<std::string>{"0 script 1 by o0", "0 script 1 by o0"}));
}

// Nothing falls before key bit 4.  Type 29 falls from its first call (3, 4,
// ... 10 a call), splashing once (sound 44 at pitch 768) and spraying four
// pieces a call between -700 and -800; type 30 waits 7 calls, spins 15 a
// call and splashes at pitch 512.  Both end below -1200.
TEST_F(Set1, DebrisFallsOnceItsKeyBitIsSet)
{
    struct Case {
        int type, firstFall, splashPitch, openPitch;
    } cases[] = {{29, 0, 768, 512}, {30, 7, 512, 768}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        KitReset();
        memset(ItemBlock, 0, sizeof ItemBlock);
        ObjectRecord *debris = Place(0, c.type, 0, -600, 0);
        KitRunFrames(3);
        EXPECT_EQ(debris->state, 0);
        EXPECT_TRUE(KitTrace({"map"}).empty());
        ItemBlock[0] = 0x10;
        int f = KitFrame();
        std::vector<int> ys;
        for (int i = 0; i < 80 && (debris->flags & OBJ_ACTIVE); i++) {
            KitRunFrames(1);
            ys.push_back(Units(debris->y));
        }
        EXPECT_FALSE(debris->flags & OBJ_ACTIVE) << "ended";
        EXPECT_TRUE(debris->flags & OBJ_PROTECTED);
        const std::vector<int> falls = {-603, -607, -612, -618, -625, -633, -642, -652, -662, -672, -682, -692, -702};
        for (int i = 0; i < c.firstFall; i++) EXPECT_EQ(ys[i], -600) << i;
        EXPECT_EQ(std::vector<int>(ys.begin() + c.firstFall, ys.begin() + c.firstFall + 13), falls);
        EXPECT_LT(ys.back(), -1200);
        EXPECT_GE(ys[ys.size() - 2], -1200);
        int splash = f + c.firstFall + 12;
        std::string open = "map sound o0 43 pitch " + std::to_string(c.openPitch) + " volume 4096";
        std::string splashed = "map sound o0 44 pitch " + std::to_string(c.splashPitch) + " volume 4096";
        EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{At(f, open), At(splash, splashed)}));
        EXPECT_EQ(Lines({"spawn"}, "type 242").size(), 40u) << "10 calls of 4 pieces";
        int spin = c.type == 30 ? 15 : -(KitDrawsBy("o0")[0].value % 30) - 10;
        EXPECT_EQ(debris->rotZ, (int16_t)(spin * ((int)ys.size() - c.firstFall)));
    }
}

// With key bit 4 set before its first call it drops from call 18: 3, 4, ...
// units a call, landing at -750 with a splash; meanwhile it watches the
// member script variable 2 names (script 3 while that member is below -900
// units); an index past the party is reported and runs nothing.
TEST_F(Set1, TheDriftingObjectDropsFromCall18)
{
    ItemBlock[0] = 0x10;
    ObjectRecord *member = KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    ObjectRecord *drifter = Place(0, 31, 0, -600, 0);
    std::vector<int> ys;
    for (int i = 0; i < 40; i++) {
        KitRunFrames(1);
        ys.push_back(Units(drifter->y));
    }
    for (int i = 0; i < 17; i++) EXPECT_EQ(ys[i], -600) << "call " << i + 1;
    EXPECT_EQ(ys[17], -603) << "call 18";
    EXPECT_EQ(ys[18], -607);
    EXPECT_EQ(ys[34], -750) << "landed";
    EXPECT_EQ(Lines({"map"}, "sound"), std::vector<std::string>{"34 map sound o0 44 pitch 768 volume 4096"});
    EXPECT_EQ(Lines({"spawn"}, "type 242").size(), 11u);
    EXPECT_EQ(Lines({"spawn"}, "type 243").size(), 2u * 5) << "two pieces a call while it drifts";
    EXPECT_TRUE(KitTrace({"script"}).empty());

    member->y = -901 << 12;
    KitRunFrames(2);
    EXPECT_EQ(KitTrace({"script"}), (std::vector<std::string>{"40 script 3 by m0", "41 script 3 by m0"}));
    TempBlock[2] = 9;
    KitRunFrames(2);
    EXPECT_EQ(KitTrace({"script"}).size(), 2u);
    EXPECT_EQ(MapObjectFaultCount("party index"), 1);
    drifter->state = 255;
    TempBlock[2] = 0;
    KitRunFrames(2);
    EXPECT_EQ(KitTrace({"script"}).size(), 2u) << "held: no watch";
}

// The pair with B 0 moves its own record by both amounts: -175 a call, at
// -200 set to the partner's 50; held (state 2) while member A's pad holds
// Circle or Square; released, +175 a call for 10 calls, then easing toward
// 800 twice a call.  A member index past the party reads no buttons.
TEST_F(Set1, TheLeverPairIsHeldByCircleOrSquare)
{
    struct Case {
        uint16_t held;
        bool holds;
    } cases[] = {{CIRCLE, true}, {SQUARE, true}, {CROSS, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.held);
        KitReset();
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        MemberControls[0].padNumber = 0;
        Held = 0;
        KitPads(HeldButtons);
        ObjectRecord *lever = Place(0, 32, 0, 0, 0, 0, 0);
        KitRunFrames(1);
        EXPECT_EQ(lever->state, 99);
        EXPECT_EQ(lever->rotZ, 350) << "0 eased twice toward 800";
        lever->rotZ = 800;
        lever->state = 1;
        std::vector<int> z;
        for (int i = 0; i < 10; i++) {
            KitRunFrames(1);
            z.push_back(lever->rotZ);
        }
        EXPECT_EQ(std::vector<int>(z.begin(), z.begin() + 5), (std::vector<int>{625, 450, 275, 100, -75}));
        EXPECT_EQ(z[5], 50) << "below -200: the partner's 50";
        EXPECT_EQ(lever->state, 2);
        Held = c.held;
        KitRunFrames(3);
        EXPECT_EQ(lever->state, c.holds ? 2 : 3);
        Held = 0;
        KitRunFrames(1);
        EXPECT_EQ(lever->state, 3);
    }
    KitReset();
    KitPads(HeldButtons);
    Held = CIRCLE;
    ObjectRecord *lever = Place(0, 32, 0, 0, 0, 7, 300);
    lever->state = 2;
    KitRunFrames(1);
    EXPECT_EQ(lever->state, 3) << "member 7 holds nothing";
    EXPECT_EQ(KitTrace({"fault"}), (std::vector<std::string>{"0 fault record ahead", "0 fault party index"}));
    KitPads(nullptr);
}

// Script-broken (A the member) and Dwarf-broken blocks: the member's
// animation 6 with the world frozen, sample 8 at the end (pitch 1024 or
// 768), then five calls of pieces (effects 54 and 49: 5 and 1, or 9 and 2
// a call) and gone.  A touch by another class does nothing.
TEST_F(Set1, BreakableBlocks)
{
    struct Case {
        int type, classByte, pitch;
        size_t pieces54, pieces49;
        bool starts;
    } cases[] = {{35, 1, 1024, 25, 5, true}, {47, 6, 768, 45, 10, true}, {47, 1, 768, 0, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " class " << c.classByte);
        KitReset();
        ObjectRecord *member = KitPlaceMember(0, c.classByte, 100, 10, 0, 0, -60, 0);
        ObjectRecord *block = Place(0, c.type, 0, 0, 0, 0);
        if (c.type == 35) {
            block->state = 1;
        } else {
            Touch(block);
        }
        KitRunFrames(1);
        if (!c.starts) {
            EXPECT_EQ(block->state, 0);
            EXPECT_TRUE(KitTrace({"object"}).empty());
            continue;
        }
        if (c.type == 47) {
            EXPECT_EQ(KitTrace({"object"}), std::vector<std::string>{"0 object text state 298 speaker m0"});
            EXPECT_EQ(block->state, 1);
            KitRunFrames(1);
        }
        EXPECT_EQ(block->state, 2);
        EXPECT_TRUE(block->flags & OBJ_PROTECTED);
        EXPECT_EQ(member->animation, 6);
        EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
        KitRunFrames(1);   // the member's motion has no frames here: the end at once
        EXPECT_EQ(block->state, 3);
        EXPECT_TRUE(member->flags & OBJ_ANIMATION_DONE);
        EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
        EXPECT_EQ(Lines({"sound"}, "sample 8"),
                  std::vector<std::string>{At(KitFrame() - 1, "sound o0 sample 8 pitch " + std::to_string(c.pitch) +
                                                                  " volume 8192")});
        KitRunFrames(5);
        EXPECT_EQ(block->state, 99);
        EXPECT_TRUE(block->flags & OBJ_HIDDEN);
        EXPECT_EQ(Lines({"spawn"}, "type 246").size(), c.pieces54);
        EXPECT_EQ(Lines({"spawn"}, "type 241").size(), c.pieces49);
        EXPECT_EQ(block->y, 0) << "raised for the pieces only";
    }
}

// The emitter visits its three points each call: two effects 60 at each
// (six spawns a call), and when its timer wraps (every 15 calls) the
// distance-scaled sound from its own place and from each point.
TEST_F(Set1, TheFixedPointEmitter)
{
    ViewCentre[1] = -830 << 12;
    ViewCentre[2] = -3500 << 12;
    ObjectRecord *emitter = Place(0, 50, 0, -830, -3500);
    emitter->rotY = 77;
    KitRunFrames(15);
    std::vector<int> perFrame(15);
    for (const std::string &line : Lines({"spawn"}, " type 252 parent o0 ")) perFrame[atoi(line.c_str())]++;
    EXPECT_EQ(perFrame, std::vector<int>(15, 6));
    std::vector<std::string> sounds = KitTrace({"map"});
    EXPECT_EQ(sounds, std::vector<std::string>(4, "14 map sound o0 19 pitch 2048 volume 6144 range 3000"));
    EXPECT_EQ(Units(emitter->z), -3500);
    EXPECT_EQ(emitter->rotY, 77);
    EXPECT_EQ(emitter->work20, 1);
    std::vector<int> headings;
    for (const ObjectRecord &r : Pool3Records) {
        if ((r.flags & OBJ_ACTIVE) && r.type == 252 && r.x == 1300 << 12 && r.z == -4071 << 12 && r.y == -830 << 12) {
            headings.push_back(r.rotY);
        }
    }
    ASSERT_EQ(headings.size(), 30u) << "two a call at the first point";
    EXPECT_EQ(headings[0], 2248);
    EXPECT_EQ(headings[1], 200);
}

// The sound sources: every 15 calls map sound 19 at range 1500, type 25 at
// pitch 2048 and volume 4096, type 54 at pitch B and volume A; both hidden.
TEST_F(Set1, TheSoundSources)
{
    ObjectRecord *source = Place(0, 25, 0, 0, 0);
    ObjectRecord *hidden = Place(1, 54, 0, 0, 0, 3000, 700);
    KitRunFrames(30);
    EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"14 map sound o0 19 pitch 2048 volume 4096 range 1500",
                                                          "14 map sound o1 19 pitch 700 volume 3000 range 1500",
                                                          "29 map sound o0 19 pitch 2048 volume 4096 range 1500",
                                                          "29 map sound o1 19 pitch 700 volume 3000 range 1500"}));
    EXPECT_TRUE(source->flags & OBJ_HIDDEN);
    EXPECT_TRUE(hidden->flags & OBJ_HIDDEN);
}

// The conveyor's velocity: 8 units a frame along its heading (x by the
// cosine, z by minus the sine), with map sound 16 every 5 calls.  The
// mover floats about a point 100 units under its place, handing its
// vertical move to riders as velocity, and turns by -4, 0 or 4 a call.
TEST_F(Set1, TheConveyorAndTheMover)
{
    ObjectRecord *conveyor = Place(0, 39, 0, 0, 0);
    conveyor->rotY = 1024;
    KitRunFrames(11);
    EXPECT_EQ(conveyor->vx, 0);
    EXPECT_EQ(conveyor->vz, -8 * 4096);
    EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"0 map sound o0 16 pitch 1280 volume 2048",
                                                          "5 map sound o0 16 pitch 1280 volume 2048",
                                                          "10 map sound o0 16 pitch 1280 volume 2048"}));

    KitReset();
    ObjectRecord *mover = Place(0, 40, 0, 300, 0);
    KitRunFrames(1);
    std::vector<KitDraw> draws = KitDrawsBy("o0");
    ASSERT_EQ(draws.size(), 2u);
    int phase = draws[0].value % 4000, turn = draws[1].value % 3 - 1;
    EXPECT_EQ(mover->work22, 300) << "its base";
    EXPECT_EQ(mover->busy, phase + 50);
    EXPECT_EQ(mover->rotY, turn * 4);
    EXPECT_LE(Units(mover->y), 200 + 128);
    EXPECT_GE(Units(mover->y), 200 - 128);
    int32_t y = mover->y;
    KitRunFrames(1);
    EXPECT_EQ(mover->vy, mover->y - y) << "its move as velocity, cleared each call";
    EXPECT_EQ(mover->rotY, turn * 8);
}

// The pushable block: its motion beyond a unit a frame sounds map sound 45
// at most every 20 calls (also when a wall turns the motion round); the
// set's stop mask decides what stops it (0x882 in sets 1 and 2, 0x800 in
// set 3); fallen out of the map it ends.
TEST_F(Set1, ThePushBlock)
{
    struct Case {
        int set;
        uint32_t collision;
        bool moves;
    } cases[] = {{1, 0, true}, {1, 0x80, false}, {3, 0x80, true}, {2, 0x2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.collision);
        KitReset();
        UseMapSet(c.set);
        ObjectRecord *block = Place(0, 41, 0, 0, 0);
        KitRunFrames(1);
        block->collision = c.collision;
        std::vector<int> xs;
        for (int i = 0; i < 25; i++) {
            block->vx = 20 << 12;
            block->contactBits = 1;
            KitRunFrames(1);
            xs.push_back(Units(block->x));
            EXPECT_EQ(block->vx, 0) << "velocity cleared";
        }
        EXPECT_EQ(xs[0], c.moves ? 10 : 0);
        EXPECT_EQ(xs[24], c.moves ? 250 : 0);
        EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"1 map sound o0 45 pitch 2048 volume 4096",
                                                              "21 map sound o0 45 pitch 2048 volume 4096"}));
    }
    ObjectRecord *block = &MapObjectRecords[0];
    block->flags |= OBJ_FALLEN;
    KitRunFrames(1);
    EXPECT_FALSE(block->flags & OBJ_ACTIVE);
}

// Fades by 250 a call while map bit A is set, stops while it is clear, and
// once black is neither drawn nor solid; a bit number out of range is
// reported and never set.
TEST_F(Set1, TheVanishingBlock)
{
    ObjectRecord *block = Place(0, 55, 0, 0, 0, 20);
    block->red = block->green = block->blue = 255;
    KitRunFrames(2);
    EXPECT_EQ(block->red, 255);
    FlagBlock[2] = 0x10;
    KitRunFrames(1);
    EXPECT_EQ(block->red, 5);
    FlagBlock[2] = 0;
    KitRunFrames(2);
    EXPECT_EQ(block->red, 5);
    FlagBlock[2] = 0x10;
    KitRunFrames(1);
    EXPECT_EQ(block->red, 0);
    EXPECT_EQ(block->state, 2);
    EXPECT_FALSE(block->flags & OBJ_HIDDEN);
    KitRunFrames(1);
    EXPECT_EQ(block->flags & (OBJ_HIDDEN | OBJ_PROTECTED), OBJ_HIDDEN | OBJ_PROTECTED);

    ObjectRecord *other = Place(1, 55, 0, 0, 0, -5);
    other->red = 255;
    KitRunFrames(1);
    EXPECT_EQ(other->red, 255);
    EXPECT_EQ(MapObjectFaultCount("map bit"), 1);
}
