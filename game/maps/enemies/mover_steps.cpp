// The pieces walkers and flyers share: the measure of the quarry, turning,
// animations, impulses, the ram that throws a member and the spawn of a
// map list's effect.
#include "console/geometry.h"
#include "base/object_helpers.h"
#include "base/pools.h"
#include "base/random.h"
#include "field/grid_queries.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "drawing/positional_sound.h"
#include "maps/mapobjects/map_objects.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Supplies small steps that enemy frames call on a shared Mover or directly on the enemy's record.
// MeasureQuarry fills the Mover at the start of a frame and MeasureForDecision refines it before a
// choice. Headings run 4096 to the turn, and positions and velocities carry 12 fraction bits. Some
// steps change a record for the length of one call and then put it back.
enum { BURST_TYPE = 57, THROW_RISE = 0x18000, BLOW_HIT_TIMER = 16 };

void MeasureQuarry(Mover *m, ObjectRecord *enemy, const void *family)
{
    m->enemy = enemy;
    m->family = family;
    uint8_t *entry;
    GetActorRecords(enemy, &m->combat, &entry, &m->kind);
    GetTargetVector(enemy, &m->pressure, &m->distance, &m->angle, &m->multiplier, &m->status);
    // Boldness falls as pressure rises: pressure 20 gives 44, and above 64 it is negative.
    m->boldness = 64 - m->pressure;
    m->planar = m->bearing = m->roll = 0;
}

void MeasureForDecision(Mover *m)
{
    const ObjectRecord *e = m->enemy, *t = e->parent;
    // Dropping the fraction bits first keeps the squares small; offsets of 300 and 400 units give
    // 500. The parent must be set, as it is read without a test.
    int32_t dx = (t->x - e->x) >> 12, dz = (t->z - e->z) >> 12;
    m->planar = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    m->bearing = (ratan2(dx, dz) - e->rotY) & 0xFFF;
}

bool TurnBy(ObjectRecord *enemy, int32_t angle, int32_t step)
{
    angle &= 0xFFF;
    // One compare covers both sides of zero. With step 128, angle 4000 (96 to the other side)
    // gives 32, within 256, so the turn finishes; angle 2000 gives 2128, so it moves by one step.
    // rotY is not masked, so compare headings modulo 4096.
    if (((angle + step) & 0xFFF) > 2 * step) {
        enemy->rotY += angle >= 2048 ? -step : step;
        return false;
    }
    enemy->rotY += angle;
    return true;
}

void SteerToward(ObjectRecord *enemy, int32_t wanted, int32_t step)
{
    int32_t diff = (wanted - enemy->rotY) & 0xFFF;
    if (((diff + 256) & 0xFFF) > 512) enemy->rotY += diff < 2048 ? step : -step;
}

// Angle 3900 with half 256 wraps to 60 and passes; angle 300 gives 556 and fails.
bool FacingWithin(int32_t angle, int32_t half) { return ((angle + half) & 0xFFF) <= 2 * half; }

void SetAnimation(ObjectRecord *enemy, int16_t animation)
{
    // Callers may ask every frame: a running animation is not restarted, and its loop flag is left
    // alone.
    if (enemy->animation != animation) {
        enemy->animation = animation;
        enemy->frame = 0;
        enemy->flags |= OBJ_ANIMATION_LOOPS;
    }
}

void PlayAnimationOnce(ObjectRecord *enemy, int16_t animation)
{
    enemy->animation = animation;
    enemy->frame = 0;
    enemy->flags &= ~OBJ_ANIMATION_LOOPS;
}

void Impulse(ObjectRecord *enemy, int32_t heading, int32_t size)
{
    // Adds to the present velocity. The product must fit 32 bits, so size has to stay below
    // 0x80000.
    enemy->vx += rsin(heading) * size >> 12;
    enemy->vz += rcos(heading) * size >> 12;
}

int32_t PlanarSpeed(const ObjectRecord *enemy)
{
    int32_t x = enemy->vx >> 12, z = enemy->vz >> 12;
    return SquareRoot0((uint32_t)(x * x + z * z));
}

void ResolveAttackAtHalf(ObjectRecord *enemy, ObjectRecord *member)
{
    EnemyKindRecord *kind = EnemyKindOf(enemy);
    int16_t kept = kind ? kind->derived[0] : 0;   // the attack value
    // The halved value sits in the kind record itself, so it must be restored or the next call
    // would halve it again. An odd 25 becomes 12.
    if (kind) kind->derived[0] = (int16_t)(kept >> 1);
    ResolveAttack(enemy, member);
    if (kind) kind->derived[0] = kept;
}

ObjectRecord *RamMember(ObjectRecord *enemy, const AttackShape *shape, int32_t heading, int32_t k, bool damage)
{
    PositionRecord at = {enemy->x, enemy->y, enemy->z, enemy->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(enemy, &at, shape, 0);
    if (!member) return nullptr;
    if (damage) enemy->flags |= MOVER_CHARGE_HIT;
    // A blocked member is still returned, so the result alone does not tell a caller that the hit
    // landed.
    if (!FoundFlag) return member;
    member->hitTimer = BLOW_HIT_TIMER;
    member->flags |= OBJ_HIT;
    if (damage) ResolveAttackAtHalf(enemy, member);
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    ThrowMember(enemy, member, heading, k);
    return member;
}

void ThrowMember(ObjectRecord *enemy, ObjectRecord *member, int32_t heading, int32_t k)
{
    if (member->flags & OBJ_KNOCKED_OUT) return;
    // A sine of 4096 is one whole unit, so k = 30 at heading 1024 gives 122880, or 30 units a
    // frame. This replaces the old planar velocity, while a member already in the air keeps its
    // vy.
    member->vx = rsin(heading) * k;
    member->vz = rcos(heading) * k;
    if (!(member->flags & OBJ_AIRBORNE)) {
        member->vy = THROW_RISE;
        member->flags |= OBJ_AIRBORNE;
    }
    // The burst takes its parent's place: the enemy stands in for the member.
    int32_t x = enemy->x, y = enemy->y, z = enemy->z;
    enemy->x = member->x, enemy->y = member->y, enemy->z = member->z;
    SpawnPool1Object(enemy, BURST_TYPE, 0, -1);
    enemy->x = x, enemy->y = y, enemy->z = z;
}

int32_t SpawnMapListEffect(ObjectRecord *enemy, int n, int32_t row, int32_t column)
{
    int32_t type = MapEffectType(1, n);
    if (type >= 0) SpawnPool1Object(enemy, type, row, column);
    return type;
}
