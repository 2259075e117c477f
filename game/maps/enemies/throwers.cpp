// The throwers of area 10 (map set 23): the volley thrower, which slams
// close by and launches volleys from afar, and the leaping thrower, which
// leaps at its quarry and throws from afar; both on the opponent frame.
#include "console/geometry.h"
#include "field/sound_cues.h"
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/opponents.h"

// Two enemies share one scheme: a constant OpponentFamily names an attack and a decide routine,
// and RunOpponent is called with it. The decide routine weighs planar distance, roll and facing,
// then picks an attack, a strafe or a walker state. The attack routine switches on aiState for the
// kind of attack and on state for the step within it. A throw stays in state 1 until its animation
// is done, then drops to state 0, where CountDownToEnd takes over.
enum { VOLUME = OPPONENT_CUE_VOLUME };

// --- The volley thrower ----------------------------------------------------------------------------

enum { SLAM_ENTRY = 25, VOLLEY_ENTRY = 11, VOLLEY_GRAVITY = 2 };
static const int VolleyEntries[3] = {16, 12, 17};

static void VolleyAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:   // the slam
        if (e->frame == 7 || e->frame == 22) SpawnCheckedMapListEffect(e, SLAM_ENTRY, 0, 4);
        EndWithAnimation(e);
        // Cleared on each frame of the slam, so a speed left over from walking does not linger in
        // work92.
        e->work92 = 0;
        break;
    case 1:   // the lobbed volley: launched at kind point 2
        if (e->state != 1) {
            CountDownToEnd(e);
        } else if (e->flags & OBJ_ANIMATION_DONE) {
            // The spawn call gets only the record, so the launch velocity and gravity are lent to
            // the thrower's own fields. They must be put back right after the spawn, or the
            // thrower itself would move off at the volley's speed.
            int32_t kept[3] = {e->vx, e->vy, e->vz}, speed[3];
            int16_t gravity = e->gravity;
            KindPointWords(e, 2, speed);
            e->vx = speed[0], e->vy = speed[1], e->vz = speed[2];
            e->gravity = VOLLEY_GRAVITY;
            SpawnCheckedMapListEffect(e, VOLLEY_ENTRY, 255, -1);
            e->vx = kept[0], e->vy = kept[1], e->vz = kept[2];
            e->gravity = gravity;
            // Leaving state 1 also keeps the volley from launching again while the animation-done
            // flag stays set.
            e->state = 0;
            e->aiTimer = 40;
        }
        break;
    case 2:   // one of three throws from kind point 0
        if (e->state != 1) {
            CountDownToEnd(e);
        } else if (e->flags & OBJ_ANIMATION_DONE) {
            int entry = VolleyEntries[GameRandom() % 3];
            WorkWordsAtPoint(e, 0);
            SpawnCheckedMapListEffect(e, entry, 0, 3);
            e->state = 0;
            e->aiTimer = 10;
        }
        break;
    }
}

static void VolleyDecide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = m->roll;
    if (m->planar >= OPPONENT_CLOSE) {
        if (r < 45) {
            // A thrower that is not facing its quarry turns first and attacks on a later decision.
            if (!FacingHalfTurn(m, 1024)) {
                // The parity of the same roll picks the attack, without a new draw: 31 gives the
                // lobbed volley, 30 one of the three throws.
                ChooseTurnState(m);
            } else if (r & 1) {
                ChooseAttack(m, 1, 5, 1);
            } else {
                ChooseAttack(m, 2, 4, 1);
            }
        } else if (r < 70) {
            int32_t timer = GameRandom() % 10 + 10;
            ChooseStrafe(m, timer, StrafeSpread(-1536));
        } else if (r < 90) {
            ChooseWalkerState(m, 2, GameRandom() % 10 + 10, 100);
        } else {
            // Passing e->state leaves the state word as it was.
            ChooseWalkerState(m, 0, GameRandom() % 10 + 10, e->state);
        }
    } else if (r < 50) {
        if (FacingWithin(m->bearing, 256)) {
            ChooseAttack(m, 0, 3, e->state);
        } else {
            ChooseTurnState(m);
        }
    } else if (r < 75) {
        ChooseWalkerState(m, 2, GameRandom() % 10 + 10, 100);
    } else {
        int32_t timer = GameRandom() % 10 + 10;
        ChooseStrafe(m, timer, StrafeSpread(512));
    }
}

// Constant and shared by all volley throwers, so anything that belongs to one enemy has to live in
// its ObjectRecord.
static const OpponentFamily VolleyThrower = {
    0, 128, 128, 0x12000, 0xE000, 128, 66, 0, {1, 20}, OPPONENT_GRAVITY, VolleyAttack, VolleyDecide, nullptr, nullptr,
};

void VolleyThrowerEnemy(ObjectRecord *enemy) { RunOpponent(enemy, &VolleyThrower); }

// --- The leaping thrower ---------------------------------------------------------------------------

enum : int32_t { LEAP_PUSH = 0x3C000, LEAP_RISE = 0x32000 };
enum { LEAP_HIT_TIMER = 16, BOLT_ENTRY = 14, FAN_FRAME = 16, FAN_TILT = 3840, FAN_SPEED = 70 };
static const AttackShape LeapShape = {0, 80, 70, 150, 200, 150};

