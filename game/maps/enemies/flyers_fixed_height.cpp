// The three flyers of area 9 and their frame: they fly at one fixed height
// whatever lies under them, dart or ram at their quarry with a dash, and
// one of them casts.
#include "console/geometry.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "field/collision.h"
#include "field/grid_queries.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Three flyers share one frame function, which measures the quarry, runs an attack, a spell or a
// movement state, moves the enemy and pins it to a constant height. Each enemy is a FixedFlyer
// table of switches and callbacks, reached from the Mover through KindOf. When the flyer is not
// busy and aiTimer is 0, the table's decide picks a movement, a cast or an attack; the dash attack
// in Ram calls the table's onHit for a member it strikes. With OBJ_ACTING set, aiState and state
// are the attack's kind and step; in movement they are the movement state and the strafe heading.
enum : int32_t {
    // This is -1638400, or -400 x 4096.
    FLIGHT_HEIGHT = (int32_t)0xFFE70000,   // 400 units down
    STRAFE_STEP = 0x3000, DASH = 0x28000, DASH_SPEED = 20480, APPROACH_SPEED = 0x10000,
    KNOCK = 30, HIT_TIMER = 8, STILL = 5, RAMMING = 2, VOLUME = 6144,
};
enum { RAM = 0, LONG_DART = 1, LAUNCH = 2, LAUNCH_FRAME = 6, LAUNCH_ENTRY = 10, CAST_CODE = 2, CAST_CHANCE = 10 };
enum { SPELL_CODE = 12 };

struct FixedFlyer {
    const AttackShape *ram;   // the darting flyer's dart (AI state 0)
    // The long dart ignores this and pushes at frame 12.
    int16_t dashFrame;
    bool strafesOwnWay;       // turns toward its strafe direction, not the quarry
    // It also lifts the frame limits, as InHitFrames answers true for such a kind.
    bool hitsOnce;            // no hit test once a ram has found its member
    bool castsAtDash;         // now and then a cast as it dashes
    bool launches;            // AI state 2 is the launch
    bool casts;               // the spell sequence, and movement only on the ground
    // Called once the member's hit timer and OBJ_HIT are set; the callback itself deals the damage
    // and plays the sound.
    void (*onHit)(Mover *m, ObjectRecord *member);
    void (*decide)(Mover *m);
};

// The cast holds because RunFixedFlyer hands a FixedFlyer to MeasureQuarry. A Mover measured with
// another type of table must not come here.
static const FixedFlyer &KindOf(const Mover *m) { return *(const FixedFlyer *)m->family; }

// --- Movement ------------------------------------------------------------------------------------------

static void Movement(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Pressure quickens the turns: at 100, state 1 turns with 328, the approach with 81 and the
    // strafe with 89.
    int32_t p = m->pressure;
    SetAnimation(e, 0);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, 2 * p + 128); break;
    case 2: FlyerApproach(m, 300, (p >> 2) + 56, APPROACH_SPEED); break;
    default:
        CountDownTimer(e);
        // rsin and rcos are scaled to 4096, so a heading of 1024 adds 0x3000, or 3 units, to x and
        // nothing to z.
        e->x += rsin(e->state) * STRAFE_STEP >> 12;
        e->z += rcos(e->state) * STRAFE_STEP >> 12;
        TurnBy(e, KindOf(m).strafesOwnWay ? e->state - e->rotY : m->angle, (p >> 2) + 64);
        break;
    }
}

// --- Hits --------------------------------------------------------------------------------------------

static void Sound(ObjectRecord *member) { PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME); }

static void DartHit(Mover *m, ObjectRecord *member)
{
    ObjectRecord *e = m->enemy;
    ResolveAttack(e, member);
    // The status follows each landed long dart without a draw, after the damage is resolved.
    if (e->aiState == LONG_DART) {
        e->itemTable = 7;
        StatusEffectTable[STATUS_BIT07](e, member, 0);
    }
    Sound(member);
}

// A ram: mostly a full blow; else half of one that knocks the member back
// along the line from the flyer to it.
static void Knock(Mover *m, ObjectRecord *member)
{
    ObjectRecord *e = m->enemy;
    ResolveAttackAtHalf(e, member);
    // m->angle is relative to the flyer's heading, so rotY is added to get the direction of the
    // throw.
    ThrowMember(e, member, e->rotY + m->angle, KNOCK);
}

static void RamHit(Mover *m, ObjectRecord *member)
{
    Sound(member);
    // Draws of 0 to 19 knock the member back, so four rams in five are full blows.
    if (GameRandom() % 100 >= 20) {
        ResolveAttack(m->enemy, member);
    } else {
        Knock(m, member);
    }
}

