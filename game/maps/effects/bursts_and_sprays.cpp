// Sprites that run their frames where they appear, short flickering bursts
// and sprays that shoot along a direction.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

// Moves and ends short-lived pool-3 sprites, one routine per kind, called once a frame with the
// map set that picks its sprite table. A record in state 0 is first given its sprite, palette,
// scale and place, then falls through to its first step in the same call, unless it has a hidden
// wait. Later calls only step it, until its frames, life, speed or colour run out and EndParticle
// is called. The general fields busy, work20, work22 and work92 mean something different in each
// routine, so a change to one must be checked against that routine alone. Positions count 4096 to
// the unit.
enum { U = 4096 };

// One row per map set, indexed by the set argument. Records keep pointers into these tables while
// they live, so the tables must outlast them.
static SpriteDescriptor Puffs244B[MAP_SETS][4], Splashes247D[MAP_SETS][4], Puffs246C[MAP_SETS][4],
    Flashes252A[MAP_SETS][2][2], Glints251D[MAP_SETS][4], Sprays248A[MAP_SETS][4], Sparks244D[MAP_SETS][1],
    Sparks244E[MAP_SETS][2], Sprays242B[MAP_SETS][5], Puffs248B[MAP_SETS][2][6];

// The constructor of the one static object fills the tables at program start, before main runs.
static struct BurstTables {
    BurstTables()
    {
        // Only the first frame gives all eight values; the last four of the other frames are zero.
        const SpriteDescriptor puffs[4] = {{64, 136, 32, 32, 1, 2, 16, 0}, {96, 136, 32, 32}, {128, 136, 32, 32},
                                           {160, 136, 32, 32}};
        FillSetTables(Puffs244B[0], 4, puffs);
        FillSetTables(Puffs246C[0], 4, puffs);
        const SpriteDescriptor splashes[4] = {{72, 48, 24, 24, 0, 3, 16, 0}, {96, 48, 24, 24}, {120, 48, 24, 24},
                                              {144, 48, 24, 24}};
        FillSetTables(Splashes247D[0], 4, splashes);
        // Takes just the first two splash frames, which is why Pool3Type244ParticleE ends at frame
        // 2.
        FillSetTables(Sparks244E[0], 2, splashes);
        const SpriteDescriptor flashes[2][2] = {{{63, 32, 31, 31, 1, 2, 24, 0}, {96, 32, 31, 31}},
                                                {{0, 32, 31, 31, 1, 2, 24, 0}, {32, 32, 31, 31}}};
        // The two looks lie one after the other in memory, so a count of 4 covers 2 looks of 2
        // frames. Puffs248B does the same with 12 for 2 looks of 6.
        FillSetTables(Flashes252A[0][0], 4, flashes[0]);
        const SpriteDescriptor glints[4] = {{8, 8, 7, 7, 1, 2, 16, 0}, {16, 8, 7, 7}, {8, 16, 7, 7}, {16, 16, 7, 7}};
        FillSetTables(Glints251D[0], 4, glints);
        const SpriteDescriptor sprays[4] = {{0, 160, 31, 31, 1, 2, 24, 0}, {32, 160, 31, 31}, {64, 160, 31, 31},
                                            {96, 160, 31, 31}};
        FillSetTables(Sprays248A[0], 4, sprays);
        const SpriteDescriptor spark = {24, 0, 24, 24, 1, 2, 16, 0};
        FillSetTables(Sparks244D[0], 1, &spark);
        const SpriteDescriptor jets[5] = {{0, 64, 47, 47, 1, 2, 24, 0}, {48, 64, 47, 47}, {96, 64, 47, 47},
                                          {144, 64, 47, 47}, {192, 64, 47, 47}};
        FillSetTables(Sprays242B[0], 5, jets);
        const SpriteDescriptor smallJets[5] = {{96, 208, 24, 24, 1, 2, 16, 0}, {120, 208, 24, 24}, {144, 208, 24, 24},
                                               {168, 208, 24, 24}, {192, 208, 24, 24}};
        // Must come after the fill above, which would otherwise overwrite it. Sets 14 and 15 are
        // the same ones Pool3Type242ParticleB treats as small.
        for (int i = 0; i < 5; i++) Sprays242B[14][i] = Sprays242B[15][i] = smallJets[i];
        // The first look has three frames and its last three entries stay zero;
        // Pool3Type248ParticleB ends that look at frame 3, before it reaches them.
        const SpriteDescriptor puffs248[2][6] = {
            {{96, 136, 32, 32, 0, 3, 16, 0}, {128, 136, 32, 32}, {160, 136, 32, 32}},
            {{0, 96, 32, 32, 1, 1, 3, 0}, {32, 96, 32, 32}, {4, 128, 32, 32}, {32, 128, 32, 32}, {64, 128, 32, 32},
             {64, 160, 32, 32}}};
        FillSetTables(Puffs248B[0][0], 12, puffs248[0]);
    }
} Tables;

