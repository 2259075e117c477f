// The effects map sets 13 to 16 keep for themselves: the pieces of their
// bosses' defeats (spinning column, falling debris, rising ring, arcing
// sparks, swirling and spiral smoke, expanding domes, the lightning chain)
// and their scenery (camera quake, streak storm, flag pillars, fountain).
// The arcing spark and the lightning chain have a second member in map
// sets 26 and 27.
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/effects/effects.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/particle_kit.h"
#include "maps/mapobjects/map_objects.h"
#include "objects/shared_helpers.h"

enum { U = 4096 };

namespace {

SpriteDescriptor DebrisSprites[] = {{0, 0, 8, 8, 1, 0, 16, 0}};
SpriteDescriptor RingSprites[] = {
    {64, 136, 32, 32, 1, 2, 16, 0}, {96, 136, 32, 32, 1, 2, 16, 0},
    {128, 136, 32, 32, 1, 2, 16, 0}, {160, 136, 32, 32, 1, 2, 16, 0},
};
SpriteDescriptor ArcSprites[] = {{8, 8, 16, 16, 1, 2, 16, 0}};
SpriteDescriptor SwirlSprites[] = {
    {0, 48, 31, 31, 1, 2, 8, 0},   {32, 48, 31, 31, 1, 2, 8, 0},  {64, 48, 31, 31, 1, 2, 8, 0},
    {96, 48, 31, 31, 1, 2, 8, 0},  {128, 48, 31, 31, 1, 2, 8, 0}, {160, 48, 31, 31, 1, 2, 8, 0},
    {192, 48, 31, 31, 1, 2, 8, 0}, {224, 48, 31, 31, 1, 2, 8, 0},
};
SpriteDescriptor DropSprites[] = {{48, 0, 23, 23, 1, 2, 16, 0}};
SpriteDescriptor SpiralSprites[] = {{0, 176, 31, 31, 1, 2, 10, 0}};

ObjectRecord *ControlledRecord() { return &PartyRecords[ControlledMember & 3]; }

// Both sprite scales 2048 plus a draw masked by mask.
void DrawSpriteScale(ObjectRecord *r, int32_t mask) { SetScale(r, 2048 + (GameRandom() & mask)); }

}  // namespace

// --- Spinning column (map set 13) --------------------------------------------------------------
// The spawner leaves the final width in gravity, the final height in work92
// and the spin in savedHeading; work20 counts the sound cycle, work22 the
// calls since the set-up.
enum { COLUMN_MODEL = 5, SOUND_CYCLE = 11, COLUMN_QUIET = 100, COLUMN_FADE = 90 };

static void ColumnSounds(ObjectRecord *r)
{
    if (r->work20 == 0) StartSound(32, 4096, 2048, 2048);
    else if (r->work20 == 1) StartSound(19, 1024, 1024, 1024);
    else if (r->work20 == 2) StartSound(32, 1619, 1536, 1536);
    if (++r->work20 >= SOUND_CYCLE) r->work20 = 0;
}

void SpinningColumn(ObjectRecord *r)
{
    if (r->state == 0) {
        SetPalette(r, 0, 9);
        r->animationSet = (uint8_t)(FirstMapModel + COLUMN_MODEL);
        SetModelScale(r, 0);
        r->busy = 0;
        r->work20 = 0;
        r->state = 1;
    }
    if (r->state == 1) {
        ColumnSounds(r);
        r->scaleY = (int16_t)(r->scaleY + 650);
        r->rotY = (int16_t)(r->rotY + r->savedHeading);
        r->scaleX = (int16_t)(r->scaleX + 400 > r->gravity ? r->gravity : r->scaleX + 400);
        r->scaleZ = (int16_t)(r->scaleZ + 400 > r->gravity ? r->gravity : r->scaleZ + 400);
        // It stands only in a call where the height passes while the width
        // is already full.
        if (r->scaleY > r->work92) {
            r->scaleY = (int16_t)r->work92;
            if (r->scaleX == r->gravity) r->state = 2;
        }
    } else if (r->state == 2) {
        if (r->work22 < COLUMN_QUIET) ColumnSounds(r);
        r->rotY = (int16_t)(r->rotY + r->savedHeading);
        if (r->work22 >= COLUMN_FADE) {
            AddObjectColour(r, -10, -10, -10);
            if (r->red == 0) EndEffect(r);
        }
    }
    r->work22++;
}

