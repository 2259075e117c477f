// The effects map sets 1 to 6 keep for themselves: map set 1's floor glow,
// map set 2's rockfall (emitter, rocks, the marker under the first rock),
// map set 3's scatter sparks, map set 4's breath puffs and lingering
// sparks, map set 5's appearance (its sequence, emblem, trail and halo,
// smoke and line sparks) and map set 6's drifting puff.
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/drawing.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "maps/effects/effects.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/particle_kit.h"
#include "objects/shared_helpers.h"

enum { U = 4096 };

namespace {

SpriteDescriptor FloorGlowSprites[] = {{0, 24, 24, 16, 2, 2, 0x10, 0}};
SpriteDescriptor MarkerSprites[] = {{0, 24, 24, 16, 2, 2, 0x10, 0}};
SpriteDescriptor ScatterSprites[] = {{0, 32, 31, 31, 1, 3, 0x18, 0}};
SpriteDescriptor BreathPuffSprites[] = {
    {64, 136, 32, 32, 1, 2, 0x10, 0}, {96, 136, 32, 32, 1, 2, 0x10, 0},
    {128, 136, 32, 32, 1, 2, 0x10, 0}, {160, 136, 32, 32, 1, 2, 0x10, 0},
};
SpriteDescriptor LingeringSprites[] = {
    {72, 48, 24, 24, 0, 3, 0x10, 0}, {96, 48, 24, 24, 0, 3, 0x10, 0},
    {120, 48, 24, 24, 0, 3, 0x10, 0}, {144, 48, 24, 24, 0, 3, 0x10, 0},
};
SpriteDescriptor EmblemSprites[] = {{160, 240, 23, 15, 0, 0, 8, 0}};
SpriteDescriptor TrailSprites[] = {{0, 0, 8, 8, 1, 2, 0x10, 0}};
// Its page byte is rewritten by every halo's set-up.
SpriteDescriptor HaloSprites[] = {{192, 192, 63, 63, 1, 2, 0x10, 0}};
SpriteDescriptor SmokeSprites[] = {
    {72, 48, 24, 24, 1, 2, 0x10, 0}, {96, 48, 24, 24, 1, 2, 0x10, 0},
    {120, 48, 24, 24, 1, 2, 0x10, 0}, {144, 48, 24, 24, 1, 2, 0x10, 0},
};
SpriteDescriptor LineSparkSprites[] = {
    {8, 8, 8, 8, 1, 3, 0x10, 0}, {16, 8, 8, 8, 1, 3, 0x10, 0},
    {8, 16, 8, 8, 1, 3, 0x10, 0}, {16, 16, 8, 7, 1, 3, 0x10, 0},
};
SpriteDescriptor DriftPuffSprites[] = {
    {72, 48, 24, 24, 1, 2, 0x10, 0}, {96, 48, 24, 24, 1, 2, 0x10, 0},
    {120, 48, 24, 24, 1, 2, 0x10, 0}, {144, 48, 24, 24, 1, 2, 0x10, 0},
};

}  // namespace

SpriteDescriptor *AppearanceHaloSprites() { return HaloSprites; }

// --- Floor glow (map set 1) -------------------------------------------------------------------
// Lies on the floor under its parent and takes the parent's state as its
// mode: 1 brightens, 2 darkens, 101 puts it out at once.  A glow whose
// parent has gone keeps its last mode and stays.
void FloorGlow(ObjectRecord *r)
{
    if (HasLiveParent(r)) {
        r->x = r->parent->x;
        r->z = r->parent->z;
        r->y = r->parent->floorHeight;
        r->busy = r->parent->state;
    }
    if (r->state == 0) {
        StartSprite(r, FloorGlowSprites);
        SetPalette(r, 0, 3);
        r->otBias = -10;
        SetColour(r, 0, 0, 0);
    }
    r->y = r->floorHeight;
    if (r->busy == 1) AddObjectColour(r, 2, 2, 2);
    else if (r->busy == 2) AddObjectColour(r, -3, -3, -3);
    else if (r->busy == 101) SetColour(r, 0, 0, 0);
}

// --- Rockfall (map set 2) ---------------------------------------------------------------------
// Two calls, three rocks each, from a random point above the party's
// centre; the rocks take the emitter's floor (the ground under that point).
enum { ROCK = 255, ROCK_MARKER = 239, ROCK_DUST = 244, ROCK_LOST = -3000, MARKER_LOST = -4000 };

