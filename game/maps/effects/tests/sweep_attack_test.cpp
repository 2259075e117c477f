// Sweep attacks of map set 12: 20 sparks gathering, two sweeps at either
// side, the angle window of a hit, variant 1's draw per hit, and an enemy
// killed while the sparks gather.
#include "map_block_fixture.h"
#include "console/geometry.h"
#include "base/objects.h"
#include "base/pools.h"
#include <stdlib.h>

namespace {

class SweepAttacks : public WithMapBlock {
protected:
    ObjectRecord *enemy = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        UseMapSet(12);
        SetEffectType(1, 6, 222);
        enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
    }
    // The enemy hands the variant and its model point (none) to the emitter.
    void StartSweep(int variant)
    {
        int16_t saved = enemy->gravity;
        enemy->gravity = (int16_t)variant;
        enemy->vx = enemy->vy = enemy->vz = 0;
        SpawnPool1Object(enemy, MapEffectType(1, 6), 0, -1);
        enemy->gravity = saved;
    }
};

}  // namespace

TEST_F(SweepAttacks, SparksGatherThenTwoSweepsStrikeEachMemberOnce)
{
    struct Case {
        const char *what;
        int variant;
        int killAtFrame;   // -1: never
        size_t sparks, sweeps, hits;
    } cases[] = {
        {"variant 0", 0, -1, 20, 2, 2},
        {"variant 1 draws per hit", 1, -1, 20, 2, 2},
        {"variant 5 neither colours nor hits", 5, -1, 20, 2, 0},
        {"killed while gathering: no sweeps", 0, 10, 10, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        KitPlaceMember(0, 0, 100, 10, 0, 0, 300, 0);   // 300 units ahead
        StartSweep(c.variant);
        for (int k = 0; k < 60; k++) {
            if (k == c.killAtFrame) enemy->flags |= OBJ_KNOCKED_OUT;
            KitRunFrames(1);
        }
        std::vector<std::string> sparks = Lines("spawn", "type 112");
        EXPECT_EQ(sparks.size(), c.sparks);
        if (!sparks.empty()) {
            EXPECT_EQ(sparks.front().substr(0, 2), "0 ") << "one a frame from frame 0";
            EXPECT_EQ(sparks.back().substr(0, sparks.back().find(' ')), std::to_string((int)c.sparks - 1));
        }
        std::vector<std::string> sweeps = Lines("spawn", "type 222 parent p1");
        ASSERT_EQ(sweeps.size(), c.sweeps);
        for (const std::string &line : sweeps) EXPECT_EQ(line.substr(0, 3), "19 ");
        std::vector<std::string> hits = Lines("status");
        EXPECT_EQ(hits.size(), c.hits);
        if (c.variant == 0) {
            for (const std::string &line : hits) EXPECT_NE(line.find("status 7 m0 by e0"), std::string::npos) << line;
        }
        std::vector<std::string> sounds = Lines("sound");
        EXPECT_EQ(sounds.front(), "0 sound p1:0 sample 16 pitch 3578 volume 9728");
        if (c.sweeps) EXPECT_EQ(sounds.back(), "19 sound p1:0 sample 21 pitch 2048 volume 9728");
        if (c.killAtFrame >= 0) EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"10 free p1:0"});
        TearDown();
    }
}

TEST_F(SweepAttacks, AHitLiesWithin800AngleUnitsOfTheEnemysHeading)
{
    // A member 100 units straight along +z from the sweep's first tip (the
    // point 15 units to the enemy's side): seen from the tip it lies at
    // angle 0, so the difference is minus the enemy's heading.
    struct Case {
        int heading, variant;
        bool hit;
    } cases[] = {{0, 0, true},      {-799, 0, true},  {799, 0, true}, {-800, 0, false},
                 {800, 0, false},   {2048, 0, false}, {0, 1, true},   {0, 2, true}};
    // Variant 1 draws one of nine routines per hit; 0 and 2 have their own.
    const int variantOne[9] = {30, 7, 22, 8, 10, 9, 13, 31, 14};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.heading) + " variant " + std::to_string(c.variant));
        SetUp();
        enemy->rotY = (int16_t)c.heading;
        ObjectRecord emitter = {};
        emitter.flags = OBJ_ACTIVE;
        ObjectRecord sweep = {};
        sweep.flags = OBJ_ACTIVE | OBJ_POOL;
        sweep.owner = enemy;
        sweep.parent = &emitter;
        sweep.work92 = 1024;
        sweep.gravity = (int16_t)c.variant;
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        member->x = 15 * rsin(c.heading + 1024);
        member->z = 15 * rcos(c.heading + 1024) + (100 << 12);
        SweepAttackObject(&sweep, 12);
        std::string all;
        for (const std::string &line : KitTrace()) all += line + "\n";
        EXPECT_EQ(Lines("status").size(), c.hit ? 1u : 0u) << all;
        EXPECT_EQ(sweep.work68, c.hit ? 1 : 0) << "the member's bit";
        if (c.hit) {
            std::vector<std::string> draws = KitTrace({"draw"});
            int effect = c.variant == 0 ? 7 : c.variant == 2 ? 8 : -1;
            if (c.variant == 1) {
                ASSERT_FALSE(draws.empty());
                effect = variantOne[atoi(draws[0].substr(draws[0].find("draw ") + 5).c_str()) % 9];
            }
            std::string expected = "0 status " + std::to_string(effect) + " m0 by e0";
            EXPECT_EQ(Lines("status")[0].substr(0, expected.size()), expected);
        }
        SweepAttackObject(&sweep, 12);
        EXPECT_LE(Lines("status").size(), 1u) << "once per sweep";
        TearDown();
    }
}
