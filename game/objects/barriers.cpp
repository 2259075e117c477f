// The barriers (see barriers.h).  The counter is the state word (+16); the
// protected record is +120 (and +112), its height +18, the aim heading and
// tilt +20 and +22, the barrier's own heading and tilt +50 and +52.
#include "objects/barriers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

enum { UNIT = 4096, GROWING_CALLS = 16, GROW_STEP = 192, REACH = 400, AIM_WINDOW = 512 };
enum { MODEL = 14, FADING_COPY = 132, SPARKS = 4, SPARK_SET = 14 };
enum { UPKEEP_MP = 4, UPKEEP_PERIOD = 20, ENEMY_CALLS = 120 };

// A sound at the barrier (sample 0: none).
struct BarrierSound {
    uint8_t sample;
    uint16_t pitch, volume;
};

struct BarrierMember {
    uint8_t type;
    uint32_t markMask, mark;          // a projectile: (flags AND mask) = mark
    BarrierSound setUp, atTwelve;   // at set-up and at counter 12
};

const BarrierMember Members[2] = {
    {169, 0x880, 0x880, {13, 2048, 4608}, {0, 0, 0}},
    {171, 0xE80, 0x680, {49, 405, 4608}, {22, 1619, 4608}},
};

const BarrierMember &MemberOf(const ObjectRecord *barrier) { return Members[barrier->type != Members[0].type]; }

void Play(ObjectRecord *barrier, const BarrierSound &s)
{
    if (s.sample) {
        PlaySoundAtRecord(barrier, s.sample, s.pitch, s.volume);
    }
}

void SetScale(ObjectRecord *r, int32_t scale) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)scale; }

void SetUp(ObjectRecord *barrier, const BarrierMember &m)
{
    Linked(barrier->owner)->flags |= OBJ_HELD;
    barrier->renderBits |= RENDER_CULL | RENDER_ORIGIN;
    barrier->otBias = -20;
    ObjectRecord *q = HitTestForOwner(barrier, 0);
    barrier->stoodOn = barrier->link = q;
    q = Linked(q);
    barrier->busy = GetActorHeight(q);
    barrier->work20 = barrier->rotY = q->rotY;
    barrier->work22 = barrier->rotZ = q->rotZ;
    SetScale(barrier, 0);
    SetColour(barrier, 0, 0, 0);
    Play(barrier, m.setUp);
}

void Grow(ObjectRecord *barrier, const BarrierMember &m)
{
    SetScale(barrier, barrier->scaleX + GROW_STEP);
    if (barrier->red < 128) {
        AddObjectColour(barrier, 8, 8, 8);
    }
    if (barrier->state == 12) {
        Play(barrier, m.atTwelve);
    }
}

// Standing: the owner free again, a pulse between 2560 and 3584, and the
// upkeep (buttons and 4 MP every 20 field frames, or 120 calls).
void Stand(ObjectRecord *barrier)
{
    Linked(barrier->owner)->flags &= ~OBJ_HELD;
    SetScale(barrier, 3072 - rcos(barrier->state * 256) / 8);
    ChannelUpkeep(barrier, UPKEEP_MP, UPKEEP_PERIOD, ENEMY_CALLS);
}

struct Threat {
    ObjectRecord *record;
    int32_t distance;   // whole units
};

// The marked projectile of pools 1, 2 and 3 nearest to q, strictly within
// 400 units by SquareRoot0 (which may answer up to 1.5 below the true root:
// a squared distance of 402² or more is out of reach); ties keep the
// earlier record.
Threat NearestThreat(const ObjectRecord *q, const BarrierMember &m)
{
    struct Pool {
        ObjectRecord *records;
        int count;
    } const pools[3] = {{Pool1Records, POOL1_CAPACITY}, {Pool2Records, POOL2_CAPACITY},
                        {Pool3Records, POOL3_CAPACITY}};
    Threat best = {nullptr, REACH};
    for (const Pool &pool : pools) {
        for (int i = 0; i < pool.count; i++) {
            ObjectRecord *r = &pool.records[i];
            if (!(r->flags & OBJ_ACTIVE) || (r->flags & OBJ_KNOCKED_OUT) || (r->flags & m.markMask) != m.mark) {
                continue;
            }
            const int64_t dx = (r->x >> 12) - (q->x >> 12), dy = (r->y >> 12) - (q->y >> 12);
            const int64_t dz = (r->z >> 12) - (q->z >> 12);
            const int64_t squared = dx * dx + dy * dy + dz * dz;
            if (squared >= (int64_t)(REACH + 2) * (REACH + 2)) {
                continue;
            }
            const int32_t d = SquareRoot0((uint32_t)squared);
            if (d < best.distance) {
                best = {r, d};
            }
        }
    }
    return best;
}

