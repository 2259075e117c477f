// Flashes, sparks and the impact puff worked out call by call; the
// critical-hit and status-hit flashes, the view shake, the spawn relays and
// the sprite-set and word-label tables they draw from.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/rotation.h"
#include "field/camera.h"
#include "objects/flashes.h"
#include "objects/sprite_sets.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;

class Flashes : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        memset(&host, 0, sizeof host);
        host.flags = OBJ_ACTIVE;
    }
    ObjectRecord host;
};

// The trace lines of a kind that name a record.
std::vector<std::string> LinesOf(const std::string &kind, const std::string &record)
{
    std::vector<std::string> out;
    for (const std::string &line : KitTrace({kind})) {
        if (line.find(" " + record) != std::string::npos) out.push_back(line);
    }
    return out;
}

}  // namespace

// Spawned in frame 0, each flash runs its first call in that frame.  A
// world flash turns its offset into its place in call 1: spawn point +
// offset + velocity.  Velocities lose their value >> decay shift a call
// (shift 2: 64, 48, 36, 27 units) and scales approach the target by the
// difference >> approach shift (shift 3 toward 0: 8192, 7168, 6272, 5488);
// shift 31 keeps either exactly, a negative velocity and a scale above its
// target too.  The colour falls by 16 a call and the flash ends in the call
// that finds it at 0: from 96 in call 7, from 240 in call 16.
TEST_F(Flashes, FlashesFollowOrDriftScaleAndFade)
{
    struct Case {
        const char *what;
        bool follows;   // member 0 at (100, 0, 50), moved 10 units in x after each frame
        int colour;
        int offset[3], velocity[3];
        int decay, scale, target, approach, frames;
        int x[3], y[3], z[3], scales[3], spriteFrames[3];
        int freed;
    } cases[] = {
        {"in the world from 96, kept", false, 96, {5, 6, 7}, {64, 0, -64}, 31, 4096, 0, 31, 3,
         {79, 143, 207}, {26, 26, 26}, {-27, -91, -155}, {4096, 4096, 4096}, {1, 2, 0}, 6},
        {"following from 240, shrinking", true, 240, {0, 65, 0}, {0, 0, 0}, 31, 8192, 0, 3, 1,
         {100, 110, 120}, {65, 65, 65}, {50, 50, 50}, {7168, 6272, 5488}, {0, 0, 0}, 15},
        {"in the world from 128, slowing", false, 128, {0, 0, 0}, {64, 0, 0}, 2, 4096, 4096, 31, 1,
         {58, 94, 121}, {20, 20, 20}, {30, 30, 30}, {4096, 4096, 4096}, {0, 0, 0}, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 100, 0, 50, 0);
        FlashParameters p = {};
        p.followed = c.follows ? member : nullptr;
        for (int i = 0; i < 3; i++) {
            p.offset[i] = c.offset[i] * U;
            p.velocity[i] = c.velocity[i] * U;
        }
        p.decayShift = (int16_t)c.decay;
        p.scale = (int16_t)c.scale;
        p.targetScale = (int16_t)c.target;
        p.approachShift = (int16_t)c.approach;
        p.frames = (int16_t)c.frames;
        p.colour = (uint8_t)c.colour;
        const int32_t at[3] = {10 * U, 20 * U, 30 * U};
        ObjectRecord before = host;
        ASSERT_EQ(SpawnFlash(&host, p, at, SpriteSet(13), POOL3_FLASH, 0, -1), 1);
        EXPECT_EQ(memcmp(&before, &host, sizeof host), 0) << "the spawner as it was";
        ObjectRecord *flash = &Pool3Records[0];
        EXPECT_EQ(flash->sprite, SpriteSet(13));
        EXPECT_EQ(flash->work20, c.target);
        for (int call = 0; call < 3; call++) {
            KitRunFrames(1);
            EXPECT_EQ(flash->x, c.x[call] * U) << "call " << call + 1;
            EXPECT_EQ(flash->y, c.y[call] * U) << "call " << call + 1;
            EXPECT_EQ(flash->z, c.z[call] * U) << "call " << call + 1;
            EXPECT_EQ(flash->scaleX, c.scales[call]) << "call " << call + 1;
            EXPECT_EQ(flash->scaleY, c.scales[call]) << "call " << call + 1;
            EXPECT_EQ(flash->spriteFrame, c.spriteFrames[call]) << "call " << call + 1;
            EXPECT_EQ(flash->red, c.colour - 16 * (call + 1));
            EXPECT_EQ(flash->blue, c.colour - 16 * (call + 1));
            member->x += 10 * U;
        }
        KitRunFrames(20);
        EXPECT_EQ(LinesOf("free", "p3:0"), std::vector<std::string>{std::to_string(c.freed) + " free p3:0"});
    }
}

