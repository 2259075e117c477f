// The thrown, dropped and close attacks (see thrown_attacks.h).  The
// counter is the state word (+16), the target +120; a weight's target scale
// is +18, a stuck shot's offset from its record +68 to +76.
#include "objects/thrown_attacks.h"
#include "base/object_helpers.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/grid_queries.h"
#include "field/sound_cues.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/combat.h"
#include "party/hit_tests.h"
#include "party/status.h"

namespace {

// Launches attacks that carry their own motion and lets them find and hurt a target. A starter
// fills in its own record, spawns the moving object from it and ends; the rain stays and spawns
// again at intervals. The moving object is then called repeatedly: it moves, looks for the ground
// or a touched record, applies a blow or a status, and ends. Progress lives in the record's flags
// and state word, while stoodOn ties a shot or weight to its target. FoundFlag is shared with the
// hit tests, so it is read straight after the search.
enum { UNIT = 4096, ANY_KIND = -1 };
enum { SHOT = 82, WEIGHT = 126, SLIDE_WAVE = 40, TOUCH_BLAST = 186 };
enum { PUFF_SET = 4, WEIGHT_FLASH_SET = 4, WAVE_SET = 40, TRAIL_SET = 14 };
enum { SHOT_SUB_STEPS = 8, SHOT_STUCK_CALLS = 20, SHOT_TURN = 32 };
enum { WEIGHT_HEIGHT = 300, WEIGHT_MODEL = 49, WEIGHT_GRAVITY = 0x6000, WEIGHT_LANDED = 0x2 };
enum { STATUS_SQUASH = 20, SQUASH_HIT_TIMER = 40, RAIN_PERIOD = 8 };
enum : uint32_t { LANDED_BITS = 0x802, OVER_NOTHING = 0xA000, FIRST_STEPS_DROPPED = 0x700, SHOT_GONE = 0x60000000 };

const AttackShape ShotShape = {-1024, -128, 50, 50, 0, 128};
const AttackShape WaveShape = {0, -50, 50, 100, 0, 100};

void EndAt(ObjectRecord *r) { EndPoolObject(r); }

// On the floor: the collision word has none of 0xA000, and 0x802 or y at
// or below the floor.
bool Landed(const ObjectRecord *r)
{
    // Heights grow upwards, and both y and floorHeight carry 12 fraction bits. The 0xA000 bits
    // veto the landing even when y is already under the floor.
    return !(r->collision & OVER_NOTHING) && ((r->collision & LANDED_BITS) || r->y <= r->floorHeight);
}

void PuffAt(ObjectRecord *r)
{
    SpawnPool3Object(r, &r->x, SpriteSet(PUFF_SET), POOL3_IMPACT_PUFF, 0, 4);
}

// --- The thrown shot ------------------------------------------------------------------------------

void Stuck(ObjectRecord *shot)
{
    // Blinks by hiding the shot on odd counts, and ends it at 20. The end test is an equality, so
    // the counter has to enter below 20; Fly leaves it alone.
    shot->state++;
    if (shot->state & 1) {
        shot->flags |= OBJ_HIDDEN;
    } else {
        shot->flags &= ~OBJ_HIDDEN;
    }
    if (ObjectRecord *in = shot->stoodOn) {
        // The offset is along the world axes, so the shot follows the record's position but does
        // not swing round when the record turns.
        shot->x = in->x + shot->work68, shot->y = in->y + shot->work72, shot->z = in->z + shot->work76;
    }
    if (shot->state == SHOT_STUCK_CALLS) {
        EndAt(shot);
    }
}

void StickIn(ObjectRecord *shot, ObjectRecord *in)
{
    // Setting SHOT_STUCK makes ThrownShot call Stuck instead of Fly from the next call on. stoodOn
    // changes meaning here, from the steering target to the record carrying the shot; null means
    // the floor, and the shot then stays where it is.
    shot->flags = (shot->flags & ~OBJ_HELD) | SHOT_STUCK;
    shot->stoodOn = in;
    if (in) {
        shot->work68 = shot->x - in->x, shot->work72 = shot->y - in->y, shot->work76 = shot->z - in->z;
    }
}

void Steer(ObjectRecord *shot)
{
    const ObjectRecord *target = shot->stoodOn;
    // Whole units are used because the squares of values with 12 fraction bits would overflow 32
    // bits.
    const int32_t vx = shot->vx >> 12, vz = shot->vz >> 12;
    const int32_t speed = SquareRoot0((uint32_t)(vx * vx + vz * vz));
    const int32_t a = ratan2(target->x - shot->x, target->z - shot->z);
    // rotY is the flight heading plus 1024, a quarter turn. With rotY 1024 (heading 0) and the
    // target at 100, (100 - 1024 - 1024) & 4095 is 2148, so the shot turns by +32 towards it.
    // There is no dead zone: an aligned shot also turns by 32 and corrects itself on a later call.
    shot->rotY = (int16_t)(shot->rotY + (((a - 1024 - shot->rotY) & 4095) < 2048 ? -SHOT_TURN : SHOT_TURN));
    // The sine table's 4096 stands for 1, so multiplying by a speed in whole units gives the 12
    // fraction bits back.
    shot->vx = rsin(shot->rotY - 1024) * speed;
    shot->vz = rcos(shot->rotY - 1024) * speed;
}

// Eight collision sub-steps; only the last one's bits 0x700 count.
void SubSteps(ObjectRecord *shot)
{
    uint32_t collision = 0;
    for (int i = 0; i < SHOT_SUB_STEPS; i++) {
        shot->x += shot->vx >> 3, shot->y += shot->vy >> 3, shot->z += shot->vz >> 3;
        ResolveGroundCollision(shot);
        // The landing bits 0x802 and the veto bits 0xA000 lie outside 0x700, so one seen in any
        // sub-step reaches Landed through the combined word.
        collision |= i < SHOT_SUB_STEPS - 1 ? shot->collision & ~FIRST_STEPS_DROPPED : shot->collision;
    }
    shot->collision = collision;
}

void Fly(ObjectRecord *shot)
{
    shot->flags = (shot->flags & ~0x800u) | SHOT_MARK;
    if (shot->stoodOn) {
        Steer(shot);
    }
    // An eighth of the horizontal speed is lost per call. This follows Steer, which rebuilds vx
    // and vz from the current speed.
    shot->vx -= shot->vx >> 3, shot->vz -= shot->vz >> 3;
    const int32_t g = shot->gravity;
    // This amounts to seven eighths of (vy - g), so the fall levels off near 7 * g. With gravity
    // 0x7FFF that is about 56 units a call.
    shot->vy = shot->vy + (g >> 3) - (shot->vy >> 3) - g;
    shot->flags &= ~OBJ_FALLEN;
    const int32_t x0 = shot->x, y0 = shot->y, z0 = shot->z;
    SubSteps(shot);
    const int32_t dx = shot->x - x0, dy = shot->y - y0, dz = shot->z - z0;
    // The heading comes from the distance really covered, not from the velocity, so a shot
    // deflected by a collision points along its new path.
    shot->rotY = (int16_t)(ratan2(dx, dz) + 1024);
    const int32_t dh = SquareRoot0((uint32_t)((dx >> 12) * (dx >> 12) + (dz >> 12) * (dz >> 12)));
    shot->rotZ = (int16_t)Approach(shot->rotZ, ratan2(dy >> 12, dh), 2);
    // Landing is tested first and returns, so a shot that reaches the floor hits nobody in the
    // same call.
    if (Landed(shot)) {
        shot->y = shot->y > shot->floorHeight ? shot->y : shot->floorHeight;
        StickIn(shot, nullptr);
        PuffAt(shot);
        return;
    }
    if (ObjectRecord *r = HitTestObjectTouch(shot, &ShotShape)) {
        // A record can be returned with FoundFlag clear. The shot then sticks in it without a
        // blow, push or hit sound.
        if (FoundFlag) {
            ResolveAttack(Linked(shot->owner), r);
            r->vx += rsin(shot->rotY - 1024) * 16;
            r->vz += rcos(shot->rotY - 1024) * 16;
            // The grid and party searches pass over a record until this timer is back at 0.
            r->hitTimer = 16;
            r->flags |= OBJ_HIT;
            PlaySoundAtRecord(shot, 3, 1024, 6144);
        }
        StickIn(shot, r);
    }
}

// --- The weight ---------------------------------------------------------------------------------

// Six world flashes within 32 units, 32 units out along a random heading
// and 32 up.
void WeightFlashes(ObjectRecord *weight)
{
    for (int i = 0; i < 6; i++) {
        FlashParameters p = {};
        const int32_t heading = RandomBelow(4096);
        p.velocity[0] = rsin(heading) * 32, p.velocity[1] = 32 * UNIT, p.velocity[2] = rcos(heading) * 32;
        p.decayShift = 3;
        p.scale = 8192, p.targetScale = 12288, p.approachShift = 3;
        p.frames = 7;
        p.colour = 96, p.drawMode = 1;
        p.scaleShift = 31;
        const int32_t at[3] = {weight->x + RandomBetween(-32, 32) * UNIT, weight->y,
                               weight->z + RandomBetween(-32, 32) * UNIT};
        SpawnFlash(weight, p, at, SpriteSet(WEIGHT_FLASH_SET), POOL3_FLASH, 0, 3);
    }
}

const SoundCue WeightCues[] = {{2, 5, 1, 0, 1024, 4608}, {2, 0, 1, 0, 1364, 4608}};

void WeightFalls(ObjectRecord *weight, ObjectRecord *target)
{
    // State 0 marks the first call of the fall, when the target is marked and the sound starts.
    if (weight->state == 0) {
        MarkTarget(weight, target);
        PlaySoundAtRecord(weight, 22, 1024, 4608);
        weight->state = 1;
    }
    // The scale grows from the 0 set by StillWeight towards the size that PlaceWeight stored in
    // busy.
    weight->scaleX = (int16_t)Approach(weight->scaleX, weight->busy, 2);
    weight->scaleY = (int16_t)Approach(weight->scaleY, weight->busy, 2);
    weight->scaleZ = (int16_t)Approach(weight->scaleZ, weight->busy, 2);
    ApplyObjectMotion(weight);
    if (weight->y >= target->y) {
        return;
    }
    weight->y = target->y;
    weight->flags |= WEIGHT_LANDED;
    // WeightSettles reuses the state word as its own counter and needs it to start at 0.
    weight->state = 0;
    ObjectRecord *owner = Linked(weight->owner);
    // The effect receives the owner and not the weight, so the owner has to carry the weight's
    // item before the call.
    owner->itemEntry = weight->itemEntry, owner->itemTable = weight->itemTable;
    // Nonzero means the status was refused. WEIGHT_REFUSED then keeps DropWeight out of
    // WeightSettles, as the target was never flattened.
    if (StatusEffectTable[STATUS_SQUASH](owner, target, 0) != 0) {
        weight->flags |= WEIGHT_REFUSED;
    } else {
        target->hitTimer = SQUASH_HIT_TIMER;
        // With 4096 as normal size, the target becomes one and a half times as wide and has no
        // height; WeightSettles brings it back.
        target->scaleX = 6144, target->scaleY = 0, target->scaleZ = 6144;
        WeightFlashes(weight);
        QueueSoundCue(WeightCues, &weight->x);
        SetViewOffsetNearListener(weight, 999, 8, 999);
    }
    PlaySoundAtRecord(weight, 34, 2048, 4608);
}

// Applied: a wobble, then from counter 40 the weight shrinks and the
// target's scale springs back; the shake dies away meanwhile.
bool WeightSettles(ObjectRecord *weight, ObjectRecord *target)
{
    // The sine repeats every 16 calls and is at most 4096 >> 5 = 128, so the weight swings both
    // ways.
    weight->rotY = (int16_t)(weight->rotY + (rsin(weight->state * 256) >> 5));
    if (weight->state >= 40) {
        weight->scaleX = (int16_t)Shrink(weight->scaleX, 2);
        weight->scaleY = (int16_t)Shrink(weight->scaleY, 2);
        weight->scaleZ = (int16_t)Shrink(weight->scaleZ, 2);
        target->scaleX = (int16_t)Approach(target->scaleX, 4096, 2);
        target->scaleY = (int16_t)Approach(target->scaleY, 4096, 2);
        target->scaleZ = target->scaleX;
        // scaleX comes down from 6144, and the margin of 8 above 4096 ends the effect even if the
        // easing stops slightly short. The target has to be released before the weight goes.
        if (target->scaleX <= 4104) {
            ReleaseTarget(target);
            return true;
        }
    }
    if (CameraShake[1] != 0) {
        // Each step reverses the shake and drops about a quarter of it. Fed back in, 8 gives -6,
        // 4, -3, 2, -2, 1, -1 and then 0, so the rounding does not leave a remainder.
        SetViewShake(999, (CameraShake[1] >> 2) - CameraShake[1], 999);
    }
    weight->state++;
    return false;
}

// A weight above the target, falling from (h + 300) units over `floor`.
void PlaceWeight(ObjectRecord *r, ObjectRecord *target, int32_t floor, int32_t scaleDivisor)
{
    // The weight's full size follows the target's height: a height of 150 with divisor 75 gives
    // 8192, double size, and with divisor 100 gives 6144. The result has to fit in 16 bits, so
    // with divisor 75 the height must stay below 600.
    const int32_t h = GetActorHeight(target);
    r->stoodOn = target;
    r->y = floor + (h + WEIGHT_HEIGHT) * UNIT;
    r->busy = (int16_t)(h * 4096 / scaleDivisor);
    r->rotY = target->rotY;
    r->x = target->x, r->z = target->z;
    // The spawn comes last because r serves as the pattern for the new weight.
    SpawnPool2Object(r, WEIGHT, r->spawnParam2, -1);
}

void StillWeight(ObjectRecord *r)
{
    r->scaleX = r->scaleY = r->scaleZ = 0;
    r->vx = r->vy = r->vz = 0;
    r->gravity = WEIGHT_GRAVITY;
    r->animationSet = WEIGHT_MODEL;
}

}  // namespace

