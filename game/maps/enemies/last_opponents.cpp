// The last opponents of area 10: the swinging thrower (map set 26), the
// leaping caster, the hovering caster and the vanishing striker (map set
// 27).  The walking ones run the opponent frame with its spell branch,
// the hovering one the flying frame with the same branch.
#include "console/geometry.h"
#include "field/sound_cues.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/positional_sound.h"
#include "maps/mapobjects/map_objects.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/opponents.h"

// Runs four enemies, each as a constant table of tuning values and callbacks that its entry
// function hands, with the object record, to RunOpponent or RunFlyer. A decide callback weighs
// distance, facing and a random roll and picks a walk, turn, spell or attack; the attack callback
// then advances the attack numbered in aiState. Progress lives in the record's state and aiTimer,
// whose roles change between attacks: in some, state is the phase and aiTimer the wait, in others
// the reverse. The decide callbacks must therefore leave both as the chosen attack expects to find
// them.
enum { VOLUME = OPPONENT_CUE_VOLUME, LAUNCH_TILT = 3968, LAUNCH_SPEED = 70, NO_COLUMN = -1 };

// The cue lists: a group's delay is the frames to the next group.
const SoundCue RisingWhooshCues[] = {{5, 1, 1, 0, 512, VOLUME}, {5, 1, 1, 0, 810, VOLUME}, {5, 0, 1, 0, 1024, VOLUME}};
// The calls pass only the array, and every list here closes with an entry whose second field is 0
// while the earlier ones are nonzero; keep that pattern when adding entries. With delays of 5,
// these five cues start on frames 0, 5, 10, 15 and 20.
const SoundCue ThrowCues[] = {{32, 5, 1, 0, 2898, VOLUME}, {32, 5, 1, 0, 2898, VOLUME}, {32, 5, 1, 0, 2898, VOLUME},
                              {32, 5, 1, 0, 2898, VOLUME}, {32, 0, 1, 0, 2898, VOLUME}};
const SoundCue ShortThrowCues[] = {{32, 5, 1, 0, 2898, VOLUME}, {32, 5, 1, 0, 2898, VOLUME},
                                   {32, 5, 1, 0, 2898, VOLUME}, {32, 0, 1, 0, 2898, VOLUME}};
const SoundCue CallCues[] = {{32, 1, 1, 0, 512, VOLUME},  {17, 2, 1, 0, 1024, VOLUME}, {17, 2, 1, 0, 1194, VOLUME},
                             {17, 2, 1, 0, 1364, VOLUME}, {17, 2, 1, 0, 1449, VOLUME}, {17, 2, 1, 0, 1619, VOLUME},
                             {17, 2, 1, 0, 1789, VOLUME}, {17, 2, 1, 0, 1959, VOLUME}, {17, 0, 1, 0, 2048, VOLUME}};
const SoundCue ThreeRisingCues[] = {{21, 1, 1, 0, 724, VOLUME}, {21, 1, 1, 0, 809, VOLUME}, {21, 0, 1, 0, 894, VOLUME}};
const SoundCue HoverPulseCues[] = {{39, 1, 1, 0, 1279, VOLUME}, {39, 1, 1, 0, 1364, VOLUME}, {39, 0, 1, 0, 1449, VOLUME}};
const SoundCue StreamCues[] = {{41, 4, 1, 0, 256, VOLUME}, {41, 4, 1, 0, 245, VOLUME}, {41, 4, 1, 0, 256, VOLUME},
                               {41, 4, 1, 0, 404, VOLUME}, {41, 4, 1, 0, 341, VOLUME}, {41, 4, 1, 0, 298, VOLUME},
                               {41, 4, 1, 0, 202, VOLUME}, {41, 0, 1, 0, 223, VOLUME}};
const SoundCue DropStartCues[] = {{10, 2, 1, 0, 1024, VOLUME}, {10, 2, 1, 0, 1194, VOLUME}, {10, 2, 1, 0, 1364, VOLUME},
                                  {10, 0, 1, 0, 1449, VOLUME}};
const SoundCue DropLandingCues[] = {{10, 2, 1, 0, 2048, VOLUME}, {10, 2, 1, 0, 1959, VOLUME},
                                    {11, 1, 1, 0, 810, VOLUME},  {49, 1, 1, 0, 362, VOLUME},
                                    {49, 1, 1, 0, 405, VOLUME},  {32, 2, 1, 0, 1619, VOLUME},
                                    {32, 2, 1, 0, 1619, VOLUME}, {32, 0, 1, 0, 1619, VOLUME}};