// Frame clock p on busy; ends when the frame reaches 4.
static void RunFramesInPlace(ObjectRecord *r, int32_t p)
{
    FrameClock(r, r->busy, p);
    // The tables used here have frames 0 to 3, so the particle ends in the step that would show a
    // fifth.
    if (r->spriteFrame == 4) EndParticle(r);
}

void Pool3Type244ParticleB(ObjectRecord *r, int set, int type)
{
    if (r->state == 0) {
        StartSprite(r, Puffs244B[set]);
        // Width and height are drawn separately, so the puff may be stretched;
        // Pool3Type246ParticleC uses one draw for both.
        r->scaleX = (int16_t)(Draw(2048) + 3072);
        r->scaleY = (int16_t)(Draw(2048) + 3072);
        DrawOffsetXZY(r, {300, -150}, {300, -150}, {150, 0});
        SetPalette(r, 0, type == 246 ? 2 : 9);
        r->busy = 0;
    }
    RunFramesInPlace(r, 2);
}

void Pool3Type247ParticleD(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Splashes247D[set]);
        SetPalette(r, 0, 2);
        OffsetBy(r, 0, Draw(200), 0);
        PlaceAlong(r, 30, r->rotY);
        // The x and z draws stand in separate calls, which fixes their order; C++ does not fix the
        // order in which the arguments of a single call are evaluated.
        OffsetBy(r, Draw(60) - 30, 0, 0);
        OffsetBy(r, 0, 0, Draw(60) - 30);
        r->scaleX = (int16_t)(Draw(300) + 2024);
        r->scaleY = (int16_t)(Draw(300) + 2024);
        r->busy = 0;
    }
    RunFramesInPlace(r, 3);
}

void Pool3Type246ParticleC(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Puffs246C[set]);
        SetScale(r, Draw(2048) + 3072);
        // Map 16 scatters the puffs over half the width, 150 units instead of 300, centred on the
        // spawn point by taking off half.
        int32_t spread = CurrentMap == 16 ? 150 : 300;
        SetPalette(r, 0, CurrentMap == 16 ? 9 : 6);
        OffsetBy(r, Draw(spread) - spread / 2, 0, 0);
        OffsetBy(r, 0, 0, Draw(spread) - spread / 2);
        r->busy = 0;
        OffsetBy(r, 0, Draw(150), 0);
    }
    RunFramesInPlace(r, 2);
}

// The bursts' common set-up after their look: scale, life in busy, placed
// at r(100) along the spawner's heading with a small offset, full colour.
static void StartBurst(ObjectRecord *r, int32_t scale, Range life)
{
    SetScale(r, Draw(1024) + scale);
    r->spriteFrame = 0;
    r->busy = (int16_t)DrawRange(life);
    PlaceAlong(r, Draw(100), r->rotY);
    DrawOffset(r, {50, -25}, {30, 0}, {50, -25});
    SetColour(r, 128, 128, 128);
}

// The set-up call already counts as a step. A life of 6 ends on the sixth step with the colour at
// 128 - 6 * 7 = 86, so a burst vanishes while still bright.
static void BurstStep(ObjectRecord *r, int32_t frames)
{
    RandomFrame(r, frames);
    ClampedColourStep(r, -7);
    if (--r->busy <= 0) EndParticle(r);
}

