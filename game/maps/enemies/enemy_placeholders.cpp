// Enemy routines still to come: each stands still until it is built.
#include "maps/enemies/enemy_routines.h"

#define LATER_ENEMY(name) \
    void name(ObjectRecord *) {}

LATER_ENEMY(PuffFighterEnemy)
LATER_ENEMY(ChargeFighterEnemy)
LATER_ENEMY(SummonerFighterEnemy)
