// The effects map sets 7 to 12 keep for themselves: the pillar strike of
// map sets 7 and 12 (map set 7's pillars and shards, map set 12's rings or
// swarm), map set 8's jet and its small sparks, specks and glows, the
// sparks and rings of map set 10's defeats, map set 11's element beam with
// its origin glow (and map set 12's glow), and the two quakes that end in
// a message (map set 11) or an event script (map set 12).
#include "base/globals.h"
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
#include "maps/enemies/enemies.h"
#include "maps/mapobjects/object_steps.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "scripts/event_scripts.h"

enum { U = 4096 };

namespace {

SpriteDescriptor JetPuffSprites[] = {
    {64, 136, 32, 32, 1, 2, 0x10, 0}, {96, 136, 32, 32, 1, 2, 0x10, 0},
    {128, 136, 32, 32, 1, 2, 0x10, 0}, {160, 136, 32, 32, 1, 2, 0x10, 0},
};
SpriteDescriptor FlickerSparkSprites[] = {
    {8, 8, 8, 8, 1, 2, 0x10, 0}, {16, 8, 8, 8, 1, 2, 0x10, 0},
    {8, 16, 8, 8, 1, 2, 0x10, 0}, {16, 16, 8, 8, 1, 2, 0x10, 0},
};
// The speck's and the glow's set-up write their primitive bits.
SpriteDescriptor SpeckSprites[] = {{0, 0, 8, 8, 1, 3, 0x10, 0}};
SpriteDescriptor RisingGlowSprites[] = {{24, 0, 24, 24, 1, 3, 0x10, 0}};
SpriteDescriptor DelayedSparkSprites[] = {
    {128, 0, 31, 31, 1, 2, 0x18, 0}, {160, 0, 31, 31, 1, 2, 0x18, 0},
    {192, 0, 31, 31, 1, 2, 0x18, 0}, {224, 0, 31, 31, 1, 2, 0x18, 0},
};
SpriteDescriptor SpiralSparkSprites[] = {{24, 0, 24, 24, 1, 3, 0x10, 0}};
SpriteDescriptor SpreadingSparkSprites[] = {
    {0, 0, 32, 32, 1, 2, 0x18, 0}, {32, 0, 32, 32, 1, 2, 0x18, 0},
    {64, 0, 32, 32, 1, 2, 0x18, 0}, {96, 0, 32, 32, 1, 2, 0x18, 0},
};
// Map sets 11 and 12 each keep their own copy.
SpriteDescriptor OriginGlowSprites[2][3] = {
    {{0, 208, 15, 15, 1, 2, 0x10, 0}, {16, 208, 15, 15, 1, 2, 0x10, 0}, {32, 208, 15, 15, 1, 2, 0x10, 0}},
    {{0, 208, 15, 15, 1, 2, 0x10, 0}, {16, 208, 15, 15, 1, 2, 0x10, 0}, {32, 208, 15, 15, 1, 2, 0x10, 0}},
};

}  // namespace

SpriteDescriptor *SpeckSpriteTable() { return SpeckSprites; }
SpriteDescriptor *RisingGlowSpriteTable() { return RisingGlowSprites; }

// --- Pillar strike (map sets 7 and 12) --------------------------------------------------------
// On its enemy: variant (gravity) 0 throws eleven pool-2 pieces at once and
// one more at counts 0, 3 and 7 (work92 1 for the first eleven, 0 after),
// flickering the screen red for 30 calls; map set 12's variant 2 is a
// swarm on the target handed down in stoodOn.
enum { STRIKE_PIECES = 11, STRIKE_CALLS = 30 };

static void PillarStrike(ObjectRecord *r, int pieceType)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->x = enemy->x, r->y = enemy->y, r->z = enemy->z;
    if ((enemy->flags & OBJ_KNOCKED_OUT) || !(enemy->flags & OBJ_ACTIVE)) {
        EndEffect(r);
        if (r->gravity == 0 || r->gravity == 1) SetScreenTint(0, 0, 0);
        return;
    }
    if (r->gravity != 0) return;
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        PlayMapSlotNearListener(r, 44, 768, 10752);
        r->work92 = 1;
        r->work68 = GameRandom() & 1;
        for (int i = 0; i < STRIKE_PIECES; i++) SpawnPool2Object(r, pieceType, 0, -1);
    }
    if (r->busy == 0 || r->busy == 3 || r->busy == 7) {
        r->work92 = 0;
        r->work22 = r->busy != 0;
        SpawnPool2Object(r, pieceType, 0, -1);
    }
    r->busy++;
    SetScreenTint(r->busy & 1 ? 30 : 0, 0, 0);
    if (r->busy == STRIKE_CALLS) EndEffect(r);
}

