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
#include "base/objects.h"
#include "base/party_records.h"
#include "platform/sound.h"

// --- Tables (effect_tables.cpp) --------------------------------------------------------------
// Tables E, F and G of every map set; run once before the first map-set
// switch.
void PlaceEffectRoutines();

// --- The frame (effect_frame.cpp) ------------------------------------------------------------
// (The map's effect-type lists: MapEffectType, maps/mapobjects/map_objects.h.)
// (The sample of the map's sound slot n: MapSoundSample, maps/mapobjects/map_objects.h.)
// Plays the map's sound slot n near the listener; 0 when nothing played.
int32_t PlayMapSlotNearListener(ObjectRecord *record, int n, int pitch, int volume);

// (The hit wrapper both the spells and the map effects call: HitWrapper,
// objects/spell_steps.h.)
// Whether an effect may hit party member n (active, not dead, not pinned).
bool EffectCanHitMember(const ObjectRecord *member);

// The sound-cue lists effects queue, by use: map data, placed with the map
// (null: silent).
enum EffectCue {
    CUE_BURST, CUE_VOLLEY, CUE_STRIKE_THROW, CUE_LUMP_LANDS, CUE_ERUPTION, CUE_TURRET, CUE_QUAKE,
    CUE_BOMB_THROW, CUE_BOMB_LANDS, CUE_FIREBALL_THROW, CUE_FIREBALL_SPLASH, CUE_CIRCLE, CUE_CIRCLE_RING,
    CUE_CIRCLE_STRIKE, CUE_VOLLEY_START, CUE_VOLLEY_CHARGE, CUE_VOLLEY_FLASH, CUE_VOLLEY_SHOT, CUE_METEOR,
    CUE_METEOR_FLASH, CUE_METEOR_BLAST, EFFECT_CUES
};
extern const SoundCue *EffectCueLists[EFFECT_CUES];
void QueueEffectCue(int cue, const ObjectRecord *at);

// Shared steps of effect routines.
inline void EndEffect(ObjectRecord *r) { r->flags &= ~OBJ_ACTIVE; }
// A followed record that is missing, inactive or dead.
inline bool EffectSourceGone(const ObjectRecord *r)
{
    return !r || !(r->flags & OBJ_ACTIVE) || (r->flags & OBJ_KNOCKED_OUT);
}
inline ObjectRecord *OrSpare(ObjectRecord *r) { return r ? r : &NullObjectRecord; }
// A parent that is there and still active.
inline bool HasLiveParent(const ObjectRecord *r)
{
    return r->parent && r->parent != &NullObjectRecord && (r->parent->flags & OBJ_ACTIVE);
}
// All three colour bytes down by step (clamped); true once black.
bool FadeEffect(ObjectRecord *r, int step);
inline bool Black(const ObjectRecord *r) { return r->red == 0 && r->green == 0 && r->blue == 0; }
// Position = the parent's position + (work68, work72, work76) turned by the
// parent's rotation.
void StandAtParentOffset(ObjectRecord *r, ObjectRecord *parent);
// Velocity = length units along yaw at elevation pitch.
void SetVelocityAlong(ObjectRecord *r, int32_t yaw, int32_t pitch, int32_t length);
// A landed hit: ResolveAttack (attacker, member), the member's hit timer and
// hit flag.
void StrikeWith(ObjectRecord *attacker, ObjectRecord *member, int16_t hitTimer);
// The unblockable search (touch false) or the blockable one: the member
// hit, else null; *blocked when a guarding member faced it.
ObjectRecord *ShapeHit(ObjectRecord *r, const AttackShape &shape, bool touch, bool *blocked = nullptr);
// World-unit distance from the record to a point (20.12).
int32_t DistanceTo(const ObjectRecord *r, int32_t x, int32_t y, int32_t z);
// World-unit distance between two records' positions.
inline int32_t PointDistance(const ObjectRecord *a, const ObjectRecord *b) { return DistanceTo(a, b->x, b->y, b->z); }

