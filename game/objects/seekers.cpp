// The homing shots and seekers (see seekers.h).  Target link: stoodOn
// (+120).  The spirit caster counts its living spirits in +22; a swarm
// mote's +18 is its spawn state (only mote 0 hits).
#include "objects/seekers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/sound_cues.h"
#include "objects/pursuit.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/combat.h"
#include "party/hit_tests.h"

namespace {

// Runs four spells through caster records whose spawned pieces do the hitting: a homing shot, an
// orb that fires such shots from over its owner's head, spirits that latch onto a target, and a
// swarm of motes. A spawned child starts as a copy of its parent, so speed, scale, colour and
// model are loaded into the spawning record first. Pursuers link their target in stoodOn and mark
// it, and both are undone as they end. Ending mostly takes two calls: one sets the finishing flag,
// a later one acts on it.
enum { UNIT = 4096, VOLUME = 4608, ANY_KIND = -1, OPPONENTS = 1 };
enum { SHOT_MODEL = 20, ORB_MODEL = 2 };
// These numbers belong to different pools: 100 is a pool 1 type, the others pool 2. The same
// number means another behaviour in another pool, so each must go to its own spawner.
enum { HOMING_SHOT = 109, TURRET_ORB = 110, LATCHING_SPIRIT = 100, ORB_SHELL = 106, LATCH_FLASH = 111 };
enum { ORB_GLOW = 77, SWARM_MOTE = 79, IMPACT_PUFF = 189, SPARK = 191 };
enum { SHOT_STEP = 16, SHOT_PUSH = 16, HIT_TIMER = 16, SHOT_LAST_STATE = 11, TRAIL_ENTRY_WORD = 8 };
enum { SPIRITS = 4, SPIRIT_SEEK_STEP = 16, SPIRIT_WANDER_STEP = 8, SPIRIT_HIT_PHASE = 1 };
enum { MOTES = 8, HOLD_FRAMES = 16 };

// Behind the shot's flight, a quarter turn off its model's heading.
const AttackShape ShotShape = {-1024, -128, 50, 200, 0, 128};
// Shared by the spirits and the motes; changing it alters the reach of both.
const AttackShape SpiritShape = {0, -60, 60, 200, 0, 120};

// On an effect the owner word names the caster, while on a pursued target it holds the pursuer
// (see LetGo).
ObjectRecord *Owner(const ObjectRecord *r) { return Linked(r->owner); }
int32_t FullHeight(const ObjectRecord *r) { return GetActorHeight(r) * UNIT; }
void HoldOwner(ObjectRecord *r) { Owner(r)->flags |= OBJ_HELD; }
void FreeOwner(ObjectRecord *r) { Owner(r)->flags &= ~OBJ_HELD; }
bool DeadOrHidden(const ObjectRecord *r) { return (r->flags & OBJ_KNOCKED_OUT) != 0; }
ObjectRecord *NearestFree(ObjectRecord *r) { return NearestOpponent(Owner(r), (uint32_t)ANY_KIND, OPPONENTS); }

// An ImpactPuff where the record stands.
void Puff(ObjectRecord *r) { SpawnPool3Object(r, &r->x, SpriteSet(4), IMPACT_PUFF, 0, 4); }

// 100 units over the owner's head.
void OverOwner(ObjectRecord *r)
{
    const ObjectRecord *owner = Owner(r);
    FollowAbove(r, owner, 0);
    r->y += FullHeight(owner) + 100 * UNIT;
}

// A Spark shed behind the shot, its own fields put back after the spawn.
void ShedTrailSpark(ObjectRecord *r)
{
    const int32_t vx = r->vx, vy = r->vy, vz = r->vz;
    const int16_t scaleX = r->scaleX, scaleY = r->scaleY, scaleZ = r->scaleZ, bias = r->otBias;
    const uint32_t colour = ColourWord(r);
    r->link = nullptr;
    // rotY is the flight yaw + 1024, so taking off 896 and a random 0-255 leaves the flight yaw
    // +128 to -127. The pitch gets the same spread around a half turn (2048), which throws the
    // spark backwards; its vertical speed is then cut to an eighth.
    int32_t yaw = r->rotY - (GameRandom() & 255) - 896;
    int32_t pitch = r->rotZ - (GameRandom() & 255) + 2176;
    LongVector v;
    RotateByAngles(&v, yaw, pitch, 32);
    r->vx = v.x, r->vy = v.y >> 3, r->vz = v.z;
    r->scaleX = r->scaleY = 0xC00;
    r->scaleZ = 3;   // the spark's shrink shift
    SetColourWord(r, 0x808080);
    r->frame = 1;
    SpawnPool3Object(r, &r->x, SpriteSet(14), SPARK, r->spawnParam2, -1);
    r->vx = vx, r->vy = vy, r->vz = vz;
    r->scaleX = scaleX, r->scaleY = scaleY, r->scaleZ = scaleZ, r->otBias = bias;
    SetColourWord(r, colour);
}

// The shot ends: its target (when it has one) let go.
void EndShot(ObjectRecord *r)
{
    // The target is let go first: otherwise its owner word would go on naming an ended record,
    // whose slot a later spawn can take.
    DropTarget(r);
    EndRecord(r);
}

}  // namespace

