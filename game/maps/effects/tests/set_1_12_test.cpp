// Map sets 1 to 12's own effects: the rockfall's rocks and marker, the
// appearance's emblem cues, halo and flash, the pillar strikes of map sets
// 7 and 12, the jet, the element beam's reach and cone, the quakes' shake
// and their ends, and the lifetimes of the small sprites.
#include "effect_floor_fixture.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "console/geometry.h"
#include "drawing/drawing.h"
#include "field/camera.h"
#include "maps/effects/effect_routines.h"
#include "scripts/event_scripts.h"

namespace {

class Sets1To12 : public WithEffectFloor {
protected:
    ObjectRecord host = {};

    void SetUp() override
    {
        WithEffectFloor::SetUp();
        enemy->flags |= OBJ_SKIP;   // kept from its own routine
        host = *enemy;
        host.flags = OBJ_ACTIVE | OBJ_POOL;
        host.parent = enemy;
        host.work20 = host.work22 = 0;
        host.busy = 0;
        host.red = host.green = host.blue = 128;
        ScreenTintA = {0, 0, 0, 0};
        ScreenTintB = {0, 0, 0, 0};
    }
    void TearDown() override
    {
        ScreenTintA = {0, 0, 0, 0};
        ScreenTintB = {0, 0, 0, 0};
        memset(ViewCentre, 0, sizeof ViewCentre);
        WithEffectFloor::TearDown();
    }
    ObjectRecord *At(int pool, int type, int x, int y, int z)
    {
        host.x = x << 12, host.y = y << 12, host.z = z << 12;
        return KitSpawn(pool, &host, type);
    }
    // The frames record p<pool>:<slot> was freed in.
    std::vector<int> Freed(int pool, int slot)
    {
        std::vector<int> out;
        std::string name = " free p" + std::to_string(pool) + ":" + std::to_string(slot);
        for (const std::string &line : Lines("free")) {
            if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) {
                out.push_back(std::stoi(line));
            }
        }
        return out;
    }
    int Count(const std::string &kind, const std::string &containing)
    {
        return (int)Lines(kind, containing).size();
    }
};

}  // namespace

// --- Rockfall -----------------------------------------------------------------------------------

