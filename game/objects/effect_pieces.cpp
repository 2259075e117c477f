// The spell chains' decoration pieces (see effect_pieces.h).  Followers
// read their leader's slot every frame, even after the leader has ended.
#include "objects/effect_pieces.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"

namespace {

enum {
    UNIT = 4096,
    SHELL_MODEL = 29,
    PULSING_HALO = 104,
    STAGES = SPELL_FINISHING | SPELL_SECOND_STAGE,
};

void PlaceAt(ObjectRecord *r, const ObjectRecord *at)
{
    r->x = at->x, r->y = at->y, r->z = at->z;
}

void SetScale(ObjectRecord *r, int32_t scale)
{
    r->scaleX = r->scaleY = r->scaleZ = (int16_t)scale;
}

void SetGrey(ObjectRecord *r, int32_t grey) { SetColour(r, grey, grey, grey); }

// Three whole draws of the generator as the starting angles.
void RandomAngles(ObjectRecord *r)
{
    r->rotX = (int16_t)GameRandom();
    r->rotY = (int16_t)GameRandom();
    r->rotZ = (int16_t)GameRandom();
}

// On an ally: its x and z, its owner's half height above its y.
void StandOnAlly(ObjectRecord *r)
{
    const ObjectRecord *anchor = Linked(r->stoodOn);
    r->x = anchor->x;
    r->y = anchor->y + HalfHeight(Linked(r->owner));
    r->z = anchor->z;
}

void NextPicture(ObjectRecord *r)
{
    if (++r->spriteFrame >= r->frame) {
        r->spriteFrame = 0;
    }
}

}  // namespace

// --- Pool 2 ------------------------------------------------------------------------------------

// The offset in +68/+72/+76, the scale to reach in +80/+84/+88.  Without
// an anchor the shell keeps the world point it was spawned at.
void AnchoredShell(ObjectRecord *r)
{
    const ObjectRecord *anchor = r->link;
    if (!anchor) {
        if (r->state == 0) {
            r->work68 += r->x, r->work72 += r->y, r->work76 += r->z;
            r->state = 1;
        }
        r->x = r->y = r->z = 0;
        anchor = r;
    }
    r->x = anchor->x + r->work68;
    r->y = anchor->y + r->work72;
    r->z = anchor->z + r->work76;
    r->scaleX = (int16_t)Approach(r->scaleX, r->vx, 2);
    r->scaleY = (int16_t)Approach(r->scaleY, r->vy, 2);
    r->scaleZ = (int16_t)Approach(r->scaleZ, r->vz, 2);
    uint32_t word = ColourWord(r);
    SetColourWord(r, word - 0x080808);
    if (r->state != 0 && word == 0x080808) {
        EndRecord(r);
    }
    r->state++;
}

// Radius in +18, angle step in +20, offset from the anchor in +68/+72/+76.
void ConvergingSpark(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY + r->work20);
    LongVector v;
    RotateByAngles(&v, r->rotY - 1024, r->rotZ, r->busy);
    const ObjectRecord *anchor = Linked(r->link);
    r->x = anchor->x + r->work68 + v.x;
    r->y = anchor->y + r->work72 + v.y;
    r->z = anchor->z + r->work76 + v.z;
    BrightenUpTo(r, 16, 240);
    if (r->scaleX > 2048) {
        r->scaleX = (int16_t)Shrink(r->scaleX, 2);
    }
    r->busy = (int16_t)Shrink(r->busy, 2);
    if (r->busy < 16) {
        EndRecord(r);
    }
}

void FadingDebris(ObjectRecord *r)
{
    r->renderBits |= 4;
    FadeAndEnd(r, 16);
}

// Size to reach in +18; shrinks away once its parent finishes or turns to
// its second stage.
void OrbShell(ObjectRecord *r)
{
    int32_t scale, grey;
    if (r->flags & STAGES) {
        scale = Shrink(r->scaleX, 2);
        grey = r->red - r->red / 4;
        if (scale < 256) {
            EndRecord(r);
        }
    } else {
        r->flags |= Linked(r->parent)->flags & STAGES;
        if (r->state == 0) {
            r->state = 1;
            SetScale(r, 0);
            RandomAngles(r);
            r->animationSet = SHELL_MODEL;
        }
        PlaceAt(r, Linked(r->parent));
        r->rotY = (int16_t)(r->rotY + 48);
        r->rotZ = (int16_t)(r->rotZ + 64);
        scale = Approach(r->scaleX, r->busy, 2);
        grey = r->red + ((255 - r->red) >> 2);
    }
    SetScale(r, scale);
    SetGrey(r, grey);
}

// Starting size in +18, size to reach in +20; 16 frames.
void PulsingHalo(ObjectRecord *r)
{
    if (r->state == 0) {
        SetScale(r, r->busy);
        RandomAngles(r);
        r->animationSet = SHELL_MODEL;
    } else {
        r->scaleX = (int16_t)Approach(r->scaleX, r->work20, 2);
        r->scaleY = (int16_t)Approach(r->scaleY, r->work20, 2);
        r->scaleZ = (int16_t)Approach(r->scaleZ, r->work20, 2);
    }
    SetGrey(r, rsin(r->state * 128) * 255 >> 12);
    StandOnAlly(r);
    r->rotY = (int16_t)(r->rotY + 96);
    r->rotZ = (int16_t)(r->rotZ + 128);
    if (++r->state > 15) {
        EndRecord(r);
    }
}

