// The pattern of the spell chains: the bolt caster (pool-1 type 0) places
// itself before its owner and sends a bolt (pool-2 type 100) that sheds a
// spark (pool-3 type 70) each frame and hits the first opponent in its
// shape; and the shrinking puff (pool-3 type 0) the hit test's debug
// markers show.
#ifndef GAME_OBJECTS_SPELL_CHAINS_H
#define GAME_OBJECTS_SPELL_CHAINS_H

#include "base/object_record.h"

void BoltCaster(ObjectRecord *record);
void ModelBolt(ObjectRecord *record);
void BoltSpark(ObjectRecord *record);
void ShrinkingPuff(ObjectRecord *record);

#endif
