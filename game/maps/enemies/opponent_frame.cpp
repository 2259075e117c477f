// The opponent frame: animation, attack, spell branch or movement state,
// gravity and ground, the decision; and the pieces the throwers and the
// last opponents share (choices, hits, launches).
#include "console/geometry.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "base/object_helpers.h"
#include "base/pools.h"
#include "base/random.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/opponents.h"

// Drives a family of enemies from a table of speeds, animations and callbacks. RunOpponent picks
// one branch a frame, either the family's attack, the spell steps or a movement state, then
// applies motion and ground contact and asks the family for a decision once nothing is under way
// and aiTimer is 0. The Choose functions set up the flags, aiState and state that the next frame's
// branch reads. The meaning of state depends on that branch: a spell step, a stop distance or a
// strafe heading.
enum { GLOW_TYPE = 189, CAST_TIME_BYTE = 19, TURN_TO_CAST = 128, FOOTFALL_PITCH = 512 };

static const OpponentFamily *FamilyOf(const Mover *m) { return (const OpponentFamily *)m->family; }

// --- Movement ----------------------------------------------------------------------------------------

static void Footfall(ObjectRecord *e, const OpponentFamily *family)
{
    // Only the walking animation sounds, and a sample of 0 or less turns footfalls off.
    if (e->animation != 1 || family->footfallSample <= 0) return;
    for (int16_t f : family->footfallFrames) {
        if (f >= 0 && e->frame == f) {
            int16_t pitch = family->footfallPitch ? family->footfallPitch : (int16_t)FOOTFALL_PITCH;
            PlaySoundAtRecord(e, family->footfallSample, pitch, OPPONENT_CUE_VOLUME);
        }
    }
}

static void MovementState(Mover *m)
{
    ObjectRecord *e = m->enemy;
    const OpponentFamily *family = FamilyOf(m);
    e->flags |= OBJ_ANIMATION_LOOPS;
    switch (e->aiState) {
    case 0:
        SetAnimation(e, family->idleAnimation);
        if (m->distance >= OPPONENT_CLOSE) {
            e->work92 = 0;
            CountDownTimer(e);
        } else {
            e->aiTimer = 0;
        }
        break;
    case 1:
        SetAnimation(e, 1);
        // This state does not count down: it lasts until TurnBy reports that the enemy faces the
        // quarry.
        if (TurnBy(e, m->angle, family->turnClamp)) e->aiTimer = 0;
        e->work92 = 0;
        break;
    case 2:
        SetAnimation(e, 1);
        if (m->distance < e->state) {
            e->aiTimer = 0;
        } else {
            CountDownTimer(e);
            TurnBy(e, m->angle, family->approachClamp);
            e->work92 = family->approachSpeed;
        }
        break;
    case 3:
        // With no strafe speed the timer is not counted either, so a family that leaves it 0
        // should not choose this state.
        if (!family->strafeSpeed) break;
        SetAnimation(e, 1);
        CountDownTimer(e);
        // The step goes straight into the position along e->state while the body turns to the
        // quarry, so the multiplier passed to EnemyMoveStepGravity does not scale it. Ground
        // collision still follows in the same frame.
        e->x += rsin(e->state) * family->strafeSpeed >> 12;
        e->z += rcos(e->state) * family->strafeSpeed >> 12;
        TurnBy(e, m->angle, family->strafeClamp);
        break;
    }
    Footfall(e, family);
}

// --- The spell branch ----------------------------------------------------------------------------------

