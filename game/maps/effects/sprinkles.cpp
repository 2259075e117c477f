// Particles that move in straight lines: sprinkles thrown up and pulled
// down, and sprites that rise, fall or drift.  Each map set that installs a
// family has its own copy of the family's sprite table.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

// Each function is the step of one particle family: a set-up block runs while state is 0, and
// after it the same code moves, recolours and ages the particle on every call. The functions never
// write state themselves and rely on the set-up helpers for that. Sprite tables are held per map
// set and filled by one static constructor before any step runs. The counters busy, work20 and
// work92 change meaning from family to family, so read each function's own set-up before touching
// them.
enum { U = 4096 };

// Per-set tables, filled alike at start-up; map sets that differ are patched.
static SpriteDescriptor Bursts251A[MAP_SETS][4], Bursts245A[MAP_SETS][4], Flames244A[MAP_SETS][4],
    Sparks242A[MAP_SETS][1], Set19Sparks242A[1], Chips245B[MAP_SETS][6], Drops241A[MAP_SETS][3],
    Dots196[MAP_SETS][1], Puffs239[MAP_SETS][4], Dots249B[MAP_SETS][4], Dots251B[MAP_SETS][1],
    Dots255[MAP_SETS][1], Dots243A[MAP_SETS][1], Dots251C[MAP_SETS][1], Glows251E[MAP_SETS][1],
    Bubbles246B[MAP_SETS][3], Dots199[MAP_SETS][1];

static const SpriteDescriptor DOT = {0, 0, 8, 8, 1, 3, 16, 0};

static struct SprinkleTables {
    // Each fill writes the same entries to every map set, so the patches for single sets have to
    // follow the fill of their table. The first entry of a table carries all eight values; the
    // later ones give only the first four.
    SprinkleTables()
    {
        const SpriteDescriptor bursts[4] = {{0, 192, 31, 31, 0, 1, 24, 0}, {32, 192, 31, 31}, {64, 192, 31, 31},
                                            {96, 192, 31, 31}};
        FillSetTables(Bursts251A[0], 4, bursts);
        const SpriteDescriptor bursts245[4] = {{0, 64, 31, 31, 0, 1, 24, 0}, {32, 64, 31, 31}, {64, 64, 31, 31},
                                               {96, 64, 31, 31}};
        FillSetTables(Bursts245A[0], 4, bursts245);
        const SpriteDescriptor flames[4] = {{0, 0, 31, 31, 0, 3, 24, 0}, {32, 0, 31, 31}, {64, 0, 31, 31},
                                            {96, 0, 31, 31}};
        FillSetTables(Flames244A[0], 4, flames);
        const SpriteDescriptor spark = {8, 8, 16, 16, 1, 3, 16, 0};
        FillSetTables(Sparks242A[0], 1, &spark);
        Set19Sparks242A[0] = {8, 8, 16, 16, 1, 2, 16, 0};
        const SpriteDescriptor chips[6] = {{0, 96, 32, 32, 1, 1, 3, 0}, {32, 96, 32, 32}, {4, 128, 32, 32},
                                           {32, 128, 32, 32}, {64, 128, 32, 32}, {64, 160, 32, 32}};
        FillSetTables(Chips245B[0], 6, chips);
        const SpriteDescriptor set5Chips[6] = {{0, 0, 24, 24, 0, 0, 0, 0}, {24, 0, 24, 24}, {0, 24, 24, 24},
                                               {24, 24, 24, 24}, {0, 48, 24, 24}, {24, 48, 24, 24}};
        // Set 5 replaces all six entries, with 24 by 24 sprites instead of 32 by 32.
        for (int i = 0; i < 6; i++) Chips245B[5][i] = set5Chips[i];
        const SpriteDescriptor drops[3] = {{0, 208, 16, 16, 1, 3, 16, 0}, {16, 208, 16, 16}, {32, 208, 16, 16}};
        FillSetTables(Drops241A[0], 3, drops);
        const SpriteDescriptor dot196 = {72, 0, 16, 16, 1, 2, 16, 0};
        FillSetTables(Dots196[0], 1, &dot196);
        const SpriteDescriptor puffs[4] = {{72, 48, 24, 24, 1, 2, 16, 0}, {96, 48, 24, 24}, {120, 48, 24, 24},
                                           {144, 48, 24, 24}};
        FillSetTables(Puffs239[0], 4, puffs);
        const SpriteDescriptor dots249[4] = {{8, 8, 8, 8, 1, 2, 16, 0}, {16, 8, 8, 8}, {8, 16, 8, 8}, {16, 16, 8, 8}};
        FillSetTables(Dots249B[0], 4, dots249);
        // Sets 11 and 12 keep the positions but take 7 by 7 instead of 8 by 8.
        for (int i = 0; i < 4; i++) {
            Dots249B[11][i].width = Dots249B[11][i].height = Dots249B[12][i].width = Dots249B[12][i].height = 7;
        }
        const SpriteDescriptor dot251 = {8, 8, 16, 16, 1, 2, 16, 0};
        FillSetTables(Dots251B[0], 1, &dot251);
        FillSetTables(Dots255[0], 1, &DOT);
        FillSetTables(Dots243A[0], 1, &DOT);
        FillSetTables(Dots251C[0], 1, &DOT);
        const SpriteDescriptor glow = {224, 112, 31, 31, 1, 2, 8, 0};
        FillSetTables(Glows251E[0], 1, &glow);
        Glows251E[27][0].textureWord = 5;
        const SpriteDescriptor bubbles[3] = {{96, 136, 32, 32, 1, 3, 16, 0}, {128, 136, 32, 32}, {160, 136, 32, 32}};
        FillSetTables(Bubbles246B[0], 3, bubbles);
        FillSetTables(Dots199[0], 1, &DOT);
    }
} Tables;

