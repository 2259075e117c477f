// The blocks particles are written in: draws, start offsets, the ballistic,
// heading, orbit and sphere steps, the colour and frame steps, the ending
// and the hidden start.  A particle family is a short routine over these;
// distances are whole world units, positions 20.12.
#ifndef GAME_MAPS_EFFECTS_PARTICLE_KIT_H
#define GAME_MAPS_EFFECTS_PARTICLE_KIT_H

#include <stdint.h>
#include "base/object_record.h"
#include "objects/shared_helpers.h"   // SetColour, SetPalette (row, column)

// One draw of the game's generator below n; families list their draws in
// the order they make them.
int32_t Draw(int32_t n);

// r(n) + base; n 0 is base with no draw.
struct Range {
    int32_t n, base;
};
int32_t DrawRange(Range range);
// Offsets and velocities (units, per call) drawn X, Y, Z, or X, Z, Y.
void DrawOffset(ObjectRecord *r, Range x, Range y, Range z);
void DrawOffsetXZY(ObjectRecord *r, Range x, Range z, Range y);
void DrawVelocity(ObjectRecord *r, Range x, Range y, Range z);
void DrawVelocityXZY(ObjectRecord *r, Range x, Range z, Range y);
// Each map set's own copy of a family's table of n entries, alike.
void FillSetTables(SpriteDescriptor *tables, int n, const SpriteDescriptor *base);
// Offset (dx, dy, dz) in units.
void OffsetBy(ObjectRecord *r, int32_t dx, int32_t dy, int32_t dz);
// Placed at distance d along heading h.
void PlaceAlong(ObjectRecord *r, int32_t d, int32_t h);
// The position into the velocity words: the centre orbits and spheres keep.
void SaveCentre(ObjectRecord *r);

// Moved by the velocity words (20.12 per call), then vy down by g units.
void BallisticStep(ObjectRecord *r, int32_t g);
// Speed s units along heading h.
void HeadingStep(ObjectRecord *r, int32_t s, int32_t h);
// x and z on the circle of radius R about the saved centre at angle a;
// y is the family's.
void OrbitStep(ObjectRecord *r, int32_t R, int32_t a);
// R along heading h about the saved centre, with a 30-unit wave p: x and z
// move by 30 cos(p), y is 30 sin(p) off the centre.
void WaveDriftStep(ObjectRecord *r, int32_t R, int32_t h, int32_t p);
// On the sphere of radius R about the saved centre, azimuth a, elevation b.
void SphereStep(ObjectRecord *r, int32_t R, int32_t a, int32_t b);

// Each colour byte plus its step, clamped to 0..255.
void ClampedColourStep(ObjectRecord *r, int32_t dr, int32_t dg, int32_t db);
inline void ClampedColourStep(ObjectRecord *r, int32_t d) { ClampedColourStep(r, d, d, d); }
// Each byte minus d; when red would go below 0 the colour is black and the
// particle ends (true), whatever green and blue hold.
bool FlooredColourStep(ObjectRecord *r, int32_t d);
// The same step without the ending: true when it went black.
bool FloorColour(ObjectRecord *r, int32_t d);
// Each byte plus d, wrapping.
void WrappingColourStep(ObjectRecord *r, int32_t d);
// Both sprite scales; all three of a model.
void SetScale(ObjectRecord *r, int32_t s);
void SetModelScale(ObjectRecord *r, int32_t s);
// Both sprite scales up by d (each its own).
void GrowScale(ObjectRecord *r, int32_t d);

// The sub-counter up by one; at p it returns to 0 and the frame goes up:
// true on that call.
bool FrameClock(ObjectRecord *r, int16_t &sub, int32_t p);
bool FrameClock(ObjectRecord *r, int32_t &sub, int32_t p);
// The frame up by one; on reaching n it is 0 again.
void WrapFrame(ObjectRecord *r, int32_t n);
void RandomFrame(ObjectRecord *r, int32_t n);

// The particle ends; the rest of its call still runs.
void EndParticle(ObjectRecord *r);
// The set-up of every family: running state, sprite table, frame 0.
void StartSprite(ObjectRecord *r, SpriteDescriptor *sprites);
// Hidden start and its end; a flicker toggles.
void Hide(ObjectRecord *r);
void Show(ObjectRecord *r);
void Flicker(ObjectRecord *r);

#endif
