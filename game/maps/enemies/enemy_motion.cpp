// The motion, contact, reaction and animation steps every enemy routine
// shares.
#include <string.h>
#include "console/geometry.h"
#include "field/collision.h"
#include "party/party_update.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"

// Moves, stops, lands, probes and animates an enemy by changing its record in place. MoveStep
// wears down the velocity and adds the forward step, ReactToBlock turns collision bits and hits
// into a new AI state or timer, and EnemyGroundContact settles the height. A block or a hit ends
// movement by setting work92 to 0, which the next MoveStep reads as no forward step.
static void MoveStep(ObjectRecord *e, int32_t multiplier, bool gravity)
{
    int32_t s = rsin(e->rotY), c = rcos(e->rotY);
    // A multiplier of 4096 leaves the speed whole: work92 8192 at 2048 gives 4096. The step goes
    // straight into x and z and never into vx or vz, so drag does not wear it down.
    int32_t v = e->work92 * multiplier >> 12;
    e->vx = e->vx - (e->vx >> 3) - (e->vx >> 8);
    if (gravity) {
        int32_t g = e->gravity;
        // With g 256 and vy 0 the first frame gives 0 + 1 - 0 - 256 = -255. The fall levels off
        // near -255 × g, where the drag makes up for the gravity.
        e->vy = e->vy + (g >> 8) - (e->vy >> 8) - g;
    } else {
        e->vy = e->vy - (e->vy >> 3) - (e->vy >> 8);
    }
    e->vz = e->vz - (e->vz >> 8) - (e->vz >> 3);
    e->x += e->vx + (s * v >> 12);
    e->y += e->vy;
    e->z += e->vz + (c * v >> 12);
}

void EnemyMoveStepGravity(ObjectRecord *enemy, int32_t multiplier) { MoveStep(enemy, multiplier, true); }
void EnemyMoveStep(ObjectRecord *enemy, int32_t multiplier) { MoveStep(enemy, multiplier, false); }

static void ReactToBlock(ObjectRecord *e, const CombatRecord *combat, uint32_t blocked, uint32_t busy)
{
    if (e->collision & blocked) {
        if (!(e->flags & busy)) {
            e->aiState = 1;
            e->aiTimer = 1;
        }
        // The speed goes to 0 even for a busy enemy; only the new decision waits for the action to
        // end.
        e->work92 = 0;
    }
    // Coming after the block, a hit has the last word on the AI timer. It is 0 while the hit flag
    // is up, then 1 with state 0 for as long as the hit timer runs.
    if (e->hitTimer != 0 && !(combat->resistance & RESIST_PARTY_SCALED) && !(e->flags & busy)) {
        if (e->flags & OBJ_HIT) {
            e->aiTimer = 0;
        } else {
            e->aiState = 0;
            e->aiTimer = 1;
            e->work92 = 0;
        }
    }
}

void EnemyReactToBlock(ObjectRecord *enemy, const CombatRecord *combat)
{
    ReactToBlock(enemy, combat, ENEMY_BLOCKED, ENEMY_BUSY);
}

void EnemyReactToBlockB(ObjectRecord *enemy, const CombatRecord *combat)
{
    ReactToBlock(enemy, combat, ENEMY_BLOCKED_B, ENEMY_BUSY_OR_AIRBORNE);
}

void EnemyResetOnHitTimer10(ObjectRecord *enemy)
{
    // Testing for equality drops the action at that one value, so an action begun later in the
    // countdown is left alone.
    if (enemy->hitTimer == 10) {
        enemy->flags &= ~(uint32_t)(0x800 | OBJ_GUARD | OBJ_ACTING);
        enemy->aiState = 0;
        enemy->aiTimer = 0;
        enemy->work92 = 0;
    }
}

void EnemyGroundContact(ObjectRecord *enemy)
{
    if (enemy->y > enemy->floor2Height || (enemy->collision & 0xA000)) {
        enemy->flags |= OBJ_AIRBORNE;
        return;
    }
    enemy->y = enemy->floor2Height;
    // This must read the airborne flag before it is cleared below; that limits the timer reset to
    // the landing frame.
    if ((enemy->flags & OBJ_AIRBORNE) && !(enemy->flags & ENEMY_BUSY)) {
        enemy->aiTimer = 0;
    }
    enemy->flags &= ~OBJ_AIRBORNE;
    enemy->vy = 0;
}

// What a probe changes, put back after it.
struct ProbeSave {
    int32_t x, y, z;
    int16_t rotY;
    int32_t floors[2];
    void *face;
    uint32_t slots[4];
    uint32_t collision;
};

// Tries the ground collision 60 units out along the angle and 20 units up, then puts the saved
// fields back. Only the low 16 collision bits are returned, so a higher bit in a caller's mask
// never matches.
static uint32_t ProbeAt(ObjectRecord *e, int32_t angle)
{
    ProbeSave save = {e->x, e->y, e->z, e->rotY, {e->floorHeight, e->floor2Height}, e->face, {}, e->collision};
    memcpy(save.slots, e->faceSlots, sizeof save.slots);
    e->x += rsin(angle) * 60;
    e->z += rcos(angle) * 60;
    e->y += 20 << 12;
    ResolveGroundCollision(e);
    uint32_t met = e->collision & 0xFFFF;
    e->x = save.x, e->y = save.y, e->z = save.z;
    e->rotY = save.rotY;
    e->floorHeight = save.floors[0], e->floor2Height = save.floors[1];
    e->face = save.face;
    memcpy(e->faceSlots, save.slots, sizeof save.slots);
    e->collision = save.collision;
    return met;
}

int32_t EnemyProbeSides(ObjectRecord *enemy, uint32_t mask)
{
    bool plus = ProbeAt(enemy, enemy->rotY + 1024) & mask;
    bool minus = ProbeAt(enemy, enemy->rotY - 1024) & mask;
    if (plus == minus) {
        return 0;
    }
    return plus ? -1 : 1;
}

void EnemyAnimate(ObjectRecord *enemy)
{
    enemy->flags &= ~OBJ_ANIMATION_DONE;
    int32_t frames = MotionFrameCount(enemy);
    enemy->frame++;
    if (enemy->frame >= frames) {
        if (enemy->flags & OBJ_ANIMATION_LOOPS) {
            enemy->frame = 0;
        } else {
            // With 10 frames, frame 9 steps to 10 and is put back to 9, so each later call raises
            // the done flag again.
            enemy->frame--;
            enemy->flags |= OBJ_ANIMATION_DONE;
        }
    }
}

void EnemyCancelGuardFlags(ObjectRecord *enemy, uint32_t status)
{
    bool still = enemy->frame == 0 || enemy->busy == 0;
    if ((status & 0x10) && (enemy->flags & OBJ_ACTING) && still) {
        enemy->aiTimer = 0;
        enemy->flags &= ~OBJ_ACTING;
    }
    if ((status & 0x20) && (enemy->flags & OBJ_GUARD) && still) {
        enemy->aiTimer = 0;
        enemy->flags &= ~OBJ_GUARD;
    }
}

void EnemyAnimateOnly(ObjectRecord *enemy)
{
    enemy->flags |= OBJ_PROTECTED;   // attacks pass by it
    EnemyAnimate(enemy);
}
