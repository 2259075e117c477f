// The effects map sets 18 to 22 keep for themselves: map set 18's flame jet
// and its chain of embers and dust, map set 19's flickering sprites, and in
// map sets 20 to 22 the poison pit, the bubble bursts, the water-current
// streaks and the barrier a flag dissolves.  (Map set 17's puppet driver
// stands with the scripted animations.)
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "field/field.h"
#include "field/field_services.h"
#include "maps/effects/effects.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/particle_kit.h"
#include "objects/shared_helpers.h"

enum { U = 4096 };

namespace {

SpriteDescriptor EmberSprites[] = {
    {0, 112, 31, 31, 1, 2, 5, 0},   {32, 112, 31, 31, 1, 2, 5, 0},  {64, 112, 31, 31, 1, 2, 5, 0},
    {96, 112, 31, 31, 1, 2, 5, 0},  {128, 112, 31, 31, 1, 2, 5, 0}, {160, 112, 31, 31, 1, 2, 5, 0},
    {192, 112, 31, 31, 1, 2, 5, 0},
};
SpriteDescriptor FallingEmberSprites[] = {
    {0, 144, 47, 15, 1, 0, 5, 0},  {48, 144, 47, 15, 1, 0, 5, 0}, {96, 144, 47, 15, 1, 0, 5, 0},
    {144, 144, 47, 15, 1, 0, 5, 0}, {192, 144, 47, 15, 1, 0, 5, 0}, {0, 160, 47, 15, 1, 0, 5, 0},
    {48, 160, 47, 15, 1, 0, 5, 0}, {96, 160, 47, 15, 1, 0, 5, 0}, {144, 160, 47, 15, 1, 0, 5, 0},
};
SpriteDescriptor DustSprites[] = {
    {48, 200, 24, 24, 1, 1, 0, 0}, {72, 200, 24, 24, 1, 1, 0, 0},
    {96, 200, 24, 24, 1, 1, 0, 0}, {120, 200, 24, 24, 1, 1, 0, 0},
};
SpriteDescriptor FlickerSprites[] = {
    {72, 48, 24, 24, 0, 3, 16, 0}, {96, 48, 24, 24, 0, 3, 16, 0},
    {120, 48, 24, 24, 0, 3, 16, 0}, {144, 48, 24, 24, 0, 3, 16, 0},
};

// Each colour byte less an eighth of itself, rounded up.
void FadeByEighths(ObjectRecord *r)
{
    r->red = (uint8_t)(r->red - (r->red + 7) / 8);
    r->green = (uint8_t)(r->green - (r->green + 7) / 8);
    r->blue = (uint8_t)(r->blue - (r->blue + 7) / 8);
}

}  // namespace

// --- Flame jet (map set 18) -------------------------------------------------------------------
// On the enemy's behalf: eleven jets every other call from the saved point
// (vx, vy, vz) and heading (work72), each turned and raised at random;
// savedHeading times the crackle.
enum { FLAME_JET = 196, JET_CALLS = 20 };

void FlameJetEmitter(ObjectRecord *r)
{
    r->owner = r->parent;
    if (r->state == 0) {
        SaveCentre(r);
        r->work72 = r->rotY;
        r->state = 1;
        r->busy = JET_CALLS;
        r->savedHeading = 0;
        PlaySoundNearListener(r, 35, 2728, 5376);
    }
    if (++r->savedHeading == 2) {
        r->savedHeading = 0;
        PlaySoundNearListener(r, 35, 5456, 6144);
    }
    r->busy--;
    r->x = r->vx, r->y = r->vy, r->z = r->vz;
    r->rotY = (int16_t)(r->work72 + Draw(700) - 350);
    r->y += (Draw(150) + 150) * U;
    if (r->busy & 1) SpawnPool2Object(r, FLAME_JET, 0, -1);
    if (r->busy < 0) EndEffect(r);
}

