// Sweep attacks: sparks gather around the enemy for 20 frames, then two
// sweeps reach forward on either side of it and strike each party member in
// front of the enemy once with the variant's status effect.
#include "console/geometry.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "objects/spell_steps.h"
#include "maps/enemies/enemies.h"
#include "maps/mapobjects/map_objects.h"
#include "base/pools.h"

// Runs the attack as small state machines stepped once per call. SweepLauncherSteps counts an
// emitter through gathering, launch and wait. It passes settings to the records it spawns by
// writing them into the emitter's own fields just before each spawn. A stroke record is prepared
// once by SweepStrokeSetUp, then SweepStrokeSteps extends it, tests the party at its tip and
// withdraws it. The SweepLaunch and SweepStroke values supply the types, pivot and hit functions,
// so other emitters and arms can share the same steps.
enum { GATHER_FRAMES = 20, WAIT_FRAMES = 30, SPARK_TYPE = 112, SIDE = 1024 };
enum { REACH = 600, FULL_LENGTH = 16384, STROKE_FRAMES = 10, HIT_RANGE = 200, HIT_ANGLE = 800 };
enum : uint32_t { STROKE_STOPS = 0x8802 };

// The launcher spawns sweepType from pool 2, and a stroke spawns flashType from pool 3 on its
// first frame. Rows with flashType 0 still make that spawn call.
static const struct {
    uint8_t set, sweepType, flashType;
} Members[] = {
    {11, 222, 0}, {12, 222, 238}, {13, 222, 238}, {16, 224, 225}, {23, 223, 0}, {27, 224, 223},
};

// A map set without a row gets index 0, the row of set 11.
static int MemberIndex(int set)
{
    for (int i = 0; i < (int)(sizeof Members / sizeof Members[0]); i++) {
        if (Members[i].set == set) {
            return i;
        }
    }
    return 0;
}

// States 0, 1 and 2 can follow one another within a call: the first call already spawns a spark,
// and the twentieth spawns the last spark and launches both sweeps.
void SweepLauncherSteps(ObjectRecord *r, ObjectRecord *enemy, const SweepLaunch &launch)
{
    if (r->state == 0) {
        r->state = 1;
        r->work22 = GATHER_FRAMES;
        r->owner = enemy;
        if (launch.sounds) PlaySoundNearListener(r, 16, 3578, 4864);
    }
    if (r->state == 1) {
        if (--r->work22 <= 0) {
            r->state = 2;
            r->savedHeading = 0;
        }
        // The spark orbits the enemy 80 units up.
        r->animationSet = 63;
        r->spawnParam1 = 2;
        r->spawnParam2 = 0;
        r->link = enemy;
        r->work68 = 0;
        r->work72 = 0x50000;
        r->work76 = 0;
        r->rotY = (int16_t)(1024 + GameRandom() % 1024);
        r->work20 = 0;
        r->rotZ = (int16_t)(GameRandom() % 4096);
        // The emitter counts in work22, which leaves busy free to carry a value for the spark.
        r->busy = 200;
        r->scaleX = 8191, r->scaleY = 0, r->scaleZ = 256;
        SpawnPool2Object(r, SPARK_TYPE, 0, -1);
    }
    if (r->state == 2) {
        r->state = 3;
        r->work22 = WAIT_FRAMES;
        // Gravity may carry the side during the launch, so the variant is kept here and put back
        // afterwards. DualAttackEmitter picks its branch from gravity on every call and would go
        // astray otherwise.
        int16_t variant = r->gravity;
        if (launch.variant >= 0) r->gravity = launch.variant;
        // With a side of 1024, a quarter turn, the two sweeps get 1024 and -1024.
        for (int sign = 1; sign >= -1; sign -= 2) {
            if (launch.sideInGravity) r->gravity = (int16_t)(sign * launch.side);
            else r->work92 = sign * launch.side;
            SpawnPool2Object(r, launch.sweepType, 0, -1);
        }
        r->gravity = variant;
        if (launch.sounds) PlaySoundNearListener(r, 21, 2048, 4864);
    } else if (r->state == 3) {
        // The wait starts on the call after the launch and ends below zero, so 30 lasts 31 calls.
        if (--r->work22 < 0) {
            r->flags &= ~OBJ_ACTIVE;
        }
    }
}