// The look by work20: 0 the first table, lifted 80 units; 1 the second; any
// other keeps the spawner's table and palette.
void Pool3Type252ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        // This routine picks its sprite without StartSprite, so it must leave state 0 itself or it
        // would set up again each frame.
        r->state = 1;
        if (r->work20 == 0) {
            r->sprite = Flashes252A[set][0];
            SetPalette(r, 0, 7);
            OffsetBy(r, 0, 80, 0);
        } else if (r->work20 == 1) {
            r->sprite = Flashes252A[set][1];
            SetPalette(r, 0, 2);
        }
        StartBurst(r, 1748, set == 3 ? Range{3, 3} : Range{4, 4});
    }
    BurstStep(r, 2);
}

// In map 3 the palette column counts the bits set among bits 0-3 of map
// flag byte 30.
enum { GLINT_FLAGS = 30 };
void Pool3Type251ParticleD(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Glints251D[set]);
        if (CurrentMap == 3) {
            int bits = 0;
            // A flag byte of 0x0B has three of its low bits set and gives column 14; the column
            // stays within 11 to 15.
            for (int b = 0; b < 4; b++) bits += (FlagBlock[GLINT_FLAGS] >> b) & 1;
            SetPalette(r, -12, 11 + bits);
        } else {
            SetPalette(r, 0, 9);
        }
        StartBurst(r, 4700, {5, 5});
    }
    BurstStep(r, 4);
}

// Direction in busy, speed in work20, frame period in work22, the frame's
// sub-counter in work92.
void Pool3Type248ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Sprays248A[set]);
        SetScale(r, 4096);
        SetPalette(r, 0, 5);
        r->busy = (int16_t)Draw(4096);
        r->work92 = 0;
        r->work20 = (int16_t)(Draw(5) + 10);
        // A third of the starting speed, which is also the life in steps, spreads the frame
        // changes over that life. With work20 = 12 the period is 4.
        r->work22 = (int16_t)(r->work20 / 3);
        SetColour(r, 90, 90, 90);
    }
    OffsetBy(r, 0, 10, 0);
    // The speed falls by 1 a step and the move uses it before the fall: from 12 the particle goes
    // 24, 22, down to 2 units, 156 in all, and ends on the twelfth step.
    HeadingStep(r, 2 * r->work20, r->busy);
    if (--r->work20 <= 0) EndParticle(r);
    ClampedColourStep(r, -6);
    GrowScale(r, 100);
    // The clock stops at frame 3, the last in the table, which is held until the particle ends.
    if (r->spriteFrame < 3) FrameClock(r, r->work92, r->work22);
}

// Speed in work20, rise in work22.
void Pool3Type244ParticleD(ObjectRecord *r, int set, int)
{
    bool high = set >= 20;
    if (r->state == 0) {
        StartSprite(r, Sparks244D[set]);
        SetPalette(r, 0, 2);
        SetScale(r, Draw(1000) + 800);
        r->rotY = (int16_t)(r->rotY + Draw(800) - 400);
        r->work20 = (int16_t)(Draw(8) + 8);
        r->work22 = (int16_t)(high ? Draw(6) + 6 : Draw(3) + 1);
        DrawOffsetXZY(r, {60, -30}, {60, -30}, {20, 0});
    }
    HeadingStep(r, r->work20, r->rotY);
    OffsetBy(r, 0, r->work22, 0);
    // From a speed of 9 the particle moves 9, 7, 5, 3 and 1 units, then ends as the speed reaches
    // -1. An odd speed skips zero, hence the test for zero or less.
    r->work20 = (int16_t)(r->work20 - 2);
    ClampedColourStep(r, -30);
    if (r->work20 <= 0) EndParticle(r);
}

// Hidden until released, then out along its heading through two frames.
// Counter in busy.
void Pool3Type244ParticleE(ObjectRecord *r, int set, int)
{
    bool late = set == 11 || set == 12;
    if (r->state == 0) {
        StartSprite(r, Sparks244E[set]);
        SetScale(r, 2048);
        SetPalette(r, 0, late ? 3 : 2);
        r->rotY = (int16_t)(r->rotY + Draw(4096));
        r->busy = 0;
        Hide(r);
        PlaceAlong(r, late ? 176 : 88, r->rotY);
    }
    if (r->state == 1) {
        r->busy++;
        // Release comes by chance, but no later than the third step. The return below delays the
        // first move to the next frame.
        if (Draw(5) == 1 || r->busy == 3) {
            r->state = 2;
            Show(r);
        }
        return;
    }
    HeadingStep(r, late ? 16 : 8, r->rotY);
    OffsetBy(r, 0, 3, 0);
    // busy is not cleared on release, so the frame clock goes on from the count of the wait.
    FrameClock(r, r->busy, late ? 5 : 10);
    if (r->spriteFrame == 2) EndParticle(r);
}

