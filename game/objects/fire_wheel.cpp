// The fire wheel, the ground wave and the sky drops (see fire_wheel.h).
// r(n) is a draw AND (n - 1), r%n a draw modulo n, in the order written;
// sounds are placed at the record at volume 4608.  A model's "scale to
// reach" is written into vx-vz for the spawn of an anchored shell.
#include "objects/fire_wheel.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "drawing/positional_sound.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/field.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

enum { UNIT = 4096, VOLUME = 4608, HEAVY = 0x7FFF };
enum { SPIRAL_MOTE = 80, ANCHORED_SPRITE = 81, ANCHORED_SHELL = 108, CONVERGING_SPARK = 112, WAVE_RING = 115,
       ERUPTION_PILLAR = 116, SKY_DROP_SHELL = 120, SKY_DROP = 101 };
enum { CHARGE_END = 19, ROLL_FROM = 20, ROLL_END = 60, BURST_FRAMES = 10, ERUPTION_FRAMES = 80, DROP_EVERY = 8,
       DROP_LAST = 60, SHOWER_FRAMES = 80 };

const AttackShape WheelShape = {0, -50, 50, 100, 0, 50};
const AttackShape WheelBurstShape = {0, -256, 256, 400, 0, 512};
const AttackShape GroundWaveShape = {0, 0, 60, 200, 0, 300};
const AttackShape EruptionShape = {0, -80, 80, 200, 0, 160};
const AttackShape DropBurstShape = {0, -256, 256, 300, 0, 512};

uint32_t R(uint32_t n) { return (uint32_t)GameRandom() & (n - 1); }
void Sound(ObjectRecord *r, int sample, int pitch) { PlaySoundAtRecord(r, sample, pitch, VOLUME); }
bool DeadOrHidden(const ObjectRecord *r) { return (r->flags & OBJ_KNOCKED_OUT) != 0; }

void HoldOwner(ObjectRecord *r, bool held)
{
    ObjectRecord *o = Linked(r->owner);
    o->flags = held ? o->flags | OBJ_HELD : o->flags & ~OBJ_HELD;
}

void HitWith(ObjectRecord *r, const AttackShape &shape, int32_t pushAngle, int32_t push)
{
    ObjectRecord *t = HitTestObject(r, &shape);
    if (t) {
        ApplySpellHit(r, t, pushAngle, push, 16, 0);
    }
}

// The view shake flips and decays each burst frame: 8, -6, 4, -3, 2, -2,
// 1, -1, 0.
void DecayShake()
{
    int32_t v = CameraShake[1];
    if (v != 0) {
        SetViewShake(999, (v >> 2) - v, 999);
    }
}

// An anchored shell from the record: its scale to reach, model, palette.
void SpawnShell(ObjectRecord *r, int32_t x, int32_t y, int32_t z, int model, int row, int column)
{
    r->vx = x, r->vy = y, r->vz = z;
    r->animationSet = (uint8_t)model;
    SpawnPool2Object(r, ANCHORED_SHELL, row, column);
}

// One burst frame of the wheel and the drop: a flash thrown 64 units along
// an angle (and 64 up) from a point up to 256 units off, a hit pushed
// along that angle, the shake's decay.
void BurstFrame(ObjectRecord *r, int32_t a, int16_t flashScale, const AttackShape &shape)
{
    r->frame = 7;
    SetColourWord(r, 0x1606060u);
    r->vx = 64 * rsin(a);
    r->vy = 64 * UNIT;
    r->vz = 64 * rcos(a);
    r->busy = 3;
    r->scaleX = r->scaleY = 0x2000;
    r->work20 = flashScale;
    r->work22 = 2;
    int32_t at[3];
    at[0] = r->x + ((int32_t)R(512) - 256) * UNIT;
    at[1] = r->y;
    at[2] = r->z + ((int32_t)R(512) - 256) * UNIT;
    SpawnPool3Object(r, at, SpriteSet(4), POOL3_FLASH, 0, 2);
    HitWith(r, shape, a, 32);
    DecayShake();
}

// Sparks of sprite set 8 (a picture drawn at random): velocity (speed x
// rsin(a), up, speed x rcos(a)), colour 0x1F0F0F0, the scales given.
void SpawnSpark(ObjectRecord *r, const int32_t at[3], int32_t a, int32_t speed, int32_t up, int16_t scaleY, int row,
                int column)
{
    r->vx = speed * rsin(a);
    r->vy = up;
    r->vz = speed * rcos(a);
    SetColourWord(r, 0x1F0F0F0u);
    r->scaleX = 0x2000, r->scaleY = scaleY;
    r->scaleZ = 31;
    r->frame = 1;
    SpawnPool3Object(r, at, SpriteSet(8) + GameRandom() % 3, POOL3_SPARK, row, column);
}

