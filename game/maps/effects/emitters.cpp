// Emitters: invisible pool-1 controllers (and one pool-2 dome) that an
// enemy starts for a breath, a burst, a volley, a spray or a vent, and that
// spawn the objects doing the work every frame or on given frames.
#include "console/geometry.h"
#include "field/camera.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/drawing.h"

// Runs the controller records that turn an enemy's attack into spawned objects: streams, shots,
// pieces, particles and flashes. Each controller doubles as the template for what it spawns, so
// place, heading, scale or velocity is written on its own record just before the spawn call, and
// the order of those writes matters. Set-up is done while state is 0; in several routines state
// then serves as the frame counter. The breath and dual routines stop when their enemy is gone,
// while the burst, volley, spray, vent and dome run to a fixed count or size. The gravity field
// carries a variant number or an angle here, not a fall speed.
enum { GLOBAL_FLASH = 108 };

// --- Breath streams ----------------------------------------------------------------------------
struct BreathMember {
    // Height and reach are whole units: Follow shifts the height by 12 bits, and Breathe
    // multiplies the reach by a sine whose 4096 stands for one.
    uint8_t set;
    int16_t height, reach;
    bool colourChoice;
};
static const BreathMember BreathMembers[] = {
    {2, 80, 180, true}, {4, 80, 180, true}, {24, 80, 180, true}, {20, 150, 50, false}, {22, 150, 50, false},
};
enum { BREATH_STREAM = 223, BREATH_STREAM_B = 222, BREATH_DROP = 10 };

// Steps 2 to 4: the set-up's sound, then the stream's sound every fifth
// frame.
static void BreathSounds(ObjectRecord *r, bool colourChoice, const ObjectRecord *enemy)
{
    if (r->state == 0) {
        // Overwrites gravity with 1 or 2, which later picks the stream's sound. Without
        // colourChoice the spawner's value stays, as Pool1Type220Emitter needs, since it reads
        // gravity as its variant.
        if (colourChoice) r->gravity = enemy->work22 != 0 && enemy->work22 != 1 ? 1 : 2;
        r->state = 1;
        PlaySoundNearListener(r, 31, 1789, 4096);
        r->savedHeading = 0;
    }
    // The counter in savedHeading is tested before it is raised, so the set-up call leaves it at 1
    // and the stream sounds on calls 2, 7, 12 and so on.
    if (r->savedHeading == 1) PlaySoundNearListener(r, r->gravity == 1 ? 35 : 32, 4096, 2048);
    if (r->savedHeading == 5) r->savedHeading = 0;
    r->savedHeading++;
}

static bool BreathEnds(ObjectRecord *r, const ObjectRecord *enemy)
{
    // The timer is tested for exactly 1, so the emitter has to run on that very frame to stop by
    // it.
    if (enemy->aiTimer == 1 || EffectSourceGone(enemy)) {
        EndEffect(r);
        return true;
    }
    return false;
}

// Moves the record forward along its heading and 10 units down, then spawns there. The shift would
// add up from frame to frame if Follow did not first put the record back on the enemy.
static void Breathe(ObjectRecord *r, int reach, int streamType)
{
    r->x += rsin(r->rotY) * reach;
    r->z += rcos(r->rotY) * reach;
    r->y -= BREATH_DROP << 12;
    SpawnPool3Object(r, &r->x, nullptr, streamType, 0, -1);
}

static void Follow(ObjectRecord *r, ObjectRecord *enemy, int height)
{
    r->owner = enemy;
    r->x = enemy->x, r->y = enemy->y + (height << 12), r->z = enemy->z;
    r->rotY = enemy->rotY;
}

void BreathEmitter(ObjectRecord *r, int mapSet)
{
    const BreathMember *m = &BreathMembers[0];
    for (const BreathMember &each : BreathMembers) {
        // A map set that is not in the table keeps the first row's values.
        if (each.set == mapSet) m = &each;
    }
    ObjectRecord *enemy = OrSpare(r->parent);
    Follow(r, enemy, m->height);
    BreathSounds(r, m->colourChoice, enemy);
    if (!BreathEnds(r, enemy)) Breathe(r, m->reach, BREATH_STREAM);
}

// The stream of map sets 23 and 24: height and reach by variant; a third
// variant stays where it was spawned.
void Pool1Type220Emitter(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->stoodOn = enemy;
    // Read before BreathSounds and used again after it; the variant decides both whether the
    // record is moved and which height and reach apply.
    bool follows = r->gravity == 0 || r->gravity == 1;
    if (follows) Follow(r, enemy, r->gravity == 0 ? 150 : 100);
    BreathSounds(r, false, enemy);
    if (BreathEnds(r, enemy)) return;
    if (follows) {
        Breathe(r, r->gravity == 0 ? 50 : 220, BREATH_STREAM_B);
    } else {
        SpawnPool3Object(r, &r->x, nullptr, BREATH_STREAM_B, 0, -1);
    }
}

