// The spell cast of the heavier walkers and the casting flyers: the glow
// and the spell drawn from the family's list, a wind-up as long as the
// spell's casting time, the release animation and the cast at its frame.
#include "base/pools.h"
#include "base/random.h"
#include "field/field_services.h"
#include "party/combat.h"
#include "maps/enemies/movers.h"

enum { GLOW_TYPE = 189, CAST_TIME_BYTE = 19, WIND_UP = 3, CHARGE = 2, RELEASE = 1, ENDING = 0 };
enum : uint32_t { CAST_CUT = 0x400003E8u };

void StartCast(Mover *m, const SpellCast *cast)
{
    ObjectRecord *e = m->enemy;
    PlayAnimationOnce(e, cast->windUp);
    e->state = WIND_UP;
    e->flags |= OBJ_ANIMATION_LOOPS | MOVER_CASTING;
}

void CastStep(Mover *m, const SpellCast *cast)
{
    ObjectRecord *e = m->enemy;
    if (m->status & CAST_CUT) {
        // Cut short: this frame's step still runs, the glow stays.
        e->aiTimer = 0;
        e->flags &= ~MOVER_CASTING;
    }
    switch (e->state) {
    case WIND_UP: {
        SpawnPool2Object(e, GLOW_TYPE, 0, 0);
        uint16_t spell = cast->pick ? cast->pick(m) : cast->spells[GameRandom() % cast->count];
        e->itemTable = (uint8_t)(spell >> 8);
        e->itemEntry = (uint8_t)spell;
        const ItemSpellRecord *record = ItemSpellRecordAt(e->itemTable, e->itemEntry);
        e->aiTimer = record ? ((const uint8_t *)record)[CAST_TIME_BYTE] : 0;
        e->state = CHARGE;
        e->work92 = 0;
        break;
    }
    case CHARGE:
        if (--e->aiTimer == 0) e->state = RELEASE;   // a byte: 0 charges for 256 frames
        TurnBy(e, m->angle, cast->turn.perPressure * m->pressure + cast->turn.base);
        break;
    case RELEASE:
        if (e->animation != cast->release) {
            e->animation = cast->release;
            e->frame = 0;
            e->flags &= ~(OBJ_ANIMATION_LOOPS | OBJ_GUARD);
        } else if (e->frame == cast->castFrame) {
            CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
            e->state = ENDING;
        }
        break;
    case ENDING:
        if (e->flags & OBJ_ANIMATION_DONE) e->flags &= ~0x800u;
        break;
    }
}
