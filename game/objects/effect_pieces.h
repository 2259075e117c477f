// The small pieces the spell chains spawn as decoration, none of which
// hits: shells on an anchor, converging sparks and spiral motes, glows and
// halos on an ally, flashes and plain fades.  Each reads what its spawner
// wrote into itself before the spawn.
#ifndef GAME_OBJECTS_EFFECT_PIECES_H
#define GAME_OBJECTS_EFFECT_PIECES_H

#include "base/object_record.h"

// Pool 2: 104, 106, 108, 111, 112, 120, 122, 123, 131, 132.
void PulsingHalo(ObjectRecord *record);
void OrbShell(ObjectRecord *record);
void AnchoredShell(ObjectRecord *record);
void LatchFlash(ObjectRecord *record);
void ConvergingSpark(ObjectRecord *record);
void SkyDropShell(ObjectRecord *record);
void VortexFlash(ObjectRecord *record);
void SpinningFade(ObjectRecord *record);
void FadingDebris(ObjectRecord *record);
void FadingCopy(ObjectRecord *record);
// Pool 3: 73, 76, 77, 80, 81.
void TargetSparkle(ObjectRecord *record);
void AllyGlow(ObjectRecord *record);
void OrbGlow(ObjectRecord *record);
void SpiralMote(ObjectRecord *record);
void AnchoredSprite(ObjectRecord *record);

#endif
