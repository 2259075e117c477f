// The attack spells' shared steps (see attack_steps.h).
#include "objects/attack_steps.h"
#include "base/combat_record.h"
#include "base/party_records.h"
#include "console/geometry.h"
#include "field/collision.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include <string.h>

// The resistance word doubles as the set of kind bits that EnemyOfKind tests.
uint32_t EnemyKindBits(const ObjectRecord *enemy) { return GetCombatRecord(enemy)->resistance; }

int32_t UnitDistance(const ObjectRecord *a, const ObjectRecord *b)
{
    // Dropping the 12 fraction bits first gives whole units: 3 << 12 and 4 << 12 apart on two axes
    // sum to 25, distance 5.
    int64_t dx = (a->x - b->x) >> 12, dy = (a->y - b->y) >> 12, dz = (a->z - b->z) >> 12;
    // 0xFFFE0001 is 65535 squared; without the cap a larger sum would wrap in the 32-bit cast and
    // could read as near.
    int64_t sum = dx * dx + dy * dy + dz * dz;
    // Only the near ones matter: anything past 65535 units reads as that far.
    return SquareRoot0(sum > 0xFFFE0001LL ? 0xFFFE0001u : (uint32_t)sum);
}

// One shared bit is enough; a mask of 0 matches no enemy.
bool EnemyOfKind(const ObjectRecord *enemy, uint32_t kinds)
{
    return (enemy->flags & OBJ_ACTIVE) && !(enemy->flags & OPPONENT_GONE) && (EnemyKindBits(enemy) & kinds);
}

void SavePlace(const ObjectRecord *r, SavedPlace *s)
{
    s->x = r->x, s->y = r->y, s->z = r->z;
    s->floorHeight = r->floorHeight, s->floor2Height = r->floor2Height;
    s->face = r->face;
    memcpy(s->faceSlots, r->faceSlots, sizeof s->faceSlots);
    s->collision = r->collision;
}

void RestorePlace(ObjectRecord *r, const SavedPlace *s)
{
    r->x = s->x, r->y = s->y, r->z = s->z;
    r->floorHeight = s->floorHeight, r->floor2Height = s->floor2Height;
    r->face = s->face;
    memcpy(r->faceSlots, s->faceSlots, sizeof s->faceSlots);
    r->collision = s->collision;
}

// Moves the record itself, in four quarter steps, and leaves it there; SavePlace before and
// RestorePlace after undo the walk.
bool WalkSightLine(ObjectRecord *r, const ObjectRecord *other)
{
    const int32_t step[3] = {(other->x - r->x) >> 2, (other->y - r->y) >> 2, (other->z - r->z) >> 2};
    uint32_t words = 0;
    for (int i = 0; i < 4; i++) {
        r->x += step[0], r->y += step[1], r->z += step[2];
        ResolveGroundCollision(r);
        // Gathered after each step, so a block met early still counts at the end.
        words |= r->collision;
    }
    return (words & SIGHT_BLOCKED) == 0;
}

// True only on the call that finds state 0; the dead-or-hidden check runs on every call.
bool OpenSpellRecord(ObjectRecord *r)
{
    EndIfDeadOrHidden(r);
    if (r->state != 0) {
        return false;
    }
    ChooseSpellTarget(r, 0);
    r->state = 1;
    r->work22 = 0;
    return true;
}

void AddGrey(ObjectRecord *r, int n) { AddObjectColour(r, (int16_t)n, (int16_t)n, (int16_t)n); }

bool DimAndEnd(ObjectRecord *r, int n)
{
    AddGrey(r, -n);
    // Red stands for all three colours, so the record should be grey.
    if (r->red != 0) {
        return false;
    }
    EndRecord(r);
    return true;
}

// Scales are 16 bits wide: 0x7FFF is the largest that stays positive.
void SetAllScales(ObjectRecord *r, int32_t s) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)s; }

void PlainSound(int sample, int pitch) { StartSound(sample, pitch, 4096, 4096); }
