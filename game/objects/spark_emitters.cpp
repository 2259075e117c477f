// The spark and dome emitters (see spark_emitters.h).  Counters count
// calls from 0; sounds are played at the emitter at volume 4096 unless
// given; r%n ranges are drawn in the order written.
#include "objects/spark_emitters.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "drawing/positional_sound.h"
#include "field/field.h"
#include "objects/attack_steps.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"

namespace {

enum { UNIT = 4096, VOLUME = 4096, SPREAD = 80 };
enum { SPARKLE = 169, TWIN_SPIRAL_SPARK = 145, RISING_SPARK = 156, RISING_STREAK = 86 };
enum { TUMBLING_SHARD = 147, GROWING_DOME = 167 };

void Sound(ObjectRecord *r, int sample, int pitch, int volume = VOLUME) { PlaySoundAtRecord(r, sample, pitch, volume); }
void PlaceAt(ObjectRecord *r, const ObjectRecord *at) { r->x = at->x, r->y = at->y, r->z = at->z; }

// Sparkles at the emitter with its own palette row and column.
void Sparkles(ObjectRecord *r, int n)
{
    for (int i = 0; i < n; i++) {
        SpawnPool3Object(r, &r->x, nullptr, SPARKLE, r->spawnParam2, r->spawnParam1);
    }
}

// The sparkle emitters follow their parent; in the first call (true) the
// spread, the counter and the palette column kept for the sparkles.
bool OpenSparkleEmitter(ObjectRecord *r)
{
    PlaceAt(r, Linked(r->parent));
    if (r->state != 0) {
        return false;
    }
    r->state = 1;
    r->busy = 0;
    r->work20 = SPREAD;
    r->work22 = 0;
    r->gravity = r->spawnParam1;
    return true;
}

// The sparkle emitters' sounds: counter 0 and 2.
void SparkleSounds(ObjectRecord *r)
{
    if (r->work22 == 0) {
        Sound(r, 48, 512);
    } else if (r->work22 == 2) {
        Sound(r, 47, 1619, 5376);
    }
}

// The decorated record is the target; the second link becomes the owner.
void DecorateParent(ObjectRecord *r)
{
    r->owner = r->link;
    r->stoodOn = r->parent;
}

// The counters of the emitters that spawn once a call eleven times: the
// count in busy, the sound cues in savedHeading.
void StartElevenCalls(ObjectRecord *r)
{
    r->state = 1;
    r->busy = 10;
    r->savedHeading = 0;
}

void TwoShards(ObjectRecord *r)
{
    SpawnPool2Object(r, TUMBLING_SHARD, 0, -1);
    SpawnPool2Object(r, TUMBLING_SHARD, 0, -1);
}

// Two halves of a sphere: one with row 0 and column 2, one turned over with
// the emitter's own palette.
void DomePair(ObjectRecord *r)
{
    r->rotX = r->rotY = r->rotZ = 0;
    SpawnPool2Object(r, GROWING_DOME, 0, 2);
    r->rotZ = 2048;
    SpawnPool2Object(r, GROWING_DOME, r->spawnParam2, r->spawnParam1);
}

}  // namespace

// --- Pool 1 ------------------------------------------------------------------------------------

void SparkleFountain(ObjectRecord *r)
{
    if (OpenSparkleEmitter(r)) {
        Sparkles(r, 4);
    }
    SparkleSounds(r);
    if (r->work22 & 1) {
        r->work20 = SPREAD;
        Sparkles(r, 2);
    }
    if (++r->work22 > 40) {
        EndRecord(r);
    }
}

// A palette row above 9 asks for the burst: four sparkles at once and a
// second sparkle on odd counters, the row 10 less from then on.
void SparkleBurst(ObjectRecord *r)
{
    if (OpenSparkleEmitter(r)) {
        r->work68 = 0;
        r->work92 = 0;
        if (r->spawnParam2 > 9) {
            r->spawnParam2 = (uint8_t)(r->spawnParam2 - 10);
            r->work92 = 1;
            Sparkles(r, 4);
        }
    }
    if (++r->work68 > 4) {
        r->work68 = 0;
        r->work20 = SPREAD;
        Sparkles(r, r->work92 == 1 && (r->work22 & 1) ? 2 : 1);
    }
    SparkleSounds(r);
    if (++r->work22 > 10) {
        EndRecord(r);
    }
}