void HomingShotCaster(ObjectRecord *r)
{
    r->y += HalfHeight(Owner(r));
    ObjectRecord *target = NearestFree(r);
    SetColourWord(r, 0xF0F0F0);
    r->scaleX = 0xC00, r->scaleY = 0x800, r->scaleZ = 2048;
    if (target) {
        LaunchAtTarget(r, target);
    } else {
        // rsin and rcos give 4096 for 1.0, so an untargeted shot starts at 64 units a call along
        // the caster's facing, against 32 from LaunchAtTarget. The heading then gets the quarter
        // turn that SpellHomingShot takes off again.
        r->vx = 64 * rsin(r->rotY), r->vy = 0, r->vz = 64 * rcos(r->rotY);
        r->rotY = (int16_t)(r->rotY + 1024);
    }
    r->animationSet = SHOT_MODEL;
    SpawnPool2Object(r, HOMING_SHOT, r->spawnParam2, -1);
    EndRecord(r);
}

void SpellHomingShot(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->flags |= OBJ_HELD;
        PlaySoundAtRecord(r, 18, 1024, VOLUME);
    }
    r->renderBits |= 6;
    Aim aim = {r->rotY - 1024, r->rotZ};   // straight on
    if (!HasTarget(r)) {
        // Only calls without a target count. From state 1 the shot ends on the 11th of them, when
        // the count reaches 12, with neither hit nor puff.
        if (++r->state > SHOT_LAST_STATE) {
            EndRecord(r);
            return;
        }
    } else if (TargetDropped(r->stoodOn)) {
        DropTarget(r);
    } else {
        MarkTarget(r, r->stoodOn);
        aim = AimAtChest(r, r->stoodOn);
    }
    SteerToward(r, aim.yaw, aim.pitch, SHOT_STEP);
    // The angles are taken afresh from the velocity, so a shot that loses its target flies on
    // along its real course and a hit pushes that way.
    FaceMotion(r);
    if (r->itemEntry == TRAIL_ENTRY_WORD && r->itemTable == 0) {
        ShedTrailSpark(r);
    }
    CollisionStep(r);
    GroundClamp(r);
    if (!DeadOrHidden(r) && Clear(r)) {
        ObjectRecord *hit = HitTestObject(r, &ShotShape);
        if (!hit) {
            return;
        }
        ApplySpellHit(r, hit, r->rotY - 1024, SHOT_PUSH, HIT_TIMER, 0);
        PlaySoundAtRecord(r, 11, 2048, VOLUME);
        EndShot(r);
        return;
    }
    Puff(r);
    EndShot(r);
}

