// The two fighters of map set 16 that always act at full pressure: the
// charging fighter (a short swing, a leaping charge that throws the member
// it strikes) and the combo fighter (a double swing, a heavy swing that
// follows it up with a status).  Both have a call that plays a map sound
// and spawns the map set's pool-1 type 222.
#include "base/pools.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "maps/mapobjects/map_objects.h"

enum {
    SWING = 12, CHARGE = 13, HEAVY_SWING = 13, CALL = 14,
    CALL_SOUND = 44, CALL_TYPE = 222, CALL_HOLD = 20, SWING_REACH = 150,
    SHORT_SWING_FRAME = 12, SHORT_SWING_HIT_TIMER = 6, CHARGE_LEAP_FRAME = 6, CHARGE_TURN = 114,
    HEAVY_SWING_FRAME = 10, CHARGE_THROW_SHIFT = 11,
};
enum : int32_t { CHARGE_SPEED = 65536, CHARGE_LIFT = 0x1E000, CALL_VOLUME = 8192 };

static const AttackShape ChargeShape = {0, 0, 80, 100, 0, 100};

// What tells the two apart beside the frame's entries: the attack's
// animation, the call's pitch, and where the choice's rows start.
struct FullPressureFighter {
    FighterFamily family;
    int16_t attackAnimation, callPitch;
    int16_t nearApproachFrom, heavySwingFrom, callFrom, farCallEnd;
    FighterAction inFront;   // the middle band's low roll with the quarry in front
};

static const FullPressureFighter *Of(const Fighter *f) { return (const FullPressureFighter *)f->family; }

static void FullPressure(Fighter *f) { f->pressure = 64; }

// A landed swing: the hit timer, the hit flag, the kind's power scaled.
static void Swing(Fighter *f, ObjectRecord *member, uint16_t hitTimer, int scale)
{
    member->hitTimer = hitTimer;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, scale);
}

// The members search from a swing's hit frame on, but land only on it.
static ObjectRecord *SwingFrom(Fighter *f, int16_t frame)
{
    ObjectRecord *member = f->enemy->frame >= frame ? FighterSearch(f, &f->family->shape) : nullptr;
    return f->enemy->frame == frame ? member : nullptr;
}

// Wind up, leap along the bearing the quarry had at the start while
// turning toward it, and land.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        e->state = (int16_t)((e->rotY + f->angle) & 0xFFF);
        PlayAnimation(e, 5, 0, false);
        e->busy = 1;
        break;
    case 1:
        TurnToward(f, CHARGE_TURN);
        if (e->frame >= CHARGE_LEAP_FRAME) {
            e->work92 = CHARGE_SPEED;
            int32_t step = f->multiplier * CHARGE_SPEED >> 12;
            e->vx += step * rsin(e->state) >> 12;
            e->vz += step * rcos(e->state) >> 12;
            e->vy += CHARGE_LIFT;
            e->flags |= OBJ_AIRBORNE | OBJ_ACTING;
            e->busy = 2;
        }
        break;
    default:
        if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
        break;
    }
}

static void ChargingBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == SWING) {
        if (!(e->flags & OBJ_ACTING)) return;
        ObjectRecord *member = SwingFrom(f, SHORT_SWING_FRAME);
        if (member) Swing(f, member, SHORT_SWING_HIT_TIMER, QUARTER_POWER);
    } else if (e->aiState == CHARGE) {
        if (e->flags & OBJ_ACTING) ThrowingBlow(f, &ChargeShape, CHARGE_THROW_SHIFT);
    } else {
        BasicBlowCheck(f);
    }
}

// Swing twice: animation 3, then animation 5 from frame 11; given up
// when the quarry is over 150 units away.
static void DoubleSwing(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 3, 0, false);
        e->flags |= OBJ_ACTING;
        e->work92 = 0;
        e->busy = 1;
    } else if (e->flags & OBJ_ANIMATION_DONE) {
        if (e->busy == 1) {
            e->busy = 2;
            PlayAnimation(e, 5, 11, false);
        } else {
            e->aiTimer = 0;
        }
    }
    if (f->distance > SWING_REACH) e->aiTimer = 0;
}

// The heavy swing strikes only with an attack flag that a double swing
// left it.
static void DoubleSwingBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == SWING) {
        if (!(e->flags & OBJ_ACTING)) return;
        bool first = e->animation == 3 && e->frame == 12, second = e->animation == 5 && e->frame == 18;
        ObjectRecord *member = first || second ? FighterSearch(f, &f->family->shape) : nullptr;
        if (member) Swing(f, member, first ? 2 : 16, QUARTER_POWER);
    } else if (e->aiState == HEAVY_SWING) {
        if (!(e->flags & OBJ_ACTING)) return;
        ObjectRecord *member = SwingFrom(f, HEAVY_SWING_FRAME);
        if (!member) return;
        member->hitTimer = 16;
        member->flags |= OBJ_HIT;
        ResolveScaled(f, member, HALF_POWER);
        EnemyTryHit(STATUS_BIT07, e, member, 0);
        PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    } else {
        BasicBlowCheck(f);
    }
}

// A special's animation played once from frame 0, standing; `acting`
// sets the attack flag.  Then the AI timer ends at its end (or, for the
// short swing, beyond 150 units).
static void OneSwing(Fighter *f, int16_t animation, bool acting)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, animation, 0, false);
        if (acting) e->flags |= OBJ_ACTING;
        e->work92 = 0;
        e->busy = 1;
        return;
    }
    if ((e->flags & OBJ_ANIMATION_DONE) || (acting && f->distance > SWING_REACH)) e->aiTimer = 0;
}