void PillarStrike(ObjectRecord *r) { PillarStrike(r, 222); }

void PillarStrikeB(ObjectRecord *r)
{
    if (r->gravity == 2) {
        const SwarmKind swarm = {223, true, false, false};
        SwarmController(r, swarm);
        return;
    }
    PillarStrike(r, 223);
}

// Map set 7's pieces: a pillar (work92 0) widening as it fades, its height
// by the strike's count it inherited in busy; a shard (work92 1) spinning,
// brightening for five calls and fading for twenty.
static void GrowPieceScales(ObjectRecord *r)
{
    r->scaleX = (int16_t)(r->scaleX + 100);
    r->scaleY = (int16_t)(r->scaleY + 100);
    r->scaleZ = (int16_t)(r->scaleZ + 100);
}

void PillarStrikePart(ObjectRecord *r)
{
    if (r->work92 == 0) {
        if (r->state == 0) {
            r->animationSet = 7;
            SetPalette(r, 0, 2);
            SetColour(r, 250, 250, 250);
            r->scaleX = r->scaleZ = 0;
            r->scaleY = (int16_t)((25 - r->busy) * 400);
            r->state = 1;
            r->busy = 0;
            r->work20 = 0;
            r->otBias = -60;
            r->renderBits = (uint16_t)((r->renderBits & ~RENDER_CULL) | RENDER_ORIGIN);
        }
        AddObjectColour(r, -7, -7, -5);
        r->scaleX = (int16_t)(r->scaleX + ((30000 - r->scaleX) >> 3));
        r->scaleZ = (int16_t)(r->scaleZ + ((30000 - r->scaleZ) >> 3));
        if (r->blue == 0) EndEffect(r);
        return;
    }
    if (r->work92 != 1) return;
    if (r->state == 0) {
        r->animationSet = 48;
        SetPalette(r, 0, 2);
        r->scaleX = (int16_t)(Draw(200) + 200);
        r->scaleY = (int16_t)(Draw(200) + 200);
        r->scaleZ = (int16_t)(Draw(200) + 200);
        r->rotY = (int16_t)(GameRandom() & 0xFFF);
        r->rotX = (int16_t)Draw(500);
        SetColour(r, 0, 0, 0);
        r->state = 1;
        r->busy = 0;
        r->otBias = -60;
        r->y += Draw(200) * U;
    }
    r->rotY = (int16_t)(r->rotY - 150);
    if (r->state == 1) {
        SetColour(r, r->red + ((250 - r->red) >> 1), r->green + ((250 - r->green) >> 1),
                  r->blue + ((250 - r->blue) >> 1));
        if (++r->busy > 5) {
            r->state = 2;
            r->busy = 0;
        }
    } else {
        SetColour(r, r->red + (-r->red >> 3), r->green + (-r->green >> 3), r->blue + (-r->blue >> 3));
        if (++r->busy > 20) EndEffect(r);
    }
    GrowPieceScales(r);
}

// --- Jet (map set 8) --------------------------------------------------------------------------
// 200 units over its enemy for 31 calls: a puff a call 120 units ahead
// (enemy variant 0) or behind (1), a hiss every fifth call.
enum { JET_PUFF = 237, JET_CALLS = 30 };

void JetEmitter(ObjectRecord *r)
{
    ObjectRecord *enemy = r->parent;
    if (HasLiveParent(r)) {
        r->x = enemy->x, r->y = enemy->y + 200 * U, r->z = enemy->z;
        r->rotY = enemy->rotY;
    }
    if (r->state == 0) {
        r->state = 1;
        r->work22 = JET_CALLS;
        r->savedHeading = -1;
        PlaySoundNearListener(r, 31, 1789, 4096);
    }
    if (r->savedHeading == 0) PlaySoundNearListener(r, 35, 4096, 4096);
    if (++r->savedHeading == 5) r->savedHeading = 0;
    int16_t variant = OrSpare(enemy)->gravity;
    if (variant == 0 || variant == 1) {
        int16_t heading = r->rotY;
        r->rotY = (int16_t)(variant == 0 ? heading : heading + 2048);
        int32_t point[3] = {r->x + 120 * rsin(r->rotY), r->y - 10 * U, r->z + 120 * rcos(r->rotY)};
        SpawnPool3Object(r, point, nullptr, JET_PUFF, 0, -1);
        r->rotY = heading;
    }
    if (--r->work22 < 0) EndEffect(r);
}