const SoundCue DoubleCues[] = {{5, 1, 1, 0, 810, VOLUME}, {5, 0, 1, 0, 894, VOLUME}};

// A throw of list entry `entry` from kind point 0, tilted and sped for the
// launch; the work words put back when `keepWords` is false.
static void ThrowFromPoint(ObjectRecord *e, int entry, int32_t column, bool keepWords)
{
    // WorkWordsAtPoint overwrites these three words with the point, and SpawnLaunched is given no
    // position of its own, so the old values are saved first and the point is written before the
    // spawn.
    int32_t kept[3] = {e->work68, e->work72, e->work76};
    WorkWordsAtPoint(e, 0);
    SpawnLaunched(e, entry, 0, column, {0, LAUNCH_TILT, LAUNCH_SPEED});
    // Passing true leaves the point's words in the record; both throwing enemies here pass false
    // and get their old words back.
    if (!keepWords) e->work68 = kept[0], e->work72 = kept[1], e->work76 = kept[2];
}

// The usual far choices of the walking opponents: approach to 200 and the
// strafe and idle of rand % 10 + 20 frames.
static void ApproachTo200(Mover *m) { ChooseWalkerState(m, 2, GameRandom() % 10 + 20, 200); }

static void StrafeWide(Mover *m)
{
    // The timer, 20 to 29 frames, is drawn in its own statement so that it comes before
    // StrafeSpread. As two arguments of one call, C++ would leave their order open.
    int32_t timer = GameRandom() % 10 + 20;
    ChooseStrafe(m, timer, StrafeSpread(512));
}

// The present state value is handed back as the last argument, since idling has no distance to
// give there as the approach does.
static void IdleLong(Mover *m) { ChooseWalkerState(m, 0, GameRandom() % 10 + 20, m->enemy->state); }

// --- The swinging thrower --------------------------------------------------------------------------

enum : int32_t { SWING_PUSH = 0x28000 };
// Frame 13 serves all three attacks: the push and first hit of both swings and the release of the
// throw. THROW_ENTRY has the same number only by coincidence of value; it is a list entry, not a
// frame.
enum { SWING_FRAME = 13, SWING_HIT_TIMER = 6, THROW_ENTRY = 13 };
static const AttackShape SwingA = {0, 0, 60, 150, 0, 150};
static const AttackShape SwingB = {0, 50, 70, 150, 256, 170};
static const uint16_t SwingingSpellList[] = {10, 20};
// The 2 is the length of the list beside it and must change with it; the other spell tables here
// follow the same rule.
static const OpponentSpells SwingingSpells = {SwingingSpellList, 2, 6, 13};

// Turning stops after `lastTurn`, 10 or 9, so the direction is fixed a few frames before the push
// along rotY on frame 13. Push and cue test for that one frame, while the hit stays live from
// there until the animation ends.
static void Swing(Mover *m, int16_t lastTurn, const AttackShape *shape, uint8_t how)
{
    ObjectRecord *e = m->enemy;
    e->work92 = 0;
    if (e->frame <= lastTurn) TurnBy(e, m->angle, 64);
    if (e->frame == SWING_FRAME) {
        Impulse(e, e->rotY, SWING_PUSH);
        QueueSoundCue(RisingWhooshCues, &e->x);
    }
    if (e->frame >= SWING_FRAME) OpponentHit(e, shape, SWING_HIT_TIMER, how);
    EndWithAnimation(e);
}

static void SwingingAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        Swing(m, 10, &SwingA, HIT_PLAIN);
        break;
    case 1:
        Swing(m, 9, &SwingB, HIT_ONE | HIT_HALVED | HIT_KNOCK_BACK);
        break;
    case 2:
        // State 1 is the throwing phase, set by the decide function. Once it is left, the
        // remaining passes only run down aiTimer.
        if (e->state != 1) {
            CountDownToEnd(e);
            break;
        }
        // This check does not break out, so a throw whose frame 13 coincides with the end of the
        // animation still goes out below before the 20-frame wait begins.
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->aiTimer = 20;
            e->state = 0;
        }
        if (e->frame == SWING_FRAME) {
            ThrowFromPoint(e, THROW_ENTRY, 2, false);
            QueueSoundCue(ThrowCues, &e->x);
        }
        break;
    }
}