// --- Burst -------------------------------------------------------------------------------------
static const struct {
    uint8_t set, pieceEntry, flashModel;
    bool cues;
} BurstMembers[] = {{7, 0, 7, true}, {27, 3, 3, false}};
enum { BURST_PIECES = 6, BURST_FRAMES = 10, BURST_SHAKE = 10 };

// The growing flash of the object pools, prepared on the spawner.
static void SpawnGrowingFlash(ObjectRecord *r, int model, int32_t spread, int row, int column)
{
    r->link = nullptr;
    r->work68 = r->work72 = r->work76 = 0;
    r->vx = r->vy = r->vz = spread;
    r->red = r->green = r->blue = 128;
    r->scaleX = r->scaleY = r->scaleZ = 0;
    r->animationSet = (uint8_t)model;
    SpawnPool2Object(r, GLOBAL_FLASH, row, column);
}

void BurstEmitter(ObjectRecord *r, int mapSet)
{
    int member = mapSet == 27 ? 1 : 0;
    if (r->state == 0) {
        r->animationSet = 56;
        r->owner = r->parent;
        r->red = r->green = r->blue = 0;
        r->renderBits = RENDER_FLAT;
        r->otBias = -16;
        r->scaleX = 8192, r->scaleY = 1024, r->scaleZ = 8192;
        r->busy = 2;
        int16_t heading = r->rotY;
        for (int i = 0; i < BURST_PIECES; i++) {
            // A full turn is 4096, so steps of 682 spread the six pieces almost evenly, each with
            // up to 255 of random turn. Every heading is worked out from the saved one, because
            // rotY itself is overwritten for each piece.
            r->rotY = (int16_t)(heading + 682 * i + 896 + GameRandom() % 256);
            SpawnPool2Object(r, MapEffectType(2, BurstMembers[member].pieceEntry), 1, 1);
        }
        // Must come after the pieces: it replaces the scale, colour and model they were spawned
        // with.
        SpawnGrowingFlash(r, BurstMembers[member].flashModel, 0x6000, 1, 2);
        SetViewShake(999, BURST_SHAKE, 999);
        if (BurstMembers[member].cues) QueueEffectCue(CUE_BURST, r);
    }
    // Turns the shake round and shrinks it by about a quarter. If SetViewShake stores its second
    // argument in this word, 10 runs -8, 6, -5, 3, -3, 2, -2, 1, -1, 0 and dies out on the tenth
    // and last frame.
    if (CameraShake[1] != 0) SetViewShake(999, (CameraShake[1] >> 2) - CameraShake[1], 999);
    if (++r->state == BURST_FRAMES) r->flags = 0;
}

// --- Volley and spray --------------------------------------------------------------------------
enum { VOLLEY_FRAMES = 8, VOLLEY_SHOT_ENTRY = 11, SPRAY_FRAMES = 20, SPRAY_SHOT_ENTRY = 12 };

void Pool1Type223EmitterC(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    if (r->state == 0) {
        r->rotY += 1024;
        r->owner = r->link = enemy;
        r->renderBits = RENDER_FLAT;
        r->animationSet = 7;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->red = r->green = r->blue = 240;
        r->gravity = 0;
        r->rotZ = 896;
        // Done once, in the set-up; repeated on each frame it would flip the offset from side to
        // side.
        r->work68 = -r->work68, r->work76 = -r->work76;
        r->contactBits = 0;
        QueueEffectCue(CUE_VOLLEY, r);
    }
    // State runs from 0 to 7, so the shots leave on 1, 3, 5 and 7: four in all, none on the set-up
    // call.
    if (r->state & 1) {
        StandAtParentOffset(r, enemy);
        SetVelocityAlong(r, enemy->rotY, 3968, 100);
        SpawnPool2Object(r, MapEffectType(2, VOLLEY_SHOT_ENTRY), 0, 2);
    }
    if (++r->state == VOLLEY_FRAMES) EndEffect(r);
}