// Animation 6 once; at its end the map's call sound and the pool-1 type
// 222, then 20 frames of standing.
static void Call(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->work92 = 0;
    if (e->busy == 0) {
        PlayAnimation(e, 6, 0, false);
        e->busy = 1;
    } else if (e->busy == 1) {
        if (e->flags & OBJ_ANIMATION_DONE) {
            PlayMapSoundPlain(CALL_SOUND, Of(f)->callPitch, CALL_VOLUME);
            SpawnPool1Object(e, CALL_TYPE, 0, -1);
            e->busy = 2;
            e->aiTimer = CALL_HOLD;
        }
    } else {
        CountDown(e);
    }
}

// The attack ends in a wait.
static void Attack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1 && (e->flags & OBJ_ANIMATION_DONE)) {
        e->aiState = FIGHTER_WAIT;
        e->flags &= ~OBJ_ACTING;
    }
    if (e->busy == 0) {
        e->busy = 1;
        e->flags &= ~OBJ_ANIMATION_LOOPS;
    }
}

static bool ChargingAction(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_ATTACK: Attack(f); return true;
    case SWING: OneSwing(f, 3, true); return true;
    case CHARGE: Charge(f); return true;
    case CALL: Call(f); return true;
    }
    return false;
}

static bool ComboAction(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_ATTACK: Attack(f); return true;
    case SWING: DoubleSwing(f); return true;
    case HEAVY_SWING: OneSwing(f, 7, false); return true;
    case CALL: Call(f); return true;
    }
    return false;
}

static void ChooseOwnAttack(Fighter *f)
{
    ChooseAttack(f);
    f->enemy->animation = Of(f)->attackAnimation;
}

// Far: approaches, a strafe at 30-39, the call with the quarry on line
// (the cone alone) from 60 to below `callEnd`, a jump from there.
static void ChooseFarCall(Fighter *f, int callEnd)
{
    int32_t r = f->roll;
    if (r >= 30 && r < 40) {
        ChooseStrafe(f);
    } else if (r >= 60 && r < callEnd && WithinCone(f, 256)) {
        ChooseState(f, CALL);
    } else if (r < callEnd) {
        ChooseApproach(f, 100);
    } else {
        ChooseJump(f);
    }
}

// The specials leave the attack flag set; each choice drops it.
static bool DropBlow(Fighter *f)
{
    bool acting = f->enemy->flags & OBJ_ACTING;
    f->enemy->flags &= ~OBJ_ACTING;
    return acting;
}

// The heavy swing keeps the flag a double swing left, so that it strikes
// only right after one.  Off line near is the engaged test at full
// pressure (its draw made).
static void Choose(Fighter *f, int band)
{
    const FullPressureFighter *fighter = Of(f);
    bool acting = DropBlow(f);
    int32_t r = f->roll;
    if (band == FIGHTER_NEAR) {
        if (r >= fighter->nearApproachFrom) {
            ChooseApproach(f, 80);
        } else if (!Engaged(f)) {
            ChooseTurn(f);
        } else if (r >= fighter->heavySwingFrom) {
            ChooseState(f, HEAVY_SWING);
            if (acting) f->enemy->flags |= OBJ_ACTING;
        } else if (r >= 30) {
            ChooseState(f, SWING);
        } else {
            ChooseOwnAttack(f);
        }
    } else if (band == FIGHTER_MIDDLE) {
        if (r < 20) {
            if (InFront(f)) {
                fighter->inFront(f);
            } else {
                ChooseTurn(f);
            }
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseJump(f);
        } else if (r < fighter->callFrom) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, CALL);
        }
    } else {
        ChooseFarCall(f, fighter->farCallEnd);
    }
}

static void ChooseCharge(Fighter *f) { ChooseState(f, CHARGE); }
static void ChooseCloser(Fighter *f) { ChooseApproach(f, 80); }

static const FullPressureFighter Charging = {{
    3, {0, 30, 50, 100, 0, 100}, 11, 200, {0, 192}, {0, 256}, {0, 114}, 0xA000, 0x7000, 0x5000, 4,
    0, 0, 0, 100, false, ChargingBlow, ChargingAction, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, false, 0, false, nullptr, nullptr, nullptr, nullptr, nullptr,
    false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false, 0, false,
    0, false, false, 0, nullptr, false, false, nullptr, false, nullptr, nullptr, nullptr,
    FullPressure, nullptr, nullptr, nullptr, 45056,
}, 7, 1024, 50, 100, 85, 70, ChooseCharge};

static const FullPressureFighter Combo = {{
    3, {0, 30, 50, 100, 0, 100}, 11, 200, {0, 192}, {0, 256}, {0, 114}, 0xE000, 0xE000, 0xC000, 4,
    0, 0, 0, 100, false, DoubleSwingBlow, ComboAction, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, false, 0, false, nullptr, nullptr, nullptr, nullptr, nullptr,
    false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false, 0, false,
    0, false, false, 0, nullptr, false, false, nullptr, false, nullptr, nullptr, nullptr,
    FullPressure, nullptr, nullptr, nullptr, 69632,
}, 3, 1280, 75, 60, 100, 65, ChooseCloser};

void ChargingFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &Charging.family); }
void ComboFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &Combo.family); }
