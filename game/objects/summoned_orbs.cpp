// The summoned orbs (see summoned_orbs.h).  The counter is the state word
// (+16); an orb's phase round the caster is +18, its target +120, its
// summoner the parent (+108), the caster the owner (+116).
#include "objects/summoned_orbs.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "field/sound_cues.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

enum { UNIT = 4096, ANY_KIND = -1, ORBS = 3, THIRD_TURN = 1365, SUMMONER_MODEL = 57 };
enum { ORB = 127, DEBRIS = 139, TRAIL_SPRITE = 87, SPIRAL_MOTE = 80 };
enum { GROWN_SCALE = 2032, PARTICLE_CALLS = 20, CHASE_CALLS = 39, PHASE_STEP = 128, PULL = 8 };
enum { UPKEEP_MP = 2, UPKEEP_PERIOD = 5, ENEMY_CALLS = 120 };
enum { FIRE = 16, WIND = 17, WATER = 18, EARTH = 19 };   // the orbs' item/spell entries

// Sample/pitch lists at volume 4608; each group's delay the frames to the next.
#define CUE(sample, delay, pitch) {sample, delay, 1, 0, pitch, 4608}
const SoundCue Cues176[] = {CUE(17, 1, 447), CUE(24, 4, 3238), CUE(24, 4, 3408), CUE(24, 4, 3578), CUE(24, 0, 3748)};
const SoundCue Cues177[] = {CUE(17, 1, 447), CUE(33, 5, 724), CUE(33, 5, 767), CUE(33, 5, 809), CUE(33, 5, 852),
                            CUE(33, 5, 894), CUE(33, 5, 937), CUE(33, 5, 979), CUE(33, 0, 1024)};
const SoundCue Cues178[] = {CUE(17, 1, 447), CUE(35, 0, 1619)};
const SoundCue Cues179[] = {CUE(17, 1, 447), CUE(4, 10, 512), CUE(4, 10, 554), CUE(4, 10, 597),
                            CUE(4, 10, 639), CUE(17, 1, 447), CUE(35, 0, 1619)};
#undef CUE
const SoundCue *const SummonerCues[4] = {Cues176, Cues177, Cues178, Cues179};

const AttackShape OrbShape = {0, -60, 60, 100, 0, 120};

void SetScale(ObjectRecord *r, int32_t scale) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)scale; }

// A point within `range` units of the orb in x and z (and y unless on the
// floor).
void PointNear(const ObjectRecord *orb, int32_t range, bool onFloor, int32_t at[3])
{
    at[0] = orb->x + RandomBetween(-range, range) * UNIT;
    at[1] = onFloor ? orb->floorHeight : orb->y + RandomBetween(-range, range) * UNIT;
    at[2] = orb->z + RandomBetween(-range, range) * UNIT;
}

// --- The growth particles, each prepared in the orb's own fields ----------------------------------

// Turned a quarter back: a debris column on the floor within 64 units,
// and a spark flying up from it.
void FireParticles(ObjectRecord *orb)
{
    const ObjectRecord saved = *orb;
    orb->rotY = (int16_t)(orb->rotY - 1024);
    orb->scaleX = 4096, orb->scaleY = 16384, orb->scaleZ = 4096;
    SetColourWord(orb, 0x01000000u);
    orb->animationSet = 30;
    int32_t at[3];
    PointNear(orb, 64, true, at);
    orb->x = at[0], orb->y = at[1], orb->z = at[2];
    SpawnPool2Object(orb, DEBRIS, 0, 1);
    orb->x = saved.x, orb->y = saved.y, orb->z = saved.z;
    orb->gravity = 0x6000;
    const int32_t heading = RandomBelow(4096);
    orb->vx = rsin(heading) * 16, orb->vz = rcos(heading) * 16;
    orb->vy = (30 + RandomBelow(32)) * UNIT;
    SetColourWord(orb, 0x01F0F0F0u);
    orb->scaleX = 6144, orb->scaleY = 384, orb->scaleZ = 31;   // +44: the spark's scale-decay shift
    orb->frame = 1;
    SpawnPool3Object(orb, at, SpriteSet(16), POOL3_SPARK, 0, 1);
    *orb = saved;
}