// Flies from its start point (vx, vy, vz) busy units along its heading, 20
// more a call, sinking and growing, burning the party; it stops at a wall
// or on the floor.
void JetPuff(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, JetPuffSprites);
        SetPalette(r, 0, 1);
        SetColour(r, 160, 160, 160);
        SetScale(r, 500);
        SaveCentre(r);
        r->busy = 0;
        r->work20 = 5;
        r->spriteFrame = (uint8_t)(Draw(3) + 1);
        FindFacesUnder(r);
        ResolveGroundCollision(r);
    }
    if (r->state != 1) {
        EndEffect(r);
        return;
    }
    r->x = r->vx + rsin(r->rotY) * r->busy;
    r->z = r->vz + rcos(r->rotY) * r->busy;
    r->y -= 2 * U;
    GrowScale(r, 100);
    AddObjectColour(r, -3, -3, -3);
    ResolveGroundCollision(r);
    if ((r->collision & 0x8802) || r->floorHeight >= r->y) r->state = 2;
    r->busy = (int16_t)(r->busy + 20);
    if (--r->work20 == 0) {
        r->work20 = 5;
        r->spriteFrame = (uint8_t)(r->spriteFrame + 1 >= 4 ? 1 : r->spriteFrame + 1);
    }
    DamagePartyInRadius(r->x, r->y, r->z, 50, 3, 3);
}

// --- Small sprites of map set 8 ---------------------------------------------------------------
void FlickerSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, FlickerSparkSprites);
        SetPalette(r, 0, 9);
        SetScale(r, (GameRandom() & 0x3FF) + 3796);
        r->busy = (int16_t)((GameRandom() & 3) + 4);
        DrawOffsetXZY(r, {30, -15}, {30, -15}, {30, 0});
        SetColour(r, 128, 128, 128);
    }
    r->spriteFrame = (uint8_t)(GameRandom() & 3);
    AddObjectColour(r, -7, -7, -7);
    if (--r->busy == 0) EndEffect(r);
}

void FallingSpeck(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SpeckSprites);
        SpeckSprites[0].primitiveBits = SPRITE_SEMI;
        SetPalette(r, 0, 9);
        DrawOffsetXZY(r, {60, -30}, {60, -30}, {20, 30});
        SetScale(r, (GameRandom() & 0x3FF) + 1500);
        r->busy = (int16_t)((GameRandom() & 3) + 3);
        SetColour(r, 128, 128, 128);
        r->work20 = (int16_t)(-5 - Draw(5));
    }
    r->y -= r->busy * U;
    AddObjectColour(r, r->work20, r->work20, r->work20);
    if (r->red == 0) EndEffect(r);
}

void RisingGlow(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, RisingGlowSprites);
        RisingGlowSprites[0].primitiveBits = SPRITE_SEMI;
        SetPalette(r, 0, 9);
        DrawOffsetXZY(r, {80, -40}, {80, -40}, {0, 0});
        SetScale(r, 0);
        r->y += (Draw(40) + 80) * U;
        r->busy = (int16_t)(((GameRandom() & 3) + 2) * 100);
        SetColour(r, 128, 128, 128);
        r->work20 = (int16_t)(Draw(5) + 3);
    }
    r->y += r->work20 * U;
    GrowScale(r, r->busy);
    AddObjectColour(r, -6, -6, -6);
    if (r->red == 0) EndEffect(r);
}

// Hidden for its delay (busy), then rises slowing by one unit a call;
// gravity counts the calls of a picture, work92 is their number.
void DelayedRisingSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, DelayedSparkSprites);
        SetScale(r, (GameRandom() & 0x3FF) + 3000);
        SetPalette(r, 0, 7);
        Hide(r);
        r->busy = (int16_t)Draw(6);
        DrawOffsetXZY(r, {200, -100}, {200, -100}, {0, 0});
        r->work20 = (int16_t)(Draw(10) + 12);
        r->work22 = (int16_t)(-3 - Draw(10));
        SetColour(r, 128, 128, 128);
        r->gravity = 0;
        r->work92 = Draw(3) + 2;
    }
    if (r->state == 1) {
        if (--r->busy <= 0) {
            r->state = 2;
            Show(r);
        }
        return;
    }
    r->y += r->work20 * U;
    r->work20--;
    AddObjectColour(r, r->work22, r->work22, r->work22);
    if (++r->gravity == r->work92) {
        r->gravity = 0;
        WrapFrame(r, 4);
    }
    if (r->red == 0) EndEffect(r);
}

