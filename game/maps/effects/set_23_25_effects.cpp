// The effects map sets 23 to 25 keep for themselves: the breath stream of
// an enemy's emitter, the barriers a flag dissolves, the ground slam, the
// falling rocks, the thrown debris, the splashes at the party's feet, the
// flickering beam, the blast that flies backward, and the rising sprites
// of these sets' defeats.
#include "base/globals.h"
#include "base/objects.h"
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
#include "maps/enemies/enemies.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"

enum { U = 4096 };

namespace {

const SpriteDescriptor GlowTable[4] = {
    {64, 136, 32, 32, 1, 2, 16, 0}, {96, 136, 32, 32, 1, 2, 16, 0},
    {128, 136, 32, 32, 1, 2, 16, 0}, {160, 136, 32, 32, 1, 2, 16, 0},
};
// One copy of the glow table for each of map sets 23 and 24.
SpriteDescriptor GlowSprites[2][4] = {
    {GlowTable[0], GlowTable[1], GlowTable[2], GlowTable[3]},
    {GlowTable[0], GlowTable[1], GlowTable[2], GlowTable[3]},
};
SpriteDescriptor *Glow(int mapSet) { return GlowSprites[mapSet == 24 ? 1 : 0]; }
SpriteDescriptor SmokeSprites[] = {{96, 72, 31, 31, 1, 2, 16, 0}};
SpriteDescriptor BlastSprites[] = {{64, 136, 32, 32, 1, 2, 16, 0}};

// Both sprite scales 2048 plus a draw masked by mask.
void DrawSpriteScale(ObjectRecord *r, int32_t mask) { SetScale(r, 2048 + (GameRandom() & mask)); }

}  // namespace

// --- Breath stream (map sets 23 and 24) -------------------------------------------------------
// Blown one a frame by the sets' stream emitter (the enemy in stoodOn, a
// variant in gravity).  Variant 0 strikes at three quarters; any other lays
// status 8: map set 23's once per member and emitter (bit n of the
// emitter's work22), 24's every time.
enum { STREAM_FALL = 6, STREAM_GROWTH = 200, STREAM_REACH = 80, STREAM_FRAME_TIME = 5 };

static void StreamStrike(ObjectRecord *r, ObjectRecord *member) { StrikeAtThreeQuarters(OrSpare(r->stoodOn), member); }

static void StreamStatusEveryTime(ObjectRecord *r, ObjectRecord *member)
{
    HitWrapper(STATUS_BIT08, OrSpare(r->stoodOn), member, 0);
}

static void StreamStatusOnce(ObjectRecord *r, ObjectRecord *member)
{
    ObjectRecord *emitter = OrSpare(r->parent);
    int bit = 1 << (member - PartyRecords);
    if (emitter->work22 & bit) return;
    emitter->work22 = (int16_t)(emitter->work22 | bit);
    StreamStatusEveryTime(r, member);
}

void BreathStream(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        r->sprite = Glow(mapSet);
        RandomFrame(r, 3);
        r->spriteFrame++;
        if (r->gravity != 0) {
            SetPalette(r, 1, 2);
            SetColour(r, 170, 170, 170);
        } else {
            SetPalette(r, 0, 2);
            SetColour(r, 180, 180, 130);
        }
        SaveCentre(r);
        SetScale(r, 1500);
        r->busy = 0;
        r->work20 = STREAM_FRAME_TIME;
        r->state = 1;
    }
    if (r->state == 1) BreathFlightStep(r, STREAM_FALL, STREAM_GROWTH);
    void (*hit)(ObjectRecord *, ObjectRecord *) =
        r->gravity == 0 ? StreamStrike : mapSet == 23 ? StreamStatusOnce : StreamStatusEveryTime;
    if (BreathHits(r, STREAM_REACH, hit)) return;
    if (r->state == 2) EndEffect(r);
}