// A trail sprite drawn toward the orb from `at`: scale 8192, colour 0 with
// draw-mode bit 0, the frame count given.
void TrailSpriteAt(ObjectRecord *orb, const int32_t at[3], int set, int column, int frames)
{
    const ObjectRecord saved = *orb;
    orb->scaleX = orb->scaleY = 8192;
    SetColourWord(orb, 0x01000000u);
    orb->frame = (int16_t)frames;
    SpawnPool3Object(orb, at, SpriteSet(set), TRAIL_SPRITE, 0, column);
    *orb = saved;
}

void WaterParticle(ObjectRecord *orb)
{
    const ObjectRecord saved = *orb;
    orb->scaleX = orb->scaleY = 8192;
    SetColourWord(orb, 0);
    orb->busy = (int16_t)(200 + RandomBelow(128));
    orb->frame = 7;
    orb->rotY = (int16_t)RandomBelow(4096);
    orb->rotZ = (int16_t)RandomBetween(-256, 255);
    SpawnPool3Object(orb, &orb->x, SpriteSet(4), SPIRAL_MOTE, 0, 4);
    *orb = saved;
}

// The element particles of the orb's entry while it grows (none for an
// entry outside 16-19).
void GrowthParticles(ObjectRecord *orb)
{
    const int counter = orb->state;
    int32_t at[3];
    switch (orb->itemEntry) {
    case FIRE:
        if (counter % 4 == 0) FireParticles(orb);
        break;
    case WIND:
        if (counter & 1) {
            PointNear(orb, 256, false, at);
            TrailSpriteAt(orb, at, 7, 2, 4);
        }
        break;
    case WATER:
        if (counter % 4 == 0) WaterParticle(orb);
        break;
    case EARTH:
        if (counter % 4 == 0) {
            PointNear(orb, 128, true, at);
            TrailSpriteAt(orb, at, 3, 3, 7);
        }
        break;
    default:
        break;
    }
}

void Grow(ObjectRecord *orb)
{
    if (orb->state == 0) {
        orb->stoodOn = nullptr;
        SetColourWord(orb, orb->itemEntry == EARTH ? 0x40000000u : 0);
        SetScale(orb, 0);
    }
    if (orb->scaleX >= GROWN_SCALE) {
        Linked(orb->parent)->flags |= ORB_GROWN;
        orb->flags |= ORB_GROWN;
        Linked(orb->owner)->flags &= ~OBJ_HELD;
        orb->vx = orb->vy = orb->vz = 0;
        orb->gravity = 4096;
    } else if (orb->state < PARTICLE_CALLS) {
        GrowthParticles(orb);
    }
    if (orb->red < 240) {
        AddObjectColour(orb, 8, 8, 8);
    }
}

// --- The grown orb ----------------------------------------------------------------------------------

void Release(ObjectRecord *orb)
{
    ReleaseTarget(orb->stoodOn);
    orb->stoodOn = nullptr;
    orb->state = 0;
}

// With a target its chest, marked with the orb; without, a point of the
// circle at the caster's height round the caster.
void Destination(ObjectRecord *orb, int32_t at[3])
{
    if (ObjectRecord *target = orb->stoodOn) {
        ChestOf(target, at);
        MarkTarget(orb, target);
        return;
    }
    const ObjectRecord *owner = Linked(orb->owner);
    const int32_t h = GetActorHeight(owner);
    at[0] = owner->x + rsin(orb->busy) * h;
    at[1] = owner->y + h * UNIT;
    at[2] = owner->z + rcos(orb->busy) * h;
}

void Chase(ObjectRecord *orb)
{
    CopyParentFlags(orb, SPELL_FINISHING);
    if (!orb->stoodOn) {
        orb->stoodOn = NearestOpponent(Linked(orb->owner), (uint32_t)ANY_KIND, 1);
    }
    if (orb->stoodOn && (TargetDropped(orb->stoodOn) || orb->state > CHASE_CALLS)) {
        Release(orb);
    }
    orb->busy = (int16_t)(orb->busy + PHASE_STEP);
    int32_t at[3];
    Destination(orb, at);
    const int32_t dx = (at[0] - orb->x) >> 12, dy = (at[1] - orb->y) >> 12, dz = (at[2] - orb->z) >> 12;
    const int32_t heading = ratan2(dx, dz);
    const int32_t elevation = ratan2(dy, SquareRoot0((uint32_t)(dx * dx + dz * dz)));
    orb->rotY = (int16_t)TurnToward(orb->rotY, heading + 1024, 2);
    SteerToward(orb, heading, elevation, PULL);
    if (ObjectRecord *r = HitTestObject(orb, &OrbShape)) {
        ApplySpellHit(orb, r, 0, 0, 16, 0);
    }
    if (orb->state % 4 == 0) {
        FlashParameters p = {};
        p.velocity[0] = orb->vx, p.velocity[1] = orb->vy, p.velocity[2] = orb->vz;
        p.gravity = orb->gravity;
        p.scale = 6144, p.scaleShift = 31;
        p.colour = 240, p.drawMode = orb->colourFlags;
        p.frames = 4;
        const int32_t at2[3] = {orb->x + rsin(orb->rotY + 1024) * 120 + RandomBetween(-32, 31) * UNIT,
                                orb->y + RandomBetween(-32, 31) * UNIT,
                                orb->z + rcos(orb->rotY + 1024) * 120 + RandomBetween(-32, 31) * UNIT};
        SpawnFlash(orb, p, at2, SpriteSet(7), POOL3_SPARK, orb->spawnParam2, -1);
    }
}

}  // namespace

