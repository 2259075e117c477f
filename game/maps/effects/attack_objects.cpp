// Attack objects: the visible parts of enemy attacks that hurt the party -
// breath puffs, fire sparks, walking fire columns, wisps, boulders and red
// flashes, thrown rocks and flame slabs.
#include "console/geometry.h"
#include "drawing/drawing.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "objects/spell_steps.h"
#include "maps/enemies/enemies.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "party/combat.h"
#include <stdlib.h>

// Moves, draws and ends the enemy attack effects, one step per call. Most routines are state
// machines on r->state: state 0 picks sprites and starting values, later states move the object
// and strike the party, and EndEffect closes it. The record's spare fields are reused with a
// different meaning in each effect; busy is a distance for the puff, an angle for the wisp and a
// countdown for the flash, so read a field only in its own routine's terms. Positions carry 12
// fraction bits, hence the shifts by 12, while reaches and radii are whole units. Angles count
// 4096 to a full turn.
enum : uint32_t { WALL_OR_EDGE = 0x8802 };

// The sprite tables of these attacks: additive, page 16.
static SpriteDescriptor PuffSprites[] = {
    {0, 0, 32, 32, 1, 2, 16, 0}, {32, 0, 32, 32, 1, 2, 16, 0}, {64, 0, 32, 32, 1, 2, 16, 0}, {96, 0, 32, 32, 1, 2, 16, 0},
};
static SpriteDescriptor SparkSprites[] = {
    {0, 32, 16, 16, 1, 2, 16, 0}, {16, 32, 16, 16, 1, 2, 16, 0}, {32, 32, 16, 16, 1, 2, 16, 0},
    {48, 32, 16, 16, 1, 2, 16, 0}, {64, 32, 16, 16, 1, 2, 16, 0},
};
static SpriteDescriptor ColumnSprites[] = {
    {0, 64, 32, 64, 1, 2, 16, 0}, {32, 64, 32, 64, 1, 2, 16, 0}, {64, 64, 32, 64, 1, 2, 16, 0}, {96, 64, 32, 64, 1, 2, 16, 0},
};
static SpriteDescriptor WispSprites[] = {{128, 0, 32, 32, 1, 2, 16, 0}, {160, 0, 32, 32, 1, 2, 16, 0}};
static SpriteDescriptor BoulderSprites[] = {{128, 32, 32, 32, 0, 0, 16, 0}};
static SpriteDescriptor RockSprites[] = {{192, 0, 32, 32, 0, 0, 16, 0}};
static SpriteDescriptor ImpactSprites[] = {
    {192, 32, 32, 32, 1, 2, 16, 0}, {224, 32, 32, 32, 1, 2, 16, 0}, {192, 64, 32, 32, 1, 2, 16, 0},
    {224, 64, 32, 32, 1, 2, 16, 0},
};

// A member that area attacks may strike now: hittable, not busy, not
// under a hit timer.
bool MemberOpen(const ObjectRecord *member)
{
    return EffectCanHitMember(member) && member->busy == 0 && member->hitTimer == 0;
}

// --- Breath puff -------------------------------------------------------------------------------
static const struct {
    uint8_t set, red, green, blue;
    int8_t column;   // -1: the emitter's colour choice
    // fall is the height lost per step in whole units; growth is added to both scales per step.
    int16_t fall, growth;
} PuffMembers[] = {
    {2, 180, 180, 180, -1, 12, 100}, {4, 180, 180, 180, -1, 12, 100}, {24, 180, 180, 180, -1, 12, 100},
    {20, 180, 180, 130, 2, 6, 200},  {22, 180, 180, 130, 2, 6, 200},
};
enum { PUFF_REACH = 80, PUFF_MEMBER_RAISE = 60, PUFF_FRAME_TIME = 5 };

// ResolveAttack with the enemy's attack power (its kind's first derived
// value) lowered by a quarter for this one blow.
void StrikeAtThreeQuarters(ObjectRecord *enemy, ObjectRecord *member)
{
    // All three start as null, so if the lookup gives no kind record the blow still lands, at
    // unchanged power.
    CombatRecord *combat = nullptr;
    uint8_t *entry = nullptr;
    EnemyKindRecord *kind = nullptr;
    GetActorRecords(enemy, &combat, &entry, &kind);
    int16_t kept = kind ? kind->derived[0] : 0;
    // Takes off a quarter, rounded down: 100 becomes 75 and 103 becomes 78.
    if (kind) kind->derived[0] = (int16_t)(kept - (kept >> 2));
    StrikeWith(enemy, member, 16);
    // The record belongs to the enemy kind and not to this one blow, so the old value must go back
    // at once; otherwise each further blow would cut it again.
    if (kind) kind->derived[0] = kept;
}

