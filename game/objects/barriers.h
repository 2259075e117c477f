// The barriers (pool-1 169 and 171): a controller raised in front of an ally
// (or its caster) that turns to face the nearest incoming projectile within
// 400 units of the protected record and destroys it when it comes close in
// front.  A party member keeps it up while holding the command's buttons and
// paying MP; an enemy's lasts 120 calls.  The two differ in the projectile
// mark they stop and in their sounds.
#ifndef GAME_OBJECTS_BARRIERS_H
#define GAME_OBJECTS_BARRIERS_H

#include "base/object_record.h"

void BarrierEffect(ObjectRecord *barrier);

#endif
