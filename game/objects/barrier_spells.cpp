// The barrier spells (see barrier_spells.h).  The dome's target (+120) is
// the casting member, as its caster leaves it; +18 counts the drop, then
// the pulse's angle; +22 counts the standing calls.
#include "objects/barrier_spells.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "field/field_services.h"
#include "objects/shared_helpers.h"
#include "objects/spell_records.h"
#include "objects/spell_steps.h"
#include <algorithm>

namespace {

enum { UNIT = 4096, REACH = 310, CANCEL_SPARK = 165 };
enum : uint32_t {
    OWNER_CANNOT_KEEP = 0x3E8,  // status bits that take the dome down
    ACTION_FLAGS = 0x880,       // what the dispelling dome strips from enemies
    GUARD_ACTION = 0x400,       // cleared on a pushed enemy
};

struct BarrierKind {
    uint8_t dome;                    // the pool-2 type the caster spawns
    SpellSound sounds[4];            // the caster's cues
    uint8_t paletteColumn;
    uint8_t sparkColumn;             // the cancel spark's palette column (+154)
    bool pushes;                     // enemies in reach pushed, else stripped of ACTION_FLAGS
    uint32_t enemyNeeds;             // flags an enemy in reach must carry
    uint32_t cancelMask, cancelled;  // a pool record with (flags AND mask) = cancelled
    bool raisedFirst;                // y := floor + 200 units first in every call
};

const BarrierKind BarrierKinds[2] = {
    {142, {{0, 35, 1619, 0}, {1, 22, 341, 0}, {2, 15, 767, 0}, {-1, 0, 0, 0}}, 1, 9, true, OBJ_HITTABLE,
     OBJ_HITTABLE | 0xE80, OBJ_HITTABLE | 0x680, false},
    {143, {{0, 35, 1619, 0}, {1, 22, 341, 0}, {2, 49, 256, 0}, {-1, 0, 0, 0}}, 2, 2, false, 0,
     OBJ_HITTABLE | 0x880, OBJ_HITTABLE | 0x880, true},
};

const BarrierKind &KindOf(const ObjectRecord *record, int first) { return BarrierKinds[record->type != first]; }

// --- The dome's steps ------------------------------------------------------------------------------

enum { DROPPING = 1, STANDING = 2, WINDING_DOWN = 3 };
// Without upkeep (cast off the party side) the dome stands this long.
enum { UNKEPT_STANDING_CALLS = 120 };

void WindDown(ObjectRecord *dome)
{
    dome->state = WINDING_DOWN;
    Linked(dome->owner)->flags &= ~OBJ_HELD;
}

// Sinks 9 units a call from 200 above the floor while it widens and
// brightens; stands once scale y passes 10999 (22 calls).
void Drop(ObjectRecord *dome, const ObjectRecord *o)
{
    dome->scaleX = (int16_t)std::min(dome->scaleX + 500, 11000);
    dome->scaleZ = (int16_t)std::min(dome->scaleZ + 500, 11000);
    dome->scaleY = (int16_t)(dome->scaleY + 500);
    dome->busy = (int16_t)(dome->busy + 9);
    dome->y = o->floorHeight + (200 - dome->busy) * UNIT;
    if (dome->scaleY > 10999) {
        dome->scaleY = 11000;
        dome->y = o->floorHeight;
        dome->state = STANDING;
        dome->busy = 0;
        dome->work22 = 0;
    }
    AddObjectColour(dome, 40, 40, 60);
}

// The party-side upkeep: the owner's member holds its action buttons, can
// act and pays 2 MP every tenth field frame, or the dome winds down.
void Upkeep(ObjectRecord *dome)
{
    ObjectRecord *owner = Linked(dome->owner);
    owner->flags |= OBJ_HELD;
    const int member = owner->slot & 3;
    if (!HoldsActionButtons(member)) {
        WindDown(dome);
    }
    if ((MemberBlockRecord(member)->combat.status & OWNER_CANNOT_KEEP) || (owner->flags & OBJ_KNOCKED_OUT)) {
        WindDown(dome);
    }
    if (!PayUpkeepMp(member, 2, 10)) {
        WindDown(dome);
    }
}

// A cancel's mark on the dome: its blue dips for this call; the spark's
// palette column goes into +154 (the spark is missing when pool 3 is full).
void Cancel(ObjectRecord *dome, const BarrierKind &kind, ObjectRecord *at, bool spark)
{
    dome->blue = (uint8_t)(dome->blue - 100);
    dome->gravity = kind.sparkColumn;
    if (spark) {
        SpawnPool3Object(dome, &at->x, nullptr, CANCEL_SPARK, 0, -1);
    }
}

bool InReach(const ObjectRecord *dome, const ObjectRecord *record) { return RecordDistance(dome, record) < REACH; }

// Acts on the enemies in reach, then cancels the projectiles of its class
// in reach in pools 3, 2 and 1 (each ends in its own next call).
void Ward(ObjectRecord *dome, const BarrierKind &kind)
{
    for (ObjectRecord &enemy : EnemyRecords) {
        if (!(enemy.flags & OBJ_ACTIVE) || (enemy.flags & OBJ_KNOCKED_OUT) ||
            (enemy.flags & kind.enemyNeeds) != kind.enemyNeeds || !InReach(dome, &enemy)) {
            continue;
        }
        Cancel(dome, kind, &enemy, kind.pushes);
        if (kind.pushes) {
            enemy.vx = (enemy.x - dome->x) >> 3;
            enemy.vz = (enemy.z - dome->z) >> 3;
            enemy.hitTimer = 16;
            enemy.flags = (enemy.flags & ~GUARD_ACTION) | OBJ_HIT;
        } else {
            enemy.flags &= ~ACTION_FLAGS;
        }
    }
    ObjectRecord *const pools[3] = {Pool3Records, Pool2Records, Pool1Records};
    const int sizes[3] = {POOL3_CAPACITY, POOL2_CAPACITY, POOL1_CAPACITY};
    for (int p = 0; p < 3; p++) {
        for (int i = 0; i < sizes[p]; i++) {
            ObjectRecord *record = &pools[p][i];
            if (!(record->flags & OBJ_ACTIVE) || (record->flags & kind.cancelMask) != kind.cancelled ||
                !InReach(dome, record)) {
                continue;
            }
            Cancel(dome, kind, record, true);
            record->flags |= OBJ_KNOCKED_OUT;
        }
    }
}

void Stand(ObjectRecord *dome, const BarrierKind &kind, const ObjectRecord *o)
{
    dome->x = o->x, dome->y = o->floorHeight, dome->z = o->z;
    const uint8_t pulse = (uint8_t)((rsin(dome->busy) >> 7) - 56);
    dome->red = dome->green = dome->blue = pulse;
    dome->busy = (int16_t)((dome->busy + 300) & 4095);
    if (dome->flags & OBJ_PARTY_SIDE) {
        Upkeep(dome);
    } else if (dome->work22 >= UNKEPT_STANDING_CALLS) {
        // Nobody keeps it up: it would stand until the map load and leave
        // its owner held (an enemy with the held bit does not move).
        WindDown(dome);
    }
    dome->work22++;
    if (Linked(dome->owner)->flags & OBJ_PARTY_SIDE) {
        Ward(dome, kind);
    }
}

}  // namespace

