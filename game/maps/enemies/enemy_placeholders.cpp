// Enemy routines still to come: each stands still until it is built.
#include "maps/enemies/enemy_routines.h"

// Gives each routine listed below an empty body, so that the enemy table has a function to point
// at and a call leaves the record untouched.
#define LATER_ENEMY(name) \
    void name(ObjectRecord *) {}

// A routine given a body elsewhere must lose its line here, or the program has two definitions of
// it and does not link.
LATER_ENEMY(StrikeWalkerEnemy)
LATER_ENEMY(GuardThrowerEnemy)
LATER_ENEMY(CasterWalkerEnemy)
LATER_ENEMY(QuakeGiantEnemy)
LATER_ENEMY(LeapingGiantEnemy)
LATER_ENEMY(DiveFighterEnemy)
LATER_ENEMY(LeapingCasterEnemy)
LATER_ENEMY(BiterFlyerEnemy)
LATER_ENEMY(CasterFlyerEnemy)
LATER_ENEMY(ComboGiantEnemy)
LATER_ENEMY(SpitterFlyerEnemy)
LATER_ENEMY(FighterEnemyT)
LATER_ENEMY(FighterEnemyW)
LATER_ENEMY(PulsingSpawnerEnemy)
LATER_ENEMY(ChargingFighterEnemy)
LATER_ENEMY(ComboFighterEnemy)
LATER_ENEMY(HoveringDiverEnemy)
LATER_ENEMY(MirrorMemberEnemy)
LATER_ENEMY(HoveringStrikerEnemy)
LATER_ENEMY(HoveringChargerEnemy)
LATER_ENEMY(DartingFlyerEnemy)
LATER_ENEMY(RammingFlyerEnemy)
LATER_ENEMY(CastingFlyerEnemy)
LATER_ENEMY(TrailChargerEnemy)
LATER_ENEMY(VolleyThrowerEnemy)
LATER_ENEMY(LeapingThrowerEnemy)
LATER_ENEMY(SwingingThrowerEnemy)
LATER_ENEMY(HoveringCasterEnemy)
LATER_ENEMY(VanishingStrikerEnemy)
namespace Opponents {
// Inside the namespace this is a different function from the global LeapingCasterEnemy, so it
// needs a line of its own.
LATER_ENEMY(LeapingCasterEnemy)
}