void TurretOrbCaster(ObjectRecord *r)
{
    // Tested before the upkeep, so a caster marked as finishing during one call still stands until
    // its next, which gives TurretOrb time to copy the flag.
    if (IsFinishing(r)) {
        FreeOwner(r);
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        HoldOwner(r);
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->animationSet = ORB_MODEL;
        SpawnPool2Object(r, TURRET_ORB, r->spawnParam2, -1);
    }
    ChannelUpkeep(r, 6, 20, 120);
    r->state++;
}

void TurretOrb(ObjectRecord *r)
{
    r->renderBits |= 6;
    if (IsFinishing(r)) {
        int16_t s = (int16_t)Shrink(r->scaleX, 2);
        r->scaleX = r->scaleY = r->scaleZ = s;
        if (s < 128) {
            EndRecord(r);
        }
        return;
    }
    r->flags |= OBJ_HELD;
    CopyParentFlags(r, SPELL_FINISHING);
    r->scaleX = r->scaleY = r->scaleZ = (int16_t)Approach(r->scaleX, 4096, 2);
    // Closes a quarter of the gap to 128 each call: after a shot's white flash 255 goes to 223,
    // then 199. From below, the shift rounds the step to 0 at 125, and the grey stays there.
    int grey = r->red + ((128 - r->red) >> 2);
    r->red = r->green = r->blue = (uint8_t)grey;
    const ObjectRecord *owner = Owner(r);
    r->x = Approach(r->x, owner->x, 2);
    r->y = Approach(r->y, owner->y + FullHeight(owner) + 100 * UNIT, 2);
    r->z = Approach(r->z, owner->z, 2);
    ObjectRecord *target = NearestFree(r);
    // No timer limits the fire: each call in which NearestFree finds a target launches a shot.
    if (target) {
        // The shot is spawned from the orb: its own angles and model word kept.
        const int16_t rotX = r->rotX, rotY = r->rotY, rotZ = r->rotZ;
        const uint8_t model = r->animationSet, type = r->type, entry = r->itemEntry, table = r->itemTable;
        SetColourWord(r, 0xF0F0F0);
        r->scaleX = 0x800, r->scaleY = 0x600, r->scaleZ = 1536;
        LaunchAtTarget(r, target);
        r->animationSet = SHOT_MODEL;
        SpawnPool2Object(r, HOMING_SHOT, r->spawnParam2, -1);
        r->rotX = rotX, r->rotY = rotY, r->rotZ = rotZ;
        r->animationSet = model, r->type = type, r->itemEntry = entry, r->itemTable = table;
        SetColourWord(r, 0xFFFFFF);
        // Back to three quarters of full size, so the orb visibly kicks and then grows toward 4096
        // again.
        r->scaleX = r->scaleY = 0xC00, r->scaleZ = 3072;
    }
    if (DeadOrHidden(r)) {
        SetFinishing(r);
    }
}

void SpiritSwarmCaster(ObjectRecord *r)
{
    if (r->state == 0) {
        HoldOwner(r);
        r->stoodOn = nullptr;
        r->y += HalfHeight(Owner(r));
        r->work22 = 0;
        for (int i = 0; i < SPIRITS; i++) {
            // The spawner answers 1 or 0, so the count holds only spirits that really exist. With
            // the pool full it stays 0 and the caster ends on its next call.
            r->work22 = (int16_t)(r->work22 + SpawnPool1Object(r, LATCHING_SPIRIT, 0, -1));
        }
        RequestAmbientColour(196, 196, 196, 2);
        PlaySoundAtRecord(r, 44, 809, VOLUME);
    } else {
        // The owner stays held until the last spirit has taken itself off the count, even once the
        // spell is finishing.
        if (r->work22 == 0) {
            EndRecord(r);
            FreeOwner(r);
            RequestAmbientMode(0);
            return;
        }
        if (!IsFinishing(r)) {
            ChannelUpkeep(r, 1, 10, 120);
        }
    }
    if (IsOwnerDisabled(r)) {
        SetFinishing(r);
    }
    r->state++;
}