// Fits the hit callback of BreathHits and makes the puff's owner the attacker, not the puff.
static void StrikeForOwner(ObjectRecord *r, ObjectRecord *member) { StrikeAtThreeQuarters(OrSpare(r->owner), member); }

void BreathPuffAttack(ObjectRecord *r, int mapSet)
{
    // A map set that is not in the table uses row 0.
    int m = 0;
    for (int i = 0; i < (int)(sizeof PuffMembers / sizeof PuffMembers[0]); i++) {
        if (PuffMembers[i].set == mapSet) m = i;
    }
    if (r->state == 0) {
        r->sprite = PuffSprites;
        r->spawnParam2 = 0;
        r->red = PuffMembers[m].red, r->green = PuffMembers[m].green, r->blue = PuffMembers[m].blue;
        r->scaleX = r->scaleY = 1500;
        // These fields hold the starting point here, not a speed: BreathFlightStep measures x and
        // z from it on each step.
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->state = 1;
        r->busy = 0;
        r->work20 = PUFF_FRAME_TIME;
        r->spriteFrame = (uint8_t)(1 + GameRandom() % 3);
        // For a column of -1 the emitter must have left its choice in gravity before the puff's
        // first step.
        r->spawnParam1 = PuffMembers[m].column < 0 ? (uint8_t)r->gravity : (uint8_t)PuffMembers[m].column;
    }
    if (r->state == 1) BreathFlightStep(r, PuffMembers[m].fall, PuffMembers[m].growth);
    // Hits are tested after the move and before state 2 is handled, so a puff that has just met a
    // wall can still strike where it stopped. A true result means the puff has already been ended,
    // so the return avoids ending it twice.
    if (BreathHits(r, PUFF_REACH, StrikeForOwner)) return;
    if (r->state == 2) EndEffect(r);
}

void BreathFlightStep(ObjectRecord *r, int32_t fall, int32_t growth)
{
    // The sine has 12 fraction bits, so multiplying by a distance in whole units gives a position
    // directly. busy grows by 20 a step, which puts the puff 0, 20, 40 and so on from its start.
    r->x = r->vx + rsin(r->rotY) * r->busy;
    r->z = r->vz + rcos(r->rotY) * r->busy;
    r->y -= fall << 12;
    r->scaleX = (int16_t)(r->scaleX + growth);
    r->scaleY = (int16_t)(r->scaleY + growth);
    AddObjectColour(r, -7, -7, -7);
    // Red alone decides the end of the fade; in the PuffMembers rows it is never darker than green
    // or blue.
    if (r->red == 0) r->state = 2;
    ResolveGroundCollision(r);
    if ((r->collision & WALL_OR_EDGE) || r->floorHeight >= r->y) r->state = 2;
    if (--r->work20 == 0) {
        r->work20 = PUFF_FRAME_TIME;
        // Runs 1, 2, 3, 1, so picture 0 of the sheet is not used in flight.
        r->spriteFrame = (uint8_t)(r->spriteFrame % 3 + 1);
    }
    r->busy += 20;
}

// Returns true only when a member blocked from the front, and the puff is then already ended. An
// unblocked hit does not stop the puff, so several members can be struck in one step, including
// ones checked before the member who blocks.
bool BreathHits(ObjectRecord *r, int32_t reach, void (*hit)(ObjectRecord *r, ObjectRecord *member))
{
    for (int n = 0; n < 4; n++) {
        ObjectRecord *member = &PartyRecords[n];
        if (!MemberOpen(member) || DistanceTo(r, member->x, member->y + (PUFF_MEMBER_RAISE << 12), member->z) >= reach) {
            continue;
        }
        if (IsFrontalBlock(member, r->x, r->y, r->z)) {
            EndEffect(r);
            return true;
        }
        hit(r, member);
    }
    return false;
}

