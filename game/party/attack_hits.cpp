// What an attack hits: the grid searches that resolve a member's blow
// against every target in reach, find the first target of an effect, and
// pick the party member an enemy's blow reaches.
#include "party/attack_hits.h"
#include "console/geometry.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/positional_sound.h"
#include "party/combat.h"
#include "party/item_scripts.h"

// Finds what a blow reaches and reports it through the returned record and the global FoundFlag.
// For targets in the enemy grid, a HitSearch carries the blow through SearchGrid to a visitor,
// which either resolves each hit on the spot or stops at the first candidate. Party members are
// few and are scanned directly for the nearest one. Callers have to read FoundFlag as well as the
// result, because a party member who guarded is still returned.
struct HitSearch {
    ObjectRecord *attacker;
    const PositionRecord *position;
    const AttackShape *shape;
    uint32_t options;
    ObjectRecord *result;
};

static bool Hittable(const ObjectRecord *record, const HitSearch *s)
{
    return (record->flags & OBJ_HITTABLE) && !(record->flags & 0x50102040u) && record->hitTimer == 0 &&
           AttackHits(s->position, record, s->shape, s->attacker);
}

// Returns false throughout so that the search goes on to further targets. The result ends up as
// the last record struck.
static bool HitAllVisit(ObjectRecord *record, void *context)
{
    HitSearch *s = (HitSearch *)context;
    if (!Hittable(record, s)) {
        return false;
    }
    if (!Guards(record, s->attacker, s->shape)) {
        // ResolveAttack returns 0 when the blow was carried out. The hit timer below is set for a
        // refused blow too, so the record is not tried again at once.
        if (ResolveAttack(s->attacker, record) == 0) {
            record->vx += rsin(s->attacker->rotY) * 16;
            record->vz += rcos(s->attacker->rotY) * 16;
            record->flags |= OBJ_HIT;
            FoundFlag = 1;
            s->result = record;
        }
        record->hitTimer = 16;
    } else {
        PlaySoundAtPosition(8, 2048, 4096, &record->x);
    }
    return false;
}

ObjectRecord *HitTargetsInGrid(ObjectRecord *attacker, const PositionRecord *position, const AttackShape *shape)
{
    FoundFlag = 0;
    HitSearch s = {attacker, position, shape, 0, nullptr};
    SearchGrid(EnemyGrid(), attacker, HitAllVisit, &s);
    return s.result;
}

static bool HitFirstVisit(ObjectRecord *record, void *context)
{
    HitSearch *s = (HitSearch *)context;
    if (!Hittable(record, s)) {
        return false;
    }
    if (!Guards(record, s->attacker, s->shape) || (s->options & HIT_IGNORE_GUARD)) {
        FoundFlag = 1;
        s->result = record;
    } else {
        PlaySoundAtPosition(8, 2048, 4096, &record->x);
        FoundFlag = 0;
        // A guarding target ends the search empty-handed; no target behind it is tried.
        s->result = nullptr;
    }
    return true;
}

ObjectRecord *FindHitTargetInGrid(ObjectRecord *attacker, const PositionRecord *position, const AttackShape *shape,
                                  uint32_t options)
{
    FoundFlag = 0;
    HitSearch s = {attacker, position, shape, options, nullptr};
    SearchGrid(EnemyGrid(), attacker, HitFirstVisit, &s);
    return s.result;
}

ObjectRecord *FindHitPartyMember(ObjectRecord *attacker, const PositionRecord *position, const AttackShape *shape,
                                 uint32_t options)
{
    ObjectRecord *best = nullptr;
    int32_t bound = 32767;
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        ObjectRecord *m = &PartyRecords[i];
        if ((m->flags & 0x50002040u) || m->busy || m->hitTimer || !AttackHits(position, m, shape, attacker)) {
            continue;
        }
        int32_t dx = (m->x - attacker->x) >> 12, dz = (m->z - attacker->z) >> 12;
        int32_t h = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        // The comparison is strict, so of two members equally far away the earlier one is taken.
        if (h < bound) {
            bound = h;
            best = m;
        }
    }
    if (!best) {
        FoundFlag = 0;
        return nullptr;
    }
    if (!(options & HIT_IGNORE_GUARD) && Guards(best, attacker, shape)) {
        RecomputeMemberRecord(best, MemberCombatRecord(best->slot & 3)->statusKind, 0);
        // The attacker is linked before trigger 14 runs, so the trigger can find it.
        best->link = attacker;
        TriggerGuard = 0;
        RunEquipmentTrigger(best, 14);
        PlaySoundAtPosition(8, 2048, 4096, &best->x);
        FoundFlag = 0;
        // The guarding member is returned with FoundFlag 0, which tells the caller to do no
        // damage.
        return best;
    }
    FoundFlag = 1;
    return best;
}
