// The shared spell particles and pieces (see spell_particles.h).  A
// palette column handed down comes in the low byte of +154; origins are
// kept in the velocity words (+80, +84, +88).
#include "objects/spell_particles.h"
#include "base/random.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <algorithm>

namespace {

enum { UNIT = 4096 };

void KeepOrigin(ObjectRecord *r, const ObjectRecord *at)
{
    r->vx = at->x, r->vy = at->y, r->vz = at->z;
}

void AddScale(ObjectRecord *r, int dx, int dy)
{
    r->scaleX = (int16_t)(r->scaleX + dx);
    r->scaleY = (int16_t)(r->scaleY + dy);
}

void ColourBy(ObjectRecord *r, int n) { AddObjectColour(r, (int16_t)n, (int16_t)n, (int16_t)n); }

int HandedColumn(const ObjectRecord *r) { return r->gravity & 0xFF; }

// The sparkle (169) and its glow variant (166).
struct Sparkle {
    int spriteSet, colour;
    int growthBelow, growthFrom, lifeFrom, limitBelow, limitFrom;
};
const Sparkle Sparkles[2] = {
    {17, 180, 600, 600, 10, 3000, 4000},   // 169: fades as it rises
    {18, 0, 400, 400, 8, 4000, 3000},      // 166: brightens as it rises
};

}  // namespace

// --- Pool 3 ------------------------------------------------------------------------------------

// Spread in +20; then the calls in +18, growth in +22, lifetime in +20,
// rise speed in +92 and size limit in +154.  A spread of 0 starts it at
// its spawn point without a draw.
void Pool3Type169Particle(ObjectRecord *r)
{
    const bool glow = r->type == 166;
    const Sparkle &kind = Sparkles[glow];
    if (r->state == 0) {
        r->state = 1;
        r->sprite = SpriteSet(kind.spriteSet);
        r->spriteFrame = 0;
        SetPalette(r, 0, HandedColumn(r));
        r->busy = 0;
        r->work92 = GameRandom() % 10 + 12;
        int32_t a = GameRandom() % 4096;
        int32_t d = RandomBelow(r->work20);
        r->x += d * rsin(a);
        r->z += d * rcos(a);
        r->scaleX = r->scaleY = 0;
        SetColour(r, kind.colour, kind.colour, kind.colour);
        r->work22 = (int16_t)(GameRandom() % kind.growthBelow + kind.growthFrom);
        r->work20 = (int16_t)(GameRandom() % 15 + kind.lifeFrom);
        r->gravity = (int16_t)(GameRandom() % kind.limitBelow + kind.limitFrom);
    }
    ColourBy(r, glow ? 15 : -(GameRandom() % 7 + 3));
    r->scaleX = (int16_t)std::min(r->scaleX + r->work22, (int)r->gravity);
    r->scaleY = (int16_t)std::min(r->scaleY + r->work22, (int)r->gravity);
    r->y += r->work92 * UNIT;
    r->busy++;
    if ((r->work20 & 1) && r->work92 < 30) {
        r->work92++;
    }
    if (--r->work20 < 0) {
        EndRecord(r);
    }
}

// Two calls a picture, 0 to 3, growing by 500 and fading by 10 at each
// change; the set-up call is also the first step.
void CancelSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        SetPalette(r, 0, HandedColumn(r));
        r->work20 = 2;
        r->busy = 2;
        r->scaleX = r->scaleY = 5000;
        r->sprite = SpriteSet(6);
        r->spriteFrame = 0;
        r->state = 1;
        SetColour(r, 128, 128, 128);
        r->y += 80 * UNIT;
        r->x += (GameRandom() % 40 - 20) * UNIT;
        r->z += (GameRandom() % 40 - 20) * UNIT;
        r->y += (GameRandom() % 40 - 20) * UNIT;
    }
    if (--r->busy > 0) {
        return;
    }
    AddScale(r, 500, 500);
    ColourBy(r, -10);
    r->busy = r->work20;
    if (r->spriteFrame++ == 3) {
        EndRecord(r);
    }
}

// Round the target (+120) from start angle +154: angle in +18, radius in
// +20, calls in +22; 40 calls, rising 2 units a call.
void TwinSpiralSpark(ObjectRecord *r)
{
    KeepOrigin(r, Linked(r->stoodOn));
    if (r->state == 0) {
        r->sprite = SpriteSet(6);
        r->spriteFrame = 0;
        if (r->work92 == 1) {
            SetPalette(r, 0, 1);
        }
        r->busy = r->gravity;
        r->state = 1;
        KeepOrigin(r, r);
        r->work20 = 50;
        r->work22 = 0;
        r->otBias = -60;
        r->scaleX = r->scaleY = 0;
    }
    r->x = r->vx + r->work20 * rsin(r->busy);
    r->z = r->vz + r->work20 * rcos(r->busy);
    r->y = r->vy + 2 * r->work22 * UNIT;
    r->busy = (int16_t)((r->busy + 250) & 4095);
    if (r->work22 <= 24) {
        AddScale(r, 160, 160);
        r->work20++;
    } else {
        AddScale(r, -160, -160);
        r->work20 = (int16_t)(r->work20 + 3);
    }
    if (++r->work22 == 40) {
        EndRecord(r);
    }
}

