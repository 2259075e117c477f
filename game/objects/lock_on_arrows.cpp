// The lock-on arrows (see lock_on_arrows.h).
//
// Caster: flags 0x1000000 (an arrow has faded in: search), 0x2 (locked:
// the arrows fly), 0x4 (release: every stuck arrow lets go); +120 the
// locked opponent; +18 the struggle count, +20 the arrows stuck, +22 the
// arrows living; state the frames before the lock, after it 0, then 1 once
// the finisher is sent.
// Arrow: +18 frames to wait after the lock (1, 3 ... 23), +20 its number
// k (1 to 12), flags 0x2 (fly, from the caster) and 0x4 (stuck); +68 to
// +76 its offset from the target while stuck.
// Finisher: flags 0x1000000 (launched) and 0x1 (it has hit).
#include "objects/lock_on_arrows.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/field.h"
#include "field/sound_cues.h"
#include "objects/pursuit.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/combat.h"
#include "party/hit_tests.h"
#include "party/status.h"

namespace {

// Runs a spell in which a ring of arrows locks on to one opponent, sticks in it and opens the way
// for a killing arrow. The three record types talk through the caster: arrows raise its search
// flag and its count of hits, the caster passes its target and lock flag back, and the release
// flag tells every arrow to let go. The caster ends only when its count of living arrows reaches 0
// or its search fails, so each arrow must take itself off that count exactly once. The caster also
// holds its owner from the raising of the ring until it finishes.
enum { UNIT = 4096, VOLUME = 4608, ARROW_MODEL = 20, LOCK_ON_ARROW = 135, FINISHER_ARROW = 136, SPARK = 191 };
// RELEASE and STUCK share one bit without clashing, because RELEASE is kept on the caster and
// STUCK on an arrow. LOCKED has the same bit on both, which lets an arrow copy it straight over.
enum : uint32_t { SEARCHING = 0x1000000u, LOCKED = 0x2u, RELEASE = 0x4u, STUCK = 0x4u, FINISHER_HIT = 0x1u };
enum : uint32_t { LAUNCHED = 0x1000000u, STRUGGLE_BUTTONS = 0xF0u };
enum { ARROWS = 12, RING_STEP = 341, MOST_POOL2_IN_USE = 108, SEARCH_FRAMES = 60, AIM_FRAMES = 60 };
enum { SHAKES_PER_ARROW = 5, FINISHER_LAST_STATE = 11, ARROW_STEP = 16, FINISHER_SPEED = 128, INSTANT_KILL = 47 };

const AttackShape ArrowShape = {-1024, -128, 50, 200, 0, 128};

ObjectRecord *Owner(const ObjectRecord *r) { return Linked(r->owner); }
// Tests the knocked-out flag alone.
bool DeadOrHidden(const ObjectRecord *r) { return (r->flags & OBJ_KNOCKED_OUT) != 0; }

// Scale y and z shrunk by a quarter; true (and ended) below 8.
bool ShrinkAway(ObjectRecord *r)
{
    // scaleX is left alone, so a dying arrow thins out but keeps its length. After a true result
    // the record has ended and must not be used.
    r->scaleY = (int16_t)Shrink(r->scaleY, 2);
    r->scaleZ = (int16_t)Shrink(r->scaleZ, 2);
    if (r->scaleY < 8) {
        EndRecord(r);
        return true;
    }
    return false;
}

// Twelve arrows in a ring of radius the owner's height round the caster,
// each waiting two frames longer than the one before.
void RaiseArrows(ObjectRecord *r)
{
    ObjectRecord *owner = Owner(r);
    owner->flags |= OBJ_HELD;
    r->renderBits |= 6;
    r->otBias = -64;
    // Arrows must start without a target, since having one is what marks them as able to let go.
    r->stoodOn = nullptr;
    int32_t h = GetActorHeight(owner);
    r->rotZ = (int16_t)(r->rotZ - 256);
    r->rotY = (int16_t)(r->rotY + 1024);
    r->y += (h + 30) * UNIT;
    SetColourWord(r, 0);
    r->scaleX = r->scaleY = r->scaleZ = 0;
    // The caster serves as the pattern for its arrows, so busy and work20 hold the next arrow's
    // wait and number here: arrow k waits 2k - 1 frames.
    r->busy = 1, r->work20 = 1;
    r->animationSet = ARROW_MODEL;
    const int32_t x = r->x, z = r->z;
    for (int i = 0; i < ARROWS; i++) {
        r->x = x, r->z = z;
        // The models lie a quarter turn from their flight direction, so 1024 comes off rotY
        // wherever a yaw is needed and goes back on when a yaw is stored.
        MoveAlong(r, h, r->rotY - 1024);
        LongVector v;
        RotateByAngles(&v, r->rotY - 1024, r->rotZ, 128);
        r->vx = v.x, r->vy = v.y, r->vz = v.z;
        SpawnPool2Object(r, LOCK_ON_ARROW, r->spawnParam2, -1);
        r->rotY = (int16_t)(r->rotY + RING_STEP);
        r->busy = (int16_t)(r->busy + 2);
        r->work20++;
    }
    r->x = x, r->z = z;
    // From here the same fields are the caster's own counts. Left as they were, work20 would read
    // 13 arrows stuck before one had flown.
    r->work22 = ARROWS, r->busy = 0, r->work20 = 0;
    QueueSoundCue(SpellCueList(6), &r->x);
}

// Six sparks bursting from the finisher; its own velocity, scale and
// colour put back after.
void KillSparks(ObjectRecord *r)
{
    // The finisher is the pattern for the sparks and is still flying, so what the loop overwrites
    // here must survive it.
    const int32_t vx = r->vx, vy = r->vy, vz = r->vz;
    const int16_t scaleX = r->scaleX, scaleY = r->scaleY, scaleZ = r->scaleZ;
    const uint32_t colour = ColourWord(r);
    for (int i = 0; i < 6; i++) {
        int32_t angle = GameRandom() & 4095;
        int32_t up = (GameRandom() & 31) + 30;
        r->vx = 32 * rsin(angle), r->vy = up * UNIT, r->vz = 32 * rcos(angle);
        r->gravity = 0x6000;
        SetColourWord(r, 0x1F0F0F0);
        r->scaleX = 0x2000, r->scaleY = 0x0200, r->scaleZ = 31;
        r->frame = 1;
        SpawnPool3Object(r, &r->x, SpriteSet(12) + GameRandom() % 3, SPARK, 0, 12);
    }
    r->vx = vx, r->vy = vy, r->vz = vz;
    r->scaleX = scaleX, r->scaleY = scaleY, r->scaleZ = scaleZ;
    SetColourWord(r, colour);
}

}  // namespace

