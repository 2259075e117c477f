// The three giants of areas 1 and 2 on the walking frame: the lunging
// giant, the ramming giant (which heals as it goes) and the casting giant.
// Their speeds and turns do not grow with the pressure, their steps are
// heard, and their blows lunge, leap and throw the member they ram, or
// send out the map set's shock wave and thrown effect.
//
// A blow runs with aiState its kind and state its step; MOVER_CHARGE_HIT
// marks a ram that has found its member.  work68/72/76 are the long words
// a spawned effect reads from its parent.
#include "console/geometry.h"
#include "field/field.h"
#include "field/grid_queries.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "drawing/positional_sound.h"
#include "party/status.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

enum {
    UNIT = 4096, VOLUME = 6144, TURN = 64, THROW = 30, STATUS_CHANCE = 10,
    SHOCK_WAVE_ENTRY = 14, THROWN_ENTRY = 13, CASTER_THROWN_ENTRY = 19, AFTER_SPAWN = 10, AFTER_CASTER_THROW = 40,
    HEAL_PERIOD = 20, HEAL = 8,
};
enum : uint32_t { ACTING_LOOPS = OBJ_ACTING | OBJ_ANIMATION_LOOPS };

// A giant's walking steps: the sample and pitch, at two frames of the
// walking animation.
struct GiantSteps {
    int16_t sample, pitch, first, second;
};

struct GiantFamily {
    WalkerFamily walker;
    GiantSteps steps;
    int32_t duration;   // decisions last rand() % 10 + duration frames
};

static const GiantFamily &GiantOf(const Mover *m) { return *(const GiantFamily *)m->family; }

static void Sound(ObjectRecord *e, int sample, int pitch) { PlaySoundAtRecord(e, sample, pitch, VOLUME); }

static void EndBlow(ObjectRecord *e) { e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT); }

// The steps are heard in the walking animation; the movement state runs on.
static bool Steps(Mover *m)
{
    ObjectRecord *e = m->enemy;
    const GiantSteps &s = GiantOf(m).steps;
    if (e->animation == 1 && (e->frame == s.first || e->frame == s.second)) Sound(e, s.sample, s.pitch);
    return false;
}

// --- Blows the giants share ------------------------------------------------------------------------

// A blow at the member the shape finds: hit timer 6, the hit flag, the
// attack at full value, now and then (`status`) the status of bit 7, then
// sound 3.  With `marks` any member found marks the blow.
static void ShortBlow(Mover *m, const AttackShape *shape, bool marks, bool status)
{
    ObjectRecord *e = m->enemy;
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(e, &at, shape, 0);
    if (!member) return;
    if (marks) e->flags |= MOVER_CHARGE_HIT;
    if (!FoundFlag) return;
    member->hitTimer = 6;
    member->flags |= OBJ_HIT;
    ResolveAttack(e, member);
    if (status && GameRandom() % 100 < STATUS_CHANCE) {
        e->itemTable = 7;
        StatusEffectTable[STATUS_BIT07](e, member, 0);
    }
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
}

// The map set's shock wave: the effect reads its kind (work68, a draw of
// 0 or 1) and reach (work72) from the giant, which keeps its own words.
static void ShockWave(ObjectRecord *e, int32_t reach)
{
    int32_t kind = e->work68, kept = e->work72;
    e->work68 = GameRandom() & 1;
    e->work72 = reach;
    SpawnMapListEffect(e, SHOCK_WAVE_ENTRY, 0, 2);
    e->work68 = kind, e->work72 = kept;
}

// The words of the giant's kind point 0, in world units, for the effect
// thrown from there.
static void AimFromKindPoint(ObjectRecord *e)
{
    const int16_t *point = GetEnemyKindPoint(e, 0);
    if (!point) return;
    e->work68 = point[0] * UNIT, e->work72 = point[1] * UNIT, e->work76 = point[2] * UNIT;
}

// After a spawning blow's animation: busy `frames` more, then the blow
// ends as the timer runs from 1 to 0.
static void SpawnedThenWait(ObjectRecord *e, int32_t frames)
{
    e->state = 0;
    e->aiTimer = (uint8_t)frames;
}

