// The flying frame: animation, attack or movement state, motion without
// gravity, the hover height over the floor under the flyer and under its
// quarry, the bob, the block reaction and the decision.
#include "console/geometry.h"
#include "field/collision.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/movers.h"

// Runs one frame of a flyer: it measures the quarry, lets one family callback (attack, cast or
// movement state) act, then moves the body, eases its height and lets the family decide last, so a
// chosen action first runs on the next frame. A multiplier of 0 skips animation, callbacks and
// decision, while height and block reaction go on. work72 remembers the quarry's floor and work20
// is the phase of bob and pulse.
enum : uint32_t { FREED_BITS = 0x20000000u | 0x2000 | 0x400 | 0x200 | 0x100, HOLDS_STILL = 0x10 | 0x800 | 0x4 };
enum : int32_t { ATTACK_HEIGHT = 0x28000 };

int32_t ReferenceHeight(const ObjectRecord *enemy)
{
    return enemy->work72 > enemy->floorHeight ? enemy->work72 : enemy->floorHeight;
}

// The shift rounds down: a speed below its target stalls up to 15 short, while one above comes
// down to it exactly.
void ApproachSpeed(ObjectRecord *enemy, int32_t v) { enemy->work92 += (v - enemy->work92) >> 4; }

void DecaySpeed(ObjectRecord *enemy) { enemy->work92 -= enemy->work92 >> 4; }

void RunFlyer(ObjectRecord *enemy, const FlyerFamily *family)
{
    if (family->alwaysAirborne) enemy->flags |= OBJ_AIRBORNE;
    Mover m;
    MeasureQuarry(&m, enemy, family);
    if (m.multiplier != 0) {
        EnemyAnimate(enemy);
        if (enemy->flags & OBJ_ACTING) {
            if (m.status & 0x10) {
                enemy->flags &= ~OBJ_ACTING;
                enemy->aiTimer = 0;
            } else {
                family->attack(&m);
            }
        } else if (family->cast && (enemy->flags & MOVER_CASTING) && !(enemy->flags & OBJ_GUARDING)) {
            family->cast(&m);
        } else if (!(enemy->flags & HOLDS_STILL) && enemy->aiState <= 3) {
            family->state(&m);
        }
    }
    EnemyMoveStep(enemy, m.multiplier);
    ResolveGroundCollision(enemy);
    if (family->clearsCollision) enemy->collision &= ~FREED_BITS;

    const ObjectRecord *quarry = enemy->parent;
    // While the quarry is airborne its last floor height stands, so its jump does not lift the
    // flyer.
    if (!(quarry->flags & OBJ_AIRBORNE)) enemy->work72 = quarry->floorHeight;
    enemy->work20 += 256 + (GameRandom() & 255);
    int32_t h = ReferenceHeight(enemy);
    // MOVER_RISEN marks a climb that the attack drives itself; easing here would pull against it.
    if (!(family->heightPauses && (enemy->flags & MOVER_RISEN))) {
        if (enemy->flags & OBJ_ACTING) {
            enemy->y += (h + ATTACK_HEIGHT - enemy->y) >> 3;
        } else {
            enemy->y += (h + family->hover + rsin(enemy->work20) * family->bob - enemy->y) >> 4;
        }
    }
    if (family->pulses) {
        int32_t s = rsin(enemy->work20);
        // s + s / 2 reaches 6144 either way, 96 after the shift, so the grey runs from 32 to 224
        // and fits the byte.
        enemy->red = enemy->green = enemy->blue = (uint8_t)((128 + ((s + (s >> 1)) >> 6)) & 255);
    }
    if (family->blockBByVariant && enemy->work22 >= 10) {
        EnemyReactToBlockB(enemy, m.combat);
    } else {
        if (family->blockBByVariant) enemy->collision &= ~FREED_BITS;
        EnemyReactToBlock(enemy, m.combat);
    }
    if (m.multiplier != 0 && !(enemy->flags & ENEMY_BUSY) && enemy->aiTimer == 0) {
        MeasureForDecision(&m);
        family->decide(&m);
    }
}
