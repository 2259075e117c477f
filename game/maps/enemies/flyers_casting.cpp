// The flyers of areas 4 and 5 that bite, dash, cast and spit: the biter,
// the casting flyer and the spitter, over the flying frame.
#include "console/geometry.h"
#include "base/object_helpers.h"
#include "base/pools.h"
#include "base/random.h"
#include "field/grid_queries.h"
#include "field/sound_cues.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Three flying enemies run here, each as a constant family table given to RunFlyer with its
// movement, attack and decision functions. A decision weighs a random draw against distance and
// bearing, then either picks a movement state with a timer or sets OBJ_ACTING to start an attack.
// aiState serves both: with OBJ_ACTING set it is the attack's kind where a flyer has several,
// otherwise the movement state. state is shared too, as the heading of a dash state and as the
// step of a dash attack, 1 before the push and 0 after it.
enum { VOLUME = 6144, CLOSE = 300, KNOCK = 30, STATUS_CHANCE = 30, SPIT_REST = 10 };
enum : int32_t { HOVER_LOW = 0x82000, BITER_HOVER = 0x4B00 * 64, BITER_ATTACK_HEIGHT = 0x64000 };

static void ChooseFlight(ObjectRecord *e, uint8_t state, int32_t timer)
{
    e->aiState = state;
    e->aiTimer = (uint8_t)timer;
}

// A dash state along a heading `spread` wide around the quarry's bearing.
static void ChooseDash(Mover *m, int32_t spread)
{
    ObjectRecord *e = m->enemy;
    ChooseFlight(e, 3, GameRandom() % 10 + 10);
    // The draw is centred on the quarry: with a spread of 1024, remainders of 0 to 1023 become
    // offsets of -512 to 511. The sum is stored as an absolute heading, not as a turn.
    e->state = (int16_t)(e->rotY + m->bearing + GameRandom() % spread - spread / 2);
}

static void StartFlyerAttack(ObjectRecord *e, uint8_t kind, int16_t animation)
{
    PlayAnimationOnce(e, animation);
    e->aiState = kind;
    e->state = 1;
    e->flags |= OBJ_ACTING;
}

// The kind's point 0 (x 4096) into the three long words a spawn inherits.
static void LaunchOffsets(ObjectRecord *e)
{
    // A kind without point 0 gets offsets of zero; otherwise a coordinate of 100 becomes 409600.
    const int16_t *point = GetEnemyKindPoint(e, 0);
    e->work68 = point ? point[0] * 4096 : 0;
    e->work72 = point ? point[1] * 4096 : 0;
    e->work76 = point ? point[2] * 4096 : 0;
}

// The dash bite of the caster and the spitter: a push at `pushFrame`, then
// a flight that strikes every member it passes (their hit timers apart).
static bool DashBite(Mover *m, int16_t pushFrame, const AttackShape *shape)
{
    ObjectRecord *e = m->enemy;
    bool pushed = false;
    // The result is true only in the frame of the push, so that a caller can add its sound then.
    if (e->state == 1) {
        e->work92 = 0;
        // The push takes the heading from before this frame's TurnBy. pushFrame has to be a frame
        // the animation reaches, since nothing else here leaves state 1.
        if (e->frame == pushFrame) {
            Impulse(e, e->rotY, 0x22000);
            e->work92 = 20480;
            e->state = 0;
            pushed = true;
        }
        TurnBy(e, m->angle, 128);
        return pushed;
    }
    int32_t v = PlanarSpeed(e);
    // A flyer still gliding at 9 stays in the attack even when its animation is over. At speeds of
    // 3 to 8 the attack can end and still strike in the same call.
    if ((e->flags & OBJ_ANIMATION_DONE) && v <= 8) e->flags &= ~OBJ_ACTING;
    if (v >= 3) {
        TurnBy(e, m->angle, 40);
        EnemyBlowHitStep(e, shape);
    }
    return false;
}

// --- The biter -----------------------------------------------------------------------------------

static const AttackShape BiteShape = {0, 100, 80, 150, 0, 100};
static const AttackShape BiterDash = {0, 50, 50, 150, 0, 100};
enum { BITE = 0, BITER_DASH = 1, BITER_SPIT = 2, BITER_SPIT_ENTRY = 12 };

// A landed bite: the status draw comes before the bite's sound.
static void Bite(ObjectRecord *e)
{
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(e, &at, &BiteShape, 0);
    // A returned member alone is not a hit: FoundFlag must be set as well, or nothing is marked or
    // resolved.
    if (!member || !FoundFlag) return;
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    ResolveAttack(e, member);
    if (GameRandom() % 100 < STATUS_CHANCE) {
        e->itemTable = 7;
        StatusEffectTable[STATUS_BIT00](e, member, 0);
    }
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
}

