// The frontal burst and the pillar strikes (see burst_strikes.h).  The
// spell records count their frames in work22 and play plain sounds at
// volume 4096; r%n ranges are drawn in the order written.
#include "objects/burst_strikes.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"
#include "objects/attack_steps.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"

namespace {

// Runs a frontal burst that hits enemies in front of the caster, and strikes that set a pillar on
// one enemy or on each one in reach. The caster's record counts frames in work22 and moves through
// its states. The burst applies its hits itself in one sweep, while a strike caster only picks
// enemies and leaves the hit to StrikePillar. Flares, pillars, rings and motes find their enemy
// through stoodOn, which is set before they are spawned. Rings and motes also read the pillar
// through parent.
enum { UNIT = 4096 };
enum { CAST_FLASH = 154, HIT_FLARE = 155, STRIKE_PILLAR = 158, STRIKE_RING = 159, TUMBLING_SHARD = 147 };
enum { BURST_SPARK = 148, STRIKE_MOTE = 150 };
enum : uint32_t { BURST_KINDS = 0x1000080u, STRIKE_KINDS = 0x3000000u };
// Reaches are compared with UnitDistance, the rest with the frame count in work22.
enum { BURST_REACH = 800, STRIKE_REACH = 1500, BURST_FRAME = 12, BURST_END = 60, STRIKE_END = 90 };

// n must be above zero; Below(30) - 15, for example, gives -15 to 14.
int16_t Below(int n) { return (int16_t)(GameRandom() % n); }

// The pillar's width from its target's height: x 30, within 4096 to 30000.
int32_t PillarWidth(const ObjectRecord *target)
{
    // A height of 100 gives 3000 and is raised to 4096, 150 gives 4500, and anything from 1000 up
    // stops at 30000, which still fits the 16-bit scales.
    int32_t a = GetActorHeight(target) * 30;
    return a < 4096 ? 4096 : a > 30000 ? 30000 : a;
}

// The burst's one sweep over the 32 enemies.  The enemy's bearing from
// the caster's facing (the record faces away from it) must lie within
// 799 either side, but not dead ahead.
void BurstSweep(ObjectRecord *r)
{
    const int16_t heading = r->rotY;
    ObjectRecord *const target = r->stoodOn;
    for (ObjectRecord &e : EnemyRecords) {
        SavedPlace saved;
        // Saved and put back for each enemy, struck or not, so that every distance and bearing is
        // taken from the burst's own place.
        SavePlace(r, &saved);
        int32_t dx = (e.x - r->x) >> 12, dz = (e.z - r->z) >> 12;
        int32_t a = ratan2(dx, dz);
        // heading points away from the caster's front, so half a turn is added back. With heading
        // 2048, an enemy at angle 700 gets 700 and one at -700 gets 3396, both within reach of the
        // sweep; one at 900 is outside it.
        int32_t bearing = (a + 2048 - heading) & 4095;
        bool ahead = (bearing >= 1 && bearing <= 799) || bearing >= 3297;
        if (UnitDistance(&e, r) < BURST_REACH && ahead && WalkSightLine(r, &e) && EnemyOfKind(&e, BURST_KINDS)) {
            // The record is carried onto the enemy and turned to point away from the caster,
            // because the flare and sparks are spawned from its place and BurstSpark flies along
            // its heading.
            r->x = e.x, r->y = e.y, r->z = e.z;
            r->work20 = 50;
            r->gravity = 2;
            r->rotY = (int16_t)a;
            r->stoodOn = &e;
            SpawnPool2Object(r, HIT_FLARE, 0, -1);
            for (int i = 0; i < 4; i++) {
                SpawnPool3Object(r, &r->x, nullptr, BURST_SPARK, 0, -1);
            }
            ApplySpellHit(r, &e, a, 10, 16, 0);
            // Heading and link are put back by hand, apart from the saved place, so the record
            // leaves the sweep as it came.
            r->rotY = heading;
            r->stoodOn = target;
        }
        RestorePlace(r, &saved);
    }
}

// The strike casters' search: enemies of the strike kinds, untaken, alive
// and within 1500 units of the caster.
bool StrikeCandidate(const ObjectRecord *e, const ObjectRecord *caster)
{
    return EnemyOfKind(e, STRIKE_KINDS) && e->owner == nullptr && UnitDistance(e, caster) < STRIKE_REACH;
}

// A pillar on the enemy; the enemy is marked taken only when the pillar
// exists (a full pool would leave the mark with nobody to clear it).
bool StrikeOn(ObjectRecord *r, ObjectRecord *e)
{
    // Set first because the pillar looks up its enemy through this link from its first call.
    r->stoodOn = e;
    if (!SpawnPool2Object(r, STRIKE_PILLAR, 0, -1)) {
        return false;
    }
    MarkTarget(r->parent, e);
    return true;
}

// Both strike casters: set-up in frame 0, then the search; the caster ends
// in frame 90 after a strike and in frame 20 without one.
void RunStrikeCaster(ObjectRecord *r, bool every)
{
    if (OpenSpellRecord(r)) {
        if (every) {
            RequestAmbientColour(120, 130, 180, 2);
        } else {
            RequestAmbientColour(160, 160, 180, 2);
            PlainSound(10, 1619);
        }
    }
    if (every && r->work22 == 2) {
        PlainSound(39, 512);
    }
    if (r->state == 1) {
        // Reach is measured from the owner, but the nearest enemy is chosen below by distance from
        // the spell record itself.
        const ObjectRecord *o = Linked(r->owner);
        ObjectRecord *best = nullptr;
        int32_t nearest = 10000;
        bool struck = false;
        for (ObjectRecord &e : EnemyRecords) {
            if (!StrikeCandidate(&e, o)) {
                continue;
            }
            if (every) {
                struck = true;
                StrikeOn(r, &e);
            } else {
                int32_t d = UnitDistance(&e, r);
                if (d < nearest) {
                    nearest = d, best = &e;
                }
            }
        }
        if (best) {
            struck = true;
            StrikeOn(r, best);
        }
        if (!struck) {
            // Moves the count on to 70, so the wait for 90 takes 20 more frames. It also skips
            // frame 2, so the sound for striking all is not played when nobody is in reach.
            r->work22 = STRIKE_END - 20;
        }
        r->state = 2;
    } else if (r->state == 2 && r->work22 >= STRIKE_END) {
        r->state = 99;
    }
    r->work22++;
    if (r->state == 99) {
        EndSpellEffect(r);
    }
}

}  // namespace

