// The walking and the flying frame and the pieces that walkers, opponents
// and flyers share: what a frame measures of the quarry, turning, the AI
// movement states of the walkers, the spell-cast sequence, the ram that
// throws a member and the spawn of a map list's effect.
//
// Fields as these enemies use them: work20 the placement's first word
// (a spell set, a counter, a bob phase), work22 its second (a variant, an
// effect-list entry), work68/72/76 the family's long words (a latch
// offset; values a spawn inherits), work92 the forward speed, busy the
// word a spawn or the party's hit test calls the busy word, floorHeight
// the face stood on, floor2Height the ground under it, parent the quarry.
#ifndef GAME_MAPS_ENEMIES_MOVERS_H
#define GAME_MAPS_ENEMIES_MOVERS_H

#include <stdint.h>
#include "base/combat_record.h"
#include "base/object_record.h"
#include "base/party_records.h"

enum : uint32_t {
    MOVER_CHARGE_HIT = 0x20,     // this charge has found its member
    MOVER_STAND_OFF = 0x10,
    MOVER_CASTING = 0x804,       // the spell sequence (0x800 with 0x4)
    MOVER_RISEN = 0x400,         // a pounce lifted the flyer: no height control
};

// What one frame measured, kept beside the record while it runs.
struct Mover {
    ObjectRecord *enemy;
    const void *family;
    int32_t pressure, boldness, distance, angle, multiplier;
    uint32_t status;
    CombatRecord *combat;
    EnemyKindRecord *kind;
    // Measured again at a decision: planar distance and angle, and the
    // decision's draw (rand % 100).
    int32_t planar, bearing, roll;
};

// GetActorRecords and GetTargetVector into the frame's values.
void MeasureQuarry(Mover *m, ObjectRecord *enemy, const void *family);
// Planar distance and relative angle to the quarry, for a decision.
void MeasureForDecision(Mover *m);

// Turns at most `step` toward `angle` (relative to the heading); true when
// it now faces that way.
bool TurnBy(ObjectRecord *enemy, int32_t angle, int32_t step);
// The heading turns toward the absolute heading `wanted` by `step` while
// it lies more than 256 off.
void SteerToward(ObjectRecord *enemy, int32_t wanted, int32_t step);
// ((angle + half) mod 4096) <= 2 x half.
bool FacingWithin(int32_t angle, int32_t half);
// Starts animation n at frame 0, looping, unless it already runs.
void SetAnimation(ObjectRecord *enemy, int16_t animation);
// Starts animation n at frame 0, once (it ends on its last frame).
void PlayAnimationOnce(ObjectRecord *enemy, int16_t animation);
// velX, velZ grow by sin/cos(heading) x size >> 12.
void Impulse(ObjectRecord *enemy, int32_t heading, int32_t size);
// √((velX >> 12)² + (velZ >> 12)²).
int32_t PlanarSpeed(const ObjectRecord *enemy);

// --- Hits --------------------------------------------------------------------------------------
// The ram of a charge: the member the shape finds, or null.  A damaging
// ram marks the charge with MOVER_CHARGE_HIT on any member found, blocked
// or not; a landed hit gives the member hit timer 16 and 0x40, damage at
// half the kind's attack (a damaging ram only), sound 3, and, unless it
// died, throws it along `heading` at k units a frame (up at 0x18000 when
// it stood) and bursts type 57 where it stands.
ObjectRecord *RamMember(ObjectRecord *enemy, const AttackShape *shape, int32_t heading, int32_t k, bool damage);
// The throw of a ram on its own: a member not dead flies along `heading`
// at k units a frame (up at 0x18000 when it stood), type 57 where it stands.
void ThrowMember(ObjectRecord *enemy, ObjectRecord *member, int32_t heading, int32_t k);
// ResolveAttack with the kind's attack value halved for the call.
void ResolveAttackAtHalf(ObjectRecord *enemy, ObjectRecord *member);

// --- Spawns -------------------------------------------------------------------------------------
// Pool-1 type of entry n of the map's first effect list, spawned with
// (row, column); -1 when the map has no such entry (nothing spawned).
int32_t SpawnMapListEffect(ObjectRecord *enemy, int n, int32_t row, int32_t column);

// --- Walking enemies ----------------------------------------------------------------------------
enum WanderStyle : uint8_t {
    WANDER_NONE,     // no wander state
    WANDER_DIRECT,   // the position moves along `state`, then a turn to the quarry
    WANDER_SCALED,   // the same, scaled by the speed multiplier
    WANDER_STEER,    // forward speed, the heading steering toward `state`
    WANDER_HOP,      // as direct, or now and then a hop along `state`
    WANDER_DRIFT,    // as direct, the forward speed left as it was
};

