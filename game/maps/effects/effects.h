// Map effects: tables E, F and G of the 28 map sets (the routines of pool
// types 192-255), the map's effect-type and sound lists as effects read
// them, shock waves and sweep attacks.
//
// Field names as effects use them: busy is the frame counter (a pool-2 or
// pool-3 child starts with its spawner's), work20/work22 the work words,
// savedHeading the third, work68-work76 and work92 the long work words
// (work92 the mode handed to children), owner the record a routine
// follows, link the owner handed to children, otBias the draw-order bias.
#ifndef GAME_MAPS_EFFECTS_EFFECTS_H
#define GAME_MAPS_EFFECTS_EFFECTS_H

#include <stdint.h>
#include "base/object_record.h"
#include "maps/mapobjects/map_objects.h"

// --- Tables (effect_tables.cpp) --------------------------------------------------------------
// Tables E, F and G of every map set; run once before the first map-set
// switch.
void PlaceEffectRoutines();

// --- The frame (effect_frame.cpp) ------------------------------------------------------------
// The map block's three effect-type lists (pools 1, 2, 3) and its sound
// list.
enum : uint32_t { SLOT_EFFECT_TYPES_1 = 0xCC, SLOT_EFFECT_TYPES_2 = 0xD0, SLOT_EFFECT_TYPES_3 = 0xD4 };
// Entry n of list 1-3 as a pool type, (byte + 192) AND 255; -1 when the
// map has no such entry (reported once).
int32_t MapEffectType(int list, int n);
// (The sample of the map's sound slot n: MapSoundSample, maps/mapobjects/map_objects.h.)
// Plays the map's sound slot n near the listener; 0 when nothing played.
int32_t PlayMapSlotNearListener(ObjectRecord *record, int n, int pitch, int volume);

// (The hit wrapper both the spells and the map effects call: HitWrapper,
// objects/spell_steps.h.)
// Whether an effect may hit party member n (active, not dead, not pinned).
bool EffectCanHitMember(const ObjectRecord *member);

// --- Shock waves (shock_waves.cpp) -----------------------------------------------------------
// Members by map set: the emitter's ring type and kind draw, the ring's
// margin and variant.
void ShockWaveEmitter(ObjectRecord *record, int mapSet);
void ShockWaveObject(ObjectRecord *record, int mapSet);
template <int SET> void ShockWaveEmitterAt(ObjectRecord *record) { ShockWaveEmitter(record, SET); }
template <int SET> void ShockWaveObjectAt(ObjectRecord *record) { ShockWaveObject(record, SET); }
// The status effect of a standard ring's attack kind; -1 for none.
int32_t ShockWaveKindEffect(int32_t kind);

// --- Sweep attacks (sweep_attacks.cpp) -------------------------------------------------------
void SweepAttackEmitter(ObjectRecord *record, int mapSet);
void SweepAttackObject(ObjectRecord *record, int mapSet);
template <int SET> void SweepAttackEmitterAt(ObjectRecord *record) { SweepAttackEmitter(record, SET); }
template <int SET> void SweepAttackObjectAt(ObjectRecord *record) { SweepAttackObject(record, SET); }

#endif