// Two calls of three rocks each, over the party's centre; the emitter is
// gone after its second call.
TEST_F(Sets1To12, TheRockfallDropsSixRocksOverTwoCalls)
{
    UseMapSet(2);
    ASSERT_NE(At(1, 255, 0, 0, 0), nullptr);
    KitRunFrames(2);
    EXPECT_EQ(Frames("spawn", "type 255 parent p1:0"), std::vector<int>({0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({1}));
    // Only the first rock of each three brings a marker.
    EXPECT_EQ(Count("spawn", "type 239"), 2);
}

// Speed 10, 11, 12 ... from 100 units over the floor at 0: 90, 79, 67, 54,
// 40, 25, 9, then the eighth call lands (frame 7): three dust sprites, the
// map's sound 32, and the marker goes the same frame.
TEST_F(Sets1To12, ARockLandsOnItsFloorAndItsMarkerGoes)
{
    UseMapSet(2);
    SetSound(32, 9);
    host.floor2Height = 0;
    ObjectRecord *rock = At(2, 255, 0, 100, 0);
    ASSERT_NE(rock, nullptr);
    KitRunFrames(8);
    EXPECT_EQ(rock->state, 2);
    EXPECT_EQ(Frames("spawn", "type 244"), std::vector<int>({7, 7, 7}));
    EXPECT_EQ(Frames("sound", "sample 9 pitch 2048 volume 8192"), std::vector<int>({7}));
    EXPECT_EQ(Count("spawn", "type 239"), 1);
    EXPECT_EQ(Frames("free", "p3:0"), std::vector<int>({7}));
    // It bounces: up by its velocity less a unit a call, blinking, and is
    // gone once its upward speed has fallen under -15 units.
    int32_t v = rock->vy >> 12;
    EXPECT_GE(v, 20);
    EXPECT_LE(v, 22);
    KitRunFrames(1);
    EXPECT_EQ(rock->flags & OBJ_HIDDEN, 0u) << "the landing call counted 7, the next 8: shown";
    KitRunFrames(1);
    EXPECT_NE(rock->flags & OBJ_HIDDEN, 0u) << "count 9: hidden";
    KitRunFrames(v + 15);
    EXPECT_EQ(Frames("free", "p2:"), std::vector<int>({7 + v + 16}));
}

// Over no floor it falls until it is below -3000 units: 100 - 10n - n(n-1)/2
// first passes -3000 in call 70.  The marker over no ground goes at once.
TEST_F(Sets1To12, ARockWithNoFloorEndsBelowMinus3000)
{
    UseMapSet(2);
    SetSound(32, 9);
    host.floor2Height = (int32_t)FLOOR_NONE;
    ASSERT_NE(At(2, 255, 0, 100, 0), nullptr);
    KitRunFrames(75);
    EXPECT_EQ(Frames("free", "p2:"), std::vector<int>({69}));
    EXPECT_EQ(Frames("free", "p3:"), std::vector<int>({0}));
    EXPECT_TRUE(Lines("sound").empty());
}

// --- Appearance -----------------------------------------------------------------------------------

// The cue count moves on every call but the 60th (the rise's end), so the
// cue of 80 comes on frame 81; the emblem goes when its bob count passes
// 10000 (126 calls of 80 after the 60 of the rise: frame 185).
TEST_F(Sets1To12, TheEmblemPlaysItsCuesAndBobsUntilItsCountPasses10000)
{
    UseMapSet(5);
    ObjectRecord *emblem = At(3, 250, 0, 0, 0);
    ASSERT_NE(emblem, nullptr);
    KitRunFrames(190);
    std::vector<std::string> expected = {
        "0 sound 39 pitch 512 volume 4096 4096",  "1 sound 39 pitch 639 volume 4096 4096",
        "2 sound 39 pitch 809 volume 4096 4096",  "3 sound 48 pitch 512 volume 4096 4096",
        "40 sound 39 pitch 512 volume 4096 4096", "41 sound 39 pitch 724 volume 4096 4096",
        "42 sound 39 pitch 894 volume 4096 4096", "43 sound 48 pitch 447 volume 4096 4096",
        "81 sound 48 pitch 639 volume 4096 4096",
    };
    std::vector<std::string> sounds;
    for (const std::string &line : Lines("sound")) {
        if (line.find(" sound 39 ") != std::string::npos || line.find(" sound 48 ") != std::string::npos) {
            sounds.push_back(line);
        }
    }
    EXPECT_EQ(KitFirstDifference(expected, sounds), "");
    EXPECT_EQ(Frames("spawn", "type 252"), std::vector<int>({0}));
    EXPECT_EQ(Count("spawn", "type 251"), 186) << "a trail each call";
    EXPECT_EQ(Freed(3, emblem->slot), std::vector<int>({185}));
    EXPECT_EQ(AppearanceHaloSprites()[0].textureWord, 8);
}

// The halo fades in by 3 to 60, pulses about 60 from its 43rd call, and
// goes once its call count (work22, from the spawner's 0) has reached 200.
TEST_F(Sets1To12, TheHaloFadesInPulsesAndEndsAtCount200)
{
    UseMapSet(5);
    ObjectRecord *halo = At(3, 252, 0, 50, 0);
    ASSERT_NE(halo, nullptr);
    struct Sample {
        int frames, colour, state;
    } samples[] = {{1, 3, 1}, {19, 57, 1}, {20, 60, 1}, {43, 60, 2}, {44, 60, 2}, {45, 60 + (rsin(256) >> 8), 2}};
    int run = 0;
    for (const Sample &s : samples) {
        KitRunFrames(s.frames - run);
        run = s.frames;
        EXPECT_EQ(halo->red, s.colour) << s.frames;
        EXPECT_EQ(halo->state, s.state) << s.frames;
    }
    KitRunFrames(205 - run);
    EXPECT_EQ(Frames("free", "p3:"), std::vector<int>({200}));
}

// Tint B +10 and tint A +3 a call over calls 170-194, back down over
// 195-219; the 220th gives its parent the state it inherited.
TEST_F(Sets1To12, TheAppearanceFlashesAndHandsItsParentAState)
{
    UseMapSet(5);
    host.savedHeading = 7;   // the spawner is the parent
    ASSERT_NE(At(1, 224, 0, 0, 0), nullptr);
    KitRunFrames(169);
    EXPECT_EQ(ScreenTintB.r, 0);
    KitRunFrames(25);
    EXPECT_EQ(ScreenTintB.r, 250);
    EXPECT_EQ(ScreenTintA.g, 75);
    EXPECT_EQ(ScreenTintA.blend, 1);
    KitRunFrames(25);
    EXPECT_EQ(ScreenTintB.b, 0);
    EXPECT_EQ(ScreenTintA.r, 0);
    EXPECT_NE(host.state, 7);
    KitRunFrames(1);
    EXPECT_EQ(host.state, 7);
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({219}));
}

// --- Floor glow -----------------------------------------------------------------------------------

// Its parent's state: 1 brightens by 2, 2 darkens by 3, 101 blacks out;
// with its parent gone it keeps its last mode.
TEST_F(Sets1To12, TheFloorGlowFollowsItsParentsStateAndOutlivesIt)
{
    UseMapSet(1);
    ObjectRecord &parent = host;   // the spawner
    parent.state = 1;
    ObjectRecord *glow = At(3, 239, 0, 0, 0);
    ASSERT_NE(glow, nullptr);
    KitRunFrames(10);
    EXPECT_EQ(glow->red, 20);
    parent.state = 2;
    KitRunFrames(2);
    EXPECT_EQ(glow->red, 14);
    parent.state = 101;
    KitRunFrames(1);
    EXPECT_EQ(glow->red, 0);
    parent.state = 1;
    KitRunFrames(3);
    parent.flags = 0;   // gone while brightening
    parent.state = 2;
    KitRunFrames(3);
    EXPECT_EQ(glow->red, 12) << "still brightening";
    EXPECT_NE(glow->flags & OBJ_ACTIVE, 0u);
}

// --- Lifetimes of the small sprites and pieces ----------------------------------------------------

// From a spawner of colour 128 where the set-up keeps it: the frame each
// ends in, worked from its colour step, life or count.
TEST_F(Sets1To12, SmallSpritesAndPiecesEndOnTheirCountOrColour)
{
    struct Case {
        const char *what;
        int set, pool, type, work20, work22, work92;
        int endFrame;
    } cases[] = {
        {"trail: 128 less 6 a call", 5, 3, 251, 0, 0, 0, 21},
        {"rising glow: 128 less 6", 8, 3, 250, 0, 0, 0, 21},
        {"impact ring 7: 255 less 6", 10, 2, 195, 7, 0, 0, 42},
        {"impact ring 1", 10, 2, 195, 1, 0, 0, 42},
        {"spreading spark: 128 less 10", 10, 3, 247, 0, 0, 4, 12},
        {"spiral spark: radius 160 less 5 from call 60", 10, 3, 252, 0, 0, 0, 91},
        {"scatter spark: count 15 in either state", 3, 3, 240, 0, 0, 0, 14},
        {"pillar: blue 250 less 5", 7, 2, 222, 0, 0, 0, 49},
        {"shard: 6 calls up, 21 down", 7, 2, 222, 0, 0, 1, 26},
        {"beam glow: life 11", 11, 3, 238, 0, 0, 0, 10},
        {"beam glow of map set 12", 12, 3, 238, 0, 0, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        UseMapSet(c.set);
        host.work20 = (int16_t)c.work20;
        host.work22 = (int16_t)c.work22;
        host.work92 = c.work92;
        ASSERT_NE(At(c.pool, c.type, 0, 100, 0), nullptr);
        KitRunFrames(c.endFrame + 5);
        EXPECT_EQ(Frames("free", "p" + std::to_string(c.pool) + ":"), std::vector<int>({c.endFrame}));
        TearDown();
    }
}

// The speck's and the glow's set-up make their table's entry 0 plain
// semi-transparent.
TEST_F(Sets1To12, TheSpeckAndTheGlowRewriteTheirPrimitiveBits)
{
    UseMapSet(8);
    SpeckSpriteTable()[0].primitiveBits = 3;
    RisingGlowSpriteTable()[0].primitiveBits = 3;
    At(3, 239, 0, 100, 0);
    At(3, 250, 0, 100, 0);
    KitRunFrames(1);
    EXPECT_EQ(SpeckSpriteTable()[0].primitiveBits, 2);
    EXPECT_EQ(RisingGlowSpriteTable()[0].primitiveBits, 2);
}

// --- Pillar strikes -------------------------------------------------------------------------------

// Variant 0 in map set 7: map sound 44 at 768 (doubled near the listener),
// eleven shards, then a pillar at counts 0, 3 and 7 whose height falls
// with the count; the screen red on odd counts, black on even, for 30
// calls.
TEST_F(Sets1To12, MapSet7sStrikeRaisesThreePillarsAmongElevenShards)
{
    UseMapSet(7);
    SetSound(44, 12);
    host.gravity = 0;
    ObjectRecord *strike = At(1, 222, 0, 0, 0);
    ASSERT_NE(strike, nullptr);
    KitRunFrames(1);
    EXPECT_EQ(Frames("sound", "sample 12 pitch 768 volume 21504"), std::vector<int>({0}));
    std::vector<int> pillars, shards;
    for (int slot = 0; slot < 128; slot++) {
        ObjectRecord &piece = Pool2Records[slot];
        if (!(piece.flags & OBJ_ACTIVE)) continue;
        (piece.animationSet == 7 ? pillars : shards).push_back(piece.scaleY);
    }
    EXPECT_EQ(shards.size(), 11u);
    EXPECT_EQ(pillars, std::vector<int>({10000}));
    KitRunFrames(30);
    EXPECT_EQ(Frames("spawn", "type 222 parent p1:0"),
              std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 7}));
    std::vector<std::string> tints = Lines("tint");
    ASSERT_EQ(tints.size(), 30u);
    EXPECT_EQ(tints[0], "0 tint 30 0 0 on");
    EXPECT_EQ(tints[1], "1 tint 0 0 0 on");
    EXPECT_EQ(tints[29], "29 tint 0 0 0 on");
    EXPECT_EQ(Freed(1, strike->slot), std::vector<int>({29}));
}

