// The damage mark and the healing controller.  Both sit on their parent,
// follow its position and scatter particles around it: the mark a spark a
// call for a time that grows with the damage, the controller sparkles and
// (at a full heal) rings while it raises the member's HP and MP.
#include "objects/damage_marks.h"
#include "console/geometry.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/random.h"
#include "objects/death_effects.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"

namespace {

enum { UNIT = 4096 };

// --- The damage mark ------------------------------------------------------------------------------

enum { MARK_SETTING_UP = 0, MARK_SPARKING = 1, MARK_WAITING = 2 };
enum { DAMAGE_SPARK = 50, DAMAGE_PER_SPARK = 30, MOST_SPARK_CALLS = 15, MARK_TAIL = 30 };
enum { NO_SPREAD = -1, PARTY_SPREAD = 150, LEAST_ENEMY_SPREAD = 5 };
// Bits 18-23 of the parent's flags tell its side.
enum : uint32_t { SIDE_BITS = 0xFC0000, PARTY_SIDE = 0x800000, ENEMY_SIDE = 0x400000, ENEMY_ON_MAP = 0x600000 };

int16_t MarkSpread(const ObjectRecord *parent)
{
    uint32_t side = parent->flags & SIDE_BITS;
    if (side == PARTY_SIDE) {
        return PARTY_SPREAD;
    }
    if (side == ENEMY_SIDE || side == ENEMY_ON_MAP) {
        int32_t mean = BodySizeSum(parent) / 3;
        return (int16_t)(mean < LEAST_ENEMY_SPREAD ? LEAST_ENEMY_SPREAD : mean);
    }
    return NO_SPREAD;
}

// --- The healing controller -----------------------------------------------------------------------

enum { FULL_HEAL = 100, LEVEL_UP = -1, HEAL_CALLS = 40, RING_STEPS = 10, RING_DISTANCE = 60 };
enum { HEAL_SPARKLE = 59, HEAL_RING = 89 };

// value + percent of most, at most most.
int16_t RaiseBy(int16_t value, int16_t most, int32_t percent)
{
    int32_t raised = value + percent * most / 100;
    return (int16_t)(raised > most ? most : raised);
}

}  // namespace

// The copied +24 is the damage and +26 its kind; the countdown in +18, the
// spread in +20 and the kind in +22 are what each spark copies.
void DamageMark(ObjectRecord *mark)
{
    const ObjectRecord *parent = mark->parent;
    if (!parent) {
        return;
    }
    mark->x = parent->x, mark->y = parent->y, mark->z = parent->z;
    if (mark->state == MARK_SETTING_UP) {
        mark->state = MARK_SPARKING;
        int32_t calls = mark->animation / DAMAGE_PER_SPARK + 2;
        mark->busy = (int16_t)(calls > MOST_SPARK_CALLS ? MOST_SPARK_CALLS : calls);
        mark->work20 = MarkSpread(parent);
        if (mark->work20 == NO_SPREAD) {
            // Neither side: one spark in this call, then the pool frees it.
            mark->flags &= ~(uint32_t)OBJ_ACTIVE;
        }
        mark->work22 = mark->frame;
    }
    if (mark->state == MARK_SPARKING) {
        mark->busy--;
        SpawnPool3Object(mark, &mark->x, nullptr, DAMAGE_SPARK, 0, -1);
        if (mark->busy < 0) {
            mark->state = MARK_WAITING;
            mark->busy = MARK_TAIL;
        }
    } else if (--mark->busy <= 0) {
        EndPoolObject(mark);
    }
}

// The percent in +26 (100 unless the spawner set +24 to -1), the call count
// in +22 and the angle of the next ring in +18.  A full heal holds the
// member (suspended flag) while it plays.
void HealByPercent(ObjectRecord *heal)
{
    ObjectRecord *member = heal->parent;
    if (!member) {
        return;
    }
    heal->x = member->x, heal->y = member->y, heal->z = member->z;
    heal->floorHeight = member->floorHeight;
    if (heal->state == 0) {
        if (heal->animation != LEVEL_UP) {
            heal->frame = FULL_HEAL;
        }
        heal->animation = 0;
        heal->state = 1;
        heal->busy = 0;
        heal->work22 = 0;
        if (heal->frame == FULL_HEAL) {
            member->flags |= OBJ_SKIP;
        }
    }
    SpawnPool3Object(heal, &heal->x, nullptr, HEAL_SPARKLE, 0, -1);
    if (heal->work22 == 0) {
        StartSound(48, 400, 4096, 4096);
    } else if (heal->work22 == 1) {
        StartSound(47, 512, 1536, 1536);
    }
    int16_t before = heal->work22++;
    if (heal->work22 < RING_STEPS && !(before & 1)) {
        heal->x += rsin(heal->busy) * RING_DISTANCE;
        heal->z += rcos(heal->busy) * RING_DISTANCE;
        if (heal->frame == FULL_HEAL) {
            SpawnPool2Object(heal, HEAL_RING, 0, -1);
        }
        heal->busy = (int16_t)(heal->busy + 800 + GameRandom() % 400);
    }
    // Only a party record has a member block: any other parent (event and
    // item scripts can spawn the controller on any record) gets the effect
    // alone.
    if (heal->work22 == 1 && IsPartyRecord(member)) {
        CombatRecord *c = MemberCombatRecord((int)(member - PartyRecords));
        c->hp = RaiseBy(c->hp, c->maxHp, heal->frame);
        c->mp = RaiseBy(c->mp, c->maxMp, heal->frame);
    }
    if (heal->work22 == HEAL_CALLS) {
        member->flags &= ~(uint32_t)OBJ_SKIP;
        EndPoolObject(heal);
    }
}
