// The flash starters and the three-phase particle, call by call: the flash's
// particles spawned where the starter's map object stands, each phase's
// colour, radius and end.
#include "map_block_fixture.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"
#include "base/behaviour_tables.h"
#include <algorithm>

namespace {

enum { U = 4096 };

// Each spawn of the flash's particle type: frame, place and phase.
struct Spawned {
    int frame;
    int32_t x, y, z;
    int16_t phase;
};
std::vector<Spawned> SpawnedParticles;

void RecordThenRun(ObjectRecord *r)
{
    if (r->state == 0) {
        SpawnedParticles.push_back({KitFrame(), r->x, r->y, r->z, r->work20});
    }
    ThreePhaseParticleEntryAt<9>(r);
}

class Particles : public WithMapBlock {
protected:
    ObjectRecord host = {};

    void SetUp() override
    {
        WithMapBlock::SetUp();
        SpawnedParticles.clear();
        host.flags = OBJ_ACTIVE;
        host.parent = &NullObjectRecord;
    }
    // Seeds the generator so that draw i (from the next) is wanted[i] modulo
    // n[i], where wanted[i] is not -1: the first seed of a scan that fits.
    void SeedDraws(const std::vector<std::pair<int, int>> &draws)
    {
        for (uint32_t i = 0; i < (1u << 20); i++) {
            uint32_t seed = i * 2654435761u;
            SeedGameRandom(seed);
            bool fits = true;
            for (const std::pair<int, int> &d : draws) {
                int v = GameRandom() % d.first;
                fits = fits && (d.second < 0 || v == d.second);
            }
            if (fits) {
                SeedGameRandom(seed);
                return;
            }
        }
        FAIL() << "no seed fits";
    }
    // Calls a routine until its particle ends: the calls it lived.
    int RunTo(ObjectRecord *p, ObjectRoutine routine, int limit = 300)
    {
        for (int call = 1; call <= limit; call++) {
            routine(p);
            if (!(p->flags & OBJ_ACTIVE)) {
                return call;
            }
        }
        return -1;
    }
    // Calls the particle until it ends: the calls it lived.
    int RunToEnd(ObjectRecord *p, int limit = 200)
    {
        for (int call = 1; call <= limit; call++) {
            ThreePhaseParticleEntryAt<9>(p);
            if (!(p->flags & OBJ_ACTIVE)) {
                return call;
            }
        }
        return -1;
    }
};

}  // namespace

// Set 9's two starters, at map objects 0 and 2: the flash of 99 calls with
// its four sounds and its tint rising by 8 to 240 and falling by 6 to black,
// now throwing the set's particle (type 251): 15 inward spirals one a frame,
// then two a frame from frame 29, 38 outward and 44 rising.  The object moves 10 units a
// frame, and each frame's particles start where it stands in that frame.
TEST_F(Particles, FlashStartersThrowTheSetsParticleWhereTheirObjectStands)
{
    struct Case {
        int type, object;
    } cases[] = {{238, 0}, {239, 2}};
    for (const Case &c : cases) {
        SetUp();
        UseMapSet(9);
        ObjectRecord &object = MapObjectRecords[c.object];
        object.x = 500 * U, object.y = 20 * U, object.z = -300 * U;
        KitSetLiveRoutine(3, 251, RecordThenRun);
        ASSERT_NE(KitSpawn(1, &host, c.type), nullptr);
        for (int frame = 0; frame < 100; frame++) {
            KitRunFrames(1);
            object.x += 10 * U;
        }
        EXPECT_EQ(Lines("sound").size(), 4u) << c.type;
        std::vector<std::string> tints = Lines("tint");
        ASSERT_EQ(tints.size(), 30u + 41 + 1) << c.type;
        EXPECT_EQ(tints[29], "29 tint 240 240 240 on");
        EXPECT_EQ(tints.back(), "69 tint 0 0 0 on");
        EXPECT_EQ(Lines("free", "p1:"), std::vector<std::string>{"98 free p1:0"}) << c.type;
        EXPECT_EQ(Lines("spawn", "type 251").size(), 97u) << c.type;
        ASSERT_EQ(SpawnedParticles.size(), 97u) << c.type;
        int phases[3] = {};
        for (const Spawned &s : SpawnedParticles) {
            phases[s.phase]++;
            EXPECT_EQ(s.x, (500 + 10 * s.frame) * U) << "frame " << s.frame;
            EXPECT_EQ(s.y, 20 * U);
            EXPECT_EQ(s.z, -300 * U);
        }
        EXPECT_EQ(phases[0], 15);
        EXPECT_EQ(phases[1], 38);
        EXPECT_EQ(phases[2], 44);
        EXPECT_EQ(SpawnedParticles[14].frame, 14);
        EXPECT_EQ(SpawnedParticles[15].frame, 29) << "the darkening starts in the call the brightening ends";
        object = ObjectRecord{};
    }
}

