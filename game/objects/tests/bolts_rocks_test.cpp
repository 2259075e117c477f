// Bolts, waves and thrown rocks on the kit, m0 at the origin facing +z:
// the sprite bolt through two enemies, the flame tongue's scales, the
// wave fan and its bounce at a closed edge, the rocks and the rock burst
// holding m0, and the comet's fade-in and flight.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "objects/spell_steps.h"

namespace {

enum { SPRITE_BOLT = 1, WAVE_FAN = 6, ROCKS = 11, COMET = 12, ROCK_BURST = 21, FLAME_TONGUE = 102, STAYS = 200 };

void Stays(ObjectRecord *) {}

class BoltsRocks : public WithAttackSpells {
protected:
    // The frames in which m0 carries its held bit, from frame 0 on.
    std::vector<int> HeldFrames(int frames)
    {
        std::vector<int> held;
        for (int f = 0; f < frames; f++) {
            KitRunFrames(1);
            if (caster->flags & OBJ_HELD) held.push_back(f);
        }
        return held;
    }
    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> out;
        for (int f = first; f <= last; f++) out.push_back(f);
        return out;
    }
    void FillPool2()
    {
        KitSetLiveRoutine(2, STAYS, Stays);
        ObjectRecord host = *caster;
        for (int i = 0; i < POOL2_CAPACITY; i++) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
    }
};

}  // namespace

// Two enemies in line ahead: the bolt flies through both, hits each once
// (the first hit starts its hit timer) with a sparkle on each, and ends in
// frame 11 after 12 trail puffs.
TEST_F(BoltsRocks, TheSpriteBoltPiercesTwoEnemiesInLine)
{
    ObjectRecord *nearer = KitPlaceEnemy(0, 0, 30000, 0, 40, 150);
    ObjectRecord *distant = KitPlaceEnemy(1, 0, 30000, 0, 40, 300);
    Cast(SPRITE_BOLT);
    bool sparkledOn[2] = {false, false};
    for (int f = 0; f < 20; f++) {
        KitRunFrames(1);
        for (const ObjectRecord &r : Pool3Records) {
            if (!(r.flags & OBJ_ACTIVE) || r.type != 73) continue;
            sparkledOn[0] = sparkledOn[0] || r.stoodOn == nearer;
            sparkledOn[1] = sparkledOn[1] || r.stoodOn == distant;
        }
    }
    EXPECT_TRUE(sparkledOn[0] && sparkledOn[1]) << "a sparkle on each enemy";
    std::vector<std::string> damage = Lines("damage");
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_NE(damage[0].find(" e0 "), std::string::npos);
    EXPECT_NE(damage[1].find(" e1 "), std::string::npos);
    EXPECT_EQ(Spawns("p3", 73), 3) << "one on the bolt, one on each enemy";
    EXPECT_EQ(Spawns("p3", 72), 12);
    EXPECT_EQ(FreedIn("p3:0"), 11);
    EXPECT_EQ(nearer->vx, 16 * rsin(-1024));
}

// The tongue's scale x falls by 896 a call from 6144: -128 and -1024 in its
// last two calls (7 and 8), then it is gone.
TEST_F(BoltsRocks, TheFlameTongueTurnsInsideOutAtTheEnd)
{
    ObjectRecord *t = KitSpawn(2, caster, FLAME_TONGUE);
    ASSERT_TRUE(t);
    std::vector<int> scales;
    for (int call = 1; call <= 8; call++) {
        KitRunFrames(1);
        scales.push_back(t->scaleX);
    }
    EXPECT_EQ(scales, (std::vector<int>{5248, 4352, 3456, 2560, 1664, 768, -128, -1024}));
    EXPECT_EQ(FreedIn("p2:0"), 7);
}

// Five waves leave at heading -512, -256, 0, +256 and +512 and live 28
// frames.  On a floor closed at z 150 the middle one turns 2048 and
// negates its velocity in the frame it meets the edge (its step undone),
// and fades on to its 28th frame.
TEST_F(BoltsRocks, TheWaveFanAndItsBounce)
{
    Cast(WAVE_FAN);
    KitRunFrames(1);
    std::vector<int> headings;
    for (int i = 0; i < 5; i++) headings.push_back(Pool2Records[i].rotY & 4095);
    EXPECT_EQ(headings, (std::vector<int>{3584, 3840, 0, 256, 512}));
    KitRunFrames(30);
    for (int i = 0; i < 5; i++) EXPECT_EQ(FreedIn("p2:" + std::to_string(i)), 27) << i;

    SetUp();
    UseFloor(150, {caster});
    Cast(WAVE_FAN);
    KitRunFrames(1);
    ObjectRecord &wave = Pool2Records[2];
    int turned = -1;
    for (int f = 1; f < 28 && turned < 0; f++) {
        const int32_t z = wave.z, vz = wave.vz;
        KitRunFrames(1);
        if ((wave.rotY & 4095) == 2048) {
            turned = f;
            EXPECT_EQ(wave.z, z) << "the step undone";
            EXPECT_EQ(wave.vz, -(vz - (vz >> 8) - (vz >> 5))) << "its velocity turned round";
        }
    }
    ASSERT_GE(turned, 0) << "it met the edge";
    EXPECT_LE(wave.z, 150 * U);
    KitRunFrames(30);
    EXPECT_EQ(FreedIn("p2:2"), 27);
}