// --- Fire spark --------------------------------------------------------------------------------
static const struct {
    uint8_t set, column;
    int16_t volume;
    uint8_t red, greenBlue;
    // Added to all three colours on each step, so a negative value fades the spark.
    int8_t step;
    bool stepAfterFrame;
} SparkMembers[] = {
    {20, 4, 1536, 64, 64, -3, false}, {21, 4, 1536, 64, 64, -3, false}, {22, 4, 1536, 64, 64, -3, false},
    {24, 4, 2048, 64, 64, -3, false}, {4, 10, 1280, 200, 160, -10, true},
};

void FireSparkAttack(ObjectRecord *r, int mapSet)
{
    int m = 0;
    for (int i = 0; i < (int)(sizeof SparkMembers / sizeof SparkMembers[0]); i++) {
        if (SparkMembers[i].set == mapSet) m = i;
    }
    int8_t step = SparkMembers[m].step;
    if (r->state == 0) {
        r->state = 1;
        r->sprite = SparkSprites;
        r->spriteFrame = 1;
        r->spawnParam1 = SparkMembers[m].column;
        r->spawnParam2 = 0;
        r->scaleX = r->scaleY = (int16_t)(2048 + GameRandom() % 512);
        // Sideways speed is -5 to 4 units a step on each axis, and the upward speed below is 5 to
        // 9.
        r->vx = (GameRandom() % 10 - 5) << 12;
        r->vz = (GameRandom() % 10 - 5) << 12;
        r->vy = (5 + GameRandom() % 5) << 12;
        r->busy = 0;
        r->y += 60 << 12;
        r->work20 = (int16_t)(3 + GameRandom() % 4);
        PlaySoundNearListener(r, 11, 512, SparkMembers[m].volume);
        r->red = SparkMembers[m].red;
        r->green = r->blue = SparkMembers[m].greenBlue;
    }
    DamagePartyInRadius(r->x, r->y, r->z, 40, 5, 0);
    if (!SparkMembers[m].stepAfterFrame) AddObjectColour(r, step, step, step);
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    // A picture lasts work20 + 1 steps, 4 to 7. The test below uses the frame before it is raised,
    // so pictures 1, 2 and 3 are shown and the spark ends after 12 to 21 steps.
    if (++r->busy > r->work20) {
        r->scaleX += 256, r->scaleY += 256;
        r->busy = 0;
        if (r->spriteFrame++ > 2) {
            EndEffect(r);
            return;
        }
    }
    if (SparkMembers[m].stepAfterFrame) AddObjectColour(r, step, step, step);
}

// --- Walking fire column -----------------------------------------------------------------------
void Pool3Type249Attack(ObjectRecord *r)
{
    // work20 comes from the spawner as the column's place in line. It sets the first picture, the
    // delay and the size, and only the column at place 0 plays the sound.
    if (r->state == 0) {
        r->flags |= OBJ_HIDDEN;
        r->spriteFrame = (uint8_t)r->work20;
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->state = 1;
        r->sprite = ColumnSprites;
        r->scaleX = r->scaleY = 4096;
        r->spawnParam1 = 2, r->spawnParam2 = 0;
        r->busy = 0;
        r->gravity = 0;
        if (r->work20 == 0) PlaySoundNearListener(r, 33, 512, 6144);
    }
    if (r->state == 1) {
        r->busy++;
        r->savedHeading = 0;
        // Place 0 appears on its first step and place 3 on its seventh, so columns spawned
        // together show up one after another. Walking starts on the step after that.
        if (r->busy > 2 * r->work20) {
            r->state = 2, r->busy = 0, r->work92 = 0;
            r->flags &= ~OBJ_HIDDEN;
        }
    } else if (r->state == 2) {
        r->scaleX = (int16_t)(3800 + 128 * r->work20 + GameRandom() % 512);
        r->scaleY = (int16_t)(3800 + 128 * r->work20 + GameRandom() % 512);
        // vx, vy and vz are the path itself. The swing and the random shake go only into x, y and
        // z, which are rebuilt from the path each step, so they never add up to a drift.
        r->vx += rsin(r->rotY) * 2 * r->work22;
        r->vz += rcos(r->rotY) * 2 * r->work22;
        r->y = r->vy;
        // A path more than 100 units above the view centre sinks by a sixteenth of the difference
        // per step: 160 units above drops by 10.
        if (r->vy - ViewCentre[1] > 100 << 12) r->vy -= (r->vy - ViewCentre[1]) >> 4;
        r->y += 10 * rsin(r->work92);
        // Each factor is cut from 4096 to 64 at most, so their product is again 4096 at most and
        // keeps 12 fraction bits. The swing is therefore up to 10 units.
        r->x = r->vx + 10 * (rcos(r->rotY) >> 6) * (rcos(r->work92) >> 6);
        r->z = r->vz + 10 * (rsin(r->rotY) >> 6) * (rcos(r->work92) >> 6);
        r->x += (GameRandom() % 20 - 10) << 12;
        r->y += (GameRandom() % 20 - 10) << 12;
        r->z += (GameRandom() % 20 - 10) << 12;
        r->work92 = (r->work92 + 300) & 4095;
        r->gravity++;
        // The picture may change from the seventh step with a chance of one in five, and always
        // does by the eleventh.
        if (r->gravity > 10 || (r->gravity > 6 && GameRandom() % 5 == 0)) {
            r->gravity = 0;
            int frame = r->work20 + GameRandom() % 3 - 1;
            // Limits the picture to the four in ColumnSprites: place 3 can draw 4, which becomes
            // 3.
            r->spriteFrame = (uint8_t)(frame < 0 ? 0 : frame > 3 ? 3 : frame);
        }
        // savedHeading is a step counter here. The ground is checked on every fifth step only, so
        // the column can walk a few steps past a wall before it ends.
        if (++r->savedHeading >= 5) {
            r->savedHeading = 0;
            ResolveGroundCollision(r);
            if (r->collision & WALL_OR_EDGE) r->state = 3;
        }
    }
    DamagePartyInRadius(r->x, r->y, r->z, 50, 5, 0);
    if (r->state == 3) EndEffect(r);
}