// A spark moves by the motion step (x and z velocities lose 1/8 + 1/256,
// y loses 1/256 and the gravity word less its 1/256) and fades by 16 a
// call, its scale losing scale >> shift while it fades.
TEST_F(Flashes, SparksFallFadeAndShrink)
{
    struct Case {
        int colour, shift;
        int32_t x[2], y[2];
        int scales[2], spriteFrames[2];
        int freed;
    } cases[] = {
        // vx 65536 then 57088; vy 122880 then 106080 (- 480 - 16384 + 64).
        {128, 2, {65536, 122624}, {122880, 228960}, {3072, 2304}, {1, 0}, 8},
        {240, 31, {65536, 122624}, {122880, 228960}, {4096, 4096}, {1, 0}, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shift);
        SetUp();
        FlashParameters p = {};
        p.velocity[0] = 16 * U;
        p.velocity[1] = 30 * U;
        p.gravity = 0x4000;
        p.colour = (uint8_t)c.colour;
        p.scale = 4096;
        p.scaleShift = (int16_t)c.shift;
        p.frames = 2;
        const int32_t at[3] = {0, 0, 0};
        ASSERT_EQ(SpawnFlash(&host, p, at, SpriteSet(16), POOL3_SPARK, 0, -1), 1);
        ObjectRecord *spark = &Pool3Records[0];
        for (int call = 0; call < 2; call++) {
            KitRunFrames(1);
            EXPECT_EQ(spark->x, c.x[call]) << "call " << call + 1;
            EXPECT_EQ(spark->y, c.y[call]) << "call " << call + 1;
            EXPECT_EQ(spark->scaleX, c.scales[call]) << "call " << call + 1;
            EXPECT_EQ(spark->scaleY, c.scales[call]) << "call " << call + 1;
            EXPECT_EQ(spark->spriteFrame, c.spriteFrames[call]) << "call " << call + 1;
        }
        EXPECT_EQ(spark->green, c.colour - 32);
        KitRunFrames(20);
        EXPECT_EQ(LinesOf("free", "p3:0"), std::vector<std::string>{std::to_string(c.freed) + " free p3:0"});
    }
}

// Frame 0 after its first call, one more a call, freed in the 8th.
TEST_F(Flashes, AnImpactPuffShowsItsSevenFrames)
{
    ASSERT_TRUE(KitSpawn(3, &host, POOL3_IMPACT_PUFF));
    ObjectRecord *puff = &Pool3Records[0];
    for (int call = 0; call < 7; call++) {
        KitRunFrames(1);
        EXPECT_EQ(puff->spriteFrame, call);
        EXPECT_EQ(puff->scaleX, 4096);
    }
    KitRunFrames(3);
    EXPECT_EQ(LinesOf("free", "p3:0"), std::vector<std::string>{"7 free p3:0"});
}