static void WaitOut(ObjectRecord *e)
{
    if (e->aiTimer && --e->aiTimer == 0) EndBlow(e);
}

// The shock-wave blow: its sound at `soundFrame` (none when 0), the wave
// when the animation ends, then ten frames of waiting.
static void ShockWaveBlow(Mover *m, int16_t soundFrame, int sample, int32_t reach)
{
    ObjectRecord *e = m->enemy;
    if (e->state == 0) {
        WaitOut(e);
        return;
    }
    if (soundFrame && e->frame == soundFrame) Sound(e, sample, 512);
    if (e->flags & OBJ_ANIMATION_DONE) {
        ShockWave(e, reach);
        SpawnedThenWait(e, AFTER_SPAWN);
    }
}

// A leap that rams: wind-up (state 2) to `leapFrame`, the leap (state 1),
// then in the air (state 0) the ram on one member while `rising` allows.
struct Leap {
    int16_t leapFrame;
    int32_t push, lift;
    bool sounds;
};

static void RamHit(Mover *m, const AttackShape *shape, bool status)
{
    ObjectRecord *e = m->enemy;
    if (!status) {
        RamMember(e, shape, e->rotY, THROW, true);
        return;
    }
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(e, &at, shape, 0);
    if (!member) return;
    e->flags |= MOVER_CHARGE_HIT;
    if (!FoundFlag) return;
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    ResolveAttackAtHalf(e, member);
    e->itemTable = 7;
    StatusEffectTable[STATUS_BIT07](e, member, 0);
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    ThrowMember(e, member, e->rotY, THROW);
}

static void LeapOff(ObjectRecord *e, const Leap &leap)
{
    Impulse(e, e->rotY, leap.push);
    e->vy = leap.lift;
    e->flags |= OBJ_AIRBORNE;
    if (leap.sounds) Sound(e, 54, 1024);
    e->state = 0;
}

// In the air: the blow ends on the ground with its animation; until then
// one member is rammed while `rams` holds.
static void RamInTheAir(Mover *m, const AttackShape *shape, bool status, bool rams)
{
    ObjectRecord *e = m->enemy;
    if ((e->flags & OBJ_ANIMATION_DONE) && !(e->flags & OBJ_AIRBORNE)) EndBlow(e);
    if (!(e->flags & MOVER_CHARGE_HIT) && rams) RamHit(m, shape, status);
}

// The ram counts only while the giant still rises (velY at least 1).
static void LeapingRam(Mover *m, const Leap &leap, const AttackShape *shape, bool status)
{
    ObjectRecord *e = m->enemy;
    switch (e->state) {
    case 2:
        e->work92 -= e->work92 >> 4;
        TurnBy(e, m->angle, TURN);
        if (e->frame == leap.leapFrame) {
            e->state = 1;
            if (leap.sounds) Sound(e, 54, 900);
        }
        break;
    case 1: LeapOff(e, leap); break;
    default: RamInTheAir(m, shape, status, e->vy >= 1); break;
    }
}

// A lunge: turning until `turnUntil`, the push at `pushFrame`.
static void Lunge(Mover *m, int16_t turnUntil, int16_t pushFrame, int32_t push)
{
    ObjectRecord *e = m->enemy;
    if (e->frame <= turnUntil) TurnBy(e, m->angle, TURN);
    if (e->frame == pushFrame) Impulse(e, e->rotY, push);
}

// --- Decisions the giants share ----------------------------------------------------------------------

static int32_t Duration(const Mover *m) { return GameRandom() % 10 + GiantOf(m).duration; }

static void Idle(Mover *m) { ChooseWalkerState(m, 0, Duration(m), m->enemy->state); }

static void Advance(Mover *m, int16_t stop) { ChooseWalkerState(m, 2, Duration(m), stop); }
static void Advance100(Mover *m) { Advance(m, 100); }
static void Advance200(Mover *m) { Advance(m, 200); }