void RockfallEmitter(ObjectRecord *r)
{
    // The collision work block: face, four face slots, the collision word,
    // and the word of the off-mesh counter, last layer and hit timer.
    CopyWords((const uint32_t *)&PartyRecords[0].face, (uint32_t *)&r->face, 7);
    r->x = ViewCentre[0] + (GameRandom() % 1600 - 800) * U;
    r->z = ViewCentre[2] + (GameRandom() % 1600 - 800) * U;
    r->y = ViewCentre[1] + (GameRandom() % 400 + 800) * U;
    r->vx = r->vy = r->vz = 0;
    r->work68 = r->work72 = r->work76 = 0;
    ResolveGroundCollision(r);
    for (int rock = 0; rock < 3; rock++) {
        r->work20 = (int16_t)rock;
        SpawnPool2Object(r, ROCK, 0, -1);
    }
    if (++r->work22 >= 2) EndEffect(r);
}

// busy the fall speed, then velocity in units per call while it bounces;
// work68-work76 the spin rates.
void RockfallRock(ObjectRecord *r)
{
    if (r->state == 0) {
        r->animationSet = (uint8_t)(FirstMapModel + r->work20);
        SetPalette(r, 0, 2);
        r->state = 1;
        r->busy = 10;
        r->work22 = 0;
        if (r->work20 == 0) SpawnPool3Object(r, &r->x, nullptr, ROCK_MARKER, 0, -1);
    }
    if (r->state == 1) {
        r->y -= r->busy * U;
        if (r->y <= r->floor2Height) {
            r->y = r->floor2Height;
            r->state = 2;
            r->vx = (GameRandom() % 16 - 8) * U;
            r->vz = (GameRandom() % 16 - 8) * U;
            r->vy = (GameRandom() % 3 + 20) * U;
            for (int i = 0; i < 3; i++) SpawnPool3Object(r, &r->x, nullptr, ROCK_DUST, 0, -1);
            PlayMapSlotNearListener(r, 32, 2048, 4096);
            r->work68 = GameRandom() % 40 - 20;
            r->work72 = GameRandom() % 40 - 20;
            r->work76 = GameRandom() % 40 - 20;
            DamagePartyInRadius(r->x, r->y, r->z, 80, 3, 0);
        }
        r->busy++;
        if (r->y < ROCK_LOST * U) EndEffect(r);
    } else if (r->state == 2) {
        if (r->y < ROCK_LOST * U) EndEffect(r);
        r->x += r->vx, r->y += r->vy, r->z += r->vz;
        r->rotX = (int16_t)(r->rotX + r->work68);
        r->rotY = (int16_t)(r->rotY + r->work72);
        r->rotZ = (int16_t)(r->rotZ + r->work76);
        r->vy -= U;
        if (r->work22 & 1) Hide(r);
        else Show(r);
        if (r->vy < -15 * U) EndEffect(r);
    }
    r->work22++;
}

// The shadow on the ground under the first rock, until it lands.  A rock
// that has gone (it fell off the map) takes its marker with it.
void RockfallMarker(ObjectRecord *r)
{
    if (r->parent && r->parent != &NullObjectRecord) {
        if (!(r->parent->flags & OBJ_ACTIVE)) {
            EndEffect(r);
            return;
        }
        r->x = r->parent->x;
        r->z = r->parent->z;
        r->y = r->parent->floor2Height;
        if (r->y < MARKER_LOST * U || r->parent->state == 2) EndEffect(r);
    }
    if (r->state == 0) {
        StartSprite(r, MarkerSprites);
        SetPalette(r, 0, 3);
        r->otBias = -10;
        SetColour(r, 50, 50, 50);
    }
}

// --- Scatter spark (map set 3) ----------------------------------------------------------------
// Hidden a call or two, then flies out along a random heading, rising by
// work20 and slowing as much, until its count reaches 15.
void ScatterSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, ScatterSprites);
        r->scaleX = (int16_t)((GameRandom() & 0x3FF) + 3072);
        r->scaleY = (int16_t)((GameRandom() & 0x3FF) + 3072);
        SetPalette(r, 0, 2);
        r->busy = 0;
        r->rotY = (int16_t)(r->rotY + (GameRandom() & 0xFFF));
        Hide(r);
        r->work20 = (int16_t)Draw(15);
        PlaceAlong(r, 88, r->rotY);
        r->y -= 100 * U;
    }
    if (r->state == 1) {
        r->busy++;
        if (Draw(5) == 1 || r->busy == 3) {
            r->state = 2;
            Show(r);
        }
        return;
    }
    HeadingStep(r, 17 - r->work20, r->rotY);
    r->y += r->work20 * U;
    if (++r->busy == 15) EndEffect(r);
}