void DomeEmitter(ObjectRecord *r)
{
    r->stoodOn = r->parent;
    if (r->state == 0) {
        SetPalette(r, 0, 2);
        r->scaleX = r->scaleY = r->scaleZ = 4096;
        r->work68 = 7000, r->work72 = 6000, r->work76 = 7000;
        DomePair(r);
        r->scaleX = r->scaleZ = 3000;
        r->scaleY = 4096;
        r->work68 = 0, r->work72 = 3000, r->work76 = 0;
        DomePair(r);
        r->state = 1;
        r->work22 = 20;
        r->savedHeading = 0;
    }
    switch (r->savedHeading++) {
    case 0: Sound(r, 30, 256); break;
    case 1: Sound(r, 31, 1024); break;
    case 2: Sound(r, 35, 1449); break;
    }
    SpawnConvergingSpark(r, r->stoodOn, 2, 0);
    if (--r->work22 < 0) {
        EndRecord(r);
    }
}

void ConvergingSparkEmitter(ObjectRecord *r)
{
    DecorateParent(r);
    if (r->state == 0) {
        r->state = 1;
        r->work22 = 20;
        Sound(r, 16, 1789, 4608);
    }
    if (r->state == 1) {
        SpawnConvergingSpark(r, r->stoodOn, r->spawnParam1, r->spawnParam2);
        if (--r->work22 < 0) {
            Sound(r, 19, 400, 4608);
            TwoShards(r);
            r->state = 2;
            r->work22 = 0;
        }
    }
    if (r->state == 2 && ++r->work22 > 5) {
        Sound(r, 48, 400, 2048);
        EndRecord(r);
    }
}

// Eleven rising sparks, one a call; sounds in calls 1, 8 and 15.
void RisingSparkEmitter(ObjectRecord *r)
{
    DecorateParent(r);
    PlaceAt(r, Linked(r->parent));
    if (r->state == 0) {
        StartElevenCalls(r);
    } else if (r->state == 1) {
        SpawnPool3Object(r, &r->x, nullptr, RISING_SPARK, r->spawnParam2, r->spawnParam1);
        if (--r->busy < 0) {
            r->state = 2;
        }
    }
    if (r->savedHeading == 0) {
        Sound(r, 22, 400, 4608);
    }
    int cue = ++r->savedHeading;
    if (cue == 8 || cue == 15) {
        Sound(r, 22, 400, 4608);
    }
    if (cue == 15) {
        EndRecord(r);
    }
}

void ShardPairEmitter(ObjectRecord *r)
{
    if (r->state == 1) {
        if (r->busy++ == 2) {
            Sound(r, 47, 1024, 4352);
            EndRecord(r);
        }
        return;
    }
    DecorateParent(r);
    TwoShards(r);
    r->state = 1;
    r->busy = 0;
    Sound(r, 44, 700, 2560);
}

// Spiral sparks on odd counters below 14 while the parent stands (not
// dead, hidden or pinned); 50 calls whatever the parent does.
void SpiralMarkEmitter(ObjectRecord *r)
{
    ObjectRecord *p = Linked(r->parent);
    DecorateParent(r);
    PlaceAt(r, p);
    if (r->state == 0) {
        r->state = 1;
        r->work22 = 0;
    }
    const int c = r->work22;
    r->gravity = (int16_t)(c & 1 ? 0 : 2048);
    if (c == 0) {
        Sound(r, 49, 300);
    } else if (c == 15) {
        Sound(r, 22, 256);
    }
    if (c < 14 && (p->flags & OBJ_ACTIVE) && !TargetDropped(p)) {
        r->stoodOn = p;
        if (c & 1) {
            r->work92 = 0;
            SpawnPool3Object(r, &p->x, nullptr, TWIN_SPIRAL_SPARK, 0, -1);
        }
    }
    if (++r->work22 > 49) {
        EndRecord(r);
    }
}

