// The spells that help an ally or the caster: four stat raises, a haste on
// one ally and one on the caster's whole side, a ward, a self aura that
// refuses every status and attack for its time, a spark fountain, a light
// pillar, a converging spiral, and the guard bubble shown around a record
// that guards or casts.  Each picks its record, plays rings, streaks or
// sparks over it and applies one status in the owner's name at a fixed
// call.
#ifndef GAME_OBJECTS_SUPPORT_SPELLS_H
#define GAME_OBJECTS_SUPPORT_SPELLS_H

#include "base/object_record.h"

// Pool 1: 163-166, 91, 162, 173, 174, 175, 170, 90, 110.
void StatRaiseSpell(ObjectRecord *record);
void StreakPillar(ObjectRecord *record);
void HasteSpell(ObjectRecord *record);
void PartyHasteSpell(ObjectRecord *record);
void WardSpell(ObjectRecord *record);
void AuraSpell(ObjectRecord *record);
void SparkFountainSpell(ObjectRecord *record);
void ConvergingSpiral(ObjectRecord *record);
void SpiralArm(ObjectRecord *record);
// Pool 2: 129, 125, 130, 128, 189.
void SpinRing(ObjectRecord *record);
void WardShard(ObjectRecord *record);
void WardRing(ObjectRecord *record);
void AuraRing(ObjectRecord *record);
void GuardBubble(ObjectRecord *record);
// Pool 3: 86.
void RisingStreak(ObjectRecord *record);

#endif