// With a roll of 0 to 99, the far choices are 40 throw, 20 approach, 20 spell, 10 strafe and 10
// idle; near ones are 50 swing, 25 approach and 25 strafe. A throw, spell or swing rolled without
// facing the target is spent on a turn instead.
static void SwingingDecide(Mover *m)
{
    int32_t r = m->roll;
    bool facing = FacingHalfTurn(m, 1023);
    if (m->planar >= OPPONENT_CLOSE) {
        if (r < 40) {
            if (facing) {
                ChooseAttack(m, 2, 7, 1);
            } else {
                ChooseTurnState(m);
            }
        } else if (r < 60) {
            ApproachTo200(m);
        } else if (r < 80) {
            if (facing) {
                ChooseSpell(m, 5);
            } else {
                ChooseTurnState(m);
            }
        } else if (r < 90) {
            StrafeWide(m);
        } else {
            IdleLong(m);
        }
    } else if (r < 50) {
        // The swings ask for a tighter facing than the throw: 256 is 22.5 degrees at 4096 units to
        // a turn.
        if (!FacingWithin(m->bearing, 256)) {
            ChooseTurnState(m);
        } else if (r & 1) {
            // The lowest bit splits the 50 swing rolls evenly: 49 gives attack 0 and 48 gives
            // attack 1.
            ChooseAttack(m, 0, 3, m->enemy->state);
        } else {
            ChooseAttack(m, 1, 4, m->enemy->state);
        }
    } else if (r < 75) {
        ApproachTo200(m);
    } else {
        StrafeWide(m);
    }
}

// The values are positional, so a field added to OpponentFamily shifts everything after it. The
// last slot is the cancel hook, null here and filled by the striker, whose drop needs undoing.
static const OpponentFamily SwingingThrower = {
    0, 256, 128, 81920, 0x10000, 128, 36, 362, {16, -1}, 0x6000, SwingingAttack, SwingingDecide, &SwingingSpells,
    nullptr,
};

void SwingingThrowerEnemy(ObjectRecord *enemy) { RunOpponent(enemy, &SwingingThrower); }

// --- The leaping caster ----------------------------------------------------------------------------

enum : int32_t { CASTER_LEAP_PUSH = 0x30000, CASTER_LEAP_RISE = 0x18000 };
enum { HELD_LEAP_FRAME = 7, CALL_ENTRY = 8, SHORT_THROW_ENTRY = 18, RISING_ENTRY = 14 };
static const AttackShape CasterLeapShape = {0, 0, 60, 150, 0, 150};
static const uint16_t LeapingCasterSpellList[] = {4, 26};
static const OpponentSpells LeapingCasterSpells = {LeapingCasterSpellList, 2, 7, 14};

static void LeapingCasterAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        // The leap is chosen with state 2, and LeapStep owns every pass until state reaches 0.
        // After that the airborne flag and the sign of vy tell rise, fall and landing apart.
        if (e->state != 0) {
            LeapStep(m, CASTER_LEAP_PUSH, CASTER_LEAP_RISE);
        } else if (!(e->flags & OBJ_AIRBORNE)) {
            OpponentHit(e, &CasterLeapShape, 16, HIT_PLAIN);
            EndWithAnimation(e);
        } else if (e->vy >= 0) {   // rising: held at frame 7 at most
            if (e->frame > HELD_LEAP_FRAME) e->frame = HELD_LEAP_FRAME;
            OpponentHit(e, &CasterLeapShape, 16, HIT_PLAIN);
        } else if (e->frame <= HELD_LEAP_FRAME) {
            // In the fall the pose is no longer held, so the hit lapses once the animation passes
            // frame 7. It returns on the ground and lasts until the attack ends.
            OpponentHit(e, &CasterLeapShape, 16, HIT_PLAIN);
        }
        break;
    case 1:   // the call; the AI timer is the sub-state
        if (e->aiTimer == 2) {
            if (e->frame == 12) {
                SpawnCheckedMapListEffect(e, CALL_ENTRY, 255, NO_COLUMN);
                QueueSoundCue(CallCues, &e->x);
            }
            if (e->flags & OBJ_ANIMATION_DONE) {
                // Here aiTimer is the phase, so the wait is kept in state: 20 is lowered once a
                // pass and reaches 0 on the twentieth, when OBJ_ACTING is cleared.
                e->state = 20;
                e->aiTimer = 1;
            }
        } else if (--e->state <= 0) {
            e->flags &= ~OBJ_ACTING;
            e->aiTimer = 0;
        }
        break;
    case 2:
        if (e->state != 1) {
            CountDownToEnd(e);
        } else if (e->flags & OBJ_ANIMATION_DONE) {
            // Unlike the swinging thrower's, this throw leaves at the end of the animation, so the
            // release and the start of the 20-frame wait fall on the same pass.
            ThrowFromPoint(e, SHORT_THROW_ENTRY, 4, false);
            e->state = 0;
            e->aiTimer = 20;
            QueueSoundCue(ShortThrowCues, &e->x);
        }
        break;
    case 3:
        if (e->state != 1) {
            CountDownToEnd(e);
            break;
        }
        if (e->frame == 10) QueueSoundCue(ThreeRisingCues, &e->x);
        if (e->flags & OBJ_ANIMATION_DONE) {
            int32_t kept[2] = {e->work68, e->work72};
            // The two words carry the effect's settings during the spawn and are put back right
            // after. The first is 2 to 8, a remainder of 0 to 6 plus 2.
            e->work68 = GameRandom() % 7 + 2, e->work72 = 15000;
            SpawnCheckedMapListEffect(e, RISING_ENTRY, 0, 2);
            e->work68 = kept[0], e->work72 = kept[1];
            e->state = 0;
            e->aiTimer = 10;
        }
        break;
    }
}