static void CastingRamHit(Mover *m, ObjectRecord *member)
{
    Sound(member);
    if (GameRandom() % 100 >= 30) {
        ResolveAttack(m->enemy, member);
    } else {
        Knock(m, member);
        Sound(member);
    }
}

static const AttackShape LongDartShape = {0, 30, 50, 100, 0, 130};

// Darts hit in frames 5 to 7, a long dart from frame 12; a ram every
// frame after its dash.
static bool InHitFrames(const Mover *m)
{
    const ObjectRecord *e = m->enemy;
    if (KindOf(m).hitsOnce) return true;
    return e->aiState == LONG_DART ? e->frame >= 12 : e->frame >= 5 && e->frame <= 7;
}

// --- Attacks -----------------------------------------------------------------------------------------

// The dash: turning to the quarry until the dash frame, then pushed along
// the heading; the ram ends once the animation is over and the flyer has
// slowed to 5 units a frame.
static void Ram(Mover *m)
{
    ObjectRecord *e = m->enemy;
    const FixedFlyer &kind = KindOf(m);
    int16_t dashFrame = e->aiState == LONG_DART ? 12 : kind.dashFrame;
    if (e->state == 1) {
        e->work92 = 0;
        // The turn comes before the push, so the impulse already follows this frame's heading.
        TurnBy(e, m->angle, 128);
        if (e->frame == dashFrame) {
            Impulse(e, e->rotY, DASH);
            e->work92 = DASH_SPEED;
            e->state = 0;
            // Draws of 0 to 9 add the cast; the dash goes on either way.
            if (kind.castsAtDash && GameRandom() % 100 < CAST_CHANCE) {
                e->itemTable = 0, e->itemEntry = CAST_CODE;
                CastItemEffect(e, 0, CAST_CODE, -1, -1);
            }
        }
        return;
    }
    int32_t h = PlanarSpeed(e);
    // MOVER_CHARGE_HIT is cleared with OBJ_ACTING because a mark left standing would stop the next
    // ram of a hitsOnce kind from testing for hits.
    if ((e->flags & OBJ_ANIMATION_DONE) && h <= STILL) e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT);
    if (h <= RAMMING || (kind.hitsOnce && (e->flags & MOVER_CHARGE_HIT))) return;
    TurnBy(e, m->angle, 40);
    if (!InHitFrames(m)) return;
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(e, &at, e->aiState == LONG_DART ? &LongDartShape : kind.ram, 0);
    if (!member) return;
    // The mark is set before FoundFlag is tested, so for a hitsOnce kind a member found without a
    // landed hit still uses up the ram.
    e->flags |= MOVER_CHARGE_HIT;
    if (!FoundFlag) return;
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    kind.onHit(m, member);
}

// The darting flyer's launch: a list entry from its kind's point 0.
static void Launch(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // State 1 plays the animation and spawns at frame 6. Its end sets aiTimer to 40 and state to
    // 0, and the flyer then stays in the attack until the timer has run out.
    if (e->state == 1) {
        if (e->frame == LAUNCH_FRAME) {
            const int16_t *point = GetEnemyKindPoint(e, 0);
            e->work68 = point ? point[0] * 4096 : 0;
            e->work72 = point ? point[1] * 4096 : 0;
            e->work76 = point ? point[2] * 4096 : 0;
            SpawnMapListEffect(e, LAUNCH_ENTRY, 0, 1);
            PlaySoundAtRecord(e, 8, 1619, VOLUME);
        }
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->aiTimer = 40;
            e->state = 0;
        }
        return;
    }
    CountDownTimer(e);
    if (e->aiTimer == 0) e->flags &= ~OBJ_ACTING;
}

static void Attack(Mover *m)
{
    if (m->enemy->aiState == LAUNCH && KindOf(m).launches) {
        Launch(m);
    } else {
        Ram(m);
    }
}

// --- Decisions -----------------------------------------------------------------------------------------

static void Start(ObjectRecord *e, uint8_t state, int16_t animation)
{
    PlayAnimationOnce(e, animation);
    e->aiState = state;
    e->state = 1;
    e->flags |= OBJ_ACTING;
}

static void ChooseState(ObjectRecord *e, uint8_t state, int32_t timer)
{
    e->aiState = state;
    e->aiTimer = (uint8_t)timer;
}

static void Strafe(ObjectRecord *e)
{
    ChooseState(e, 3, GameRandom() % 10 + 10);
    // The draw is cut to 16 bits with no range around the quarry, so a strafe may lead in any
    // direction.
    e->state = (int16_t)GameRandom();
}

static void Approach(ObjectRecord *e) { ChooseState(e, 2, GameRandom() % 10 + 20); }

