// The latching walkers C and D: a bite or a leaping grab that holds on to a
// member, squeezes it every 30 frames and is shaken off by its pad; their
// own ground contact, release and hit reaction.
#include "console/geometry.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "field/grid_queries.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

enum { SQUEEZE_FRAMES = 30, BITE_FRAME = 9, STATUS_CHANCE = 30, RUN_UP_STOP = 300, STATUS_ROW = 7 };
enum : uint32_t {
    QUARRY_GONE = 0x50002000u,   // dead, pinned or protected
    DIRECTIONS = 0xF0,           // the pad's four direction bits
    STEEP = 0xA000,              // off the mesh or under a pass-under face
    RUN_UP_GROUND = 0x200,
};
enum : int32_t { STEP_DOWN = 0xC000, THROWN_OFF_RISE = 40960 };

bool Latched(const ObjectRecord *enemy) { return enemy->spriteFrame & 1; }

static void LetGo(ObjectRecord *e)
{
    e->flags &= ~OBJ_ACTING;
    e->spriteFrame &= ~1;
}

// The pad of the member that holds the quarry's control: its own, or the
// controlled member's for one out of the party; "no pad" never presses.
static const PadEventRecord *QuarryPad(const ObjectRecord *quarry)
{
    int slot = quarry->slot & 3;
    if (quarry->flags & OBJ_NOT_CONTROLLED) slot = ControlledMember & 3;
    uint8_t pad = MemberControls[slot].padNumber;
    return &PadEvents[pad < PAD_EVENT_RECORDS ? pad : PAD_NONE];
}

bool LatchedMotion(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (!Latched(e)) return false;
    const ObjectRecord *quarry = e->parent;
    e->x = quarry->x + e->work68;
    e->y = quarry->y + e->work72;
    e->z = quarry->z + e->work76;
    if ((QuarryPad(quarry)->pressed & DIRECTIONS) && --e->state <= 0) {
        LetGo(e);
        e->aiTimer = 0;
        e->vx += rsin(e->rotY + 2048) * 32;
        e->vz += rcos(e->rotY + 2048) * 32;
        int32_t rise = ((const WalkerFamily *)m->family)->shakenOffRise;
        if (rise) e->vy = rise;
    }
    return true;
}

// Damage on a bite that latches and on every squeeze; a dead member is let
// go, a living one squeezed again in 30 frames.
static void Squeeze(ObjectRecord *e)
{
    ObjectRecord *member = e->parent;
    ResolveAttack(e, member);
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    if (member->flags & OBJ_KNOCKED_OUT) {
        LetGo(e);
    } else {
        e->work20 = SQUEEZE_FRAMES;
    }
}

static void Latch(Mover *m, ObjectRecord *member, int32_t dx, int32_t dy, int32_t dz)
{
    ObjectRecord *e = m->enemy;
    e->work68 = dx, e->work72 = dy, e->work76 = dz;
    e->state = (int16_t)(((GameRandom() & 7) | 8) + (m->pressure >> 2));
    e->spriteFrame |= 1;
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    e->parent = member;
}

static ObjectRecord *FindMember(ObjectRecord *e, const AttackShape *shape)
{
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    return FindHitPartyMember(e, &at, shape, 0);
}