// The wheel's charge: it stands before its owner gathering converging
// sparks for ten states and leaves a shell in state 19.
void ChargeWheel(ObjectRecord *r)
{
    ObjectRecord *o = Linked(r->owner);
    if (r->state == 0) {
        HoldOwner(r, true);
        r->flags |= OBJ_HELD;
        r->link = r;
        r->otBias = -20;
        const int32_t half = GetActorHeight(o) >> 1;
        r->y += half * UNIT;
        MoveAlong(r, half, r->rotY);
        r->scaleX = r->scaleY = 0;
        SetColourWord(r, 0xF0F0F0);
        r->frame = 3;
        SpawnPool3Object(r, &r->x, SpriteSet(10), ANCHORED_SPRITE, 0, 2);
        r->scaleX = 0x7FFF, r->scaleY = 0, r->scaleZ = 0x400;
        SetColourWord(r, 0);
        r->busy = 500;
        r->work68 = r->work72 = r->work76 = 0;
        Sound(r, 22, 341);
    }
    if (r->state <= 9) {
        const int16_t heading = r->rotY;
        r->rotY = (int16_t)(R(4096) + 1024);
        r->rotZ = (int16_t)R(4096);
        r->animationSet = 63;
        SpawnPool2Object(r, CONVERGING_SPARK, 0, 2);
        r->rotY = heading;
    }
    if (r->state == CHARGE_END) {
        const int16_t heading = r->rotY;
        ObjectRecord *anchor = r->link;
        r->link = nullptr;
        r->work68 = r->work72 = r->work76 = 0;
        SetColourWord(r, 0x808080);
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->rotY = (int16_t)(heading - 1024);
        r->rotZ = 0x400;
        SpawnShell(r, 0x1000, 0x1000, 0x1000, 7, 0, 4);
        r->rotY = heading;
        r->link = anchor;
    }
}

// The frame the wheel starts to burst: two shells, a glow, a red flash of
// the scene, the shake.
void StartWheelBurst(ObjectRecord *r)
{
    r->otBias = -64;
    r->rotZ = 0;
    r->work68 = r->work72 = r->work76 = 0;
    SetColourWord(r, 0x808080);
    r->scaleX = r->scaleY = r->scaleZ = 0;
    SpawnShell(r, 0x4000, 0x2000, 0x4000, 7, 0, 3);
    SpawnShell(r, 0x2000, 0x2000, 0x2000, 1, 1, 14);
    ObjectRecord *anchor = r->link;
    r->link = nullptr;
    r->vx = r->vy = r->vz = 0;
    r->busy = 31;
    r->work20 = 0x7FFF;
    r->work22 = 2;
    SetColourWord(r, 0xF0F0F0);
    r->frame = 1;
    SpawnPool3Object(r, &r->x, SpriteSet(13), POOL3_FLASH, 0, 7);
    r->link = anchor;
    AmbientSet.current[0] = 255, AmbientSet.current[1] = 64, AmbientSet.current[2] = 64;
    r->state = 0;
    SetViewShake(999, 8, 999);
    Sound(r, 11, 809);
}

// Where the drop lands: shells, sparks, the finishing flag, the shake.
void LandDrop(ObjectRecord *r)
{
    r->rotZ = 0;
    r->otBias = -64;
    r->work68 = r->work72 = r->work76 = 0;
    SetColourWord(r, 0x808080);
    r->scaleX = r->scaleY = r->scaleZ = 0;
    SpawnShell(r, 0x4000, 8192, 0x4000, 7, 0, 3);
    SpawnShell(r, 0x2000, 8192, 8192, 1, 1, 14);
    r->scaleX = 0x7000, r->scaleY = 0x5000, r->scaleZ = 0x7000;
    SpawnShell(r, 0x2000, 4096, 8192, 38, 1, 6);
    for (int i = 0; i < 4; i++) {
        int32_t a = (int32_t)R(4096);
        SpawnSpark(r, &r->x, a, 32, (int32_t)(R(32) + 50) * UNIT, 0x0280, 0, 2);
    }
    SetFinishing(r);
    Sound(r, 46, 1024);
    SetViewShake(999, 8, 999);
}

}  // namespace

// --- Pool 1 ------------------------------------------------------------------------------------