// Toward: heading + A' + rand() % 3072 - 1536; away: + rand() % 3072 + 512.
static void WanderToward(Mover *m)
{
    int32_t timer = Duration(m);
    ChooseWalkerState(m, 3, timer, m->enemy->rotY + m->bearing + GameRandom() % 3072 - 1536);
}

static void WanderAway(Mover *m)
{
    int32_t timer = Duration(m);
    ChooseWalkerState(m, 3, timer, m->enemy->rotY + m->bearing + GameRandom() % 3072 + 512);
}

// Every blow starts with 0x2 set and looping cleared; `step` its first.
static void Blow(Mover *m, uint8_t kind, int16_t animation, int16_t step)
{
    StartBlow(m, kind, animation);
    m->enemy->state = step;
}

static bool Odd(const Mover *m) { return m->roll & 1; }

// --- The lunging giant ---------------------------------------------------------------------------------

static const AttackShape LungeShape = {0, 50, 100, 150, 0, 150};

static void LungeBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        if (e->frame < 5) TurnBy(e, m->angle, TURN);
        if (e->frame == 5) {
            Impulse(e, e->rotY, 40 * UNIT);
            Sound(e, 5, 810);
        }
        if (e->frame > 5) ShortBlow(m, &LungeShape, false, true);
        e->work92 = 0;
        if (e->flags & OBJ_ANIMATION_DONE) EndBlow(e);
        break;
    case 1: ShockWaveBlow(m, 16, 65, 15000); break;
    default:
        if (e->state == 0) {
            WaitOut(e);
            break;
        }
        if (e->frame == 12) Sound(e, 2, 810);
        if (e->frame == 28) {
            int16_t gravity = e->gravity, tilt = e->rotZ;
            int32_t speed = e->work92;
            e->gravity = 0, e->rotZ = 3968, e->work92 = 50;
            AimFromKindPoint(e);
            SpawnMapListEffect(e, THROWN_ENTRY, 0, 2);
            e->gravity = gravity, e->rotZ = tilt, e->work92 = speed;
            Sound(e, 32, 1619);
        }
        if (e->flags & OBJ_ANIMATION_DONE) SpawnedThenWait(e, AFTER_SPAWN);
        break;
    }
}

static void LungeFar(Mover *m)
{
    if (FacingWithin(m->bearing, 512)) {
        Blow(m, Odd(m) ? 1 : 2, Odd(m) ? 6 : 4, 1);
    } else {
        ChooseTurnState(m);
    }
}

static void LungeNear(Mover *m)
{
    if (FacingWithin(m->bearing, 256)) {
        Blow(m, 0, 3, m->enemy->state);
    } else {
        ChooseTurnState(m);
    }
}

static const WalkerBand LungeDecisions[WALKER_BANDS] = {
    {300, {{45, false, LungeFar}, {70, false, WanderToward}, {90, false, Advance100}, {100, false, Idle}}},
    {0, {{50, false, LungeNear}, {75, false, Advance100}, {100, false, WanderAway}}},
};

static const GiantFamily LungeGiant = {
    {{0, 128}, {0, 128}, 0, WANDER_DRIFT, 0, {0, 128}, 0x7FFF, false, false, 0, 0, nullptr, LungeBlow, Steps,
     nullptr, LungeDecisions, nullptr, 0x12000, 14 * UNIT},
    {53, 512, 10, 23},
    10,
};

void LungeGiantEnemy(ObjectRecord *enemy) { RunWalker(enemy, &LungeGiant.walker); }

// --- The ramming giant ----------------------------------------------------------------------------------

static const AttackShape RamShape = {0, 0, 60, 150, 0, 100};
static const AttackShape SpinShape = {0, 0, 100, 150, 0, 80};
static const Leap RamLeap = {5, 25 * UNIT, 204800, true};
static const Leap StatusLeap = {4, 40 * UNIT, 0x28000, false};