// The model number from which the loaded map's own models start.
extern int32_t FirstMapModel;

// --- Emitters (emitters.cpp) -----------------------------------------------------------------
// Breath streams by map set: height, reach, colour choice.
void BreathEmitter(ObjectRecord *record, int mapSet);
template <int SET> void Pool1Type223EmitterAAt(ObjectRecord *record) { BreathEmitter(record, SET); }
void Pool1Type220Emitter(ObjectRecord *record);
// Bursts by map set: piece entry, flash model, sound cues.
void BurstEmitter(ObjectRecord *record, int mapSet);
template <int SET> void Pool1Type223EmitterBAt(ObjectRecord *record) { BurstEmitter(record, SET); }
void Pool1Type223EmitterC(ObjectRecord *record);
// What a spray throws: pool-2 shots of an entry of list 2, or pool-3
// sprites of list 3 with one of its sprite tables drawn at random; a
// sprite spray keeps the look it inherited.
struct SprayKind {
    SpriteDescriptor *const *sprites;
    int spriteChoices;
    int entry, column;
    bool keepLook;
};
void SprayEmitter(ObjectRecord *record, const SprayKind &kind);
void Pool1Type222Emitter(ObjectRecord *record);
void Pool1Type246Emitter(ObjectRecord *record);
// Map set 16's dual attack, types 219 and 223: a launcher (variant 0, and
// 1 for type 223) or a swarm (variant 2).
void DualEmitter(ObjectRecord *record, bool launchesOnOne);
template <int TYPE> void Pool1Type219EmitterAt(ObjectRecord *record) { DualEmitter(record, TYPE == 223); }
void DomeEmitter(ObjectRecord *record, int mapSet);
template <int SET> void Pool2Type193EmitterAt(ObjectRecord *record) { DomeEmitter(record, SET); }

// --- Attack objects (attack_objects.cpp, waves_and_shots.cpp) --------------------------------
void BreathPuffAttack(ObjectRecord *record, int mapSet);
// A breath sprite's flight from the start point in the velocity words,
// busy units along its heading (+20 a call), falling, growing and fading,
// its picture stepping 1-3 every 5 calls: state 2 once black, at a wall
// or on the floor.
void BreathFlightStep(ObjectRecord *record, int32_t fall, int32_t growth);
// A member area attacks may strike now: hittable, not busy, no hit timer.
bool MemberOpen(const ObjectRecord *member);
// ResolveAttack at three quarters of the enemy's attack power, hit timer 16.
void StrikeAtThreeQuarters(ObjectRecord *enemy, ObjectRecord *member);
// Each open member whose point 60 units up lies within reach of the
// record: a guard that faces it ends the record (true, no further member
// tried); any other is handed to hit.
bool BreathHits(ObjectRecord *record, int32_t reach, void (*hit)(ObjectRecord *record, ObjectRecord *member));
template <int SET> void Pool3Type223AttackAt(ObjectRecord *record) { BreathPuffAttack(record, SET); }
void FireSparkAttack(ObjectRecord *record, int mapSet);
template <int SET> void Pool3Type243AttackAt(ObjectRecord *record) { FireSparkAttack(record, SET); }
void Pool3Type249Attack(ObjectRecord *record);
// Mode by work20: 0 a rising wisp, 1 a bouncing boulder, 2 a red flash.
void Pool3Type224Attack(ObjectRecord *record);
// Mode 2 of the red-flash sparks: the screen reddens and fades over ten
// frames, and at its sixth step every open member takes status 06.
void RedFlash(ObjectRecord *record);
// The thrower leaves the target point in the velocity words.
void Pool3Type241AttackA(ObjectRecord *record);
void Pool3Type241AttackB(ObjectRecord *record);
void Pool2Type254Attack(ObjectRecord *record);
void GroundWave(ObjectRecord *record, int mapSet);
template <int SET> void Pool2Type223AttackAAt(ObjectRecord *record) { GroundWave(record, SET); }
void Pool2Type223AttackB(ObjectRecord *record);
// The spawner leaves the target in stoodOn.
void HomingShot(ObjectRecord *record, int mapSet);
template <int SET> void Pool2Type218AttackAt(ObjectRecord *record) { HomingShot(record, SET); }
// The swarm sprite's pool-3 type, and whether the counter goes through the
// hit wrapper.
struct SwarmKind {
    int spriteType;
    bool throughWrapper;
    bool numbersSprites;   // each sprite's index into work72 (0-10, 0 on arrival, 1 after)
    bool endsAtZero;       // a sprite every third frame until the count reaches 0
};
void SwarmController(ObjectRecord *record, const SwarmKind &kind);
void SwarmAttack(ObjectRecord *record, int mapSet);
template <int SET> void Pool1Type221AttackAt(ObjectRecord *record) { SwarmAttack(record, SET); }

