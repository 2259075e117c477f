// The ally status spells and their pieces (see status_spells.h).  The
// descending sparks (pool-3 type 167) read +20, +68, +72, +92 and +154
// written into the spell before each spawn; the orbs read their model from
// +154, their palette column from +92, their azimuth, elevation and rise
// from +20, +22 and +72.
#include "objects/status_spells.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"
#include "objects/spell_records.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <algorithm>

namespace {

enum { UNIT = 4096, CUE_VOLUME = 4608, ORB_VOLUME = 4864 };
enum { DESCENDING_SPARK = 167, TWIN_SPIRAL = 145, BUFF_FLASH = 160, TUMBLING_SHARD = 147 };
enum { SPIRAL_ORB = 162, GROUND_AURA = 163, SPARKLE = 169, TRAIL_SPARK = 151 };

// --- 32 and 33: two sparks in each of frames 1, 3, 6 and 9, a flash in frame 30 ---------------------

void DescendingSetUp(ObjectRecord *spell)
{
    spell->work20 = 40;
    spell->work68 = 80;
    spell->work92 = 150;
    spell->gravity = spell->type == 32 ? 6 : 2;
}

void DescendingFrame(ObjectRecord *spell, int frame)
{
    if (frame == 1 || frame == 3 || frame == 6 || frame == 9) {
        for (int half = 0; half < 2; half++) {
            spell->work72 = 2048 * half;
            SpawnPool3Object(spell, &spell->x, nullptr, DESCENDING_SPARK, 0, -1);
        }
    }
    if (frame == 30) {
        SpawnPool2Object(spell, BUFF_FLASH, 0, -1);
    }
}

const SpellSound Sounds32[] = {{0, 22, 256, CUE_VOLUME}, {2, 22, 298, CUE_VOLUME}, {35, 25, 2048, CUE_VOLUME},
                               {37, 28, 1024, 0},        {-1, 0, 0, 0}};
const SpellSound Sounds33[] = {{0, 22, 256, CUE_VOLUME}, {2, 22, 298, CUE_VOLUME}, {30, 13, 1449, CUE_VOLUME},
                               {32, 45, 1024, 0},        {-1, 0, 0, 0}};
const SpellRow DescendingRows[2] = {
    {60, 0, WRAP_APPLY_STATUS_BIT12, 0, FOLLOW_TARGET, 80, -1, {0, 0, 0}, Sounds32, DescendingSetUp, DescendingFrame,
     nullptr},
    {60, 0, WRAP_APPLY_STATUS_BIT18, 0, FOLLOW_TARGET, 80, -1, {0, 0, 0}, Sounds33, DescendingSetUp, DescendingFrame,
     nullptr},
};

// --- 49: the status on every living member in frame 10 --------------------------------------------

bool Living(const ObjectRecord *member) { return (member->flags & OBJ_ACTIVE) && !(member->flags & SPELL_DROPPED); }

void PartyWideFrame(ObjectRecord *spell, int frame)
{
    FollowAbove(spell, Linked(spell->owner), 0);
    spell->gravity = (int16_t)(frame & 1 ? 0 : 2048);
    for (int i = 0; i < PARTY_CAPACITY && frame == 10; i++) {
        ObjectRecord *member = &PartyRecords[i];
        if (!Living(member)) {
            continue;
        }
        spell->stoodOn = member;
        ObjectRecord *owner = Linked(spell->owner);
        owner->itemEntry = spell->itemEntry;
        owner->itemTable = spell->itemTable;
        HitWrapper(WRAP_APPLY_STATUS_BIT24, owner, member, 0);
        SpawnPool2Object(spell, TUMBLING_SHARD, 0, -1);
        SpawnPool2Object(spell, TUMBLING_SHARD, 0, -1);
    }
    for (int i = 0; i < PARTY_CAPACITY && frame <= 13; i++) {
        ObjectRecord *member = &PartyRecords[i];
        if (!Living(member)) {
            continue;
        }
        spell->stoodOn = member;
        spell->work92 = 1;
        SpawnPool3Object(spell, &member->x, nullptr, TWIN_SPIRAL, 0, -1);
    }
}

const SpellSound PartyWideSounds[] = {{0, 22, 149, 0}, {1, 48, 512, 2560}, {2, 47, 1619, 0}, {3, 44, 512, 0},
                                      {-1, 0, 0, 0}};
const SpellRow PartyWideRow = {49, 0, WRAP_NONE, 0, FOLLOW_NONE, 0, -1, {0, 0, 0}, PartyWideSounds, nullptr,
                               PartyWideFrame, nullptr};

// --- 55 and 56: eight orbs spiral in, an aura under the ally, the status at the end ---------------------

struct OrbSpellKind {
    uint8_t orbColumn;      // the orbs' palette column (+92 at their spawn)
    uint8_t sparkleColumn;  // the aura's and the sparkles' (+92, +154)
    bool oddFramesOnly;     // sparkles in odd frames only, else every frame
};
const OrbSpellKind OrbSpellKinds[2] = {{14, 9, true}, {13, 2, false}};
enum { UPRIGHT_ORB = 24, TILTED_ORB = 25 };

const OrbSpellKind &OrbKindOf(const ObjectRecord *spell) { return OrbSpellKinds[spell->type == 56]; }

// A pair of orbs for each quarter turn round the ally, each pair at its own
// random elevation; the frame counter (+22) is set back to 0 after.
void OrbSetUp(ObjectRecord *spell)
{
    const OrbSpellKind &kind = OrbKindOf(spell);
    const int16_t heading = Linked(spell->stoodOn)->rotY;
    spell->work92 = kind.orbColumn;
    spell->work20 = heading;
    spell->work22 = (int16_t)(GameRandom() % 4096);
    spell->work72 = 0;
    for (int i = 0; i < 4; i++) {
        spell->gravity = UPRIGHT_ORB;
        SpawnPool2Object(spell, SPIRAL_ORB, 0, -1);
        spell->gravity = TILTED_ORB;
        SpawnPool2Object(spell, SPIRAL_ORB, 0, -1);
        if (i < 3) {
            spell->work20 = (int16_t)(heading + 1024 * (i + 1));
            spell->work72 = 1024 * (i + 1);
            spell->work22 = (int16_t)(GameRandom() % 4096);
        }
    }
    spell->work22 = 0;
    spell->work92 = kind.sparkleColumn;
    SpawnPool2Object(spell, GROUND_AURA, 0, -1);
}

// Sparkles in frames 80 to 139; the caster let go from frame 119 on.
void OrbFrame(ObjectRecord *spell, int frame)
{
    const OrbSpellKind &kind = OrbKindOf(spell);
    if (frame >= 80) {
        spell->work20 = 80;
        spell->gravity = kind.sparkleColumn;
        if (frame < 140 && (!kind.oddFramesOnly || (frame & 1))) {
            SpawnPool3Object(spell, &spell->x, nullptr, SPARKLE, 0, -1);
        }
    }
    if (frame + 1 >= 120) {
        Linked(spell->owner)->flags &= ~OBJ_HELD;
    }
}

const SpellRow OrbRows[2] = {
    {159, 0, WRAP_APPLY_STATUS_BIT25, HOLD_OWNER, FOLLOW_TARGET, 0, 2, {160, 160, 220}, nullptr, OrbSetUp, OrbFrame,
     nullptr},
    {159, 0, WRAP_APPLY_STATUS_BIT26, HOLD_OWNER, FOLLOW_TARGET, 0, 2, {220, 160, 160}, nullptr, OrbSetUp, OrbFrame,
     nullptr},
};

// --- The orb's steps: radius (+92, 20.12) round a centre, azimuth +20, elevation +22 -------------------

enum { ORB_WINDING = 99 };

// On the sphere round the centre, raised by rise (20.12).
void PlaceOnSphere(ObjectRecord *orb, const int32_t centre[3], int32_t rise)
{
    const int32_t radius = orb->work92 >> 12;
    const int32_t across = rcos(orb->work22) * radius >> 12;
    orb->x = centre[0] + across * rsin(orb->work20);
    orb->z = centre[2] + across * rcos(orb->work20);
    orb->y = centre[1] + rsin(orb->work22) * radius + rise;
}

// Every fourth call a trail spark in the spell's sparkle colour: the
// palette column goes into +92 for the spawn, the radius back after.
void TrailStep(ObjectRecord *orb)
{
    if (++orb->gravity <= 3) {
        return;
    }
    orb->gravity = 0;
    const int32_t radius = orb->work92;
    if (orb->spawnParam1 == 14) {
        orb->work92 = 9;
    } else if (orb->spawnParam1 == 13) {
        orb->work92 = 2;
    }
    SpawnPool3Object(orb, &orb->x, nullptr, TRAIL_SPARK, 0, -1);
    orb->work92 = radius;
}

int16_t Wrapped(int32_t angle) { return (int16_t)(angle & 4095); }

// Circles in from 1000 units to 80.
void OrbDive(ObjectRecord *orb)
{
    orb->work92 = Approach(orb->work92, 80 * UNIT, 4);
    orb->rotY = Wrapped(orb->rotY + 200);
    orb->rotZ = Wrapped(orb->rotZ + 100);
    TrailStep(orb);
    orb->work20 = Wrapped(orb->work20 + 100);
    orb->work22 = Wrapped(orb->work22 + (-orb->work22 >> 5));
    if (orb->work92 < 85 * UNIT) {
        orb->state = 2;
    }
}

// Settles to its home azimuth (+68) and tips its pitch over.  The heading
// eases toward the home azimuth by an eighth.
void OrbSettle(ObjectRecord *orb)
{
    orb->work20 = (int16_t)Approach(orb->work20, orb->work68, 4);
    orb->work22 = (int16_t)(orb->work22 + (-orb->work22 >> 4));
    orb->rotY = Wrapped(orb->rotY + ((orb->work68 - orb->rotY) >> 3));
    orb->rotZ = Wrapped(orb->rotZ + ((4096 - orb->rotZ) >> 3));
    if (orb->rotZ > 3900) {
        orb->state = 3;
        orb->savedHeading = 0;
    }
}

// Locks into its pose: the tilted orb at pitch 1600, the upright one past
// a whole turn.
void OrbLock(ObjectRecord *orb)
{
    if (orb->savedHeading == 1) {
        StartSound(10, 1789, ORB_VOLUME, ORB_VOLUME);
    } else if (orb->savedHeading == 6) {
        StartSound(15, 256, ORB_VOLUME, ORB_VOLUME);
    }
    if (orb->animationSet == TILTED_ORB) {
        orb->rotZ = Wrapped(orb->rotZ + 300);
        if (orb->rotZ >= 1601 && orb->rotZ <= 1999) {
            orb->rotZ = 1600;
            orb->state = ORB_WINDING;
        }
    } else if (orb->animationSet == UPRIGHT_ORB) {
        orb->rotZ = (int16_t)(orb->rotZ + 40);
        if (orb->rotZ > 4399) {
            orb->state = ORB_WINDING;
            orb->rotZ = Wrapped(orb->rotZ);
            orb->work72 = 0;
        }
    }
}

// Held in its pose until its call count (byte +67) passes 100, then turns,
// narrows and rises away.
void OrbWindDown(ObjectRecord *orb, const int32_t centre[3])
{
    PlaceOnSphere(orb, centre, orb->work72);
    TrailStep(orb);
    if (orb->aiTimer > 100) {
        orb->rotY = (int16_t)(orb->rotY + 200);
        orb->scaleX = (int16_t)(orb->scaleX - 200);
        orb->scaleZ = (int16_t)(orb->scaleZ - 200);
        orb->work72 += 15 * UNIT;
        if (orb->scaleX < 0) {
            orb->scaleX = orb->scaleY = 0;
            EndRecord(orb);
        }
    }
}

}  // namespace

