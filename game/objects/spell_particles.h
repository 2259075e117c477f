// The particles and pieces the healing, cure, status and combat effects
// share as decoration, none of which hits: rising sparkles, the cancel
// burst, spiral, orbit and ring sparks, a flash, tumbling shards, ground
// flashes, cones and the cure ring.  Each reads what its spawner wrote into
// itself before the spawn.
#ifndef GAME_OBJECTS_SPELL_PARTICLES_H
#define GAME_OBJECTS_SPELL_PARTICLES_H

#include "base/object_record.h"

// Pool 3: 169 and its glow variant 166, 165, 145, 152, 141 and 167, 168.
void Pool3Type169Particle(ObjectRecord *record);
void CancelSpark(ObjectRecord *record);
void TwinSpiralSpark(ObjectRecord *record);
void BurstRingSpark(ObjectRecord *record);
void DescendingOrbitSpark(ObjectRecord *record);
void SphereOrbitSpark(ObjectRecord *record);
// Pool 2: 164, 147, 149, 146, 169.
void BurstFlash(ObjectRecord *record);
void TumblingShard(ObjectRecord *record);
void GroundFlash(ObjectRecord *record);
void FlashingCone(ObjectRecord *record);
void CureRing(ObjectRecord *record);

#endif
