// The fighter frame: measurement, animation, blow, state, motion, landing,
// walls and the choice of a new action.
#include <string.h>
#include "console/geometry.h"
#include "field/collision.h"
#include "party/combat.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/positional_sound.h"

enum { GLOW_TYPE = 189, CHARGE_BYTE = 19 };
enum : uint32_t { LOOPS = OBJ_ANIMATION_LOOPS, DONE = OBJ_ANIMATION_DONE };

// --- Pieces ------------------------------------------------------------------------------------

int32_t Rate(const Fighter *f, PressureRate rate) { return rate.perPressure * f->pressure + rate.base; }

void TurnToward(Fighter *f, int32_t amount)
{
    f->enemy->rotY += (f->angle & 0xFFF) < 2048 ? amount : -amount;
}

bool OffLine(const Fighter *f) { return ((f->angle + 256) & 0xFFF) > 512; }

void PlayAnimation(ObjectRecord *enemy, int16_t animation, int16_t frame, bool loops)
{
    enemy->animation = animation;
    enemy->frame = frame;
    if (loops) {
        enemy->flags |= LOOPS;
    } else {
        enemy->flags &= ~LOOPS;
    }
}

void CountDown(ObjectRecord *enemy)
{
    if (enemy->aiTimer) enemy->aiTimer--;
}

bool HasPool1Child(const ObjectRecord *enemy)
{
    for (const ObjectRecord &r : Pool1Records) {
        if ((r.flags & OBJ_ACTIVE) && r.parent == enemy) return true;
    }
    return false;
}

void StrikeMember(Fighter *f, ObjectRecord *member, int scale)
{
    int16_t *power = f->kind ? &f->kind->derived[0] : nullptr;   // attack power, +0x30
    int16_t kept = power ? *power : 0;
    if (power && scale == THREE_QUARTERS) *power = (int16_t)(kept - (kept >> 2));
    if (power && scale == HALF_POWER) *power = (int16_t)(kept >> 1);
    ResolveAttack(f->enemy, member);
    if (power) *power = kept;
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
}

void BasicBlowCheck(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == f->family->hitFrame) {
        EnemyBlowHitStep(e, &f->family->shape);
    }
    if (e->flags & DONE) {
        if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// --- States ------------------------------------------------------------------------------------

static void Wait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 0, 0, true);
        e->busy = 1;
        e->work92 = 0;
    }
    if (f->distance < e->state) {
        e->aiTimer = 0;
    } else {
        e->work92 = 0;
        CountDown(e);
    }
}

static void Turn(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
    }
    int32_t window = f->family->turnWindow;
    if (((f->angle + window) & 0xFFF) <= 400) {
        e->aiTimer = 0;
    } else {
        TurnToward(f, Rate(f, f->family->turn));
    }
    e->work92 = 0;
}

static void Approach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        e->work92 = 144 * f->pressure + f->family->approachBase;
    }
    if (e->busy == 1) {
        if (f->distance < e->state) {
            e->aiTimer = 0;
            e->work92 = 0;
        } else {
            CountDown(e);
            if (OffLine(f)) TurnToward(f, Rate(f, f->family->approachTurn));
        }
    }
}

static void Strafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        CountDown(e);
        int32_t s = f->multiplier * (144 * f->pressure + f->family->strafeBase) >> 12;
        e->x += s * rsin(e->state) >> 12;
        e->z += s * rcos(e->state) >> 12;
        e->work92 = 0;
        if (OffLine(f)) TurnToward(f, Rate(f, f->family->strafeTurn));
    }
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
    }
}

static void Jump(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        if (e->flags & OBJ_AIRBORNE) {
            e->aiTimer = 0;
        } else {
            PlayAnimation(e, f->family->jumpAnimation, 0, false);
            int32_t v = (f->pressure + 256) * 64;
            int32_t step = f->multiplier * v >> 12;
            e->vx += step * rsin(e->state) >> 12;
            e->vz += step * rcos(e->state) >> 12;
            e->vy += 0x1E000;
            e->flags |= OBJ_AIRBORNE;
            e->busy = 1;
        }
    }
    if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
}

static void BackOff(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        if (f->distance < e->state) {
            e->aiTimer = 0;
        } else {
            CountDown(e);
        }
    }
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        e->work92 = 144 * f->pressure + f->family->backOffBase;
    }
}

static void Attack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1 && (e->flags & DONE)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
    if (e->busy == 0) {
        e->busy = 1;
        e->flags &= ~LOOPS;
    }
}