void LockOnArrowCaster(ObjectRecord *r)
{
    ObjectRecord *owner = Owner(r);
    if (IsFinishing(r)) {
        owner->flags &= ~OBJ_HELD;
        DropTarget(r);
        EndRecord(r);
        return;
    }
    if (r->flags & LOCKED) {
        ObjectRecord *target = Linked(r->stoodOn);
        if (r->work20 != 0) {
            // State keeps the finisher from being sent twice. The caster takes the finisher's
            // starting look and heading first: unlit, at scale 0, over the owner.
            if (r->state == 0 && r->work20 == ARROWS) {
                r->state = 1;
                r->scaleX = r->scaleY = r->scaleZ = 0;
                SetColourWord(r, 0);
                r->x = owner->x, r->z = owner->z;
                r->rotY = owner->rotY;
                r->rotZ = 1024;
                SpawnPool2Object(r, FINISHER_ARROW, r->spawnParam2, -1);
            }
            const PadEventRecord *pad = (r->flags & OBJ_HITTABLE) ? StrugglePad(target) : nullptr;
            // One press counts per frame, up to five for each arrow that has stuck. With three in,
            // the count stops at 15, so presses cannot be saved up against later arrows.
            if (pad && (pad->pressed & STRUGGLE_BUTTONS) && r->busy < r->work20 * SHAKES_PER_ARROW) {
                r->busy++;
            }
        }
        if (TargetDropped(target) || DeadOrHidden(owner)) {
            r->flags |= RELEASE;
        }
        if (r->work22 == 0) {
            SetFinishing(r);
        }
        return;
    }
    if (r->state == 0) {
        // Checked before the ring is raised, while the owner is not yet held, so the record can
        // end with nothing to undo.
        if (Pool2FreeSlots[0] > MOST_POOL2_IN_USE) {
            EndRecord(r);
            return;
        }
        RaiseArrows(r);
    }
    r->state++;
    if (r->flags & SEARCHING) {
        ObjectRecord *target = NearestOpponent(owner, LOCK_ON_KINDS, 1);
        if (target) {
            r->stoodOn = target;
            MarkTarget(r, target);
            // State has counted search frames until now; from the lock on, 0 means the finisher
            // has not been sent.
            r->state = 0;
            r->flags |= LOCKED;
            return;
        }
    }
    if (r->state >= SEARCH_FRAMES || DeadOrHidden(owner)) {
        SetFinishing(r);
    }
}