// --- Special attacks (special_attacks.cpp) --------------------------------------------------
// Ground collision with the height kept at the moved value.
void ResolveGroundKeepingHeight(ObjectRecord *record);
// A thrown lump's frame: moved, damped, falling by its gravity word, the
// ground resolved; whether it is still in the air, or fell out of the map.
void LumpStep(ObjectRecord *record);
bool LumpInAir(const ObjectRecord *record);
bool LumpLost(const ObjectRecord *record);
void MapSetSpellProjectile(ObjectRecord *record);
// Map set 4: the controller (pool 1), its lump (pool 3), the shock pieces
// (pool 2).
void GroundStrike(ObjectRecord *record);
void GroundStrikeLump(ObjectRecord *record);
void GroundStrikePiece(ObjectRecord *record);
// Map set 5: the thrower (pool 1) and its fireball (pool 3).
void FireballThrower(ObjectRecord *record);
void BouncingFireball(ObjectRecord *record);
// The throw start: the enemy's offset vector negated and turned by its
// rotation, a 40-unit velocity along its heading, the lump's gravity.
void ThrowFromEnemy(ObjectRecord *record, ObjectRecord *enemy);
// From the record's position toward the enemy's quarry (into stoodOn),
// turned off to one side; the enemy into owner.
void AimHomingShot(ObjectRecord *record, ObjectRecord *enemy);
// Grows toward a width and fades in by 8 until its colour reaches 128:
// true once lit (0x2000000).
bool LightUp(ObjectRecord *record, int32_t width);
// Map set 13: the eruption (starter, ring, pillars) and the turret (the
// turret, its base ring).
void EruptionStarter(ObjectRecord *record);
void EruptionRing(ObjectRecord *record);
void EruptionPillar(ObjectRecord *record);
void Turret(ObjectRecord *record);
void TurretBase(ObjectRecord *record);
// Map set 19: the fan and its spikes.
void SpikeFan(ObjectRecord *record);
void FanSpike(ObjectRecord *record);

// --- Special attacks of map sets 10, 23 and 27 (late_special_attacks.cpp) ---------------------
void QuakeStrike(ObjectRecord *record);
void FlickerSpray(ObjectRecord *record);
void FlickerBolt(ObjectRecord *record);
void WideSpray(ObjectRecord *record);
void WideSpraySprite(ObjectRecord *record);
void StatusSpray(ObjectRecord *record);
void StatusSpraySprite(ObjectRecord *record);
void BombThrower(ObjectRecord *record);
void Bomb(ObjectRecord *record);
void BlastDome(ObjectRecord *record);
void FireballLobber(ObjectRecord *record);
// The fireball in flight (aiState 0) and its twelve splashes (aiState 1).
void LobbedFireball(ObjectRecord *record);
void QuakeCircle(ObjectRecord *record);
void QuakeCircleRing(ObjectRecord *record);
void WaveFan(ObjectRecord *record);
void FanWave(ObjectRecord *record);
void EnergyVolley(ObjectRecord *record);
void OrbitSpark(ObjectRecord *record);
void MeteorStrike(ObjectRecord *record);
void MeteorBlast(ObjectRecord *record);
void TwinWaves(ObjectRecord *record);
void TwinWave(ObjectRecord *record);
void BeamLauncher(ObjectRecord *record);
void Beam(ObjectRecord *record);

