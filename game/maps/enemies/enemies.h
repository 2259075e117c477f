// Enemies: table A of the map sets that have enemy routines, the motion,
// contact, reaction and animation steps every enemy routine shares, the
// pre-check and status hits of enemy blows, the blow's hit step and the
// choice of the party member an enemy pursues.
//
// Field names as enemy routines use them: busy is the action's frame
// counter, work92 the forward speed, floor2Height the floor walkers stand
// on, owner the record that holds the enemy, savedHeading the despawn
// countdown, workByte the set-up latch of routines that choose their
// quarry, parent the quarry.
#ifndef GAME_MAPS_ENEMIES_ENEMIES_H
#define GAME_MAPS_ENEMIES_ENEMIES_H

#include <stdint.h>
#include "base/combat_record.h"
#include "base/object_record.h"
#include "base/party_records.h"

// --- Tables (enemy_tables.cpp) ---------------------------------------------------------------
// Table A of map sets 0-27; run once before the first map-set switch.
void PlaceEnemyRoutines();

// --- Motion and contact (enemy_motion.cpp) ---------------------------------------------------
enum : uint32_t {
    ENEMY_BUSY = 0x816,          // an action is under way
    ENEMY_BUSY_OR_AIRBORNE = 0x817,
    ENEMY_BLOCKED = 0x8882,      // collision bits that stop a flyer
    ENEMY_BLOCKED_B = 0x2000A882u,
};
// Drag, gravity (walkers only) and the forward step of work92 x m >> 12.
void EnemyMoveStepGravity(ObjectRecord *enemy, int32_t multiplier);
void EnemyMoveStep(ObjectRecord *enemy, int32_t multiplier);
// Blocked: stop and decide (unless busy); struck: decide again.
void EnemyReactToBlock(ObjectRecord *enemy, const CombatRecord *combat);
void EnemyReactToBlockB(ObjectRecord *enemy, const CombatRecord *combat);
// A fighter's action ends six frames after a hit.
void EnemyResetOnHitTimer10(ObjectRecord *enemy);
// Lands on floor2Height or marks the enemy airborne.
void EnemyGroundContact(ObjectRecord *enemy);
// -1: only the heading + 1024 side meets a mask bit; 1: only the other
// side; 0: both or neither.  The record is left as it was.
int32_t EnemyProbeSides(ObjectRecord *enemy, uint32_t mask);
// One frame of the animation; 0x2000000 on the last frame of one that
// does not loop.
void EnemyAnimate(ObjectRecord *enemy);
// Status 0x10 cancels a blow (0x2), 0x20 a guard (0x4), at its frame 0 or
// with no busy count.
void EnemyCancelGuardFlags(ObjectRecord *enemy, uint32_t status);

// --- Blows (enemy_hits.cpp) ------------------------------------------------------------------
// 0 when the attacker may strike the target, 1 when not; an attacker
// hittable through the grid has its item table set to 7 first.
int32_t EnemyHitPreCheck(ObjectRecord *attacker, const ObjectRecord *target);
// The pre-check, then status effect n (the effect table's numbering) on
// the target: 1 when refused, 0 when delivered (even when resisted).
int32_t EnemyTryHit(int effect, ObjectRecord *attacker, ObjectRecord *target, int32_t extra);
// The blow's hit step: the nearest member inside the shape; a landed hit
// gets hit timer 16, 0x40, ResolveAttack and the blow's sound.  The member
// hit, or null.
ObjectRecord *EnemyBlowHitStep(ObjectRecord *enemy, const AttackShape *shape);

// Status effect numbers of the named status routines.
enum {
    STATUS_BIT00 = 30, STATUS_BIT01 = 31, STATUS_BIT02 = 7, STATUS_BIT03 = 8, STATUS_BIT04 = 9,
    STATUS_BIT05 = 10, STATUS_BIT06 = 11, STATUS_BIT07 = 12, STATUS_BIT08 = 13, STATUS_BIT09 = 14,
    STATUS_BIT11 = 16, STATUS_BIT13 = 18, STATUS_BIT17 = 22, STATUS_BIT19 = 24, STATUS_BIT28 = 27,
    STATUS_STACK_COUNTER = 32,
};

// --- Quarry (enemy_target.cpp) ----------------------------------------------------------------
// Mode -1 a living member at random, 0 no change, 1 and 2 by HP ratio,
// 3-5 by class (0, 1, 3), 6 male, 7 female; half of all calls keep the
// quarry.
void ChooseEnemyTarget(ObjectRecord *enemy, int32_t mode);

#endif
