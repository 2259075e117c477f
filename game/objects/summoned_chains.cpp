// The summoned chains (see summoned_chains.h).  r(n) is a draw AND (n - 1),
// in the order written.  A follower finds its leader once, by the pool-2
// slot its caster reserved (ReservePoolSlots) and handed down in +22: a
// caster whose reservation fails spawns no chain and finishes, so no
// follower ever latches onto an unrelated record.
//
// Twin chain caster: bytes +22/+23 the pair's slots, +18 the orbit angle
// handed to the next head, flag 0x2 a head has grown.  Head: +18 its orbit
// angle, +92 its steering step, state the frames on its target.  Tail:
// byte +22 its head's slot, anchor its head.
// Summoning: +22 columns not yet bright, then the slot handed down; flag
// 0x2 active.  Column: +18/+20 the scale x/y to reach, +22 its spin, +68
// its colour step, +72 its colour limit.  Chain head: +20/+22 its smoothed
// yaw and pitch, +68/+72/+76 its wander offset, +18 its bobbing angle.
// Segment: +22 its leader's slot, anchor its leader.  Flag 0x20000000 on
// the chain head ends the chain (the segments copy it down).
#include "objects/summoned_chains.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/sound_cues.h"
#include "objects/flashes.h"
#include "objects/pursuit.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

enum { UNIT = 4096 };
enum { TWIN_CHAIN_HEAD = 60, TWIN_CHAIN_TAIL = 61, SUMMON_COLUMN = 62, CHAIN_HEAD = 63, CHAIN_SEGMENT = 64,
       SUMMON_AURA = 65 };
enum { TWIN_CHAINS = 3, MOST_IN_USE_FOR_TWINS = 118, MOST_IN_USE_FOR_SUMMONING = 108, CHAIN_SLOTS = 10,
       SEGMENTS = 7, GROWN = 6112, HEAD_SIZE = 6144, HUNT_FRAMES = 40, RISE_FRAMES = 30, DIVE_END = 100 };
enum : uint32_t { GROWN_OR_ACTIVE = 0x2u, CHAIN_ENDS = 0x20000000u };

const AttackShape TwinHeadShape = {-1024, -80, 60, 100, 0, 160};
const AttackShape SummoningShape = {0, -256, 256, 400, 0, 512};
const AttackShape ChainHeadShape = {-1024, -256, 100, 150, 0, 256};

int32_t R(uint32_t n) { return (int32_t)((uint32_t)GameRandom() & (n - 1)); }
ObjectRecord *Owner(const ObjectRecord *r) { return Linked(r->owner); }

void HoldOwner(ObjectRecord *r, bool held)
{
    ObjectRecord *o = Owner(r);
    o->flags = held ? o->flags | OBJ_HELD : o->flags & ~OBJ_HELD;
}

void HitWith(ObjectRecord *r, const AttackShape &shape, int32_t pair)
{
    ObjectRecord *t = HitTestObject(r, &shape);
    if (t) {
        ApplySpellHit(r, t, 0, 0, 16, pair);
    }
}

// The slot the next pool-2 spawn takes.
int NextPool2Slot() { return Pool2FreeSlots[2 + Pool2FreeSlots[0]]; }

// The pool-2 record in a slot handed down, null for a number past the pool.
ObjectRecord *Pool2Slot(int slot) { return slot >= 0 && slot < POOL2_CAPACITY ? &Pool2Records[slot] : nullptr; }

// Scale x shrunk by a quarter (y and z copy it); true (and ended) below 256.
bool ShrinkAway(ObjectRecord *r)
{
    r->scaleX = (int16_t)Shrink(r->scaleX, 2);
    r->scaleY = r->scaleZ = r->scaleX;
    if (r->scaleX < 256) {
        EndRecord(r);
        return true;
    }
    return false;
}

void GrowToward(ObjectRecord *r, int32_t size)
{
    r->scaleX = (int16_t)Approach(r->scaleX, size, 2);
    r->scaleY = r->scaleZ = r->scaleX;
}

