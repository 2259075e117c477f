// Shock waves of map set 3, frame by frame: the emitter's sound, debris,
// rings and flicker; the first ring's hits on the party.
#include "map_block_fixture.h"
#include "drawing/drawing.h"
#include "base/objects.h"
#include "base/pools.h"

namespace {

// Starts a shock wave from a placed enemy, steps the map frame by frame and compares the recorded
// trace lines and pool records with exact values. StartWave passes kind and size through the
// enemy's long words, so they must be set before the spawn. The tests then run frames and filter
// the trace by line kind; trace frames count from 0.
class ShockWaves : public WithMapBlock {
protected:
    ObjectRecord *enemy = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        UseMapSet(3);
        SetEffectType(1, 3, 224);
        SetSound(44, 27);
        enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
    }
    // What the enemy does to start a wave: kind and size into its own long
    // words for the emitter to inherit, then restored.
    void StartWave(int32_t kind, int32_t size)
    {
        int32_t saved[2] = {enemy->work68, enemy->work72};
        enemy->work68 = kind, enemy->work72 = size;
        SpawnPool1Object(enemy, MapEffectType(1, 3), 0, -1);
        enemy->work68 = saved[0], enemy->work72 = saved[1];
    }
};

}  // namespace

TEST_F(ShockWaves, TheEmitterSoundsThrowsDebrisSendsRingsAndFlickers)
{
    StartWave(0, 15000);
    std::vector<ScreenTint> tints;
    // One frame per pass, so k equals the frame number in the trace and the tint can be sampled
    // after each frame.
    for (int k = 0; k < 60; k++) {
        KitRunFrames(1);
        tints.push_back(ScreenTintA);
        // Debris fills slots 0 to 10, so the first ring lands in slot 11 and the later two in 12
        // and 13.
        if (k == 0) {
            EXPECT_EQ(Pool2Records[11].scaleY, 10000);
        }
        if (k == 3) EXPECT_EQ(Pool2Records[12].scaleY, 8800);
        if (k == 7) EXPECT_EQ(Pool2Records[13].scaleY, 7200);
    }
    EXPECT_EQ(Lines("sound"), std::vector<std::string>{"0 sound p1:0 sample 27 pitch 768 volume 21504"});
    std::vector<std::string> spawns = Lines("spawn", "type 222");
    // Eleven debris pieces and three rings; a wrong count stops the test before the indexing
    // below.
    ASSERT_EQ(spawns.size(), 14u);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(spawns[i], "0 spawn p2:" + std::to_string(i) + " type 222 parent p1:0 row 0 column 0");
    }
    EXPECT_EQ(spawns[12].substr(0, 11), "3 spawn p2:");
    EXPECT_EQ(spawns[13].substr(0, 11), "7 spawn p2:");
    // Debris: 6 frames flaring, 21 fading, all freed at frame 25; the rings
    // fade out in 50 frames; the emitter ends after 30.
    std::vector<std::string> frees = Lines("free");
    std::vector<std::string> expected;
    for (int i = 0; i < 11; i++) expected.push_back("25 free p2:" + std::to_string(i));
    expected.push_back("29 free p1:0");
    // A ring's 50 frames include its spawn frame: 0 to 49, 3 to 52, 7 to 56.
    expected.push_back("49 free p2:11");
    expected.push_back("52 free p2:12");
    expected.push_back("56 free p2:13");
    EXPECT_EQ(frees, expected);
    for (int k = 0; k < 30; k++) {
        EXPECT_EQ(tints[k].r, k % 2 == 0 ? 30 : 0) << k;
        EXPECT_EQ(tints[k].blend, 1) << k;
    }
    // Slots 0 and 11 were freed in frames 25 and 49, so these checks rely on freed records keeping
    // their fields.
    EXPECT_EQ(Pool2Records[0].animationSet, 48);
    EXPECT_EQ(Pool2Records[11].animationSet, 7);
    EXPECT_EQ(Pool2Records[11].otBias, -60);
}

TEST_F(ShockWaves, TheFirstRingHitsEachMemberInReachOnce)
{
    struct Case {
        const char *what;
        bool enemyEnds;
        int32_t kind;
        std::vector<std::string> hits;
    } cases[] = {
        {"kind 0: ring step nine reaches 200 units", false, 0,
         {"8 status 16 m0 by e0", "8 status 16 m1 by e0"}},
        {"kind 9 is kind 4's effect", false, 9, {"8 status 22 m0 by e0", "8 status 22 m1 by e0"}},
        {"kind 12 applies nothing", false, 12, {}},
        {"the enemy removed first: nobody hurt", true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest also calls SetUp before and TearDown after the body, so both must tolerate
        // running twice in a row.
        SetUp();
        KitPlaceMember(0, 0, 100, 10, 200, 0, 0, 0);     // 200 units off
        KitPlaceMember(1, 0, 100, 10, 0, 900, 200, 0);   // as far, high above
        KitPlaceMember(2, 0, 100, 10, -300, 0, 0, 0);    // 300 off: never
        StartWave(c.kind, 15000);
        // Cleared only after the spawn, so the emitter starts normally and loses its enemy before
        // the first frame.
        if (c.enemyEnds) enemy->flags &= ~OBJ_ACTIVE;
        KitRunFrames(60);
        std::vector<std::string> hits;
        // Cutting at " result" leaves frame, effect, member and enemy to compare; the outcome is
        // ignored.
        for (const std::string &line : Lines("status")) hits.push_back(line.substr(0, line.find(" result")));
        EXPECT_EQ(hits, c.hits);
        TearDown();
    }
}

TEST_F(ShockWaves, AttackKindsPickTheirStatusEffect)
{
    const int32_t effects[] = {16, 18, 30, 7, 22, 8, 10, 9, 13, 22, 24, 27};
    for (int kind = 0; kind < 12; kind++) EXPECT_EQ(ShockWaveKindEffect(kind), effects[kind]) << kind;
    // Kinds outside 0 to 11 give -1, which is why the kind 12 wave above leaves no status line.
    EXPECT_EQ(ShockWaveKindEffect(12), -1);
    EXPECT_EQ(ShockWaveKindEffect(-1), -1);
}
