// The barrier spells: a small pool-1 caster raises a dome over its party
// member and lives as long as the dome.  The dome stands while the member
// holds its action buttons and pays MP; meanwhile it cancels enemy
// projectiles within 310 units and acts on the enemies there: the
// repelling dome pushes them away, the dispelling dome strips two action
// flags from them and cancels another class of projectile.
#ifndef GAME_OBJECTS_BARRIER_SPELLS_H
#define GAME_OBJECTS_BARRIER_SPELLS_H

#include "base/object_record.h"

// Pool 1: 42 and 43 (one routine, a table row each).
void BarrierCaster(ObjectRecord *record);
// Pool 2: 142 (repelling) and 143 (dispelling), one routine, a table row each.
void BarrierDome(ObjectRecord *record);

#endif