// --- Breath and drifting puffs (map sets 4 and 6) ---------------------------------------------
// Thrown along the heading at k units a call with a little scatter; every
// work20 calls a bigger picture, gone after the fourth.  The breath burns.
void BreathPuff(ObjectRecord *r, bool drifts)
{
    if (r->state == 0) {
        StartSprite(r, drifts ? DriftPuffSprites : BreathPuffSprites);
        r->spriteFrame = 1;
        SetPalette(r, 0, 10);
        SetScale(r, (GameRandom() & 0x1FF) + 2048);
        int32_t k = Draw(5) + 5;
        r->vy = (Draw(10) - 5) * U;
        r->busy = 0;
        r->work20 = (int16_t)((GameRandom() & 3) + 3);
        int32_t jx = (Draw(4) - 2) * U, jz = (Draw(4) - 2) * U;
        if (drifts) {
            r->vx = rsin(r->rotY) * k + jx;
            r->vz = rcos(r->rotY) * k + jz;
            r->y += 70 * U;
            r->x += (Draw(40) - 20) * U;
            r->z += (Draw(40) - 20) * U;
            SetColour(r, 200, 120, 120);
        } else {
            r->vx = rcos(r->rotY) * k + jx;
            r->vz = jz - rsin(r->rotY) * k;
            PlaySoundNearListener(r, 11, 512, 1280);
            SetColour(r, 200, 160, 160);
        }
    }
    if (!drifts) DamagePartyInRadius(r->x, r->y, r->z, 40, 5, 0);
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    if (++r->busy > r->work20) {
        GrowScale(r, 256);
        r->busy = 0;
        if (++r->spriteFrame == 4) EndEffect(r);
    }
    AddObjectColour(r, -10, -10, -10);
}

void BreathPuff(ObjectRecord *r) { BreathPuff(r, false); }
void DriftPuff(ObjectRecord *r) { BreathPuff(r, true); }

// --- Lingering spark (map set 4) --------------------------------------------------------------
// Flies up from its origin (work68-work76, 50 units up) with a jitter
// until it is 120 units out, its life (work20) is over or a 1-in-20 draw;
// then hangs in place up to 80 calls.  work22 counts its calls.
void LingeringSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, LingeringSprites);
        r->work68 = r->x, r->work72 = r->y + 50 * U, r->work76 = r->z;
        r->scaleX = (int16_t)(Draw(2000) + 3096);
        r->scaleY = (int16_t)(Draw(2000) + 3096);
        r->vx = (Draw(24) - 12) * U;
        r->vy = ((GameRandom() & 7) + 6) * U;
        r->vz = (Draw(24) - 12) * U;
        SetPalette(r, 0, 4);
        r->busy = 0, r->work22 = 0;
        r->work20 = (int16_t)(Draw(30) + 10);
    }
    if (r->state == 1 && DistanceTo(r, r->work68, r->work72, r->work76) > 120) {
        r->state = 2;
        r->busy = 0;
    }
    if (r->state == 1) {
        r->x += r->vx + Draw(10) - 5;
        r->y += r->vy + Draw(5) - 2;
        r->z += r->vz + Draw(10) - 5;
        if (r->work22 > r->work20 || Draw(20) == 1) {
            r->state = 2;
            r->busy = 0;
        }
    } else if (r->state == 2) {
        ++r->busy;
        if (r->busy > 80 || (r->busy > 30 && Draw(50) == 1)) EndEffect(r);
    }
    r->work22++;
    r->spriteFrame = (uint8_t)((r->work22 / 2) % 4);
}

// --- Appearance (map set 5) -------------------------------------------------------------------
// The sequence: the emblem at once, a white flash from call 170 to 219,
// then the parent takes the state the sequence inherited in savedHeading.
enum { EMBLEM = 250, TRAIL = 251, HALO = 252, FLASH_UP = 170, FLASH_DOWN = 195, SEQUENCE_END = 220 };

static void StepTint(ScreenTint &tint, int d)
{
    tint.r = (uint8_t)(tint.r + d);
    tint.g = (uint8_t)(tint.g + d);
    tint.b = (uint8_t)(tint.b + d);
    tint.blend = 1;
}

void AppearanceSequence(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->work22 = 0;
        SpawnPool3Object(r, &r->x, nullptr, EMBLEM, 0, -1);
    }
    r->work22++;
    if (r->work22 >= FLASH_UP && r->work22 < FLASH_DOWN) {
        StepTint(ScreenTintB, 10);
        StepTint(ScreenTintA, 3);
    } else if (r->work22 >= FLASH_DOWN && r->work22 < SEQUENCE_END) {
        StepTint(ScreenTintB, -10);
        StepTint(ScreenTintA, -3);
    } else if (r->work22 == SEQUENCE_END) {
        EndEffect(r);
        if (HasLiveParent(r)) r->parent->state = r->savedHeading;
    }
}

// The emblem rises and grows for 60 calls, then bobs until its count
// passes 10000, leaving a trail; savedHeading counts the sound cues.
static const struct {
    int16_t at, sample, pitch;
} EmblemCues[] = {
    {0, 39, 512},  {1, 39, 639},  {2, 39, 809},  {3, 48, 512}, {40, 39, 512},
    {41, 39, 724}, {42, 39, 894}, {43, 48, 447}, {80, 48, 639},
};
enum { EMBLEM_RISE = 60, EMBLEM_END = 10000 };

