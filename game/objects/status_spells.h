// The ally status spells: the descending-spark spells and the orb-spiral
// spells that put a status on one ally and the party-wide spell that puts
// one on every living member, each a spell record's row, with their
// pieces: the flash, the spiralling orbs, their trail sparks and the aura
// under the ally.
#ifndef GAME_OBJECTS_STATUS_SPELLS_H
#define GAME_OBJECTS_STATUS_SPELLS_H

#include "base/object_record.h"

// Pool 1: 32 and 33 (one routine, a table row each), 49.
void DescendingSparkSpell(ObjectRecord *record);
void PartyWideSpellEffect(ObjectRecord *record);
// Pool 1: 55 and 56 (one routine, a table row each).
void OrbSpiralSpell(ObjectRecord *record);
// Pool 2: 160, 162, 163.
void BuffFlash(ObjectRecord *record);
void SpiralInOrb(ObjectRecord *record);
void GroundAura(ObjectRecord *record);
// Pool 3: 151.
void OrbTrailSpark(ObjectRecord *record);

#endif