static void LeapingCasterDecide(Mover *m)
{
    int32_t r = m->roll;
    bool facing = FacingHalfTurn(m, 1023);
    if (m->planar > 299) {
        if (r < 40) {
            if (!facing) {
                ChooseTurnState(m);
            } else if (r % 3 == 0) {
                ChooseAttack(m, 1, 9, m->enemy->state);
                // Set after ChooseAttack so that the choice cannot overwrite it. Without the 2,
                // the call would start in its waiting branch and never reach the spawn.
                m->enemy->aiTimer = 2;
            } else {
                // Remainder 1 gives attack 2 with animation 5, and remainder 2 gives attack 3 with
                // animation 7. A roll of 10 leaves 1 and so throws. Both need state 1 to start in
                // their casting phase.
                ChooseAttack(m, r % 3 == 1 ? 2 : 3, r % 3 == 1 ? 5 : 7, 1);
            }
        } else if (r < 60) {
            ApproachTo200(m);
        } else if (r < 80) {
            if (facing) {
                ChooseSpell(m, 6);
            } else {
                ChooseTurnState(m);
            }
        } else if (r < 90) {
            StrafeWide(m);
        } else {
            IdleLong(m);
        }
    } else if (r < 50) {
        // The leap needs a narrower facing than the far attacks.
        if (FacingWithin(m->bearing, 256)) {
            ChooseAttack(m, 0, 3, 2);
        } else {
            ChooseTurnState(m);
        }
    } else if (r < 75) {
        ApproachTo200(m);
    } else {
        StrafeWide(m);
    }
}

static const OpponentFamily LeapingCaster = {
    0, 256, 128, 81920, 0x10000, 128, 0, 0, {-1, -1}, 0x6000, LeapingCasterAttack, LeapingCasterDecide,
    &LeapingCasterSpells, nullptr,
};

namespace Opponents {
void LeapingCasterEnemy(ObjectRecord *enemy) { RunOpponent(enemy, &LeapingCaster); }
}

// --- The vanishing striker -------------------------------------------------------------------------

enum : int32_t { DROP_RISE = 0x18000, DROP_HEIGHT = 800 << 12 };
enum { STRIKE_FRAME = 10, DROP_HELD_FRAME = 12, DROP_ENTRY = 5, VANISHED = 32 };
enum : uint32_t { DROP_FLAGS = OBJ_PROTECTED | OBJ_AIRBORNE };
static const AttackShape StrikeShape = {0, 50, 100, 200, 0, 200};
static const uint16_t StrikerSpellList[] = {10, 22, 21, 27};
static const OpponentSpells StrikerSpells = {StrikerSpellList, 4, 10, 18};

