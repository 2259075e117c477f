// The blocks particles are written in (particle_kit.h).
#include "maps/effects/particle_kit.h"
#include "base/behaviour_tables.h"
#include "base/random.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"

// Small steps that place, move, colour, animate and end a particle record. Distances come in as
// whole units and are scaled by UNIT, or by rsin and rcos, whose results already carry the factor
// of 4096. The velocity words have two uses: speed for BallisticStep, or the centre that
// SaveCentre stores and the orbit, wave and sphere steps read, so a particle cannot use both at
// once.
enum { UNIT = 4096 };

int32_t Draw(int32_t n) { return GameRandom() % n; }

// The zero test also keeps Draw from dividing by zero. {40, -20} gives -20 to 19.
int32_t DrawRange(Range range) { return range.n ? Draw(range.n) + range.base : range.base; }

void DrawOffset(ObjectRecord *r, Range x, Range y, Range z)
{
    // Separate statements fix the order of the draws; as call arguments, C++ would leave it
    // unspecified.
    int32_t dx = DrawRange(x);
    int32_t dy = DrawRange(y);
    int32_t dz = DrawRange(z);
    OffsetBy(r, dx, dy, dz);
}

void DrawOffsetXZY(ObjectRecord *r, Range x, Range z, Range y)
{
    int32_t dx = DrawRange(x);
    int32_t dz = DrawRange(z);
    int32_t dy = DrawRange(y);
    OffsetBy(r, dx, dy, dz);
}

void DrawVelocity(ObjectRecord *r, Range x, Range y, Range z)
{
    r->vx = DrawRange(x) * UNIT;
    r->vy = DrawRange(y) * UNIT;
    r->vz = DrawRange(z) * UNIT;
}

void DrawVelocityXZY(ObjectRecord *r, Range x, Range z, Range y)
{
    r->vx = DrawRange(x) * UNIT;
    r->vz = DrawRange(z) * UNIT;
    r->vy = DrawRange(y) * UNIT;
}

void FillSetTables(SpriteDescriptor *tables, int n, const SpriteDescriptor *base)
{
    for (int set = 0; set < MAP_SETS; set++) {
        for (int i = 0; i < n; i++) {
            // tables needs room for MAP_SETS * n entries; with n 4, set 2 starts at index 8.
            tables[set * n + i] = base[i];
        }
    }
}

void OffsetBy(ObjectRecord *r, int32_t dx, int32_t dy, int32_t dz)
{
    r->x += dx * UNIT;
    r->y += dy * UNIT;
    r->z += dz * UNIT;
}

void PlaceAlong(ObjectRecord *r, int32_t d, int32_t h)
{
    r->x += d * rsin(h);
    r->z += d * rcos(h);
}

void SaveCentre(ObjectRecord *r)
{
    r->vx = r->x, r->vy = r->y, r->vz = r->z;
}

void BallisticStep(ObjectRecord *r, int32_t g)
{
    // The position moves before vy drops: vy of 3 units with g 1 rises 3, 2, 1, then 0.
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    r->vy -= g * UNIT;
}

void HeadingStep(ObjectRecord *r, int32_t s, int32_t h)
{
    r->x += s * rsin(h);
    r->z += s * rcos(h);
}

void OrbitStep(ObjectRecord *r, int32_t R, int32_t a)
{
    // Computed afresh from the centre, so rounding does not build up between calls.
    r->x = r->vx + R * rsin(a);
    r->z = r->vz + R * rcos(a);
}

void WaveDriftStep(ObjectRecord *r, int32_t R, int32_t h, int32_t p)
{
    int32_t wave = 30 * rcos(p);
    r->x = r->vx + R * rsin(h) + wave;
    r->z = r->vz + R * rcos(h) + wave;
    r->y = r->vy + 30 * rsin(p);
}

void SphereStep(ObjectRecord *r, int32_t R, int32_t a, int32_t b)
{
    // Radius of the level circle at elevation b; the shift drops the first cosine's scale so the
    // products below are 20.12 again.
    int32_t q = (R * rcos(b)) >> 12;
    r->x = r->vx + q * rsin(a);
    r->z = r->vz + q * rcos(a);
    r->y = r->vy + R * rsin(b);
}

void ClampedColourStep(ObjectRecord *r, int32_t dr, int32_t dg, int32_t db)
{
    AddObjectColour(r, (int16_t)dr, (int16_t)dg, (int16_t)db);
}

bool FloorColour(ObjectRecord *r, int32_t d)
{
    // Only red decides: red 10 with d 10 becomes 0 and returns false, and the next call returns
    // true.
    if (r->red - d < 0) {
        r->red = r->green = r->blue = 0;
        return true;
    }
    r->red = (uint8_t)(r->red - d);
    r->green = (uint8_t)(r->green - d);
    r->blue = (uint8_t)(r->blue - d);
    return false;
}

bool FlooredColourStep(ObjectRecord *r, int32_t d)
{
    if (!FloorColour(r, d)) {
        return false;
    }
    EndParticle(r);
    return true;
}

void WrappingColourStep(ObjectRecord *r, int32_t d)
{
    r->red = (uint8_t)(r->red + d);
    r->green = (uint8_t)(r->green + d);
    r->blue = (uint8_t)(r->blue + d);
}

void SetScale(ObjectRecord *r, int32_t s) { r->scaleX = r->scaleY = (int16_t)s; }
void SetModelScale(ObjectRecord *r, int32_t s) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)s; }
void GrowScale(ObjectRecord *r, int32_t d)
{
    r->scaleX = (int16_t)(r->scaleX + d);
    r->scaleY = (int16_t)(r->scaleY + d);
}

template <typename Counter> static bool Clock(ObjectRecord *r, Counter &sub, int32_t p)
{
    // With p 4, every fourth call advances the frame; nothing wraps it here, so the caller checks
    // for the last one.
    if (++sub < p) {
        return false;
    }
    sub = 0;
    r->spriteFrame++;
    return true;
}
bool FrameClock(ObjectRecord *r, int16_t &sub, int32_t p) { return Clock(r, sub, p); }
bool FrameClock(ObjectRecord *r, int32_t &sub, int32_t p) { return Clock(r, sub, p); }

void WrapFrame(ObjectRecord *r, int32_t n)
{
    r->spriteFrame = (uint8_t)(r->spriteFrame + 1 >= n ? 0 : r->spriteFrame + 1);
}

void RandomFrame(ObjectRecord *r, int32_t n) { r->spriteFrame = (uint8_t)Draw(n); }

void EndParticle(ObjectRecord *r) { r->flags &= ~OBJ_ACTIVE; }

void StartSprite(ObjectRecord *r, SpriteDescriptor *sprites)
{
    // State 1 keeps a state 0 set-up from repeating.
    r->state = 1;
    r->sprite = sprites;
    r->spriteFrame = 0;
}

void Hide(ObjectRecord *r) { r->flags |= OBJ_HIDDEN; }
void Show(ObjectRecord *r) { r->flags &= ~OBJ_HIDDEN; }
void Flicker(ObjectRecord *r) { r->flags ^= OBJ_HIDDEN; }
