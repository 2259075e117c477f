// The healing and revive spells: a heal on one ally, a shared heal on the
// living party, a full heal and a revive, each a spell record's row, with
// their pieces: the colour-ramp ring, the revive's beam, falling shards
// and the descending light that whitens the screen.
#ifndef GAME_OBJECTS_HEAL_SPELLS_H
#define GAME_OBJECTS_HEAL_SPELLS_H

#include "base/object_record.h"

// Pool 1: 31, 35, 41, 52.
void HealSpell(ObjectRecord *record);
void PartyHealSpell(ObjectRecord *record);
void FullHealSpell(ObjectRecord *record);
void ReviveSpell(ObjectRecord *record);
// Pool 2: 141, 152, 153.
void ColourRampRing(ObjectRecord *record);
void ReviveBeam(ObjectRecord *record);
void FallingShard(ObjectRecord *record);
// Pool 3: 147.
void DescendingLight(ObjectRecord *record);

#endif
