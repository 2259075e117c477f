// The flash starters and the three-phase particle, call by call: the flash's
// particles spawned where the starter's map object stands, each phase's
// colour, radius and end.
#include "map_block_fixture.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "maps/effects/effects.h"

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
