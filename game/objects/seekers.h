// The spell effects that choose an opponent and go after it: the homing
// shot and its caster (pool-1 type 8, pool-2 type 109), the orb over its
// owner's head that fires a shot at every free opponent (pool-1 type 15,
// pool-2 type 110), four spirits that home in, latch on and hit every 8
// frames (pool-1 types 16 and 100), and a swarm of motes that gathers over
// its owner and moves onto the nearest opponent (pool-1 type 13, pool-3
// type 79).  Each pursuer marks its opponent through the opponent's owner
// word and writes 0 there when it lets go.
#ifndef GAME_OBJECTS_SEEKERS_H
#define GAME_OBJECTS_SEEKERS_H

#include "base/object_record.h"

void HomingShotCaster(ObjectRecord *record);
void SpellHomingShot(ObjectRecord *record);
void TurretOrbCaster(ObjectRecord *record);
void TurretOrb(ObjectRecord *record);
void SpiritSwarmCaster(ObjectRecord *record);
void LatchingSpirit(ObjectRecord *record);
void SwarmCaster(ObjectRecord *record);
void SwarmMote(ObjectRecord *record);

#endif