static void RamBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0: LeapingRam(m, RamLeap, &RamShape, false); break;
    case 1:
        if (e->frame <= 16) TurnBy(e, m->angle, TURN);
        if (e->frame == 1) Sound(e, 32, 1024);
        if (e->frame == 16) Sound(e, 36, 512);
        if (e->frame == 17) {
            Impulse(e, e->rotY, 48 * UNIT);
            Sound(e, 37, 810);
        }
        if (e->frame > 17 && !(e->flags & MOVER_CHARGE_HIT)) RamMember(e, &SpinShape, e->rotY, THROW, true);
        e->work92 = 0;
        if (e->flags & OBJ_ANIMATION_DONE) EndBlow(e);
        break;
    case 2:
        // The trampling walk strikes every frame its member's hit timer
        // allows, and always goes on into the leaping ram.
        TurnBy(e, m->angle, TURN);
        ShortBlow(m, &RamShape, true, false);
        if (e->frame == 1 || e->frame == 11) Sound(e, 54, 810);
        e->work92 = 0xC000;
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->aiState = 0;
            e->state = 2;
            PlayAnimationOnce(e, 3);
        }
        break;
    case 3: LeapingRam(m, StatusLeap, &RamShape, true); break;
    default: ShockWaveBlow(m, 7, 64, 15000); break;
    }
}

static void RamFar(Mover *m)
{
    if (!FacingWithin(m->bearing, 512)) {
        ChooseTurnState(m);
    } else if (Odd(m)) {
        Blow(m, 1, 4, m->enemy->state);
    } else {
        Blow(m, 4, 3, 1);
    }
}

static void RamNear(Mover *m)
{
    if (!FacingWithin(m->bearing, 256)) {
        ChooseTurnState(m);
    } else if (Odd(m)) {
        Blow(m, 0, 3, 2);
    } else {
        Blow(m, 2, 5, m->enemy->state);
    }
}

static void SpinOrStatusRam(Mover *m)
{
    if (!FacingWithin(m->bearing, 256)) {
        WanderAway(m);
    } else if (Odd(m)) {
        Blow(m, 1, 4, m->enemy->state);
    } else {
        Blow(m, 3, 6, 2);
    }
}

static const WalkerBand RamDecisions[WALKER_BANDS] = {
    {300, {{45, false, RamFar}, {70, false, WanderToward}, {90, false, Advance100}, {100, false, Idle}}},
    {0, {{50, false, RamNear}, {75, false, Advance100}, {90, false, SpinOrStatusRam}, {100, false, WanderAway}}},
};

static const GiantFamily RamGiant = {
    {{0, 128}, {0, 128}, 0, WANDER_DRIFT, 0, {0, 128}, 0x7FFF, false, false, 0, 0, nullptr, RamBlow, Steps,
     nullptr, RamDecisions, nullptr, 0x12000, 14 * UNIT},
    {53, 850, 4, 12},
    20,
};

// It heals on every twentieth field frame, stopped by its status or not.
void RamGiantEnemy(ObjectRecord *enemy)
{
    if (FieldFrameCounter % HEAL_PERIOD == 0) {
        CombatRecord *combat;
        uint8_t *entry;
        EnemyKindRecord *kind;
        GetActorRecords(enemy, &combat, &entry, &kind);
        if (combat && combat->hp < combat->maxHp) {
            combat->hp = (int16_t)(combat->hp + HEAL < combat->maxHp ? combat->hp + HEAL : combat->maxHp);
        }
    }
    RunWalker(enemy, &RamGiant.walker);
}

// --- The casting giant -----------------------------------------------------------------------------------

static const AttackShape SweepShape = {0, 50, 120, 150, 256, 250};
static const AttackShape ThrustShape = {0, 50, 90, 150, 0, 200};
static const AttackShape LeapShape = {0, 50, 90, 150, 0, 200};
static const Leap CasterLeap = {0, 80 * UNIT, 409600, false};

// One spell table, whatever the placement's first word: (2, 14), (0, 20),
// (0, 27), one drawn by rand() % 3.
static const uint16_t CasterSpells[4][3] = {
    {0x020E, 0x0014, 0x001B}, {0x020E, 0x0014, 0x001B}, {0x020E, 0x0014, 0x001B}, {0x020E, 0x0014, 0x001B}};