void AppearanceEmblem(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, EmblemSprites);
        SetPalette(r, 0, 10);
        SetScale(r, 0);
        r->busy = 0;
        r->x += 40 * U;
        SpawnPool3Object(r, &r->x, nullptr, HALO, 0, -1);
        r->savedHeading = 0;
    }
    if (r->state == 1) {
        SpawnPool3Object(r, &r->x, nullptr, TRAIL, 0, -1);
        r->y += 2 * U;
        r->scaleX = (int16_t)(r->scaleX + 100 > 2048 ? 2048 : r->scaleX + 100);
        r->scaleY = (int16_t)(r->scaleY + 100 > 2500 ? 2500 : r->scaleY + 100);
        if (++r->busy == EMBLEM_RISE) {
            r->state = 2;
            r->busy = 0;
            return;   // the cue count does not move on this call
        }
    } else {
        SpawnPool3Object(r, &r->x, nullptr, TRAIL, 0, -1);
        r->y += rsin(r->busy) * 2;
        r->busy = (int16_t)(r->busy + 80);
        if (r->busy > EMBLEM_END) EndEffect(r);
    }
    for (const auto &cue : EmblemCues) {
        if (cue.at == r->savedHeading) StartSound(cue.sample, cue.pitch, 4096, 4096);
    }
    r->savedHeading++;
}

void AppearanceTrail(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, TrailSprites);
        SetPalette(r, 0, 9);
        SetScale(r, Draw(1000) + 1024);
        SetColour(r, 128, 128, 128);
        DrawOffset(r, {40, -20}, {40, -20}, {40, -20});
    }
    r->y -= U;
    AddObjectColour(r, -6, -6, -6);
    if (r->red == 0) EndEffect(r);
}

// Fades in to 60 over 20 calls on its parent's height, then pulses about
// 60 until its call count (work22, inherited) reaches 200.
enum { HALO_LIT = 60, HALO_RISE = 43, HALO_END = 200 };

void AppearanceHalo(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, HaloSprites);
        HaloSprites[0].textureWord = 8;
        r->otBias = -30;
        SetPalette(r, 0, 7);
        r->busy = 0;
        SetScale(r, 2048);
        SetColour(r, 0, 0, 0);
    }
    if (HasLiveParent(r)) r->y = r->parent->y;
    if (r->state == 1) {
        int c = r->red + 3 > HALO_LIT ? HALO_LIT : r->red + 3;
        SetColour(r, c, c, c);
        if (++r->busy == HALO_RISE) {
            r->state = 2;
            r->busy = 0;
        }
    } else {
        int c = HALO_LIT + (rsin(r->busy * 256) >> 8);
        SetColour(r, c, c, c);
        r->busy++;
        if (r->work22 >= HALO_END) EndEffect(r);
    }
    r->work22++;
}

// --- Smoke and line sparks (map set 5) --------------------------------------------------------
void SmokePuff(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SmokeSprites);
        SetPalette(r, 0, 2);
        SetColour(r, 60, 60, 60);
        SetScale(r, (GameRandom() & 0x3FF) + 2048);
        DrawOffsetXZY(r, {80, -40}, {80, -40}, {15, 0});
        r->work20 = r->busy = (int16_t)(Draw(5) + 5);
    }
    AddObjectColour(r, -1, -1, -1);
    if (--r->busy < 0) {
        r->spriteFrame++;
        r->busy = r->work20;
    }
    if (r->spriteFrame >= 4) EndEffect(r);
}

// Placed on one of eight points of a line across its heading, hidden for
// a few calls, then flickers up to 20 calls.
enum { LINE_SPARK_LIFE = 20 };

void LineSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->otBias = 20;
        r->sprite = LineSparkSprites;
        r->scaleX = (int16_t)(Draw(600) + 7000);
        r->scaleY = (int16_t)(Draw(600) + 7000);
        int32_t point = 4 - Draw(8);   // P x (1 - r/4) is P/4 x (4 - r)
        r->x += rsin(r->rotY + 1024) * 40 * point;
        r->z += rcos(r->rotY + 1024) * 40 * point;
        SetPalette(r, 0, 9);
        r->state = 1;
        r->busy = (int16_t)Draw(5);
        r->work20 = r->work22 = 0;
        r->spriteFrame = 0;
        Hide(r);
    }
    if (r->state == 1) {
        if (--r->busy < 0) {
            r->state = 2;
            Show(r);
        }
    } else {
        r->work20++;
        r->spriteFrame = (uint8_t)(GameRandom() & 3);
        if (r->work20 >= LINE_SPARK_LIFE || Draw(20) == 1) EndEffect(r);
    }
}