// While latched: the squeeze countdown.  A blow that has not latched ends
// with its animation.
static void HoldOrEnd(ObjectRecord *e)
{
    if (Latched(e)) return;
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

static bool CountSqueeze(ObjectRecord *e)
{
    if (!Latched(e)) return false;
    if (--e->work20 == 0) Squeeze(e);
    return true;
}

void LatchReaction(Mover *m)
{
    ObjectRecord *e = m->enemy;
    const ObjectRecord *quarry = e->parent;
    bool gone = Latched(e) && ((quarry->flags & QUARRY_GONE) || quarry->busy != 0);
    if (gone || (e->collision & ((const WalkerFamily *)m->family)->blockMask)) {
        e->aiState = 1;
        e->aiTimer = 1;
        LetGo(e);
        e->work92 = 0;
    }
    if (e->hitTimer != 0 && !(e->flags & OBJ_HIT)) {
        e->aiState = 0;
        e->aiTimer = 1;
        e->work92 = 0;
    }
}

// --- C: the latching bite ----------------------------------------------------------------------------

static const AttackShape BiteC = {0, 50, 35, 50, 0, 90};

static void BlowC(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (!CountSqueeze(e) && e->frame >= BITE_FRAME) {
        ObjectRecord *member = FindMember(e, &BiteC);
        if (member) {   // blocked or not
            Latch(m, member, e->x - member->x, e->y - member->y, e->z - member->z);
            if (e->work22 != 0 && GameRandom() % 100 < STATUS_CHANCE) {
                e->itemTable = STATUS_ROW;
                StatusEffectTable[STATUS_BIT00](e, member, 0);
            }
            Squeeze(e);
        }
    }
    HoldOrEnd(e);
}

// Lands on floorHeight when it reaches it (true), else is airborne.
static bool Land(ObjectRecord *e, bool reaches)
{
    if (!reaches) {
        e->flags |= OBJ_AIRBORNE;
        return false;
    }
    e->y = e->floorHeight;
    e->vy = 0;
    e->flags &= ~OBJ_AIRBORNE;
    return true;
}

static void ContactC(Mover *m)
{
    ObjectRecord *e = m->enemy;
    bool airborne = e->flags & OBJ_AIRBORNE;
    int32_t reach = airborne ? e->y : e->y - STEP_DOWN;   // follows slopes down 12 units a frame
    if (Land(e, reach <= e->floorHeight && !(e->collision & STEEP)) && airborne) e->aiTimer = 0;
}

static void ChooseAdvance90(Mover *m) { ChooseAdvance(m, 90); }

static void BiteOrWanderToward(Mover *m)
{
    if (InReach(m, 100)) {
        StartBlow(m, 0, 3);
    } else {
        ChooseWanderToward(m);
    }
}

static const WalkerBand DecisionsC[WALKER_BANDS] = {
    {500, {{30, false, ChooseIdle}, {60, false, ChooseTurnState}, {100, false, ChooseWanderRandom}}},
    {250, {{50, false, ChooseAdvance90}, {80, false, ChooseWanderToward}, {100, false, ChooseIdle}}},
    {0, {{60, false, BiteOrWanderToward}, {80, false, ChooseAdvance90}, {100, false, ChooseWanderToward}}},
};

static const WalkerFamily FamilyC = {
    {1, 32}, {1, 64}, 224, WANDER_STEER, 224, {0, 0}, 0, true, false, 0x2000AD82u, 0, nullptr,
    BlowC, nullptr, nullptr, DecisionsC, ContactC};

void WalkerEnemyC(ObjectRecord *enemy) { RunWalker(enemy, &FamilyC); }

// --- D: the leaping grab -----------------------------------------------------------------------------

static const AttackShape GrabD = {0, 0, 40, 50, 0, 60};

static void BlowD(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (!CountSqueeze(e)) {
        ObjectRecord *member = FindMember(e, &GrabD);
        if (member) {
            int32_t a = ratan2((e->x - member->x) >> 12, (e->z - member->z) >> 12);
            Latch(m, member, rsin(a) * 60, e->y - member->y, rcos(a) * 60);
            Squeeze(e);
        }
    }
    HoldOrEnd(e);
}

// AI state 2: the run-up, or at once a hop when the ground does not carry
// a run-up.
static bool RunUpD(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState != 2) return false;
    int32_t p = m->pressure;
    if (!(e->collision & RUN_UP_GROUND)) {
        TurnBy(e, m->angle, 2 * p + 128);
        e->flags |= OBJ_ANIMATION_LOOPS | OBJ_ACTING;
        e->animation = 3, e->frame = 0;
        Impulse(e, e->rotY, (p + 320) * 128);
        e->vy += (((GameRandom() & 7) | 0x10) * 16 + (m->boldness & ~15)) * 256;
        e->flags |= OBJ_AIRBORNE;
    } else {
        SetAnimation(e, 1);
        if (e->aiTimer == 2) {
            TurnBy(e, m->angle, 2 * p + 128);
            Impulse(e, e->rotY, (p + 640) * 128);
            e->aiTimer = 1;
        } else if (e->aiTimer == 1) {
            if (PlanarSpeed(e) <= (p >> 3) + 1) e->aiTimer = 0;
            if (m->distance < e->state) {
                e->flags |= OBJ_ANIMATION_LOOPS | OBJ_ACTING;
                e->animation = 3, e->frame = 0;
                Impulse(e, e->rotY, (p + 512) * 128);
                e->vy = ((GameRandom() & 7) | 0x20) * 4096;
                e->flags |= OBJ_AIRBORNE;
            }
        }
    }
    e->work92 = 0;
    return true;
}

static void ContactD(Mover *m)
{
    ObjectRecord *e = m->enemy;
    e->collision &= ~(0x20000000u | 0x2000 | 0x400);
    bool reaches = e->y <= e->floorHeight;
    if (reaches && (e->flags & (OBJ_ACTING | OBJ_AIRBORNE))) {   // a landing ends the leap and the hold
        LetGo(e);
        e->aiTimer = 0;
    }
    Land(e, reaches);
}

static void ChooseRunUp(Mover *m) { ChooseWalkerState(m, 2, 2, RUN_UP_STOP); }

static const WalkerBand DecisionsD[WALKER_BANDS] = {
    {500, {{50, false, ChooseTurnState}, {100, false, ChooseIdle}}},
    {250, {{45, false, ChooseTurnState}, {90, false, ChooseRunUp}, {100, false, ChooseIdle}}},
    {0, {{50, false, ChooseRunUp}, {100, false, ChooseTurnState}}},
};

static const WalkerFamily FamilyD = {
    {2, 128}, {2, 128}, 192, WANDER_NONE, 0, {0, 0}, 0, true, false, ENEMY_BLOCKED, THROWN_OFF_RISE, nullptr,
    BlowD, RunUpD, nullptr, DecisionsD, ContactD};

void WalkerEnemyD(ObjectRecord *enemy) { RunWalker(enemy, &FamilyD); }