// Position := the leader's plus length units along its back (heading +
// 1024, the pitch negated).
void Behind(ObjectRecord *r, const ObjectRecord *leader, int32_t length)
{
    LongVector v;
    RotateByAngles(&v, leader->rotY + 1024, -leader->rotZ, length);
    r->x = leader->x + v.x, r->y = leader->y + v.y, r->z = leader->z + v.z;
}

// A spark every fourth frame round a point 60 units to the head's side;
// the head's scale and colour put back.
void TrailSpark(ObjectRecord *r)
{
    const int16_t sx = r->scaleX, sy = r->scaleY, sz = r->scaleZ;
    const uint32_t colour = ColourWord(r);
    int32_t at[3];
    at[0] = r->x + R(64) * UNIT + 60 * rsin(r->rotY + 1024) - 32 * UNIT;
    at[1] = r->y + R(64) * UNIT - 32 * UNIT;
    at[2] = r->z + R(64) * UNIT + 60 * rcos(r->rotY + 1024) - 32 * UNIT;
    r->scaleX = r->scaleY = 0x1800;
    r->scaleZ = 31;
    SetColourWord(r, 0xF0F0F0);
    r->frame = 1;
    SpawnPool3Object(r, at, SpriteSet(16), POOL3_SPARK, r->spawnParam2, -1);
    r->scaleX = sx, r->scaleY = sy, r->scaleZ = sz;
    SetColourWord(r, colour);
}

// Three pairs, each head leaving a quarter turn further round; false when a
// pair's two slots could not be reserved (the pairs spawned so far stay).
bool SpawnTwinChains(ObjectRecord *r)
{
    for (int i = 0; i < TWIN_CHAINS; i++) {
        if (!ReservePoolSlots(Pool2FreeSlots, 2)) {
            return false;
        }
        const int first = NextPool2Slot(), second = Pool2FreeSlots[3 + Pool2FreeSlots[0]];
        r->work22 = (int16_t)(first | (second << 8));
        r->rotY = (int16_t)(r->rotY + 1024);
        r->animationSet = 36;
        SpawnPool2Object(r, TWIN_CHAIN_HEAD, r->spawnParam2, -1);
        r->animationSet = 37;
        SpawnPool2Object(r, TWIN_CHAIN_TAIL, r->spawnParam2, -1);
        r->busy = (int16_t)(r->busy + 1365);
    }
    return true;
}

// The four columns of light: model, ordering bias, colour word at the
// spawn, colour step and limit, scale x and y to reach, spin, palette.
struct Column {
    uint8_t model;
    int16_t bias;
    uint32_t colour, step, limit;
    int16_t scaleX, scaleY, spin;
    uint8_t row, column;
};
const Column Columns[4] = {
    {41, -35, 0x40000000u, 0x080808, 0x808080, 0x4000, 0x4000, 0, 0, 11},
    {41, -30, 0x80202020u, 0x040404, 0x404040, 0x4000, 0x4000, 0, 1, 3},
    {34, -40, 0, 8, 0x40, 0x5000, 0x5000, 32, 1, 2},
    {34, -40, 0, 8, 0x40, 0x6000, 0x4000, -32, 1, 2},
};

void RaiseColumns(ObjectRecord *r)
{
    HoldOwner(r, true);
    r->stoodOn = nullptr;
    r->renderBits = (uint16_t)((r->renderBits & ~1) | 6);
    r->y = r->floorHeight;
    for (const Column &c : Columns) {
        r->animationSet = c.model;
        r->otBias = c.bias;
        SetColourWord(r, c.colour);
        r->work68 = (int32_t)c.step;
        r->work72 = (int32_t)c.limit;
        r->busy = c.scaleX;
        r->work20 = c.scaleY;
        r->work22 = c.spin;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        SpawnPool2Object(r, SUMMON_COLUMN, c.row, c.column);
    }
    QueueSoundCue(SpellCueList(8), &r->x);
    r->work22 = 4;
}