// The view's y offset from the palette column, then y = (y >> 2) - y a
// call until it is 1 or less; the last value stays.
TEST_F(Flashes, TheViewShakeFlipsAndShrinks)
{
    struct Case {
        int column;
        std::vector<std::string> shakes;
        std::string freed;
        int last;
    } cases[] = {
        {8,
         {"0 shake 0 8 0", "1 shake 0 -6 0", "2 shake 0 4 0", "3 shake 0 -3 0", "4 shake 0 2 0", "5 shake 0 -2 0",
          "6 shake 0 1 0"},
         "6 free p1:0", 1},
        {1, {"0 shake 0 1 0", "1 shake 0 -1 0"}, "1 free p1:0", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        SetUp();
        host.spawnParam1 = (uint8_t)c.column;
        ASSERT_TRUE(KitSpawn(1, &host, 187));
        KitRunFrames(10);
        EXPECT_EQ(KitFirstDifference(c.shakes, KitTrace({"shake"})), "");
        EXPECT_EQ(LinesOf("free", "p1:0"), std::vector<std::string>{c.freed});
        EXPECT_EQ(CameraShake[1], c.last);
        EXPECT_EQ(CameraShake[0], 0);
    }
}

// Both hit flashes spawn a chest flash that follows the parent (also their
// owner and target) at half its height (a class-0 member: 130), from 8192
// toward 0.  The critical-hit flash adds two halos (pool 2, still to come)
// that start at 0x3000 and reach 2048; the status-hit flash four world
// flashes (a heading and an elevation drawn each, 64 units a call with the
// low bits of x and z cleared), the word "status" over the parent and two
// cues: 31 in frame 1, 47 three frames on.
TEST_F(Flashes, HitFlashes)
{
    for (int type : {190, 191}) {
        SCOPED_TRACE(type);
        SetUp();
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 100, 0);
        member->spawnParam2 = 5;
        ASSERT_TRUE(KitSpawn(1, member, type));
        KitRunFrames(1);
        ObjectRecord *chest = &Pool3Records[0];
        EXPECT_EQ(chest->type, POOL3_FLASH);
        EXPECT_EQ(chest->link, member);
        EXPECT_EQ(chest->owner, member);
        EXPECT_EQ(chest->stoodOn, member);
        EXPECT_EQ(chest->sprite, SpriteSet(13));
        EXPECT_EQ(chest->spawnParam2, 0);
        EXPECT_EQ(chest->spawnParam1, 7);
        EXPECT_EQ(chest->work72, 65 * U);
        EXPECT_EQ(chest->y, 65 * U) << "at half the height";
        EXPECT_EQ(chest->scaleX, 7168);
        EXPECT_EQ(chest->red, 224);
        EXPECT_EQ(chest->frame, 1);
        std::vector<std::string> spawns = KitTrace({"spawn"});
        if (type == 190) {
            std::vector<std::string> wanted = {
                "0 spawn p1:0 type 190 parent m0 row 0 column -1", "0 spawn p3:0 type 190 parent p1:0 row 0 column -1",
                "0 spawn p2:0 type 104 parent p1:0 row 0 column -1", "0 spawn p2:1 type 104 parent p1:0 row 0 column -1"};
            EXPECT_EQ(KitFirstDifference(wanted, spawns), "");
            EXPECT_EQ(Pool2Records[1].busy, 0x3000);
            EXPECT_EQ(Pool2Records[1].work20, 2048);
            EXPECT_EQ(Pool2Records[1].stoodOn, member);
            continue;
        }
        ASSERT_EQ(spawns.size(), 7u);
        // Each world flash's heading and elevation are the next two draws.
        std::vector<int> draws;
        for (const std::string &line : KitTrace({"draw"})) {
            int value;
            if (line.find(" by p1:0") != std::string::npos && sscanf(line.c_str(), "0 draw %d", &value) == 1) {
                draws.push_back(value);
            }
        }
        ASSERT_EQ(draws.size(), 8u);
        for (int i = 1; i <= 4; i++) {
            EXPECT_EQ(spawns[1 + i], "0 spawn p3:" + std::to_string(i) + " type 190 parent p1:0 row 0 column -1");
            const ObjectRecord &w = Pool3Records[i];
            EXPECT_EQ(w.link, nullptr);
            EXPECT_EQ(w.sprite, SpriteSet(2));
            EXPECT_EQ(w.busy, 2);
            EXPECT_EQ(w.work22, 31);
            EXPECT_EQ(w.scaleX, 4096);
            EXPECT_EQ(w.frame, 3);
            EXPECT_EQ(w.spriteFrame, 1);
            EXPECT_EQ(w.red, 224);
            // 64 units along them, x and z without their low 6 bits, less a
            // quarter after the first call; moved by that from the chest.
            LongVector v;
            RotateByAngles(&v, draws[2 * i - 2] % 4096, draws[2 * i - 1] % 4096, 64);
            const int32_t start[3] = {v.x & ~63, v.y, v.z & ~63};
            const int32_t *after = &w.vx;
            for (int k = 0; k < 3; k++) EXPECT_EQ(after[k], start[k] - (start[k] >> 2)) << i << " " << k;
            EXPECT_EQ(w.x, member->x + w.vx);
            EXPECT_EQ(w.y, member->y + 65 * U + w.vy);
        }
        EXPECT_EQ(spawns[6], "0 spawn p3:5 type 41 parent m0 row 5 column -1");
        EXPECT_EQ(Pool3Records[5].sprite, WordLabelSprite(9));
        KitRunFrames(5);
        EXPECT_EQ(KitTrace({"cue"}),
                  (std::vector<std::string>{"1 cue 31 pitch 3238 volume 4608", "4 cue 47 pitch 6476 volume 4608"}));
    }
}