// --- Falling debris (map set 13) ---------------------------------------------------------------
// Waits busy calls, then falls faster each call until below the spawner's
// work72.
void FallingDebrisSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, DebrisSprites);
        r->y += 80 * U;
        DrawOffset(r, {40, -20}, {40, -20}, {40, -20});
        r->busy = (int16_t)(Draw(20) + 4);
        r->work20 = 0;
        SetColour(r, 0, 0, 0);
        SetPalette(r, 0, 2);
        DrawSpriteScale(r, 1023);
    }
    if (r->state == 1) {
        if (--r->busy == 0) r->state = 2;
    } else if (r->state == 2) {
        r->y -= r->work20 * U;
        r->work20++;
        if (r->y < r->work72) EndEffect(r);
    }
}

// --- Rising ring (map set 13) ------------------------------------------------------------------
// busy the bearing, work20 the radial speed, work92 the radius, gravity the
// frame's sub-counter, savedHeading the sound counter, work22 the rise.
void RisingRingSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        SetPalette(r, 0, 2);
        StartSprite(r, RingSprites);
        SetScale(r, 8192);
        r->busy = (int16_t)(GameRandom() & 4095);
        r->work20 = (int16_t)(Draw(10) + 10);
        r->work92 = 0;
        r->gravity = 0;
        r->savedHeading = 0;
        r->y += 50 * U;
        SaveCentre(r);
        r->work22 = (int16_t)(Draw(5) + 3);
        SetColour(r, 128, 128, 128);
    }
    if (r->savedHeading == 0) StartSound(34, 1024, 4096, 4096);
    else if (r->savedHeading == 1) StartSound(34, 512, 3584, 3584);
    r->savedHeading++;
    OrbitStep(r, r->work92, r->busy);
    r->y += r->work22 * U;
    r->work92 += r->work20;
    AddObjectColour(r, -2, -2, -2);
    FrameClock(r, r->gravity, 4);
    if (r->spriteFrame >= 4) EndEffect(r);
}

// --- Arcing spark (map sets 13 and 26) ---------------------------------------------------------
// Thrown up with whole-unit speeds in vx, vy, vz; work20 from the spawner
// raises its start and lengthens its rise.
void ArcingSpark(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        r->state = 1;
        StartSprite(r, ArcSprites);
        SetPalette(r, 0, 12);
        DrawSpriteScale(r, 2047);
        bool thrown = mapSet == 13 || r->work20 != 0;
        int32_t spread = thrown ? 30 : 10;
        r->vx = Draw(spread) - spread / 2;
        r->vz = Draw(spread) - spread / 2;
        r->vy = thrown ? Draw(5) + 8 : Draw(15) + 15;
        if (mapSet == 13) {
            r->y += 150 * U + (r->work20 & ~31) * 128;
        } else if (r->work20 == 0) {
            r->y += 150 * U;
        } else {
            r->y += CurrentMap == 11 ? (r->work20 & ~31) * 128 : (r->work20 & ~15) * 256;
        }
    }
    r->x += r->vx * U;
    r->z += r->vz * U;
    r->y += r->vy * U;
    r->vy--;
    if (r->vy >= (r->work20 == 0 ? -5 : -10)) return;
    if (mapSet == 13) {
        AddObjectColour(r, -10, -10, -10);
        if (r->red == 0) EndEffect(r);
    } else {
        FlooredColourStep(r, 10);
    }
}