static void BiterAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case BITE:
        if (e->animation != 4) PlayAnimationOnce(e, 4);
        TurnBy(e, m->angle, 64);
        Bite(e);
        // Each call closes a quarter of the gap to 0x1E000 (122880): from 0 the value goes to
        // 30720, 53760 and 71040.
        e->work92 += (0x1E000 - e->work92) >> 2;
        // The bite ends by timer, not by animation: BiterDecide sets 16, and the step from 1 to 0
        // clears the flag. The zero test keeps the byte from wrapping to 255.
        if (e->aiTimer && --e->aiTimer == 0) e->flags &= ~OBJ_ACTING;
        break;
    case BITER_DASH:
        // Once the push has set state to 0, LungeFlight runs the attack; the code below is the
        // wind-up alone.
        if (e->state != 1) {
            LungeFlight(m, 5, 64, &BiterDash, true);
            break;
        }
        e->work92 = 0;
        if (e->frame == 8) {
            Impulse(e, e->rotY, 0x38000);
            e->work92 = 0x3000;
            e->state = 0;
        }
        TurnBy(e, m->angle, 64);
        break;
    case BITER_SPIT:
        if (SpitDue(e, SPIT_REST)) {
            LaunchOffsets(e);
            SpawnMapListEffect(e, BITER_SPIT_ENTRY, 0, 2);
        }
        break;
    }
}

static void BiterStates(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Animation 1 belongs to the approach and the other states share 0, so the wing beat below is
    // silent while animation 1 plays.
    SetAnimation(e, e->aiState == 2 ? 1 : 0);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, 128); break;
    case 2: FlyerApproach(m, CLOSE, 128, 61440); break;
    default: FlyerDash(m, 20480, 128); break;
    }
    if (e->animation == 0 && e->frame == 0) PlaySoundAtRecord(e, 71, 1024, VOLUME);   // a wing beat
}

static void BiterDecide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // One draw settles the whole choice. At a distance of 200 and facing, 45 bites and 75 dashes;
    // at 400 and facing, 45 starts the dash attack and 44 the spit, by the low bit of the same
    // draw.
    int32_t r = GameRandom() % 100;
    bool facing = FacingWithin(m->bearing, 256);
    if (m->planar < 250) {
        if (r >= 60) {
            ChooseDash(m, 3072);
        } else if (facing) {
            // No animation or step is set here, because the BITE case starts animation 4 itself
            // and does not read state.
            ChooseFlight(e, BITE, 16);
            e->flags |= OBJ_ACTING;
        } else {
            ChooseFlight(e, 1, 1);
        }
    } else if (r >= 60) {
        ChooseDash(m, 1024);
    } else if (!facing) {
        ChooseFlight(e, 2, GameRandom() % 10 + 10);
    } else if (r & 1) {
        StartFlyerAttack(e, BITER_DASH, 3);
    } else {
        StartFlyerAttack(e, BITER_SPIT, 5);
    }
}

static const FlyerFamily Biter = {BiterStates, BiterAttack, BiterDecide, BITER_HOVER, 64, false, true, false,
                                  false, false, nullptr, BITER_ATTACK_HEIGHT};

void BiterFlyerEnemy(ObjectRecord *enemy) { RunFlyer(enemy, &Biter); }

// --- The casting flyer ---------------------------------------------------------------------------

static const AttackShape CasterDashBite = {0, 30, 50, 120, 0, 90};
// The 9 that closes FlyerCast is the length of this list, so the two change together. 0x001B
// stands once and the other codes twice.
static const uint16_t FlyerSpells[] = {0x0007, 0x0007, 0x0010, 0x0010, 0x0016, 0x0016, 0x001B, 0x001C, 0x001C};
static const SpellCast FlyerCast = {4, 5, 24, {0, 128}, FlyerSpells, 9};

static void CasterFlyerAttack(Mover *m) { DashBite(m, 10, &CasterDashBite); }

// The near band of both casting flyers: a dash bite within ±256, else a
// turn; a dash state over 60.
static void DecideNear(Mover *m, int32_t r)
{
    ObjectRecord *e = m->enemy;
    if (r >= 60) {
        ChooseDash(m, 3072);
    } else if (FacingWithin(m->bearing, 256)) {
        // aiState is left as it was: the caster's attack ignores it, and SpitterDecide sets it to
        // 0 after this call.
        PlayAnimationOnce(e, 3);
        e->state = 1;
        e->flags |= OBJ_ACTING;
    } else {
        ChooseFlight(e, 1, 1);
    }
}