// --- Sparks and rings of map set 10's defeats -------------------------------------------------
// About the column's centre (vx, vz) at radius work20, angle busy; once
// the column's count (work22, counting on) reaches 60 the radius shrinks.
void ColumnSpiralSpark(ObjectRecord *r)
{
    r->work22++;
    if (r->state == 0) {
        StartSprite(r, SpiralSparkSprites);
        SetPalette(r, 0, 9);
        SetScale(r, 1024);
        r->work20 = 160;
        r->busy = (int16_t)(GameRandom() & 0xFFF);
        r->y += Draw(400) * U;
    }
    OrbitStep(r, r->work20, r->busy);
    r->busy = (int16_t)((r->busy + 180) & 4095);
    r->y += 10 * U;
    if (r->work22 >= 60) {
        r->work20 -= 5;
        if (r->work20 < 0) EndEffect(r);
    }
}

// The model in work20 (7 or 1), widening as it fades.
void ImpactRing(ObjectRecord *r)
{
    if (r->state == 0) {
        r->animationSet = (uint8_t)r->work20;
        SetPalette(r, 0, r->work20 == 1 ? 2 : 9);
        r->y += 20 * U;
        SetModelScale(r, 0);
        r->rotZ = 0;
        SetColour(r, 255, 255, 255);
        r->state = 1;
    }
    int32_t growth = r->animationSet == 1 ? 400 : 800;
    r->scaleX = (int16_t)(r->scaleX + growth);
    r->scaleY = (int16_t)(r->scaleY + growth);
    r->scaleZ = (int16_t)(r->scaleZ + growth);
    AddObjectColour(r, -6, -6, -6);
    if (r->red == 0) EndEffect(r);
}

// Thrown outward from its centre at a speed drawn from the spread it
// inherited in work92, rising then falling; radius in gravity, then
// work92 counts calls.
void SpreadingSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        StartSprite(r, SpreadingSparkSprites);
        SetPalette(r, 0, 2);
        r->y -= Draw(80) * U;
        SaveCentre(r);
        r->busy = (int16_t)(GameRandom() & 0xFFF);
        r->work20 = (int16_t)(Draw(r->work92 + 4) + r->work92 / 2);
        r->gravity = 0;
        r->work92 = 0;
        SetScale(r, 2048);
        r->work22 = (int16_t)(Draw(20) + 5);
    }
    OrbitStep(r, r->gravity, r->busy);
    r->y += r->work22 * U;
    if (r->work22 > -20) r->work22--;
    r->gravity = (int16_t)(r->gravity + r->work20);
    AddObjectColour(r, -10, -10, -10);
    if (r->red == 0) EndEffect(r);
    if (!(++r->work92 & 2) && r->spriteFrame < 3) r->spriteFrame++;
}

// --- Element beam (map sets 11 and 12) --------------------------------------------------------
// The caster is owner, the anchor parent; the beam's origin is 15 units
// from the caster along work92 + its heading, moved by the anchor's
// velocity words.
enum { BEAM_LIFE = 10, BEAM_LENGTH = 600, BEAM_REACH = 200, BEAM_CONE = 800, BEAM_GLOW = 238, GLOW_LIFE = 11 };

static void PlaceAtBeamOrigin(ObjectRecord *r, const ObjectRecord *caster, const ObjectRecord *anchor)
{
    int32_t heading = r->work92 + caster->rotY;
    r->y = caster->y + anchor->vy;
    r->x = caster->x + 15 * rsin(heading) + anchor->vx;
    r->z = caster->z + 15 * rcos(heading) + anchor->vz;
}

static int BeamStatus(int16_t variant)
{
    switch (variant) {
    case 0: return STATUS_BIT02;
    case 1: return SweepChoiceOfNine[GameRandom() % 9];
    case 2: return STATUS_BIT03;
    }
    return -1;
}

// Each member the tip reaches (within 200 units, inside 800 either side of
// the caster's heading) is struck once, by the beam's variant.
static void BeamStrikes(ObjectRecord *r, ObjectRecord *caster, const int32_t tip[3])
{
    for (int n = 0; n < 4; n++) {
        ObjectRecord *member = &PartyRecords[n];
        if (!EffectCanHitMember(member)) continue;
        if (DistanceTo(member, tip[0], tip[1], tip[2]) >= BEAM_REACH) continue;
        int32_t a = (ratan2(member->x - tip[0], member->z - tip[2]) - caster->rotY) & 4095;
        if (a >= BEAM_CONE && a <= 4096 - BEAM_CONE) continue;
        if (r->work68 & (1 << n)) continue;
        r->work68 |= 1 << n;
        int status = BeamStatus(r->gravity);
        if (status >= 0) HitWrapper(status, caster, member, 0);
    }
}