void SweepAttackEmitter(ObjectRecord *r, int mapSet)
{
    ObjectRecord *enemy = r->parent;
    r->x = enemy->x, r->y = enemy->y, r->z = enemy->z;
    // Only the emitter stops with its enemy; SweepStrokeSteps makes no such test, so sweeps
    // already launched run to their end.
    if (!(enemy->flags & OBJ_ACTIVE) || (enemy->flags & OBJ_KNOCKED_OUT)) {
        r->flags &= ~OBJ_ACTIVE;
        return;
    }
    const SweepLaunch launch = {Members[MemberIndex(mapSet)].sweepType, SIDE, -1, true};
    SweepLauncherSteps(r, enemy, launch);
}

// Order matters: ArmStatusHit also draws from the first seven entries alone, which leaves out the
// last two.
const int8_t SweepChoiceOfNine[9] = {
    STATUS_BIT00, STATUS_BIT02, STATUS_BIT17, STATUS_BIT03, STATUS_BIT05,
    STATUS_BIT04, STATUS_BIT08, STATUS_BIT01, STATUS_BIT09,
};

static int32_t VariantEffect(int variant)
{
    switch (variant) {
    case 0: return STATUS_BIT02;
    case 1: return SweepChoiceOfNine[GameRandom() % 9];
    case 2: return STATUS_BIT03;
    }
    return -1;
}

// The point 15 units to the sweep's side of the enemy's own point.
static void CentrePoint(ObjectRecord *r, const ObjectRecord *enemy, const ObjectRecord *emitter)
{
    r->y = enemy->y + emitter->vy;
    // Sines are scaled by 4096, the same as one unit of position. At heading 0 and side 1024 the
    // sine is 4096, so x moves 15 units; side -1024 moves it 15 the other way.
    r->x = enemy->x + 15 * rsin(enemy->rotY + r->work92) + emitter->vx;
    r->z = enemy->z + 15 * rcos(enemy->rotY + r->work92) + emitter->vz;
}

static void ToTip(ObjectRecord *r, const ObjectRecord *enemy)
{
    r->x += rsin(enemy->rotY) * r->work22;
    r->z += rcos(enemy->rotY) * r->work22;
}

// Each member within 200 units of the tip and within 800 angle units of
// the owner's heading, once per stroke.
static void StrokeHits(ObjectRecord *r, ObjectRecord *owner, const SweepStroke &stroke)
{
    // Expects r to stand at the tip, so a member the tip has passed counts as behind it.
    for (int n = 0; n < 4; n++) {
        ObjectRecord *member = &PartyRecords[n];
        if (!EffectCanHitMember(member)) {
            continue;
        }
        // Whole units keep the squares within 32 bits: 200 units squared is 40000, while the
        // unshifted 819200 squared would overflow.
        int32_t dx = (member->x - r->x) >> 12, dy = (member->y - r->y) >> 12, dz = (member->z - r->z) >> 12;
        // The mask wraps the difference into one turn: a bearing of 100 against a heading of 4000
        // gives -3900, which becomes 196 and counts as ahead.
        int32_t a = (ratan2(dx, dz) - owner->rotY) & 4095;
        bool ahead = a < HIT_ANGLE || a > 4096 - HIT_ANGLE;
        if (SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz)) < HIT_RANGE && ahead && !(r->work68 & (1 << n))) {
            r->work68 |= 1 << n;
            stroke.hit(r, owner, member);
        }
    }
}

// A withdrawing sweep's colour byte loses an eighth, rounded up.
static uint8_t Withdraw(uint8_t c) { return (uint8_t)(c - (c + 7) / 8); }