// The drop runs on aiTimer: 2 rises and shrinks out of sight, 1 falls and grows back, and 0 plays
// out the animation. The striker is protected from the first pass until the landing.
static void Drop(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiTimer) {
    case 2:
        if (!(e->flags & OBJ_AIRBORNE)) {   // its first frame
            // With gravity at 0 the rise keeps its speed. Setting OBJ_AIRBORNE below also marks
            // this setup as done, so the next pass goes on to the shrinking.
            e->gravity = 0;
            e->vy += DROP_RISE;
            e->flags |= DROP_FLAGS;
            QueueSoundCue(DropStartCues, &e->x);
            break;
        }
        e->scaleX -= e->scaleX >> 2;
        e->scaleZ -= e->scaleZ >> 2;
        // Taking off a quarter by shift never reaches 0, because 3 >> 2 is 0, so a threshold ends
        // the shrink. From 4096 the scale runs down to 43, 33 and then 25, under 32 on the
        // eighteenth step.
        if (e->scaleX < VANISHED) {
            e->scaleX = e->scaleZ = 0;
            e->y = e->floor2Height + DROP_HEIGHT;
            // The leftover rise speed is cleared and gravity restored together, so the fall starts
            // from rest at the new height.
            e->vy = 0;
            e->gravity = OPPONENT_GRAVITY;
            e->aiTimer = 1;
        }
        break;
    case 1:
        // Each pass closes a quarter of the gap to full size: 0, 1024, 1792 and so on.
        e->scaleX += (4096 - e->scaleX) >> 2;
        e->scaleZ += (4096 - e->scaleZ) >> 2;
        if (e->flags & OBJ_AIRBORNE) {
            // The pose waits at frame 12 however long the fall lasts, which leaves the later
            // frames for after the landing.
            if (e->frame > DROP_HELD_FRAME) e->frame = DROP_HELD_FRAME;
        } else {
            SpawnCheckedMapListEffect(e, DROP_ENTRY, 255, NO_COLUMN);
            e->aiTimer = 0;
            e->flags &= ~OBJ_PROTECTED;
            QueueSoundCue(DropLandingCues, &e->x);
        }
        break;
    default:
        EndWithAnimation(e);
        break;
    }
}

// States 4 and 5: a spawn on frame 9, then a wait of `wait` frames.
static void SpawnAndWait(ObjectRecord *e, int entry, int16_t wait)
{
    // Phase 2 has to come from the decide table. As in the leaping caster's call, aiTimer holds
    // the phase and state then counts the wait.
    if (e->aiTimer == 2) {
        if (e->frame == 9) SpawnCheckedMapListEffect(e, entry, 255, NO_COLUMN);
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->state = wait;
            e->aiTimer = 1;
        }
    } else if (--e->state <= 0) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

// Attacks 0 to 2 finish with their animation and ignore aiTimer; 3 to 5 use it as their phase and
// need it to start at 2.
static void StrikerAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        if (e->frame == STRIKE_FRAME) PlaySoundAtRecord(e, 60, 1024, VOLUME);
        if (e->frame >= STRIKE_FRAME) OpponentHit(e, &StrikeShape, 16, HIT_ONE | HIT_HALVED | HIT_KNOCK_BACK | HIT_SLOWS);
        EndWithAnimation(e);
        break;
    case 1:
        if (e->frame == 8) {
            SpawnCheckedMapListEffect(e, 3, 255, NO_COLUMN);
            PlaySoundAtRecord(e, 37, 1789, VOLUME);
        }
        EndWithAnimation(e);
        break;
    case 2:
        if (e->frame == 9) {
            SpawnCheckedMapListEffect(e, 4, 255, NO_COLUMN);
            QueueSoundCue(DoubleCues, &e->x);
        }
        EndWithAnimation(e);
        break;
    case 3:
        Drop(m);
        break;
    case 4:
        SpawnAndWait(e, 6, 20);
        break;
    case 5:
        SpawnAndWait(e, 7, 42);
        break;
    }
}

// A drop cut short by a status must not leave the striker unseen,
// protected or, before its fall, weightless.
static void StrikerCancelled(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Only the drop changes scale, protection and gravity, so the other attacks have nothing to
    // undo.
    if (e->aiState != 3) return;
    e->scaleX = e->scaleZ = 4096;
    e->flags &= ~OBJ_PROTECTED;
    // In phase 1 gravity is already back, having been restored at the move to the drop height.
    if (e->aiTimer == 2) e->gravity = OPPONENT_GRAVITY;
}