// --- Rising sprites ---------------------------------------------------------------------------
// Map set 23: rises busy units a call, a picture every work20 + 1 calls
// (work22 counting), growing and fading, gone after the fourth.
void RisingSparkSprite(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->sprite = Glow(23);
        r->spriteFrame = 1;
        SetPalette(r, 0, 3);
        r->red = (uint8_t)(Draw(30) + 80);
        r->green = (uint8_t)(Draw(30) + 80);
        r->blue = (uint8_t)(Draw(30) + 100);
        DrawOffsetXZY(r, {160, -80}, {160, -80}, {20, 0});
        r->busy = (int16_t)(2 + (GameRandom() & 3));
        r->work22 = 0;
        r->work20 = (int16_t)(Draw(3) + 3);
        DrawSpriteScale(r, 2047);
    }
    r->y += r->busy * U;
    if (++r->work22 > r->work20) {
        r->spriteFrame++;
        GrowScale(r, 600);
        r->work22 = 0;
        AddObjectColour(r, -15, -15, -15);
        if (r->spriteFrame >= 4) EndEffect(r);
    }
}

// Map set 23's defeat smoke: rises busy units a call, holds gravity calls,
// then shrinks and fades until its width falls below 0.
void RisingSmokePuff(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SmokeSprites);
        SetScale(r, Draw(2024) + 1000);
        r->busy = (int16_t)(Draw(10) + 8);
        DrawOffsetXZY(r, {500, -250}, {500, -250}, {0, 0});
        SetPalette(r, 0, 2);
        r->work20 = 0;
        SetColour(r, 190, 150, 150);
        r->gravity = (int16_t)(Draw(10) + 15);
    }
    r->y += r->busy * U;
    if (++r->work20 > r->gravity) {
        AddObjectColour(r, -8, -8, -8);
        GrowScale(r, -100);
        if (r->scaleX < 0) {
            SetScale(r, 0);
            EndEffect(r);
        }
    }
}

// Map set 24: rises work92 units a call, a picture every busy calls
// (work20 counting down), fading; gone after the fourth.
void RisingSpriteB(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, Glow(24));
        SetPalette(r, 0, 4);
        DrawOffsetXZY(r, {150, -75}, {150, -75}, {40, -20});
        r->busy = (int16_t)(Draw(6) + 3);
        r->work92 = GameRandom() & 3;
        r->work20 = r->busy;
        DrawSpriteScale(r, 2047);
        SetColour(r, 64, 64, 64);
    }
    r->y += r->work92 * U;
    if (--r->work20 == 0) {
        AddObjectColour(r, -10, -10, -10);
        r->work20 = r->busy;
        if (++r->spriteFrame >= 4) EndEffect(r);
    }
}

// --- Flag barriers (map set 23, types 255 and 254) ----------------------------------------------
// The flag number in work20; gravity counts the calls since the set-up,
// work92 too (up to 3000), savedHeading the hum's calls.  Barrier A holds
// the party while it fades and, after more than 20 calls, flashes the
// screen; B fades alone.  Seen within their first ten calls (gravity 9 or
// less), both vanish at once.
enum { BARRIER_MODEL = 8, HUM_EVERY = 39, OLD_ENOUGH = 9, FLASH_AGE = 20, AGE_LIMIT = 3000, BARRIER_B = 254 };

static bool BarrierFlag(int n)
{
    return n >= 0 && n / 8 < (int)sizeof FlagBlock && (FlagBlock[n / 8] & (1 << (n % 8)));
}

static void HoldParty(bool hold)
{
    for (ObjectRecord &member : PartyRecords) {
        if (!(member.flags & OBJ_ACTIVE)) continue;
        if (hold) member.flags |= OBJ_SKIP;
        else member.flags &= ~OBJ_SKIP;
    }
}