// Stands 20 frames charging, rolls while the button is held (40 frames at
// most, 20 for an enemy), bursts 10 frames; holds its owner throughout.
void FireWheel(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        if (r->state >= BURST_FRAMES || DeadOrHidden(r)) {
            HoldOwner(r, false);
            EndRecord(r);
            return;
        }
        r->link = nullptr;
        BurstFrame(r, (int32_t)R(4096), 0x5000, WheelBurstShape);
        r->state++;
        return;
    }
    ChargeWheel(r);
    if (r->state >= ROLL_FROM) {
        if (r->state & 1) {
            const int16_t heading = r->rotY;
            r->busy = (int16_t)(R(128) + 200);
            r->scaleX = r->scaleY = 0x2000;
            SetColourWord(r, 0);
            r->frame = 7;
            r->rotY = (int16_t)R(4096);
            r->rotZ = (int16_t)(R(512) - 256);
            SpawnPool3Object(r, &r->x, SpriteSet(4), SPIRAL_MOTE, 0, 4);
            r->rotY = heading;
        }
        MoveAlong(r, 20, r->rotY);
        CollisionStep(r);
        GroundClamp(r);
        if (Blocked(r) || r->state >= ROLL_END) {
            SetFinishing(r);
        }
        ChannelUpkeep(r, 0, 1, 40);
        if (IsFinishing(r)) {
            StartWheelBurst(r);
        }
    }
    if (DeadOrHidden(r)) {
        SetFinishing(r);
        r->state = 0;
    }
    HitWith(r, WheelShape, r->rotY, 32);
    r->state++;
}

// Slides 20 units a frame with six rings, then erupts 80 frames at the
// floor under its last place.
void GroundWave(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        if (r->state >= ERUPTION_FRAMES || DeadOrHidden(r) || DeadOrHidden(Linked(r->owner))) {
            EndRecord(r);
            return;
        }
        int32_t a = (int32_t)R(4096);
        int32_t d = (int32_t)R(256);
        const int32_t at[3] = {r->work68 + d * rsin(a), r->work72, r->work76 + d * rcos(a)};
        const int16_t scale[3] = {r->scaleX, r->scaleY, r->scaleZ};
        int32_t b = (int32_t)R(4096);
        int32_t e = (int32_t)R(32) + 10;
        SpawnSpark(r, at, b, e, (int32_t)(R(32) + 40) * UNIT, 0x2000, r->spawnParam2, -1);
        r->scaleX = scale[0], r->scaleY = scale[1], r->scaleZ = scale[2];
        if (r->state & 1) {
            SetColourWord(r, 0x808080);
            r->rotY = (int16_t)GameRandom();
            r->animationSet = 23;
            SpawnPool2Object(r, ERUPTION_PILLAR, r->spawnParam2, -1);
            Sound(r, 4, 1024);
        }
        r->state++;
        return;
    }
    if (r->state == 0) {
        const ObjectRecord *o = Linked(r->owner);
        r->renderBits |= 6;
        r->flags |= OBJ_HELD;
        r->y += HalfHeight(o);
        MoveAlong(r, 20, o->rotY);
        r->work68 = r->work72 = r->work76 = 0;
        SetColourWord(r, 0x808080);
        r->scaleX = r->scaleY = 0x1000, r->scaleZ = 4096;
        r->animationSet = 21;
        SpawnPool2Object(r, WAVE_RING, r->spawnParam2, -1);
        r->animationSet = 22;
        for (int c = 30; c <= 150; c += 30) {
            r->work68 = c * rsin(o->rotY);
            r->work72 = 0;
            r->work76 = c * rcos(o->rotY);
            r->scaleZ = (int16_t)(r->scaleZ - 512);
            r->scaleX = (int16_t)(r->scaleX - 512);
            r->scaleY = (int16_t)(r->scaleY - 512);
            r->rotZ = (int16_t)(r->rotZ + R(512) + 768);
            SpawnPool2Object(r, WAVE_RING, r->spawnParam2, -1);
        }
        Sound(r, 4, 1024);
    }
    MoveAlong(r, 20, r->rotY);
    CollisionStep(r);
    if (DeadOrHidden(r) || Blocked(r)) {
        SetFinishing(r);
    }
    if (++r->state >= 40) {
        SetFinishing(r);
    }
    ChannelUpkeep(r, 0, 1, 20);
    HitWith(r, GroundWaveShape, r->rotY - 1024, 16);
    if (IsFinishing(r)) {
        r->work68 = r->x;
        r->work72 = r->floorHeight;
        r->work76 = r->z;
        r->state = 0;
        r->scaleX = 5120, r->scaleY = 0, r->scaleZ = 5120;
        r->rotZ = 0;
        r->frame = 1;
        r->gravity = HEAVY;
    }
}

