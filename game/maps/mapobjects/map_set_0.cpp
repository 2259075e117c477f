// Map set 0, the town: two levers that swing round once touched and set
// their switch bit, the gate that grows out once its switch is set, a
// pulsing ornament, an invisible block and the shop box.  The switch word
// is the module's state; every map load clears it.
#include "maps/mapobjects/map_objects.h"
#include "base/behaviour_tables.h"
#include "base/object_helpers.h"
#include "base/object_trace.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"

uint32_t TownSwitchWord;

void ResetMapSet0Objects() { TownSwitchWord = 0; }

namespace {

enum { SWITCHES = 5, LEVER_STEPS = 40, LEVER_SPEED = 15 };
enum : uint32_t { LEVER_AT_REST = OBJ_KNOCKED_OUT | OBJ_PROTECTED };

// The bit of switch number A (1-5); 0 for any other number.
uint32_t SwitchBit(const ObjectRecord *r)
{
    return r->work20 >= 1 && r->work20 <= SWITCHES ? 1u << (r->work20 - 1) : 0;
}

// A lever swings once a member has touched or stood on it (the idle marker
// cleared): 883 heading units in 39 steps, then it rests.  Its turning
// speed is kept in the velocity-y word.
struct Lever {
    int direction;
    bool shakes, sounds;
};

void Swing(ObjectRecord *r, const Lever &lever)
{
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->vy = LEVER_SPEED;
        r->flags |= OBJ_PROTECTED;
        TownSwitchWord |= SwitchBit(r);
        if (lever.sounds) {
            PlayMapSound(r, 0, 512, 5632);
        }
    }
    r->vy = SwingSpeedStep(r->vy, r->state);
    if (++r->state == LEVER_STEPS) {
        r->flags |= LEVER_AT_REST;
        return;
    }
    r->rotY = (int16_t)(r->rotY + lever.direction * r->vy);
    if (lever.shakes) {
        SetViewOffsetNearListener(r, 1, 1, 1);
    }
}

enum : int16_t { SHOP_SET_UP = 0, SHOP_WAITING = 1, SHOP_CALLED = 3, SHOP_OPENING = 4, SHOP_BACK = 5,
                 SHOP_CLOSING = 100, SHOP_AFTER = 101 };
enum { SHOP_CALL_OUT = 57, LID_STEP = 35, LID_CALLS = 31, NO_HEADER_SCRIPT = 3, SHOP_SCRIPT = 0, CLOSED_WORD = 10 };

bool Touched(const ObjectRecord *r) { return (r->contactBits & 15) != 0; }

}  // namespace

void TownLeverType8(ObjectRecord *r) { Swing(r, {1, true, false}); }
void TownLeverType9(ObjectRecord *r) { Swing(r, {-1, false, true}); }

// Words: grow speed, then counter +18.  Without its switch it waits.
void TownGateType10(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = 0;
        r->state = 1;
        r->busy = r->work22;
    }
    uint32_t bit = SwitchBit(r);
    if (bit && !(TownSwitchWord & bit)) {
        return;
    }
    if (r->state == 1) {
        int32_t scale = r->scaleX + r->busy;
        r->scaleX = (int16_t)(scale >= 4096 ? 4096 : scale);
        if (scale >= 4096) {
            r->state = 2;
            r->busy = 0;
        }
    } else if (r->state == 2 && ++r->busy == 30) {
        r->state = 3;
        r->flags |= OBJ_KNOCKED_OUT;
        TownSwitchWord &= ~bit;
    }
}

// Words: phase +18, sound counter +152 (a sound every 60 calls).
void PulsingObjectType12(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->savedHeading = 0;
    }
    if (r->savedHeading == 0) {
        PlayMapSound(r, 17, 768, 2048);
    }
    r->savedHeading = (int16_t)((r->savedHeading + 1) % 60);
    r->busy = (int16_t)(r->busy + 256);
    int32_t s = rsin(r->busy);
    r->scaleY = (int16_t)(4096 + (s >> 4));
    r->scaleX = r->scaleZ = (int16_t)(4096 + (s >> 5));
    if (r->busy >= 4096) {
        r->busy = 0;
    }
}

void HiddenBlockType15(ObjectRecord *r)
{
    r->scaleZ = 800;
    r->flags |= OBJ_HIDDEN;
}

// A touch starts the map's shop script, or its script for a member with no
// save header; a script then opens the lid (state 4), and the open box
// calls the shop call-out of live table C once with the toucher.
void ShopBoxType16(ObjectRecord *r)
{
    ObjectRecord *toucher = LastToucher(r);
    if (r->state == SHOP_SET_UP) {
        r->state = SHOP_WAITING;
        r->busy = 0;
    }
    switch (r->state) {
    case SHOP_WAITING: {
        int slot = PartySlotOf(toucher);
        if (!(r->flags & OBJ_HIT) || slot < 0) {
            break;
        }
        if (*(const uint32_t *)MemberBlockRecord(slot)->saveHeader == 0) {
            RunMapScript(toucher, NO_HEADER_SCRIPT);
            r->state = SHOP_AFTER;
        } else if (!(toucher->flags & OBJ_NOT_CONTROLLED)) {
            RunMapScript(toucher, SHOP_SCRIPT);
        }
        break;
    }
    case SHOP_OPENING:
        FreezeAllObjects();
        r->rotZ = (int16_t)(r->rotZ - LID_STEP);
        r->flags &= ~OBJ_FROZEN;
        r->flags |= OBJ_PROTECTED;
        if (++r->busy == LID_CALLS) {
            int32_t result = MapHandlerTables.callOuts[SHOP_CALL_OUT](toucher, 0);
            TRACE_EVENT("callout %d by %s argument 0 result %d", SHOP_CALL_OUT, NameOf(toucher).text, (int)result);
            r->state = SHOP_CALLED;
            r->busy = 0;
            UnfreezeAllObjects();
        }
        break;
    case SHOP_BACK:
        r->flags &= ~OBJ_PROTECTED;
        if (!Touched(r)) {
            r->state = SHOP_WAITING;
        }
        break;
    case SHOP_CLOSING:
        r->rotZ = (int16_t)(r->rotZ + LID_STEP);
        if (++r->busy == LID_CALLS) {
            r->state = SHOP_AFTER;
            r->flags &= ~OBJ_PROTECTED;
            r->work20 = CLOSED_WORD;
        }
        break;
    case SHOP_AFTER:
        if (!Touched(r)) {
            r->state = SHOP_SET_UP;
            r->work20 = 0;
        }
        break;
    }
}