void FlagBarrier(ObjectRecord *r)
{
    bool memberB = r->type == BARRIER_B;
    if (r->state == 0) {
        r->state = 1;
        SetPalette(r, 0, 9);
        SetColour(r, 250, 250, 250);
        r->gravity = 0;
        if (memberB) {
            r->scaleX = 7700, r->scaleY = r->scaleZ = 4000;
            r->rotZ = 0;
            r->rotY = r->work20 == 265 ? 1536 : 512;
            r->savedHeading = (int16_t)Draw(20);
        } else {
            SetModelScale(r, 8000);
            r->rotZ = 3072;
            r->rotY = 1024;
            r->savedHeading = (int16_t)Draw(30);
            r->work92 = 0;
        }
    }
    r->animationSet = (uint8_t)(BARRIER_MODEL + (GameRandom() & 3));
    bool flag = BarrierFlag(r->work20);
    if (!flag && ++r->savedHeading >= HUM_EVERY) {
        r->savedHeading = 0;
        PlayMapSlotNearListener(r, 51, 1024, 4096);
    }
    bool flashes = r->work92 > FLASH_AGE;
    if (memberB) {
        if (flag) {
            AddObjectColour(r, -10, -10, -7);
            if (r->blue == 0 || r->gravity <= OLD_ENOUGH) EndEffect(r);
        }
    } else if (r->state == 1) {
        if (flag && r->gravity > OLD_ENOUGH) {
            HoldParty(true);
            r->state = 2;
        } else if (flag) {
            EndEffect(r);
        }
    } else if (r->state == 2) {
        if (flashes) SetScreenTint(170, 170, 170);
        r->state = 3;
    } else if (r->state == 3) {
        AddObjectColour(r, -10, -10, -7);
        if (flashes) ScreenTintA.r -= 4, ScreenTintA.g -= 4, ScreenTintA.b -= 4;
        if (r->blue == 0) {
            EndEffect(r);
            HoldParty(false);
            if (flashes) ScreenTintA.r = ScreenTintA.g = ScreenTintA.b = 0;
        }
    }
    r->gravity++;
    if (r->work92 < AGE_LIMIT) r->work92++;
}

// --- Ground slam (map set 23) -----------------------------------------------------------------
// Dust and sparks for six frames; in the tenth every open member within
// 300 units of the enemy in x and z loses 10 percent, and the enemy goes on
// in the state it left in the slam's savedHeading.
enum { SLAM_DUST = 194, SLAM_SPARK = 247, SLAM_FRAMES = 10, SLAM_REACH = 300 };

void GroundSlam(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->work22 = 0;
        StartSound(11, 768, 4608, 4608);
    }
    if (r->state == 1) {
        r->state = 2;
        int16_t kept = r->work20;
        r->work20 = 7;
        SpawnPool2Object(r, SLAM_DUST, 0, -1);
        r->work20 = 1;
        SpawnPool2Object(r, SLAM_DUST, 0, -1);
        r->work20 = kept;
    }
    if (r->work22 <= 5) {
        for (int i = 0; i < 3; i++) SpawnPool3Object(r, &r->x, nullptr, SLAM_SPARK, 0, -1);
    }
    if (++r->work22 < SLAM_FRAMES) return;
    ObjectRecord *enemy = OrSpare(r->parent);
    for (ObjectRecord &member : PartyRecords) {
        int32_t dx = (member.x - enemy->x) >> 12, dz = (member.z - enemy->z) >> 12;
        if (!EffectCanHitMember(&member) || member.hitTimer != 0) continue;
        if (SquareRoot0((uint32_t)(dx * dx + dz * dz)) >= SLAM_REACH) continue;
        member.flags |= OBJ_HIT;
        DamageMemberByPercent(&member, 10, 0);
        member.hitTimer = 60;
    }
    enemy->state = r->savedHeading;
    EndEffect(r);
}

// --- Thrown debris (map set 24) ---------------------------------------------------------------
// One call: a puff and two pieces thrown up with the same speeds and size.
enum { DEBRIS_PUFF = 249, DEBRIS_PIECE = 197 };

