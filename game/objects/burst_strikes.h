// Three attack spells that choose their enemies by kind: a burst that hits,
// in one frame, every such enemy in sight within 800 units in front of the
// caster, and strikes that drop a pillar of light on the nearest such
// enemy or on every one in range; with the flash, flare, sparks, rings and
// motes they show.
#ifndef GAME_OBJECTS_BURST_STRIKES_H
#define GAME_OBJECTS_BURST_STRIKES_H

#include "base/object_record.h"

// Pool 1: 46, 30, 45.
void FrontalBurstSpell(ObjectRecord *record);
void PillarStrikeCaster(ObjectRecord *record);
void PillarStrikeAllCaster(ObjectRecord *record);
// Pool 2: 154, 155, 158, 159.
void CastFlash(ObjectRecord *record);
void HitFlare(ObjectRecord *record);
void StrikePillar(ObjectRecord *record);
void StrikeRing(ObjectRecord *record);
// Pool 3: 148, 150.
void BurstSpark(ObjectRecord *record);
void StrikeMote(ObjectRecord *record);

#endif