void Aim(ObjectRecord *barrier, const ObjectRecord *q, const ObjectRecord *threat)
{
    if (!threat) {
        barrier->work20 = (int16_t)(q->rotY + 1024);
        barrier->work22 = q->rotZ;
        return;
    }
    const int32_t dx = (threat->x - q->x) >> 12, dy = (threat->y - q->y) >> 12, dz = (threat->z - q->z) >> 12;
    barrier->work20 = (int16_t)(ratan2(dx, dz) + 1024);
    barrier->work22 = (int16_t)ratan2(dy, SquareRoot0((uint32_t)(dx * dx + dz * dz)));
}

// A quarter of the way along the shorter side of the 12-bit difference f.
int32_t QuarterTurn(int32_t angle, int32_t f) { return f > 2047 ? angle - (4096 - f) / 4 : angle + f / 4; }

bool WithinAim(int32_t difference) { return ((difference + AIM_WINDOW) & 4095) < 2 * AIM_WINDOW; }

// Four sparks at the threat, then its dead flag (its own routine ends it).
void Destroy(ObjectRecord *barrier, ObjectRecord *threat)
{
    for (int i = 0; i < SPARKS; i++) {
        FlashParameters p = {};
        const int32_t speed = 20 + RandomBelow(16);
        const int32_t heading = barrier->rotY - 1280 + RandomBelow(512);
        const int32_t tilt = barrier->rotZ - 256 + RandomBelow(512);
        LongVector v = {};
        RotateByAngles(&v, heading, tilt, speed);
        p.velocity[0] = v.x, p.velocity[1] = v.y, p.velocity[2] = v.z;
        p.frames = 1;
        p.gravity = 8192;
        p.colour = 240;
        p.scale = 4096, p.scaleShift = 31;
        SpawnFlash(barrier, p, &threat->x, SpriteSet(SPARK_SET), POOL3_SPARK, barrier->spawnParam2, -1);
    }
    threat->flags |= OBJ_KNOCKED_OUT;
}

// Three quarters of the height out along (heading - 1024, tilt) from q's x
// and z at height y; model 14, a fading copy, the counter on.
void Place(ObjectRecord *barrier, const ObjectRecord *q, int32_t y)
{
    const int32_t reach = barrier->busy - barrier->busy / 4;
    LongVector v = {};
    RotateByAngles(&v, barrier->rotY - 1024, barrier->rotZ, reach);
    barrier->x = q->x + v.x, barrier->y = y + v.y, barrier->z = q->z + v.z;
    barrier->animationSet = MODEL;
    SpawnPool2Object(barrier, FADING_COPY, barrier->spawnParam2, -1);
    barrier->state++;
}

}  // namespace

void BarrierEffect(ObjectRecord *barrier)
{
    const BarrierMember &m = MemberOf(barrier);
    if (IsFinishing(barrier)) {
        SetScale(barrier, Shrink(barrier->scaleX, 2));
        if (barrier->scaleX < 256) {
            EndPoolObject(barrier);
            return;
        }
        // On from the y of the previous call.
        Place(barrier, Linked(barrier->stoodOn), barrier->y);
        return;
    }
    if (barrier->state == 0) {
        SetUp(barrier, m);
    }
    const ObjectRecord *q = Linked(barrier->stoodOn);
    const int32_t h = barrier->busy;
    const int32_t y = q->y + h / 2 * UNIT;
    if (barrier->state < GROWING_CALLS) {
        Grow(barrier, m);
    } else {
        Stand(barrier);
    }
    const Threat threat = NearestThreat(q, m);
    Aim(barrier, q, threat.record);
    const int32_t f = (barrier->work20 - barrier->rotY) & 4095, g = (barrier->work22 - barrier->rotZ) & 4095;
    barrier->rotY = (int16_t)QuarterTurn(barrier->rotY, f);
    barrier->rotZ = (int16_t)QuarterTurn(barrier->rotZ, g);
    if (threat.record && threat.distance < h - h / 4 && WithinAim(f) && WithinAim(g)) {
        Destroy(barrier, threat.record);
    }
    Place(barrier, q, y);
}