// --- Wisp, boulder and red flash ---------------------------------------------------------------
enum { WISP, BOULDER, RED_FLASH };

// Rises 8 units a step on a widening spiral around its starting point: busy is the angle, work22
// the turn per step and work92 the radius.
static void Wisp(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = WispSprites;
        r->spawnParam1 = 10, r->spawnParam2 = 0;
        r->state = 1;
        r->spriteFrame = (uint8_t)(GameRandom() % 2);
        r->busy = (int16_t)(GameRandom() % 4096);
        r->work92 = 20 + GameRandom() % 30;
        r->gravity = 0;
        r->scaleX = r->scaleY = 1024;
        r->y += 100 << 12;
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->work22 = (int16_t)(100 + GameRandom() % 50);
        r->red = r->green = r->blue = 128;
    }
    r->x = r->vx + rsin(r->busy) * r->work92;
    r->z = r->vz + rcos(r->busy) * r->work92;
    r->y += 8 << 12;
    r->busy = (int16_t)((r->busy + r->work22) & 4095);
    // Grows from 1024 by 200 a step and reaches the 5000 limit on the twentieth step.
    if (r->scaleX < 5000) r->scaleX = r->scaleY = (int16_t)(r->scaleX + 200 > 5000 ? 5000 : r->scaleX + 200);
    r->work92 += 20 + GameRandom() % 20;
    r->gravity++;
    // Lasts 31 to 51 steps: from the 31st there is a chance of one in fifty per step, and the 51st
    // always ends it.
    if (r->gravity > 50 || (r->gravity > 30 && GameRandom() % 50 == 1)) EndEffect(r);
}

static void Boulder(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = BoulderSprites;
        r->spriteFrame = 0;
        r->spawnParam1 = 2, r->spawnParam2 = 0;
        r->state = 1;
        r->busy = 0;
        r->scaleX = r->scaleY = 3000;
        r->rotY = (int16_t)(r->rotY + GameRandom() % 200 - 100);
        r->y += 120 << 12;
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->gravity = 0;
        r->work22 = 0;
        // gravity is the downward speed, so this negative value is an upward one. It is raised by
        // 10 before each bounce uses it.
        r->work68 = -20;
        r->work92 = 15 + GameRandom() % 10;
        r->flags |= 0x680;
    }
    // Tested before the strikes, so a boulder that has been knocked out hits nobody on its last
    // step.
    if (r->flags & OBJ_KNOCKED_OUT) {
        EndEffect(r);
        return;
    }
    for (int n = 0; n < 4; n++) {
        ObjectRecord *member = &PartyRecords[n];
        if (MemberOpen(member) && DistanceTo(r, member->x, member->y, member->z) < 30) {
            // The blow counts as the parent's. The boulder rolls on after a hit, and MemberOpen
            // leaves a member alone while busy or under a hit timer.
            StrikeWith(OrSpare(r->parent), member, 16);
        }
    }
    int32_t before[2] = {r->x, r->z};
    r->x = r->vx + rsin(r->rotY) * r->busy;
    r->z = r->vz + rcos(r->rotY) * r->busy;
    ResolveGroundCollision(r);
    if (r->collision & WALL_OR_EDGE) {
        // A blocked move is taken back and the ground resolved again, so that collision and floor
        // heights belong to the place where the boulder really stands.
        r->x = before[0], r->z = before[1];
        ResolveGroundCollision(r);
    }
    r->busy = (int16_t)(r->busy + r->work92);
    if (r->work92 < 0) r->work92 = 0;
    r->y -= r->gravity << 12;
    if (r->gravity < 30) r->gravity = (int16_t)(r->gravity + 2 > 30 ? 30 : r->gravity + 2);
    if (r->y < r->floorHeight) {
        // The first landing throws it up at 10, the second leaves speed 0, and the third makes
        // work68 10 and ends it. Each landing also halves the forward speed, 20 to 10 to 5.
        r->work68 += 10;
        r->work92 /= 2;
        if (r->work68 > 0) {
            EndEffect(r);
            return;
        }
        r->y = r->floorHeight;
        r->gravity = (int16_t)r->work68;
    }
}