// Phase 0 with radius 300 and step 8: +20 a call, red held at 128, green at
// 140, blue at 170; 300 - 8n falls below 80 in call 28 (76).  Phase 1 fades
// by 5 from red 128: black in call 26.  Phase 2 with delay 5 keeps its colour
// 5 calls, then fades by 10 from red 90: ends in call 14.
TEST_F(Particles, TheThreePhases)
{
    ObjectRecord p = host;
    p.x = 100 * U, p.y = 0, p.z = 50 * U;
    SeedDraws({{4096, -1}, {100, 0}, {8, 0}});
    struct Colour {
        int call, red, green, blue;
    } colours[] = {{6, 120, 120, 120}, {7, 128, 140, 140}, {8, 128, 140, 160}, {9, 128, 140, 170}, {27, 128, 140, 170}};
    int call = 0;
    for (const Colour &c : colours) {
        while (call < c.call) {
            ThreePhaseParticleEntryAt<9>(&p);
            call++;
        }
        EXPECT_EQ(p.red, c.red) << "call " << call;
        EXPECT_EQ(p.green, c.green) << "call " << call;
        EXPECT_EQ(p.blue, c.blue) << "call " << call;
        EXPECT_EQ(p.gravity, 300 - 8 * call);
    }
    EXPECT_EQ(p.vx, 100 * U);
    EXPECT_EQ(p.vy, 100 * U) << "the centre 100 units up";
    EXPECT_EQ(p.sprite, ThreePhaseSprites(9));
    EXPECT_EQ(p.spawnParam1, 2);
    EXPECT_EQ(p.spawnParam2, 1);
    EXPECT_EQ(RunToEnd(&p), 1) << "call 28";
    EXPECT_EQ(p.gravity, 76);

    ObjectRecord out = host;
    out.work20 = 1;
    EXPECT_EQ(RunToEnd(&out), 26);

    ObjectRecord rising = host;
    rising.work20 = 2;
    SeedDraws({{4096, -1}, {240, -1}, {240, -1}, {3, -1}, {1048, -1}, {5, 0}});
    for (int calls = 1; calls <= 5; calls++) {
        ThreePhaseParticleEntryAt<9>(&rising);
        EXPECT_EQ(rising.red, 90) << "call " << calls;
        EXPECT_EQ(rising.blue, 170);
    }
    EXPECT_EQ(RunToEnd(&rising), 9) << "call 14";
    EXPECT_EQ(rising.scaleY - rising.scaleX, 2048);

    ObjectRecord other = host;
    other.work20 = 3;
    ObjectRecord before = other;
    for (int calls = 0; calls < 50; calls++) {
        ThreePhaseParticleEntryAt<9>(&other);
    }
    EXPECT_EQ(memcmp(&other, &before, sizeof other), 0) << "another phase stays active, unchanged";
}

// Each set that installs the particle has its own dot table.
TEST_F(Particles, EachSetHasItsOwnDotTable)
{
    const int sets[] = {1, 2, 3, 6, 7, 9, 13, 14, 15, 16};
    for (int set : sets) {
        SpriteDescriptor *t = ThreePhaseSprites(set);
        ASSERT_NE(t, nullptr) << set;
        EXPECT_EQ(t->width, 8);
        EXPECT_EQ(t->primitiveBits, 2);
        EXPECT_EQ(t->textureWord, 16);
        for (int other : sets) {
            if (other != set) EXPECT_NE(ThreePhaseSprites(other), t);
        }
    }
    EXPECT_EQ(ThreePhaseSprites(4), nullptr);
}