// Returns the table itself, not a copy, so a change made through the pointer shows in every sprite
// that uses it. The index is not checked and must be below MAP_SETS.
SpriteDescriptor *Dot255Table(int mapSet) { return Dots255[mapSet]; }

// x += 50 cos(h), z += side x 50 sin(h): the sprinkles' push along the
// spawner's heading.
static void PushAlongHeading(ObjectRecord *r, int side)
{
    r->z += side * 50 * rsin(r->rotY);
    r->x += 50 * rcos(r->rotY);
}

void Pool3Type251ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Bursts251A[set]);
        SetPalette(r, 0, r->work20 == 1 ? 8 : 6);
        DrawOffset(r, {100, -50}, {50, -25}, {100, -50});
        DrawVelocity(r, {16, -8}, {10, 6}, {16, -8});
        r->scaleX = (int16_t)Draw(2048) + 2048;
        r->scaleY = (int16_t)Draw(2048) + 2048;
        r->busy = 0;
    }
    BallisticStep(r, 1);
    r->busy++;
    // Four pictures over 24 calls, with changes at 6, 12 and 18, so the frame stays inside the
    // four-entry table.
    if (r->busy == 6 || r->busy == 12 || r->busy == 18) r->spriteFrame++;
    if (r->busy == 24) EndParticle(r);
}

void Pool3Type245ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Bursts245A[set]);
        SetPalette(r, 0, 3);
        DrawOffset(r, {30, -15}, {10, -5}, {30, -15});
        DrawVelocity(r, {20, -10}, {5, 3}, {20, -10});
        r->scaleX = (int16_t)Draw(1024) + 3072;
        r->scaleY = (int16_t)Draw(1024) + 3072;
        r->busy = 0;
        RandomFrame(r, 4);
    }
    BallisticStep(r, 1);
    if (++r->busy == 24) EndParticle(r);
    // The picture is drawn at random on each call, so the age is kept in busy alone and the frame
    // says nothing about it.
    RandomFrame(r, 4);
}

void Pool3Type244ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Flames244A[set]);
        SetPalette(r, 0, 1);
        DrawOffset(r, {150, -75}, {50, -25}, {200, -100});
        PushAlongHeading(r, 1);
        DrawVelocity(r, {12, -6}, {20, 5}, {12, -6});
        SetScale(r, Draw(2048) + 2048);
        r->work20 = 0;
        // busy is the delay handed to FrameClock, drawn once, so particles born together run
        // through their pictures at different speeds.
        r->busy = (int16_t)(Draw(3) + 2);
    }
    BallisticStep(r, 1);
    WrappingColourStep(r, -36);
    FrameClock(r, r->work20, r->busy);
    // Frame 4 lies one past the table's last entry, so the particle ends in the very call that
    // reaches it.
    if (r->spriteFrame == 4) EndParticle(r);
}