void RedFlash(ObjectRecord *r)
{
    static const ScreenTint steps[5] = {{250, 100, 100, 1}, {180, 80, 80, 1}, {120, 60, 60, 1}, {80, 30, 30, 1}, {0, 0, 0, 1}};
    if (r->state == 0) {
        r->state = 1;
        r->busy = 15;
    }
    r->busy--;
    // busy 10 down to 6 picks table entries 0 to 4, and the last of them sets the tint back to
    // zero.
    if (r->busy <= 10 && r->busy >= 6) ScreenTintA = steps[10 - r->busy];
    // The blow falls once, on the ninth step. It tests only EffectCanHitMember, so being busy or
    // under a hit timer does not spare a member here as it does with the boulder.
    if (r->busy == 6) {
        for (int n = 0; n < 4; n++) {
            if (EffectCanHitMember(&PartyRecords[n])) HitWrapper(STATUS_BIT06, OrSpare(r->parent), &PartyRecords[n], 0);
        }
    }
    if (r->busy <= 0) EndEffect(r);
}

void Pool3Type224Attack(ObjectRecord *r)
{
    // The boulder is not tested, so it rolls on after its source is gone.
    if ((r->work20 == WISP || r->work20 == RED_FLASH) && EffectSourceGone(r->parent)) {
        EndEffect(r);
        if (r->work20 == RED_FLASH) {
            // A flash cut short never reaches its last table entry, so the tint must be cleared
            // here or the screen would stay coloured.
            ScreenTintA = {0, 0, 0, 1};
            return;
        }
    }
    if (r->work20 == WISP) Wisp(r);
    else if (r->work20 == BOULDER) Boulder(r);
    else if (r->work20 == RED_FLASH) RedFlash(r);
}

// --- Thrown rock -------------------------------------------------------------------------------
enum { ROCK_SPEED = 32, ROCK_FRAMES = 60, ROCK_MEETS_GROUND = 8 };