void ThrownDebrisEmitter(ObjectRecord *r)
{
    DrawOffsetXZY(r, {200, -100}, {200, -100}, {0, 0});
    int32_t size = GameRandom() & 1023;
    r->scaleX = (int16_t)(size + 1500), r->scaleY = r->scaleZ = (int16_t)(size + 2500);
    r->vx = Draw(40) - 20;
    r->vz = Draw(40) - 20;
    r->work92 = Draw(50) * 2 + 80;
    SpawnPool3Object(r, &r->x, nullptr, DEBRIS_PUFF, 0, -1);
    static const int16_t models[2] = {28, 57};
    for (int16_t model : models) {
        r->work20 = model;
        SpawnPool2Object(r, DEBRIS_PIECE, 0, -1);
    }
    EndEffect(r);
}

// Whole-unit speeds in vx, vz; the rise in work92 half units a call,
// slowing by one, ends at the top.
void ThrownDebrisPiece(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->animationSet = (uint8_t)r->work20;
        SetPalette(r, 0, 2);
        r->rotY = 0;
        r->rotZ = 1024;
    }
    r->x += r->vx * U;
    r->z += r->vz * U;
    r->y += r->work92 * (U / 2);
    if (--r->work92 < 0) EndEffect(r);
}

// --- Falling rocks (map set 24) ---------------------------------------------------------------
// One call: two rocks 1000 units above a point near the party, over the
// floor found under it (no lower than -1700).
enum { ROCK = 195, ROCK_FLOOR_LIMIT = -1700, ROCK_LAND = 20, ROCK_REACH = 120, ROCK_SHAKE = 20 };

void FallingRockEmitter(ObjectRecord *r)
{
    r->x = ViewCentre[0] + (Draw(1400) - 700) * U;
    r->z = ViewCentre[2] + (Draw(1400) - 700) * U;
    r->y = ViewCentre[1] + 2000 * U;
    r->floorHeight = r->floor2Height = ROCK_FLOOR_LIMIT * U;
    for (uint32_t &slot : r->faceSlots) slot = FACE_SLOT_EMPTY;
    if (CollisionMesh) FindModelFacesUnder(CollisionMesh, r, 0x8000);
    ResolveGroundCollision(r);
    if ((r->floor2Height >> 12) < ROCK_FLOOR_LIMIT) r->floor2Height = ROCK_FLOOR_LIMIT * U;
    r->y = ViewCentre[1] + 1000 * U;
    int32_t size = GameRandom() & 1023;
    r->scaleX = (int16_t)(size + 1500), r->scaleY = r->scaleZ = (int16_t)(size + 2500);
    static const int16_t models[2] = {57, 28};
    for (int16_t model : models) {
        r->work20 = model;
        SpawnPool2Object(r, ROCK, 0, -1);
    }
    EndEffect(r);
}

// Falls ever faster (busy), crushing open members within 120 units for 20
// percent; landed 20 units over its floor it hides, bursts and shakes the
// view 20 calls, one smaller each time with the sign changed (work20).
enum { ROCK_BURST = 248 };

void FallingRock(ObjectRecord *r)
{
    if (r->state == 0) {
        r->animationSet = (uint8_t)r->work20;
        SetPalette(r, 0, 2);
        r->busy = 0;
        r->rotY = 0;
        r->rotZ = 3072;
        r->state = 1;
    }
    if (r->state == 1) {
        r->rotY = (int16_t)(r->rotY + 250);
        r->y -= r->busy * U;
        r->busy += 8;
        for (ObjectRecord &member : PartyRecords) {
            if (!MemberOpen(&member) || PointDistance(r, &member) >= ROCK_REACH) continue;
            member.flags |= OBJ_HIT;
            DamageMemberByPercent(&member, 20, 0);
            member.hitTimer = 60;
        }
        if (r->y < r->floor2Height + ROCK_LAND * U) {
            r->y = r->floor2Height + ROCK_LAND * U;
            r->state = 2;
            r->work20 = ROCK_SHAKE;
            Hide(r);
            SpawnPool3Object(r, &r->x, nullptr, ROCK_BURST, 0, -1);
            PlaySoundNearListener(r, 30, 768, 6144);
        }
    } else if (r->state == 2) {
        r->work20 = (int16_t)-(r->work20 > 0 ? r->work20 - 1 : r->work20 + 1);
        SetViewOffsetNearListener(r, 999, r->work20, 999);
        if (r->work20 == 0) EndEffect(r);
    }
}

