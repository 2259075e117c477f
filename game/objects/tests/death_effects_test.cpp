// The effect over a dying enemy: how long it holds the enemy, what it
// scatters and plays, the enemy's last frames and colour, and its end.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "core/camera.h"
#include "core/objects.h"
#include "objects/pools.h"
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
        // A damage mark on the enemy, a falling spark a call.
        {85, 46, 7, {{"p1 type 80", 1}, {"p3 type 55", 8}}, {}, false, 128},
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