// --- Pool 1 ------------------------------------------------------------------------------------

void FrontalBurstSpell(ObjectRecord *r)
{
    ObjectRecord *owner = Linked(r->owner);
    if (OpenSpellRecord(r)) {
        SetColour(r, 250, 250, 250);
        SpawnPool2Object(r, CAST_FLASH, 0, -1);
        // Turned only after the flash is spawned, as CastFlash steps forward along the caster's
        // own heading while BurstSweep expects the record to face away.
        r->rotY = (int16_t)((r->rotY + 2048) & 4095);
        owner->flags |= OBJ_HELD;
    }
    const int frame = r->work22;
    switch (frame) {
    case 0: PlainSound(48, 2048); break;
    case 10: PlainSound(12, 2048); break;
    case 11: PlainSound(48, 3238); break;
    case 12: PlainSound(28, 2048); break;
    }
    if (r->state == 1) {
        RequestAmbientColour(170, 200, 170, 2);
        if (frame == 10) {
            r->state = 2;
            SetScreenTint(150, 200, 180);
            RequestAmbientMode(0);
        }
    }
    if (r->state == 2 && frame == BURST_FRAME) {
        // Passing through state 3 in this same call clears the tint set in frame 10, so it lasts
        // until the sweep is done.
        r->state = 3;
        BurstSweep(r);
    }
    if (r->state == 3) {
        SetScreenTint(0, 0, 0);
        r->state = 4;
    }
    // Depends on the frame alone, not the state, and lets the owner go well before the record ends
    // after 60 calls.
    if (frame == 20) {
        owner->flags &= ~OBJ_HELD;
    }
    if (++r->work22 == BURST_END) {
        EndSpellEffect(r);
    }
}

// Strikes one enemy at most, the nearest of those that qualify.
void PillarStrikeCaster(ObjectRecord *r) { RunStrikeCaster(r, false); }

// Sets a pillar on each enemy that qualifies, in a single pass over the records.
void PillarStrikeAllCaster(ObjectRecord *r) { RunStrikeCaster(r, true); }

// --- Pool 2 ------------------------------------------------------------------------------------

void CastFlash(ObjectRecord *r)
{
    if (r->state == 0) {
        r->animationSet = 44;
        SetPalette(r, 0, 9);
        r->state = 1;
        SetColour(r, 0, 0, 0);
        MoveAlong(r, 50, r->rotY);
        r->y += 70 * UNIT;
        r->work22 = 0;
        SetAllScales(r, 4096);
    } else if (++r->work22 < 11) {
        // Ten calls take the scale from 4096 to 5096 and add 200 of grey before the dimming
        // starts.
        SetAllScales(r, r->scaleX + 100);
        AddGrey(r, 20);
    } else {
        DimAndEnd(r, 10);
    }
}