static void Cast(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const FighterFamily *family = f->family;
    switch (e->busy) {
    case 0: {
        if (HasPool1Child(e)) {   // one spell at a time
            e->aiTimer = 0;
            return;
        }
        if (e->flags & (FIGHTER_CASTING | OBJ_GUARD)) {
            e->flags &= ~(FIGHTER_CASTING | OBJ_GUARD);
            e->aiTimer = 0;
            return;
        }
        SpawnPool2Object(e, GLOW_TYPE, 0, -1);
        e->busy = 1;
        uint16_t code = family->spell(f);
        e->itemTable = (uint8_t)(code >> 8);
        e->itemEntry = (uint8_t)code;
        const ItemSpellRecord *spell = ItemSpellRecordAt(e->itemTable, e->itemEntry);
        e->state = spell ? ((const uint8_t *)spell)[CHARGE_BYTE] : 0;
        e->work92 = 0;
        PlayAnimation(e, family->castCharge, 0, true);
        e->flags |= FIGHTER_CASTING | OBJ_GUARD;
        break;
    }
    case 1:
        if (--e->state < 1) {
            e->busy = 2;
            PlayAnimation(e, family->castRelease, 0, false);
            e->flags &= ~OBJ_GUARD;
        }
        break;
    case 2:
        if (e->frame == family->castReleaseFrame) {
            CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
            e->busy = 3;
        }
        break;
    case 3:
        if (e->flags & DONE) {
            e->flags &= ~FIGHTER_CASTING;
            e->aiTimer = 0;
        }
        break;
    }
}

static void CommonState(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_WAIT: Wait(f); break;
    case FIGHTER_TURN: Turn(f); break;
    case FIGHTER_APPROACH: Approach(f); break;
    case FIGHTER_STRAFE: Strafe(f); break;
    case FIGHTER_JUMP: Jump(f); break;
    case FIGHTER_BACK_OFF: BackOff(f); break;
    case FIGHTER_CAST: if (f->family->spell) Cast(f); break;
    case FIGHTER_ATTACK: Attack(f); break;
    }
}

// --- Motion, landing and walls -------------------------------------------------------------------

// True when the fighter came down this frame (the wall step waits).
static bool Land(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->y <= e->floorHeight && !(e->collision & 0x8000)) {
        bool wasAirborne = e->flags & OBJ_AIRBORNE;
        e->y = e->floorHeight;
        e->vy = 0;
        e->flags &= ~OBJ_AIRBORNE;
        return wasAirborne;
    }
    if (!(e->flags & OBJ_AIRBORNE) && e->y > e->floorHeight) e->flags |= OBJ_AIRBORNE;
    return false;
}

static void MeetWall(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->collision & FIGHTER_WALLS)) return;
    if (e->flags & OBJ_AIRBORNE) {
        e->work92 = 0;
        e->vx = e->vz = 0;
        e->x = f->x, e->z = f->z;
        e->aiState = FIGHTER_WAIT;
        e->aiTimer = 40;
        e->busy = 0;
        e->scaleZ = 4096;
        return;
    }
    if (e->aiState != FIGHTER_BACK_OFF) {
        e->aiState = FIGHTER_BACK_OFF;
        e->busy = 0;
        e->state = 80;
        e->aiTimer = (uint8_t)(GameRandom() % 40 + 20);
    }
    e->flags &= ~OBJ_ACTING;
    e->x = f->x, e->y = f->y, e->z = f->z;
    e->face = f->face;
    memcpy(e->faceSlots, f->faceSlots, sizeof e->faceSlots);
    e->collision = f->collision;
    e->floorHeight = f->floorHeight, e->floor2Height = f->floor2Height;
    int32_t r = EnemyProbeSides(e, FIGHTER_WALLS);
    if (r == 0) r = GameRandom() % 2 ? 1 : -1;
    e->rotY += r * (f->pressure + 64);
}

// --- The choice ---------------------------------------------------------------------------------

bool WithinCone(const Fighter *f, int32_t half) { return ((f->angle + half) & 0xFFF) <= 2 * half; }

bool Engaged(Fighter *f)
{
    return WithinCone(f, 4 * f->composure + 256) && f->distance < GameRandom() % (2 * f->composure + 1) + 100;
}

bool InFront(const Fighter *f) { return ((f->angle + 1024) & 0xFFF) < 2048; }

bool SpecialChance(const Fighter *f) { return 100 - f->roll < (f->pressure >> 1) + 10; }

void ChooseState(Fighter *f, uint8_t state)
{
    f->enemy->aiState = state;
    f->enemy->aiTimer = 1;
    f->enemy->busy = 0;
}

void ChooseTurn(Fighter *f)
{
    f->enemy->aiState = FIGHTER_TURN;
    f->enemy->aiTimer = 1;
}