// The three pillars' heights: (25 - count) x 400.
TEST_F(Sets1To12, APillarsHeightComesFromTheCountItInherited)
{
    UseMapSet(7);
    for (int count : {0, 3, 7}) {
        SCOPED_TRACE(count);
        SetUp();
        UseMapSet(7);
        host.busy = (int16_t)count;
        host.work92 = 0;
        ObjectRecord *pillar = At(2, 222, 0, 0, 0);
        KitRunFrames(1);
        EXPECT_EQ(pillar->scaleY, (25 - count) * 400);
        EXPECT_EQ(pillar->scaleX, 30000 >> 3);
        EXPECT_EQ(pillar->renderBits & (RENDER_CULL | RENDER_ORIGIN), RENDER_ORIGIN);
        TearDown();
    }
}

// Map set 12's: the variant ring (pool-2 223) eleven times with work92 1
// and three more with 0; its enemy killed mid-strike ends it, black.
TEST_F(Sets1To12, MapSet12sStrikeEndsWithItsEnemyAndLeavesTheScreenBlack)
{
    UseMapSet(12);
    host.gravity = 0;
    ObjectRecord *strike = At(1, 223, 0, 0, 0);
    ASSERT_NE(strike, nullptr);
    KitRunFrames(5);
    EXPECT_EQ(Frames("spawn", "type 223 parent p1:0"),
              std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(ScreenTintA.r, 30) << "count 5";
    host.flags |= OBJ_KNOCKED_OUT;   // the spawner is the enemy
    KitRunFrames(1);
    EXPECT_EQ(Freed(1, strike->slot), std::vector<int>({5}));
    EXPECT_EQ(ScreenTintA.r, 0);
    EXPECT_EQ(ScreenTintA.blend, 1);
}

// Variant 2: a swarm of eleven sprites (pool-3 223, homing, work68 0) on
// the target handed down; with no sprite arriving it ends after 50 calls.
TEST_F(Sets1To12, MapSet12sSwarmStrikeSendsElevenSpritesAndGivesUp)
{
    UseMapSet(12);
    host.gravity = 2;
    host.stoodOn = KitPlaceMember(0, 0, 100, 10, 3000, 0, 0, 0);
    ObjectRecord *strike = At(1, 223, 0, 0, 0);
    ASSERT_NE(strike, nullptr);
    KitRunFrames(1);
    EXPECT_EQ(Count("spawn", "p3"), 11);
    for (int slot = 0; slot < 11; slot++) EXPECT_EQ(Pool3Records[slot].work68, 0);
    KitRunFrames(55);
    EXPECT_EQ(Freed(1, strike->slot), std::vector<int>({49}));
}

// --- Jet ------------------------------------------------------------------------------------------

// 31 calls; a hiss (sample 35) every fifth call from the second; a puff
// 120 units ahead (variant 0) or behind (1), none for another variant.
TEST_F(Sets1To12, TheJetPuffsAheadOrBehindByItsEnemysVariant)
{
    struct Case {
        int variant, puffs, puffZ;
    } cases[] = {{0, 31, 120}, {1, 31, -120}, {2, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SetUp();
        UseMapSet(8);
        host.gravity = (int16_t)c.variant;   // the spawner is the enemy
        ObjectRecord *jet = At(1, 255, 0, 0, 0);
        KitRunFrames(1);
        if (c.puffs) {
            EXPECT_EQ(Pool3Records[0].vz >> 12, c.puffZ);
            EXPECT_EQ(Pool3Records[0].vy >> 12, 190);
        }
        KitRunFrames(34);
        EXPECT_EQ(Count("spawn", "type 237"), c.puffs);
        EXPECT_EQ(Frames("sound", "sample 31 pitch 1789"), std::vector<int>({0}));
        EXPECT_EQ(Frames("sound", "sample 35"), std::vector<int>({1, 6, 11, 16, 21, 26}));
        EXPECT_EQ(Freed(1, jet->slot), std::vector<int>({30}));
        TearDown();
    }
}

// --- Element beam ---------------------------------------------------------------------------------

class ElementBeamTest : public Sets1To12 {
protected:
    // The caster is the enemy at the origin facing +z; the beam's origin is
    // 15 units ahead of it and its tip starts there.
    ObjectRecord *Beam(int variant)
    {
        host.owner = enemy;
        host.vx = host.vy = host.vz = 0;
        host.gravity = (int16_t)variant;
        host.work92 = 0;
        return At(2, 222, 0, 0, 0);
    }
    // A member at dz units ahead of the tip and dx (20.12) to the side.
    ObjectRecord *Member(int slot, int32_t dx, int32_t dz)
    {
        ObjectRecord *m = KitPlaceMember(slot, 0, 100, 10, 0, 0, 0, 0);
        m->x = dx;
        m->z = (15 << 12) + dz;
        m->y = enemy->y;
        return m;
    }
    // The side offset at which the angle from the tip to a point dz ahead
    // becomes a.
    static int32_t SideFor(int32_t dz, int a)
    {
        int32_t x = 0;
        if (a < 2048) {
            while (ratan2(x, dz) < a) x += 16;
        } else {
            while ((ratan2(x, dz) & 4095) > a || (ratan2(x, dz) & 4095) == 0) x -= 16;
        }
        return x;
    }
};

// Within 200 units and 800 either side of the caster's heading: a member
// straight ahead at 199 units is struck on the first call, one at 200 on
// the second (the tip has grown); one at 799 from the heading on the first,
// one at 800 never (the tip runs away from it); likewise 3297 and 3296.
TEST_F(ElementBeamTest, TheBeamReachesWithin200UnitsAndAnAngleOf800)
{
    struct Case {
        const char *what;
        int32_t dx, dz;
        std::vector<int> struck;
    } cases[] = {
        {"199 ahead", 0, 199 << 12, {0}},
        {"200 ahead", 0, 200 << 12, {1}},
        {"angle 799", SideFor(50 << 12, 799), 50 << 12, {0}},
        {"angle 800", SideFor(50 << 12, 800), 50 << 12, {}},
        {"angle 3297", SideFor(50 << 12, 3297), 50 << 12, {0}},
        {"angle 3296", SideFor(50 << 12, 3296), 50 << 12, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        UseMapSet(11);
        Member(0, c.dx, c.dz);
        ASSERT_NE(Beam(0), nullptr);
        KitRunFrames(25);
        EXPECT_EQ(Frames("status", "status 7 m0 by e0"), c.struck);
        TearDown();
    }
}

// Each member once however long it stays in reach; variant 0 lays status
// bit 2, variant 2 bit 3, and the beam is gone 20 calls on.
TEST_F(ElementBeamTest, EachMemberIsStruckOnceByTheVariantsStatus)
{
    struct Case {
        int variant, status;
    } cases[] = {{0, 7}, {2, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SetUp();
        UseMapSet(11);
        Member(0, 0, 100 << 12);
        Member(2, 30 << 12, 300 << 12);
        ObjectRecord *beam = Beam(c.variant);
        KitRunFrames(25);
        std::string status = "status " + std::to_string(c.status) + " ";
        EXPECT_EQ(Count("status", status + "m0 by e0"), 1);
        EXPECT_EQ(Count("status", status + "m2 by e0"), 1);
        EXPECT_EQ(beam->work68, 5);
        EXPECT_EQ(Freed(2, beam->slot), std::vector<int>({19}));
        TearDown();
    }
}

// Variant 1 draws one of nine: 0 bit 0, 1 bit 2, 2 bit 17, 3 bit 3, 4 bit
// 5, 5 bit 4, 6 bit 8, 7 bit 1, 8 bit 9.
TEST_F(ElementBeamTest, VariantOneDrawsOneOfNineStatuses)
{
    const int statuses[9] = {30, 7, 22, 8, 10, 9, 13, 31, 14};
    for (int draw = 0; draw < 9; draw++) {
        SCOPED_TRACE(draw);
        SetUp();
        UseMapSet(11);
        Member(0, 0, 100 << 12);
        Beam(1);
        GameRandomState = Next(draw + 9 * 100);
        KitRunFrames(1);
        EXPECT_EQ(Count("status", "status " + std::to_string(statuses[draw]) + " m0 by e0"), 1);
        TearDown();
    }
}

// --- Quakes ---------------------------------------------------------------------------------------

// 10, -9, 8 ... 2, and 0 on the tenth call, which ends the quake with map
// text 1 for the member TempBlock byte 2 names, or map script 21 for the
// controlled member.
TEST_F(Sets1To12, TheQuakesShakeDownToZeroAndEndInTheirTextOrScript)
{
    struct Case {
        int set;
        const char *end;
    } cases[] = {{11, "9 object text map 1 speaker m2"}, {12, "9 script 21 by m1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        SetUp();
        UseMapSet(c.set);
        KitPlaceMember(1, 0, 100, 10, 0, 0, 0, 0);
        KitPlaceMember(2, 0, 100, 10, 0, 0, 0, 0);
        TempBlock[2] = 2;
        ControlledMember = 1;
        At(1, 255, 0, 0, 0);
        KitRunFrames(12);
        std::vector<std::string> expected = {
            "0 shake 0 10 0", "1 shake 0 -9 0", "2 shake 0 8 0", "3 shake 0 -7 0", "4 shake 0 6 0",
            "5 shake 0 -5 0", "6 shake 0 4 0",  "7 shake 0 -3 0", "8 shake 0 2 0",  "9 shake 0 0 0",
        };
        EXPECT_EQ(KitFirstDifference(expected, Lines("shake")), "");
        EXPECT_EQ(Frames("map", "map sound plain 62 pitch 512 volume 4096"), std::vector<int>({0}));
        std::vector<std::string> ends = Lines(c.set == 11 ? "object" : "script");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], c.end);
        EXPECT_EQ(Freed(1, 0), std::vector<int>({9}));
        TempBlock[2] = 0;
        ControlledMember = 0;
        TearDown();
    }
}