void BarrierCaster(ObjectRecord *r)
{
    const BarrierKind &kind = KindOf(r, 42);
    EndIfDeadOrHidden(r);
    if (r->state == 0) {
        ChooseSpellTarget(r, 0);
        r->stoodOn = r->owner;
        r->state = 1;
        SpawnPool2Object(r, kind.dome, 0, -1);
        r->work22 = 0;
    }
    if (r->state == 1) {
        PlaySpellSounds(kind.sounds, r->work22);
        r->work22++;
    } else if (r->state == 2) {
        EndSpellEffect(r);
    }
}

// o is the target, the casting member (NullObjectRecord when null).  The
// pulse rewrites the colour every standing call, so a cancel's blue dip
// shows for that call only.  Faded out, it ends and sets its caster's state
// to 2.
void BarrierDome(ObjectRecord *r)
{
    const BarrierKind &kind = KindOf(r, 142);
    const ObjectRecord *o = Linked(r->stoodOn);
    if (kind.raisedFirst) {
        r->y = o->floorHeight + 200 * UNIT;
    }
    r->x = o->x, r->z = o->z;
    if (r->state == 0) {
        r->animationSet = 1;
        SetPalette(r, 0, kind.paletteColumn);
        r->state = DROPPING;
        SetColour(r, 0, 0, 0);
        r->scaleX = r->scaleZ = 500;
        r->scaleY = 0;
        r->busy = 0;
        r->y = o->floorHeight + 200 * UNIT;
        Linked(r->owner)->flags |= OBJ_HELD;
    }
    r->rotY = (int16_t)((r->rotY + 600) & 4095);
    if (r->state == DROPPING) {
        Drop(r, o);
    }
    if (r->state == STANDING) {
        Stand(r, kind, o);
    }
    if (r->state == WINDING_DOWN) {
        r->x = o->x, r->y = o->floorHeight, r->z = o->z;
        AddObjectColour(r, -10, -10, -10);
        if (r->blue == 0) {
            EndRecord(r);
            Linked(r->parent)->state = 2;
        }
    }
}