// Out on a circle across the heading at elevation +22, size +20; distance
// in +154, speed in +92.  The set-up call is also the first step.
void BurstRingSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        SetColour(r, 255, 255, 255);
        KeepOrigin(r, r);
        r->sprite = SpriteSet(22);
        r->spriteFrame = 0;
        SetPalette(r, 1, 2);
        r->state = 1;
        r->scaleX = r->scaleY = 0;
        r->gravity = 0;
        r->work92 = 60;
    }
    int32_t h = r->rotY, e = r->work22, d = r->gravity;
    r->z = r->vz + (d * rcos(h + 1024) >> 12) * rsin(e);
    r->x = r->vx + (d * rsin(h + 1024) >> 12) * rsin(e);
    r->y = r->vy + d * rcos(e);
    int16_t speed = (int16_t)r->work92;
    r->gravity = (int16_t)(r->gravity + speed);
    r->work92 = speed - (speed >> 2);
    r->scaleX = (int16_t)Approach(r->scaleX, r->work20 * 30, 2);
    r->scaleY = (int16_t)Approach(r->scaleY, r->work20 * 30, 2);
    ColourBy(r, -15);
    if (r->red == 0) {
        EndRecord(r);
        return;
    }
    if (++r->spriteFrame > 2) {
        r->spriteFrame = 0;
    }
}

// Down onto the target (+120) from 250 units up, round it at radius +68
// (down to 40) from angle +72 by step +92; grows for +20 calls, then
// shrinks away.  Type 167 grows tall to 2048 by 4096.
void DescendingOrbitSpark(ObjectRecord *r)
{
    const ObjectRecord *target = Linked(r->stoodOn);
    KeepOrigin(r, target);
    r->vy += 60 * UNIT;
    if (r->state == 0) {
        r->state = 1;
        r->y += 250 * UNIT;
        r->sprite = SpriteSet(21);
        r->spriteFrame = 0;
        SetPalette(r, 0, HandedColumn(r));
        r->scaleX = r->scaleY = 0;
        SetColour(r, 200, 200, 200);
    }
    r->y -= 10 * UNIT;
    if (r->y < r->vy) {
        r->y = r->vy;
    }
    r->x = r->vx + r->work68 * rsin(r->work72);
    r->z = r->vz + r->work68 * rcos(r->work72);
    if (r->work68-- < 41) {
        r->work68 = 40;
    }
    r->work72 = (r->work72 + r->work92) & 4095;
    r->work20--;
    const bool tall = r->type == 167;
    if (r->work20 >= 0) {
        if (!tall) {
            r->scaleX = (int16_t)std::min(r->scaleX + 80, 1500);
            r->scaleY = (int16_t)std::min(r->scaleY + 80, 1500);
        } else {
            AddScale(r, 100, 200);
            if (r->scaleX >= 2048) {
                r->scaleX = 2048, r->scaleY = 4096;
            }
        }
        return;
    }
    if (!tall) {
        AddScale(r, -80, -80);
    } else {
        AddScale(r, -100, -200);
    }
    if (r->scaleX < 0) {
        EndRecord(r);
    }
}

// On a sphere of radius +68 round the target (+120): azimuth +76 by step
// +92, elevation swinging by the swing (+72's low half, kept in +18); grows
// to 1000, holds +20 calls, shrinks away.
void SphereOrbitSpark(ObjectRecord *r)
{
    KeepOrigin(r, Linked(r->stoodOn));
    if (r->state == 0) {
        r->state = 1;
        r->sprite = SpriteSet(21);
        r->spriteFrame = 0;
        SetPalette(r, 0, HandedColumn(r));
        SetColour(r, 200, 200, 200);
        r->busy = (int16_t)r->work72;
        r->scaleX = r->scaleY = 0;
    }
    r->work76 = (r->work76 + r->work92) & 4095;
    r->work72 = (rsin(r->work76) * r->busy >> 12) & 4095;
    int32_t level = rcos(r->work72) * r->work68 >> 12;
    r->x = r->vx + level * rsin(r->work76);
    r->z = r->vz + level * rcos(r->work76);
    r->y = r->vy + rsin(r->work72) * r->work68;
    if (r->state == 1) {
        AddScale(r, 90, 90);
        if (r->scaleX > 1000) {
            r->scaleX = r->scaleY = 1000;
            r->state = 2;
        }
    } else if (r->state == 2) {
        if (--r->work20 < 0) {
            r->state = 3;
        }
    } else if (r->state == 3) {
        AddScale(r, -60, -60);
        if (r->scaleX < 0) {
            r->scaleX = r->scaleY = 0;
            EndRecord(r);
        }
    }
}

// --- Pool 2 ------------------------------------------------------------------------------------