void HitFlare(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 50);
    if (r->state == 0) {
        r->animationSet = 29;
        SetPalette(r, 1, 2);
        r->state = 1;
        SetColour(r, 0, 0, 0);
        SetAllScales(r, 4000);
        r->rotX = Below(4096);
        r->rotY = Below(4096);
        r->rotZ = Below(4096);
        // One tumbling rate, from -50 to 49 a call, serves rotX and, reversed, rotZ; rotY has its
        // own in work20.
        r->busy = (int16_t)(Below(100) - 50);
        r->otBias = -60;
        r->work22 = 0;
        r->work20 = (int16_t)(Below(100) - 50);
        return;
    }
    r->rotX = (int16_t)(r->rotX + r->busy);
    r->rotY = (int16_t)(r->rotY + r->work20);
    r->rotZ = (int16_t)(r->rotZ - r->busy);
    if (++r->work22 < 5) {
        AddGrey(r, 40);
    } else {
        DimAndEnd(r, 30);
    }
}

// Grows 14 calls over its enemy, counts its strike from the 15th call: the
// hit in call 37, the enemy let go from call 76, the end in call 95.
void StrikePillar(ObjectRecord *r)
{
    ObjectRecord *t = Linked(r->stoodOn);
    if ((t->flags & OBJ_KNOCKED_OUT) || IsFinishing(r)) {
        SetFinishing(r);
    } else {
        r->x = t->x, r->z = t->z;
        r->y = t->floorHeight + 5 * UNIT;
        // StrikeRing takes its height from the pillar's floorHeight, so this keeps the rings level
        // with the pillar's base.
        r->floorHeight = r->y;
        t->flags |= OBJ_NO_SHADOW;
    }
    const int32_t a = PillarWidth(t);
    if (r->state == 0) {
        r->animationSet = 43;
        SetPalette(r, 0, 6);
        r->state = 1;
        r->work22 = 0;
        r->scaleX = 0, r->scaleY = 4096, r->scaleZ = 0;
        r->rotY = 0;
        // The shadow bit may already have been set above in this same call, so this early way out
        // has to clear it as the normal end does.
        if (!(t->flags & OBJ_ACTIVE) || (t->flags & OBJ_KNOCKED_OUT)) {
            EndRecord(r);
            t->flags &= ~OBJ_NO_SHADOW;
            return;
        }
    } else if (r->state == 1) {
        r->rotY = (int16_t)Approach(r->rotY, 2048, 2);
        r->scaleX = (int16_t)Approach(r->scaleX, a, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, a, 2);
        if (r->work22 > 13) {
            r->state = 2;
            r->work22 = 0;
        }
    }
    // Not an else branch: call 15 resets the count and runs count 0 at once, so count c falls in
    // call 15 + c, and 22 is call 37.
    if (r->state == 2) {
        const int c = r->work22;
        switch (c) {
        case 0: PlainSound(15, 256); break;
        case 1: PlainSound(15, 341); break;
        case 20: PlainSound(11, 2048); break;
        case 21: PlainSound(12, 1619); break;
        case 22: PlainSound(28, 1619); break;
        }
        if (c == 0 || c == 4) {
            // These fields are arguments for StrikeRing: gravity is its palette number, work20
            // trims its width, work68 caps its scaleY and work72 counts its bright calls. The
            // second ring's 3900 makes it 196 narrower than the first.
            r->gravity = 6;
            r->work20 = (int16_t)(c == 0 ? 4096 : 3900);
            r->work92 = 1500;
            r->work68 = 30000;
            r->work72 = 40;
            SpawnPool2Object(r, STRIKE_RING, 0, -1);
        }
        // One mote a call, 23 in all.
        if (c >= 8 && c <= 30) {
            SpawnPool3Object(r, &r->x, nullptr, STRIKE_MOTE, 0, -1);
        }
        if (c == 20) {
            SetScreenTint(150, 200, 180);
            SpawnPool2Object(r, TUMBLING_SHARD, 0, -1);
            SpawnPool2Object(r, TUMBLING_SHARD, 0, -1);
        }
        if (c == 22) {
            ApplySpellHit(r, t, 0, 0, 16, 0);
            SetScreenTint(0, 0, 0);
        }
        if (c > 60) {
            r->scaleX = (int16_t)Shrink(r->scaleX, 3);
            r->scaleZ = (int16_t)Shrink(r->scaleZ, 3);
            ReleaseTarget(t);
        }
        if (c == 80) {
            r->state = 3;
        }
    }
    if (r->state == 3) {
        EndRecord(r);
        t->flags &= ~OBJ_NO_SHADOW;
        return;
    }
    r->work22++;
}

