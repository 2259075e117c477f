// The summoned orbs: four summoners (pool-1 176-179, alike but for their
// sound-cue lists) raise three elemental orbs (pool 2 127) around the
// caster.  The orbs grow in a burst of their element's particles (pool-2 139
// debris, pool-3 87 trail sprites and others), then circle the caster and
// chase the nearest opponent, hitting what they touch with the spell.  A
// party caster keeps them while holding the command's buttons and paying MP;
// an enemy caster's last 120 calls.
#ifndef GAME_OBJECTS_SUMMONED_ORBS_H
#define GAME_OBJECTS_SUMMONED_ORBS_H

#include "base/object_record.h"

enum : uint32_t { ORB_GROWN = 0x2 };   // on the summoner and the orb once grown

void Pool1Type177Emitter(ObjectRecord *summoner);
void SummonedOrb(ObjectRecord *orb);
void OrbDebris(ObjectRecord *debris);
void OrbTrailSprite(ObjectRecord *sprite);

#endif