// --- Swirling smoke (map set 13) ---------------------------------------------------------------
// busy the bearing it swirls along, work20 the swirl's growing step,
// gravity the frame's sub-counter, work22 the frames a picture lasts.
void SwirlingSmokeSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SwirlSprites);
        SetPalette(r, 0, 2);
        r->work20 = 0;
        r->busy = (int16_t)(GameRandom() & 4095);
        DrawSpriteScale(r, 1023);
        r->vx = Draw(10) - 5;
        r->vz = Draw(10) - 5;
        r->vy = Draw(3) + 2;
        r->gravity = 0;
        r->work22 = (int16_t)(Draw(3) + 2);
        r->red = (uint8_t)(128 + Draw(50));
        r->green = (uint8_t)(128 + Draw(50));
        r->blue = (uint8_t)(128 + Draw(50));
    }
    r->x += r->vx * U;
    r->y += r->vy * U;
    r->z += r->vz * U;
    r->vy++;
    PlaceAlong(r, r->work20, r->busy);
    r->busy = (int16_t)(r->busy + 100);
    r->scaleY = (int16_t)(r->scaleY + 50);
    r->gravity++;
    r->work20++;
    if (r->gravity == r->work22) {
        r->gravity = 0;
        GrowScale(r, 300);
        r->spriteFrame++;
        if (r->spriteFrame >= 8) EndEffect(r);
    }
}

// --- Expanding domes (map set 13, types 199 and 200) ------------------------------------------
// busy holds the growth speed.
static const struct {
    uint8_t model, column;
    int16_t scale, speed, step, colour;
} DomeMembers[2] = {{2, 9, 0, 700, 20, 250}, {3, 2, 3000, 900, 40, 255}};
enum { DOME_LIMIT = 30000, DOME_SPEED_LIMIT = 1000, SECOND_DOME = 200 };

void ExpandingDome(ObjectRecord *r)
{
    const auto &m = DomeMembers[r->type == SECOND_DOME ? 1 : 0];
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = m.model;
        SetPalette(r, 0, m.column);
        SetModelScale(r, m.scale);
        r->busy = m.speed;
        SetColour(r, m.colour, m.colour, m.colour);
        if (r->type != SECOND_DOME) {
            r->y += 100 * U;
            SpawnPool2Object(r, SECOND_DOME, 0, -1);
        }
    }
    int32_t scale = r->scaleX + r->busy;
    if (scale > DOME_LIMIT) scale = DOME_LIMIT;
    SetModelScale(r, scale);
    r->busy = (int16_t)(r->busy + m.step > DOME_SPEED_LIMIT ? DOME_SPEED_LIMIT : r->busy + m.step);
    FloorColour(r, 12);
    if (scale >= DOME_LIMIT) EndEffect(r);
}

// --- Camera quake that ends in a script (map sets 14 and 15) ---------------------------------
// work20 counts down to the quake; busy is the shake, one step smaller and
// of the other sign each call; at 0 script 0 runs for the controlled member.
void CameraQuakeThenScript(ObjectRecord *r)
{
    if (r->state == 0) {
        r->busy = 15;
        r->work20 = 15;
        r->state = 1;
    }
    if (r->state == 1) {
        if (--r->work20 < 0) {
            r->state = 2;
            PlayMapSoundPlain(39, 1024, 4096);
        }
    } else if (r->state == 2) {
        r->busy = (int16_t)(r->busy > 0 ? r->busy - 1 : r->busy < 0 ? r->busy + 1 : 0);
        if (r->busy == 0) {
            EndEffect(r);
            RunMapScript(ControlledRecord(), 0);
        }
        r->busy = (int16_t)-r->busy;
        SetViewShake(999, r->busy, 999);
    }
}

// --- Streak storm (map sets 14 and 15) ---------------------------------------------------------
enum { STORM_SPECK = 199, STREAK = 195, STORM_FRAMES = 40 };

void StreakStorm(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
    }
    r->busy++;
    for (int i = 0; i < 3; i++) SpawnPool3Object(r, &r->x, nullptr, STORM_SPECK, 0, -1);
    for (int i = 0; i < 3; i++) SpawnPool2Object(r, STREAK, 0, -1);
    if (mapSet == 14) {
        if (r->busy == 10 || r->busy == 20 || r->busy == 30) PlayMapSoundPlain(40, 1536, 5376);
        if (r->busy == 20) RunMapScript(ControlledRecord(), 0);
    }
    if (r->busy > STORM_FRAMES) EndEffect(r);
}