// --- Sweep arms and their emitters (sweep_arms.cpp) ------------------------------------------
// Members by map set: the dual emitter (15 with its sounds and numbered
// swarm, 24), the arm (15, 16, 23, 24, 26: pivot, colours, hit), the
// arm's flash (16 and 23 follow the swing, 26 stays).
void DualAttackEmitter(ObjectRecord *record, int mapSet);
void SweepArm(ObjectRecord *record, int mapSet);
void SweepArmFlash(ObjectRecord *record, int mapSet);
template <int SET> void DualAttackEmitterAt(ObjectRecord *record) { DualAttackEmitter(record, SET); }
template <int SET> void SweepArmAt(ObjectRecord *record) { SweepArm(record, SET); }
template <int SET> void SweepArmFlashAt(ObjectRecord *record) { SweepArmFlash(record, SET); }

// --- Unique effects of map sets 13 to 16 (set_13_16_effects.cpp) ----------------------------
// Members by map set: the arcing spark (13, 26), the storm (14 with its
// sounds and script, 15), the flag pillar (14, 15), the lightning chain
// (16, 27).
void ArcingSpark(ObjectRecord *record, int mapSet);
void StreakStorm(ObjectRecord *record, int mapSet);
void FlagPillar(ObjectRecord *record, int mapSet);
void LightningSegment(ObjectRecord *record, int mapSet);
template <int SET> void ArcingSparkAt(ObjectRecord *record) { ArcingSpark(record, SET); }
template <int SET> void StreakStormAt(ObjectRecord *record) { StreakStorm(record, SET); }
template <int SET> void FlagPillarAt(ObjectRecord *record) { FlagPillar(record, SET); }
template <int SET> void LightningSegmentAt(ObjectRecord *record) { LightningSegment(record, SET); }

// --- Unique effects of map sets 1 to 6 and 7 to 12 (set_1_6_effects.cpp, set_7_12_effects.cpp) ---
// The tables whose entry 0 a set-up rewrites: the halo's page byte, the
// speck's and the rising glow's primitive bits.
SpriteDescriptor *AppearanceHaloSprites();
SpriteDescriptor *SpeckSpriteTable();
SpriteDescriptor *RisingGlowSpriteTable();

// --- Unique effects of map sets 23 to 25 (set_23_25_effects.cpp) ----------------------------
// The breath stream by map set: 23 lays its status once per member and
// emitter, 24 every time.
void BreathStream(ObjectRecord *record, int mapSet);
template <int SET> void BreathStreamAt(ObjectRecord *record) { BreathStream(record, SET); }

// --- Effect objects (effect_objects.cpp) -------------------------------------------------------
// Swarm sprites by map set: what stands in for a missing target or
// controller, and the hum of map sets 14 and 15.
void SwarmSprite(ObjectRecord *record, int mapSet);
template <int SET> void Pool3Type237EffectAt(ObjectRecord *record) { SwarmSprite(record, SET); }
// The spawner leaves the chain length (up to 3) in work22.
void LeapingFlame(ObjectRecord *record, int mapSet);
template <int SET> void Pool3Type242EffectAt(ObjectRecord *record) { LeapingFlame(record, SET); }
void RisingPuff(ObjectRecord *record, int mapSet);
template <int SET> void Pool3Type249EffectAt(ObjectRecord *record) { RisingPuff(record, SET); }

