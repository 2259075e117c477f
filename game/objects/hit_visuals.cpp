// The hit and status visuals (see hit_visuals.h).  The kind sizes w28,
// w30 (the height) and w32 are the body words of the record's enemy-kind
// record, read for party members too.  Ranges are drawn as
// GameRandom() % span + low, in the order written.
#include "objects/hit_visuals.h"
#include "base/data_block.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "drawing/positional_sound.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <algorithm>

namespace {

enum { UNIT = 4096, VOLUME = 4608 };
enum { BURST_FLASH = 164, RING_SPARK = 152, FLASH_RING = 166, MARK_MOTE = 153, SPIRAL_SPARK = 154, DUST_PUFF = 155 };
enum { RING_SPARKS = 8, MARK_CALLS = 18, SPIRAL_SPARKS = 5, DUST_PUFFS = 5, DUST_WIND_DOWN = 30 };

struct KindSizes {
    int32_t w28, w30, w32;
    int32_t Average() const { return (w28 + w30 + w32) / 3; }
    // The average capped at 600, times 50: a sprite scale.
    int32_t Scale() const { return std::min(Average(), 600) * 50; }
};

// Zero sizes while no map block is loaded.
KindSizes SizesOf(const ObjectRecord *record)
{
    const DataBlock *map = LevelBlock(LEVEL_MAP);
    if (!map || !BlockSlot(map, SLOT_ENEMY_ENTRIES) || !BlockSlot(map, SLOT_ENEMY_KINDS)) {
        return {0, 0, 0};
    }
    CombatRecord *combat;
    uint8_t *entry;
    EnemyKindRecord *kind;
    GetActorRecords(record, &combat, &entry, &kind);
    return {kind->body[0], kind->body[1], kind->body[2]};
}

void PlaceAt(ObjectRecord *r, const ObjectRecord *at) { r->x = at->x, r->y = at->y, r->z = at->z; }

// A remainder of one draw; a modulus of 0 or less (a kind with small or
// zero sizes) gives 0 without a draw.
int32_t DrawBelow(int32_t modulus) { return modulus > 0 ? (int32_t)(GameRandom() % modulus) : 0; }

// The flash and a standing ring of eight sparks (elevations 45 degrees
// apart, across the heading) of size `size`, `rise` units up.
void Burst(ObjectRecord *r, int16_t size, int rise)
{
    r->work20 = size;
    r->y += rise * UNIT;
    SpawnPool2Object(r, BURST_FLASH, 0, -1);
    for (int i = 0; i < RING_SPARKS; i++) {
        r->work22 = (int16_t)(i * 512);
        SpawnPool3Object(r, &r->x, nullptr, RING_SPARK, 0, -1);
    }
}

// The bursts' second call.
void EndWithThud(ObjectRecord *r)
{
    PlaySoundAtRecord(r, 9, 2898, VOLUME);
    EndRecord(r);
}

// A pool-3 piece at the record with its own palette.
void SpawnPiece(ObjectRecord *r, int type) { SpawnPool3Object(r, &r->x, nullptr, type, r->spawnParam2, r->spawnParam1); }

}  // namespace

// --- Pool 1 ------------------------------------------------------------------------------------

// Bursts where it was spawned (the enemy stands on the member for the
// spawn); its second link is the member hit.
void HeavyHitBurst(ObjectRecord *r)
{
    if (r->state == 1) {
        EndWithThud(r);
        return;
    }
    if (!r->link) {
        // Without a member it would hold its slot until the map load.
        EndRecord(r);
        return;
    }
    Burst(r, 180, 90);
    PlaySoundAtRecord(r, 5, 800, VOLUME);
    r->state = 1;
}

// Throws its second link up and away along the parent's heading, less far
// the larger its body (not at all from an average size of 300).
void KnockUpBurst(ObjectRecord *r)
{
    if (r->state == 1) {
        EndWithThud(r);
        return;
    }
    ObjectRecord *t = Linked(r->link);
    PlaceAt(r, t);
    KindSizes k = SizesOf(t);
    Burst(r, 170, 85);
    int32_t push = std::max(300 - k.Average(), 0);
    r->work20 = (int16_t)push;
    int32_t h = Linked(r->parent)->rotY;
    if (r->link) {   // the null record is never moved
        t->vx = rsin(h) * (push >> 3);
        t->vz = rcos(h) * (push >> 3);
        t->vy = 24 * UNIT;
        t->flags |= OBJ_AIRBORNE;
    }
    PlaySoundAtRecord(r, 5, 800, VOLUME);
    r->state = 1;
}