void ThrownShotStarter(ObjectRecord *starter)
{
    ObjectRecord *target = NearestOpponentInFront(starter, (uint32_t)ANY_KIND);
    starter->renderBits = (uint16_t)((starter->renderBits & ~2u) | 1u);
    starter->flags |= 0x2;
    starter->scaleX = 896, starter->scaleY = 512, starter->scaleZ = 512;
    starter->animationSet = 58;
    if (target) {
        const int32_t dx = (target->x - starter->x) >> 12, dy = (target->y - starter->y) >> 12;
        const int32_t dz = (target->z - starter->z) >> 12;
        const int32_t d = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        starter->rotY = (int16_t)ratan2(dx, dz);
        // The pitch is the direct angle plus a quarter of the distance, which lobs the shot
        // against its fall: a target 400 units away adds 100 of the 4096 steps in a circle.
        starter->rotZ = (int16_t)(ratan2(dy, d) + d / 4);
    } else {
        // Without a target the shot leaves along the starter's own heading at 256, a sixteenth of
        // a turn upwards, and Fly does not steer it.
        starter->rotZ = 256;
    }
    starter->stoodOn = target;
    starter->gravity = 0x7FFF;
    // Two sines multiplied give at most 4096 * 4096; shifted by 5 this is 128 units a call. vy is
    // scaled to the same 128, so the launch speed does not depend on the pitch.
    starter->vx = ((rcos(starter->rotZ) * rsin(starter->rotY)) >> 5) & ~127;
    starter->vz = ((rcos(starter->rotZ) * rcos(starter->rotY)) >> 5) & ~127;
    starter->vy = rsin(starter->rotZ) * 128;
    ObjectRecord *thrower = Linked(starter->parent);
    starter->owner = thrower;
    // The quarter turn is added only after the velocity has been worked out from the true heading.
    // Fly and Steer subtract it again.
    starter->rotY = (int16_t)(starter->rotY + 1024);
    starter->y += HalfHeight(thrower);
    SpawnPool2Object(starter, SHOT, 1, 8);
    PlaySoundAtRecord(starter, 31, 8192, 4608);
    EndAt(starter);
}

