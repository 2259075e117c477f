// The fighter frame that the fighter families share: the measurement of the
// quarry, the animation step, the blow check, the state machine, the
// motion, landing and wall steps and the choice of a new action by distance
// band.  A family gives its constants and hooks; the frame does the rest.
//
// Fields as the fighters use them: state the state parameter, busy the step
// within a state, work22 the variant word, workByte the quarry-chosen latch,
// work92 the forward speed, floorHeight the floor they stand on, parent the
// quarry, stoodOn what a spawn inherits as its quarry; itemTable:itemEntry
// the spell being cast (row, entry); hovering fighters: work20 the bob's
// phase, work72 a high flyer's base height.
#ifndef GAME_MAPS_ENEMIES_FIGHTER_H
#define GAME_MAPS_ENEMIES_FIGHTER_H

#include <stdint.h>
#include "base/combat_record.h"
#include "base/object_record.h"
#include "base/party_records.h"

enum : uint32_t {
    FIGHTER_WALLS = 0x2000AD82u,   // collision bits that stop a walking fighter
    HOVER_WALLS = 0x2000A882u,     // and a hovering one
    FIGHTER_CASTING = 0x800,       // set for a whole cast
    HIGH_FLYER = 0x20,             // a hovering fighter bobbing over its base height
    FIGHTER_KEEPS_NO_STATE = 0x80000000u,   // wallKeeps: every wall starts a back-off
};

// AI states the frame itself runs.
enum {
    FIGHTER_WAIT = 0, FIGHTER_TURN = 1, FIGHTER_APPROACH = 2, FIGHTER_STRAFE = 3, FIGHTER_GUARD = 5,
    FIGHTER_JUMP = 6, FIGHTER_BACK_OFF = 7, FIGHTER_WANDER = 9, FIGHTER_CAST = 10, FIGHTER_ATTACK = 11,
};

enum { FIGHTER_NEAR = 0, FIGHTER_MIDDLE = 1, FIGHTER_FAR = 2 };

// What one frame measured, kept beside the record while it runs.
struct Fighter {
    ObjectRecord *enemy;
    const struct FighterFamily *family;
    int32_t pressure, composure, angle, multiplier, distance;
    uint32_t status;
    CombatRecord *combat;
    uint8_t *entry;
    EnemyKindRecord *kind;
    int32_t roll;   // this frame's choice roll, -1 on a frame without a choice
    bool chooseAgain;   // set by a choice table: the whole choice runs again
    // The frame snapshot the wall step puts back.
    int32_t x, y, z;
    int16_t heading;
    void *face;
    uint32_t faceSlots[4];
    uint16_t collision;
    int32_t floorHeight, floor2Height;
};

// A rate k × P + base: turns and speeds that grow with the pressure.
struct PressureRate {
    int16_t perPressure, base;
};

// The animation each common state plays (negative: the state keeps the
// one playing).
struct FighterAnimations {
    int16_t wait, turn, approach, strafe, backOff;
};

// Hovering fighters float over their floor with a bob: each frame the bob
// phase (work20) grows by rand() % 50 + step and y closes an eighth of the
// gap to amplitude × sine(phase) + height over the base: a high flyer's
// base height (work72), else the floor under it.  Heights in units.
struct FighterHover {
    int16_t height, highFlyerHeight, step, amplitude;
    // States without the bob.
    bool (*held)(const struct Fighter *f);
    // The quarry's floor word a high flyer's base height follows (null:
    // floor2Height).
    int32_t ObjectRecord::*quarryFloor;
    // The floor word a low flyer bobs over and lands on (null: floorHeight).
    int32_t ObjectRecord::*floor;
    int16_t stepSpread;           // the step's random part is rand() % stepSpread (0: 50)
    bool alwaysHigh;              // a high flyer whatever its variant word
};

typedef void (*FighterAction)(Fighter *f);

