// The effect over a dying enemy: how long it holds the enemy, what it
// scatters and plays, the enemy's last frames and colour, and its end.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "field/camera.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include <math.h>
#include <map>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Animation 2 of the enemy's set: 5 frames.
uint8_t Motion[0x20];
uint32_t MotionTable[1];

struct Seen {
    std::map<std::string, int> spawns;   // "p3 type 51" -> count
    std::vector<std::string> sounds;     // "frame sample pitch volume"
    int endFrame = -1;                   // the frame the effect was freed in
};

Seen Watch(int frames)
{
    KitRunFrames(frames);
    Seen seen;
    for (const std::string &line : KitTrace({"spawn", "sound", "free"})) {
        int frame, pool, slot, type, sample, pitch, volume;
        char what[12];
        if (sscanf(line.c_str(), "%d %11s", &frame, what) != 2) continue;
        if (sscanf(line.c_str(), "%*d spawn p%d:%d type %d", &pool, &slot, &type) == 3) {
            if (pool == 1 && slot == 0) continue;   // the effect itself
            seen.spawns["p" + std::to_string(pool) + " type " + std::to_string(type)]++;
        } else if (sscanf(line.c_str(), "%*d sound p1:0 sample %d pitch %d volume %d", &sample, &pitch, &volume) == 3) {
            seen.sounds.push_back(std::to_string(frame) + " " + std::to_string(sample) + " " + std::to_string(pitch) +
                                  " " + std::to_string(volume));
        } else if (line == std::to_string(frame) + " free p1:0" && seen.endFrame < 0) {
            seen.endFrame = frame;
        }
    }
    return seen;
}

// The listener at the origin; animation 2 of 5 frames.
class DeathEffects : public ::testing::Test {
protected:
    int32_t listener[3] = {0, 0, 0};
    int32_t *savedListener = ListenerPointer;
    uint32_t *savedSets = AnimationSetTable;
    ObjectRecord *Dying(int z)
    {
        KitReset(1);
        ListenerPointer = listener;
        *(uint16_t *)(Motion + 0x16) = 5;
        MotionTable[0] = (uint32_t)(uintptr_t)Motion;
        AnimationSetTable = MotionTable;
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 0, 0, 0, z);
        enemy->flags |= OBJ_KNOCKED_OUT;
        return enemy;
    }
    void TearDown() override
    {
        ListenerPointer = savedListener;
        AnimationSetTable = savedSets;
    }
};

}  // namespace

