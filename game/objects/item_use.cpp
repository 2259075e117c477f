// The item use effect and its fan, icon and fountain pieces (see
// item_use.h).  The counter is the state word (+16), the target +120.
#include "objects/item_use.h"
#include "base/data_block.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "drawing/positional_sound.h"

#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"
#include "party/item_effect_table.h"
#include "console/geometry.h"

namespace {

// Applies an item's effect once and surrounds it with short-lived sprites. ItemUseEffect and
// FanEffect both do their set-up in the call where state is 0, then hand over to FanStep in every
// call, the first included, until it ends them. What they leave behind are pool-3 pieces that run
// on their own state: the fan sprites circle the record in stoodOn, the icon follows owner, and
// the fountain sparks fly free on velocity and gravity. The controllers therefore have to fill
// those links before they spawn anything.
enum { UNIT = 4096, SPARKLE_SET = 1, FAN_SPRITE = 43, USE_ICON = 44, FOUNTAIN_SPARK = 45 };
enum { FAN_CALLS = 24, QUARTER_TURN = 1024, FAN_RADIUS = 50, FAN_HEIGHT = 240, FAN_STEP = 256 };
enum { SPARKS = 6, SIXTH_TURN = 682, SPARK_SPEED = 16, SPARK_GRAVITY = 0x4000 };
enum { USE_SOUND = 47, USE_PITCH = 1619, USE_VOLUME = 16383 };
enum { ICON_POP_CALLS = 11, ICON_FADE_FROM = 32, ICON_END = 40, ICON_SCALE = 4608 };
enum { ITEM_ICON_SHEET = 2 };   // the state data's item icons, one per item entry

void ColourAll(ObjectRecord *r, int c) { SetColour(r, c, c, c); }

// The state data's icon for an item entry, or none (no state data loaded).
SpriteDescriptor *ItemIconSprite(int entry)
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    // Sheet 2 is reached only with the block loaded, its sheet slot filled and at least three
    // sheets listed; otherwise the icon is spawned with a null sprite.
    if (!state || !BlockSlot(state, SLOT_SPRITE_SHEETS) || ITEM_ICON_SHEET >= ListLength(state, SLOT_SPRITE_SHEETS, 4)) {
        return nullptr;
    }
    return (SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, ITEM_ICON_SHEET, 4) + entry;
}

// The fan's step, every call: a sparkle at its position, a quarter turn on;
// it ends after its 24th call.
void FanStep(ObjectRecord *effect)
{
    SpawnPool3Object(effect, &effect->x, SpriteSet(SPARKLE_SET), FAN_SPRITE, effect->spawnParam2, -1);
    effect->rotY = (int16_t)(effect->rotY + QUARTER_TURN);
    effect->state++;
    if (effect->state >= FAN_CALLS) {
        EndPoolObject(effect);
    }
}

void FanLook(ObjectRecord *effect)
{
    ColourAll(effect, 176);
    effect->scaleX = effect->scaleY = 8192;
    PlaySoundAtRecord(effect, USE_SOUND, USE_PITCH, USE_VOLUME);
}

}  // namespace

void SpawnFountainSparks(ObjectRecord *record)
{
    // FountainSpark never sets its own velocity or gravity, so the record has to hold them before
    // each spawn; whatever velocity and gravity it had before are lost.
    record->gravity = SPARK_GRAVITY;
    for (int i = 0; i < SPARKS; i++) {
        record->vx = rsin(record->rotY) * SPARK_SPEED;
        record->vy = SPARK_SPEED * UNIT;
        record->vz = rcos(record->rotY) * SPARK_SPEED;
        SpawnPool3Object(record, &record->x, SpriteSet(SPARKLE_SET), FOUNTAIN_SPARK, record->spawnParam2, -1);
        record->rotY = (int16_t)(record->rotY + SIXTH_TURN);
    }
}