struct FighterFamily {
    int8_t targeting;             // mode of the first frame's ChooseEnemyTarget
    AttackShape shape;            // the blow
    int16_t hitFrame;             // of the blow (animation 3)
    int16_t turnWindow;           // AI state 1 ends when the bearing + window is within 400
    PressureRate turn, approachTurn, strafeTurn;
    int32_t approachBase, strafeBase, backOffBase;
    int16_t jumpAnimation;
    int16_t castCharge, castRelease, castReleaseFrame;
    int16_t nearLimit;            // the middle band starts here
    bool guardsInState5;          // flag 0x10 exactly while in AI state 5
    // The blow check (null: the frame's basic one).
    void (*blow)(Fighter *f);
    // The family's own AI states; false hands the state to the frame's.
    bool (*action)(Fighter *f);
    // The choice tables: a band, the roll drawn for it.
    void (*choose)(Fighter *f, int band);
    // Run after the choice and on every frame whose AI timer still runs.
    void (*watch)(Fighter *f);
    // The cast's spell for the variant word (row × 256 + entry).
    uint16_t (*spell)(Fighter *f);

    FighterAnimations animations;
    bool hovering;                // no gravity: the hover entries below hold
    FighterHover hover;
    int16_t farLimit;             // the far band starts here (0: 600)
    uint32_t collisionCleared;    // collision bits cleared after the collision (0: 0x300)
    uint32_t walls, probeWalls;   // 0: the kind's own (FIGHTER_WALLS or HOVER_WALLS)
    uint32_t wallKeeps;           // AI states (bit n) a wall leaves running (0: the back-off alone)
    bool (*keepsOnWall)(const Fighter *f);   // instead of wallKeeps when given
    bool keepsGuardFlags;         // no EnemyCancelGuardFlags
    uint8_t castState;            // the AI state of the cast (0: 10)
    bool castCountsOnEntry;       // the charge counts down from the cast's first frame
    // First frame: the quarry's choice mode (null: targeting), and a step
    // before the quarry is chosen.
    int8_t (*targetMode)(const Fighter *f);
    FighterAction firstFrame;
    FighterAction afterAction;    // after the AI state's action, before the bob
    FighterAction halted;         // when the speed multiplier is 0, before the return
    FighterAction frameStart;     // every frame after the set-up, before the snapshot
    bool wallRestoresHeight;      // a hovering fighter put back in y too
    bool keepsTargetDistance;     // the states use the target vector's distance
    bool hoversFree;              // a hovering fighter without the floor clamp: velY 0 each frame
    FighterAction onWall;         // after the wall's reaction on the ground
    int32_t (*backOffSpeed)(const Fighter *f);   // null: 144 × P + backOffBase
    int16_t turnEnd;              // AI state 1 ends when bearing + turnWindow is within this (0: 400)
    bool castsWhenCharged;        // the spell goes off as the charge runs out, no release
    int32_t turnSpeed;            // forward speed while turning (AI state 1)
    bool keepsPlacedQuarry;       // no first-frame quarry choice: the placed one stays
    bool wallLeavesFloors;        // the wall step puts no floor heights back
    bool airWallEndsAttack;       // a wall met in the air clears the attack flag
    bool approachKeepsSpeed;      // the approach keeps its speed on arrival and measures from its second frame
    int16_t backOffDivisor;       // back-off speed P / divisor + base (0: 144 × P + base)
    bool wallDropsBlow;           // an airborne fighter stopped by a wall drops its blow
    // Step-down landing: a grounded fighter within stepDown units above
    // its floor stands on it (0: the plain landing); the wall step runs on
    // a landing frame too.  Not standing, a grounded fighter is marked
    // falling only with stepDownMarksFall.
    int16_t stepDown;
    bool stepDownMarksFall;
    bool sectionWalls;            // faces of another map section are walls (0x800)
    uint8_t backOffState;         // the AI state a wall backs off into (0: 7)
    FighterAction wallReaction;   // instead of the back-off when a wall stops it
    bool choiceKeepsBusy;         // the choice leaves the step within the state
    // With stepDown: a fighter that stands skips the wall step, and one on
    // the ground is marked falling only when above its floor.
    bool stepDownSkipsWall;
    FighterAction airWall;        // after the stop of a fighter walled in the air
    bool noHighFlyer;             // a hovering fighter without the high-flyer set-up
    // Readings of its own instead of the quarry's target vector and
    // distance (true when it took them); the choice still measures the quarry.
    bool (*readings)(Fighter *f);
    FighterAction afterCollision;   // right after the collision, before its bits are cleared
    int32_t (*strafeSpeed)(const Fighter *f);   // null: 144 × P + strafeBase
    FighterAction afterTargetVector;   // right after the target vector, before C is taken
    FighterAction motion;         // instead of the frame's motion step
    bool (*floating)(const Fighter *f);   // while true the landing marks no fall
    int32_t (*speedBonus)(const Fighter *f);   // added to the approach and strafe bases
    int32_t jumpSpeed;            // the jump's forward speed (0: (P + 256) × 64)
    // A hover of the family's own in place of the bob; the set-up keeps no
    // base height.
    FighterAction ownHover = nullptr;
    int16_t wallBackOffLimit;     // the back-off's distance limit after a wall (0: 80)
    bool farTakesNoRoll;          // the far band's choice draws no roll (roll -1)
    int32_t (*approachSpeed)(const Fighter *f);   // null: 144 × P + approachBase
    int16_t jumpBase;             // the jump's speed (P + jumpBase) × 64 (0: 256)
    int32_t jumpLift;             // the jump's upward push (0: 0x1E000)
};

