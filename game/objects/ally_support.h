// The effects on the caster's own side: rings (pool-1 type 4), sparks
// (type 9) or pillars (type 14) round an ally for 60 frames, then a status
// on it; a cone that sweeps round its owner clearing status effects from
// the allies it touches (type 18); an orb that grows at the owner's front
// and releases a status wave on opponents (type 19); and the party escape
// (type 25), two lights round every living member that shrink and hide it
// and leave field play for the area selection.  The ally is the member of
// the owner's side in front of the owner, or the owner itself.
#ifndef GAME_OBJECTS_ALLY_SUPPORT_H
#define GAME_OBJECTS_ALLY_SUPPORT_H

#include "base/object_record.h"

// The status effects (StatusEffectTable) the effects apply.
enum {
    STATUS_RING_BLESSING = 15,   // type 4
    STATUS_SPARK_BLESSING = 0,   // type 9
    STATUS_PILLAR_BLESSING = 21, // type 14
    STATUS_WAVE = 13,            // type 19's wave
    STATUS_DISPEL = 29,          // type 18
};

// Pool 1: 4, 9, 14, 18, 19, 25.
void AllyRingCaster(ObjectRecord *record);
void AllySparkCaster(ObjectRecord *record);
void AllyPillarCaster(ObjectRecord *record);
void DispelConeCaster(ObjectRecord *record);
void GrowingOrbCaster(ObjectRecord *record);
void PartyEscapeCaster(ObjectRecord *record);
// Pool 2: 99, 103, 118, 119, 133, 134.
void EscapeLight(ObjectRecord *record);
void RingPiece(ObjectRecord *record);
void RisingPillar(ObjectRecord *record);
void PillarFlash(ObjectRecord *record);
void GrowingOrb(ObjectRecord *record);
void StatusWave(ObjectRecord *record);

#endif