void DescendingSparkSpell(ObjectRecord *record) { RunSpellRecord(record, DescendingRows[record->type - 32]); }
void PartyWideSpellEffect(ObjectRecord *record) { RunSpellRecord(record, PartyWideRow); }
void OrbSpiralSpell(ObjectRecord *record) { RunSpellRecord(record, OrbRows[record->type == 56]); }

// Round the parent 60 units above it; model from +154, palette column from
// +92; trail counter +154, cue counter +152, home azimuth +68, and byte +67
// counting its calls (from the value the spawns copied down).
void SpiralInOrb(ObjectRecord *r)
{
    const ObjectRecord *parent = Linked(r->parent);
    const int32_t centre[3] = {parent->x, parent->y + 60 * UNIT, parent->z};
    if (r->state == 0) {
        r->state = 1;
        r->scaleX = r->scaleY = r->scaleZ = 6000;
        r->animationSet = (uint8_t)r->gravity;
        SetPalette(r, 0, (uint8_t)r->work92);
        r->work92 = 1000 * UNIT;
        r->gravity = 0;
        r->work68 = r->work20 & 4095;
        r->savedHeading = 0;
    }
    if (r->savedHeading == 0 && r->state < 3) {
        StartSound(13, 1449, ORB_VOLUME, ORB_VOLUME);
    }
    r->savedHeading++;
    if (r->state != ORB_WINDING) {
        PlaceOnSphere(r, centre, 0);
        r->work92 = Approach(r->work92, 80 * UNIT, 4);
    }
    if (r->state == 1) {
        OrbDive(r);
    } else if (r->state == 2) {
        OrbSettle(r);
    } else if (r->state == 3) {
        OrbLock(r);
    } else if (r->state == ORB_WINDING) {
        OrbWindDown(r, centre);
    }
    r->aiTimer++;
}

