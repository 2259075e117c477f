// Attack objects that branch, fly or swarm: the branching ground wave, the
// volley shot, the homing shot and the swarm controller.
#include "console/geometry.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/random.h"
#include "base/rotation.h"
#include "maps/effects/effects.h"
#include "objects/spell_steps.h"
#include "maps/enemies/enemies.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/drawing.h"
#include "drawing/positional_sound.h"
#include "party/status.h"

// Each routine here moves one ObjectRecord a single step per call and keeps its progress in the
// record, so it has to be called again until it reaches EndEffect. The wave and the two shots look
// for a member with ShapeHit and strike on behalf of r->owner. The swarm controller tests no
// shape: it follows r->parent, waits for work68 to become 1 and then applies a status to stoodOn.
// Shared fields change meaning between routines: busy counts branchings in the wave, but first the
// wait and then the remaining sprites in the swarm.
enum { GLOBAL_FLASH = 108 };

// --- Branching ground wave ---------------------------------------------------------------------
static const struct {
    uint8_t set, entry;
    AttackShape shape;
} WaveMembers[] = {{7, 0, {-1024, -50, 50, 200, 0, 300}}, {27, 3, {-1024, -30, 30, 200, 0, 260}}};
enum { WAVE_BRANCH_FRAME = 4, WAVE_STEP = 200, WAVE_LIT_FRAMES = 20 };

// Branches at state 4, brightens and strikes below state 20, then fades until FadeEffect reports
// the end. state rises on every call, so a wave branches at most once, and not at all when busy is
// 0.
void GroundWave(ObjectRecord *r, int mapSet)
{
    int m = mapSet == 27 ? 1 : 0;
    if (r->state == WAVE_BRANCH_FRAME && r->busy != 0) {
        r->busy--;
        // The spawn calls take r itself as their source, so r is moved 200 units along its path
        // and turned by up to 511 angle units to either side. Without the restore afterwards this
        // wave would jump and turn too.
        int32_t kept[3] = {r->x, r->y, r->z};
        int16_t heading = r->rotY;
        r->x += rsin(heading - 1024) * WAVE_STEP;
        r->z += rcos(heading - 1024) * WAVE_STEP;
        r->rotY = (int16_t)(heading + GameRandom() % 512);
        SpawnPool2Object(r, MapEffectType(2, WaveMembers[m].entry), 1, 1);
        r->rotY = (int16_t)(heading - GameRandom() % 512);
        SpawnPool2Object(r, MapEffectType(2, WaveMembers[m].entry), 1, 1);
        r->x = kept[0], r->y = kept[1], r->z = kept[2];
        r->rotY = heading;
    }
    if (r->state < WAVE_LIT_FRAMES) {
        // Striking waits for full brightness. From black, 16 steps of 8 bring the channels to 128,
        // which leaves states 16 to 19 for growing and hitting.
        if (r->red < 128 || r->green < 128 || r->blue < 128) {
            AddObjectColour(r, 8, 8, 8);
        } else {
            r->scaleY = (int16_t)(r->scaleY + ((12288 - r->scaleY) >> 2));
            ObjectRecord *member = ShapeHit(r, WaveMembers[m].shape, false);
            if (member) {
                StrikeWith(OrSpare(r->owner), member, 8);
                PlaySoundAtRecord(r, 3, 1024, 6144);
            }
        }
    } else if (FadeEffect(r, 8)) {
        EndEffect(r);
    }
    r->state++;
}

// --- Volley shot -------------------------------------------------------------------------------
void Pool2Type223AttackB(ObjectRecord *r)
{
    static const AttackShape shape = {-1024, -30, 100, 50, 0, 60};
    // Closes an eighth of the gap to 8192 per call: from 0 the first step is 1024, the next 896.
    int16_t s = (int16_t)(r->scaleX + ((8192 - r->scaleX) >> 3));
    r->scaleX = r->scaleY = r->scaleZ = s;
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    r->vx -= (r->vx >> 3) + (r->vx >> 8);
    r->vy -= (r->vy >> 3) + (r->vy >> 8);
    r->vz -= (r->vz >> 3) + (r->vz >> 8);
    ObjectRecord *member = ShapeHit(r, shape, false);
    // contactBits holds one bit per slot, so a shot strikes each member once; slot 3 sets the
    // value 8. Slots from 8 up have no bit in the byte and are passed over.
    if (member && member->slot < 8 && !(r->contactBits & (1 << member->slot))) {
        ObjectRecord *enemy = OrSpare(r->owner);
        enemy->itemTable = 7;
        StatusEffectTable[STATUS_BIT07](enemy, member, 0);
        r->contactBits |= (uint8_t)(1 << member->slot);
        member->hitTimer = 8;
        member->flags |= OBJ_HIT;
    }
    if (FadeEffect(r, 16)) EndEffect(r);
}