// Three rocks hold m0 from frame 0; the first to end (each lives 15
// frames) lets it go.  The rock burst throws nine in its 15th call; with
// pool 2 full it throws none and lets m0 go itself.
TEST_F(BoltsRocks, RocksHoldTheirOwner)
{
    Cast(ROCKS);
    EXPECT_EQ(HeldFrames(20), Range(0, 13));
    EXPECT_EQ(Spawns("p2", 117), 3);
    EXPECT_EQ(FreedIn("p2:0"), 14);

    SetUp();
    Cast(ROCK_BURST);
    std::vector<int> held = HeldFrames(40);
    EXPECT_EQ(Spawns("p2", 117, 14), 9);
    EXPECT_EQ(Spawns("p2", 117), 9);
    EXPECT_EQ(FreedIn("p1:0"), 14);
    EXPECT_EQ(held, Range(0, 27)) << "until the first rock ends, 15 frames after the burst";

    SetUp();
    FillPool2();
    Cast(ROCK_BURST);
    held = HeldFrames(20);
    EXPECT_EQ(held, Range(0, 13)) << "no rock: let go at the burst";
}

// The comet brightens 23 calls without a hit test and lets m0 go in the
// 23rd; it then moves 79 frames with a hit test each.  Ended before it
// was bright (dead), it lets m0 go itself.
TEST_F(BoltsRocks, TheCometsFadeInAndFlight)
{
    Cast(COMET);
    EXPECT_EQ(HeldFrames(30), Range(0, 21));
    KitRunFrames(100);
    std::vector<int> searches = Frames("hit", "hit p2:0 ");
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.front(), 23);
    EXPECT_EQ(searches.back(), 101);
    EXPECT_EQ(searches.size(), 79u);
    EXPECT_EQ(FreedIn("p2:0"), 101);

    SetUp();
    Cast(COMET);
    KitRunFrames(5);
    Pool2Records[0].flags |= OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p2:0"), 5);
    EXPECT_FALSE(caster->flags & OBJ_HELD);
}

// A rock's first call reaches from -(x/32) to x/16 units along its heading
// less a quarter turn (scale x 16000: -500 to 500), later calls -64 to
// 320: an enemy 450 units along is hit in the first call of a rock of
// scale x 16000, and never by one of scale x 4096 (-128 to 128 at first).
TEST_F(BoltsRocks, ARocksFirstCallReachesByItsScale)
{
    for (int scale : {16000, 4096}) {
        SCOPED_TRACE(scale);
        SetUp();
        KitPlaceEnemy(0, 0, 30000, 0, 0, 450);
        ObjectRecord host = *caster;
        host.owner = caster;
        host.rotY = 1024;
        host.scaleX = (int16_t)scale;
        SetColourWord(&host, 0xF0F0F0);
        ASSERT_TRUE(KitSpawn(2, &host, 117));
        KitRunFrames(16);
        EXPECT_EQ(Frames("damage"), scale == 16000 ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(FreedIn("p2:0"), 14);
    }
}
// The rolling flame and the runner are their own casters: on an open floor
// they run their most, 20 and 40 frames, with a hit search each frame (a
// tongue a frame for the flame, a flame copy on odd states for the runner);
// a closed edge 100 units ahead ends them as they pass it (frame 5, 120
// units out), the flame before its search that frame, the runner after.
TEST_F(BoltsRocks, TheRollingFlameAndTheRunnerRunTheirFramesOrToAnEdge)
{
    struct Case {
        int type, half, freed, searches, trail, trailType;
    } cases[] = {
        {2, 2000, 19, 20, 20, 102}, {10, 2000, 39, 40, 20, 123}, {2, 100, 5, 5, 6, 102}, {10, 100, 5, 6, 3, 123},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " on " + std::to_string(c.half));
        SetUp();
        UseFloor(c.half, {caster});
        Cast(c.type);
        KitRunFrames(50);
        EXPECT_EQ(FreedIn("p1:0"), c.freed);
        EXPECT_EQ((int)Lines("hit", " p1:0 ").size(), c.searches);
        EXPECT_EQ(Spawns("p2", c.trailType), c.trail);
    }
}