// busy its life, work20 its speed along +z.
void Streak(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 0;
        SetPalette(r, 1, 3);
        r->scaleX = r->scaleZ = 300;
        r->scaleY = (int16_t)(Draw(3000) + 6000);
        r->rotY = r->rotZ = 1024;
        r->x = (Draw(2000) - 1000) * U;
        r->z = (Draw(4000) - 1800) * U;
        r->y = Draw(600) * U;
        r->busy = (int16_t)(Draw(60) + 40);
        r->work20 = (int16_t)(Draw(30) + 80);
    }
    r->busy--;
    r->z += r->work20 * U;
    if (r->busy < 0 || (r->z >> 12) > 2200) EndEffect(r);
}

// --- Flag pillars (map sets 14 and 15) ---------------------------------------------------------
enum { PILLAR = 194, PILLAR_FLAGS = 34, PILLAR_HIDDEN = 0x40 };

void PillarRow(ObjectRecord *r)
{
    static const int16_t zs[3] = {100, 300, 700};
    r->y = 850 * U;
    for (int x = -4400; x <= -3600; x += 200) {
        for (int16_t z : zs) {
            r->x = x * U;
            r->z = z * U;
            SpawnPool2Object(r, PILLAR, 0, -1);
        }
    }
    EndEffect(r);
}

// Shown while bit 0x40 of flag byte 34 is clear; never ends.
void FlagPillar(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 0;
        SetPalette(r, 243, mapSet == 14 ? 14 : 0);
        r->rotY = 0;
        r->rotZ = 1024;
        r->scaleX = r->scaleZ = 300;
        r->scaleY = 5500;
        r->busy = 0;
        if (mapSet == 15) r->renderBits &= ~RENDER_CULL;
    }
    if (FlagBlock[PILLAR_FLAGS] & PILLAR_HIDDEN) r->flags |= OBJ_HIDDEN;
    else r->flags &= ~OBJ_HIDDEN;
}

// --- Fountain (map set 15) ---------------------------------------------------------------------
// Arms with one of eight launches, sends nine drops four calls apart, rests
// 16 calls and arms again; never ends.  work20 counts the calls between
// drops, busy the drops left and then the rest.
static const struct {
    int16_t x, z;
    int8_t vx, vy, vz;
} Launches[8] = {
    {-4100, -1700, 0, 26, 15}, {-4100, -1300, 0, 26, 15}, {-4100, -900, 0, 26, 15}, {-4100, -500, 0, 26, -15},
    {-4100, -500, 0, 39, 15},  {-4100, 500, 0, 26, -15},  {-4100, -500, 5, 26, 5},  {-3900, -300, 0, 26, 0},
};
enum { FOUNTAIN_DROP = 250, FOUNTAIN_HEIGHT = 300, DROP_EVERY = 4, FOUNTAIN_REST = 15 };

void FountainEmitter(ObjectRecord *r)
{
    if (r->state == 0) r->state = 1;
    if (r->state == 1) {
        r->state = 2;
        r->busy = 8;
        r->work20 = 0;
        SetColour(r, 200, 50, 170);
        SetScale(r, 8000);
        const auto &launch = Launches[GameRandom() & 7];
        r->x = launch.x * U, r->y = FOUNTAIN_HEIGHT * U, r->z = launch.z * U;
        r->vx = launch.vx * U, r->vy = launch.vy * U, r->vz = launch.vz * U;
        PlayMapSlotNearListener(r, 41, 900, 4096);
    } else if (r->state == 2) {
        if (++r->work20 >= DROP_EVERY) {
            r->work20 = 0;
            if (--r->busy < 0) {
                r->state = 3;
                r->busy = 0;
            }
            SpawnPool3Object(r, &r->x, nullptr, FOUNTAIN_DROP, 0, -1);
            GrowScale(r, -500);
            AddObjectColour(r, -16, -2, -8);
        }
    } else if (r->state == 3) {
        if (++r->busy > FOUNTAIN_REST) {
            r->state = 1;
            PlaySoundNearListener(r, 31, 450, 4608);
        }
    }
}

// Flies on the emitter's velocity; hurts members within a fiftieth of its
// width (2 percent, kind 2) while above 250 units, then fades.
enum { DROP_FLOOR = 250 };