// --- Homing shot -------------------------------------------------------------------------------
static const struct {
    uint8_t set;
    int16_t window, maxStep;   // maxStep 0: any
    bool stretch;
    int8_t row, column;
    int16_t sample, pitch;
} HomingMembers[] = {{13, 128, 0, false, 0, 2, 33, 770}, {27, 256, 200, true, 1, 7, 46, 2898}};
enum : uint32_t { LOCKED = 0x10, SHOT_SETUP_FLAGS = 0x80, FLIGHT = 0xA000, LANDED = 0x802 };
enum { HOMING_SPEED = 12, HOMING_MARK = 21 };

// The window is half open: with 128, a difference of -128 passes and 128 fails. A full turn is
// 4096 units, so 128 is 11.25 degrees.
static bool InWindow(int32_t aim, int32_t step, int window)
{
    int32_t d = AngleDifference(step, aim);
    return d >= -window && d < window;
}

// Eases the velocity an eighth of the way toward the wanted one per call, so the shot curves
// toward its quarry. Once its real direction is close enough to the aim it locks and keeps its own
// heading. state advances only while not aiming: from 1, the 20th such call reaches HOMING_MARK
// and bursts the shot in that same call.
void HomingShot(ObjectRecord *r, int mapSet)
{
    static const AttackShape shape = {-1024, -128, 50, 200, 0, 128};
    const auto &m = HomingMembers[mapSet == 27 ? 1 : 0];
    if (r->state == 0) {
        r->state = 1;
        r->renderBits |= RENDER_ORIGIN | RENDER_FLAT;
        r->flags |= SHOT_SETUP_FLAGS;
    }
    ObjectRecord *quarry = r->stoodOn;
    // Both ends of the link are cleared together; the shot then flies on along its present heading
    // with the countdown running.
    if (quarry && (quarry->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED))) {
        quarry->owner = nullptr;
        r->stoodOn = quarry = nullptr;
    }
    // rotY is kept a quarter turn ahead of the direction of travel, so 1024 comes off here and is
    // added back when the new step is stored.
    int32_t yaw = r->rotY - 1024, pitch = r->rotZ;
    bool aiming = quarry && !(r->flags & LOCKED);
    if (!aiming) {
        if (++r->state >= HOMING_MARK) r->flags |= OBJ_KNOCKED_OUT;
    } else {
        quarry->owner = r;
        int32_t dx = (quarry->x - r->x) >> 12, dz = (quarry->z - r->z) >> 12;
        int32_t dy = ((quarry->y - r->y) >> 12) + GetActorHeight(quarry);
        yaw = ratan2(dx, dz);
        pitch = ratan2(dy, SquareRoot0((uint32_t)(dx * dx + dz * dz)));
    }
    LongVector want = {};
    RotateByAngles(&want, yaw, pitch, HOMING_SPEED);
    r->vx += (want.x - r->vx) >> 3, r->vy += (want.y - r->vy) >> 3, r->vz += (want.z - r->vz) >> 3;
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    int32_t sx = r->vx >> 12, sy = r->vy >> 12, sz = r->vz >> 12;
    int32_t flat = SquareRoot0((uint32_t)(sx * sx + sz * sz));
    int32_t stepYaw = ratan2(sx, sz), stepPitch = ratan2(sy, flat);
    r->rotY = (int16_t)(stepYaw + 1024);
    r->rotZ = (int16_t)stepPitch;
    int32_t length = SquareRoot0((uint32_t)(sx * sx + sy * sy + sz * sz));
    // A step of 30 units gives normal length, 4096; a step of 15 gives 2048.
    if (m.stretch) r->scaleX = (int16_t)(length * 4096 / 30);
    if (aiming && InWindow(yaw, stepYaw, m.window) && InWindow(pitch, stepPitch, m.window) &&
        (m.maxStep == 0 || length < m.maxStep)) {
        r->flags |= LOCKED;
    }
    ResolveGroundCollision(r);
    if (r->floorHeight >= r->y) {
        r->y = r->floorHeight;
        // This value has a LANDED bit and no FLIGHT bit, so touching the floor skips the member
        // test and bursts the shot in this call.
        r->collision = 0x800;
    }
    if (!(r->flags & OBJ_KNOCKED_OUT) && ((r->collision & FLIGHT) || !(r->collision & LANDED))) {
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (!member) return;
        StrikeWith(OrSpare(r->owner), member, 8);
        EndEffect(r);
        return;
    }
    r->link = nullptr;
    r->work68 = r->work72 = r->work76 = 0;
    r->vx = 0x1800, r->vy = 5120, r->vz = 6144;
    r->red = r->green = r->blue = 128;
    r->scaleX = r->scaleY = r->scaleZ = 0;
    r->rotZ = 0;
    r->animationSet = 1;
    SpawnPool2Object(r, GLOBAL_FLASH, m.row, m.column);
    PlaySoundAtRecord(r, m.sample, m.pitch, 6144);
    // The quarry must stop pointing at this record before the record is ended.
    if (quarry) quarry->owner = nullptr;
    EndEffect(r);
}