// A relay starts the type its palette row names, in pool 2 or pool 3 (with
// its own sprite set, a null one as null).
TEST_F(Flashes, RelaysStartTheTypeTheirRowNames)
{
    SpriteDescriptor *sets[2] = {nullptr, SpriteSet(7)};
    for (int pool : {2, 3}) {
        for (SpriteDescriptor *set : sets) {
            SetUp();
            host.sprite = set;
            ASSERT_TRUE(SpawnPool1Object(&host, pool == 2 ? 98 : 99, 200, -1));
            KitRunFrames(1);
            std::vector<std::string> spawns = KitTrace({"spawn"});
            ASSERT_EQ(spawns.size(), 2u);
            EXPECT_EQ(spawns[1], "0 spawn p" + std::to_string(pool) + ":0 type 200 parent p1:0 row 0 column -1");
            EXPECT_EQ(LinesOf("free", "p1:0"), std::vector<std::string>{"0 free p1:0"});
            if (pool == 3) {
                EXPECT_EQ(Pool3Records[0].sprite, set);
            }
        }
    }
}

// The sets lie one after another in one table: each starts where its
// table says, with its own selector bytes; numbers outside 1-40 (and
// labels past 30) are none.
TEST(SpriteSets, SetsAndLabelsAsTabled)
{
    struct Case {
        int set, size;
        SpriteDescriptor first, last;
    } cases[] = {
        {1, 3, {0, 192, 16, 16, 1, 2, 0x10, 0}, {32, 192, 16, 16, 1, 2, 0x10, 0}},
        {3, 7, {192, 184, 24, 24, 0, 2, 0x10, 0}, {192, 208, 24, 24, 0, 2, 0x10, 0}},
        {4, 7, {192, 184, 24, 24, 1, 2, 0x10, 0}, {192, 208, 24, 24, 1, 2, 0x10, 0}},
        {12, 3, {216, 224, 15, 15, 0, 0, 0x10, 0}, {232, 240, 15, 15, 0, 0, 0x10, 0}},
        {13, 1, {96, 72, 32, 32, 1, 2, 0x10, 0}, {96, 72, 32, 32, 1, 2, 0x10, 0}},
        {25, 7, {192, 184, 23, 23, 1, 2, 0x10, 0}, {192, 208, 23, 23, 1, 2, 0x10, 0}},
        {29, 1, {240, 128, 15, 15, 1, 0, 0x11, 0}, {240, 128, 15, 15, 1, 0, 0x11, 0}},
        {33, 4, {96, 184, 24, 24, 0, 2, 0x10, 1}, {168, 184, 24, 24, 0, 2, 0x10, 1}},
        {35, 4, {64, 136, 32, 32, 1, 2, 0x10, 2}, {160, 136, 32, 32, 1, 2, 0x10, 0x0B}},
        {39, 1, {80, 88, 8, 8, 0, 0, 0x30, 2}, {80, 88, 8, 8, 0, 0, 0x30, 2}},
        {40, 1, {184, 48, 24, 24, 1, 2, 0x10, 0}, {184, 48, 24, 24, 1, 2, 0x10, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(SpriteSetSize(c.set), c.size);
        EXPECT_EQ(memcmp(SpriteSet(c.set), &c.first, 8), 0);
        EXPECT_EQ(memcmp(SpriteSet(c.set) + c.size - 1, &c.last, 8), 0);
        if (c.set < 40) {
            EXPECT_EQ(SpriteSet(c.set) + c.size, SpriteSet(c.set + 1));
        }
    }
    EXPECT_EQ(SpriteSet(0), nullptr);
    EXPECT_EQ(SpriteSet(41), nullptr);
    const SpriteDescriptor status = {160, 40, 36, 8, 1, 0, 0x30, 2}, last = {162, 32, 50, 8, 1, 0, 0x30, 2};
    EXPECT_EQ(memcmp(WordLabelSprite(9), &status, 8), 0);
    EXPECT_EQ(memcmp(WordLabelSprite(30), &last, 8), 0);
    EXPECT_EQ(WordLabelSprite(31), nullptr);
    EXPECT_EQ(WordLabelSprite(-1), nullptr);
}
