// How a timed effect applies its status: through the effect caster record,
// a copy of the effect that stands as the caster, with combat record 32
// built from the enemy kind the copy names.
#ifndef GAME_OBJECTS_EFFECT_CASTER_H
#define GAME_OBJECTS_EFFECT_CASTER_H

#include "base/object_record.h"

// The effect's flags become active and hittable, it is copied into the
// caster record (slot 32, combat record 32 built from its kind), status
// routine n of StatusEffectTable runs as (caster, target, 0) and the
// effect ends (flags 0).  A kind the loaded map does not hold (no map, or
// its entry or kind record outside the map's block) applies nothing.
void ApplyStatusAsCaster(ObjectRecord *effect, ObjectRecord *target, int statusEffect);

#endif