// Flies 40 units a call fading by eighths; while its red is above 20 it
// strikes the open members within 250 units for its enemy (owner) at
// three quarters, and a guard that faces it puts it out.
enum { JET_REACH = 250, JET_HOT = 20, JET_LIFE = 30 };

static void JetStrike(ObjectRecord *r, ObjectRecord *member) { StrikeAtThreeQuarters(OrSpare(r->owner), member); }

void FlameJet(ObjectRecord *r)
{
    if (r->state == 0) {
        r->animationSet = 42;
        SetPalette(r, 1, 1);
        r->red = 190;
        r->green = (uint8_t)(190 + Draw(40));
        r->blue = 190;
        r->scaleX = (int16_t)(Draw(6000) + 7000);
        r->scaleY = (int16_t)(Draw(6000) + 7000);
        r->scaleZ = (int16_t)(Draw(6000) + 7000);
        r->busy = JET_LIFE;
        r->rotZ = (int16_t)(Draw(800) - 400);
        r->state = 1;
    }
    FadeByEighths(r);
    HeadingStep(r, 40, r->rotY);
    if (r->red > JET_HOT && BreathHits(r, JET_REACH, JetStrike)) return;
    if (--r->busy < 0) EndEffect(r);
}

// --- Embers (map set 18) ----------------------------------------------------------------------
// A burst brightening then fading through seven pictures, an ember falling
// and swinging through its pictures, and its fade.
enum { FALLING_EMBER = 193, EMBER_FADE = 195, EMBER_PICTURES = 7 };

void EmberBurst(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, EmberSprites);
        SetPalette(r, 0, 1);
        SetScale(r, 2048);
        SetColour(r, 0, 0, 0);
        DrawOffsetXZY(r, {200, -100}, {200, -100}, {50, 200});
    }
    int step = r->spriteFrame <= 2 ? 32 : -20;
    AddObjectColour(r, (int16_t)step, (int16_t)step, (int16_t)step);
    if (++r->spriteFrame >= EMBER_PICTURES) {
        SpawnPool3Object(r, &r->x, nullptr, FALLING_EMBER, 0, -1);
        EndEffect(r);
    }
}

// busy the picture step (+1 or -1), work22 the calls between steps,
// work20 its life; whole-unit speeds in vx, vy (down), vz.
void FallingEmber(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, FallingEmberSprites);
        r->spriteFrame = 5;
        SetPalette(r, 0, 14 + (GameRandom() & 1));
        SetScale(r, 2048);
        r->vx = Draw(6) - 3;
        r->vz = Draw(6) - 3;
        r->vy = Draw(6) + 3;
        r->busy = 1;
        r->work22 = 0;
        SetColour(r, 128, 128, 128);
        r->work20 = (int16_t)(Draw(30) + 20);
    }
    r->x += r->vx * U;
    r->z += r->vz * U;
    r->y -= r->vy * U;
    if (++r->work22 == 2) {
        r->work22 = 0;
        r->spriteFrame = (uint8_t)(r->spriteFrame + r->busy);
        if (r->spriteFrame == 8 || r->spriteFrame == 0) r->busy = (int16_t)-r->busy;
    }
    if (r->work20 <= 0) {
        SpawnPool3Object(r, &r->x, nullptr, EMBER_FADE, 0, -1);
        EndEffect(r);
    }
    r->work20--;
}

void EmberFade(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, EmberSprites);
        SetPalette(r, 0, 1);
        SetScale(r, 2048);
        SetColour(r, 0, 0, 0);
        r->work20 = 0;
    }
    int step = r->spriteFrame <= 2 ? 6 : -10;
    AddObjectColour(r, (int16_t)step, (int16_t)step, (int16_t)step);
    FrameClock(r, r->work20, 4);
    if (r->spriteFrame >= EMBER_PICTURES) EndEffect(r);
}