void Pool3Type242ParticleA(ObjectRecord *r, int set, int type)
{
    // Set 19 uses this step for two types, which differ in sprite, palette, spread and upward
    // speed; other sets treat all types alike.
    bool set19Far = set == 19 && type == 243, set19Near = set == 19 && type == 242;
    if (r->state == 0) {
        StartSprite(r, set19Far ? Set19Sparks242A : Sparks242A[set]);
        SetPalette(r, 0, set19Far ? 9 : 13);
        Range x = set19Far ? Range{200, -100} : set19Near ? Range{100, -50} : Range{150, -75};
        DrawOffset(r, x, {50, -25}, {200, -100});
        PushAlongHeading(r, 1);
        DrawVelocity(r, {6, -3}, set19Far ? Range{15, 16} : Range{15, 10}, {6, -3});
        r->scaleX = (int16_t)Draw(3072) + 4096;
        r->scaleY = (int16_t)Draw(3072) + 4096;
        r->busy = 0;
    }
    BallisticStep(r, 2);
    WrappingColourStep(r, set == 19 ? -2 : -36);
    r->busy++;
    // Drawn on every call, although it counts only after the tenth. Moving it into the condition
    // would change how many random numbers are used.
    int32_t k = Draw(6);
    // From the eleventh call on there is a one in six chance to end, and the sixteenth ends it for
    // certain, so a group thins out instead of vanishing together.
    if ((r->busy > 10 && k == 1) || r->busy == 16) EndParticle(r);
}

void Pool3Type245ParticleB(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Chips245B[set]);
        SetPalette(r, 0, 5);
        // Set 5 scatters the chips much wider along x and pushes them to the opposite side in z
        // from the other sets.
        if (set == 5) {
            DrawOffset(r, {500, -250}, {70, -30}, {200, -100});
            PushAlongHeading(r, 1);
        } else {
            DrawOffset(r, {100, -50}, {50, -25}, {200, -100});
            PushAlongHeading(r, -1);
        }
        DrawVelocity(r, {16, -8}, {10, 3}, {16, -8});
        r->scaleX = (int16_t)Draw(2048) + 2048;
        r->scaleY = (int16_t)Draw(2048) + 2048;
        r->busy = 0;
        RandomFrame(r, 6);
    }
    BallisticStep(r, 1);
    if (++r->busy == 24) EndParticle(r);
    RandomFrame(r, 6);
}

void Pool3Type241ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Drops241A[set]);
        SetScale(r, 4096);
        SetPalette(r, 0, 8);
        DrawVelocity(r, {10, -5}, {10, -5}, {10, -5});
        r->vx *= 4, r->vy *= 4, r->vz *= 4;
        r->busy = 0;
    }
    // The jitter is -3 to 2 units on each axis, drawn anew on each call, so the path trembles
    // around the line given by the velocity.
    r->x += r->vx + (Draw(6) - 3) * U;
    r->y += r->vy + (Draw(6) - 3) * U;
    r->z += r->vz + (Draw(6) - 3) * U;
    if (++r->busy > 8) EndParticle(r);
    // The particle lives nine calls, so the scale goes from 4096 down to 2296 and stays well above
    // zero.
    SetScale(r, r->scaleX - 200);
    RandomFrame(r, 3);
}

// Gives 2 to 6 units a frame in either direction, never less than 2, so no axis stands still. 2 *
// Draw(2) - 1 turns a draw of 0 or 1 into -1 or 1.
static int32_t SignedSpeed()
{
    int32_t speed = Draw(5) + 2;
    return speed * (2 * Draw(2) - 1) * U;
}