static bool Facing(const Mover *m) { return FacingWithin(m->bearing, 256); }

static void DecideDarting(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    if (r < 30) {
        if (Facing(m)) {
            // One bit picks both numbers: 0 is RAM with animation 2, and 1 is LONG_DART with
            // animation 3.
            int32_t k = GameRandom() & 1;
            Start(e, (uint8_t)k, (int16_t)(2 + k));
        } else {
            ChooseState(e, 1, 1);
        }
    } else if (r < 40) {
        // Unlike the darts, the launch does not ask for facing.
        Start(e, LAUNCH, 2);
    } else if (r < 80) {
        Strafe(e);
    } else {
        Approach(e);
    }
}

static void DecideRamming(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    if (r < 30) {
        // A ram starts only when facing and at 399 or nearer. At 400, a draw of 10 gives just a
        // turn with a timer of 1.
        if (!Facing(m) || m->planar > 399) {
            ChooseState(e, 1, 1);
        } else {
            Start(e, RAM, 2);
        }
    } else if (r < 70) {
        Strafe(e);
    } else {
        Approach(e);
    }
}

static void DecideCasting(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    if (r < 20) {
        if (Facing(m)) {
            Start(e, RAM, 2);
        } else {
            ChooseState(e, 1, 1);
        }
    } else if (r < 90) {
        Strafe(e);
    } else {
        // A cast raises MOVER_CASTING and not OBJ_ACTING, so the frame function sends it to
        // SpellSequence and not to Attack.
        PlayAnimationOnce(e, 1);
        e->state = 3;
        e->flags |= OBJ_ANIMATION_LOOPS | MOVER_CASTING;
    }
}

static uint16_t FixedSpell(Mover *) { return SPELL_CODE; }

// The spell list is null and its count 0, because FixedSpell supplies the code.
static const SpellCast CastingSpell = {0, 0, 16, {4, 50}, nullptr, 0, FixedSpell};

// --- The frame -----------------------------------------------------------------------------------------

static void RunFixedFlyer(ObjectRecord *e, const FixedFlyer *kind)
{
    Mover m;
    MeasureQuarry(&m, e, kind);
    // A multiplier of 0 holds back animation, attacks, movement states and decisions, but the move
    // step, height, collision and block reaction below still run.
    if (m.multiplier != 0) {
        EnemyAnimate(e);
        if (e->flags & OBJ_ACTING) {
            // This status bit breaks off an attack, and the zeroed timer lets a new decision
            // follow in the same frame if nothing else keeps the flyer busy.
            if (m.status & 0x10) {
                e->flags &= ~OBJ_ACTING;
                e->aiTimer = 0;
            } else {
                Attack(&m);
            }
        } else if (kind->casts && (e->flags & MOVER_CASTING)) {
            SpellSequence(&m, &CastingSpell);
        } else if (!(kind->casts && (e->flags & OBJ_AIRBORNE))) {
            Movement(&m);
        }
    }
    EnemyMoveStep(e, m.multiplier);
    // Set after the move step, this discards any vertical motion; set before the collision, it
    // makes that work at the fixed height.
    e->y = FLIGHT_HEIGHT;
    ResolveGroundCollision(e);
    e->collision &= ~0x20000000u;
    e->collision ^= 0x2000;
    EnemyReactToBlock(e, m.combat);
    if (m.multiplier != 0 && !(e->flags & ENEMY_BUSY) && e->aiTimer == 0) {
        // The decision comes last, so what it chooses first runs in the next frame.
        MeasureForDecision(&m);
        kind->decide(&m);
    }
}

static const AttackShape DartShape = {0, 0, 50, 100, 0, 80};
static const AttackShape RamShape = {0, 30, 40, 100, 0, 160};
static const AttackShape CastingRamShape = {0, 0, 60, 100, 0, 100};

// The dart pushes at frame 4, just ahead of its hit frames 5 to 7, so a change to one has to
// consider the other.
static const FixedFlyer Darting = {&DartShape, 4, false, false, false, true, false, DartHit, DecideDarting};
static const FixedFlyer Ramming = {&RamShape, 13, true, true, true, false, false, RamHit, DecideRamming};
static const FixedFlyer Casting = {&CastingRamShape, 9, false, true, false, false, true, CastingRamHit, DecideCasting};

void DartingFlyerEnemy(ObjectRecord *enemy) { RunFixedFlyer(enemy, &Darting); }
void RammingFlyerEnemy(ObjectRecord *enemy) { RunFixedFlyer(enemy, &Ramming); }
void CastingFlyerEnemy(ObjectRecord *enemy) { RunFixedFlyer(enemy, &Casting); }
