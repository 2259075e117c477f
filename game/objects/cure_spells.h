// The cure spells: nine spell records that clear status conditions from
// one ally (three ring cures, a squash, a column, a shell burst, a spiral,
// the cure-all and the stack clear), each a spell record's row, with the
// pieces only they use.
#ifndef GAME_OBJECTS_CURE_SPELLS_H
#define GAME_OBJECTS_CURE_SPELLS_H

#include "base/object_record.h"

// Pool 1: 37-39 (one routine, a table row each), 40, 44, 47, 48, 50, 51.
void RingCureSpell(ObjectRecord *record);
void SquashCureSpell(ObjectRecord *record);
void ColumnCureSpell(ObjectRecord *record);
void ShellBurstCureSpell(ObjectRecord *record);
void SpiralCureSpell(ObjectRecord *record);
void CureAllSpell(ObjectRecord *record);
void ClearStackSpell(ObjectRecord *record);
// Pool 2: 140, 165, 144, 145, 148, 150, 151.
void ImplodingShard(ObjectRecord *record);
void SquashingModel(ObjectRecord *record);
void RisingColumn(ObjectRecord *record);
void TwistingPetal(ObjectRecord *record);
void LightPillar(ObjectRecord *record);
void GrowingColumn(ObjectRecord *record);
void TurningColumn(ObjectRecord *record);
// Pool 3: 140, 142, 143, 144.
void OrbitRiseSpark(ObjectRecord *record);
void SquashSpark(ObjectRecord *record);
void ShrinkingGlow(ObjectRecord *record);
void SpiralDriftSpark(ObjectRecord *record);

#endif
