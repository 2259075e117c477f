// Particles that stay where they appear or on another record: the glint
// that runs its four frames in place, the shadow that follows its parent
// until the map changes, the sparks that circle a target and the flames on
// a parent; and the falling pairs, two falling sprites in one record.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "field/camera.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

enum { U = 4096 };

static SpriteDescriptor Glints254[MAP_SETS][4], Shadows240A[MAP_SETS][1], Sparks238[MAP_SETS][3],
    Flakes245C[MAP_SETS][1], Flakes243C[MAP_SETS][1], Flames245D[MAP_SETS][3];

static struct FollowerTables {
    FollowerTables()
    {
        const SpriteDescriptor glints[4] = {{8, 8, 8, 8, 1, 3, 16, 0}, {16, 8, 8, 8}, {8, 16, 8, 8}, {16, 16, 8, 8}};
        FillSetTables(Glints254[0], 4, glints);
        const SpriteDescriptor shadow = {0, 24, 24, 16, 2, 2, 16, 0};
        FillSetTables(Shadows240A[0], 1, &shadow);
        const SpriteDescriptor sparks[3] = {{0, 208, 15, 15, 1, 2, 16, 0}, {16, 208, 15, 15}, {32, 208, 15, 15}};
        FillSetTables(Sparks238[0], 3, sparks);
        const SpriteDescriptor flake = {24, 0, 24, 24, 1, 3, 16, 0};
        FillSetTables(Flakes245C[0], 1, &flake);
        FillSetTables(Flakes243C[0], 1, &flake);
        Flakes243C[24][0].primitiveBits = 2;
        const SpriteDescriptor flames[3] = {{0, 48, 24, 24, 1, 3, 16, 0}, {24, 48, 24, 24}, {48, 48, 24, 24}};
        FillSetTables(Flames245D[0], 3, flames);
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
    WrapFrame(r, 3);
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

// Life in busy; scaleX and scaleZ drawn afresh each call (scaleY stays the
// spawner's).
void Pool3Type245ParticleD(ObjectRecord *r, int set, int)
{
    ObjectRecord *p = OrSpare(r->parent);
    r->x = p->x, r->y = p->y, r->z = p->z;
    if (r->state == 0) {
        StartSprite(r, Flames245D[set]);
        SetPalette(r, 0, 9);
        r->busy = 10;
    }
    r->busy--;
    r->scaleX = (int16_t)(Draw(2048) + 4096);
    r->scaleZ = (int16_t)(Draw(2048) + 4096);
    RandomFrame(r, 3);
    if (r->busy <= 0) EndParticle(r);
}

// The falling pairs keep their second sprite's place in work68-work76 and
// change places with it at the start of every call, so each sprite moves
// on every second call; when one falls past the limit both go.
static void ChangePlaces(ObjectRecord *r)
{
    int32_t x = r->x, y = r->y, z = r->z;
    r->x = r->work68, r->y = r->work72, r->z = r->work76;
    r->work68 = x, r->work72 = y, r->work76 = z;
}

static void StartPair(ObjectRecord *r, SpriteDescriptor *sprites)
{
    StartSprite(r, sprites);
    SetScale(r, 1024);
    r->work20 = 0;
    SetPalette(r, 0, 9);
    r->busy = (int16_t)(Draw(30) + 10);
}

// Over a fixed stretch of the map; shown only while z lies in -800..1400.
// Fall speed in busy.
void Pool3Type245ParticleC(ObjectRecord *r, int set, int)
{
    ChangePlaces(r);
    if (r->state == 0) {
        r->x = (Draw(800) - 3100) * U;
        r->y = (Draw(1200) - 200) * U;
        r->z = (Draw(4000) - 2000) * U;
        r->work68 = (Draw(800) - 3100) * U;
        r->work72 = (Draw(1200) - 200) * U;
        r->work76 = (Draw(3500) - 2000) * U;
        StartPair(r, Flakes245C[set]);
    }
    if (r->z >= -800 * U && r->z <= 1400 * U) {
        Show(r);
    } else {
        Hide(r);
    }
    r->y -= r->busy * U;
    r->x += Draw(10) - 5;
    r->z += 18 * U + Draw(10) - 5;
    if (r->y < -400 * U) EndParticle(r);
}

// About the party centre (the camera's target); fall speed in busy.
void Pool3Type243ParticleC(ObjectRecord *r, int set, int)
{
    ChangePlaces(r);
    if (r->state == 0) {
        r->x = ViewCentre[0] + (Draw(1500) - 750) * U;
        r->y = ViewCentre[1] + (Draw(1200) + 400) * U;
        r->z = ViewCentre[2] + (Draw(1500) - 750) * U;
        r->work68 = ViewCentre[0] + (Draw(1500) - 750) * U;
        r->work72 = ViewCentre[1] + (Draw(400) + (set == 24 ? 800 : 1200)) * U;
        r->work76 = ViewCentre[2] + (Draw(1500) - 750) * U;
        StartPair(r, Flakes243C[set]);
        if (set == 24) SetColour(r, 150, 150, 150);
    }
    r->y -= r->busy * U;
    r->x += Draw(10) - 5;
    r->z += Draw(10) - 5;
    if (r->y < ViewCentre[1] - 400 * U) EndParticle(r);
}
