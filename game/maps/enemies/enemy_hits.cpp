// The pre-check and status hits of enemy blows, and the step that lands a
// blow on the party.
#include "party/combat.h"
#include "field/grid_queries.h"
#include "party/status.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "base/object_trace.h"
#include "objects/shared_helpers.h"
#include "drawing/positional_sound.h"
#include "party/attack_hits.h"

// Decides whether an enemy's blow may touch its target, and delivers what follows. EnemyTryHit
// asks EnemyHitPreCheck first and runs a status routine only when it answers 0. EnemyBlowHitStep
// takes another path: it searches for a member by shape and hands the one it finds to
// ResolveAttack, without calling the pre-check.
enum : uint32_t { TARGET_REFUSES = 0x50002000u };
enum { BLOW_HIT_TIMER = 16, SPELL_TABLE_BLOW = 7 };

int32_t EnemyHitPreCheck(ObjectRecord *attacker, const ObjectRecord *target)
{
    // This runs ahead of the tests below, so the item table stays changed even when the blow is
    // then refused.
    if (attacker->flags & OBJ_HITTABLE) {
        attacker->itemTable = SPELL_TABLE_BLOW;
    }
    if ((target->flags & TARGET_REFUSES) || !(target->flags & OBJ_ACTIVE) || target->busy != 0 ||
        !(attacker->flags & OBJ_ACTIVE)) {
        return 1;
    }
    return 0;
}

int32_t EnemyTryHit(int effect, ObjectRecord *attacker, ObjectRecord *target, int32_t extra)
{
    if (EnemyHitPreCheck(attacker, target)) {
        return 1;
    }
    // A number outside the effect table runs nothing, and the call still returns 0.
    if (effect >= 0 && effect < STATUS_ROUTINES) {
        StatusEffectTable[effect](attacker, target, extra);
    }
    return 0;
}

ObjectRecord *EnemyBlowHitStep(ObjectRecord *enemy, const AttackShape *shape)
{
    PositionRecord at = {enemy->x, enemy->y, enemy->z, enemy->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(enemy, &at, shape, 0);
    // A returned member alone is not a hit: FoundFlag must be set as well.
    if (!member || !FoundFlag) {
        return nullptr;
    }
    TRACE_EVENT("blow %s on %s", NameOf(enemy).text, NameOf(member).text);
    member->hitTimer = BLOW_HIT_TIMER;
    member->flags |= OBJ_HIT;
    ResolveAttack(enemy, member);
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    return member;
}