void LockOnArrow(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        ShrinkAway(r);
        return;
    }
    ObjectRecord *caster = Linked(r->parent);
    if (DeadOrHidden(r)) {
        caster->flags |= RELEASE;
        // 60 is 12 x 5, enough to free every stuck arrow and to call off a finisher that is still
        // aiming.
        caster->busy = 60;
    }
    // An arrow lets go on a general release or once the struggle count reaches five times its own
    // number: arrow 3 falls at 15. Clearing stoodOn keeps the count of living arrows from dropping
    // twice for one arrow.
    if ((HasTarget(r) && (caster->flags & RELEASE)) ||
        (caster->busy >= SHAKES_PER_ARROW * r->work20 && (r->flags & STUCK))) {
        r->stoodOn = nullptr;
        r->flags &= ~STUCK;
        caster->work22--;
    }
    if (HasTarget(r) && (r->flags & STUCK)) {
        const ObjectRecord *target = r->stoodOn;
        r->x = target->x + r->work68, r->y = target->y + r->work72, r->z = target->z + r->work76;
        return;
    }
    if (!(r->flags & LOCKED)) {
        r->scaleX = (int16_t)Approach(r->scaleX, 2048, 2);
        r->scaleY = (int16_t)Approach(r->scaleY, 2048, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, 2048, 2);
        r->flags |= caster->flags & (SPELL_FINISHING | LOCKED);
        if (caster->flags & LOCKED) {
            r->stoodOn = caster->stoodOn;
        }
        if (IsFinishing(r)) {
            caster->work22--;
        }
        // At 16 a call from black, the arrow reaches 240 after 15 calls and opens the caster's
        // search in the next.
        if (ColourWord(r) > 239 * 0x010101u) {
            caster->flags |= SEARCHING;
        } else {
            SetColourWord(r, ColourWord(r) + 16 * 0x010101u);
        }
        return;
    }
    if (r->busy != 0) {
        // A wait of 1 runs out in this same call, so the first arrow leaves at once and the rest
        // follow two frames apart.
        if (--r->busy != 0) {
            return;
        }
        PlaySoundAtRecord(r, 18, 1959, VOLUME);
    }
    if (r->state == 0) {
        r->state = 1;
        r->flags |= OBJ_HELD;
    }
    ObjectRecord *target = HasTarget(r) ? r->stoodOn : nullptr;
    // Without a target the arrow keeps its present heading while it stretches and fades.
    Aim aim = {r->rotY - 1024, r->rotZ};
    if (target) {
        aim = AimAtChest(r, target);
    } else {
        if (ColourWord(r) != 0) {
            FadeBy(r, 16);
        }
        r->scaleX = (int16_t)Approach(r->scaleX, 20480, 2);
        if (ShrinkAway(r)) {
            return;
        }
    }
    SteerToward(r, aim.yaw, aim.pitch, ARROW_STEP);
    FaceMotion(r);
    if (!target || HitTestObject(r, &ArrowShape) != target) {
        return;   // only its own target counts
    }
    ResolveSpellAttack(Owner(r), target, r->itemTable, r->itemEntry, 0);
    target->hitTimer = 1;
    target->flags |= OBJ_HIT;
    caster->work20++;
    // The offset is taken at the moment of impact, so the arrow stays where it struck as the
    // target moves.
    r->work68 = r->x - target->x, r->work72 = r->y - target->y, r->work76 = r->z - target->z;
    AmbientSet.current[0] = 255;
    r->flags |= STUCK;
    PlaySoundAtRecord(r, 46, 3238, VOLUME);
}