static void CasterBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        Lunge(m, 5, 8, 28 * UNIT);
        if (e->frame > 10 && !(e->flags & MOVER_CHARGE_HIT)) RamMember(e, &SweepShape, e->rotY, THROW, true);
        e->work92 = 0;
        if (e->flags & OBJ_ANIMATION_DONE) EndBlow(e);
        break;
    case 1:
        Lunge(m, 8, 11, 28 * UNIT);
        if (e->frame > 11) EnemyBlowHitStep(e, &ThrustShape);
        e->work92 = 0;
        if (e->flags & OBJ_ANIMATION_DONE) EndBlow(e);
        break;
    case 2:
        // The leap goes off at once and rams from frame 18 on.
        if (e->state == 1) {
            LeapOff(e, CasterLeap);
        } else {
            RamInTheAir(m, &LeapShape, false, e->frame >= 18);
        }
        break;
    case 3: ShockWaveBlow(m, 0, 0, 20000); break;
    default:
        if (e->state == 0) {
            WaitOut(e);
            break;
        }
        if (e->frame == 7) Sound(e, 2, 256);
        if (e->flags & OBJ_ANIMATION_DONE) {
            AimFromKindPoint(e);
            SpawnMapListEffect(e, CASTER_THROWN_ENTRY, 0, 3);
            SpawnedThenWait(e, AFTER_CASTER_THROW);
        }
        break;
    }
}

// The sequence of the walking frame from animation 6, released in 7.
static void CasterSpell(Mover *m)
{
    ObjectRecord *e = m->enemy;
    PlayAnimationOnce(e, 6);
    e->state = 3;
    e->flags |= OBJ_ANIMATION_LOOPS | MOVER_CASTING;
}

static void CasterFarBlow(Mover *m)
{
    static const int16_t animations[3] = {4, 5, 8};
    if (!FacingWithin(m->bearing, 512)) {
        ChooseTurnState(m);
        return;
    }
    int32_t pick = GameRandom() % 3;
    Blow(m, (uint8_t)(2 + pick), animations[pick], 1);
}

static void CasterSpellOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 512)) {
        CasterSpell(m);
    } else {
        ChooseTurnState(m);
    }
}

static void CasterNearBlow(Mover *m)
{
    if (!FacingWithin(m->bearing, 512)) {
        ChooseTurnState(m);
    } else if (Odd(m)) {
        Blow(m, 0, 3, m->enemy->state);
    } else {
        Blow(m, 1, 9, m->enemy->state);
    }
}

// Away: heading + A' + rand() % (16 (P + 128)) - 8P + 1024.
static void CasterWanderAway(Mover *m)
{
    int32_t timer = Duration(m);
    int32_t w = 16 * (m->pressure + 128);
    ChooseWalkerState(m, 3, timer, m->enemy->rotY + m->bearing + GameRandom() % w - w / 2 + 2048);
}

// The far band's rolls from 70: away, from 90 idle.
static void CasterAwayOrIdle(Mover *m)
{
    if (m->roll >= 90) {
        Idle(m);
    } else {
        CasterWanderAway(m);
    }
}

static const WalkerBand CasterDecisions[WALKER_BANDS] = {
    {500,
     {{30, false, CasterFarBlow}, {50, false, Advance200}, {70, false, CasterSpellOrTurn},
      {100, false, CasterAwayOrIdle}}},
    {0, {{50, false, CasterNearBlow}, {75, false, Advance200}, {100, false, CasterWanderAway}}},
};

static const GiantFamily CasterGiant = {
    {{0, 128}, {0, 128}, 0, WANDER_DRIFT, 0, {0, 96}, 0x7FFF, false, false, 0, 0, CasterSpells, CasterBlow, Steps,
     nullptr, CasterDecisions, nullptr, 81920, 16 * UNIT, 7, 19},
    {69, 512, 15, 34},
    20,
};

void CasterGiantEnemy(ObjectRecord *enemy) { RunWalker(enemy, &CasterGiant.walker); }
