// Effect routines still to come: each does nothing until it is built.
#include "maps/effects/effect_routines.h"

// Turns each listed name into a function that ignores its record and returns at once. None of them
// calls EndEffect, so the record stays active until other code ends it.
#define LATER_EFFECT(name) \
    void name(ObjectRecord *) {}

// A name must leave this list once its routine is defined elsewhere, or it is defined twice.
LATER_EFFECT(DefeatStretch)
LATER_EFFECT(DefeatBlackout)
LATER_EFFECT(DefeatConvulse)
LATER_EFFECT(DefeatFlicker)
LATER_EFFECT(DefeatFadeAndBurst)
LATER_EFFECT(SpinningColumnPair)
LATER_EFFECT(DefeatWhiteout)
LATER_EFFECT(DefeatLightning)
LATER_EFFECT(DefeatShrinkChime)
LATER_EFFECT(DefeatQuake)
LATER_EFFECT(FinalDefeat)
LATER_EFFECT(RisingShard)
LATER_EFFECT(PulseDome)
LATER_EFFECT(ImplodingDome)
LATER_EFFECT(InwardRay)
LATER_EFFECT(RisingSpike)
LATER_EFFECT(GrowingSpinner)
LATER_EFFECT(FlatRing)
LATER_EFFECT(OutwardRay)
LATER_EFFECT(FlungSprite)
LATER_EFFECT(OrbitSprite)
LATER_EFFECT(ExpandingShellSprite)
LATER_EFFECT(DualModeSpark)
LATER_EFFECT(SpiralInSprite)
