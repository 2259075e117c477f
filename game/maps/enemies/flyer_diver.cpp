// The hovering diver of area 6: a flyer over the floor of its quarry that
// dives at it (a dive may leave a status), launches two kinds of map-list
// effects and casts.
#include "console/geometry.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "field/grid_queries.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Supplies the state, attack, cast and decision callbacks that RunFlyer drives through the Diver
// table at the end. Decide runs once the AI timer is out and picks a movement state, a spell, or
// an attack begun by Start; an attack then runs frame by frame until it clears OBJ_ACTING. aiState
// holds a movement state or an attack number, depending on that flag, and `state` is a heading
// while strafing but a step during an attack, so a new action must set the ones it reads.
enum { DIVE = 0, LAUNCH_POINT = 1, LAUNCH_AT_QUARRY = 2, DIVE_FRAME = 10, POINT_ENTRY = 11, QUARRY_ENTRY = 15 };
enum { STATUS_ROW = 7, LAUNCH_GRAVITY = 2, STEP = 128, HIT_TIMER = 16 };
enum : int32_t { UNIT = 4096, DIVE_PUSH = 0x22000, DIVE_SPEED = 20480, STRAFE_STEP = 0x4000, APPROACH_SPEED = 0x10000 };

static const AttackShape DiveShape = {0, 30, 50, 120, 0, 90};
static const uint16_t Spells[4] = {12, 22, 512, 519};

static void State(Mover *m)
{
    ObjectRecord *e = m->enemy;
    SetAnimation(e, e->aiState == 2 ? 1 : 0);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, STEP); break;
    case 2: FlyerApproach(m, 300, STEP, APPROACH_SPEED); break;
    default:
        CountDownTimer(e);
        // Strafing shifts the position directly along the heading in `state`, 4 units a frame
        // (0x4000 / 4096), while the body goes on turning toward the quarry.
        e->x += rsin(e->state) * STRAFE_STEP >> 12;
        e->z += rcos(e->state) * STRAFE_STEP >> 12;
        TurnBy(e, m->angle, STEP);
        break;
    }
}

// A dive that lands may leave the member with status 00 or 02 (the row
// byte marks it as the diver's).
static void DiveHit(ObjectRecord *e, ObjectRecord *member)
{
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    ResolveAttack(e, member);
    // One roll settles both whether and which: 0 to 19 gives STATUS_BIT00, 20 to 39 STATUS_BIT02,
    // 40 to 99 neither.
    int32_t r = GameRandom() % 100;
    if (r < 40) {
        e->itemTable = STATUS_ROW;
        StatusEffectTable[r < 20 ? STATUS_BIT00 : STATUS_BIT02](e, member, 0);
    }
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
}

static void Dive(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Step 1 holds the diver back, turning toward the quarry, until frame 10 pushes it off along
    // its facing; step 0 is the flight, handled from the next frame on.
    if (e->state == 1) {
        e->work92 = 0;
        TurnBy(e, m->angle, STEP);
        if (e->frame == DIVE_FRAME) {
            Impulse(e, e->rotY, DIVE_PUSH);
            e->work92 = DIVE_SPEED;
            e->state = 0;
        }
        return;
    }
    int32_t h = PlanarSpeed(e);
    if ((e->flags & OBJ_ANIMATION_DONE) && h <= 8) e->flags &= ~OBJ_ACTING;
    // Below speed 3 the diver neither steers nor strikes, though the attack may still be waiting
    // for its animation to end.
    if (h < 3) return;
    TurnBy(e, m->angle, 40);
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(e, &at, &DiveShape, 0);
    if (member && FoundFlag) DiveHit(e, member);
}

// The launches spawn, at the animation's end, a list entry that takes the
// diver's gravity word of 2 and either its speed vector (the kind's point
// 0) or its quarry (in stoodOn); then the timer ends the attack.
static void Launch(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->state == 0) {
        CountDownTimer(e);
        if (e->aiTimer == 0) {
            e->work92 = 0;
            e->flags &= ~OBJ_ACTING;
        }
        return;
    }
    if (!(e->flags & OBJ_ANIMATION_DONE)) return;
    int16_t gravity = e->gravity;
    e->gravity = LAUNCH_GRAVITY;
    if (e->aiState == LAUNCH_POINT) {
        // The speed vector is only lent to the spawn and put back below; a kind without the point
        // lends zeros.
        int32_t vx = e->vx, vy = e->vy, vz = e->vz;
        const int16_t *point = GetEnemyKindPoint(e, 0);
        e->vx = point ? point[0] * UNIT : 0;
        e->vy = point ? point[1] * UNIT : 0;
        e->vz = point ? point[2] * UNIT : 0;
        SpawnCheckedMapListEffect(e, POINT_ENTRY, 255, -1);
        e->vx = vx, e->vy = vy, e->vz = vz;
    } else {
        e->stoodOn = e->parent;
        SpawnCheckedMapListEffect(e, QUARRY_ENTRY, 255, -1);
    }
    e->gravity = gravity;
    e->state = 0;
    e->aiTimer = 10;
}

static void Attack(Mover *m)
{
    if (m->enemy->aiState == DIVE) {
        Dive(m);
    } else {
        Launch(m);
    }
}

static void Cast(Mover *m)
{
    static const SpellCast DiverSpell = {0, 6, 29, {0, STEP}, Spells, 4};
    SpellSequence(m, &DiverSpell);
}

static void Start(ObjectRecord *e, uint8_t attack)
{
    PlayAnimationOnce(e, 3);
    e->aiState = attack;
    e->state = 1;
    e->flags |= OBJ_ACTING;
}

static void Decide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    bool facing = FacingWithin(m->bearing, 256);
    bool strafe = false;
    if (m->planar > 299) {
        if (r < 30) {
            if (!facing) {
                e->aiState = 1, e->aiTimer = 1;
            } else if (r % 3 == 0) {
                PlayAnimationOnce(e, 5);
                e->state = 3;
                e->flags |= OBJ_ANIMATION_LOOPS | MOVER_CASTING;
            } else {
                // Here r % 3 is 1 or 2, the two launch numbers; with 0 going to the spell, each of
                // the three gets 10 rolls in 100.
                Start(e, (uint8_t)(r % 3));
            }
        } else if (r < 80) {
            e->aiState = 2, e->aiTimer = (uint8_t)(GameRandom() % 10 + 20);
        } else {
            strafe = true;
        }
    } else if (r < 60) {
        if (facing) {
            Start(e, DIVE);
        } else {
            e->aiState = 1, e->aiTimer = 1;
        }
    } else {
        strafe = true;
    }
    if (strafe) {
        e->aiState = 3, e->aiTimer = (uint8_t)(GameRandom() % 10 + 10);
        // The heading lies up to 1536 (135 degrees) to either side of the quarry's, so a strafe
        // may drift back but not straight away.
        e->state = (int16_t)(e->rotY + m->bearing + GameRandom() % 3072 - 1536);
    }
}

static const FlyerFamily Diver = {State, Attack, Decide, 130 * UNIT, 32, false, true, false, false, false, nullptr, 0x28000, Cast};

void HoveringDiverEnemy(ObjectRecord *enemy) { RunFlyer(enemy, &Diver); }
