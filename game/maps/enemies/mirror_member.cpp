// The mirror of area 7: a walker that takes the class of the party member
// whose number is its slot and attacks as that member would, with the
// class's blow or its spell, and that gives up its wait whenever the
// member attacks or casts.
#include "console/geometry.h"
#include "base/combat_record.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "field/collision.h"
#include "field/grid_queries.h"
#include "field/map_placement.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Runs one enemy's frame: it measures the quarry, animates, carries on an attack or a movement
// state, applies motion and ground contact, and last makes a new decision. The state lives in the
// record: OBJ_ACTING hands the frame to Attack, aiState picks the branch in Movement, and aiTimer
// at 0 lets Decide choose again. A branch that wants a fresh choice just zeroes aiTimer, and the
// choice can follow in the same frame because that test comes after the motion.
enum { CLOSE = 300, ATTACK_ANIMATION = 3, HIT_TIMER = 16 };
enum : int32_t { WALK_SPEED = 0x14000 };
enum : uint32_t { SPELL_UNDER_WAY = 0x800, HOLDS_STILL = 0x11 | MOVER_CASTING };

// The blow of each class byte (low four bits); the casting classes (4, 7,
// 12, 15) have none.
static const AttackShape ClassShapes[16] = {
    {0, 40, 60, 150, -96, 110}, {0, 30, 30, 150, 256, 90}, {0, 0, 70, 150, -192, 100}, {0, 40, 60, 150, -128, 90},
    {}, {0, 50, 50, 150, 0, 100}, {0, 50, 80, 150, -192, 80}, {},
    {0, 30, 40, 150, 0, 100}, {0, 30, 40, 150, 256, 110}, {0, 0, 70, 150, -192, 90}, {0, 30, 70, 150, -256, 90},
    {}, {0, 50, 50, 150, 0, 100}, {0, 40, 80, 150, -256, 90}, {},
};

// A spell from the mirror: flag 0x800 marks what it spawns as an enemy
// spell, for the call only.
static void Cast(ObjectRecord *e, int32_t row)
{
    e->flags |= SPELL_UNDER_WAY;
    CastItemEffect(e, row, 0, -1, -1);
    e->flags &= ~SPELL_UNDER_WAY;
}

static void Attack(Mover *m, uint8_t classByte)
{
    ObjectRecord *e = m->enemy;
    bool atCast = e->animation == ATTACK_ANIMATION;
    // The low three bits pair classes eight apart: 7 and 15 share one spell, 4 and 12 another, and
    // the rest strike with the shape of their full four-bit class.
    switch (classByte & 7) {
    case 7:
        if (atCast && e->frame == 3) Cast(e, 6);
        break;
    case 4:
        // Bit 8 separates the pair: class 12 casts on frame 12, class 4 on frame 16.
        if (atCast && e->frame == (classByte & 8 ? 12 : 16)) Cast(e, 5);
        break;
    default:
        // The blow is tested when the animation has ended, not during the swing.
        if (e->flags & OBJ_ANIMATION_DONE) {
            PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
            ObjectRecord *member = FindHitPartyMember(e, &at, &ClassShapes[classByte & 15], 0);
            if (member && FoundFlag) {
                ResolveAttack(e, member);
                member->flags |= OBJ_HIT;
                member->hitTimer = HIT_TIMER;
                PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
            }
        }
        break;
    }
    if (!(e->flags & OBJ_ANIMATION_DONE)) return;
    if (e->flags & OBJ_AIRBORNE) {
        e->frame--;   // the end, and its blow, come again until it lands
    } else {
        e->flags &= ~OBJ_ACTING;
        e->work92 = 0;
    }
}

static void SnapTurn(ObjectRecord *e, int32_t angle)
{
    e->aiTimer = 0;
    // The mask keeps sixteen headings 256 apart and rounds down: 0x123 + 0x456 = 0x579 becomes
    // 0x500.
    e->rotY = (int16_t)((e->rotY + angle) & 0xF00);
}

