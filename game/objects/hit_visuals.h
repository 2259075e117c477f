// The visuals of blows, status infliction and waiting: bursts where an
// enemy's blow lands (one throws its target up), spark bursts and dust
// clouds sized by a body, a flash ring, the motes that circle a record a
// status was just put on, and the marker over a party member who waits,
// frozen, at a map exit.  None of them hits.
#ifndef GAME_OBJECTS_HIT_VISUALS_H
#define GAME_OBJECTS_HIT_VISUALS_H

#include "base/object_record.h"

// Pool 1: 57-63.
void HeavyHitBurst(ObjectRecord *record);
void StatusMarkEmitter(ObjectRecord *record);
void KnockUpBurst(ObjectRecord *record);
void ImpactSparkBurst(ObjectRecord *record);
void SpiralSparkEmitter(ObjectRecord *record);
void FlashRingEmitter(ObjectRecord *record);
void DustCloudEmitter(ObjectRecord *record);
// Pool 2: 166.
void FlashRing(ObjectRecord *record);
// Pool 3: 153, 154, 155, 157.
void StatusMarkMote(ObjectRecord *record);
void SpiralSpark(ObjectRecord *record);
void DustPuff(ObjectRecord *record);
void WaitingMemberMarker(ObjectRecord *record);

#endif