void Pool3Type196Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots196[set]);
        OffsetBy(r, 0, set == 27 ? 150 : 100, 0);
        SetPalette(r, 0, 9);
        r->scaleX = r->scaleY = r->scaleZ = 2048;
        r->vx = SignedSpeed();
        r->vy = SignedSpeed();
        r->vz = SignedSpeed();
        r->busy = (int16_t)(Draw(8) + 10);
    }
    BallisticStep(r, 0);
    // Keeps full colour for the 10 to 17 calls drawn above, then darkens. Nothing here ends the
    // particle directly; that is left to FlooredColourStep.
    if (--r->busy < 0) FlooredColourStep(r, 13);
}

void Pool3Type239Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Puffs239[set]);
        SetPalette(r, 0, 9);
        SetScale(r, 4096);
        DrawVelocityXZY(r, {10, -5}, {10, -5}, {5, 5});
        // work20 keeps the drawn length so that busy can be reloaded for each picture. With 2 to 6
        // calls a picture and four pictures, the puff lasts 8 to 24 calls.
        r->busy = r->work20 = (int16_t)(Draw(5) + 2);
        SetColour(r, 64, 64, 64);
    }
    BallisticStep(r, 0);
    SetScale(r, r->scaleX + 100);
    // The longest life would take 72 from a colour of 64, so the step has to stop at zero and not
    // wrap round.
    ClampedColourStep(r, -3);
    if (--r->busy <= 0) {
        r->spriteFrame++;
        r->busy = r->work20;
    }
    if (r->spriteFrame == 4) EndParticle(r);
}

void Pool3Type249ParticleB(ObjectRecord *r, int set, int)
{
    bool later = set == 11 || set == 12;
    if (r->state == 0) {
        StartSprite(r, Dots249B[set]);
        SetPalette(r, later ? 0 : -5, later ? 9 : 7);
        DrawOffsetXZY(r, {50, -25}, {50, -25}, {20, 60});
        SetScale(r, Draw(2048) + 3072);
        DrawVelocityXZY(r, {4, -2}, {4, -2}, {3, 1});
        SetColour(r, 90, 90, 90);
        r->busy = (int16_t)(Draw(5) + 10);
    }
    BallisticStep(r, 0);
    ClampedColourStep(r, -10);
    RandomFrame(r, 4);
    // Ends on the eleventh to fifteenth call. The colour, 90 less 10 a call, is already used up on
    // the ninth.
    if (--r->busy < 0) EndParticle(r);
}

void Pool3Type251ParticleB(ObjectRecord *r, int set, int)
{
    bool later = set == 16 || set == 27;
    if (r->state == 0) {
        StartSprite(r, Dots251B[set]);
        SetPalette(r, 0, later ? 9 : 12);
        SetScale(r, Draw(2048) + 2048);
        // A nonzero work20 asks for a wider, faster spread and also carries the starting height
        // times 32.
        if (r->work20 == 0) {
            DrawVelocityXZY(r, {10, -5}, {10, -5}, later ? Range{10, 8} : Range{15, 15});
            OffsetBy(r, 0, 150, 0);
        } else {
            DrawVelocityXZY(r, {30, -15}, {30, -15}, {5, 8});
            if (later) {
                // The later sets take the height as absolute and the others add it to the current
                // one: a work20 of 6400 means y = 200 in the first case and 200 units higher in
                // the second.
                r->y = (r->work20 >> 5) * U;
            } else {
                OffsetBy(r, 0, r->work20 >> 5, 0);
            }
        }
    }
    BallisticStep(r, 1);
    int32_t limit = later || r->work20 != 0 ? -10 : -5;
    // Fading starts by speed, not age: the sprinkle has to be falling faster than 5 or 10 units a
    // frame, so one thrown up harder stays bright longer.
    if (r->vy < limit * U) FlooredColourStep(r, 10);
}

void Pool3Type255Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots255[set]);
        SetPalette(r, 0, 6);
        DrawOffsetXZY(r, {160, -80}, {160, -80}, {20, 0});
        r->work20 = 0;
        SetScale(r, 2500);
        r->work92 = Draw(10) + 10;
    }
    OffsetBy(r, 0, r->work92, 0);
    // The rise slows by one unit every second call, so a start of 10 lasts 16 calls and a start of
    // 19 lasts 34.
    if (++r->work20 == 2) {
        r->work20 = 0;
        r->work92--;
    }
    // Shrinking covers the last nine calls and takes the scale from 2500 to 700, so the particle
    // ends before it could turn negative.
    if (r->work92 < 7) SetScale(r, r->scaleX - 200);
    if (r->work92 < 3) EndParticle(r);
}