void ChooseAttack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_ATTACK;
    e->aiTimer = 1;
    e->work92 = 0;
    PlayAnimation(e, 3, 0, false);
    e->flags |= OBJ_ACTING;
}

void ChooseNearWait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_WAIT;
    e->state = 80;
    e->aiTimer = (uint8_t)(GameRandom() % 40 + (f->composure >> 1) + 20);
}

void ChooseStrafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_STRAFE;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
    e->state = (int16_t)(GameRandom() % 4096);
}

void ChooseJump(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_JUMP;
    e->aiTimer = 1;
    e->state = (int16_t)GameRandom();
    e->busy = 0;
}

void ChooseApproach(Fighter *f, int16_t limit)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_APPROACH;
    e->state = limit;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
}

void ChooseFarWait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_WAIT;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 2));
    e->state = (int16_t)(2 * f->pressure + 80);
}

void ChooseInFront(Fighter *f, uint8_t state)
{
    if (InFront(f)) {
        ChooseState(f, state);
    } else {
        ChooseTurn(f);
    }
}

void ChooseNear(Fighter *f, FighterAction close, FighterAction leap, FighterAction other)
{
    int32_t r = f->roll;
    if (r < 50) {
        if (!Engaged(f)) {
            ChooseTurn(f);
        } else if (r < 30) {
            ChooseAttack(f);
        } else {
            close(f);
        }
    } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
        leap(f);
    } else {
        other(f);
    }
}

void ChooseFar(Fighter *f, FighterAction low, FighterAction high)
{
    int32_t r = f->roll;
    if (r < 30) {
        low(f);
    } else if (r < 40) {
        ChooseStrafe(f);
    } else if (r < 60) {
        ChooseTurn(f);
    } else if (r < 80) {
        high(f);
    } else {
        ChooseJump(f);
    }
}

static void Choose(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *t = e->parent;
    int32_t dx = (t->x - e->x) >> 12, dz = (t->z - e->z) >> 12;
    f->distance = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    f->angle = (ratan2(dx, dz) - e->rotY) & 0xFFF;
    e->busy = 0;
    int band = f->distance < f->family->nearLimit ? FIGHTER_NEAR : f->distance < 600 ? FIGHTER_MIDDLE : FIGHTER_FAR;
    f->roll = GameRandom() % 100;
    f->family->choose(f, band);
}

// --- The frame ---------------------------------------------------------------------------------

void RunFighter(ObjectRecord *enemy, const FighterFamily *family)
{
    Fighter f = {};
    f.enemy = enemy;
    f.family = family;
    f.roll = -1;
    if (enemy->workByte == 0) {
        enemy->workByte = 1;
        ChooseEnemyTarget(enemy, family->targeting);
    }
    f.x = enemy->x, f.y = enemy->y, f.z = enemy->z;
    f.heading = enemy->rotY;
    f.face = enemy->face;
    memcpy(f.faceSlots, enemy->faceSlots, sizeof f.faceSlots);
    f.collision = (uint16_t)enemy->collision;
    f.floorHeight = enemy->floorHeight, f.floor2Height = enemy->floor2Height;

    GetActorRecords(enemy, &f.combat, &f.entry, &f.kind);
    int32_t distance;
    GetTargetVector(enemy, &f.pressure, &distance, &f.angle, &f.multiplier, &f.status);
    f.composure = 64 - f.pressure;
    EnemyCancelGuardFlags(enemy, f.status);
    const ObjectRecord *t = enemy->parent;
    int32_t dx = (t->x - enemy->x) >> 12, dy = (t->y - enemy->y) >> 12, dz = (t->z - enemy->z) >> 12;
    f.distance = SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));

    if (f.multiplier != 0) {
        EnemyAnimate(enemy);
        if (family->guardsInState5) {
            if (enemy->aiState == FIGHTER_GUARD) {
                enemy->flags |= OBJ_GUARDING;
            } else {
                enemy->flags &= ~OBJ_GUARDING;
            }
        }
        if (family->blow) {
            family->blow(&f);
        } else {
            BasicBlowCheck(&f);
        }
        if (!family->action || !family->action(&f)) CommonState(&f);
    }
    EnemyMoveStepGravity(enemy, f.multiplier);
    ResolveGroundCollision(enemy);
    enemy->collision &= ~0x300u;
    if (!Land(&f)) MeetWall(&f);
    EnemyResetOnHitTimer10(enemy);
    if (f.multiplier == 0) {
        enemy->rotY = f.heading;
        return;
    }
    if (enemy->aiTimer == 0) Choose(&f);
    if (family->watch) family->watch(&f);
}