void ElementBeam(ObjectRecord *r)
{
    ObjectRecord *caster = OrSpare(r->owner);
    ObjectRecord *anchor = OrSpare(r->parent);
    if (r->state == 0) {
        static const uint8_t colours[3][3] = {{0, 130, 150}, {150, 0, 0}, {150, 0, 150}};
        r->animationSet = 0;
        r->scaleX = r->scaleZ = 250;
        r->scaleY = 0;
        SetPalette(r, 1, 3);
        r->state = 1;
        r->busy = BEAM_LIFE;
        if (r->gravity >= 0 && r->gravity <= 2) {
            SetColour(r, colours[r->gravity][0], colours[r->gravity][1], colours[r->gravity][2]);
        }
        r->renderBits &= (uint16_t)~RENDER_CULL;
        r->work22 = 0;
        r->work68 = 0;
    }
    r->rotZ = 1024;
    r->rotY = (int16_t)(caster->rotY + 3072);
    PlaceAtBeamOrigin(r, caster, anchor);
    int32_t origin[3] = {r->x, r->y, r->z};
    int32_t tip[3] = {r->x + r->work22 * rsin(caster->rotY), r->y, r->z + r->work22 * rcos(caster->rotY)};
    if (r->state == 1) {
        if (r->busy == BEAM_LIFE) SpawnPool3Object(r, origin, nullptr, BEAM_GLOW, 0, -1);
        BeamStrikes(r, caster, tip);
        r->x = tip[0], r->y = tip[1], r->z = tip[2];
        ResolveGroundCollision(r);
        r->x = origin[0], r->y = origin[1], r->z = origin[2];
        r->scaleY = (int16_t)(r->scaleY + ((16384 - r->scaleY) >> 2));
        r->work22 = (int16_t)(r->work22 + ((BEAM_LENGTH - r->work22) >> 2));
        if ((r->collision & 0x8802) || --r->busy == 0) {
            r->state = 2;
            r->busy = BEAM_LIFE;
        }
    } else {
        r->x = tip[0], r->y = tip[1], r->z = tip[2];
        r->rotZ = 3072;
        r->scaleY = (int16_t)(r->scaleY - (r->scaleY >> 2));
        SetColour(r, r->red - r->red / 8, r->green - r->green / 8, r->blue - r->blue / 8);
        if (--r->busy == 0) EndEffect(r);
    }
}

// Stays on the beam's origin (its owner and parent are the beam's caster
// and the beam) for eleven calls, turning through three pictures.
static void BeamOriginGlow(ObjectRecord *r, SpriteDescriptor *sprites)
{
    PlaceAtBeamOrigin(r, OrSpare(r->owner), OrSpare(r->parent));
    if (r->state == 0) {
        StartSprite(r, sprites);
        SetPalette(r, 0, 2);
        SetScale(r, 4000);
        r->busy = GLOW_LIFE;
        r->spriteFrame = (uint8_t)Draw(3);
    }
    WrapFrame(r, 3);
    if (--r->busy == 0) EndEffect(r);
}

void BeamOriginGlow(ObjectRecord *r) { BeamOriginGlow(r, OriginGlowSprites[0]); }
void BeamOriginGlowB(ObjectRecord *r) { BeamOriginGlow(r, OriginGlowSprites[1]); }

// --- Quakes (map sets 11 and 12) --------------------------------------------------------------
// The view shakes up and down, 10, -9, 8 ... 2, and the ending call puts it
// back at 0 (the shake is cleared rather than left at -1); then the map's
// text 1 for the member named by TempBlock byte 2, or map script 21 for
// the controlled member.
static void Quake(ObjectRecord *r, bool script)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 10;
        PlayMapSoundPlain(62, 512, 4096);
    }
    int16_t next = (int16_t)-(r->busy > 0 ? r->busy - 1 : r->busy < 0 ? r->busy + 1 : 0);
    SetViewShake(999, next == 0 ? 0 : r->busy, 999);
    r->busy = next;
    if (next != 0) return;
    EndEffect(r);
    if (script) RunMapScript(&PartyRecords[ControlledMember & 3], 21);
    else StartMapText(1, &PartyRecords[TempBlock[2] & 3]);
}

void QuakeMessage(ObjectRecord *r) { Quake(r, false); }
void QuakeScript(ObjectRecord *r) { Quake(r, true); }