// --- Cut-scenes (cutscenes.cpp) --------------------------------------------------------------
// The party slot of the member who struck a boss's last blow, one per map
// set: its defeat routine writes it, its cut-scenes read it (0 at start).
extern uint8_t CutsceneMember[28];
// The controller, every frame: a map script (-1 none, run on the null
// record) and a track (-1 none) at its end; the member taken on set-up.
void CutsceneController(ObjectRecord *record, int mapSet, int16_t script, int16_t member, int16_t music);
void CutsceneControllerStarter(ObjectRecord *record, int mapSet, int type);
// Variant B is map set 4's (script 0 after three camera-script ends).
void PoseCutsceneController(ObjectRecord *record, int mapSet, bool variantB);
void CutsceneSpriteEffectStarter(ObjectRecord *record, int mapSet, int type);
void CutsceneSpriteEffectB(ObjectRecord *record, int mapSet, bool variantB);
// The map set's halo descriptor (its page is the last halo's).
SpriteDescriptor *CutsceneHaloDescriptor(int mapSet);
template <int SET, int TYPE> void CutsceneControllerStarterAt(ObjectRecord *r) { CutsceneControllerStarter(r, SET, TYPE); }
template <int SET> void PoseCutsceneControllerAt(ObjectRecord *r) { PoseCutsceneController(r, SET, SET == 4); }
template <int SET, int TYPE> void CutsceneSpriteEffectStarterAt(ObjectRecord *r)
{
    CutsceneSpriteEffectStarter(r, SET, TYPE);
}
template <int SET> void CutsceneSpriteEffectBAt(ObjectRecord *r) { CutsceneSpriteEffectB(r, SET, SET == 4); }

// --- Defeat sequences (defeat_sequences.cpp) ------------------------------------------------
// Type 198 variant 1, 197 variant 2, of map sets 6 and 7.
void DefeatSequence(ObjectRecord *record, int mapSet, int type);
template <int SET, int TYPE> void DefeatSequenceAt(ObjectRecord *r) { DefeatSequence(r, SET, TYPE); }

// --- Scripted animations (scripted_animation.cpp) -------------------------------------------
// The latch and the play primitives of an enemy's scripted command; end
// scripts run for scriptObject.  Each answers 1 on the call that ran an
// end script.
void LatchEnemyScriptCommand(ObjectRecord *enemy);
int32_t PlayScriptedAnimation(ObjectRecord *enemy, ObjectRecord *scriptObject, int animation);
int32_t PlayScriptedAnimationShort(ObjectRecord *enemy, ObjectRecord *scriptObject, int animation);
int32_t PlayScriptedAnimationBackward(ObjectRecord *enemy, ObjectRecord *scriptObject, int animation);
int32_t PlayScriptedAnimationRange(ObjectRecord *enemy, ObjectRecord *scriptObject, int first, int last, int hold);
int32_t PlayScriptedAnimationForthAndBack(ObjectRecord *enemy, ObjectRecord *scriptObject, int animation);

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
// The emitter's steps for an enemy: 20 frames of gathering sparks, two
// sweeps of a pool-2 type at +side and -side (with a variant for the
// spawn, -1 its own), 30 frames of waiting; with or without its sounds.
struct SweepLaunch {
    int sweepType;
    int32_t side;
    int16_t variant;
    bool sounds;
    bool sideInGravity;   // the side into gravity instead of work92
};
void SweepLauncherSteps(ObjectRecord *record, ObjectRecord *enemy, const SweepLaunch &launch);
template <int SET> void SweepAttackObjectAt(ObjectRecord *record) { SweepAttackObject(record, SET); }
// The stroke every sweep shares (state 1 out, state 2 back): the pivot
// it swings from (the position; rotations are the steps'), the hit on a
// member in its window once per stroke, the pool-3 type of its first frame.
struct SweepStroke {
    void (*pivot)(ObjectRecord *record, const ObjectRecord *owner, const ObjectRecord *emitter);
    void (*hit)(ObjectRecord *record, ObjectRecord *owner, ObjectRecord *member);
    int flashType;
};
// The set-up (colour null: the inherited one kept) and the stroke's steps.
void SweepStrokeSetUp(ObjectRecord *record, const uint8_t *colour);
void SweepStrokeSteps(ObjectRecord *record, ObjectRecord *owner, ObjectRecord *emitter, const SweepStroke &stroke);
// Variant 1's random choice of nine status effects (seven: the first seven).
extern const int8_t SweepChoiceOfNine[9];