void FinisherArrow(ObjectRecord *r)
{
    if (DeadOrHidden(r) || IsFinishing(r)) {
        ShrinkAway(r);
        return;
    }
    ObjectRecord *caster = Linked(r->parent);
    ObjectRecord *target = Linked(r->stoodOn);
    if (!(r->flags & LAUNCHED)) {
        r->flags |= OBJ_HELD;
        Aim aim = AimAtChest(r, target);
        r->rotY = (int16_t)TurnToward(r->rotY, aim.yaw + 1024, 3);
        r->rotZ = (int16_t)TurnToward(r->rotZ, aim.pitch, 3);
        r->scaleX = (int16_t)Approach(r->scaleX, 8192, 2);
        r->scaleY = (int16_t)Approach(r->scaleY, 4096, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, 4096, 2);
        BrightenUpTo(r, 16, 240);
        if (++r->state < AIM_FRAMES) {
            // True from a count of 60, when the twelfth arrow has been shaken off too.
            if (caster->busy / SHAKES_PER_ARROW > 11) {
                SetFinishing(r);
            }
        } else {
            r->state = 0;
            r->flags |= LAUNCHED;
        }
        return;
    }
    // After the hit the finisher stops homing and flies straight on through.
    Aim aim = {r->rotY - 1024, r->rotZ};
    if (!(r->flags & FINISHER_HIT)) {
        aim = AimAtChest(r, target);
        r->rotY = (int16_t)(aim.yaw + 1024);
        r->rotZ = (int16_t)aim.pitch;
    }
    LongVector v;
    RotateByAngles(&v, aim.yaw, aim.pitch, FINISHER_SPEED);
    r->vx = v.x, r->vy = v.y, r->vz = v.z;
    r->x += v.x, r->y += v.y, r->z += v.z;
    // An empty target link must not pass for a hit.
    if (HitTestObject(r, &ArrowShape) == target && target != &NullObjectRecord) {
        r->flags |= FINISHER_HIT;
        ObjectRecord *owner = Owner(r);
        // The status effect is given the owner, not the arrow, so the owner has to carry the
        // arrow's item words first.
        owner->itemEntry = r->itemEntry, owner->itemTable = r->itemTable;
        if (StatusEffectTable[INSTANT_KILL](owner, target, 0) == 0) {
            KillSparks(r);
        }
        target->hitTimer = 1;
        caster->flags |= RELEASE;
        AmbientSet.current[0] = 128, AmbientSet.current[1] = 0, AmbientSet.current[2] = 0;
    }
    // Thirteen flying calls at 128 units cover 1664 units. Releasing here as well covers a miss,
    // which would otherwise leave the arrows stuck and the caster waiting.
    if (r->state > FINISHER_LAST_STATE) {
        caster->flags |= RELEASE;
        EndRecord(r);
        return;
    }
    r->state++;
}