// Latched: a hit on the target every 8 frames from a point beside it.
static void LatchedSpirit(ObjectRecord *r)
{
    ObjectRecord *target = Linked(r->stoodOn);
    if (TargetDropped(target)) {
        SetFinishing(r);
        return;
    }
    // The state waits at 1 until the spirit latches, so the first latched call hits at once and
    // the next hits come at states 9 and 17.
    if ((r->state & 7) == SPIRIT_HIT_PHASE) {
        int32_t angle = GameRandom() & 4095;
        int32_t units = GameRandom() & 0x4F;
        r->x = target->x, r->y = target->y, r->z = target->z;
        MoveAlong(r, units, angle);
        r->animationSet = 0;
        SpawnPool2Object(r, LATCH_FLASH, r->spawnParam2, -1);
        ApplySpellHit(r, target, 0, 0, HIT_TIMER, 0);
        QueueSoundCue(SpellCueList(2), &r->x);
    }
    r->state++;
}

void LatchingSpirit(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= 6;
        r->state = 1;
        r->flags |= OBJ_HELD;
        r->otBias = -20;
        SpawnPool3Object(r, &r->x, SpriteSet(13), ORB_GLOW, r->spawnParam2, -1);
        r->busy = 4096;   // the shell's size to reach
        SpawnPool2Object(r, ORB_SHELL, r->spawnParam2, -1);
        r->vx = r->vy = r->vz = 0;
    }
    if (IsFinishing(r)) {
        // The one place where a spirit leaves the count. Every way of ending must pass through
        // here, or the caster would wait for ever with its owner held.
        ObjectRecord *caster = Linked(r->parent);
        caster->work22 = (int16_t)(caster->work22 - 1);
        DropTarget(r);
        EndRecord(r);
        return;
    }
    CopyParentFlags(r, SPELL_FINISHING);
    if (DeadOrHidden(r)) {
        SetFinishing(r);
    }
    if (r->flags & OBJ_HIT) {
        LatchedSpirit(r);
        return;
    }
    ObjectRecord *target = HasTarget(r) ? r->stoodOn : NearestFree(r);
    int32_t dx, dy, dz, step;
    if (target) {
        if (TargetDropped(target)) {
            ReleaseTarget(target);
            SetFinishing(r);
        }
        r->stoodOn = target;
        MarkTarget(r, target);
        dx = (target->x - r->x) >> 12, dz = (target->z - r->z) >> 12;
        dy = GetActorHeight(target) / 2 + ((target->y - r->y) >> 12);
        step = SPIRIT_SEEK_STEP;
    } else {
        const ObjectRecord *owner = Owner(r);
        // With nobody to chase, the spirit wanders toward a new random point each call, -256 to
        // 255 units from the owner on both ground axes and 100 above its head.
        dx = (GameRandom() & 511) + ((owner->x - r->x) >> 12) - 256;
        dz = (GameRandom() & 511) + ((owner->z - r->z) >> 12) - 256;
        dy = GetActorHeight(owner) + ((owner->y - r->y) >> 12) + 100;
        step = SPIRIT_WANDER_STEP;
    }
    Aim aim = AimAt(dx, dy, dz);
    SteerToward(r, aim.yaw, aim.pitch, step);
    CollisionStep(r);
    GroundClamp(r);
    if (Clear(r)) {
        // The test's answer serves only as a yes or no: the latch and the hit mark go to the
        // pursued target, whichever record the shape met.
        if (target && HitTestObject(r, &SpiritShape)) {
            r->flags |= SPELL_SECOND_STAGE | OBJ_HIT;   // latched; its shell and glow shrink away
            target->hitTimer = HIT_TIMER;
            target->flags |= OBJ_HIT;
        }
        return;
    }
    Puff(r);
    if (target) {
        ReleaseTarget(target);
    }
    // Not ended here, so that the next call's finishing branch lowers the caster's count.
    SetFinishing(r);
}