// --- Dust puffs (map set 18) ------------------------------------------------------------------
// Thrown from a random point near the spawn (kept in vx, vz) along d
// (savedHeading) at a radius (work20) that shrinks by s (work76) a call,
// rising; work22 is both the call count and the picture.
static const struct {
    int16_t scaleBase, back, offsetRadius, yRange, yBase, rise;
} DustMembers[2] = {{2048, 2048, 40, 20, 10, 20}, {1500, 0, 5, 20, 0, 13}};

static void DustPuff(ObjectRecord *r, int member)
{
    const auto &m = DustMembers[member];
    if (r->state == 0) {
        StartSprite(r, DustSprites);
        SetPalette(r, 0, 6);
        r->scaleX = (int16_t)(Draw(600) + m.scaleBase);
        r->scaleY = (int16_t)(Draw(600) + m.scaleBase);
        r->rotY = (int16_t)(r->rotY + (GameRandom() & 2047) - 1024);
        r->savedHeading = (int16_t)(r->rotY + m.back);
        int32_t dx = Draw(20) - 10, dz = Draw(20) - 10;
        OffsetBy(r, dx, -(Draw(m.yRange) + m.yBase), dz);
        SaveCentre(r);
        r->work20 = m.offsetRadius;
        r->work76 = Draw(5) + 8;
        r->work22 = 0;
    }
    OrbitStep(r, r->work20, r->savedHeading);
    r->y += m.rise * U;
    r->work20 = (int16_t)(r->work20 - r->work76);
    r->spriteFrame = (uint8_t)r->work22;
    if (++r->work22 >= 4) EndEffect(r);
}

void DustPuffA(ObjectRecord *r) { DustPuff(r, 0); }
void DustPuffB(ObjectRecord *r) { DustPuff(r, 1); }

// --- Flickering sprites (map set 19) ----------------------------------------------------------
// Hidden for a delay of r(5) calls, then jittering through four pictures,
// one every other call.
static void FlickerSprite(ObjectRecord *r, bool memberA)
{
    if (r->state == 0) {
        StartSprite(r, FlickerSprites);
        SetPalette(r, 0, 2);
        r->scaleX = (int16_t)(Draw(2000) + 1500);
        r->scaleY = (int16_t)(Draw(2000) + 1500);
        r->work20 = 0;
        Hide(r);
        r->busy = (int16_t)Draw(5);
        if (memberA) {
            int32_t dx = Draw(300) + 100;
            DrawOffsetXZY(r, {0, r->rotY == 0 ? dx : -dx}, {160, -80}, {10, -5});
        } else {
            DrawOffsetXZY(r, {300, -150}, {300, -150}, {10, -5});
        }
    }
    if (r->state == 1) {
        if (--r->busy < 0) {
            r->state = 2;
            r->busy = 0;
            Show(r);
        }
    } else if (r->state == 2) {
        if (memberA) {
            DrawOffsetXZY(r, {10, -5}, {10, -5}, {0, 0});
        } else {
            DrawOffsetXZY(r, {6, -3}, {6, -3}, {3, 0});
        }
        FrameClock(r, r->work20, 2);
        if (r->spriteFrame >= 4) EndEffect(r);
    }
}

void FlickerSpriteA(ObjectRecord *r) { FlickerSprite(r, true); }
void FlickerSpriteB(ObjectRecord *r) { FlickerSprite(r, false); }

// --- Poison pit (map sets 20 to 22) -----------------------------------------------------------
// Never ends: the light tinted, members below y -200 poisoned by 3 percent
// as their hit timers allow, a particle at each of five vents every other
// call.
static const int16_t Vents[5][3] = {
    {-900, -540, -3100}, {-800, -300, -2400}, {-100, -500, -2700}, {100, -300, -2300}, {700, -340, -2700},
};
enum { PIT_TOP = -200, PIT_PARTICLE = 239, PIT_CYCLE = 2000 };