// Variant A meets the ground from its eighth frame; B stops at the target
// height.
static void ThrownRock(ObjectRecord *r, bool meetsGround)
{
    if (r->state == 0) {
        r->otBias = -20;
        r->state = 1;
        r->sprite = RockSprites;
        r->spawnParam1 = 9, r->spawnParam2 = 0;
        r->y += 180 << 12;
        // Adding 2048 is half a turn: the rock starts 20 units out on the side opposite to rotY
        // and flies that way.
        r->x += rsin(r->rotY + 2048) * 20;
        r->z += rcos(r->rotY + 2048) * 20;
        r->scaleX = r->scaleY = 4096;
        // A target point under 32 units off would divide by zero: the rock
        // then flies level.
        int32_t steps = DistanceTo(r, r->vx, r->vy, r->vz) >> 5;
        // Spreads the height difference over the steps needed at 32 units each: 320 units away
        // gives 10 steps, so a 180 unit drop becomes 18 per step. The distance has to be taken
        // after the start point is shifted above.
        r->work72 = steps ? (r->vy - r->y) / steps : 0;
        // A target higher than the rock would make it climb, so it flies level instead.
        if (r->work72 > 0) r->work72 = 0;
        r->work68 = rsin(r->rotY + 2048) * ROCK_SPEED;
        r->work76 = rcos(r->rotY + 2048) * ROCK_SPEED;
        r->work20 = 0;
        r->spriteFrame = 0;
    }
    if (r->state == 1) {
        r->x += r->work68, r->y += r->work72, r->z += r->work76;
        if (++r->work20 > ROCK_FRAMES) {
            EndEffect(r);
            return;
        }
        if (!meetsGround) {
            if (r->y <= r->vy) r->state = 2;
        } else if (r->work20 == ROCK_MEETS_GROUND) {
            // Until now the rock has ignored the ground. Its floor heights and face slots are set
            // up afresh for where it is now, so that the ResolveGroundCollision calls on later
            // steps start from matching data.
            r->floorHeight = r->floor2Height = r->y;
            EmptyFaceSlots(r);
            if (CollisionMesh) FindModelFacesUnder(CollisionMesh, r, 0);
            ResolveGroundCollision(r);
        } else if (r->work20 > ROCK_MEETS_GROUND) {
            ResolveGroundCollision(r);
            if (r->collision & WALL_OR_EDGE) r->state = 2;
        }
    }
    if (r->state == 2) {
        r->state = 3;
        r->sprite = ImpactSprites;
        r->spawnParam1 = 9;
        r->x += (GameRandom() % 30 - 15) << 12;
        r->y += (GameRandom() % 30 - 15) << 12;
        r->z += (GameRandom() % 30 - 15) << 12;
        r->scaleX = r->scaleY = 4096;
        // work20 counted flight steps until now and must restart, because the impact pictures
        // below are timed by it.
        r->work20 = 0;
        r->spriteFrame = 0;
        PlayMapSlotNearListener(r, 41, 2048, meetsGround ? 768 : 1536);
    } else if (r->state == 3) {
        r->work20++;
        // Adds nothing on steps 1 to 3 and then 1 per step, so the first picture holds, the next
        // two pass quickly and the sixth step ends the effect.
        r->spriteFrame = (uint8_t)(r->spriteFrame + r->work20 / 4);
        if (r->spriteFrame >= 3) {
            EndEffect(r);
            return;
        }
    }
    // Runs in flight and during the impact alike, so the burst hurts as well as the rock.
    DamagePartyInRadius(r->x, r->y, r->z, 40, 1, 0);
}

void Pool3Type241AttackA(ObjectRecord *r) { ThrownRock(r, true); }
void Pool3Type241AttackB(ObjectRecord *r) { ThrownRock(r, false); }

// --- Flame slab --------------------------------------------------------------------------------
enum { SLAB_HALF_WIDTH = 40, SLAB_TOP = 70 };

void Pool2Type254Attack(ObjectRecord *r)
{
    if (r->state == 0) {
        r->spawnParam1 = 9, r->spawnParam2 = 0;
        r->scaleX = 4000;
        r->scaleY = r->scaleZ = 10096;
        r->state = 1;
        r->busy = 30;
        r->rotY += 3072;
        r->animationSet = (uint8_t)(8 + GameRandom() % 4);
    }
    r->busy--;
    // True for three steps, busy 29 to 27: scaleX goes from 4000 to 10000 while the other two drop
    // from 10096 to 4096.
    if (r->busy > 26) {
        r->scaleX += 2000;
        r->scaleY -= 2000, r->scaleZ -= 2000;
    }
    if (r->busy < 10) AddObjectColour(r, -10, -10, -10);
    if (r->busy < 0) {
        EndEffect(r);
        return;
    }
    r->animationSet = (uint8_t)(8 + GameRandom() % 4);
    // The slab hurts only while busy is 29 to 11; once it begins to fade it does no harm.
    if (r->busy <= 10) return;
    for (int n = 0; n < 4; n++) {
        ObjectRecord *member = &PartyRecords[n];
        // Only the x distance and the member's own height are compared, so the slab strikes at any
        // z, and members 70 units up or higher are passed over.
        if (!EffectCanHitMember(member) || member->y >= SLAB_TOP << 12 || member->hitTimer != 0 ||
            abs((member->x - r->x) >> 12) >= SLAB_HALF_WIDTH) {
            continue;
        }
        member->flags |= OBJ_HIT;
        DamageMemberByPercent(member, 5, 0);
        // The running timer fails the test above, so the slab does not hurt the same member on
        // every step.
        member->hitTimer = 60;
    }
}
