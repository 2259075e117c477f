// The table-A routines of the enemy families and unique enemies.  Those not
// built yet are empty routines (the enemy stands still; the enemy update
// still flashes, removes and links it).
#ifndef GAME_MAPS_ENEMIES_ENEMY_ROUTINES_H
#define GAME_MAPS_ENEMIES_ENEMY_ROUTINES_H

#include "base/object_record.h"

// The sound of an enemy's blow landing on a party member.
enum { ENEMY_BLOW_SOUND = 3, ENEMY_BLOW_PITCH = 768, ENEMY_BLOW_VOLUME = 6144 };

// These routines share the ObjectRoutine signature, so they can stand in table A, where the
// record's type picks the one to run. The same type means different enemies in different map sets:
// type 1 is WalkerEnemyA in set 0 and CasterGiantEnemy in set 4.
void TownCharacter(ObjectRecord *enemy);
// The type number is not fixed for a routine either: this one is type 1 in sets 0, 1 and 8, type 9
// in set 5 and type 17 in set 25. Code in a routine cannot take its own type for granted.
void WalkerEnemyA(ObjectRecord *enemy);
void WalkerEnemyB(ObjectRecord *enemy);
void WalkerEnemyC(ObjectRecord *enemy);
void ComboChargeFighterEnemy(ObjectRecord *enemy);
void FighterEnemyA(ObjectRecord *enemy);
void WalkerEnemyD(ObjectRecord *enemy);
void WalkerEnemyE(ObjectRecord *enemy);
void WalkerEnemyF(ObjectRecord *enemy);
void FighterEnemyB(ObjectRecord *enemy);
void FighterEnemyD(ObjectRecord *enemy);
void FlyerEnemyA(ObjectRecord *enemy);
void FighterEnemyC(ObjectRecord *enemy);
void WalkerEnemyG(ObjectRecord *enemy);
void LeapStrikeFighterEnemy(ObjectRecord *enemy);
void TwinBlowFighterEnemy(ObjectRecord *enemy);
void StatusBlowFighterEnemy(ObjectRecord *enemy);
void LungeGiantEnemy(ObjectRecord *enemy);
void RamGiantEnemy(ObjectRecord *enemy);
void CasterGiantEnemy(ObjectRecord *enemy);
void WalkerEnemyH(ObjectRecord *enemy);
// This and GuardThrowerEnemy have the empty bodies of enemy_placeholders.cpp, while FlyerEnemyE
// after them does not.
void StrikeWalkerEnemy(ObjectRecord *enemy);
void GuardThrowerEnemy(ObjectRecord *enemy);
void FlyerEnemyE(ObjectRecord *enemy);
void FlyerEnemyB(ObjectRecord *enemy);
void CasterWalkerEnemy(ObjectRecord *enemy);
void PuffFighterEnemy(ObjectRecord *enemy);
void FlyerEnemyC(ObjectRecord *enemy);
void FighterEnemyE(ObjectRecord *enemy);
void QuakeGiantEnemy(ObjectRecord *enemy);
void LeapingGiantEnemy(ObjectRecord *enemy);
void FighterEnemyF(ObjectRecord *enemy);
void FighterEnemyG(ObjectRecord *enemy);
void FighterEnemyH(ObjectRecord *enemy);
void FighterEnemyI(ObjectRecord *enemy);
void FighterEnemyJ(ObjectRecord *enemy);
void FighterEnemyK(ObjectRecord *enemy);
void ChargeFighterEnemy(ObjectRecord *enemy);
void DiveFighterEnemy(ObjectRecord *enemy);
void LeapingCasterEnemy(ObjectRecord *enemy);
void FlyerEnemyD(ObjectRecord *enemy);
void BiterFlyerEnemy(ObjectRecord *enemy);
void CasterFlyerEnemy(ObjectRecord *enemy);
void FighterEnemyL(ObjectRecord *enemy);
void FighterEnemyO(ObjectRecord *enemy);
void FighterEnemyM(ObjectRecord *enemy);
void FighterEnemyN(ObjectRecord *enemy);
void FighterEnemyP(ObjectRecord *enemy);
void FighterEnemyQ(ObjectRecord *enemy);
void FighterEnemyR(ObjectRecord *enemy);
void SummonerFighterEnemy(ObjectRecord *enemy);
void FighterEnemyS(ObjectRecord *enemy);
void ComboGiantEnemy(ObjectRecord *enemy);
void SpitterFlyerEnemy(ObjectRecord *enemy);

// Areas 6 to 10.
void FighterEnemyT(ObjectRecord *enemy);
void FighterEnemyU(ObjectRecord *enemy);
// One choice of this fighter may take several rounds. FighterChoiceRounds tells how many the last
// choice took, so read it before another fighter runs.
void FighterEnemyV(ObjectRecord *enemy);
void FighterEnemyW(ObjectRecord *enemy);
void FighterEnemyX(ObjectRecord *enemy);
// From here to VanishingStrikerEnemy the bodies are the empty ones, so these routines run no
// motion step, ground contact or animation of their own.
void PulsingSpawnerEnemy(ObjectRecord *enemy);
void ChargingFighterEnemy(ObjectRecord *enemy);
void ComboFighterEnemy(ObjectRecord *enemy);
void HoveringDiverEnemy(ObjectRecord *enemy);
void MirrorMemberEnemy(ObjectRecord *enemy);
void HoveringStrikerEnemy(ObjectRecord *enemy);
void HoveringChargerEnemy(ObjectRecord *enemy);
void DartingFlyerEnemy(ObjectRecord *enemy);
void RammingFlyerEnemy(ObjectRecord *enemy);
void CastingFlyerEnemy(ObjectRecord *enemy);
void TrailChargerEnemy(ObjectRecord *enemy);
void VolleyThrowerEnemy(ObjectRecord *enemy);
void LeapingThrowerEnemy(ObjectRecord *enemy);
void SwingingThrowerEnemy(ObjectRecord *enemy);
void HoveringCasterEnemy(ObjectRecord *enemy);
void VanishingStrikerEnemy(ObjectRecord *enemy);
// The last opponents have a leaping caster of their own, unlike area 4's.
namespace Opponents {
// The namespace lets this share a name with the global routine. Table A uses the global one for
// set 10, type 8, and must write Opponents::LeapingCasterEnemy for set 27, type 25; without the
// prefix it would silently get the other.
void LeapingCasterEnemy(ObjectRecord *enemy);
}
// An untouchable figure that only plays its animation.
void EnemyAnimateOnly(ObjectRecord *enemy);

#endif