// A rate k x P + base.
struct MoverRate {
    int16_t perPressure, base;
};

// A walker's decision table: from the band of the planar distance (the
// first whose `from` it reaches, far bands first), the first row whose
// limit the draw is under (the limit grows by P / 2 where `halfPressure`)
// chooses.
typedef void (*WalkerChoice)(Mover *m);
struct WalkerRow {
    uint8_t below;
    bool halfPressure;
    WalkerChoice choose;
};
struct WalkerBand {
    int16_t from;
    WalkerRow rows[4];
};
enum { WALKER_BANDS = 3 };

struct WalkerFamily {
    MoverRate turn, advanceTurn;     // t1, t2
    int16_t advanceSpeedBase;        // s2 = (P + base) x 128
    WanderStyle wander;
    int16_t wanderSpeedBase;         // (P + base) x 128
    MoverRate wanderTurn;            // t3
    int16_t gravity;                 // written every frame before the motion; 0 keeps the record's
    bool latches;                    // C and D: own contact, release and hit reaction
    bool pounces;                    // B and H: the airborne pounce chance
    uint32_t blockMask;              // a latching family's walls
    int32_t shakenOffRise;           // velY of a latching family shaken off (0: kept)
    const uint16_t (*spells)[3];     // A: spell sets (class << 8 | entry)
    // Runs while 0x2 is set.
    void (*blow)(Mover *m);
    // The family's own AI states (true: handled).
    bool (*state)(Mover *m);
    // While MOVER_STAND_OFF is set.
    void (*standOff)(Mover *m);
    const WalkerBand *decisions;     // WALKER_BANDS bands
    // A latching family's ground contact.
    void (*contact)(Mover *m);
    // Fixed speeds instead of the pressure's: the advance's forward speed
    // and the wander's step (0: by the pressure).
    int32_t advanceSpeed, wanderSpeed;
    // The spell's release: animation and the frame it casts on (0: 5, 7).
    int16_t castAnimation, castFrame;
};

void RunWalker(ObjectRecord *enemy, const WalkerFamily *family);

// Decisions: T = rand % 10 + B / 2 + 20 frames, the duration drawn before
// the heading; toward = heading + A' + rand % W - W / 2 (W = 16 (P + 128)),
// away = toward + 2048, random = rand().
void ChooseWalkerState(Mover *m, uint8_t state, int32_t timer, int32_t param);
void ChooseIdle(Mover *m);
void ChooseTurnState(Mover *m);
void ChooseAdvance(Mover *m, int16_t stop);
void ChooseAdvance100(Mover *m);
void ChooseWanderToward(Mover *m);
void ChooseWanderAway(Mover *m);
void ChooseWanderRandom(Mover *m);
// A blow: 0x2, animation `animation` once, aiState = kind, longD 0.
void StartBlow(Mover *m, uint8_t kind, int16_t animation);
// Facing within 4B + 256 and d < rand % (2B + 1) + reach (the draw only
// when facing).
bool InReach(Mover *m, int32_t reach);
// A blow ends on the ground when its animation has finished.
void EndBlowOnGround(ObjectRecord *enemy);
// The spell sequence's start (animation 4, state 3, 0x1000000 and 0x804).
void StartSpell(Mover *m);
void PounceChance(Mover *m);
// The common hit from `first` to `last` (inclusive) of the animation.
void BlowBetween(Mover *m, const AttackShape *shape, int16_t first, int16_t last);

// --- Latching walkers (walker_latch.cpp) --------------------------------------------------------
// Latched: bit 0 of spriteFrame.
bool Latched(const ObjectRecord *enemy);
// The latched frame's motion: placed on the quarry, then shaken off by its
// pad.  False when not latched.
bool LatchedMotion(Mover *m);
void LatchReaction(Mover *m);

// --- Flying enemies (flyer_frame.cpp) -----------------------------------------------------------
struct FlyerFamily {
    void (*state)(Mover *m);
    void (*attack)(Mover *m);
    void (*decide)(Mover *m);
    int32_t hover, bob;          // height over the reference, bob amplitude
    bool alwaysAirborne;         // E
    bool clearsCollision;        // B, D, E
    bool blockBByVariant;        // A, C: the walkers' reaction when work22 >= 10
    bool pulses;                 // A: the colour follows the bob
    bool heightPauses;           // D: no height control while risen
};

void RunFlyer(ObjectRecord *enemy, const FlyerFamily *family);
// The larger of the quarry's last floor and the flyer's own.
int32_t ReferenceHeight(const ObjectRecord *enemy);
// longD += (v - longD) >> 4; longD -= longD >> 4.
void ApproachSpeed(ObjectRecord *enemy, int32_t v);
void DecaySpeed(ObjectRecord *enemy);
void CountDownTimer(ObjectRecord *enemy);

#endif