// Up to eight drops, one every 8 states before state 60, each over a point
// near the one 256 units behind the owner and 800 above its floor; a point
// over a hole or a wall gets none.
void SkyDropCaster(ObjectRecord *r)
{
    const ObjectRecord *o = Linked(r->owner);
    if (r->state == 0) {
        const int16_t h = r->rotY;
        r->vx = 32 * rsin(h);
        r->vy = -20 * UNIT;
        r->vz = 32 * rcos(h);
        r->rotY = (int16_t)(h + 1024);
        r->gravity = HEAVY;
        r->rotZ = -768;
        r->work68 = o->x - 256 * rsin(h);
        r->work72 = o->floorHeight + 800 * UNIT;
        r->work76 = o->z - 256 * rcos(h);
    }
    if (r->state % DROP_EVERY == 0 && r->state < DROP_LAST) {
        r->x = r->work68 + ((int32_t)R(512) - 256) * UNIT;
        r->y = r->work72;
        r->z = r->work76 + ((int32_t)R(512) - 256) * UNIT;
        r->face = o->face;
        for (int i = 0; i < 4; i++) r->faceSlots[i] = o->faceSlots[i];
        r->collision = 0;
        uint32_t words = 0;
        for (int i = 0; i < 3; i++) {
            ResolveGroundCollision(r);
            words |= r->collision;
        }
        if (!(words & 0x8800)) {
            SpawnPool1Object(r, SKY_DROP, 0, -1);
        }
        StartSound(32, 1024, 4608, 4608);
    }
    RequestAmbientColour(128, 64, 64, 2);
    if (r->state >= SHOWER_FRAMES || DeadOrHidden(o)) {
        RequestAmbientMode(0);
        EndRecord(r);
        return;
    }
    r->state++;
}

// Falls along the owner's facing until it lands, then bursts 10 frames.
void SkyDrop(ObjectRecord *r)
{
    if (r->state == 0) {
        r->renderBits |= 6;
        r->state = 1;
        r->flags |= OBJ_HELD;
        r->link = nullptr;
        SetColour(r, 255, 128, 128);
        r->scaleX = r->scaleY = r->scaleZ = 0x1800;
        r->gravity = HEAVY;
        r->animationSet = 28;
        SpawnPool2Object(r, SKY_DROP_SHELL, 0, 8);
        r->animationSet = 57;
        SpawnPool2Object(r, SKY_DROP_SHELL, 0, 2);
    }
    if (IsFinishing(r)) {
        if (r->state > 9 || DeadOrHidden(r)) {
            EndRecord(r);
            return;
        }
        r->state++;
        BurstFrame(r, (int32_t)R(512) + r->rotY - 1280, 20480, DropBurstShape);
        return;
    }
    r->vx += 8 * rsin(r->rotY - 1024);
    r->vz += 8 * rcos(r->rotY - 1024);
    ApplyObjectMotion(r);
    ResolveGroundCollision(r);
    if (r->floorHeight >= r->y) {
        r->y = r->floorHeight;
        r->collision |= 0x800;
    }
    if (Blocked(r) || (r->flags & OBJ_FALLEN)) {
        LandDrop(r);
    }
    if (DeadOrHidden(r)) {
        SetFinishing(r);
    }
}

// --- Pool 2 ------------------------------------------------------------------------------------

void WaveRing(ObjectRecord *r)
{
    CopyParentFlags(r, SPELL_FINISHING);
    if (IsFinishing(r)) {
        EndRecord(r);
        return;
    }
    const ObjectRecord *p = Linked(r->parent);
    r->x = p->x + r->work68, r->y = p->y + r->work72, r->z = p->z + r->work76;
    r->rotZ = (int16_t)(r->rotZ - 256);
}

// Rises to about 6000 in four frames, settles toward 5122 and halves four
// times; hits in its first 12 states.
void WaveEruptionPillar(ObjectRecord *r)
{
    if (DeadOrHidden(r) || r->state > 15) {
        EndRecord(r);
        return;
    }
    if (r->state <= 3) {
        r->flags |= OBJ_HELD;
        r->scaleY = (int16_t)((r->scaleY >> 1) + 3200);
    } else if (r->state <= 11) {
        r->scaleY = (int16_t)((r->scaleY >> 1) + 2561);
    } else {
        r->scaleY = (int16_t)(r->scaleY - (r->scaleY >> 1));
    }
    if (r->state <= 11) {
        HitWith(r, EruptionShape, r->rotY - 1024, 16);
    }
    r->state++;
}