// Delay in gravity, speed in work92, rise in vy, frame period in work20, the
// frame's sub-counter in work22.
void Pool3Type242ParticleB(ObjectRecord *r, int set, int)
{
    bool small = set == 14 || set == 15;
    if (r->state == 0) {
        StartSprite(r, Sprays242B[set]);
        SetPalette(r, 0, small ? 4 : 6);
        SetScale(r, small ? Draw(1500) + 4000 : Draw(1024) + 2000);
        r->rotY = (int16_t)(r->rotY + (small ? Draw(512) + 1792 : Draw(512) - 256));
        r->work92 = small ? Draw(10) + 10 : Draw(10) + 20;
        // Already scaled by 4096, so it is added to y as it is: 12 * U lifts the sprite 12 units a
        // step.
        r->vy = (Draw(10) + 10) * U;
        r->gravity = (int16_t)Draw(4);
        r->work22 = 0;
        r->work20 = (int16_t)(Draw(5) + 2);
        Hide(r);
        if (small) {
            r->otBias = -30;
        } else {
            OffsetBy(r, 0, -50, 0);
        }
        OffsetBy(r, Draw(80) - 40, 0, 0);
        OffsetBy(r, 0, 0, Draw(80) - 40);
        SetColour(r, 100, 100, 100);
    }
    if (r->state == 1) {
        // Delays of 0 and 1 both release the particle within the set-up call; a delay of 3 keeps
        // it hidden for two calls.
        if (--r->gravity > 0) return;
        r->state = 2;
        Show(r);
        r->busy = 0;
    }
    // Set 11 sends the jets backwards along their heading.
    HeadingStep(r, set == 11 ? -r->work92 : r->work92, r->rotY);
    GrowScale(r, 150);
    r->work92 -= small ? 1 : 2;
    // The speed stops at zero, or the jet would turn back while it is still fading.
    if (r->work92 < 0) r->work92 = 0;
    r->y += r->vy;
    ClampedColourStep(r, -8);
    // The colour sets the life: from 100, falling by 8, it reaches zero on the thirteenth step.
    if (r->red == 0) EndParticle(r);
    // The test is for greater, so a frame lasts work20 + 1 steps: a work20 of 2 changes it on
    // every third.
    if (++r->work22 > r->work20) {
        r->work22 = 0;
        WrapFrame(r, 5);
    }
}

// Puffs behind the spawner, their look by work22 (0: three frames, else
// six).  Frame period in work20, counter in busy.
void Pool3Type248ParticleB(ObjectRecord *r, int set, int)
{
    // Worked out again on each call, so work22 must keep its value for the whole life.
    int32_t frames = r->work22 == 0 ? 3 : 6;
    if (r->state == 0) {
        StartSprite(r, Puffs248B[set][r->work22 == 0 ? 0 : 1]);
        SetPalette(r, 0, 2);
        r->busy = 0;
        SetScale(r, Draw(1024) + 1800);
        r->work20 = (int16_t)(Draw(3) + 3);
        int32_t k = Draw(3);
        // Half a turn from the spawner's heading, as a full turn is 4096.
        int32_t h = r->rotY + 2048;
        PlaceAlong(r, 200, h);
        // One draw in three scatters the puff around the point behind, near its height; the others
        // put it 200 units to one side or the other and up to a greater height.
        if (k == 0) {
            int32_t across = Draw(400) - 200;
            r->x += across * rcos(h);
            int32_t along = Draw(400) - 200;
            r->z += along * rsin(h);
            OffsetBy(r, 0, Draw(10), 0);
        } else {
            int32_t side = k == 1 ? 200 : -200;
            r->x += side * rcos(h);
            r->z += side * rsin(h);
            OffsetBy(r, 0, Draw(200), 0);
        }
    }
    // busy is not reset, so work20 is how long the first frame holds, and the frame then moves on
    // at every step. With work20 = 5 and three frames, frame 1 comes on step 5, frame 2 on step 6
    // and the end on step 7.
    if (++r->busy >= r->work20) r->spriteFrame++;
    if (r->spriteFrame == frames) EndParticle(r);
}