void ItemUseEffect(ObjectRecord *effect)
{
    if (effect->state == 0) {
        ObjectRecord *user = effect->parent;
        effect->owner = user;
        effect->spriteFrame = 0;
        ColourAll(effect, 240);
        effect->scaleX = effect->scaleY = effect->scaleZ = 4096;
        ObjectRecord *target = HitTestForOwner(effect, 0);
        effect->stoodOn = target;
        RunItemEffect(effect->itemEntry, user, target);
        SpawnPool3Object(effect, &effect->x, ItemIconSprite(effect->itemEntry), USE_ICON, 0, 0);
        const int32_t height = GetActorHeight(user) * UNIT;
        // The sparks start at the top of the user, but the fan that follows must start at the
        // base, so the same stored height is added and then taken off again.
        effect->y += height;
        SpawnFountainSparks(effect);
        effect->y -= height;
        FanLook(effect);
    }
    FanStep(effect);
}

void FanEffect(ObjectRecord *effect)
{
    if (effect->state == 0) {
        effect->spriteFrame = 0;
        // With no item target here, the fan circles the parent itself.
        effect->owner = effect->stoodOn = effect->parent;
        effect->scaleZ = 8192;
        FanLook(effect);
    }
    FanStep(effect);
}

void FanSprite(ObjectRecord *sprite)
{
    const ObjectRecord *target = sprite->stoodOn;
    sprite->x = target->x + rsin(sprite->rotY) * FAN_RADIUS;
    // The angle falls from a half turn, so the height starts at 0 and climbs along a sine: about
    // 92 units at state 4 and 170 at state 8.
    sprite->y = target->y + rsin(2048 - sprite->state * 64) * FAN_HEIGHT;
    sprite->z = target->z + rcos(sprite->rotY) * FAN_RADIUS;
    sprite->rotY = (int16_t)(sprite->rotY + FAN_STEP);
    sprite->spriteFrame = (uint8_t)(sprite->state % 3);
    sprite->state++;
    AddObjectColour(sprite, -16, -16, -16);
    // A sprite starting from FanLook's 176 loses 16 a call and ends in its 11th.
    if (sprite->red == 0) {
        EndPoolObject(sprite);
    }
}

void ItemUseIcon(ObjectRecord *icon)
{
    const ObjectRecord *owner = icon->owner;
    icon->x = owner->x;
    icon->y = owner->y + GetActorHeight(owner) * UNIT;
    icon->z = owner->z;
    if (icon->state == 0) {
        ColourAll(icon, 255);
        icon->colourFlags |= 1;
        icon->scaleX = icon->scaleY = icon->scaleZ = 0;
        icon->otBias = -10;
    }
    if (icon->state <= ICON_POP_CALLS) {
        // The scale overshoots and settles: it peaks at 4608 in state 8 and stays near 3830 after
        // state 11.
        icon->scaleX = icon->scaleY = (int16_t)(rsin(icon->state * 128) * ICON_SCALE / 4096);
    }
    if (icon->state >= ICON_FADE_FROM) {
        // e is 255 at state 32 and 31 at state 39. The flag line swaps bit 0 for bit 1 and keeps
        // the higher bits.
        const int e = 1279 - icon->state * 32;
        ColourAll(icon, e & 255);
        icon->colourFlags = (uint8_t)((icon->colourFlags & ~3) | (((e >> 8) | 2) & 3));
    }
    if (icon->state == ICON_END) {
        EndPoolObject(icon);
        return;
    }
    icon->state++;
}

void FountainSpark(ObjectRecord *spark)
{
    if (spark->state == 0) {
        spark->state = 1;
        ColourAll(spark, 240);
        spark->scaleX = spark->scaleY = spark->scaleZ = 4096;
    }
    spark->x += spark->vx;
    spark->y += spark->vy;
    spark->z += spark->vz;
    spark->vx -= (spark->vx >> 8) + (spark->vx >> 3);
    spark->vz -= (spark->vz >> 8) + (spark->vz >> 3);
    const int32_t g = spark->gravity;
    // Gravity and a 1/256 drag in one step: 65536 becomes 48960, then 32449, 16003 and -379, so a
    // spark rises for four calls and then falls.
    spark->vy = spark->vy + (g >> 8) - (spark->vy >> 8) - g;
    spark->spriteFrame = (uint8_t)((spark->spriteFrame + 1) % 3);
    // From 240 in steps of 16, the spark ends in its 15th call.
    if (spark->red != 0) {
        AddObjectColour(spark, -16, -16, -16);
        spark->scaleX = spark->scaleY = (int16_t)(spark->scaleX - spark->scaleX / 8);
    }
    if (spark->red == 0) {
        EndPoolObject(spark);
    }
}