// --- Flash starters (flash_starters.cpp) and the three-phase particle (three_phase_particle.cpp) ---
// The flash sequence at the member's map object, with its particle type.
void FlashSequenceStarter(ObjectRecord *record, int mapSet, int type);
template <int SET, int TYPE> void FlashSequenceStarterAt(ObjectRecord *record)
{
    FlashSequenceStarter(record, SET, TYPE);
}
// The phase in work20 (0, 1 or 2; any other does nothing).
void ThreePhaseParticle(ObjectRecord *record, SpriteDescriptor *sprites);
// The set's own dot table (null for a set without one).
SpriteDescriptor *ThreePhaseSprites(int mapSet);
void ThreePhaseParticleEntry(ObjectRecord *record, int mapSet);
template <int SET> void ThreePhaseParticleEntryAt(ObjectRecord *record) { ThreePhaseParticleEntry(record, SET); }

// --- Sprinkles and rising sprites (sprinkles.cpp) --------------------------------------------
// Each family by map set and pool-3 type; the entry points name both.
void Pool3Type251ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type245ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type244ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type242ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type245ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type241ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type196Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type239Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type249ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type251ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type255Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type243ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type251ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type251ParticleE(ObjectRecord *record, int mapSet, int type);
void Pool3Type246ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type199Particle(ObjectRecord *record, int mapSet, int type);
#define PARTICLE_ENTRY(family) \
    template <int SET, int TYPE> void family##At(ObjectRecord *record) { family(record, SET, TYPE); }
PARTICLE_ENTRY(Pool3Type251ParticleA)
PARTICLE_ENTRY(Pool3Type245ParticleA)
PARTICLE_ENTRY(Pool3Type244ParticleA)
PARTICLE_ENTRY(Pool3Type242ParticleA)
PARTICLE_ENTRY(Pool3Type245ParticleB)
PARTICLE_ENTRY(Pool3Type241ParticleA)
PARTICLE_ENTRY(Pool3Type196Particle)
PARTICLE_ENTRY(Pool3Type239Particle)
PARTICLE_ENTRY(Pool3Type249ParticleB)
PARTICLE_ENTRY(Pool3Type251ParticleB)
PARTICLE_ENTRY(Pool3Type255Particle)
PARTICLE_ENTRY(Pool3Type243ParticleA)
PARTICLE_ENTRY(Pool3Type251ParticleC)
PARTICLE_ENTRY(Pool3Type251ParticleE)
PARTICLE_ENTRY(Pool3Type246ParticleB)
PARTICLE_ENTRY(Pool3Type199Particle)
// Map set n's table of Pool3Type255Particle.
SpriteDescriptor *Dot255Table(int mapSet);

// --- Orbiting and swirling particles (orbits.cpp) -------------------------------------------
void Pool3Type253ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type194Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type252ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type252ParticleE(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool3Type253ParticleA)
PARTICLE_ENTRY(Pool3Type194Particle)
PARTICLE_ENTRY(Pool3Type252ParticleC)
PARTICLE_ENTRY(Pool3Type252ParticleE)

// --- Glints and followers (followers.cpp) -------------------------------------------------
void Pool3Type254Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type240ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type238Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type222Particle(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool3Type254Particle)
PARTICLE_ENTRY(Pool3Type240ParticleA)
PARTICLE_ENTRY(Pool3Type238Particle)
PARTICLE_ENTRY(Pool3Type222Particle)