void OpponentSpellStep(Mover *m, const OpponentSpells *spells)
{
    ObjectRecord *e = m->enemy;
    if (m->status & OPPONENT_CAST_CANCEL) {   // the branch still runs this frame
        e->aiTimer = 0;
        e->flags &= ~MOVER_CASTING;
    }
    // The sub-state runs down from 3: pick the spell, wait, cast, then let the animation finish.
    switch (e->state) {
    case 3: {
        SpawnPool2Object(e, GLOW_TYPE, 0, 0);
        uint32_t r = GameRandom();
        // The masks give the same result as a remainder for 2 and 4. A draw of 13 picks entry 1 of
        // 2, 1 of 4 or 3 of 5. The count must not be 0.
        uint32_t pick = spells->count == 2 ? r & 1 : spells->count == 4 ? r & 3 : r % spells->count;
        uint16_t spell = spells->list[pick];
        // The high byte is the row and the low byte the entry: 0x0512 gives row 5, entry 0x12.
        e->itemTable = (uint8_t)(spell >> 8);
        e->itemEntry = (uint8_t)spell;
        const ItemSpellRecord *record = ItemSpellRecordAt(e->itemTable, e->itemEntry);
        e->aiTimer = record ? ((const uint8_t *)record)[CAST_TIME_BYTE] : 0;
        e->work92 = 0;
        e->state = 2;
        break;
    }
    case 2:
        // The test sees the value before the decrement, so a cast time of 3 waits three frames and
        // leaves the timer at 0.
        if (e->aiTimer-- == 1) e->state = 1;   // a byte: 0 waits 256 frames
        TurnBy(e, m->angle, TURN_TO_CAST);
        break;
    case 1:
        // The first frame here starts the cast animation and later ones watch for its frame. The
        // waiting animation must therefore be a different one, or the start is skipped.
        if (e->animation != spells->castAnimation) {
            PlayAnimationOnce(e, spells->castAnimation);
            e->flags &= ~OBJ_GUARD;
        } else if (e->frame == spells->castFrame) {
            CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
            // Leaving the sub-state at once keeps the spell to a single cast even if the animation
            // stays on this frame.
            e->state = 0;
        }
        break;
    default:
        // Holding 0x800 until the animation is done keeps movement and decisions out during the
        // recovery after the cast.
        if (e->flags & OBJ_ANIMATION_DONE) e->flags &= ~0x800u;
        break;
    }
}

// --- The frame ---------------------------------------------------------------------------------------

void RunOpponent(ObjectRecord *enemy, const OpponentFamily *family)
{
    Mover m;
    MeasureQuarry(&m, enemy, family);
    // With a multiplier of 0 the animation, the AI and the decision all stand still, but the
    // motion and ground steps still run.
    if (m.multiplier != 0) {
        EnemyAnimate(enemy);
        if (enemy->flags & OBJ_ACTING) {
            if (m.status & 0x10) {
                // The callback comes first so that it still sees the attack's flags and timer.
                if (family->cancelled) family->cancelled(&m);
                enemy->aiTimer = 0;
                enemy->flags &= ~OBJ_ACTING;
            } else {
                family->attack(&m);
            }
        } else if ((enemy->flags & MOVER_CASTING) && family->spells) {
            // An enemy marked as casting whose family has no spells matches neither this branch
            // nor the next, so it holds its state.
            OpponentSpellStep(&m, family->spells);
        } else if (!(enemy->flags & (OPPONENT_AIRBORNE_OR_GUARDING | MOVER_CASTING))) {
            MovementState(&m);
        }
    }
    if (family->gravity) enemy->gravity = family->gravity;
    EnemyMoveStepGravity(enemy, m.multiplier);
    ResolveGroundCollision(enemy);
    EnemyGroundContact(enemy);
    EnemyReactToBlockB(enemy, m.combat);
    // Tested after the motion and the block reaction, so a branch that zeroed aiTimer above can
    // get its new choice in this same frame.
    if (m.multiplier != 0 && !(enemy->flags & OPPONENT_BUSY) && enemy->aiTimer == 0) {
        MeasureForDecision(&m);
        m.roll = GameRandom() % 100;
        family->decide(&m);
    }
}

// --- Choices -----------------------------------------------------------------------------------------

void ChooseAttack(Mover *m, uint8_t kind, int16_t animation, int16_t param)
{
    ObjectRecord *e = m->enemy;
    PlayAnimationOnce(e, animation);
    // aiState now holds the attack's kind instead of a movement state. aiTimer and the forward
    // speed are left as they were, so an attack that counts down has to set its own timer.
    e->aiState = kind;
    e->state = param;
    e->flags |= OBJ_ACTING;
}

void ChooseSpell(Mover *m, int16_t waitAnimation)
{
    ObjectRecord *e = m->enemy;
    e->animation = waitAnimation;
    e->frame = 0;
    e->state = 3;
    // These flags include looping, so the waiting animation repeats until the cast replaces it.
    e->flags |= OPPONENT_SPELL_FLAGS;
}