static void CasterFlyerDecide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Beyond 299, draws below 30 cast, or turn first when not facing; 30 to 89 approach for 20 to
    // 29 frames, and the rest dash.
    int32_t r = GameRandom() % 100;
    if (m->planar <= 299) {
        DecideNear(m, r);
    } else if (r < 30) {
        if (FacingWithin(m->bearing, 256)) {
            StartCast(m, &FlyerCast);
        } else {
            ChooseFlight(e, 1, 1);
        }
    } else if (r < 90) {
        ChooseFlight(e, 2, GameRandom() % 10 + 20);
    } else {
        ChooseDash(m, 3072);
    }
}

static const FlyerFamily CasterFlyer = {FlyerStatesD, CasterFlyerAttack, CasterFlyerDecide, HOVER_LOW, 32, false,
                                        true, false, false, false, &FlyerCast};

void CasterFlyerEnemy(ObjectRecord *enemy) { RunFlyer(enemy, &CasterFlyer); }

// --- The spitter ----------------------------------------------------------------------------------

static const uint16_t SpitterSpells[] = {0x000D, 0x0017, 0x0018, 0x001A, 0x0200, 0x0208, 0x020C};
static const SpellCast SpitterCast = {6, 7, 14, {0, 128}, SpitterSpells, 7};
// The third spit's call, at the spitter.
const SoundCue SpitterCallCues[] = {{21, 3, 1, 0, 810, VOLUME}, {21, 0, 1, 0, 770, VOLUME}};
enum { LAST_SPIT = 5, LAST_SPIT_REST = 60 };

// What each projectile attack (AI states 1 to 5) spawns: its list entry,
// and the gravity it hands over (-1: the spitter's own).
static const struct {
    int8_t entry;
    int16_t gravity;
} Spits[LAST_SPIT + 1] = {{0, 0}, {11, 1}, {15, 2}, {9, 0}, {23, -1}, {24, -1}};

static void Spit(ObjectRecord *e)
{
    // The projectile takes its values from the spitter's own fields, so they are saved, lent and
    // put back. Without the restore, the first spit would leave the spitter with its point offsets
    // as velocity.
    int32_t vx = e->vx, vy = e->vy, vz = e->vz;
    int16_t gravity = e->gravity;
    if (e->aiState == 1) {
        const int16_t *point = GetEnemyKindPoint(e, 0);
        e->vx = point ? point[0] * 4096 : 0;
        e->vy = point ? point[1] * 4096 : 0;
        e->vz = point ? point[2] * 4096 : 0;
    }
    if (e->aiState == 2) e->stoodOn = e->parent;   // the homing spit's quarry stays
    // Zero is a real gravity to hand over, as in state 3; only -1 leaves the spitter's own in
    // place.
    if (Spits[e->aiState].gravity >= 0) e->gravity = Spits[e->aiState].gravity;
    SpawnMapListEffect(e, Spits[e->aiState].entry, -1, -1);
    e->vx = vx, e->vy = vy, e->vz = vz;
    e->gravity = gravity;
}

static void SpitterAttack(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState == 0) {
        if (DashBite(m, 11, &CasterDashBite)) PlaySoundAtRecord(e, 36, 405, VOLUME);
        return;
    }
    // State 0 has returned above, so row 0 of Spits only fills a place. This bound keeps the index
    // within rows 1 to 5.
    if (e->aiState > LAST_SPIT) return;
    if (e->aiState == 3 && e->state == 1 && e->frame == 10) QueueSoundCue(SpitterCallCues, &e->x);
    if (SpitDue(e, e->aiState == LAST_SPIT ? (int)LAST_SPIT_REST : (int)SPIT_REST)) Spit(e);
}

static void SpitterDecide(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    if (m->planar <= 299) {
        DecideNear(m, r);
        // OBJ_ACTING here means that DecideNear began the dash bite. Without the reset, a
        // left-over aiState of 2 would run as the second spit.
        if (e->flags & OBJ_ACTING) e->aiState = 0;
    } else if (r < 30) {
        if (!FacingWithin(m->bearing, 256)) {
            ChooseFlight(e, 1, 1);
            return;
        }
        // The draw doubles as the AI state: 0 casts, and 1 to 5 pick that row of Spits. A 4, for
        // example, spawns entry 23 with the spitter's own gravity.
        int32_t g = GameRandom() % 6;
        if (g == 0) {
            StartCast(m, &SpitterCast);
        } else {
            StartFlyerAttack(e, (uint8_t)g, 3);
        }
    } else if (r < 80) {
        ChooseFlight(e, 2, GameRandom() % 10 + 20);
    } else {
        ChooseDash(m, 3072);
    }
}

static const FlyerFamily Spitter = {FlyerStatesD, SpitterAttack, SpitterDecide, HOVER_LOW, 32, false,
                                    true, false, false, false, &SpitterCast};

void SpitterFlyerEnemy(ObjectRecord *enemy) { RunFlyer(enemy, &Spitter); }