// One frame of a fighter.
void RunFighter(ObjectRecord *enemy, const FighterFamily *family);
// Rounds of the last choice step (more than 1 when a table chose again).
extern int32_t FighterChoiceRounds;

// Pieces the families use.
int32_t Rate(const Fighter *f, PressureRate rate);
void TurnToward(Fighter *f, int32_t amount);
bool OffLine(const Fighter *f);                 // by more than 256
void PlayAnimation(ObjectRecord *enemy, int16_t animation, int16_t frame, bool loops);
void CountDown(ObjectRecord *enemy);
void BasicBlowCheck(Fighter *f);
enum { FULL_POWER = 0, THREE_QUARTERS = 1, HALF_POWER = 2, QUARTER_POWER = 3, EIGHTH_POWER = 4 };
// Kind power scaled (v - v/4, v/2, v/4, v/8) for one ResolveAttack; with the
// blow's sound.
void ResolveScaled(Fighter *f, ObjectRecord *member, int scale);
void StrikeMember(Fighter *f, ObjectRecord *member, int scale);
// A two-swing combo: animation 3 from frame 0 (busy 1), then animation 5
// (or another) from frame 7 or another (busy 2); its blows at their frames
// 8 and 10 (or another), at three quarters of the power or another scale,
// the first leaving the member open to the second.
void ComboState(ObjectRecord *enemy, int16_t secondSwingFrame = 7, int16_t secondSwing = 5);
void ComboBlow(Fighter *f, bool sound, int scale = THREE_QUARTERS, int16_t secondSwing = 5, int16_t secondHitFrame = 10);
// Without a blow under way: a blow from the air (animation 3) when
// airborne below frame 3 and rand() % chance < P.
bool AirStrike(Fighter *f, int chance);
// The special attack: `animation` once (the fighter stands when P < 30),
// the pool-1 `type` (0: none) at `frame`, the AI timer 0 at its end.
void SpecialAttack(Fighter *f, int16_t animation, int16_t frame, int16_t type);
// The cast (AI state 10 or castState): the glow, the charge, the release.
void FighterCast(Fighter *f);
// The frame's own run of the common states (and the cast), for a family
// that wraps one.
void FighterCommonState(Fighter *f);
// The summon (family I's second form, W): animation 3 once, dropped while
// a pool-1 child of its own or another enemy's summon runs, given up
// beyond 1000 units; at frame 9 the pool-1 `type` inheriting the quarry
// (stoodOn) and, for the call, the gravity word `childGravity` sets.
void SummonState(Fighter *f, int16_t type, void (*childGravity)(ObjectRecord *e));
// An active pool-1 record whose parent is this enemy.
bool HasPool1Child(const ObjectRecord *enemy);
// Another active enemy in the AI state.
bool OtherEnemyInState(const ObjectRecord *enemy, uint8_t state);
// The member the shape finds with a landed hit, or null; nothing more.
ObjectRecord *FighterSearch(Fighter *f, const AttackShape *shape);
// To steer: turn by `amount` when off line by more than 256.
void Steer(Fighter *f, int32_t amount);