// Stays on its pillar until that is dropped or the ring is finishing, then keeps its last place.
// The width is fixed on the first call, so later changes to the pillar do not resize it.
void StrikeRing(ObjectRecord *r)
{
    const ObjectRecord *p = Linked(r->parent);
    if ((p->flags & SPELL_DROPPED) || IsFinishing(r)) {
        SetFinishing(r);
    } else {
        r->x = p->x, r->y = p->floorHeight, r->z = p->z;
    }
    const int32_t width = PillarWidth(Linked(r->stoodOn)) + r->work20 - 4096;
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 5;
        r->spriteFrame = 0;
        SetPalette(r, 0, r->gravity & 0xFF);
        r->scaleX = r->scaleZ = (int16_t)width;
        r->scaleY = 0;
        SetColour(r, 0, 0, 0);
        return;
    }
    r->rotY &= 4095;
    int32_t y = Approach(r->scaleY, 32767, 3);
    // The approach aims past the cap but within 16 bits, and the ring stops growing at the 30000
    // the pillar gave it.
    r->scaleY = (int16_t)(y > r->work68 ? r->work68 : y);
    // Forty calls of brightening by 10, held at 180 from the 18th on, and then the fade.
    if (--r->work72 >= 0) {
        AddGrey(r, 10);
        if (r->red > 180) {
            SetColour(r, 180, 180, 180);
        }
    } else {
        DimAndEnd(r, 10);
    }
}

// --- Pool 3 ------------------------------------------------------------------------------------

void BurstSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->sprite = SpriteSet(17);
        SetPalette(r, 0, 9);
        r->rotY = (int16_t)(r->rotY + Below(300) - 150);
        r->work20 = (int16_t)(Below(30) - 15);
        r->busy = (int16_t)(Below(10) + 30);
        r->scaleX = r->scaleY = (int16_t)(4096 + Below(1024));
        // Wraps on purpose in the unsigned byte: draws of 0 to 39 give -76 to -37, which are 180
        // to 219.
        const uint8_t grey = (uint8_t)(Below(40) - 76);
        r->red = r->green = r->blue = grey;
        r->x += (Below(100) - 50) * UNIT;
        r->y += (Below(100) - 50) * UNIT;
        r->z += (Below(100) - 50) * UNIT;
        return;
    }
    MoveAlong(r, r->busy, r->rotY);
    r->y += r->work20 * UNIT;
    DimAndEnd(r, 30);
}

// Rises and stretches about the pillar it came from, at its own angle and
// radius, fading at its own rate.
void StrikeMote(ObjectRecord *r)
{
    const ObjectRecord *p = Linked(r->parent);
    // Not a velocity here: these three hold the pillar's place, read again on each call as the
    // centre the mote stands around.
    r->vx = p->x, r->vy = p->y, r->vz = p->z;
    const int32_t a = PillarWidth(Linked(r->stoodOn));
    if (r->state == 0) {
        r->sprite = SpriteSet(20);
        r->sprite->blend = 2;
        r->spriteFrame = 0;
        SetPalette(r, 0, 6);
        SetColour(r, 255, 255, 255);
        r->scaleY = 0;
        r->scaleX = (int16_t)(Below(2048) + 2048);
        r->gravity = (int16_t)(Below(200) + 500);
        r->busy = (int16_t)(Below(5) + 5);
        r->work20 = Below(4096);
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        // The radius in units. PillarWidth never returns less than 4096, so the range is at least
        // 40 and the modulo cannot divide by zero; the widest pillar gives 300.
        r->work22 = Below(a / 100);
        r->state = 1;
        // A fade of 10 to 21 a call, so a mote starting at 255 lasts roughly 13 to 26 calls.
        r->work92 = -Below(12) - 10;
        return;
    }
    r->x = r->vx + r->work22 * rsin(r->work20);
    r->z = r->vz + r->work22 * rcos(r->work20);
    r->y += r->busy * UNIT;
    r->busy = (int16_t)(r->busy + 2);
    int32_t y = r->scaleY + r->gravity;
    r->scaleY = (int16_t)(y > 30000 ? 30000 : y);
    // gravity is a stretching rate here: 500 to 699 is added to the height each call while the
    // width loses a sixteenth of that, 31 to 43.
    r->scaleX = (int16_t)(r->scaleX - (r->gravity >> 4));
    AddObjectColour(r, (int16_t)r->work92, (int16_t)r->work92, (int16_t)r->work92);
    if (r->red == 0) {
        EndRecord(r);
    }
}
