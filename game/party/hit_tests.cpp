// The hit tests over the game core's two hit searches, and the nearest
// searches of effects and the party AI.
#include "party/hit_tests.h"
#include "base/combat_record.h"
#include "field/grid_queries.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "console/geometry.h"
#include "base/object_trace.h"
#include "party/attack_hits.h"

// Picks the record that an effect or attacker touches, or the one it should turn toward. The hit
// tests go through Search, which takes position and heading from the asking record; the owner
// variants search from record->owner instead and fall back to it. The nearest searches walk the
// party or enemy array, filter with Eligible and keep the closest candidate under SEARCH_RANGE.
// Nothing is kept between calls, but an own-side owner search changes the owner's flags while it
// runs, and HitTestForOwnerTarget leaves its answer in the record's stoodOn.
enum : uint32_t {
    NOT_A_CANDIDATE = OBJ_KNOCKED_OUT | OBJ_PINNED | OBJ_PROTECTED | OBJ_HIT,
    STATUS_CANNOT_ACT = 0x400003E8u,
};

// Around an owner: a fixed reach in front of it.
static const AttackShape OwnerShape = {0, 10, 40, 100, 256, 150};

static inline bool PartySide(const ObjectRecord *record) { return (record->flags & OBJ_PARTY_SIDE) != 0; }

static ObjectRecord *Search(ObjectRecord *attacker, bool enemies, const AttackShape *shape, uint32_t options)
{
    PositionRecord at = {attacker->x, attacker->y, attacker->z, attacker->rotY, 0};
    ObjectRecord *found = enemies ? FindHitTargetInGrid(attacker, &at, shape, options)
                                  : FindHitPartyMember(attacker, &at, shape, options);
    TRACE_EVENT("hit %s found %s landed %d", NameOf(attacker).text, NameOf(found).text, (int)FoundFlag);
    return found;
}

ObjectRecord *HitTestObject(ObjectRecord *record, const AttackShape *shape)
{
    return Search(record, PartySide(record), shape, HIT_IGNORE_GUARD);
}

ObjectRecord *HitTestObjectTouch(ObjectRecord *record, const AttackShape *shape)
{
    return Search(record, PartySide(record), shape, 0);
}

// The search around an owner; its own side is searched with the owner
// protected, so it never finds itself.
static ObjectRecord *SearchAroundOwner(ObjectRecord *owner, int32_t opponents)
{
    if (opponents) {
        return Search(owner, PartySide(owner), &OwnerShape, HIT_IGNORE_GUARD);
    }
    // The whole word is saved rather than one bit cleared afterwards, so an owner that was already
    // protected stays protected. Other changes made to the owner's flags during the search are
    // dropped too.
    uint32_t flags = owner->flags;
    owner->flags |= OBJ_PROTECTED;
    ObjectRecord *found = Search(owner, !PartySide(owner), &OwnerShape, HIT_IGNORE_GUARD);
    owner->flags = flags;
    return found;
}

ObjectRecord *HitTestForOwner(ObjectRecord *record, int32_t opponents)
{
    ObjectRecord *owner = record->owner;
    if (!owner) {
        return nullptr;
    }
    ObjectRecord *found = SearchAroundOwner(owner, opponents);
    // Getting the owner back does not tell a caller whether something was hit;
    // HitTestForOwnerTarget reports that separately.
    return found ? found : owner;
}

uint32_t HitTestForOwnerTarget(ObjectRecord *record, int32_t opponents)
{
    ObjectRecord *owner = record->owner;
    if (!owner) {
        record->stoodOn = nullptr;
        return 1;
    }
    ObjectRecord *found = SearchAroundOwner(owner, opponents);
    record->stoodOn = found ? found : owner;
    return found ? 0 : 1;
}

// --- Nearest searches -------------------------------------------------------------------------------

static bool Eligible(const ObjectRecord *candidate)
{
    return (candidate->flags & OBJ_ACTIVE) && !(candidate->flags & NOT_A_CANDIDATE) && !candidate->owner &&
           !candidate->hitTimer;
}

// Coordinates carry 12 fraction bits. They are dropped from each position before subtracting, so
// 4095 and 4096 are one unit apart here, while NearestOpponentInFront subtracts first and would
// get 0.
static int32_t Distance(const ObjectRecord *a, const ObjectRecord *b)
{
    int32_t dx = (b->x >> 12) - (a->x >> 12), dy = (b->y >> 12) - (a->y >> 12), dz = (b->z >> 12) - (a->z >> 12);
    return SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
}

