// The party update and the field object passes: the party status pass,
// each member's control, movement and landing, and the map-object, enemy
// and debris passes that dispatch the live behaviour tables and relink
// every live object into the grids.
#ifndef GAME_PARTY_PARTY_UPDATE_H
#define GAME_PARTY_PARTY_UPDATE_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"

// The follower chain: for each follower in order its leader.
extern int8_t FollowerLeaders[4];
extern int32_t FollowerCount;
// Field state bits the party status pass sets.
extern uint32_t FieldStateBits;
enum : uint32_t { FIELD_STATE_ALL_GONE = 0x2 };

void UpdatePartyStatus();
void SelectControlledMember(ObjectRecord *party, uint8_t *pads, uint32_t mask);
void UpdateMapObjects();
void UpdateEnemies();
void UpdateDebrisList();
void UpdatePartyMember(int32_t member);


// Movement handlers by the member block's control mode byte.
typedef void (*MovementHandler)(ObjectRecord *member, PartyMemberBlock *block, PadEventRecord *pad);
void MoveTurning(ObjectRecord *member, PartyMemberBlock *block, PadEventRecord *pad);
void MoveDirect(ObjectRecord *member, PartyMemberBlock *block, PadEventRecord *pad);
void MoveTank(ObjectRecord *member, PartyMemberBlock *block, PadEventRecord *pad);
void MoveWhenSteered(ObjectRecord *member, PartyMemberBlock *block, PadEventRecord *pad);

// The member's motion record (null without one) and its frame count.
const uint8_t *MemberMotion(const ObjectRecord *member);
int32_t MotionFrameCount(const ObjectRecord *member);

// Class speeds in world units a frame, by class (low three bits).
extern const int16_t ClassSpeeds[8];
// D-pad nibble to direction 1-8 (0 none).
extern const uint8_t DirectionTable[16];
// Target heading of a direction for the camera's heading.
int32_t DirectionHeading(int32_t direction, int32_t cameraHeading);
// Speed times the status factor of 0x4, 0x8000, 0x4000 (in that order).
int32_t StatusSpeed(int32_t speed, uint32_t status);

// The shared position of the last safe floor (falls put a member back).
struct SafePosition {
    int32_t x, y, z;
    void *face;
    uint16_t collision;
    uint32_t faceSlots[4];
};
extern SafePosition LastSafePosition;

#endif