// A null colour leaves the record's own. Clearing work68 forgets earlier hits, and busy must start
// at STROKE_FRAMES for the flash to appear.
void SweepStrokeSetUp(ObjectRecord *r, const uint8_t *colour)
{
    r->animationSet = 0;
    r->scaleX = r->scaleZ = 250;
    r->scaleY = 0;
    r->spawnParam1 = 3;
    r->spawnParam2 = 1;
    r->state = 1;
    r->busy = STROKE_FRAMES;
    if (colour) r->red = colour[0], r->green = colour[1], r->blue = colour[2];
    r->renderBits &= ~RENDER_CULL;
    r->work22 = 0;
    r->work68 = 0;
}

void SweepStrokeSteps(ObjectRecord *r, ObjectRecord *owner, ObjectRecord *emitter, const SweepStroke &stroke)
{
    if (r->state == 1) {
        r->rotZ = 1024;
        r->rotY = (int16_t)(owner->rotY + 3072);
        stroke.pivot(r, owner, emitter);
        // Busy holds its full value here only on the first extending call, so one flash is
        // spawned.
        if (r->busy == STROKE_FRAMES) {
            SpawnPool3Object(r, &r->x, nullptr, stroke.flashType, 0, -1);
        }
        // Hit and ground tests need the record at its tip, but the extending sweep is placed at
        // its pivot. Restoring the point also drops any shift the collision step made.
        int32_t centre[3] = {r->x, r->y, r->z};
        ToTip(r, owner);
        StrokeHits(r, owner, stroke);
        ResolveGroundCollision(r);
        r->x = centre[0], r->y = centre[1], r->z = centre[2];
        r->scaleY = (int16_t)(r->scaleY + ((FULL_LENGTH - r->scaleY) >> 2));
        // Reach closes a quarter of the gap after each test, so the tip is tested at 0, 150, 262,
        // 346 and so on, up to 554 units on the tenth call.
        r->work22 = (int16_t)(r->work22 + ((REACH - r->work22) >> 2));
        if (r->collision & STROKE_STOPS) {
            r->state = 2;
            r->busy = STROKE_FRAMES;
        }
        if (--r->busy < 1) {
            r->state = 2;
            r->busy = STROKE_FRAMES;
        }
    }
    // Withdrawal begins in the same call that ends the extension. Reach no longer changes and no
    // hits are tested, while the pivot still follows the owner.
    if (r->state == 2) {
        r->rotZ = 1024;
        r->rotY = (int16_t)(owner->rotY + 3072);
        stroke.pivot(r, owner, emitter);
        ToTip(r, owner);
        r->rotZ = 3072;
        // Rounding the loss up lets the length reach zero: 4 becomes 3, and 1 becomes 0.
        r->scaleY = (int16_t)(r->scaleY - (r->scaleY + 3) / 4);
        r->red = Withdraw(r->red), r->green = Withdraw(r->green), r->blue = Withdraw(r->blue);
        if (--r->busy < 1) {
            r->flags &= ~OBJ_ACTIVE;
        }
    }
}

static void VariantHit(ObjectRecord *r, ObjectRecord *enemy, ObjectRecord *member)
{
    if (r->gravity >= 0 && r->gravity <= 2) HitWrapper(VariantEffect(r->gravity), enemy, member, 0);
}

// A missing owner or parent is replaced by the null record, so the pivot and heading reads have
// something to read.
void SweepAttackObject(ObjectRecord *r, int mapSet)
{
    ObjectRecord *enemy = r->owner ? r->owner : &NullObjectRecord;
    ObjectRecord *emitter = r->parent ? r->parent : &NullObjectRecord;
    if (r->state == 0) {
        static const uint8_t colours[3][3] = {{0, 130, 150}, {150, 0, 0}, {150, 0, 150}};
        SweepStrokeSetUp(r, r->gravity >= 0 && r->gravity <= 2 ? colours[r->gravity] : nullptr);
    }
    const SweepStroke stroke = {CentrePoint, VariantHit, Members[MemberIndex(mapSet)].flashType};
    SweepStrokeSteps(r, enemy, emitter, stroke);
}