void SprayEmitter(ObjectRecord *r, const SprayKind &kind)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    if (r->state == 0) {
        r->owner = r->link = enemy;
        if (kind.keepLook) {
            // Cleared because gravity is added to the enemy's heading below on every call; at 0
            // the spray goes straight along it.
            r->gravity = 0;
        } else {
            r->rotY += r->gravity;
            r->renderBits = RENDER_FLAT;
            r->animationSet = 30;
            r->scaleX = 1024, r->scaleY = 2048, r->scaleZ = 1024;
        }
        r->red = r->green = r->blue = 240;
        r->work68 = -r->work68, r->work76 = -r->work76;
    }
    StandAtParentOffset(r, enemy);
    SetVelocityAlong(r, enemy->rotY + r->gravity, r->rotZ, r->work92);
    if (kind.sprites) {
        // The random draw is made only when there are several tables, which also keeps a count of
        // 0 out of the remainder.
        SpriteDescriptor *table = kind.sprites[kind.spriteChoices > 1 ? GameRandom() % kind.spriteChoices : 0];
        SpawnPool3Object(r, &r->x, table, MapEffectType(3, kind.entry), 0, kind.column);
    } else {
        // The spawn sees a rotZ of 0, but the angle is put back because the next call's
        // SetVelocityAlong reads it again.
        int16_t pitch = r->rotZ;
        r->rotZ = 0;
        SpawnPool2Object(r, MapEffectType(2, kind.entry), 0, kind.column);
        r->rotZ = pitch;
    }
    if (++r->state == SPRAY_FRAMES) EndEffect(r);
}

void Pool1Type222Emitter(ObjectRecord *r)
{
    static const SprayKind shots = {nullptr, 0, SPRAY_SHOT_ENTRY, 2, false};
    SprayEmitter(r, shots);
}

// --- Dual attack ------------------------------------------------------------------------------
enum { DUAL_SWEEP = 223, DUAL_SIDE = 200, DUAL_SWARM_SPRITE = 223 };

void DualEmitter(ObjectRecord *r, bool launchesOnOne)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->x = enemy->x, r->y = enemy->y, r->z = enemy->z;
    if (EffectSourceGone(enemy)) {
        EndEffect(r);
        // Only variants 0 and 1 reset the tint; variant 2, the swarm, leaves it alone.
        if (r->gravity == 0 || r->gravity == 1) ScreenTintA = {0, 0, 0, 1};
        return;
    }
    // With launchesOnOne false, variant 1 only follows the enemy until that is gone.
    if (r->gravity == 0 || (r->gravity == 1 && launchesOnOne)) {
        static const SweepLaunch launch = {DUAL_SWEEP, DUAL_SIDE, 2, false};
        SweepLauncherSteps(r, enemy, launch);
    } else if (r->gravity == 2) {
        static const SwarmKind swarm = {DUAL_SWARM_SPRITE, true};
        SwarmController(r, swarm);
    }
}

// --- Vent and dome -----------------------------------------------------------------------------
enum { VENT_PARTICLES = 20, VENT_PARTICLE = 252, VENT_SLAB = 254 };

void Pool1Type246Emitter(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = VENT_PARTICLES;
    }
    // The states fall through within one call: the first particle leaves on the set-up call, and
    // the twentieth is followed at once by the sound, the slab and the end.
    if (r->state == 1) {
        r->busy--;
        SpawnPool3Object(r, &r->x, nullptr, VENT_PARTICLE, 0, -1);
        if (r->busy == 0) r->state = 2;
    }
    if (r->state == 2) {
        PlaySoundNearListener(r, 38, 1500, 8192);
        SpawnPool2Object(r, VENT_SLAB, 0, -1);
        EndEffect(r);
    }
}

static const struct {
    uint8_t set, red, green, blue, column, childType;
} DomeMembers[] = {{18, 250, 190, 190, 5, 194}, {26, 190, 190, 250, 15, 202}};
enum { DOME_FULL = 30000, DOME_RISE = 100 };

void DomeEmitter(ObjectRecord *r, int mapSet)
{
    int member = mapSet == 26 ? 1 : 0;
    if (r->state == 0) {
        r->animationSet = (uint8_t)(FirstMapModel + 1);
        r->red = DomeMembers[member].red, r->green = DomeMembers[member].green, r->blue = DomeMembers[member].blue;
        r->spawnParam1 = DomeMembers[member].column;
        r->spawnParam2 = 0;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->y += DOME_RISE << 12;
        // The child is spawned while busy and the scale are still 0; the growth step of 700 is set
        // only afterwards.
        r->busy = 0;
        r->state = 1;
        SpawnPool2Object(r, DomeMembers[member].childType, 0, -1);
        r->busy = 700;
    }
    AddObjectColour(r, -8, -12, -12);
    r->scaleX = (int16_t)(r->scaleX + r->busy);
    r->scaleY = (int16_t)(r->scaleY + r->busy);
    r->scaleZ = (int16_t)(r->scaleZ + r->busy);
    // The step grows from 700 by 20 a call up to 1000. The first 15 calls add 12600, and 18 more
    // at 1000 pass DOME_FULL on call 33.
    if (r->busy < 1000) r->busy = (int16_t)(r->busy + 20 > 1000 ? 1000 : r->busy + 20);
    // The scale is below 30000 before a step of at most 1000, so the sum fits in 16 bits before it
    // is cut back.
    if (r->scaleX >= DOME_FULL) {
        r->scaleX = r->scaleY = r->scaleZ = DOME_FULL;
        EndEffect(r);
    }
}
