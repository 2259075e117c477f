// Particles that stay where they appear or on another record: the glint
// that runs its four frames in place, the shadow that follows its parent
// until the map changes, and the sparks that circle a target.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

enum { U = 4096 };

static SpriteDescriptor Glints254[MAP_SETS][4], Shadows240A[MAP_SETS][1], Sparks238[MAP_SETS][3];

static struct FollowerTables {
    FollowerTables()
    {
        const SpriteDescriptor glints[4] = {{8, 8, 8, 8, 1, 3, 16, 0}, {16, 8, 8, 8}, {8, 16, 8, 8}, {16, 16, 8, 8}};
        FillSetTables(Glints254[0], 4, glints);
        const SpriteDescriptor shadow = {0, 24, 24, 16, 2, 2, 16, 0};
        FillSetTables(Shadows240A[0], 1, &shadow);
        const SpriteDescriptor sparks[3] = {{0, 208, 15, 15, 1, 2, 16, 0}, {16, 208, 15, 15}, {32, 208, 15, 15}};
        FillSetTables(Sparks238[0], 3, sparks);
    }
} Tables;

// Sub-counter in work20.
void Pool3Type254Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Glints254[set]);
        SetPalette(r, 0, 9);
        DrawOffsetXZY(r, {40, -20}, {40, -20}, {40, -20});
        r->scaleX = (int16_t)(5120 - Draw(2048));
        r->scaleY = (int16_t)(5120 - Draw(2048));
        r->busy = 0;
        r->work20 = 0;
    }
    FrameClock(r, r->work20, 2);
    if (r->spriteFrame == 4) EndParticle(r);
}

// Never ends by itself: the map change clears it.
void Pool3Type240ParticleA(ObjectRecord *r, int set, int)
{
    if (r->parent && r->parent != &NullObjectRecord) {
        r->x = r->parent->x, r->y = r->parent->floor2Height, r->z = r->parent->z;
    }
    if (r->state == 0) {
        StartSprite(r, Shadows240A[set]);
        SetPalette(r, 0, 3);
        r->otBias = -10;
        int32_t c = set == 2 ? 150 : 32;
        SetColour(r, c, c, c);
    }
    r->y = set == 2 ? r->floorHeight : r->floor2Height;
}

// Four frames wrapping, eleven calls; life in busy, the angle offset in work92.
static void CirclingSparkStep(ObjectRecord *r, int set)
{
    if (r->state == 0) {
        StartSprite(r, Sparks238[set]);
        r->spriteFrame = (uint8_t)Draw(3);
        SetPalette(r, 0, 2);
        SetScale(r, 4000);
        r->busy = 11;
    }
    r->spriteFrame = (uint8_t)((r->spriteFrame + 1) & 3);
    if (--r->busy <= 0) EndParticle(r);
}

// Beside the target (stoodOn), by the parent's velocity words.
void Pool3Type238Particle(ObjectRecord *r, int set, int)
{
    ObjectRecord *t = OrSpare(r->stoodOn), *p = OrSpare(r->parent);
    int32_t a = r->work92 + r->rotY - 3072;
    r->y = t->y + p->vy;
    r->x = t->x + p->vx + 15 * rsin(a);
    r->z = t->z + p->vz + 15 * rcos(a);
    CirclingSparkStep(r, set);
}

// 115 units over the target (stoodOn).
void Pool3Type222Particle(ObjectRecord *r, int set, int)
{
    ObjectRecord *t = OrSpare(r->stoodOn);
    int32_t a = r->work92 + r->rotY - 3072;
    r->y = t->y + 115 * U;
    r->x = t->x + 14 * rsin(a);
    r->z = t->z + 14 * rcos(a);
    CirclingSparkStep(r, set);
}