static void Movement(Mover *m, const ObjectRecord *mirrored)
{
    ObjectRecord *e = m->enemy;
    // Set on each pass because PlayAnimationOnce cleared it for the attack, and SetAnimation
    // restores it only when the animation number changes.
    e->flags |= OBJ_ANIMATION_LOOPS;
    switch (e->aiState) {
    case 0:
        SetAnimation(e, 0);
        if (m->distance >= CLOSE) {
            CountDownTimer(e);
            e->work92 = 0;
        } else {
            e->aiTimer = 0;
        }
        break;
    case 1: SnapTurn(e, m->angle); break;
    case 2:
        SetAnimation(e, 1);
        // Here e->state is the stop distance, 100 as Decide sets it.
        if (m->distance < e->state) {
            e->aiTimer = 0;
        } else {
            CountDownTimer(e);
            if (!FacingWithin(m->angle, 256)) e->rotY += (m->angle & 0xFFF) < 2048 ? 256 : -256;
            e->work92 = WALK_SPEED;
        }
        break;
    case 3:
        SetAnimation(e, 1);
        CountDownTimer(e);
        e->work92 = WALK_SPEED;
        break;
    }
    // This stands after the switch so that it overrides whatever the countdown left.
    if (mirrored->flags & (OBJ_ACTING | OBJ_GUARD)) e->aiTimer = 0;
}

static void ChooseState(ObjectRecord *e, uint8_t state, int32_t timer)
{
    e->aiState = state;
    e->aiTimer = (uint8_t)timer;
}

static void Decide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    // Within 300 the draw gives 40% attack (or a turn when not facing), 20% approach, 20% random
    // walk and 20% idle. Farther off it gives 20% turn, 20% approach, 40% random walk and 20%
    // idle.
    if (r < 40 && m->planar < CLOSE) {
        if (FacingWithin(m->bearing, 256)) {
            // aiTimer stays at 0 through the attack, so a new decision can follow in the frame
            // that clears OBJ_ACTING.
            PlayAnimationOnce(e, ATTACK_ANIMATION);
            e->aiState = 0;
            e->work92 = 0;
            e->flags |= OBJ_ACTING;
        } else {
            ChooseState(e, 1, 1);
        }
    } else if (r < 20) {
        ChooseState(e, 1, 1);
    } else if (r < 40 || (m->planar < CLOSE && r < 60)) {
        e->state = 100;
        ChooseState(e, 2, GameRandom() % 10 + 10);
    } else if (r < 80) {
        ChooseState(e, 3, GameRandom() % 10 + 10);
        e->rotY = (int16_t)((GameRandom() & 15) * 256);
    } else {
        ChooseState(e, 0, GameRandom() % 10 + 10);
    }
}

void MirrorMemberEnemy(ObjectRecord *enemy)
{
    Mover m;
    MeasureQuarry(&m, enemy, nullptr);
    // Only a party member can be mirrored: in a later slot it just stands.
    bool mirrors = enemy->slot < PARTY_CAPACITY;
    // The slot indexes PartyRecords, so the AI is skipped for a later one, while the motion and
    // ground steps below still run.
    if (!mirrors) ReportMapObjectFault("mirror slot");
    if (m.multiplier != 0 && mirrors) {
        const ObjectRecord *mirrored = &PartyRecords[enemy->slot];
        uint8_t classByte = MemberCombatRecord(enemy->slot)->classByte;
        EnemyAnimate(enemy);
        enemy->spawnParam2 = mirrored->spawnParam2;
        if (enemy->flags & OBJ_ACTING) {
            // Status 0x10 breaks off the attack and frees the enemy to decide again.
            if (m.status & 0x10) {
                enemy->flags &= ~OBJ_ACTING;
                enemy->aiTimer = 0;
            } else {
                Attack(&m, classByte);
            }
        } else if (!(enemy->flags & HOLDS_STILL)) {
            Movement(&m, mirrored);
        }
    }
    EnemyMoveStepGravity(enemy, m.multiplier);
    ResolveGroundCollision(enemy);
    EnemyGroundContact(enemy);
    EnemyReactToBlockB(enemy, m.combat);
    if (mirrors && m.multiplier != 0 && !(enemy->flags & ENEMY_BUSY_OR_AIRBORNE) && enemy->aiTimer == 0) {
        // Measured after the motion, so the decision uses the new position, not the one distance
        // and angle came from.
        MeasureForDecision(&m);
        Decide(&m);
    }
}
