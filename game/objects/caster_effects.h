// The effects that stay near their caster and hit what comes close: four
// shards (pool-2 type 105, bursting as pool-3 type 75) that circle the
// owner's feet and are flung off (pool-1 type 3), an orb that drifts out of
// the owner's chest while the button is held (type 5), a whirl that spins
// on the owner and pulls hit targets in (type 7), and a vortex (type 28,
// rings of pool-2 type 121) that slides out, swirls every opponent within
// 800 units round itself and throws flashes and debris for 200 frames.
#ifndef GAME_OBJECTS_CASTER_EFFECTS_H
#define GAME_OBJECTS_CASTER_EFFECTS_H

#include "base/object_record.h"

// Pool 1: 3, 5, 7, 28.
void OrbitingShardEmitter(ObjectRecord *record);
void ChannelledOrb(ObjectRecord *record);
void WhirlCaster(ObjectRecord *record);
void VortexCaster(ObjectRecord *record);
// Pool 2: 105, 121.
void OrbitingShard(ObjectRecord *record);
void VortexRing(ObjectRecord *record);
// Pool 3: 75.
void ShardBurst(ObjectRecord *record);

#endif