// The aura, then the chain head and its seven segments in ascending
// reserved slots, each segment handed its leader's slot.  Without the ten
// slots no chain is spawned and the summoning finishes.
void RaiseChain(ObjectRecord *r)
{
    SetColourWord(r, 0);
    r->scaleX = 0, r->scaleY = 0x7FFF, r->scaleZ = 0;
    r->animationSet = 54;
    SpawnPool2Object(r, SUMMON_AURA, 0, 13);
    if (!ReservePoolSlots(Pool2FreeSlots, CHAIN_SLOTS)) {
        SetFinishing(r);
        return;
    }
    r->renderBits &= ~4;
    r->rotY = 1024;
    r->rotZ = 1024;
    r->work20 = 0;
    SetColourWord(r, 0x2F0F0F0);
    r->scaleX = r->scaleY = r->scaleZ = 0x2000;
    r->animationSet = 39;
    r->work22 = (int16_t)NextPool2Slot();
    SpawnPool2Object(r, CHAIN_HEAD, 0, 11);
    r->animationSet = 40;
    for (int i = 0; i < SEGMENTS; i++) {
        if (i == SEGMENTS - 1) {
            r->animationSet = 19;
        }
        const int b = NextPool2Slot();
        SpawnPool2Object(r, CHAIN_SEGMENT, 0, 11);
        r->work22 = (int16_t)b;
    }
    r->rotZ = 0;
}

// value moved 256 toward target when the two lie more than 256 apart.
int16_t StepToward(int32_t value, int32_t target)
{
    const int32_t difference = target - value;
    if (((difference - 257) & 4095) < 3583) {
        value += (difference & 0x800) ? -256 : 256;
    }
    return (int16_t)value;
}

// The chain head's aim in whole units: up by default, down while it dives,
// at its target's chest, or at a wandering point above its owner.  False
// when the chain ends this frame.
bool ChainHeadAim(ObjectRecord *r, int32_t d[3])
{
    d[0] = 0, d[1] = 400, d[2] = 0;
    if (IsFinishing(r)) {
        DropTarget(r);
        if (r->state >= RISE_FRAMES) {
            if (r->state >= DIVE_END) {
                r->flags |= CHAIN_ENDS;
                return false;
            }
            d[1] = -400;
        }
        return true;
    }
    const ObjectRecord *owner = Owner(r);
    ObjectRecord *target = HasTarget(r) ? r->stoodOn : NearestOpponent(Owner(r), 0xFFFFFFFFu, 1);
    if (target && TargetDropped(target)) {
        ReleaseTarget(target);
        r->stoodOn = nullptr;
        target = nullptr;
    }
    if (r->state >= RISE_FRAMES) {
        if (target) {
            r->stoodOn = target;
            MarkTarget(r, target);
            d[0] = (target->x - r->x) >> 12;
            d[1] = (target->y + HalfHeight(target) - r->y) >> 12;
            d[2] = (target->z - r->z) >> 12;
        } else {
            if ((r->state & 31) == 0) {
                r->work68 = R(256) + ((owner->x - r->x) >> 12) - 128;
                r->work76 = R(256) + ((owner->z - r->z) >> 12) - 128;
            }
            r->busy = (int16_t)(r->busy + 128);
            r->work72 = ((owner->y - r->y) >> 12) + 400;
            d[0] = r->work68;
            d[2] = r->work76;
            d[1] = r->work72 + rsin(r->busy) * 400 / 4096;
        }
    }
    CopyParentFlags(r, SPELL_FINISHING);
    if (IsFinishing(r)) {
        r->state = 0;
    }
    return true;
}

}  // namespace

// --- Twin chains -----------------------------------------------------------------------------------

void TwinChainCaster(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        RequestAmbientMode(0);
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        if (Pool2FreeSlots[0] > MOST_IN_USE_FOR_TWINS) {
            EndRecord(r);
            return;
        }
        const ObjectRecord *owner = Owner(r);
        HoldOwner(r, true);
        r->stoodOn = nullptr;
        const int32_t h = GetActorHeight(owner) >> 1;
        MoveAlong(r, h, r->rotY);
        r->y += h * UNIT;
        r->busy = 0;
        if (!SpawnTwinChains(r)) {
            HoldOwner(r, false);
            SetFinishing(r);
        }
        QueueSoundCue(SpellCueList(5), &r->x);
    }
    if (r->flags & GROWN_OR_ACTIVE) {
        HoldOwner(r, false);
        ChannelUpkeep(r, 5, 20, 120);
    }
    RequestAmbientColour(64, 64, 128, 2);
    r->state++;
}

