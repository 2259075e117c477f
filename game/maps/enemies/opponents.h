// The opponent frame of the throwers and the last opponents of area 10:
// the walking frame's order with gravity, ground contact and the B block
// reaction, four movement states of fixed rates, the spell branch the
// casting opponents add, their hits and their launch pieces.
//
// Fields as the opponents use them: state the attack's sub-state, an
// approach's stop distance or a strafe's direction; aiTimer a countdown or,
// in some attacks, a second sub-state; work68/72/76 the three work words
// and vx/vy/vz, rotZ, work92 and gravity the words a spawn inherits;
// work20 the bob phase and work72 the reference height of the hovering one.
#ifndef GAME_MAPS_ENEMIES_OPPONENTS_H
#define GAME_MAPS_ENEMIES_OPPONENTS_H

#include "maps/enemies/movers.h"
#include "platform/sound.h"

enum : uint32_t {
    OPPONENT_AIRBORNE_OR_GUARDING = 0x11,
    OPPONENT_BUSY = 0x817,
    OPPONENT_CAST_CANCEL = 0x400003E8u,
    OPPONENT_SPELL_FLAGS = 0x1000804u,   // looping and casting
};
enum { OPPONENT_CLOSE = 300, OPPONENT_CUE_VOLUME = 6144, OPPONENT_GRAVITY = 0x7FFF };

// A spell list and the cast's animations.
struct OpponentSpells {
    const uint16_t *list;    // row << 8 | entry
    uint8_t count;           // 2, 4 or 5
    int16_t castAnimation, castFrame;
};

struct OpponentFamily {
    int16_t idleAnimation;
    int16_t turnClamp, approachClamp;
    int32_t approachSpeed;
    int32_t strafeSpeed;        // 0: no strafe
    int16_t strafeClamp;
    // A footfall while animation 1 runs: sample at pitch 512 or as given,
    // on up to two frames (-1 none).
    int16_t footfallSample, footfallPitch, footfallFrames[2];
    int16_t gravity;            // written every frame; 0 leaves the record's
    void (*attack)(Mover *m);   // while 0x2 is set
    void (*decide)(Mover *m);   // the frame's roll and planar measure are set
    const OpponentSpells *spells;
    // A status 0x10 that ends an attack (before the frame clears 0x2 and
    // the AI timer).
    void (*cancelled)(Mover *m);
};

void RunOpponent(ObjectRecord *enemy, const OpponentFamily *family);

// The cue lists the throwers and the last opponents queue (volume 6144).
extern const SoundCue LeapingCallCues[], LeapingFanCues[];
extern const SoundCue RisingWhooshCues[], ThrowCues[], ShortThrowCues[], CallCues[], ThreeRisingCues[],
    HoverPulseCues[], StreamCues[], DropStartCues[], DropLandingCues[], DoubleCues[];

// The spell branch, while MOVER_CASTING is set: the glow, the spell picked
// from the list and its cast time, the wait, the cast animation and the
// cast on its frame.
void OpponentSpellStep(Mover *m, const OpponentSpells *spells);

// --- Choices ---------------------------------------------------------------------------------------
// An attack: animation once from frame 0, AI state, the sub-state, 0x2.
void ChooseAttack(Mover *m, uint8_t kind, int16_t animation, int16_t param);
// The spell: waiting animation (looping) and sub-state 3, casting.
void ChooseSpell(Mover *m, int16_t waitAnimation);
// A strafe: timer then direction heading + A + spread, both given.
void ChooseStrafe(Mover *m, int32_t timer, int32_t offset);
// rand % 3072 + base: a strafe's spread.
int32_t StrafeSpread(int32_t base);
// ((A + 512) AND 0xFFF) <= limit (1024 or 1023: the families differ).
bool FacingHalfTurn(const Mover *m, int32_t limit);

// --- Attack pieces ---------------------------------------------------------------------------------
// A leap's sub-states 2 (slowing, turning at 64, to the spring on frame 5)
// and 1 (the spring: `push` along the heading, y speed `rise`, airborne);
// sub-state 0, the flight, is the family's.
void LeapStep(Mover *m, int32_t push, int32_t rise);
// The attack's countdown, then forward speed 0 and 0x2 cleared.
void CountDownToEnd(ObjectRecord *enemy);
// Ends the attack (0x2 and 0x20 cleared) when its animation has ended.
bool EndWithAnimation(ObjectRecord *enemy);
// The kind's collision point n times 4096 into three words (0 without a kind).
void KindPointWords(const ObjectRecord *enemy, int n, int32_t words[3]);
// The three work words at kind point n.
void WorkWordsAtPoint(ObjectRecord *enemy, int n);

// The words a launch inherits, set for one list spawn and put back.
struct LaunchWords {
    int16_t gravity, rotZ;
    int32_t work92;
};
void SpawnLaunched(ObjectRecord *enemy, int entry, int32_t row, int32_t column, LaunchWords words);

enum : uint8_t {
    HIT_PLAIN = 0,
    HIT_HALVED = 1,       // the kind's attack value halved for the call
    HIT_KNOCK_BACK = 2,   // the member thrown along the heading
    HIT_ONE = 4,          // 0x20 once a member is named; no test while set
    HIT_SLOWS = 8,        // after the attack, row 7 and status routine 07 on it
};
// A hit test with the shape; the landed member (hit timer, 0x40, the
// attack, sound 3) or null.
ObjectRecord *OpponentHit(ObjectRecord *enemy, const AttackShape *shape, int16_t hitTimer, uint8_t how);

#endif