void SwarmCaster(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        DropTarget(r);
        EndRecord(r);
        return;
    }
    ObjectRecord *owner = Owner(r);
    if (r->state == 0) {
        HoldOwner(r);
        r->stoodOn = nullptr;
        r->flags |= OBJ_HELD;
        r->scaleX = r->scaleY = 0x1800;
        SetColourWord(r, 0x808080);
        PlaySoundAtRecord(r, 3, 256, VOLUME);
    }
    // One mote a call for states 0-7, each copying its number from busy. They rise from the
    // owner's floor, -128 to 127 units off on each ground axis, and the upkeep starts only after
    // the eighth.
    if (r->state < MOTES) {
        r->busy = r->state;
        int32_t at[3];
        at[0] = owner->x + ((GameRandom() & 255) - 128) * UNIT;
        at[1] = owner->floorHeight;
        at[2] = owner->z + ((GameRandom() & 255) - 128) * UNIT;
        SpawnPool3Object(r, at, SpriteSet(3), SWARM_MOTE, r->spawnParam2, -1);
        OverOwner(r);
        r->state++;
        return;
    }
    // For states 8-15 the swarm hangs where it is while the owner may already move; the chase
    // begins at 16.
    if (r->state < HOLD_FRAMES) {
        FreeOwner(r);
    } else {
        ObjectRecord *target = HasTarget(r) ? r->stoodOn : NearestFree(r);
        if (target && TargetDropped(target)) {
            ReleaseTarget(target);
            // Cleared so that the next call searches again; for this call the swarm goes back over
            // its owner.
            r->stoodOn = nullptr;
            target = nullptr;
        }
        if (target) {
            r->stoodOn = target;
            MarkTarget(r, target);
            int32_t chest[3];
            ChestOf(target, chest);
            r->x = Approach(r->x, chest[0], 3);
            r->y = Approach(r->y, chest[1], 3);
            r->z = Approach(r->z, chest[2], 3);
        } else {
            OverOwner(r);
        }
        CollisionStep(r);
        GroundClamp(r);
        if (DeadOrHidden(r) || Blocked(r) || IsOwnerDisabled(r)) {
            SetFinishing(r);
        }
    }
    ChannelUpkeep(r, 4, 20, 120);
    r->state++;
}

void SwarmMote(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        r->busy++;
        r->scaleX = r->scaleY = (int16_t)Shrink(r->scaleX, 2);
        if (r->scaleX < 256) {
            EndRecord(r);
        }
        return;
    }
    if (++r->spriteFrame == 7) {
        r->spriteFrame = 0;
    }
    const ObjectRecord *parent = Linked(r->parent);
    int32_t *at[3] = {&r->x, &r->y, &r->z};
    const int32_t to[3] = {parent->x, parent->y, parent->z};
    // Each axis aims at the caster record's position plus a fresh -64 to 63 units every call, so
    // the motes swirl loosely around the point that SwarmCaster moves.
    for (int i = 0; i < 3; i++) {
        *at[i] = Approach(*at[i], to[i] + ((GameRandom() & 127) - 64) * UNIT, 2);
    }
    CopyParentFlags(r, SPELL_FINISHING | SPELL_SECOND_STAGE);
    // One mote does the hitting for all eight, so a target is not struck eight times over; the
    // caster has no hit test of its own.
    if (r->busy == 0) {
        ObjectRecord *hit = HitTestObject(r, &SpiritShape);
        if (hit) {
            ApplySpellHit(r, hit, 0, 0, HIT_TIMER, 0);
            r->stoodOn = hit;
            PlaySoundAtRecord(r, 14, 512, VOLUME);
        }
    }
}