void Pool1Type177Emitter(ObjectRecord *summoner)
{
    if (IsFinishing(summoner)) {
        EndPoolObject(summoner);
        return;
    }
    if (summoner->state == 0) {
        ObjectRecord *owner = Linked(summoner->owner);
        const int32_t h = GetActorHeight(owner);
        summoner->busy = 0;
        summoner->animationSet = SUMMONER_MODEL;
        summoner->y = summoner->floorHeight + (h + 30) * UNIT;
        int32_t d = summoner->rotY;
        summoner->rotY = (int16_t)(summoner->rotY + 1024);
        const int32_t x = summoner->x, z = summoner->z;
        int spawned = 0;
        for (int k = 0; k < ORBS; k++) {
            summoner->x = x + h / 2 * rsin(d);
            summoner->z = z + h / 2 * rcos(d);
            spawned += SpawnPool2Object(summoner, ORB, summoner->spawnParam2, -1);
            d += THIRD_TURN;
            summoner->busy = (int16_t)(summoner->busy + THIRD_TURN);
        }
        // No orb (pool 2 full) would ever set the grown flag: free the
        // caster and end now rather than hold it until the map load.
        if (spawned == 0) {
            owner->flags &= ~OBJ_HELD;
            EndPoolObject(summoner);
            return;
        }
        QueueSoundCue(SummonerCues[(summoner->type - 176) & 3], &summoner->x);
        owner->flags |= OBJ_HELD;
        summoner->state = 1;
        return;
    }
    if (summoner->flags & ORB_GROWN) {
        ChannelUpkeep(summoner, UPKEEP_MP, UPKEEP_PERIOD, ENEMY_CALLS);
    }
    summoner->state++;
}

void SummonedOrb(ObjectRecord *orb)
{
    if (IsFinishing(orb)) {
        // Let go of a target it still marks, or single-target searches
        // would skip that opponent until the map load.
        if (orb->stoodOn && orb->stoodOn->owner == orb) {
            ReleaseTarget(orb->stoodOn);
        }
        orb->stoodOn = nullptr;
        SetScale(orb, Shrink(orb->scaleX, 2));
        if (orb->scaleX < 8) {
            EndPoolObject(orb);
        }
        return;
    }
    if (orb->flags & ORB_GROWN) {
        Chase(orb);
    } else {
        Grow(orb);
    }
    SetScale(orb, orb->scaleX + ((rsin(orb->state * 256) / 4 - orb->scaleX + 2048) >> 3));
    orb->state++;
}

void OrbDebris(ObjectRecord *debris)
{
    debris->scaleY = (int16_t)Shrink(debris->scaleY, 2);
    if (debris->scaleY < 128) {
        EndPoolObject(debris);
    }
}

void OrbTrailSprite(ObjectRecord *sprite)
{
    const ObjectRecord *orb = Linked(sprite->parent);
    const bool ends = orb->y - sprite->y < UNIT || (orb->flags & OBJ_KNOCKED_OUT);
    sprite->x = Approach(sprite->x, orb->x, 2);
    sprite->y = Approach(sprite->y, orb->y, 2);
    sprite->z = Approach(sprite->z, orb->z, 2);
    if (sprite->red < 224) {
        AddObjectColour(sprite, 32, 32, 32);
    }
    NextSpriteFrame(sprite, sprite->frame);
    if (ends) {
        EndPoolObject(sprite);
    }
}