// Out along the spawner's heading, size +20; distance in +154, speed in
// +92; 17 calls.  The set-up call is also the first step.
void BurstFlash(ObjectRecord *r)
{
    if (r->state == 0) {
        SetColour(r, 255, 255, 255);
        r->rotY = (int16_t)(r->rotY + 3072);
        r->scaleX = r->scaleY = r->scaleZ = 500;
        r->animationSet = 7;
        KeepOrigin(r, r);
        SetPalette(r, 0, 9);
        r->state = 1;
        r->rotZ = 1024;
        r->gravity = 0;
        r->work92 = 12;
    }
    r->scaleX = (int16_t)Approach(r->scaleX, r->work20 * 40, 2);
    r->scaleY = (int16_t)Approach(r->scaleY, r->work20 * 40, 2);
    r->scaleZ = (int16_t)Approach(r->scaleZ, r->work20 * 40, 2);
    r->x = r->vx + r->gravity * rsin(r->rotY - 3072);
    r->z = r->vz + r->gravity * rcos(r->rotY - 3072);
    int16_t speed = (int16_t)r->work92;
    r->gravity = (int16_t)(r->gravity + speed);
    r->work92 = speed - (speed >> 1);
    ColourBy(r, -15);
    if (r->red == 0) {
        EndRecord(r);
    }
}

// Tumbles 70 units above the target (+120); stays where it is and fades
// once the target is dead, hidden or pinned.  Spin in +18, turn in +20,
// calls in +22.
void TumblingShard(ObjectRecord *r)
{
    const ObjectRecord *target = Linked(r->stoodOn);
    if (TargetDropped(target) || IsFinishing(r)) {
        SetFinishing(r);
    } else {
        FollowAbove(r, target, 70);
    }
    if (r->state == 0) {
        r->animationSet = 29;
        SetPalette(r, 0, 3);
        r->state = 1;
        SetColour(r, 0, 0, 0);
        r->scaleX = r->scaleY = r->scaleZ = 8000;
        r->rotX = (int16_t)(GameRandom() % 4096);
        r->rotY = (int16_t)(GameRandom() % 4096);
        r->rotZ = (int16_t)(GameRandom() % 4096);
        r->busy = (int16_t)(GameRandom() % 300 - 150);
        r->work22 = 0;
        r->otBias = -60;
        r->work20 = (int16_t)(GameRandom() % 300 - 150);
    }
    r->rotX = (int16_t)(r->rotX + r->busy);
    r->rotY = (int16_t)(r->rotY + r->work20);
    r->rotZ = (int16_t)(r->rotZ - r->busy);
    if (++r->work22 <= 7) {
        ColourBy(r, 50);
        return;
    }
    AddObjectColour(r, -7, -7, -4);
    if (r->blue == 0) {
        EndRecord(r);
    }
}

// On the target's floor, 10 units up; scale and heading as spawned.
void GroundFlash(ObjectRecord *r)
{
    const ObjectRecord *target = Linked(r->stoodOn);
    r->x = target->x, r->y = target->floorHeight + 10 * UNIT, r->z = target->z;
    if (r->state == 0) {
        r->animationSet = 13;
        SetPalette(r, 0, 9);
        r->state = 1;
        SetColour(r, 0, 0, 0);
        r->otBias = -60;
        r->work22 = 0;
    }
    if (r->work22 <= 4) {
        ColourBy(r, 60);
    } else {
        AddObjectColour(r, -8, -8, -6);
        if (r->blue == 0) {
            EndRecord(r);
        }
    }
    r->work22++;
}

void FlashingCone(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 70);
    if (r->state == 0) {
        r->rotY = (int16_t)(r->rotY + 768);
        r->animationSet = 17;
        SetPalette(r, 0, 15);
        r->rotZ = 512;
        r->state = 1;
        r->otBias = -60;
        r->busy = 0;
        SetColour(r, 0, 0, 0);
    }
    r->rotZ = (int16_t)(r->rotZ + 300);
    if (r->busy < 5) {
        ColourBy(r, 70);
    } else {
        ColourBy(r, -30);
        if (r->red == 0) {
            EndRecord(r);
        }
    }
    r->busy++;
}

// On the target's floor: width +20, height limit +68, lifetime +72, height
// step in +92's low half; rises with its height, brightens to 180 for its
// lifetime, then fades.
void CureRing(ObjectRecord *r)
{
    EndIfDeadOrHidden(r);
    const ObjectRecord *target = Linked(r->stoodOn);
    r->x = target->x, r->y = target->floorHeight, r->z = target->z;
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 5;
        r->spriteFrame = 0;
        SetPalette(r, 0, HandedColumn(r));
        r->scaleX = r->scaleZ = r->work20;
        r->scaleY = 0;
        SetColour(r, 0, 0, 0);
        r->rotZ = 2048;
    }
    r->rotY = (int16_t)((r->rotY + 150) & 4095);
    r->scaleY = (int16_t)std::min(r->scaleY + (int16_t)r->work92, r->work68);
    r->y += r->scaleY * 150;
    if (--r->work72 >= 0) {
        ColourBy(r, 10);
        if (r->red > 180) {
            SetColour(r, 180, 180, 180);
        }
        return;
    }
    ColourBy(r, -10);
    if (r->red == 0) {
        EndRecord(r);
    }
}
