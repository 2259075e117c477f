// The flame head: a held-button effect whose caster (pool-1 type 17)
// raises a large head at its owner's chest (pool-2 type 137); once grown
// the head turns toward the nearest free opponent and spits a spell
// projectile at it every frame, then spins and shrinks away.  The spell
// projectile (pool-2 type 138) is the general short-lived one: it flies by
// the velocity its spawner gave it, swells and hits without stopping.
#ifndef GAME_OBJECTS_FLAME_HEAD_H
#define GAME_OBJECTS_FLAME_HEAD_H

#include "base/object_record.h"

void FlameHeadCaster(ObjectRecord *record);
void FlameHead(ObjectRecord *record);
void SpellProjectile(ObjectRecord *record);

#endif