// Hunts the nearest free opponent (40 frames on one at most), else circles
// its owner's height above the owner's head; its target is let go when it
// finishes.
void TwinChainHead(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        DropTarget(r);
        ShrinkAway(r);
        return;
    }
    CopyParentFlags(r, SPELL_FINISHING);
    if (r->state == 0) {
        SetColourWord(r, 0xF0F0F0);
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->vx = r->vy = r->vz = 0;
        r->gravity = 4096;
    }
    GrowToward(r, HEAD_SIZE);
    if (r->scaleX > GROWN) {
        Linked(r->parent)->flags |= GROWN_OR_ACTIVE;
    }
    const ObjectRecord *owner = Owner(r);
    ObjectRecord *target = HasTarget(r) ? r->stoodOn : nullptr;
    if (target && (TargetDropped(target) || r->state >= HUNT_FRAMES)) {
        ReleaseTarget(target);
        r->stoodOn = nullptr;
        r->state = 0;
        target = nullptr;
    }
    if (!target) {
        target = NearestOpponent(Owner(r), 0xFFFFFFFFu, 1);
    }
    r->busy = (int16_t)(r->busy + 128);
    int32_t dx, dy, dz;
    if (target) {
        r->stoodOn = target;
        MarkTarget(r, target);
        dx = (target->x - r->x) >> 12;
        dy = (target->y + HalfHeight(target) - r->y) >> 12;
        dz = (target->z - r->z) >> 12;
    } else {
        const int32_t f = GetActorHeight(owner);
        dx = (owner->x + f * rsin(r->busy) - r->x) >> 12;
        dy = (owner->y + f * UNIT - r->y) >> 12;
        dz = (owner->z + f * rcos(r->busy) - r->z) >> 12;
    }
    const Aim aim = AimAt(dx, dy, dz);
    LongVector d;
    RotateByAngles(&d, aim.yaw, aim.pitch, r->work92);
    r->vx += d.x, r->vy += d.y, r->vz += d.z;
    const int32_t wobble = r->state & 7;
    r->rotY = (int16_t)TurnToward(r->rotY, aim.yaw + 1024, 2);
    r->work92 = wobble * 4;
    r->rotZ = (int16_t)TurnToward(r->rotZ, aim.pitch - wobble * 128 + 512, 2);
    r->vx = Shrink(r->vx, 2), r->vy = Shrink(r->vy, 2), r->vz = Shrink(r->vz, 2);
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    ObjectRecord *hit = HitTestObject(r, &TwinHeadShape);
    if (hit) {
        ApplySpellHit(r, hit, 0, 0, 16, 0);
        PlaySoundAtRecord(r, 34, 3918, 4608);
    }
    if ((r->state & 3) == 0) {
        TrailSpark(r);
    }
    r->state++;
}

void TwinChainTail(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        ShrinkAway(r);
        return;
    }
    CopyParentFlags(r, SPELL_FINISHING);
    if (r->state == 0) {
        r->state = 1;
        SetColourWord(r, 0xF0F0F0);
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->link = Pool2Slot(r->work22 & 0xFF);
    }
    const ObjectRecord *head = Linked(r->link);
    GrowToward(r, HEAD_SIZE);
    r->rotY = (int16_t)TurnToward(r->rotY, head->rotY, 2);
    r->rotZ = (int16_t)TurnToward(r->rotZ, head->rotZ, 2);
    Behind(r, head, r->scaleX * 60 / 4096);
}

// --- The summoning ---------------------------------------------------------------------------------