static void StrikerDecide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (m->planar >= 800) {
        ChooseWalkerState(m, 2, 30, 200);
    } else if (m->planar >= 400) {
        // The middle band draws afresh instead of using m->roll: 45 in 100 go to a spell, or a
        // turn when not facing, and the rest approach to 400.
        if ((int32_t)(GameRandom() % 100) >= 45) {
            ChooseWalkerState(m, 2, 30, 400);
        } else if (FacingWithin(m->bearing, 256)) {
            ChooseSpell(m, 9);
        } else {
            ChooseTurnState(m);
        }
    } else if (m->roll < 60) {
        static const struct {
            uint8_t state;
            int16_t animation;
            uint8_t timer;
        } attacks[6] = {{0, 3, 0}, {1, 4, 0}, {2, 5, 0}, {3, 8, 2}, {4, 6, 2}, {5, 6, 2}};
        // The roll is below 60 here, so the index stays within 0 to 5. A roll of 37 picks row 3:
        // the drop, animation 8, aiTimer 2.
        const auto &a = attacks[m->roll / 10];
        ChooseAttack(m, a.state, a.animation, e->state);
        // Written after ChooseAttack, for the same reason as in the leaping caster's call.
        e->aiTimer = a.timer;
        e->work92 = 0;
    } else if (m->roll < 70) {
        ChooseTurnState(m);
    } else {
        ChooseWalkerState(m, 2, 30, 400);
    }
}

static const OpponentFamily VanishingStriker = {
    1, 256, 256, 81920, 0, 0, 0, 0, {-1, -1}, 0, StrikerAttack, StrikerDecide, &StrikerSpells, StrikerCancelled,
};

void VanishingStrikerEnemy(ObjectRecord *enemy) { RunOpponent(enemy, &VanishingStriker); }

// --- The hovering caster ---------------------------------------------------------------------------

enum : int32_t { HOVER_HEIGHT = 200 << 12, DIVE_PUSH = 0x28000, DIVE_SPEED = 20480, HOVER_STRAFE = 0x4000 };
enum { STREAM_LIST_ENTRY = 7, DIVE_FRAME = 7 };
static const AttackShape DiveShape = {0, 30, 50, 120, 0, 90};
static const uint16_t HoveringSpellList[] = {16, 24, 28, 267, 279};
static const OpponentSpells HoveringSpells = {HoveringSpellList, 5, 6, 23};

// A state is over when aiTimer reaches 0. Idling and approaching count down but are cut to 0 once
// the target is within 299; turning has no countdown and ends when TurnBy returns true.
static void HoveringState(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        SetAnimation(e, 0);
        if (m->distance > 299) {
            CountDownTimer(e);
            DecaySpeed(e);
        } else {
            e->aiTimer = 0;
        }
        break;
    case 1:
        SetAnimation(e, 0);
        if (TurnBy(e, m->angle, 128)) e->aiTimer = 0;
        DecaySpeed(e);
        break;
    case 2:
        SetAnimation(e, 1);
        if (m->distance > 299) {
            CountDownTimer(e);
            TurnBy(e, m->angle, 128);
            ApproachSpeed(e, 0x10000);
        } else {
            e->aiTimer = 0;
        }
        break;
    case 3:
        SetAnimation(e, 0);
        CountDownTimer(e);
        // `state` holds the strafe angle. The sine is scaled by 4096, so the shift brings the
        // product back to at most 0x4000, 4 units at 12 fraction bits; the product itself, at most
        // 4096 * 0x4000, fits in 32 bits.
        e->x += rsin(e->state) * HOVER_STRAFE >> 12;
        e->z += rcos(e->state) * HOVER_STRAFE >> 12;
        TurnBy(e, m->angle, 128);
        break;
    }
}

// A pool-3 stream piece of the map's third list, its mode in the bob phase.
static void StreamPiece(ObjectRecord *e, int16_t mode)
{
    int32_t type = MapEffectType(3, STREAM_LIST_ENTRY);
    // A negative type means there is nothing to spawn, and leaving here keeps work20 untouched.
    if (type < 0) return;
    int16_t phase = e->work20;
    // The piece gets its mode through the caster's own work20, so the bob phase is put back after
    // the spawn or the hover would jump.
    e->work20 = mode;
    SpawnPool3Object(e, &e->x, nullptr, type, 0, 3);
    e->work20 = phase;
}