// The floored step ends the particle on the call red would go below 0,
// whatever green and blue hold; otherwise green and blue wrap.
TEST_F(Particles, AFlooredStepEndsOnRedAlone)
{
    struct Case {
        uint8_t red, green, blue;
        int step;
        bool ends;
        uint8_t after[3];
    } cases[] = {
        {5, 200, 1, 10, true, {0, 0, 0}},
        {10, 3, 250, 10, false, {0, 249, 240}},
        {0, 0, 0, 0, false, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        ObjectRecord p = host;
        SetColour(&p, c.red, c.green, c.blue);
        EXPECT_EQ(FlooredColourStep(&p, c.step), c.ends);
        EXPECT_EQ(!(p.flags & OBJ_ACTIVE), c.ends);
        EXPECT_EQ(p.red, c.after[0]);
        EXPECT_EQ(p.green, c.after[1]);
        EXPECT_EQ(p.blue, c.after[2]);
    }
}

// Families spawned from a host with chosen draws (the index of a draw in
// the family's order, and its value), run to their end.
TEST_F(Particles, FamiliesRunToTheirEnds)
{
    struct Case {
        const char *name;
        ObjectRoutine routine;
        std::vector<std::pair<int, int>> draws;
        uint8_t colour;
        int calls;
        int16_t lastScale;
        uint8_t lastRed;
    } cases[] = {
        // s = 10: rises 10, 10, 9, 9 ... ends when s becomes 2; shrinks by
        // 200 from call 8 (s 6) on: 2500 - 9 x 200.
        {"255 with s 10", Pool3Type255ParticleAt<1, 255>, {{160, -1}, {160, -1}, {20, -1}, {10, 0}}, 128, 16, 700,
         128},
        // z = 3950 - 1800 = 2150, then at least 80 further: past 2200.
        {"199 at z 2150", Pool3Type199ParticleAt<14, 199>, {{2000, -1}, {4000, 3950}}, 128, 1, 4096, 128},
        // Colour 180 down by 3: 60 calls.
        {"251E", Pool3Type251ParticleEAt<17, 251>, {}, 128, 60, -1, 0},
        // Counter from 0 to 24.
        {"251A", Pool3Type251ParticleAAt<1, 246>, {}, 128, 24, -1, 128},
        // Life r(8) + 10 = 10, then a floored fade of 13 from red 128: nine
        // calls down to 11, the tenth ends (call 20).
        {"196 with life 10", Pool3Type196ParticleAt<16, 196>,
         {{5, -1}, {2, -1}, {5, -1}, {2, -1}, {5, -1}, {2, -1}, {8, 0}}, 128, 10 + 10, 2048, 0},
    };
    for (const Case &c : cases) {
        ObjectRecord p = host;
        SetColour(&p, c.colour, c.colour, c.colour);
        SeedDraws(c.draws);
        std::vector<int32_t> ys;
        int calls = 0;
        while (calls < 300 && (p.flags & OBJ_ACTIVE)) {
            int32_t y = p.y;
            c.routine(&p);
            ys.push_back(p.y - y);
            calls++;
        }
        EXPECT_EQ(calls, c.calls) << c.name;
        if (c.lastScale >= 0) EXPECT_EQ(p.scaleX, c.lastScale) << c.name;
        EXPECT_EQ(p.red, c.lastRed) << c.name;
        if (c.routine == Pool3Type255ParticleAt<1, 255>) {
            for (int call = 2; call <= 16; call++) {
                EXPECT_EQ(ys[call - 1], (10 - (call - 1) / 2) * U) << "call " << call;
            }
        }
    }
}

// The flame sprinkle's colour wraps: 20 - 36 is 240.  The spark sprinkle
// ends from its eleventh call to its sixteenth, whatever it draws.
TEST_F(Particles, SprinklesWrapTheirColourAndEndInTheirWindow)
{
    ObjectRecord flame = host;
    SetColour(&flame, 20, 20, 20);
    Pool3Type244ParticleAAt<1, 244>(&flame);
    EXPECT_EQ(flame.red, 240);
    EXPECT_EQ(flame.blue, 240);
    int shortest = 99, longest = 0;
    for (uint32_t seed = 1; seed <= 300; seed++) {
        SeedGameRandom(seed * 2654435761u);
        ObjectRecord spark = host;
        int calls = 0;
        while (calls < 99 && (spark.flags & OBJ_ACTIVE)) {
            Pool3Type242ParticleAAt<1, 242>(&spark);
            calls++;
        }
        shortest = std::min(shortest, calls), longest = std::max(longest, calls);
    }
    EXPECT_EQ(shortest, 11);
    EXPECT_EQ(longest, 16);
}

// The bubble's set-up makes its table semi-transparent for good, in its own
// map set only.
TEST_F(Particles, TheBubbleMarksItsSetsTable)
{
    ObjectRecord bubble = host;
    Pool3Type246ParticleBAt<20, 246>(&bubble);
    ASSERT_NE(bubble.sprite, nullptr);
    EXPECT_EQ(bubble.sprite[0].primitiveBits, 2);
    ObjectRecord other = host;
    Pool3Type246ParticleBAt<21, 246>(&other);
    EXPECT_NE(other.sprite, bubble.sprite);
    other.state = 0;
    EXPECT_EQ(bubble.sprite[0].primitiveBits, 2) << "stays";
}

// The members of the flash starters, the three-phase particle and the
// sprinkles where tables E, F and G name them.
TEST_F(Particles, MembersSitWhereTheTablesNameThem)
{
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        {1, 1, 225, FlashSequenceStarterAt<1, 225>}, {3, 1, 225, FlashSequenceStarterAt<3, 225>},
        {6, 1, 224, FlashSequenceStarterAt<6, 224>}, {9, 1, 238, FlashSequenceStarterAt<9, 238>},
        {9, 1, 239, FlashSequenceStarterAt<9, 239>}, {13, 1, 224, FlashSequenceStarterAt<13, 224>},
        {14, 1, 234, FlashSequenceStarterAt<14, 234>}, {16, 1, 255, FlashSequenceStarterAt<16, 255>},
        {1, 3, 249, ThreePhaseParticleEntryAt<1>}, {3, 3, 243, ThreePhaseParticleEntryAt<3>},
        {6, 3, 250, ThreePhaseParticleEntryAt<6>}, {9, 3, 251, ThreePhaseParticleEntryAt<9>},
        {13, 3, 239, ThreePhaseParticleEntryAt<13>}, {16, 3, 253, ThreePhaseParticleEntryAt<16>},
        {1, 3, 246, Pool3Type251ParticleAAt<1, 246>}, {22, 3, 251, Pool3Type251ParticleAAt<22, 251>},
        {19, 3, 243, Pool3Type242ParticleAAt<19, 243>}, {11, 3, 246, Pool3Type242ParticleAAt<11, 246>},
        {5, 3, 241, Pool3Type245ParticleBAt<5, 241>}, {27, 3, 250, Pool3Type196ParticleAt<27, 250>},
        {8, 3, 236, Pool3Type249ParticleBAt<8, 236>}, {16, 3, 198, Pool3Type251ParticleBAt<16, 198>},
        {24, 3, 255, Pool3Type255ParticleAt<24, 255>}, {26, 3, 243, Pool3Type251ParticleCAt<26, 243>},
        {27, 3, 202, Pool3Type251ParticleEAt<27, 202>}, {21, 3, 246, Pool3Type246ParticleBAt<21, 246>},
        {15, 3, 199, Pool3Type199ParticleAt<15, 199>}, {9, 3, 243, Pool3Type243ParticleAAt<9, 243>},
    };
    for (const Case &c : cases) {
        MapSetTables &t = MapSets[c.set];
        ObjectRoutine *table = c.pool == 1 ? t.pool1 : c.pool == 2 ? t.pool2 : t.pool3;
        EXPECT_EQ(table[c.type - 192], c.routine) << c.set << " " << c.pool << " " << c.type;
    }
}

