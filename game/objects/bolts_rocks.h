// The spell effects that send something forward from the caster and let it
// go: a piercing sprite bolt, a flame that rolls along the ground, a fan
// of five widening waves, a runner that trails flames, thrown rocks (three
// at once, or nine after a charge) and a comet that brightens in place and
// then drifts forward in a spiral; with the puffs, embers, tongues, motes
// and auras they leave.
#ifndef GAME_OBJECTS_BOLTS_ROCKS_H
#define GAME_OBJECTS_BOLTS_ROCKS_H

#include "base/object_record.h"

// Pool 1: 1, 2, 6, 10, 11, 12, 21.
void SpriteBoltCaster(ObjectRecord *record);
void RollingFlameCaster(ObjectRecord *record);
void WaveFanCaster(ObjectRecord *record);
void FireRunner(ObjectRecord *record);
void RockThrowCaster(ObjectRecord *record);
void SpiralCometCaster(ObjectRecord *record);
void RockBurstCaster(ObjectRecord *record);
// Pool 2: 102, 107, 113, 114, 117.
void FlameTongue(ObjectRecord *record);
void ExpandingWave(ObjectRecord *record);
void SpiralComet(ObjectRecord *record);
void TargetAura(ObjectRecord *record);
void FlickerRock(ObjectRecord *record);
// Pool 3: 71, 72, 74, 78, 82.
void PiercingSpriteBolt(ObjectRecord *record);
void BoltTrailPuff(ObjectRecord *record);
void Ember(ObjectRecord *record);
void FloatingMote(ObjectRecord *record);
void RisingFlame(ObjectRecord *record);

#endif