void Pool3Type243ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots243A[set]);
        SetScale(r, 3072);
        SetPalette(r, 0, 9);
        r->busy = 15, r->work20 = 0;
        DrawOffsetXZY(r, {100, -50}, {100, -50}, {0, 0});
        OffsetBy(r, 0, -(80 + Draw(20)), 0);
    }
    // busy is both age and speed: it runs from 15 to 30 in sixteen calls, and half of it, rounded
    // down, is the rise, 7 units at first and 15 at the end. The total of 176 units carries the
    // dot from below its spawn point to above it.
    OffsetBy(r, 0, r->busy >> 1, 0);
    if (++r->busy > 30) EndParticle(r);
}

void Pool3Type251ParticleC(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots251C[set]);
        SetScale(r, 2048);
        SetPalette(r, 0, set == 26 ? 6 : 9);
        OffsetBy(r, 0, -Draw(150), 0);
        OffsetBy(r, Draw(20) - 10, 0, 0);
        OffsetBy(r, 0, 0, Draw(20) - 10);
        r->busy = 0;
        r->work92 = Draw(15) + 20;
    }
    OffsetBy(r, 0, -r->work92, 0);
    // The fall slows by one unit a call and ends at zero. A draw of 20 therefore sinks 210 units
    // in 20 calls, and one of 34 sinks 595.
    if (--r->work92 <= 0) EndParticle(r);
}

void Pool3Type251ParticleE(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Glows251E[set]);
        SetPalette(r, 0, set == 27 ? 12 : 11);
        if (set == 27) r->otBias = -60;
        r->work92 = Draw(10) + 5;
        SetScale(r, Draw(1024) + 2048);
        SetColour(r, 180, 180, 180);
        OffsetBy(r, Draw(300) - 150, 0, 0);
        OffsetBy(r, 0, 0, Draw(300) - 150);
        // The height comes from the floor under the record, 50 units above it, whatever y the
        // spawner had.
        r->y = r->floorHeight + 50 * U;
    }
    OffsetBy(r, 0, r->work92++, 0);
    ClampedColourStep(r, -3);
    // 180 is a multiple of 3, so red comes to exactly zero on the sixtieth call. The glow speeds
    // up by one unit on each call until then.
    if (r->red == 0) EndParticle(r);
}

void Pool3Type246ParticleB(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Bubbles246B[set]);
        Bubbles246B[set][0].primitiveBits = SPRITE_SEMI;   // for good, for every sprite of the table
        SetColour(r, 148, 138, 128);
        SetScale(r, Draw(2048) + 1024);
        // Here busy is the stored length and work20 counts down, the reverse of the puffs above.
        // Three pictures of 3 to 6 calls give a life of 9 to 18 calls.
        r->busy = r->work20 = (int16_t)(Draw(4) + 3);
        r->work92 = Draw(6) + 3;
        SetPalette(r, 0, 4);
    }
    OffsetBy(r, 0, r->work92, 0);
    ClampedColourStep(r, -4);
    if (--r->work20 <= 0) {
        r->spriteFrame++;
        r->work20 = r->busy;
    }
    if (r->spriteFrame == 3) EndParticle(r);
}

void Pool3Type199Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots199[set]);
        SetScale(r, 4096);
        SetPalette(r, 0, 9);
        // Position is absolute, not relative to the spawner: x from -1000 to 999, z from -1800 to
        // 2199, y from 0 to 599.
        r->x = (Draw(2000) - 1000) * U;
        r->z = (Draw(4000) - 1800) * U;
        r->y = Draw(600) * U;
        r->busy = (int16_t)(Draw(60) + 40);
        r->work92 = Draw(20) + 80;
    }
    r->busy--;
    r->z += r->work92 * U;
    // Whichever comes first ends it: the drawn count of 40 to 99 running out, or z passing 2200.
    // At 80 to 99 units a call, a dot that starts far along z is gone after a few calls.
    if (r->busy < 0 || (r->z >> 12) > 2200) EndParticle(r);
}
