// The object pools (game/objects) and the party AI the field loop calls.
#ifndef GAME_CORE_POOLS_H
#define GAME_CORE_POOLS_H

#include <stdint.h>
#include "core/object_record.h"
#include "objects/hit_tests.h"
#include "objects/pools.h"

// The party AI (followers' opponents), once per world update.
void UpdatePartyAi();

#endif