void PoisonPit(ObjectRecord *r)
{
    if (r->state == 0) {
        r->vx = AmbientSet.target[0], r->vy = AmbientSet.target[1], r->vz = AmbientSet.target[2];
        RequestAmbientColour(150, 50, 250, 2);
        r->state = 1;
        r->busy = 0;
    }
    for (ObjectRecord &member : PartyRecords) {
        if (EffectCanHitMember(&member) && member.y < PIT_TOP * U) DamageMemberByPercent(&member, 3, 0);
    }
    if (r->busy & 1) {
        for (const int16_t *vent : Vents) {
            r->x = vent[0] * U, r->y = vent[1] * U, r->z = vent[2] * U;
            SpawnPool3Object(r, &r->x, nullptr, PIT_PARTICLE, 0, -1);
        }
    }
    if (++r->busy > PIT_CYCLE) r->busy = 0;
}

// Two particles at random delays: models when the spawner's gravity is
// non-zero, sprites otherwise.
enum { BUBBLE_MODEL = 255, BUBBLE_SPRITE = 253 };

void BubbleBurst(ObjectRecord *r)
{
    if (r->state == 0) {
        r->work20 = 0;
        r->state = 1;
        r->busy = (int16_t)(Draw(10) + 5);
    }
    if (--r->busy >= 0) return;
    r->work20++;
    r->busy = (int16_t)(Draw(10) + 5);
    if (r->gravity != 0) SpawnPool2Object(r, BUBBLE_MODEL, 0, -1);
    else SpawnPool3Object(r, &r->x, nullptr, BUBBLE_SPRITE, 0, -1);
    if (r->work20 == 2) EndEffect(r);
}

// --- Water-current streaks (map set 22, types 252 and 251) -------------------------------------
// The flag bit read in the set-up sets the way across: its speed (work92)
// and the x it ends past (work72).
static const struct {
    int16_t x, zBase;
    uint8_t flag;
    int8_t signWhenSet;
    int16_t endWhenSet, endWhenClear;
} StreakMembers[2] = {{-100, 3000, 0x04, -1, -1100, 800}, {900, 1400, 0x08, 1, 1800, -200}};
enum { CURRENT_FLAGS = 34, STREAK_A = 252 };

void CurrentStreak(ObjectRecord *r)
{
    const auto &m = StreakMembers[r->type == STREAK_A ? 0 : 1];
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = 0;
        SetPalette(r, 1, 3);
        r->scaleX = r->scaleY = 200;
        r->scaleZ = (int16_t)(Draw(3000) + 4000);
        SetColour(r, 180, 180, 250);
        r->rotZ = 2048;
        r->y = Draw(180) * U;
        int32_t speed = Draw(50) + 20;
        r->x = m.x * U;
        r->z = -(m.zBase + Draw(600)) * U;
        bool set = FlagBlock[CURRENT_FLAGS] & m.flag;
        r->rotY = set ? 1024 : 3072;
        int sign = set ? m.signWhenSet : -m.signWhenSet;
        r->work92 = sign * speed;
        r->work72 = set ? m.endWhenSet : m.endWhenClear;
    }
    r->x += r->work92 * U;
    int32_t x = r->x >> 12;
    if ((r->work92 < 0 && x < r->work72) || (r->work92 > 0 && x > r->work72)) EndEffect(r);
}

// --- The barrier's model (map set 22) ---------------------------------------------------------
// Flickers among four models for ever; fades while bit 0x02 of flag byte
// 34 is set.
enum { BARRIER_MODEL = 8, BARRIER_FLAGS = 34, BARRIER_GONE = 0x02 };

void FlagBarrierModel(ObjectRecord *r)
{
    if (r->state == 0) {
        SetPalette(r, 0, 6);
        r->scaleX = 13500, r->scaleY = 6000, r->scaleZ = 6000;
        r->renderBits = 0xFFFE;
        r->y += 120 * U;
        SetColour(r, 200, 200, 200);
        r->state = 1;
    }
    r->animationSet = (uint8_t)(BARRIER_MODEL + (GameRandom() & 3));
    if (FlagBlock[BARRIER_FLAGS] & BARRIER_GONE) AddObjectColour(r, -8, -6, -8);
}