const SoundCue LeapingCallCues[] = {{18, 1, 1, 0, 341, VOLUME}, {63, 0, 1, 0, 512, VOLUME}};
// QueueSoundCue is given no row count. The second field is 1 in each row but the last, here as in
// the call's cues, so keep that pattern when adding or reordering rows.
const SoundCue LeapingFanCues[] = {
    {38, 1, 1, 0, 894, VOLUME}, {19, 1, 1, 0, 597, VOLUME}, {31, 1, 1, 0, 979, VOLUME},
    {35, 1, 1, 0, 512, VOLUME}, {35, 1, 1, 0, 597, VOLUME}, {35, 0, 1, 0, 682, VOLUME},
};

// The leap's three sub-states: slowing to the spring on frame 5, the
// spring, and the flight that strikes every member in the shape.
void LeapStep(Mover *m, int32_t push, int32_t rise)
{
    ObjectRecord *e = m->enemy;
    switch (e->state) {
    case 2:
        // Takes a quarter off the speed each frame: 4096, 3072, 2304. The shift leaves a remainder
        // of up to 3, which the spring clears.
        e->work92 -= e->work92 >> 2;
        TurnBy(e, m->angle, 64);
        if (e->frame == 5) e->state = 1;
        break;
    case 1:
        // The push follows rotY as the slowing frames left it. State drops to 0 in the same step,
        // so the impulse is given once.
        Impulse(e, e->rotY, push);
        e->vy = rise;
        e->flags |= OBJ_AIRBORNE;
        e->state = 0;
        e->work92 = 0;
        break;
    }
}

static void LeapingAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        if (e->state != 0) {
            LeapStep(m, LEAP_PUSH, LEAP_RISE);
            break;
        }
        // The leap needs both the finished animation and the landing, whichever comes last. The
        // hit test below still runs in the frame that ends it.
        if ((e->flags & OBJ_ANIMATION_DONE) && !(e->flags & OBJ_AIRBORNE)) e->flags &= ~OBJ_ACTING;
        OpponentHit(e, &LeapShape, LEAP_HIT_TIMER, HIT_KNOCK_BACK);
        break;
    case 1:   // the call and the bolt
        if (e->state != 1) {
            CountDownToEnd(e);
            break;
        }
        if (e->frame == 5) QueueSoundCue(LeapingCallCues, &e->x);
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->work68 = 11, e->work72 = 20000;
            SpawnCheckedMapListEffect(e, BOLT_ENTRY, 0, 2);
            e->state = 0;
            e->aiTimer = 10;
        }
        break;
    case 2:   // the fan of three
        if (e->state != 1) {
            CountDownToEnd(e);
            break;
        }
        // Tested before the fan but without leaving the case, so a fan due in the frame where the
        // animation ends is still thrown.
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->aiTimer = 1;
            e->state = 0;
        }
        if (e->frame == FAN_FRAME) {
            static const struct {
                int16_t gravity;
                int point, entry, column;
            } fan[3] = {{-256, 0, 13, 2}, {0, 1, 21, 3}, {256, 2, 20, 1}};
            for (const auto &f : fan) {
                // The work words are refilled for each throw, so this has to stay inside the loop,
                // just before its launch.
                WorkWordsAtPoint(e, f.point);
                SpawnLaunched(e, f.entry, 0, f.column, {f.gravity, FAN_TILT, FAN_SPEED});
            }
            QueueSoundCue(LeapingFanCues, &e->x);
        }
        break;
    }
}

static void LeapingStrafe(Mover *m)
{
    // Drawn in a statement of its own, which fixes the order of the two random draws.
    int32_t timer = GameRandom() % 10 + 20;
    int32_t p = m->pressure;
    // The spread widens with pressure but stays centred on 2048, half a turn. Pressure 0 gives
    // 1024 to 3071; pressure 128 gives 0 to 4095, the full circle.
    ChooseStrafe(m, timer, (int32_t)(GameRandom() % ((p + 128) * 16)) - 8 * p + 1024);
}

static void LeapingDecide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = m->roll;
    bool facing = FacingHalfTurn(m, 1023);
    if (m->planar > 299) {
        if (r < 30) {
            if (facing) {
                // State 2 enters LeapStep at its slowing step; work92 is cleared so that the leap
                // starts from a standstill.
                ChooseAttack(m, 0, 3, 2);
                e->work92 = 0;
            } else {
                ChooseTurnState(m);
            }
        } else if (r < 50) {
            // The bolt is chosen without a facing test, unlike the leap and the fan.
            ChooseAttack(m, 1, 5, 1);
        } else if (r < 70) {
            if (facing) {
                ChooseAttack(m, 2, 6, 1);
            } else {
                ChooseWalkerState(m, 2, GameRandom() % 10 + 20, 200);
            }
        } else if (r < 90) {
            LeapingStrafe(m);
        } else {
            ChooseWalkerState(m, 0, GameRandom() % 10 + 20, e->state);
        }
    } else if (r < 50) {
        // Close by, the leap asks for a much tighter aim than from afar: 256 instead of 1023.
        if (FacingWithin(m->bearing, 256)) {
            ChooseAttack(m, 0, 3, 2);
            e->work92 = 0;
        } else {
            ChooseTurnState(m);
        }
    } else if (r < 75) {
        ChooseWalkerState(m, 2, GameRandom() % 10 + 20, 200);
    } else {
        LeapingStrafe(m);
    }
}

static const OpponentFamily LeapingThrower = {
    0, 128, 128, 81920, 0x10000, 96, 53, 0, {6, 18}, OPPONENT_GRAVITY, LeapingAttack, LeapingDecide, nullptr, nullptr,
};

void LeapingThrowerEnemy(ObjectRecord *enemy) { RunOpponent(enemy, &LeapingThrower); }