// Five sparks at random headings and elevations at the top of its second
// link's body; ends in its fifth call.
void ImpactSparkBurst(ObjectRecord *r)
{
    if (r->state == 1) {
        if (++r->busy > 3) {
            EndRecord(r);
            PlaySoundAtRecord(r, 13, 3250, VOLUME);
        }
        return;
    }
    const ObjectRecord *t = Linked(r->link);
    KindSizes k = SizesOf(t);
    PlaceAt(r, t);
    r->y += k.w30 * UNIT;
    r->work20 = 180;
    for (int i = 0; i < 5; i++) {
        r->rotY = (int16_t)DrawBelow(4096);
        r->work22 = (int16_t)(512 + DrawBelow(1024));
        SpawnPool3Object(r, &r->x, nullptr, RING_SPARK, 0, -1);
    }
    r->state = 1;
    r->busy = 0;
    PlaySoundAtRecord(r, 13, 6500, VOLUME);
}

// Radius +20 and size +22 from the parent's body (fixed for the party);
// one spark a call for five calls.
void SpiralSparkEmitter(ObjectRecord *r)
{
    const ObjectRecord *p = Linked(r->parent);
    if (p->flags & OBJ_PARTY_SIDE) {
        r->work20 = 30, r->work22 = 6000;
    } else {
        KindSizes k = SizesOf(p);
        r->work20 = (int16_t)((k.w28 + k.w32) >> 2);
        r->work22 = (int16_t)k.Scale();
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        PlaySoundAtRecord(r, 3, 128, 4096);
    }
    PlaceAt(r, p);
    SpawnPiece(r, SPIRAL_SPARK);
    if (++r->busy >= SPIRAL_SPARKS) {
        EndRecord(r);
    }
}

// Five puffs sized by the parent's body, then 31 calls of wind-down with
// its sound in every fourth.  Cue counter in +152.
void DustCloudEmitter(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
    }
    if (r->state == 1) {
        const ObjectRecord *p = Linked(r->parent);
        PlaceAt(r, p);
        if (p->flags & OBJ_PARTY_SIDE) {
            r->work20 = 30, r->work22 = 6000, r->gravity = 160;
        } else {
            KindSizes k = SizesOf(p);
            r->work20 = (int16_t)DrawBelow((k.w28 + k.w32) >> 2);
            int32_t s = k.Scale();
            if (s <= 0) s = 1;
            r->work22 = (int16_t)(s / 2 + DrawBelow(s / 2));
            r->gravity = (int16_t)(k.w30 > 0 ? DrawBelow(k.w30) : 11);
        }
        SpawnPiece(r, DUST_PUFF);
        if (++r->busy >= DUST_PUFFS) {
            r->state = 2;
            r->busy = DUST_WIND_DOWN;
            r->savedHeading = 0;
        }
    }
    if (r->state == 2) {
        r->busy--;
        if (++r->savedHeading == 2) {
            PlaySoundAtRecord(r, 20, 4096, 4096);
        }
        if (r->savedHeading == 4) {
            r->savedHeading = 0;
        }
        if (r->busy < 0) {
            EndRecord(r);
        }
    }
}

// Stands still 41 calls, so that the ring following it has a parent.
void FlashRingEmitter(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 40;
        SpawnPool2Object(r, FLASH_RING, r->spawnParam2, r->spawnParam1);
    }
    if (--r->busy < 0) {
        EndRecord(r);
    }
}

// Nine motes (odd calls 1 to 17) around its parent, sized by the parent's
// height; ends in its 18th call.
void StatusMarkEmitter(ObjectRecord *r)
{
    const ObjectRecord *p = Linked(r->parent);
    r->work20 = (int16_t)SizesOf(p).w30;
    PlaceAt(r, p);
    if (r->state & 1) {
        SpawnPool3Object(r, &r->x, nullptr, MARK_MOTE, 0, -1);
    }
    if (++r->state >= MARK_CALLS) {
        EndRecord(r);
    }
}

// --- Pool 2 ------------------------------------------------------------------------------------

// Widens 80 units above its parent, brightens to past 195, then fades out.
void FlashRing(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->parent), 80);
    if (r->state == 0) {
        r->animationSet = 2;
        SetColour(r, 0, 0, 0);
        r->scaleX = r->scaleY = r->scaleZ = 3000;
        r->state = 1;
        r->otBias = -60;
        PlaySoundAtRecord(r, 28, 2388, 5376);
    }
    r->scaleX = (int16_t)Approach(r->scaleX, 4596, 3);
    r->scaleY = (int16_t)Approach(r->scaleY, 4596, 3);
    r->scaleZ = (int16_t)Approach(r->scaleZ, 4596, 3);
    if (r->state == 1) {
        AddObjectColour(r, 70, 70, 70);
        if (r->red > 195) {
            r->state = 2;
        }
    }
    if (r->state == 2) {
        AddObjectColour(r, -25, -25, -25);
        if (r->red == 0) {
            EndRecord(r);
        }
    }
}

// --- Pool 3 ------------------------------------------------------------------------------------