void ThrownShot(ObjectRecord *shot)
{
    if (shot->flags & SHOT_STUCK) {
        Stuck(shot);
    } else {
        Fly(shot);
    }
    // Stuck may already have ended the shot, so an inactive record is not ended a second time.
    if ((shot->flags & OBJ_ACTIVE) && (shot->flags & SHOT_GONE)) {
        EndAt(shot);
    }
}

void DropWeightStarter(ObjectRecord *starter)
{
    // The starter lives for two calls: the first drops the weight and sets SPELL_FINISHING, the
    // second ends. DropWeight copies that flag from its parent, and a refused weight waits for it.
    if (starter->flags & SPELL_FINISHING) {
        EndAt(starter);
        return;
    }
    ObjectRecord *target = NearestOpponent(Linked(starter->owner), (uint32_t)ANY_KIND, 1);
    if (!target) {
        EndAt(starter);
        return;
    }
    starter->work20 = 0;
    StillWeight(starter);
    PlaceWeight(starter, target, starter->y, 75);
    starter->flags |= SPELL_FINISHING;
}

void DropWeightRain(ObjectRecord *rain)
{
    if (rain->flags & SPELL_FINISHING) {
        EndAt(rain);
        return;
    }
    if (rain->state == 0) {
        StillWeight(rain);
    }
    // One weight falls on calls 0, 8, 16 and so on, each on the opponent nearest to the owner at
    // that moment. Without an opponent, or once the owner is knocked out, the rain ends on its
    // next call.
    if (rain->state % RAIN_PERIOD == 0) {
        if (ObjectRecord *target = NearestOpponent(Linked(rain->owner), (uint32_t)ANY_KIND, 1)) {
            rain->work20 = 128;
            PlaceWeight(rain, target, rain->floorHeight, 100);
        } else {
            rain->flags |= SPELL_FINISHING;
        }
    }
    if (Linked(rain->owner)->flags & OBJ_KNOCKED_OUT) {
        rain->flags |= SPELL_FINISHING;
    }
    rain->state++;
}