// --- Swarm controller --------------------------------------------------------------------------
enum { SWARM_SPRITES = 11, SWARM_WAIT = 50, SWARM_LAST = -35 };

// Setup falls through into the wait, so the first call already counts: work68 is checked on calls
// 1 to 49 and the 50th ends the effect.
void SwarmController(ObjectRecord *r, const SwarmKind &kind)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->x = enemy->x, r->y = enemy->y, r->z = enemy->z;
    if (EffectSourceGone(enemy)) {
        EndEffect(r);
        if (r->gravity == 0 || r->gravity == 1) ScreenTintA = {0, 0, 0, 1};
        return;
    }
    if (r->state == 0) {
        r->work68 = 0;
        for (int i = 0; i < SWARM_SPRITES; i++) {
            // Written before each spawn, so the sprites find 0 to 10 here in turn.
            if (kind.numbersSprites) r->work72 = i;
            SpawnPool3Object(r, &r->x, nullptr, kind.spriteType, 0, -1);
        }
        r->busy = 0;
        r->state = 1;
    }
    if (r->state == 1) {
        if (++r->busy >= SWARM_WAIT) {
            EndEffect(r);
            return;
        }
        if (r->work68 == 1) {
            r->state = 2;
            r->work20 = 0;
            r->busy = (int16_t)(15 + GameRandom() % 10);
            if (kind.numbersSprites) r->work72 = 0;
            ObjectRecord *target = OrSpare(r->stoodOn);
            int32_t refused = kind.throughWrapper ? HitWrapper(STATUS_STACK_COUNTER, enemy, target, 0)
                                                  : StatusEffectTable[STATUS_STACK_COUNTER](enemy, target, 0) != 0;
            if (refused) EndEffect(r);
        }
    } else if (r->state == 2) {
        // One count of busy lasts three calls. With endsAtZero, a busy of 15 gives 15 sprites and
        // ends on the 45th call of this state.
        if (++r->work20 == 3) {
            r->work20 = 0;
            if (kind.endsAtZero) {
                SpawnPool3Object(r, &r->x, nullptr, kind.spriteType, 0, -1);
                if (--r->busy == 0) EndEffect(r);
            } else {
                if (r->busy > 0) {
                    SpawnPool3Object(r, &r->x, nullptr, kind.spriteType, 0, -1);
                    if (kind.numbersSprites) r->work72 = 1;
                }
                // Counting on below zero keeps the controller alive after its last sprite: from 15
                // it takes 50 counts, or 150 calls, to reach -35.
                if (--r->busy <= SWARM_LAST) EndEffect(r);
            }
        }
    }
}

void SwarmAttack(ObjectRecord *r, int mapSet)
{
    const SwarmKind kind = {237, mapSet == 13};
    SwarmController(r, kind);
}