// --- Foot splashes (map set 24) ---------------------------------------------------------------
// One call: a draw for each member on wet ground (collision 0x100) and not
// airborne; one in five splashes.
enum { SPLASH = 239, WET_GROUND = 0x100 };

void FootSplashEmitter(ObjectRecord *r)
{
    for (ObjectRecord &member : PartyRecords) {
        if (!EffectCanHitMember(&member) || !(member.collision & WET_GROUND) || (member.flags & OBJ_AIRBORNE)) continue;
        if (GameRandom() % 5 == 1) SpawnPool3Object(r, &member.x, nullptr, SPLASH, 0, -1);
    }
    EndEffect(r);
}

void FootSplash(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, Glow(24));
        SetPalette(r, 1, 2);
        SetScale(r, 1024 + (GameRandom() & 1023));
        DrawOffsetXZY(r, {50, -25}, {50, -25}, {30, 0});
        r->busy = 2;
        r->work20 = 2;
    }
    r->work20--;
    r->y += 10 * U;
    if (r->work20 == 0) {
        r->work20 = 2;
        if (++r->spriteFrame >= 4) EndEffect(r);
    }
}

// --- Flickering beam (map set 25) --------------------------------------------------------------
enum { BEAM = 255, BEAM_MODEL = 8 };

void FlickerBeamStarter(ObjectRecord *r)
{
    SpawnPool2Object(r, BEAM, 0, -1);
    EndEffect(r);
}

// Shaped by the spawner's velocity words: tilt (vx), length (vy) and the
// calls it brightens (vz); then it fades out.
void FlickerBeam(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->renderBits &= ~RENDER_CULL;
        r->rotY = (int16_t)(r->rotY + 3072);
        r->rotZ = (int16_t)r->vx;
        r->scaleX = (int16_t)r->vy;
        r->scaleY = r->scaleZ = 6000;
        r->work22 = (int16_t)r->vz;
        r->animationSet = BEAM_MODEL;
        r->y += 160 * U;
        SetPalette(r, 0, 2);
        SetColour(r, 0, 0, 0);
    }
    r->animationSet = (uint8_t)(BEAM_MODEL + (GameRandom() & 3));
    if (--r->work22 >= 0) {
        AddObjectColour(r, 50, 50, 50);
    } else {
        AddObjectColour(r, -30, -30, -30);
        if (r->red == 0) EndEffect(r);
    }
}

// Flies backward from its start (gravity the distance, 35 units a call),
// rising work92 units a call, hurting members within 80 units by 2
// percent; fades once its work20 calls have run.
void BackwardBlast(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, BlastSprites);
        SetColour(r, 200, 200, 200);
        r->otBias = -20;
        r->y += 160 * U;
        SaveCentre(r);
        SetPalette(r, 0, 2);
        r->gravity = 0;
        SetScale(r, 3000);
    }
    r->x = r->vx + rsin(r->rotY + 2048) * r->gravity;
    r->z = r->vz + rcos(r->rotY + 2048) * r->gravity;
    r->y += r->work92 * U;
    DamagePartyInRadius(r->x, r->y, r->z, 80, 2, 0);
    r->gravity = (int16_t)(r->gravity + 35);
    if (--r->work20 < 0) {
        AddObjectColour(r, -20, -20, -20);
        if (r->red == 0) EndEffect(r);
    }
}