void DropWeight(ObjectRecord *weight)
{
    CopyParentFlags(weight, SPELL_FINISHING);
    ObjectRecord *target = Linked(weight->stoodOn);
    if (!(weight->flags & WEIGHT_LANDED)) {
        WeightFalls(weight, target);
    } else if ((weight->flags & WEIGHT_REFUSED) == WEIGHT_REFUSED) {
        if (weight->flags & SPELL_FINISHING) {
            // WeightSettles releases the target on the normal path; a refused weight has to do it
            // here, or the mark from WeightFalls would remain.
            ReleaseTarget(target);
            EndAt(weight);
            return;
        }
    } else if (WeightSettles(weight, target)) {
        EndAt(weight);
        return;
    }
    // Only x and z follow the target, since y belongs to the fall.
    weight->x = target->x, weight->z = target->z;
}

void SlideWaveStarter(ObjectRecord *starter)
{
    starter->renderBits |= 1;
    starter->otBias = -20;
    // Speed, colour and size are not set here but by SlideWave on its first call, at state 0.
    SpawnPool3Object(starter, &starter->x, SpriteSet(WAVE_SET), SLIDE_WAVE, 0, 2);
    PlaySoundAtRecord(starter, 35, 7836, 3584);
    EndAt(starter);
}

void SlideWave(ObjectRecord *wave)
{
    ObjectRecord *owner = Linked(wave->owner);
    if (wave->state == 0) {
        wave->scaleX = wave->scaleY = 3072;
        SetColour(wave, 240, 240, 240);
        wave->y += HalfHeight(owner);
        // The wave adds 48 units a call to the owner's own motion, so one sent out while running
        // travels faster.
        wave->vx = owner->vx + rsin(wave->rotY) * 48;
        wave->vz = owner->vz + rcos(wave->rotY) * 48;
    }
    bool ending = false;
    // The colour doubles as the lifetime: 240 less 24 a call reaches 0 after ten calls, and the
    // eleventh sets ending.
    if (wave->red >= 24) {
        AddObjectColour(wave, -24, -24, -24);
    } else {
        ending = true;   // the rest of the call still runs
    }
    // Tested after the fade, this holds for 216, 192, 168, 144 and 120, so five calls leave a
    // trail flash.
    if (wave->red > 96) {
        FlashParameters p = {};
        LongVector v = {};
        RotateByAngles(&v, wave->rotY + 256 - RandomBelow(512), wave->rotZ + 2304 - RandomBelow(512), 16);
        p.velocity[0] = v.x, p.velocity[1] = v.y, p.velocity[2] = v.z;
        p.decayShift = 3;
        p.scale = 1600, p.targetScale = 1600, p.approachShift = 31;
        p.scaleShift = 31;
        p.colour = 128;
        p.frames = 1;
        SpawnFlash(wave, p, &wave->x, SpriteSet(TRAIL_SET), POOL3_FLASH, wave->spawnParam2, -1);
    }
    wave->x += wave->vx, wave->z += wave->vz;
    // A quarter of the speed is lost after each move: 48, 36, 27. From a standing owner the wave's
    // own speed carries it less than 192 units.
    wave->vx -= wave->vx >> 2, wave->vz -= wave->vz >> 2;
    CollisionStep(wave);
    if (Landed(wave)) {
        wave->y = wave->y > wave->floorHeight ? wave->y : wave->floorHeight;
        PuffAt(wave);
        EndAt(wave);
        return;
    }
    if (ObjectRecord *r = HitTestObjectTouch(wave, &WaveShape)) {
        ResolveAttack(owner, r);
        r->vx += wave->vx / 2, r->vz += wave->vz / 2;
        r->flags |= OBJ_HIT;
        r->hitTimer = 20;
        // The wave ends with its first touch, so it strikes one record at most.
        EndAt(wave);
        return;
    }
    wave->state++;
    if (ending) {
        EndAt(wave);
    }
}