void LatchFlash(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = 4096, r->scaleY = 0x6000, r->scaleZ = 4096;
        SetColourWord(r, 0xF0F0F0);
    } else {
        r->scaleX = (int16_t)Shrink(r->scaleX, 2);
        r->scaleZ = r->scaleX;
    }
    r->rotY = (int16_t)(r->rotY + 64);
    if (r->scaleX < 256) {
        EndRecord(r);
    }
    r->state++;
}

void VortexFlash(ObjectRecord *r) { FadeAndEnd(r, 16); }

void SpinningFade(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY - 368);
    FadeAndEnd(r, 16);
    r->state++;
}

void SkyDropShell(ObjectRecord *r)
{
    CopyParentFlags(r, SPELL_FINISHING);
    PlaceAt(r, Linked(r->parent));
    if (IsFinishing(r)) {
        EndRecord(r);
    }
}

void FadingCopy(ObjectRecord *r)
{
    if (r->red < 32) {
        EndRecord(r);
        return;
    }
    SetColourWord(r, ColourWord(r) - 0x202020);
    if (r->red < 32) {
        EndRecord(r);
    }
}

// --- Pool 3 ------------------------------------------------------------------------------------

// Sparkles about the body of the record in +120 for 20 frames at most; the
// body height in +18 (kept as spawned on a pool record).
void TargetSparkle(ObjectRecord *r)
{
    const ObjectRecord *target = Linked(r->stoodOn);
    if (r->state == 0 && !(target->flags & OBJ_POOL)) {
        r->busy = GetActorHeight(target);
        r->scaleX = r->scaleY = (int16_t)(r->busy * 4096 / 150);
    }
    r->x = target->x + ((GameRandom() & 63) - 32) * UNIT;
    r->y = target->y + ((r->busy & ~1) + 2 * (GameRandom() & 63) - 64) * 2048;
    r->z = target->z + ((GameRandom() & 63) - 32) * UNIT;
    if (++r->state < 20 && (target->flags & OBJ_ACTIVE)) {
        r->spriteFrame = (uint8_t)(GameRandom() % 3);
    } else {
        EndRecord(r);
    }
}

// 32 frames of growth on the ally in +120, two pulsing halos, 26 of fade.
void AllyGlow(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = r->scaleY = 0;
        SetColourWord(r, 0);
        SetPalette(r, 0, 7);
        r->otBias = -20;
    } else if (r->state <= 31) {
        if (r->scaleX < 4096) {
            r->scaleX = (int16_t)(r->scaleX + 256);
            r->scaleY = (int16_t)(r->scaleY + 256);
        }
        BrightenUpTo(r, 8, 208);
    }
    if (r->state == 32) {
        r->busy = 0;
        r->work20 = 8192;
        SpawnPool2Object(r, PULSING_HALO, r->spawnParam2, -1);
        SpawnPool2Object(r, PULSING_HALO, r->spawnParam2, -1);
    }
    if (r->state >= 32) {
        if (ColourWord(r) != 0) {
            SetColourWord(r, ColourWord(r) - 0x080808);
        }
        r->scaleX = (int16_t)Approach(r->scaleX, 8192, 2);
        r->scaleY = (int16_t)Approach(r->scaleY, 8192, 2);
    }
    StandOnAlly(r);
    if (r->state != 0 && ColourWord(r) == 0) {
        EndRecord(r);
    } else {
        r->state++;
    }
}

// On its parent, pulsing round grey 128 every 8 frames; shrinks away once
// the parent finishes or turns to its second stage.
void OrbGlow(ObjectRecord *r)
{
    int32_t scale, grey = r->red;
    if (r->flags & STAGES) {
        scale = r->scaleX - 2 * (r->scaleX >> 2);
        grey -= grey >> 2;
        if (scale < 256) {
            EndRecord(r);
        }
    } else {
        r->flags |= Linked(r->parent)->flags & STAGES;
        if (r->state == 0) {
            r->scaleX = r->scaleY = 0;
        }
        PlaceAt(r, Linked(r->parent));
        scale = r->scaleX + 2 * ((6144 - r->scaleX) >> 2);
        grey += ((rsin(r->state * 512) >> 7) - grey + 128) >> 2;
    }
    r->state++;
    r->scaleX = r->scaleY = (int16_t)scale;
    SetGrey(r, grey);
}

// Radius in +18 winding in round its parent.
void SpiralMote(ObjectRecord *r)
{
    r->rotY = (int16_t)(r->rotY - 128);
    r->busy = (int16_t)Shrink(r->busy, 3);
    const ObjectRecord *parent = Linked(r->parent);
    LongVector v;
    RotateByAngles(&v, r->rotY, r->rotZ, r->busy);
    r->x = parent->x + v.x, r->y = parent->y + v.y, r->z = parent->z + v.z;
    BrightenUpTo(r, 32, 224);
    NextPicture(r);
    if (r->busy < 48 || (parent->flags & OBJ_KNOCKED_OUT)) {
        EndRecord(r);
    }
}

void AnchoredSprite(ObjectRecord *r)
{
    const ObjectRecord *anchor = Linked(r->link);
    r->flags |= anchor->flags & SPELL_FINISHING;
    if (IsFinishing(r)) {
        EndRecord(r);
        return;
    }
    r->scaleX = (int16_t)Approach(r->scaleX, 4096, 3);
    r->scaleY = r->scaleX;
    PlaceAt(r, anchor);
    NextPicture(r);
}