static void HoveringAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Attacks 1 to 4 cast in state 1 and then only count down. Attack 0 is left out because it has
    // its own use for the other state value.
    if (e->aiState != 0 && e->state != 1) {
        CountDownToEnd(e);
        return;
    }
    bool done = (e->flags & OBJ_ANIMATION_DONE) != 0;
    switch (e->aiState) {
    case 0:   // the dive
        if (e->state == 1) {
            e->work92 = 0;
            TurnBy(e, m->angle, 128);
            if (e->frame == DIVE_FRAME) {
                Impulse(e, e->rotY, DIVE_PUSH);
                e->work92 = DIVE_SPEED;
                e->state = 0;
            }
            break;
        }
        {
            int32_t h = PlanarSpeed(e);
            // Ending takes both a finished animation and a planar speed of 8 or less, while the
            // hit below needs a speed of at least 3.
            if (done && h <= 8) e->flags &= ~OBJ_ACTING;
            if (h >= 3) {
                TurnBy(e, m->angle, 40);
                OpponentHit(e, &DiveShape, 16, HIT_PLAIN);
            }
        }
        return;
    case 1:
        if (!done) return;
        {
            // The effect is spawned while the record carries the point's words as velocity and no
            // gravity. Restoring all four values afterwards keeps the caster's own motion
            // unchanged.
            int32_t kept[3] = {e->vx, e->vy, e->vz}, speed[3];
            int16_t gravity = e->gravity;
            KindPointWords(e, 0, speed);
            e->vx = speed[0], e->vy = speed[1], e->vz = speed[2];
            e->gravity = 0;
            SpawnCheckedMapListEffect(e, 11, 255, NO_COLUMN);
            e->vx = kept[0], e->vy = kept[1], e->vz = kept[2];
            e->gravity = gravity;
        }
        e->aiTimer = 10;
        break;
    case 2:
        if (e->frame == 12) QueueSoundCue(HoverPulseCues, &e->x);
        if (!done) return;
        e->work68 = GameRandom() & 1, e->work72 = 15000;
        SpawnCheckedMapListEffect(e, 14, 0, 2);
        e->aiTimer = 10;
        break;
    case 3:
        if (e->frame == 1) QueueSoundCue(StreamCues, &e->x);
        // Pieces leave on odd animation frames in mode 0, and one last piece in mode 2 closes the
        // stream when the animation is done.
        if (e->frame & 1) StreamPiece(e, 0);
        if (!done) return;
        StreamPiece(e, 2);
        e->aiTimer = 15;
        break;
    case 4:
        if (!done) return;
        SpawnCheckedMapListEffect(e, 22, 0, 2);
        e->aiTimer = 10;
        break;
    }
    // For attacks 1 to 4 this ends the casting phase, so from the next pass the guard at the top
    // runs down the aiTimer just set.
    e->state = 0;
}

// The flying frame takes a callback for its spell step, so this wrapper supplies the spell table
// that the walkers' families name directly.
static void HoveringCast(Mover *m) { OpponentSpellStep(m, &HoveringSpells); }

static void HoveringDecide(Mover *m)
{
    int32_t r = GameRandom() % 100;
    bool facing = FacingWithin(m->bearing, 256);
    if (m->planar > 299) {
        if (r < 30) {
            if (!facing) {
                ChooseTurnState(m);
            } else if (r % 5 == 0) {
                ChooseSpell(m, 5);
            } else {
                // Rolls 0 to 29 split evenly by remainder, six each: 0 is the spell and 1 to 4 are
                // the attack numbers. A roll of 17 leaves 2, so attack 2 with animation 6.
                ChooseAttack(m, (uint8_t)(r % 5), r % 5 == 1 ? 3 : 6, 1);
            }
        } else if (r < 90) {
            ChooseWalkerState(m, 2, GameRandom() % 10 + 20, m->enemy->state);
        } else {
            int32_t timer = GameRandom() % 10 + 10;
            ChooseStrafe(m, timer, StrafeSpread(-1536));
        }
    } else if (r < 60) {
        if (facing) {
            ChooseAttack(m, 0, 3, 1);
        } else {
            ChooseTurnState(m);
        }
    } else {
        int32_t timer = GameRandom() % 10 + 10;
        ChooseStrafe(m, timer, StrafeSpread(-1536));
    }
}

static const FlyerFamily HoveringCaster = {
    HoveringState, HoveringAttack, HoveringDecide, HOVER_HEIGHT, 64, false, true, false, false, false, nullptr, 0x28000,
    HoveringCast,
};

void HoveringCasterEnemy(ObjectRecord *enemy) { RunFlyer(enemy, &HoveringCaster); }
