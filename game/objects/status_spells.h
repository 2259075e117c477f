// The ally status spells: the descending-spark spells that put a status on
// one ally and the party-wide spell that puts one on every living member,
// each a spell record's row, with the flash they end on.
#ifndef GAME_OBJECTS_STATUS_SPELLS_H
#define GAME_OBJECTS_STATUS_SPELLS_H

#include "base/object_record.h"

// Pool 1: 32 and 33 (one routine, a table row each), 49.
void DescendingSparkSpell(ObjectRecord *record);
void PartyWideSpellEffect(ObjectRecord *record);
// Pool 2: 160.
void BuffFlash(ObjectRecord *record);

#endif