void SegmentedSummonCaster(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        HoldOwner(r, false);
        RequestAmbientMode(0);
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        if (Pool2FreeSlots[0] > MOST_IN_USE_FOR_SUMMONING) {
            EndRecord(r);
            return;
        }
        RaiseColumns(r);
    }
    if (!(r->flags & GROWN_OR_ACTIVE)) {
        if (r->work22 == 0) {
            r->flags |= GROWN_OR_ACTIVE;
        }
        return;
    }
    RequestAmbientColour(160, 128, 128, 2);
    if (r->state == 1) {
        RaiseChain(r);
        if (IsFinishing(r)) {
            return;
        }
    }
    ChannelUpkeep(r, 2, 5, 300);
    r->rotY = (int16_t)(r->rotY + 400);
    HitWith(r, SummoningShape, 0);
    r->state++;
}

// Grows and brightens to its limit, then counts itself bright with the
// caster; bright, it spins and takes the caster's finishing flag, and then
// fades by its step.
void SummonColumn(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        SetColourWord(r, ColourWord(r) - (uint32_t)r->work68);
        if ((ColourWord(r) & 0xFFFFFF) == 0) {
            EndRecord(r);
        } else {
            r->state++;
        }
        return;
    }
    if (r->flags & GROWN_OR_ACTIVE) {
        CopyParentFlags(r, SPELL_FINISHING);
    } else {
        const int32_t d = (r->busy - r->scaleX) >> 3;
        r->scaleX = (int16_t)(r->scaleX + d);
        r->scaleY = (int16_t)Approach(r->scaleY, r->work20, 3);
        r->scaleZ = r->scaleX;
        if (d < 32) {
            if ((ColourWord(r) & 0xFFFFFF) < (uint32_t)r->work72) {
                SetColourWord(r, ColourWord(r) + (uint32_t)r->work68);
            } else {
                Linked(r->parent)->work22--;
                r->flags |= GROWN_OR_ACTIVE;
            }
        }
    }
    r->rotY = (int16_t)(r->rotY + r->work22);
    r->state++;
}

void SummonAura(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        if (FadeAndEnd(r, 8)) {
            return;
        }
    } else {
        if (ColourWord(r) < 0x808080) {
            SetColourWord(r, ColourWord(r) + 0x080808);
        }
        r->scaleX = (int16_t)Approach(r->scaleX, 0x7FFF, 3);
        r->scaleZ = r->scaleX;
        CopyParentFlags(r, SPELL_FINISHING);
    }
    r->rotY = (int16_t)(r->rotY + 128);
}

// Rises 30 frames, then hunts (or wanders round its owner); after the
// finish it rises 30 frames, dives 70 and ends the chain.
void ChainHead(ObjectRecord *r)
{
    if (r->flags & CHAIN_ENDS) {
        EndRecord(r);
        return;
    }
    int32_t d[3];
    if (!ChainHeadAim(r, d)) {
        return;
    }
    const Aim aim = AimAt(d[0], d[1], d[2]);
    LongVector v;
    RotateByAngles(&v, aim.yaw, aim.pitch, 16);
    r->vx += v.x, r->vy += v.y, r->vz += v.z;
    r->work20 = StepToward(r->work20, aim.yaw);
    r->work22 = StepToward(r->work22, aim.pitch);
    r->rotY = (int16_t)TurnToward(r->rotY, r->work20 + 1024, 2);
    r->rotZ = (int16_t)TurnToward(r->rotZ, r->work22, 2);
    r->vx = Shrink(r->vx, 2), r->vy = Shrink(r->vy, 2), r->vz = Shrink(r->vz, 2);
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    HitWith(r, ChainHeadShape, 1);
    r->state++;
}

void ChainSegment(ObjectRecord *r)
{
    if (r->flags & CHAIN_ENDS) {
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->link = Pool2Slot(r->work22);
    }
    const ObjectRecord *leader = Linked(r->link);
    const int32_t x = r->x, y = r->y, z = r->z;
    Behind(r, leader, r->scaleX * 80 / 4096);
    const Aim aim = AimAt((r->x - x) >> 12, (r->y - y) >> 12, (r->z - z) >> 12);
    r->rotY = (int16_t)TurnToward(r->rotY, aim.yaw + 1024, 2);
    r->rotZ = (int16_t)TurnToward(r->rotZ, aim.pitch, 2);
    r->flags |= leader->flags & CHAIN_ENDS;
}