// Circles and spheres: the spiral with R 300 and s 14 falls below 50 on its
// eighteenth call (300 - 14 x 18 = 48); the circling dot with life 30 ends
// on call 31; the rising dot with R 0 rises in place, 3, 4, 5 ... units; the
// sphere spark with R 100 and s 29 reaches the centre on its fourth call.
TEST_F(Particles, OrbitsCloseInCircleRiseAndReachTheCentre)
{
    ObjectRecord spiral = host;
    SeedDraws({{4096, -1}, {760, -1}, {100, 0}, {10, 9}});
    EXPECT_EQ(RunTo(&spiral, Pool3Type253ParticleAAt<1, 253>), 18);
    EXPECT_EQ(spiral.gravity, 48);
    EXPECT_EQ(spiral.red, 128);

    ObjectRecord circling = host;
    SeedDraws({{30, -1}, {30, -1}, {4096, -1}, {45, -1}, {30, -1}, {30, 0}});
    EXPECT_EQ(RunTo(&circling, Pool3Type194ParticleAt<10, 194>), 31);

    ObjectRecord rising = host;
    rising.x = 7 * U, rising.z = -9 * U;
    SeedDraws({{4096, -1}, {200, 0}, {4, 0}});
    Pool3Type252ParticleCAt<14, 252>(&rising);
    EXPECT_EQ(rising.x, 7 * U);
    EXPECT_EQ(rising.z, -9 * U);
    EXPECT_EQ(rising.y, 3 * U);
    Pool3Type252ParticleCAt<14, 252>(&rising);
    EXPECT_EQ(rising.y, 7 * U);

    ObjectRecord spark = host;
    spark.x = 40 * U;
    SeedDraws({{4096, -1}, {1024, -1}, {100, 0}, {20, 19}});
    EXPECT_EQ(RunTo(&spark, Pool3Type252ParticleEAt<21, 252>), 4);
    EXPECT_EQ(spark.x, 40 * U);
    EXPECT_EQ(spark.z, 0);
}