void TouchBlastStarter(ObjectRecord *starter)
{
    ObjectRecord *swinger = Linked(starter->parent);
    starter->owner = swinger;
    starter->y += HalfHeight(swinger);
    starter->animationSet = 42;
    starter->renderBits = 4;
    SetColour(starter, 128, 128, 128);
    // TouchBlast enlarges only scaleX and scaleZ, so the height stays 0 and the blast is flat.
    starter->scaleX = starter->scaleY = starter->scaleZ = 0;
    LongVector v = {};
    RotateByAngle(&v, starter->rotY, 12);
    starter->vx = v.x, starter->vy = 0, starter->vz = v.z;
    starter->gravity = 0;
    SpawnPool2Object(starter, TOUCH_BLAST, 1, 2);
    EndAt(starter);
}

void TouchBlast(ObjectRecord *blast)
{
    ApplyObjectMotion(blast);
    blast->scaleX = (int16_t)Approach(blast->scaleX, 4096, 2);
    blast->scaleZ = (int16_t)Approach(blast->scaleZ, 4096, 2);
    // The reach grows with the picture: 40 and 45 at half size, 80 and 90 at full size.
    const AttackShape shape = {0, 0, (int16_t)(blast->scaleX * 80 / 4096), 100, 0,
                               (int16_t)(blast->scaleX * 90 / 4096)};
    // For a grey colour this means 32 or more in each channel, so the dim end of the fade no
    // longer hits.
    if ((ColourWord(blast) & 0xFFFFFF) >= 0x202020) {
        ObjectRecord *r = HitTestObjectTouch(blast, &shape);
        if (r && FoundFlag) {
            ResolveAttack(Linked(blast->owner), r);
            r->flags |= OBJ_HIT;
            r->hitTimer = 12;
        }
    }
    if (FadeAndEnd(blast, 8)) {
        return;
    }
}