// --- Orbiting and swirling particles (orbits.cpp) ---
void Pool3Type249ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type247ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type244ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type250Particle(ObjectRecord *record, int mapSet, int type);
void Pool3Type253ParticleC(ObjectRecord *record, int mapSet, int type);
void RisingSpiralParticle(ObjectRecord *record, int mapSet, int type);
void Pool3Type246ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type253ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type252ParticleD(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool3Type249ParticleA)
PARTICLE_ENTRY(Pool3Type247ParticleB)
PARTICLE_ENTRY(Pool3Type244ParticleC)
PARTICLE_ENTRY(Pool3Type250Particle)
PARTICLE_ENTRY(Pool3Type253ParticleC)
PARTICLE_ENTRY(RisingSpiralParticle)
PARTICLE_ENTRY(Pool3Type246ParticleA)
PARTICLE_ENTRY(Pool3Type253ParticleB)
PARTICLE_ENTRY(Pool3Type252ParticleD)

// --- Delayed, chord, afterimage, vortex and burst particles (delayed_particles.cpp) ---
void Pool3Type247ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type241ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type243ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type240ParticleD(ObjectRecord *record, int mapSet, int type);
void Pool3Type240ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type240ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type247ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type252ParticleB(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool3Type247ParticleA)
PARTICLE_ENTRY(Pool3Type241ParticleB)
PARTICLE_ENTRY(Pool3Type243ParticleB)
PARTICLE_ENTRY(Pool3Type240ParticleD)
PARTICLE_ENTRY(Pool3Type240ParticleB)
PARTICLE_ENTRY(Pool3Type240ParticleC)
PARTICLE_ENTRY(Pool3Type247ParticleC)
PARTICLE_ENTRY(Pool3Type252ParticleB)

// --- Sprites animated in place, bursts and sprays (bursts_and_sprays.cpp) ---
void Pool3Type244ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type247ParticleD(ObjectRecord *record, int mapSet, int type);
void Pool3Type246ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type252ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type251ParticleD(ObjectRecord *record, int mapSet, int type);
void Pool3Type248ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool3Type244ParticleD(ObjectRecord *record, int mapSet, int type);
void Pool3Type244ParticleE(ObjectRecord *record, int mapSet, int type);
void Pool3Type242ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool3Type248ParticleB(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool3Type244ParticleB)
PARTICLE_ENTRY(Pool3Type247ParticleD)
PARTICLE_ENTRY(Pool3Type246ParticleC)
PARTICLE_ENTRY(Pool3Type252ParticleA)
PARTICLE_ENTRY(Pool3Type251ParticleD)
PARTICLE_ENTRY(Pool3Type248ParticleA)
PARTICLE_ENTRY(Pool3Type244ParticleD)
PARTICLE_ENTRY(Pool3Type244ParticleE)
PARTICLE_ENTRY(Pool3Type242ParticleB)
PARTICLE_ENTRY(Pool3Type248ParticleB)

// --- Falling pairs and flames on a parent (followers.cpp) ---
void Pool3Type245ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type243ParticleC(ObjectRecord *record, int mapSet, int type);
void Pool3Type245ParticleD(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool3Type245ParticleC)
PARTICLE_ENTRY(Pool3Type243ParticleC)
PARTICLE_ENTRY(Pool3Type245ParticleD)

// --- Model particles (model_particles.cpp) ---
void Pool2Type194ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool2Type194ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool2Type255ParticleA(ObjectRecord *record, int mapSet, int type);
void Pool2Type255ParticleB(ObjectRecord *record, int mapSet, int type);
void Pool2Type206Particle(ObjectRecord *record, int mapSet, int type);
PARTICLE_ENTRY(Pool2Type194ParticleA)
PARTICLE_ENTRY(Pool2Type194ParticleB)
PARTICLE_ENTRY(Pool2Type255ParticleA)
PARTICLE_ENTRY(Pool2Type255ParticleB)
PARTICLE_ENTRY(Pool2Type206Particle)

#endif
