// The steps of a party member's update that act for the member: death,
// MP regeneration, following the leader, the controlled member's attack,
// jump and menu buttons, pick-ups, the attack's hit frame and the idle
// countdown.
#ifndef GAME_PARTY_MEMBER_STEPS_H
#define GAME_PARTY_MEMBER_STEPS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"

// Bytes of a member's control record the party update keeps.
enum {
    CONTROL_STATE = 0,     // partyUpdate3[0]: CONTROL_ bits below
    CONTROL_JUMP_WINDOW,   // frames left in which a jump press counts
    CONTROL_CHARGE,        // class 0: how long the attack was charged
    CONTROL_MENU,          // 255 while the command menu opens
    CONTROL_JUMPED,        // 1 from a jump's start to the landing
};
enum : uint8_t { CONTROL_CHEAT_JUMP = 0x1, CONTROL_RANDOM_STEERING = 0x8 };
inline uint8_t &ControlByte(int member, int n) { return MemberControls[member & 3].partyUpdate3[n]; }

enum { ATTACK_ANIMATION = 3, JUMP_ANIMATION = 4, CHARGED_ATTACK_ANIMATION = 6, MEMBER_DEATH_ANIMATION = 7 };
enum { JUMP_WINDOW = 4, CHARGE_FOR_STRONG_BLOW = 15, LEDGE_JUMP_FRAMES = 4 };
enum : int32_t { JUMP_SPEED = 0x1C000, CHEAT_JUMP_SPEED = 614400, JUMP_GRAVITY = 0x4000 };
// Field state bit that forbids attacks (cut scenes, towns).
enum : uint32_t { FIELD_STATE_NO_ATTACKS = 0x4 };

// For each member, the member it follows this frame (-1: none), set by the
// party status pass.
extern int8_t MemberLeader[4];
// Frames since the controlled member last did anything, counted down from
// 300; followers attack only while it runs.
extern int32_t ControlledActiveCounter;
// Frames a member has been airborne (the ledge jump).
extern uint8_t AirborneFrames[4];

void MemberDies(ObjectRecord *member, int index);
void RegenerateMemberMp(ObjectRecord *member, PartyMemberBlock *block, const PadEventRecord *pad);
void FollowLeader(ObjectRecord *member, int index);
void HandleMemberButtons(ObjectRecord *member, int index, PadEventRecord *pad);
void PickUpDrops(ObjectRecord *member, int index);
// The blow of an attack whose animation ended this frame.
void StrikeAttackFrame(ObjectRecord *member, uint8_t classByte, int16_t animation);
void UpdateIdleCountdown(ObjectRecord *member, int index, const PadEventRecord *pad);

// An attack started: equipment event 1, the action bit and the attack
// animation (CHARGED_ATTACK_ANIMATION for a charged class-0 blow).
void StartMemberAttack(ObjectRecord *member, int index);
bool MemberCanAttack(const ObjectRecord *member, int index);
// The jump's rise; a jump off a floor that pushes keeps the push.
void StartMemberJump(ObjectRecord *member, int index, int32_t speed);

// A walking follower's look ahead, a step of its speed (whole units a
// frame) at a time, up to four steps and no further than the distance to
// its leader: it jumps over harmful floors, gaps, steps beyond its reach
// and marked steps, and turns along a wall from its previous heading.
// True when it jumped.
bool ProbeFollowerWay(ObjectRecord *member, int index, int32_t speed, int32_t distance, int32_t previousHeading);
// How far a follower keeps from the map object its leader stands on.
enum { ON_OBJECT_DISTANCE = 100 };
// The signed difference of two headings, -2048 to 2047.
int32_t HeadingDifference(int32_t to, int32_t from);

#endif