void FountainDrop(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, DropSprites);
        SetPalette(r, 0, 2);
    }
    if (r->state == 1) {
        r->x += r->vx, r->y += r->vy, r->z += r->vz;
        r->vy -= 2 * U;
        if (r->y < DROP_FLOOR * U) r->state = 2;
        else DamagePartyInRadius(r->x, r->y, r->z, (int16_t)(r->scaleX / 50), 2, 2);
    } else if (r->state == 2) {
        AddObjectColour(r, -10, -10, -10);
        if (r->red == 0) EndEffect(r);
    }
}

// --- Spiral smoke (map set 16) -----------------------------------------------------------------
// rotY the bearing, busy the radius, gravity its growth, work20 the rise
// (falling until below -10, work68 then 1, rising again as it fades).
void SpiralSmokeSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SpiralSprites);
        SetPalette(r, 0, 6);
        DrawSpriteScale(r, 2047);
        r->y += 30 * U;
        r->rotY = (int16_t)(GameRandom() & 4095);
        r->busy = 0;
        r->gravity = (int16_t)(Draw(12) + 2);
        r->work20 = (int16_t)(Draw(20) + 10);
        r->work68 = 0;
        SaveCentre(r);
        SetColour(r, 128, 128, 128);
    }
    OrbitStep(r, r->busy, r->rotY);
    r->y += r->work20 * U;
    if (r->work68 == 0) {
        r->work20--;
        if (r->work20 < -10) r->work68 = 1;
    } else {
        r->work20++;
    }
    r->busy = (int16_t)(r->busy + r->gravity);
    if (r->work68 == 1) {
        AddObjectColour(r, -2, -2, -2);
        if (r->red == 0) EndEffect(r);
    }
}

// --- Lightning chain (map sets 16 and 27) ------------------------------------------------------
// The spawner leaves the chain length in work20 and the ambient colour to
// return to in vx, vy, vz; each segment places the next 150 units on.
// gravity counts down: visible from 0 (a white flash at exactly 0), the
// colour back at the member's return, then fading 15 a call.
static const struct {
    uint8_t set;
    int16_t tilt, returnAt;
    uint8_t particleA, particleB;
} LightningMembers[2] = {{16, 500, -20, 196, 198}, {27, 900, -40, 250, 251}};
enum { LIGHTNING_MODEL = 8, SEGMENT_GAP = 150, FIRST_SEGMENT = 3, SPARKS_UNTIL = -10 };

void LightningSegment(ObjectRecord *r, int mapSet)
{
    const auto &m = LightningMembers[mapSet == 27 ? 1 : 0];
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->animationSet = LIGHTNING_MODEL;
        SetPalette(r, 0, 9);
        r->rotZ = (int16_t)(1024 + Draw(m.tilt));
        r->scaleX = 3000;
        r->rotY = (int16_t)(GameRandom() & 4095);
        r->work20--;
        r->gravity = r->work20;
        if (r->work20 >= 0) {
            int32_t saved[3] = {r->x, r->y, r->z};
            int32_t h = (rcos(r->rotZ) * SEGMENT_GAP) >> 12;
            r->x -= h * rcos(r->rotY);
            r->z += h * rsin(r->rotY);
            r->y += rsin(r->rotZ) * SEGMENT_GAP;
            SpawnPool2Object(r, r->type, 0, -1);
            r->x = saved[0], r->y = saved[1], r->z = saved[2];
        }
        Hide(r);
    }
    r->animationSet = (uint8_t)(LIGHTNING_MODEL + (GameRandom() & 3));
    r->gravity--;
    if (r->gravity > 0) return;
    if (r->gravity == 0) RequestAmbientColour(250, 250, 250, 1);
    Show(r);
    if (r->work20 == FIRST_SEGMENT && r->gravity >= SPARKS_UNTIL) {
        r->work20 = 0;
        SpawnPool3Object(r, &r->x, nullptr, m.particleA, 0, -1);
        SpawnPool3Object(r, &r->x, nullptr, m.particleB, 0, -1);
        r->work20 = FIRST_SEGMENT;
    }
    if (r->gravity == m.returnAt) RequestAmbientColour(r->vx, r->vy, r->vz, 2);
    else if (r->gravity < m.returnAt) FlooredColourStep(r, 15);
}