// Choice step actions and tests.
bool Engaged(Fighter *f);          // draws only when the cone passes
bool InFront(const Fighter *f);
bool SpecialChance(const Fighter *f);
bool WithinCone(const Fighter *f, int32_t half);   // bearing within ± half
void ChooseTurn(Fighter *f);
void ChooseAttack(Fighter *f);
// The state with animation 3 from frame 0, standing: an attack's start
// without the attack flag.
void ChooseBlowStance(Fighter *f, uint8_t state);
// A hook for a stop: the state given ends in a one-frame wait.
void EndStateWhenHalted(Fighter *f, uint8_t state);
void ChooseNearWait(Fighter *f);
void ChooseStrafe(Fighter *f);
void ChooseJump(Fighter *f);
void ChooseApproach(Fighter *f, int16_t limit);
void ChooseFarWait(Fighter *f);
void ChooseState(Fighter *f, uint8_t state);   // AI timer 1, busy 0
void ChooseInFront(Fighter *f, uint8_t state);  // the state, or a turn when behind
void ChooseHold(Fighter *f);       // a wait of rand() % 40, the limit kept
void ChooseShortHold(Fighter *f);  // a wait of rand() % 10 + C / 4, the limit kept
// A heading `offset` off the bearing, spread over ±(P + 128) × 8.
int16_t HeadingAround(Fighter *f, int32_t offset);
// A strafe toward (offset 0) or away from (2048) the quarry: its timer
// drawn first, then the heading.
void ChooseStrafeAround(Fighter *f, int32_t offset);
// The far band's high roll of family Q: the effect attack (AI state 10)
// within the engaged cone, else an approach (the low roll is ChooseFarLow).
void FarSpecialOrApproach(Fighter *f);
// The far band of hovering fighters: under 50 an approach to 100 when the
// roll is under 2P + 10, else a far wait; a strafe under 75; else nothing.
void ChooseHoverFar(Fighter *f);
// The summon's first frame: false (and the AI timer 0) while a pool-1
// child of its own or another enemy in the same AI state is active; else
// animation 3 once from frame 0, standing.
bool StartSummon(Fighter *f);
// The near band of hovering fighters: under 50 a turn unless engaged, a
// blow under 30, else a hold; a strafe under 70; else `high`.
void ChooseHoverNear(Fighter *f, FighterAction high);
// AI state 9: turn toward a heading drawn at its start, then back off.
void RandomTurn(Fighter *f);
// The near band: under 50 a turn unless engaged, a blow under 30, else
// `close`; 60-69 with D > P + 100 `leap`; any other roll `other`.
void ChooseNear(Fighter *f, FighterAction close, FighterAction leap, FighterAction other);
// The choice table of family Q and the combo-charge fighter.
void ChooseComboFighter(Fighter *f, int band);
// Pieces of the hovering caster R and rammer P.  The swelling side-step
// (AI state 3): the body swells by (rand() % 20 + P + swell) << 4, held in
// the bob's phase word, and shrinks back an eighth a frame.
void SwellingStrafe(Fighter *f, int32_t swell);
void TurnToHeading(Fighter *f);     // AI state 9: an eighth of the way to W a frame
// One bob step: the phase on by `step`, y an eighth of the way to the bob
// at `height` units over the base.
void HoverStep(Fighter *f, int32_t step, int32_t height);
void ChooseAway(Fighter *f);        // a side-step away from the quarry
void ChooseTurnAnywhere(Fighter *f);   // a turn, a heading drawn into W
// The far band of R and P: the hovering far band under 50, away under 70,
// a turn under 90, else a turn to any heading.
void ChooseSwellingFar(Fighter *f);
void ChooseHoverHold(Fighter *f);   // a hold of C / 2 + 10 frames, to 2P + 80
// The far band: under 30 `low`, a strafe, a turn, 60-79 `high`, a jump.
void ChooseFar(Fighter *f, FighterAction low, FighterAction high);
// Under 2P + 10 an approach to 100, else a far wait.
void ChooseFarLow(Fighter *f);
// A charge's blow at half power: a member it leaves standing is thrown
// along the heading at (forward speed >> throwShift) and up, and the
// impact (pool-1 type 57) spawned.
void ThrowingBlow(Fighter *f, const AttackShape *shape, int throwShift);
// A landed blow at full power: hit timer 16, the hit flag, the blow's sound.
void LandBlow(Fighter *f, ObjectRecord *member);
// A charge's landed hit (shape 0, 0, 80, 100, 0, 100) at half power: a
// member it leaves alive is thrown along the heading by the speed >> 13,
// with the impact burst (pool-1 type 57) at the fighter.
void ThrowingChargeBlow(Fighter *f);

#endif