// Seed 1: the set-up draws 41 first, so the countdown is the base + 1.  The
// kit's enemy measures 40 x 60 x 40: mean size 46, half the sum 70.  Sounds
// are traced at twice the volume given (near the listener).
TEST_F(DeathEffects, EachKindHoldsTheEnemyScattersAndLetsItGo)
{
    struct Case {
        int type;
        int spread;
        int endFrame;    // countdown c: calls 0..c (type 83: then 14 burst steps)
        std::map<std::string, int> spawns;
        std::vector<std::string> sounds;
        bool noShadow;
        int colour;      // the enemy's colour at the end, from 128
    } cases[] = {
        // 16: 17 calls; a rising spark on the odd ones (8); -10 a call.
        {81, 46, 16, {{"p3 type 51", 8}}, {"0 33 809 8192", "1 35 1024 5120"}, true, 0},
        {82, 46, 16, {{"p3 type 52", 17}}, {"0 31 1024 5120"}, true, 0},
        // 7: 8 calls of still sparks; the burst in its 10th step (frame 16),
        // the end after the 14th.
        {83, 46, 21, {{"p3 type 53", 8}, {"p3 type 54", 11}}, {"0 32 2048 5120", "16 37 1024 5120"}, false, 128},
        // Four shells and six shards at once, two shells on the odd calls.
        {84, 70, 16, {{"p3 type 56", 4 + 16}, {"p2 type 90", 6}}, {"0 37 1024 5120"}, true, 128},
        // A damage mark on the enemy, a falling spark a call.  The mark
        // takes the enemy's animation 2 for its damage: countdown 2, three
        // sparks.
        {85, 46, 7, {{"p1 type 80", 1}, {"p3 type 50", 3}, {"p3 type 55", 8}}, {}, false, 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ObjectRecord *enemy = Dying(100);
        enemy->red = enemy->green = enemy->blue = 128;
        enemy->spawnParam1 = 9;
        enemy->animation = 5, enemy->frame = 7;
        ASSERT_TRUE(KitSpawn(1, enemy, c.type));
        ObjectRecord *effect = &Pool1Records[0];

        KitRunFrames(1);
        EXPECT_EQ(effect->work20, c.spread);
        EXPECT_EQ(enemy->animation, 2);
        EXPECT_EQ(enemy->spawnParam1, 0);
        EXPECT_EQ(enemy->flags & OBJ_SKIP, (uint32_t)OBJ_SKIP) << "held while the effect plays";
        EXPECT_EQ(!!(enemy->flags & OBJ_NO_SHADOW), c.noShadow);

        Seen seen = Watch(40);
        EXPECT_EQ(seen.endFrame, c.endFrame);
        EXPECT_EQ(seen.spawns, c.spawns);
        EXPECT_EQ(seen.sounds, c.sounds);
        EXPECT_EQ(enemy->flags & OBJ_SKIP, 0u) << "let go at the end";
        EXPECT_EQ(enemy->frame, 4) << "animation 2's last frame, and no further";
        EXPECT_EQ(enemy->red, c.colour);
        EXPECT_EQ(enemy->blue, c.colour);
    }
}

// Far from the listener the effect plays silently and runs the same course.
TEST_F(DeathEffects, NoSoundFarFromTheListener)
{
    ASSERT_TRUE(KitSpawn(1, Dying(2000), 81));
    Seen seen = Watch(40);
    EXPECT_EQ(seen.endFrame, 16);
    EXPECT_TRUE(seen.sounds.empty());
}

// The particles and pieces the effects scatter, each spawned from a parent
// at the origin (floor height 16 units) and called directly until it ends.
// Seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962,
// 24464, 5705, 28145, ...: the set-up draws them in the order its fields
// are listed; the set-up call is also the first step.  Positions in whole
// units; a sphere row (radius > 0) checks the distance from the start
// instead of the place.
namespace {

const int U = 4096;

struct ParticleCase {
    const char *what;
    int pool, type, spread, kind, percent;
    int x, y, z;              // after the first call (sphere rows: the start's height)
    int radius;               // sphere rows: the distance after the first call
    int scaleX;
    int red, green, blue;
    int row, column;
    int frame;                // sprite frame, or the model number of a pool-2 piece
    int calls;                // the call that ends it
};

ObjectRecord *SpawnFrom(ObjectRecord *parent, int pool, int type)
{
    int32_t at[3] = {parent->x, parent->y, parent->z};
    bool spawned = pool == 2 ? SpawnPool2Object(parent, type, 0, -1) : SpawnPool3Object(parent, at, nullptr, type, 0, -1);
    if (!spawned) return nullptr;
    ObjectRecord *records = pool == 2 ? Pool2Records : Pool3Records;
    int capacity = pool == 2 ? POOL2_CAPACITY : POOL3_CAPACITY;
    for (int i = 0; i < capacity; i++) {
        if ((records[i].flags & OBJ_ACTIVE) && records[i].type == type) return &records[i];
    }
    return nullptr;
}

}  // namespace

TEST(EffectParticles, EachTypeFromItsSetUpToItsEnd)
{
    const ParticleCase cases[] = {
        // scale 2500 + 41; x 18467 % 23 - 11 = 10, z 6334 % 23 - 11 = -2, y
        // 26500 % 46 = 4; frame time 1 + 1: a frame every 2 calls, past 6
        // in call 14; colour 128 - 4; palette column kind 2 + 4, row 1.
        {"damage spark", 3, 50, 46, 2, 0, 10, 4, -2, 0, 2541, 124, 124, 124, 1, 6, 0, 14},
        // Spread -1: every draw modulo -1 is 0, so 0 - (-1 >> 2) = +1 across.
        {"damage spark, no spread", 3, 50, -1, 2, 0, 1, 0, 1, 0, 2541, 124, 124, 124, 1, 6, 0, 14},
        // scale 3072 + 41, +46 + 80 a call; rise 1 + 1 = 2 (y + 2048 raw:
        // checked apart); colour 32 + 9, 60 + 0, 64 + 19, then -2, -1, -2;
        // life 25 + 4 = 29: below 0 in call 30.
        {"rising spark", 3, 51, 46, 0, 0, 0, 0, 0, 0, 3239, 39, 59, 81, 2, 0, 1, 30},
        // modulus 23, quarter 11: x 18 - 11 = 7, z 21 - 11 = 10, y 9 + 8;
        // colour 160 - 2; frame time 2 + 0.
        {"drifting spark", 3, 52, 46, 0, 0, 7, 17, 10, 0, 3000, 158, 158, 158, 2, 0, 0, 14},
        // modulus 24: x 17 - 11 = 6, z 11 - 11 = 0, y 22, no rise.
        {"still spark", 3, 53, 46, 0, 0, 6, 22, 0, 0, 3000, 158, 158, 158, 2, 0, 0, 14},
        // start 23 up; angles 41 and 2083, radius 23 (growth 8 + 4); scale
        // 3072 + 900 + 50; colour 219, 224, 228 less the fade 9 + 0: red 0
        // in call 25; a frame every call (1 + 0).
        {"burst spark", 3, 54, 46, 0, 0, 0, 23, 0, 23, 4022, 210, 215, 219, 15, 1, 1, 25},
        // velocity x 41 % 5 - 2 = -1, z 18467 % 5 - 2 = 0, y 2 + 6334 % 2 = 2;
        // start 11 up, so y 13; y velocity 2 - k below -10 in call 13.
        {"falling spark", 3, 55, 46, 0, 0, -1, 13, 0, 0, 4096, 160, 160, 160, 12, 0, 0, 13},
        // scales 3072 + 41 + 700 - 300; start 17 up, radius 35; colour 200 +
        // 18, 18, 22 less 30 a call: all 0 in call 8.
        {"shell", 3, 56, 70, 0, 0, 0, 17, 0, 35, 3513, 188, 188, 192, 13, 1, 0, 8},
        // scales 700 + 41 - 100 a call: below 0 in call 8; colour 24464 %
        // 200, 5705 % 50, 28145 % 50, +10 a call; model 18.
        {"shard", 2, 90, 70, 0, 0, 0, 17, 0, 35, 641, 74, 15, 55, 3, 1, 18, 8},
        // percent 50: colour 150 + 34, 0, 69; 80 units around the spawn
        // point at floor height, rise 10: y 26; from call 9 -10 a call: 219
        // is 0 after 22 of them, in call 30.
        {"heal sparkle", 3, 59, 0, 0, 50, 0, 26, 0, 80, 4541, 184, 150, 219, 6, 0, 0, 30},
        // percent 100 keeps the parent's 128: 0 after 13 fades, call 21.
        {"heal sparkle, full", 3, 59, 0, 0, 100, 0, 26, 0, 80, 4541, 128, 128, 128, 6, 0, 0, 21},
        // scale x 400 + 41; at floor height; steps 4, 6 + 0, 6 + 1; delay
        // 4: calls 1-4 wait, 5-23 brighten (green 114), 24 sets the second
        // delay 5 + 8, 25-37 wait, from 38 -6, -3, -6 a call: green 0 in
        // call 75.  After the first call: still black.
        {"heal ring", 2, 89, 0, 0, 0, 0, 16, 0, 0, 441, 0, 0, 0, 3, 1, 0, 75},
    };
    for (const ParticleCase &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset(1);
        ObjectRecord parent = {};
        parent.flags = OBJ_ACTIVE | OBJ_POOL;
        parent.work20 = (int16_t)c.spread;
        parent.work22 = (int16_t)c.kind;
        parent.frame = (int16_t)c.percent;
        parent.red = parent.green = parent.blue = 128;
        parent.floorHeight = 16 * U;
        parent.scaleX = parent.scaleY = parent.scaleZ = 4096;
        ObjectRecord *r = SpawnFrom(&parent, c.pool, c.type);
        ASSERT_TRUE(r);
        const ObjectRoutine *table = c.pool == 2 ? GlobalPoolTypeTable2 : GlobalPoolTypeTable3;
        table[c.type](r);
        if (c.radius) {
            int32_t cx = c.type == 59 ? 0 : r->work68, cy = c.type == 59 ? r->y : r->work72;
            int32_t cz = c.type == 59 ? 0 : r->work76;
            EXPECT_EQ(cy, c.y * U);
            double dx = (r->x - cx) / (double)U, dy = (r->y - cy) / (double)U, dz = (r->z - cz) / (double)U;
            EXPECT_NEAR(sqrt(dx * dx + dy * dy + dz * dz), c.radius, 0.5);
        } else if (c.type == 51) {
            EXPECT_EQ(r->y, 2048);
        } else {
            EXPECT_EQ(r->x, c.x * U);
            EXPECT_EQ(r->y, c.y * U);
            EXPECT_EQ(r->z, c.z * U);
        }
        EXPECT_EQ(r->scaleX, c.scaleX);
        EXPECT_EQ(r->red, c.red);
        EXPECT_EQ(r->green, c.green);
        EXPECT_EQ(r->blue, c.blue);
        EXPECT_EQ(r->spawnParam2, c.row);
        EXPECT_EQ(r->spawnParam1, c.column);
        EXPECT_EQ(c.pool == 2 ? r->animationSet : r->spriteFrame, c.frame);
        if (c.pool == 3) {
            // Each set's first picture: set 25 for 50-53, 31, 32, 30, 17.
            const struct {
                int type, u, v, width;
            } first[] = {{50, 192, 184, 23}, {51, 192, 184, 23}, {52, 192, 184, 23}, {53, 192, 184, 23},
                         {54, 240, 8, 15},   {55, 216, 208, 15}, {56, 0, 168, 23},   {59, 0, 0, 8}};
            ASSERT_TRUE(r->sprite) << "a sprite set";
            for (const auto &f : first) {
                if (f.type != c.type) continue;
                EXPECT_EQ(r->sprite[0].u, f.u);
                EXPECT_EQ(r->sprite[0].v, f.v);
                EXPECT_EQ(r->sprite[0].width, f.width);
            }
        }
        int calls = 1;
        while ((r->flags & OBJ_ACTIVE) && calls < 200) {
            table[c.type](r);
            calls++;
        }
        EXPECT_EQ(calls, c.calls);
    }
}