// The sphere spark draws with its set's Pool3Type255Particle table and makes
// it semi-transparent for good: set 21's table changes, not set 22's.
TEST_F(Particles, TheSphereSparkMarksTheTableItShares)
{
    ObjectRecord spark = host, dot = host, other = host;
    Pool3Type252ParticleEAt<21, 252>(&spark);
    Pool3Type255ParticleAt<21, 255>(&dot);
    Pool3Type255ParticleAt<22, 255>(&other);
    EXPECT_EQ(spark.sprite, dot.sprite);
    EXPECT_EQ(dot.sprite[0].primitiveBits, 2);
    EXPECT_EQ(other.sprite[0].primitiveBits, 3);
}

// The glint lives 8 calls (a frame every second call, ending on frame 4);
// the circling spark without a target circles 14 units about (0, 115, 0)
// for 11 calls; the shadow follows its parent and never ends by itself.
TEST_F(Particles, GlintsSparksAndShadows)
{
    ObjectRecord glint = host;
    EXPECT_EQ(RunTo(&glint, Pool3Type254ParticleAt<6, 254>), 8);

    ObjectRecord spark = host;
    spark.stoodOn = nullptr;
    spark.rotY = 3072;   // angle work92 + rotY - 3072 = 0: along +z
    Pool3Type222ParticleAt<15, 222>(&spark);
    EXPECT_EQ(spark.x, 0);
    EXPECT_EQ(spark.y, 115 * U);
    EXPECT_EQ(spark.z, 14 * U);
    EXPECT_EQ(RunTo(&spark, Pool3Type222ParticleAt<15, 222>), 10) << "11 calls in all";

    ObjectRecord parent = host;
    ObjectRecord shadow = host;
    shadow.parent = &parent;
    shadow.floor2Height = 16 * U;
    for (int call = 0; call < 500; call++) {
        parent.x = call * U;
        Pool3Type240ParticleAAt<1, 240>(&shadow);
        ASSERT_TRUE(shadow.flags & OBJ_ACTIVE) << "call " << call + 1;
        ASSERT_EQ(shadow.x, call * U);
    }
    EXPECT_EQ(shadow.y, 16 * U);
    EXPECT_EQ(shadow.red, 32);
}