// Shrinks and rises 5 units a call from a random point within 50 units of
// where it was spawned (11 calls); palette column from +92.
void OrbTrailSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = SpriteSet(17);
        SetPalette(r, 0, (uint8_t)r->work92);
        r->spriteFrame = 0;
        r->scaleX = r->scaleY = 4000;
        r->state = 1;
        r->x += (GameRandom() % 100 - 50) * UNIT;
        r->y += (GameRandom() % 100 - 50) * UNIT;
        r->z += (GameRandom() % 100 - 50) * UNIT;
    }
    r->scaleX = (int16_t)(r->scaleX - 400);
    r->scaleY = (int16_t)(r->scaleY - 400);
    r->y += 5 * UNIT;
    if (r->scaleX < 0) {
        r->scaleX = r->scaleY = 0;
        EndRecord(r);
    }
}

// Spreads under the target (no shadow on it meanwhile) as wide as its body
// is tall, turns half round, stands, then closes; 164 calls.  Palette
// column from +92, counter +22, first-call mark +152.  A target dead,
// hidden or pinned is not followed (the aura finishes, and follows again
// once the target is neither).
void GroundAura(ObjectRecord *r)
{
    ObjectRecord *t = Linked(r->stoodOn);
    if (t->flags & SPELL_DROPPED) {
        SetFinishing(r);
    } else {
        r->x = t->x;
        r->y = t->floorHeight + 5 * UNIT;
        r->z = t->z;
        t->flags |= OBJ_NO_SHADOW;
    }
    const int32_t wide = std::min(std::max(GetActorHeight(t) * 30, 4096), 30000);
    if (r->state == 0) {
        r->animationSet = 43;
        SetPalette(r, 0, (uint8_t)r->work92);
        r->state = 1;
        r->work22 = 0;
        r->scaleX = r->scaleZ = 0;
        r->scaleY = 4096;
        r->rotY = 0;
        r->savedHeading = 0;
    }
    if (r->state == 1) {
        if (r->savedHeading == 0) {
            StartSound(44, 639, CUE_VOLUME, CUE_VOLUME);
            StartSound(47, 512, CUE_VOLUME, CUE_VOLUME);
            r->savedHeading = 1;
        }
        r->rotY = (int16_t)Approach(r->rotY, 2048, 2);
        r->scaleX = (int16_t)Approach(r->scaleX, wide, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, wide, 2);
        if (r->work22 > 13) {
            r->state = 2;
            r->work22 = 0;
        }
    } else if (r->state == 2 && r->work22 > 100) {
        r->state = 3;
    }
    if (r->state == 3) {
        r->rotY = (int16_t)(r->rotY + (-r->rotY >> 2));
        r->scaleX = (int16_t)(r->scaleX + (-r->scaleX >> 3));
        r->scaleZ = (int16_t)(r->scaleZ + (-r->scaleZ >> 3));
    }
    if (++r->work22 == 150) {
        EndRecord(r);
        t->flags &= ~OBJ_NO_SHADOW;
    }
}

// 80 units over the target: brightens by 50 past 179, then fades (-15,
// -10, -15) until green is 0.
void BuffFlash(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 80);
    if (r->state == 0) {
        r->animationSet = 2;
        SetPalette(r, 1, 6);
        SetColour(r, 0, 0, 0);
        r->scaleX = r->scaleY = r->scaleZ = 4596;
        r->state = 1;
    }
    if (r->state == 1) {
        AddObjectColour(r, 50, 50, 50);
        if (r->red > 179) {
            r->state = 2;
        }
    }
    if (r->state == 2) {
        AddObjectColour(r, -15, -10, -15);
        if (r->green == 0) {
            EndRecord(r);
        }
    }
}
