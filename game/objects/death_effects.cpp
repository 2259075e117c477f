// The effect that plays over a dying enemy (pool-1 types 81-85): it holds
// the enemy's own routine (suspended flag) while it shows animation 2 to its
// last frame and scatters particles over a spread that matches the enemy's
// size; when it ends the enemy's update runs again and ends the dead enemy.
#include "objects/death_effects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/random.h"
#include "field/field_services.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"

namespace {

enum { DEATH_ANIMATION = 2, PARTY_SPREAD = 150 };
enum { SETTING_UP = 0, RUNNING = 1, BURSTING = 2 };
enum { RISING_SPARK = 51, DRIFTING_SPARK = 52, STILL_SPARK = 53, BURST_SPARK = 54, FALLING_SPARK = 55, SHELL = 56,
       SHARD = 90, DAMAGE_MARK = 80 };
// Type 83's second phase: its burst comes at step 10, its end after 14.
enum { BURST_STEP = 10, BURST_SPARKS = 11, LAST_BURST_STEP = 14 };

struct Sound {
    int16_t sample, pitch, volume;
};

struct DeathKind {
    int16_t countdown;      // the countdown is this plus a number below 5
    bool halfSumSpread;     // else the mean of the three sizes
    bool noShadow;
    int16_t colourStep;     // on the enemy, each call
    Sound setUp;            // sample 0: none
};

const DeathKind Kinds[5] = {
    {15, false, true, -10, {0, 0, 0}},         // 81
    {15, false, true, -15, {31, 1024, 2560}},  // 82
    {6, false, false, 0, {32, 2048, 2560}},    // 83
    {15, true, true, 0, {37, 1024, 2560}},     // 84
    {6, false, false, 0, {0, 0, 0}},           // 85
};

void Sparks(ObjectRecord *effect, int type, int n)
{
    for (int i = 0; i < n; i++) {
        SpawnPool3Object(effect, &effect->x, nullptr, type, 0, -1);
    }
}

void PlayNear(ObjectRecord *effect, const Sound &s)
{
    if (s.sample) {
        PlaySoundNearListener(effect, s.sample, s.pitch, s.volume);
    }
}

int16_t Spread(const ObjectRecord *enemy, bool halfSum)
{
    if (enemy->flags & OBJ_PARTY_SIDE) {
        return PARTY_SPREAD;
    }
    int32_t sum = BodySizeSum(enemy);
    return (int16_t)(halfSum ? sum / 2 : sum / 3);
}

void SetUp(ObjectRecord *effect, ObjectRecord *enemy, const DeathKind &k)
{
    effect->busy = (int16_t)(k.countdown + GameRandom() % 5);
    enemy->spawnParam1 = 0;
    enemy->frame = 0;
    effect->work20 = Spread(enemy, k.halfSumSpread);
    effect->work22 = 0;
    PlayNear(effect, k.setUp);
    if (effect->type == 84) {
        Sparks(effect, SHELL, 4);
        for (int i = 0; i < 6; i++) {
            SpawnPool2Object(effect, SHARD, 0, -1);
        }
    } else if (effect->type == 85) {
        SpawnPool1Object(enemy, DAMAGE_MARK, 0, -1);
    }
    effect->state = RUNNING;
}

// What the type scatters in a running call, before the countdown steps.
void Scatter(ObjectRecord *effect, ObjectRecord *enemy, const DeathKind &k)
{
    bool odd = effect->work22 & 1;
    switch (effect->type) {
    case 81:
        if (effect->work22 == 0) PlayNear(effect, {33, 809, 4096});
        if (effect->work22 == 1) PlayNear(effect, {35, 1024, 2560});
        if (odd) Sparks(effect, RISING_SPARK, 1);
        break;
    case 82: Sparks(effect, DRIFTING_SPARK, 1); break;
    case 83: Sparks(effect, STILL_SPARK, 1); break;
    case 84:
        if (odd) Sparks(effect, SHELL, 2);
        break;
    default: Sparks(effect, FALLING_SPARK, 1); break;
    }
    if (k.colourStep) {
        AddObjectColour(enemy, k.colourStep, k.colourStep, k.colourStep);
    }
}

// The enemy shows animation 2 to its last frame, one frame every second call.
void StepEnemyFrame(ObjectRecord *effect, ObjectRecord *enemy)
{
    bool step = effect->type == 85 ? (effect->busy & 1) : (effect->work22 & 1);
    if (step && enemy->frame < MotionFrameCount(enemy) - 1) {
        enemy->frame++;
    }
}

void Finish(ObjectRecord *effect, ObjectRecord *enemy)
{
    enemy->flags &= ~(uint32_t)OBJ_SKIP;
    EndPoolObject(effect);
}

}  // namespace

int32_t BodySizeSum(const ObjectRecord *enemy)
{
    const int16_t *size = GetActorBody(enemy);
    return size[0] + size[1] + size[2];
}

void EnemyDeathEffect(ObjectRecord *effect)
{
    ObjectRecord *enemy = effect->parent;
    const DeathKind &k = Kinds[effect->type - 81];
    effect->x = enemy->x, effect->y = enemy->y, effect->z = enemy->z;
    enemy->animation = DEATH_ANIMATION;
    enemy->flags |= OBJ_SKIP | (k.noShadow ? OBJ_NO_SHADOW : 0);
    if (effect->state == SETTING_UP) {
        SetUp(effect, enemy, k);
    }
    StepEnemyFrame(effect, enemy);
    if (effect->state == RUNNING) {
        Scatter(effect, enemy, k);
        if (--effect->busy < 0) {
            if (effect->type != 83) {
                Finish(effect, enemy);
                return;
            }
            // Type 83's burst starts in the same call: +18 counts its steps up.
            effect->state = BURSTING;
            effect->busy = 0;
        }
    }
    if (effect->state == BURSTING) {
        if (++effect->busy == BURST_STEP) {
            Sparks(effect, BURST_SPARK, BURST_SPARKS);
            PlayNear(effect, {37, 1024, 2560});
        }
        if (effect->busy > LAST_BURST_STEP) {
            Finish(effect, enemy);
            return;
        }
    }
    effect->work22++;
}
