// The flash starters and the three-phase particle, call by call: the flash's
// particles spawned where the starter's map object stands, each phase's
// colour, radius and end.
#include "map_block_fixture.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/globals.h"
#include "console/geometry.h"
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
    // The draws the generator makes from state on, each below its n (the
    // generator is put back).
    static std::vector<int> Replay(uint32_t state, const std::vector<int> &n)
    {
        uint32_t now = GameRandomState;
        GameRandomState = state;
        std::vector<int> values;
        for (int m : n) values.push_back(GameRandom() % m);
        GameRandomState = now;
        return values;
    }
    // The generator's draws since it stood at before (it is put back).
    static int DrawsSince(uint32_t before)
    {
        uint32_t after = GameRandomState;
        GameRandomState = before;
        int n = 0;
        while (GameRandomState != after && n < 1000) {
            GameRandom();
            n++;
        }
        return n;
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
    // What the host hands over, and the map's state.
    struct Inputs {
        int16_t work20 = 0, work22 = 0, busy = 0, rotY = 0;
        int map = 0;
        uint8_t flag29 = 0, flag30 = 0;
    };
    struct Case {
        const char *name;
        ObjectRoutine routine;
        std::vector<std::pair<int, int>> draws;
        uint8_t colour;
        int calls;
        int16_t lastScale;
        uint8_t lastRed;
        Inputs in = {};
        int firstDraws = -1, laterDraws = -1;   // draws in the first call, in each later one
        int hiddenCalls = -1;                   // calls after which it is hidden
        int blackFrom = -1;                     // the first call after which red is 0
        std::vector<int> frames = {};           // the frame after each call
        int stateAfterFirst = -1;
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
        // Colour 96 down by 3: black after call 32; life r(20) + 20 = 39.
        {"250 with life 39", Pool3Type250ParticleAt<10, 250>, {{512, -1}, {4096, -1}, {30, -1}, {20, 19}, {20, -1}},
         128, 39, -1, 0, {}, 5, 0, 0, 32},
        // 3000 + 900 + 940 + 980 + 25 x 1000 reaches 30000 on call 28; 255
        // down by 12 is black on call 22.
        {"194B", Pool2Type194ParticleBAt<18, 194>, {}, 128, 28, 30000, 0, {}, 0, 0, 0, 22},
        // 180 down by 10: 18 calls; it grows 1400 a call.
        {"255A", Pool2Type255ParticleAAt<17, 255>, {}, 128, 18, 18 * 1400, 0, {}, 0, 0, 0, 18},
        // From 255 by 6: the 43rd step would go below 0 (255 - 42 x 6 = 3);
        // model 1 grows 400 a call.
        {"194A model 1", Pool2Type194ParticleAAt<6, 194>, {}, 128, 43, 43 * 400, 0, {1}, 0, 0, 0, 43},
        // Released (a draw of 1) in call 1: frames 0, 1, 2 drawn once each,
        // the fourth call ends it unseen.
        {"240D released at once", Pool3Type240ParticleDAt<11, 240>, {{400, -1}, {30, -1}, {100, -1}, {5, 1}}, 128, 4,
         4096, 128, {}, 4, 0, 0, -1, {0, 1, 2, 0}},
        // Not released by its draws: shown on its third call.
        {"240D released on call 3", Pool3Type240ParticleDAt<12, 241>,
         {{200, -1}, {30, -1}, {100, -1}, {5, 0}, {5, 0}, {5, 0}}, 128, 6, 4096, 128, {}, 4, -1, 2},
        // Released in call 1; the counter reaches 10 on call 10 (frame 1)
        // and again on call 20, which ends it on frame 2.
        {"244E released at once", Pool3Type244ParticleEAt<9, 242>, {{4096, -1}, {5, 1}}, 128, 20, 2048, 128, {}, 2, 0,
         0, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        // With map flag byte 29 bit 0x10 and work20 0 the drop vanishes
        // below -400 (1000 up, falling 12, 14, ...: 33 calls), no burst.
        {"252B without burst", Pool3Type252ParticleBAt<11, 252>, {}, 128, 33, 2048, 128, {0, 0, 0, 0, 0, 0x10}, 0, 0, 0,
         -1, {}},
        // Without the flag it bursts at -300 (1302 fallen in call 31) and
        // fades by 50 from 128.
        {"252B bursting", Pool3Type252ParticleBAt<12, 252>, {{1024, 0}}, 128, 31 + 2, 1500 + 3 * 400, 0, {}, -1, -1, 0,
         33},
        // Sphere swirls spawned with work22 61: one contraction step (+10),
        // then state 3 in the same call with its two draws; the burst takes
        // blue down by 5: black on call 2.
        {"253B past 60", Pool3Type253ParticleBAt<17, 253>, {}, 128, 2, -1, 0, {0, 61}, 10, 0, 0, 2, {}, 3},
        {"252D past 60", Pool3Type252ParticleDAt<27, 201>, {}, 128, 2, -1, 0, {0, 61}, 9, 0, 0, 2, {}, 3},
        // Rings of puffs: a frame every fourth call, ending on frame 4.
        {"247B", Pool3Type247ParticleBAt<6, 245>, {}, 128, 16, 8192, 128 - 16 * 5, {}, 3, 0, 0},
        // Sprites animated in place: a frame every p calls, four frames.
        {"244B", Pool3Type244ParticleBAt<7, 246>, {}, 128, 8, -1, 128, {}, 5, 0, 0},
        {"247D", Pool3Type247ParticleDAt<11, 247>, {}, 128, 12, -1, 128, {}, 5, 0, 0},
        {"246C", Pool3Type246ParticleCAt<23, 246>, {}, 128, 8, -1, 128, {}, 4, 0, 0},
        // Bursts of life r(4) + 4 = 4, fading by 7.
        {"252A with life 4", Pool3Type252ParticleAAt<1, 252>, {{1024, -1}, {4, 0}}, 128, 4, -1, 128 - 4 * 7, {}, 7, 1,
         0},
        // The spray with s 10 lives 10 calls.
        {"248A with s 10", Pool3Type248ParticleAAt<2, 248>, {{4096, -1}, {5, 0}}, 128, 10, 4096 + 1000, 90 - 60, {}, 2,
         0, 0, -1, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3}},
        // s 8 down by 2: 4 calls.
        {"244D with s 8", Pool3Type244ParticleDAt<20, 244>, {{1000, -1}, {800, -1}, {8, 0}}, 128, 4, -1, 8, {}, 7, 0, 0},
        // The closing dots: R 250 shrinks by 5, 5, 6, 6, ... below 0.
        {"244C with R 250", Pool3Type244ParticleCAt<9, 244>, {{200, 0}}, 128, 24, 4096, 128, {}, 4, 2, 0},
        // The widening rings fade from call 31 by 10 from 128: red would go
        // below 0 on call 43.
        {"249A", Pool3Type249ParticleAAt<3, 249>, {}, 128, 43, -1, 0, {}, 6, 0, 0, 43},
        // Life 10 on its parent, new scales and frame each call.
        {"245D", Pool3Type245ParticleDAt<20, 245>, {}, 128, 10, -1, 128, {}, 3, 3, 0},
        // The rising spiral with life 25 and red 64, growing 180 a call.
        {"rising spiral", RisingSpiralParticleAt<24, 252>, {{4096, -1}, {1024, -1}, {2, -1}, {25, 0}, {25, -1}, {25, -1},
         {15, 0}}, 128, 26, -1, 64 - 26 * 2, {}, 7, 0, 0},
    };
    for (const Case &c : cases) {
        ObjectRecord p = host;
        SetColour(&p, c.colour, c.colour, c.colour);
        p.work20 = c.in.work20, p.work22 = c.in.work22, p.busy = c.in.busy, p.rotY = c.in.rotY;
        CurrentMap = c.in.map;
        FlagBlock[29] = c.in.flag29, FlagBlock[30] = c.in.flag30;
        SeedDraws(c.draws);
        std::vector<int32_t> ys;
        std::vector<int> frames;
        int calls = 0, hidden = 0, blackFrom = -1;
        while (calls < 300 && (p.flags & OBJ_ACTIVE)) {
            int32_t y = p.y;
            uint32_t before = GameRandomState;
            c.routine(&p);
            int draws = DrawsSince(before);
            ys.push_back(p.y - y);
            calls++;
            hidden += (p.flags & OBJ_HIDDEN) != 0;
            frames.push_back(p.spriteFrame);
            if (p.red == 0 && blackFrom < 0) blackFrom = calls;
            if (calls == 1 && c.firstDraws >= 0) {
                EXPECT_EQ(draws, c.firstDraws) << c.name;
            }
            if (calls > 1 && c.laterDraws >= 0) {
                EXPECT_EQ(draws, c.laterDraws) << c.name << " call " << calls;
            }
            if (calls == 1 && c.stateAfterFirst >= 0) {
                EXPECT_EQ(p.state, c.stateAfterFirst) << c.name;
            }
        }
        EXPECT_EQ(calls, c.calls) << c.name;
        if (c.lastScale >= 0) {
            EXPECT_EQ(p.scaleX, c.lastScale) << c.name;
        }
        EXPECT_EQ(p.red, c.lastRed) << c.name;
        if (c.hiddenCalls >= 0) {
            EXPECT_EQ(hidden, c.hiddenCalls) << c.name;
        }
        if (c.blackFrom >= 0) {
            EXPECT_EQ(blackFrom, c.blackFrom) << c.name;
        }
        if (!c.frames.empty()) {
            EXPECT_EQ(frames, c.frames) << c.name;
        }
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
        {3, 3, 249, Pool3Type249ParticleAAt<3, 249>}, {23, 3, 244, Pool3Type249ParticleAAt<23, 244>},
        {6, 3, 245, Pool3Type247ParticleBAt<6, 245>}, {10, 3, 249, Pool3Type247ParticleBAt<10, 249>},
        {24, 3, 248, Pool3Type247ParticleBAt<24, 248>}, {8, 3, 240, Pool3Type244ParticleCAt<8, 240>},
        {23, 3, 251, Pool3Type244ParticleCAt<23, 251>}, {26, 3, 252, Pool3Type250ParticleAt<26, 252>},
        {22, 3, 253, Pool3Type253ParticleCAt<22, 253>}, {24, 3, 252, RisingSpiralParticleAt<24, 252>},
        {9, 3, 246, Pool3Type246ParticleAAt<9, 246>}, {27, 3, 200, Pool3Type253ParticleBAt<27, 200>},
        {27, 3, 201, Pool3Type252ParticleDAt<27, 201>}, {2, 3, 247, Pool3Type247ParticleAAt<2, 247>},
        {9, 3, 241, Pool3Type241ParticleBAt<9, 241>}, {12, 3, 243, Pool3Type243ParticleBAt<12, 243>},
        {11, 3, 241, Pool3Type240ParticleDAt<11, 241>}, {1, 3, 243, Pool3Type240ParticleBAt<1, 243>},
        {18, 3, 241, Pool3Type240ParticleBAt<18, 241>}, {8, 3, 248, Pool3Type240ParticleCAt<8, 248>},
        {24, 3, 240, Pool3Type240ParticleCAt<24, 240>}, {9, 3, 247, Pool3Type247ParticleCAt<9, 247>},
        {12, 3, 252, Pool3Type252ParticleBAt<12, 252>}, {6, 3, 246, Pool3Type244ParticleBAt<6, 246>},
        {12, 3, 247, Pool3Type247ParticleDAt<12, 247>}, {26, 3, 246, Pool3Type246ParticleCAt<26, 246>},
        {3, 3, 252, Pool3Type252ParticleAAt<3, 252>}, {12, 3, 251, Pool3Type251ParticleDAt<12, 251>},
        {1, 3, 248, Pool3Type248ParticleAAt<1, 248>}, {9, 3, 250, Pool3Type244ParticleDAt<9, 250>},
        {25, 3, 242, Pool3Type244ParticleDAt<25, 242>}, {9, 3, 242, Pool3Type244ParticleEAt<9, 242>},
        {12, 3, 244, Pool3Type244ParticleEAt<12, 244>}, {14, 3, 251, Pool3Type242ParticleBAt<14, 251>},
        {11, 3, 248, Pool3Type248ParticleBAt<11, 248>}, {9, 3, 245, Pool3Type245ParticleCAt<9, 245>},
        {18, 3, 243, Pool3Type243ParticleCAt<18, 243>}, {24, 3, 235, Pool3Type243ParticleCAt<24, 235>},
        {22, 3, 245, Pool3Type245ParticleDAt<22, 245>}, {7, 2, 193, Pool2Type194ParticleAAt<7, 193>},
        {26, 2, 194, Pool2Type194ParticleAAt<26, 194>}, {26, 2, 202, Pool2Type194ParticleBAt<26, 202>},
        {27, 2, 202, Pool2Type255ParticleAAt<27, 202>}, {21, 2, 255, Pool2Type255ParticleBAt<21, 255>},
        {27, 2, 200, Pool2Type206ParticleAt<27, 200>}, {27, 2, 206, Pool2Type206ParticleAt<27, 206>},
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

// The chord spark of variant 2 stays hidden as long as it waits in state 1,
// whatever it draws; variant 5 keeps the spawner's gravity as its variant.
TEST_F(Particles, ChordSparksHideByVariant)
{
    for (uint32_t seed = 1; seed <= 40; seed++) {
        SeedGameRandom(seed * 2654435761u);
        ObjectRecord spark = host;
        spark.busy = 2;
        int calls = 0;
        do {
            Pool3Type240ParticleBAt<6, 240>(&spark);
            calls++;
            if (spark.state == 1) {
                ASSERT_TRUE(spark.flags & OBJ_HIDDEN) << "seed " << seed << " call " << calls;
            }
        } while (spark.state == 1 && calls < 50);
        EXPECT_EQ(spark.state, 2);
        EXPECT_FALSE(spark.flags & OBJ_HIDDEN);
        EXPECT_EQ(spark.gravity, 2);
    }
    ObjectRecord kept = host;
    kept.busy = 5;
    kept.gravity = 7;
    Pool3Type240ParticleBAt<1, 243>(&kept);
    EXPECT_EQ(kept.gravity, 7);
    EXPECT_EQ(kept.otBias, 20);
}

// The chord spark stands on the chord between its two ends: with k 0 (A at
// +512, B at -512 of a 150-unit circle, n 8) and j 4, half way between its
// ends as drawn with their jitter.
TEST_F(Particles, ChordSparkStandsOnItsChord)
{
    ObjectRecord spark = host;
    spark.busy = 0;
    SeedDraws({{600, -1}, {600, -1}, {6, 0}, {20, -1}, {20, -1}, {20, -1}, {20, -1}, {8, 3}});
    uint32_t start = GameRandomState;
    Pool3Type240ParticleBAt<1, 243>(&spark);
    std::vector<int> d = Replay(start, {600, 600, 6, 20, 20, 20, 20, 8, 20});
    int32_t ax = ((150 * rsin(512)) >> 12) + d[3] - 10, az = ((150 * rcos(512)) >> 12) + d[4] - 10;
    int32_t bx = ((150 * rsin(-512)) >> 12) + d[5] - 10, bz = ((150 * rcos(-512)) >> 12) + d[6] - 10;
    EXPECT_EQ(spark.vx, (ax - 4 * ((ax - bx) / 8)) * U);
    EXPECT_EQ(spark.vz, (az - 4 * ((az - bz) / 8)) * U);
    EXPECT_EQ(spark.vy, -(10 + d[8]) * U);
    EXPECT_EQ(spark.scaleX, 6000 + d[0]);
}

// The afterimage lives two calls, drawn once: with busy 0 at its spawn
// point, with busy 6 at the second point (up to each sixth's truncation),
// each plus its jitter.
TEST_F(Particles, AfterimagesStandBetweenTheirPoints)
{
    struct Case {
        int16_t steps;
        int32_t x, y, z;
    } cases[] = {{0, 600, 0, -300}, {6, 0, 120, 60}};
    for (const Case &c : cases) {
        ObjectRecord image = host;
        image.x = 600 * U, image.y = 0, image.z = -300 * U;
        image.vx = 0, image.vy = 120 * U, image.vz = 60 * U;
        image.busy = c.steps;
        image.work22 = 2;
        SeedDraws({{512, -1}, {512, -1}, {30, 15}, {40, 20}, {30, 15}});
        Pool3Type240ParticleCAt<20, 240>(&image);
        EXPECT_EQ(image.x, c.x * U) << c.steps;
        EXPECT_EQ(image.y, c.y * U) << c.steps;
        EXPECT_EQ(image.z, c.z * U) << c.steps;
        EXPECT_EQ(image.spriteFrame, 2);
        EXPECT_TRUE(image.flags & OBJ_ACTIVE);
        Pool3Type240ParticleCAt<20, 240>(&image);
        EXPECT_FALSE(image.flags & OBJ_ACTIVE);
    }
}

// The glints of map 3 take their palette column from map flag byte 30
// (bits 0-3 all set: 11 + 4), row -12; elsewhere 9/0.
TEST_F(Particles, GlintPaletteFollowsTheMapFlags)
{
    struct Case {
        int map;
        uint8_t flags;
        int column, row;
    } cases[] = {{3, 0x0F, 15, -12}, {3, 0x35, 13, -12}, {3, 0, 11, -12}, {4, 0x0F, 9, 0}};
    for (const Case &c : cases) {
        CurrentMap = c.map;
        FlagBlock[30] = c.flags;
        ObjectRecord glint = host;
        Pool3Type251ParticleDAt<11, 251>(&glint);
        EXPECT_EQ(glint.spawnParam1, c.column) << c.map << " " << (int)c.flags;
        EXPECT_EQ((int8_t)glint.spawnParam2, c.row);
    }
}

// A falling pair shows its two sprites in turn, each moving on every second
// call; when one falls below the limit the record ends and both go.
TEST_F(Particles, FallingPairsAlternateAndGoTogether)
{
    ObjectRecord pair = host;
    uint32_t start = GameRandomState;
    std::vector<int> d = Replay(start, {800, 1200, 4000, 800, 1200, 3500, 30, 10, 10});
    int32_t first = d[1] - 200, second = d[4] - 200, z = d[2] - 2000, s = d[6] + 10;
    Pool3Type245ParticleCAt<8, 245>(&pair);
    EXPECT_EQ(pair.y, (first - s) * U);
    EXPECT_EQ(pair.x, (d[0] - 3100) * U + d[7] - 5);
    EXPECT_EQ(pair.work72, second * U) << "the second sprite waits";
    EXPECT_EQ((pair.flags & OBJ_HIDDEN) == 0, z >= -800 && z <= 1400) << z;
    Pool3Type245ParticleCAt<8, 245>(&pair);
    EXPECT_EQ(pair.y, (second - s) * U);
    EXPECT_EQ(pair.work72, (first - s) * U);
    int calls = 2;
    while ((pair.flags & OBJ_ACTIVE) && calls < 400) {
        Pool3Type245ParticleCAt<8, 245>(&pair);
        calls++;
    }
    // Each sprite moves every second call: the first on odd calls, the
    // second on even ones; the record ends with the first to pass -400.
    int movesFirst = (first + 400) / s + 1, movesSecond = (second + 400) / s + 1;
    EXPECT_EQ(calls, std::min(2 * movesFirst - 1, 2 * movesSecond));
    EXPECT_LT(pair.y, -400 * U);

    ViewCentre[0] = 100 * U, ViewCentre[1] = 50 * U, ViewCentre[2] = 0;
    ObjectRecord party = host;
    start = GameRandomState;
    Pool3Type243ParticleCAt<24, 235>(&party);
    d = Replay(start, {1500, 1200, 1500, 1500, 400, 1500, 30});
    EXPECT_EQ(party.y, (50 + d[1] + 400 - d[6] - 10) * U);
    EXPECT_EQ(party.work72, (50 + d[4] + 800) * U) << "map set 24's second sprite";
    EXPECT_EQ(party.red, 150);
    EXPECT_EQ(party.sprite->primitiveBits, 2);
}

// Delayed puffs: k 0 and r(3) 1 (i = j = 0) put d on both x and z, the
// diagonal of the square.  Drops spawned with no side bits stay at the spawn
// point; bits 0 and 2 cancel their x steps.
TEST_F(Particles, SquaresAndSides)
{
    ObjectRecord puff = host;
    SeedDraws({{2, 0}, {3, 1}});
    uint32_t start = GameRandomState;
    Pool3Type247ParticleAAt<1, 247>(&puff);
    std::vector<int> d = Replay(start, {2, 3, 200, 10, 10, 10});
    EXPECT_EQ(puff.x, (d[2] - 100 + d[3] - 5) * U);
    EXPECT_EQ(puff.z, (d[2] - 100 + d[5] - 5) * U);
    EXPECT_TRUE(puff.flags & OBJ_HIDDEN);

    struct Case {
        int16_t sides;
        int32_t x;
    } cases[] = {{0, 0}, {5, 0}, {1, 100}, {4, -100}};
    for (const Case &c : cases) {
        ObjectRecord drop = host;
        drop.busy = c.sides;
        Pool3Type241ParticleBAt<8, 241>(&drop);
        EXPECT_EQ(drop.x, c.x * U) << c.sides;
        if (c.sides == 0) {
            EXPECT_EQ(drop.z, 0);
        }
    }
}

// The circling spark's three frames wrap from the third back to the first:
// it never shows a fourth.
TEST_F(Particles, CirclingSparksWrapWithinTheirFrames)
{
    for (int first = 0; first < 3; first++) {
        ObjectRecord spark = host;
        SeedDraws({{3, first}});
        while (spark.flags & OBJ_ACTIVE) {
            Pool3Type238ParticleAt<13, 238>(&spark);
            EXPECT_LT(spark.spriteFrame, 3);
        }
    }
}

// The falling drop's set-up: 1000 units over its spawn point.  The outward
// sparks wait their delay hidden, a delay of 0 as one of 1.
TEST_F(Particles, OutwardSparksWaitTheirDelay)
{
    struct Case {
        int delay, hiddenCalls;
    } cases[] = {{0, 0}, {1, 0}, {4, 3}};
    for (const Case &c : cases) {
        ObjectRecord spark = host;
        SeedDraws({{4096, -1}, {1024, -1}, {11, 10}, {8, -1}, {10, c.delay}});
        int hidden = 0;
        for (int call = 0; call < 6; call++) {
            Pool3Type246ParticleAAt<8, 246>(&spark);
            hidden += (spark.flags & OBJ_HIDDEN) != 0;
        }
        EXPECT_EQ(hidden, c.hiddenCalls) << c.delay;
    }
}

// The model particles that draw the map's first own model take the one
// after the shared set; the others their spawner's work20 or model 0.
TEST_F(Particles, ModelParticlesPickTheirModels)
{
    int32_t saved = SharedModelCount;
    SharedModelCount = 37;
    struct Case {
        ObjectRoutine routine;
        int16_t work20;
        int model;
    } cases[] = {
        {Pool2Type255ParticleAAt<17, 255>, 0, 37}, {Pool2Type194ParticleBAt<26, 202>, 0, 37},
        {Pool2Type206ParticleAt<27, 200>, 0, 37}, {Pool2Type194ParticleAAt<23, 194>, 0x105, 5},
        {Pool2Type255ParticleBAt<22, 255>, 0, 0},
    };
    for (const Case &c : cases) {
        ObjectRecord model = host;
        model.work20 = c.work20;
        model.animationSet = 99;
        c.routine(&model);
        EXPECT_EQ(model.animationSet, c.model) << c.model;
    }
    SharedModelCount = saved;
}