void ChooseStrafe(Mover *m, int32_t timer, int32_t offset)
{
    // Heading plus bearing is the absolute direction to the quarry, so this relies on
    // MeasureForDecision having run. With heading 3000, bearing 2000 and offset 512 the sum 5512
    // is 1416 within the turn.
    ChooseWalkerState(m, 3, timer, m->enemy->rotY + m->bearing + offset);
}

// Covers three quarters of a turn: base 512 gives 512 to 3583, which leaves out the directions
// closest to the quarry.
int32_t StrafeSpread(int32_t base) { return (int32_t)(GameRandom() % 3072) + base; }

// Accepts 512 to either side; a limit of 1023 drops only the bearing of exactly 512.
bool FacingHalfTurn(const Mover *m, int32_t limit) { return ((m->bearing + 512) & 0xFFF) <= limit; }

// --- Attack pieces -------------------------------------------------------------------------------------

void CountDownToEnd(ObjectRecord *enemy)
{
    CountDownTimer(enemy);
    if (enemy->aiTimer == 0) {
        enemy->work92 = 0;
        enemy->flags &= ~OBJ_ACTING;
    }
}

bool EndWithAnimation(ObjectRecord *enemy)
{
    if (!(enemy->flags & OBJ_ANIMATION_DONE)) return false;
    // Clearing MOVER_CHARGE_HIT lets the next HIT_ONE attack test for a member again. The forward
    // speed is kept, unlike in CountDownToEnd.
    enemy->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT);
    return true;
}

void KindPointWords(const ObjectRecord *enemy, int n, int32_t words[3])
{
    const EnemyKindRecord *kind = EnemyKindOf(enemy);
    // Multiplying by 4096 brings whole units to the fixed point of positions. The index n is not
    // checked.
    for (int i = 0; i < 3; i++) words[i] = kind ? kind->points[n][i] * 4096 : 0;
}

void WorkWordsAtPoint(ObjectRecord *enemy, int n)
{
    int32_t words[3];
    KindPointWords(enemy, n, words);
    enemy->work68 = words[0], enemy->work72 = words[1], enemy->work76 = words[2];
}

void SpawnLaunched(ObjectRecord *enemy, int entry, int32_t row, int32_t column, LaunchWords words)
{
    // The spawn takes these words from the enemy's record, so they are swapped in for the call and
    // put back before the enemy's own motion can use them.
    LaunchWords kept = {enemy->gravity, enemy->rotZ, enemy->work92};
    enemy->gravity = words.gravity, enemy->rotZ = words.rotZ, enemy->work92 = words.work92;
    SpawnCheckedMapListEffect(enemy, entry, row, column);
    enemy->gravity = kept.gravity, enemy->rotZ = kept.rotZ, enemy->work92 = kept.work92;
}

ObjectRecord *OpponentHit(ObjectRecord *enemy, const AttackShape *shape, int16_t hitTimer, uint8_t how)
{
    if ((how & HIT_ONE) && (enemy->flags & MOVER_CHARGE_HIT)) return nullptr;
    PositionRecord at = {enemy->x, enemy->y, enemy->z, enemy->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(enemy, &at, shape, 0);
    if (!member) return nullptr;
    // Marked before the block test, so a blocked attack is also spent and gets no second try.
    if (how & HIT_ONE) enemy->flags |= MOVER_CHARGE_HIT;
    if (!FoundFlag) return nullptr;   // a guard blocked it
    member->hitTimer = hitTimer;
    member->flags |= OBJ_HIT;
    if (how & HIT_HALVED) {
        ResolveAttackAtHalf(enemy, member);
    } else {
        ResolveAttack(enemy, member);
    }
    if (how & HIT_SLOWS) {
        // The row is set before the status routine is called, and itemTable keeps 7 afterwards.
        enemy->itemTable = 7;
        StatusEffectTable[STATUS_BIT07](enemy, member, 0);
    }
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    if ((how & HIT_KNOCK_BACK) && !(member->flags & OBJ_KNOCKED_OUT)) ThrowMember(enemy, member, enemy->rotY, 30);
    return member;
}
