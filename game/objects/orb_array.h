// The orb array: a held-button attack spell whose four model pieces gather
// 330 units above the caster; one of them lists up to six opponents in
// sight within 800 units and hands them to six beams, each of which hits
// its opponent every 20 calls.  The party's spell stands while the button
// is held and costs 2 MP every ten field frames; an enemy's stands a fixed
// time.
#ifndef GAME_OBJECTS_ORB_ARRAY_H
#define GAME_OBJECTS_ORB_ARRAY_H

#include "base/object_record.h"

// Pool 1: 53.
void OrbArraySpell(ObjectRecord *record);
// Pool 2: 156, 157.
void OrbArrayCore(ObjectRecord *record);
void OrbBeam(ObjectRecord *record);
// Pool 3: 149.
void BeamSpark(ObjectRecord *record);

// The listing core's one rebuild of its target list and the six beam slots
// (what the core does every call once its beams stand); the benchmark
// times it alone.
void RebuildOrbTargets(ObjectRecord *core);
// Beam slot i (0-5) of a core: 0, or an opponent's index + 1.
int OrbSlot(const ObjectRecord *core, int i);

#endif