// Eleven streaks about the parent, 60 units either way on x and z.
void OffsetSparkEmitter(ObjectRecord *r)
{
    DecorateParent(r);
    if (r->state == 0) {
        StartElevenCalls(r);
    } else if (r->state == 1) {
        if (--r->busy < 0) {
            r->state = 2;
        }
        r->link = r->parent;
        r->scaleX = r->scaleY = 7000;
        r->work68 = (GameRandom() % 120 - 60) * UNIT;
        r->work20 = 3;
        SetColour(r, 240, 240, 240);
        r->work76 = (GameRandom() % 120 - 60) * UNIT;
        SpawnPool3Object(r, &r->x, SpriteSet(28), RISING_STREAK, r->spawnParam2, r->spawnParam1);
    }
    if (r->savedHeading == 0) {
        Sound(r, 16, 1024);
    }
    switch (++r->savedHeading) {
    case 11: Sound(r, 16, 2048); break;
    case 21:
    case 24: Sound(r, 16, 4096); break;
    case 27:
        Sound(r, 16, 4096);
        EndRecord(r);
        break;
    }
}

// The scene goes dark at once; the view update brings the ambient colour
// back by an eighth a frame.  Sounds in calls 7, 13 and 19, the end in 19.
void BlackoutFlash(ObjectRecord *r)
{
    if (r->state == 1) {
        if (r->busy++ == 5) {
            r->busy = 0;
            Sound(r, 14, 512);
            if (r->work20++ == 2) {
                EndRecord(r);
            }
        }
        return;
    }
    AmbientSet.current[0] = AmbientSet.current[1] = AmbientSet.current[2] = 0;
    r->state = 1;
    r->busy = 0;
    r->work20 = 0;
    Sound(r, 26, 720);
}

// --- Pool 2 ------------------------------------------------------------------------------------

// Starts at the sizes in work68-work76 and eases to the scale it was given.
void GrowingDome(ObjectRecord *r)
{
    FollowAbove(r, Linked(r->stoodOn), 80);
    if (r->state == 0) {
        r->vx = r->scaleX, r->vy = r->scaleY, r->vz = r->scaleZ;
        r->scaleX = (int16_t)r->work68, r->scaleY = (int16_t)r->work72, r->scaleZ = (int16_t)r->work76;
        r->animationSet = 34;
        r->state = 1;
        r->busy = 0;
        SetColour(r, 0, 0, 0);
    }
    r->rotY = (int16_t)((r->rotY + 200) & 4095);
    if (r->state == 1) {
        r->red = (uint8_t)Approach(r->red, 200, 3);
        r->green = (uint8_t)Approach(r->green, 200, 3);
        r->blue = (uint8_t)Approach(r->blue, 200, 3);
        r->scaleX = (int16_t)Approach(r->scaleX, r->vx, 3);
        r->scaleY = (int16_t)Approach(r->scaleY, r->vy, 3);
        r->scaleZ = (int16_t)Approach(r->scaleZ, r->vz, 3);
        if (++r->busy == 30) {
            r->state = 2;
        }
    }
    if (r->state == 2) {
        DimAndEnd(r, 20);
    }
}

// --- Pool 3 ------------------------------------------------------------------------------------

void RisingSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = SpriteSet(27);
        r->spriteFrame = 0;
        r->state = 1;
        r->busy = (int16_t)(GameRandom() % 4096);
        r->work20 = (int16_t)(GameRandom() % 5 + 5);
        SetColour(r, 180, 180, 180);
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->work22 = (int16_t)(GameRandom() % 50 + 30);
        r->scaleX = (int16_t)(GameRandom() % 3000 + 4000);
        r->scaleY = (int16_t)(GameRandom() % 3000 + 4000);
        return;
    }
    r->x = r->vx + r->work22 * rsin(r->busy);
    r->z = r->vz + r->work22 * rcos(r->busy);
    r->y += r->work20 * UNIT;
    DimAndEnd(r, 10);
}