// Mode +68: 0 (status bit 0x1) violet, 1 (bit 0x4) blue with a picture
// every six calls.  Origin in vx-vz, angle in +154, radius in +92, rise in
// +18, fade step in +22, picture counter in +72.  The set-up call is also
// the first step.
void StatusMarkMote(ObjectRecord *r)
{
    const int32_t mode = r->work68;
    if (mode != 0 && mode != 1) {
        // No such mode: it would never end.
        EndRecord(r);
        return;
    }
    if (r->state == 0) {
        r->sprite = SpriteSet(mode == 0 ? 23 : 24);
        r->spriteFrame = 0;
        r->y += (r->work20 & ~1) * 2048;
        SetPalette(r, 0, 9);
        if (mode == 0) SetColour(r, 180, 0, 180);
        else SetColour(r, 0, 180, 200);
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->gravity = (int16_t)DrawBelow(4096);
        r->state = 1;
        r->work92 = DrawBelow((r->work20 >> 1) + 1);
        r->scaleX = r->scaleY = (int16_t)((mode == 0 ? 1024 : 2048) + DrawBelow(1024));
        r->busy = (int16_t)(DrawBelow(3) + 3);
        if (mode == 1) r->work72 = 0;
        r->work22 = (int16_t)(mode == 0 ? 8 + DrawBelow(16) : 6 + DrawBelow(6));
    }
    r->x = r->vx + r->work92 * rsin(r->gravity);
    r->z = r->vz + r->work92 * rcos(r->gravity);
    r->gravity = (int16_t)((r->gravity + 100 + DrawBelow(50)) & 4095);
    r->y += r->busy * UNIT;
    r->busy++;
    if (mode == 1 && ++r->work72 > 5) {
        r->work72 = 0;
        if (r->spriteFrame < 3) r->spriteFrame++;
    }
    AddObjectColour(r, (int16_t)-r->work22, (int16_t)-r->work22, (int16_t)-r->work22);
    if (ColourWord(r) == 0) {
        EndRecord(r);
    }
}

// Circles its origin at radius +20, rising, a picture every two calls:
// pictures 0 to 6, 14 calls.  Angle in +18, counter in +154.
void SpiralSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = SpriteSet(25);
        r->spriteFrame = 0;
        r->state = 1;
        r->gravity = 0;
        r->busy = (int16_t)DrawBelow(4096);
        r->scaleX = r->scaleY = r->work22;
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        SetColour(r, 160, 160, 160);
        r->work92 = DrawBelow(10) + 14;
    }
    r->x = r->vx + r->work20 * rsin(r->busy);
    r->z = r->vz + r->work20 * rcos(r->busy);
    r->busy = (int16_t)(r->busy + 600);
    r->y += r->work92 * UNIT;
    AddObjectColour(r, -13, -13, -13);
    if (++r->gravity == 2) {
        r->gravity = 0;
        if (r->spriteFrame == 6) {
            EndRecord(r);
            return;
        }
        r->spriteFrame++;
    }
}

// A puff out to radius +20, up to +154 units up, rising and fading for 21
// calls.
void DustPuff(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = SpriteSet(26);
        r->state = 1;
        r->busy = 20;
        SetColour(r, 180, 180, 180);
        r->otBias = -60;
        r->scaleX = r->scaleY = r->work22;
        r->spriteFrame = (uint8_t)DrawBelow(3);
        int32_t a = DrawBelow(4096);
        r->x += r->work20 * rsin(a);
        r->z += r->work20 * rcos(a);
        r->y += DrawBelow(r->gravity) * UNIT;
        r->work92 = DrawBelow(6);
    }
    r->spriteFrame = (uint8_t)DrawBelow(3);
    // Each channel loses the ceiling of an eighth of itself.
    r->red = (uint8_t)(r->red + ((-r->red) >> 3));
    r->green = (uint8_t)(r->green + ((-r->green) >> 3));
    r->blue = (uint8_t)(r->blue + ((-r->blue) >> 3));
    r->y += r->work92 * UNIT;
    if (--r->busy < 0) {
        EndRecord(r);
    }
}

// Over the frozen member, who keeps playing its first animation; ends in
// the call that finds the member unfrozen.  Pulses between 3072 and 5120.
void WaitingMemberMarker(ObjectRecord *r)
{
    ObjectRecord *p = Linked(r->parent);
    if (r->parent) {   // the null record is never written
        p->renderBits &= ~RENDER_ORIGIN;
        p->animation = 0;
        SetColour(p, 255, 255, 255);
        const uint8_t *set = AnimationSetTable ? (const uint8_t *)(uintptr_t)AnimationSetTable[p->animationSet] : nullptr;
        int frames = set ? *(const uint16_t *)(set + 22) : 1;
        if (++p->frame >= frames - 1) {
            p->frame = 0;
        }
    }
    if (!(p->flags & OBJ_FROZEN)) {
        r->flags &= ~OBJ_ACTIVE;
    }
    r->x = p->x;
    r->z = p->z;
    r->y = p->floorHeight + 150 * UNIT;
    if (r->state == 0) {
        r->sprite = SpriteSet(29);
        SetPalette(r, 0, 10);
        r->state = 1;
        r->busy = 0;
        SetColour(r, 255, 255, 255);
    }
    r->scaleX = r->scaleY = (int16_t)((rsin(r->busy) >> 2) + 4096);
    r->busy = (int16_t)((r->busy + 400) & 4095);
}