static inline uint32_t KindBits(const ObjectRecord *record) { return GetCombatRecord(record)->resistance; }

// The nearest eligible record of the list below the range, other than the
// record itself; with masked set only those whose kind bits lie inside the mask.
static ObjectRecord *Nearest(ObjectRecord *record, ObjectRecord *list, int count, bool masked, uint32_t mask)
{
    ObjectRecord *best = nullptr;
    // The bound shrinks with each better candidate and the comparison is strict: one at exactly
    // 600 is out, one at 599 is taken and then only 598 or less replaces it.
    int32_t bound = SEARCH_RANGE;
    for (int i = 0; i < count; i++) {
        ObjectRecord *candidate = &list[i];
        // With mask 0x4, kind bits 0x6 leave 0x2 outside and the candidate is dropped, while 0x4
        // passes. Kind bits of 0 pass under every mask.
        if (!Eligible(candidate) || (masked && (KindBits(candidate) & ~mask))) {
            continue;
        }
        int32_t d = Distance(record, candidate);
        if (d < bound && candidate != record) {
            bound = d;
            best = candidate;
        }
    }
    return best;
}

// Capped so that the walk stays inside PartyRecords even when PartySize is larger.
static inline int PartyCount() { return PartySize < PARTY_CAPACITY ? PartySize : PARTY_CAPACITY; }

ObjectRecord *NearestPartyMember(ObjectRecord *record)
{
    return Nearest(record, PartyRecords, PartyCount(), false, 0);
}

ObjectRecord *NearestEnemyWithMask(ObjectRecord *record, uint32_t mask)
{
    return Nearest(record, EnemyRecords, ENEMY_CAPACITY, true, mask);
}

ObjectRecord *NearestOpponent(ObjectRecord *record, uint32_t mask, int32_t opponents)
{
    // Enemies are searched when a party-side record wants opponents or an enemy wants its own
    // side. The mask applies to that case only.
    bool enemies = PartySide(record) == (opponents != 0);
    return enemies ? NearestEnemyWithMask(record, mask) : NearestPartyMember(record);
}

ObjectRecord *NearestOpponentInFront(ObjectRecord *record, uint32_t mask)
{
    ObjectRecord *list = PartySide(record) ? EnemyRecords : PartyRecords;
    int count = PartySide(record) ? ENEMY_CAPACITY : PartyCount();
    ObjectRecord *best = nullptr;
    int32_t bound = SEARCH_RANGE;
    for (int i = 0; i < count; i++) {
        ObjectRecord *candidate = &list[i];
        // Here one shared bit is enough, unlike in Nearest, and party members are tested as well.
        // A mask of 0 therefore finds nobody.
        if (!Eligible(candidate) || !(KindBits(candidate) & mask)) {
            continue;
        }
        int32_t dx = (candidate->x - record->x) >> 12, dy = (candidate->y - record->y) >> 12,
                dz = (candidate->z - record->z) >> 12;
        // A full turn is 4096. Adding 256 moves the window of -256 to +256 onto 0 to 512, so one
        // comparison checks both sides: a bearing 100 to the negative side gives 3996 + 256,
        // wrapped to 156, and is kept; 300 to the positive side gives 556 and is dropped.
        int32_t side = (((ratan2(dx, dz) - record->rotY) & 4095) + 256) & 4095;
        if (side > 512) {
            continue;
        }
        int32_t h = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        // The same shift for pitch: -256 to +512 becomes 0 to 768, so +400 gives 656 and passes,
        // while -300 wraps to 4052 and fails.
        if (((ratan2(dy, h) + 256) & 4095) > 768) {
            continue;
        }
        int32_t d = SquareRoot0((uint32_t)(dy * dy + h * h));
        if (d < bound) {
            bound = d;
            best = candidate;
        }
    }
    return best;
}

int32_t IsOwnerDisabled(const ObjectRecord *record)
{
    const ObjectRecord *owner = record->owner;
    if (!owner || !(owner->flags & OBJ_ACTIVE) || (owner->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED))) {
        return 1;
    }
    return (GetCombatRecord(owner)->status & STATUS_CANNOT_ACT) ? 1 : 0;
}
