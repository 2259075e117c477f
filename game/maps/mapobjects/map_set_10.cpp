// Map set 10's own objects: the pushable block whose place lives in the
// map's variable block, and the air lift (body, basket and canopy) that
// carries the party up while flying enemies try to bring it down.  The
// switch word the set's levers and gates share is the module's state
// (map_set_9_families.cpp); its reset is in object_tables.cpp.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "scripts/trigger_zones.h"

// --- The saved block --------------------------------------------------------------------------
// Its place lives in map bytes 38-43 (whole units, high byte first); byte
// 37 bit 0x02 marks the place set.  Words: sound pause +152.
namespace {

enum { SAVED_PLACE = 38, SAVED_FLAGS = 37, SAVED_SET = 0x02 };

}  // namespace

void SavedPushBlockType61(ObjectRecord *r)
{
    if (!(FlagBlock[SAVED_FLAGS] & SAVED_SET)) {
        FlagBlock[SAVED_FLAGS] |= SAVED_SET;
        SavePlace(r, SAVED_PLACE);
    }
    int16_t &pause = r->savedHeading;
    if (r->state == 0) {
        r->state = 1;
        pause = 0;
        LoadSavedPlace(r, SAVED_PLACE);
    }
    UpdatePushableObject(r, 34946);
    CheckTriggerZones(r);
    if (MovedFast(r) && pause == 0) {
        PlayMapSound(r, 22, 2048, 4096);
        pause = 20;
    }
    if (pause > 0) pause--;
    SavePlace(r, SAVED_PLACE);
    ClearObjectVelocity(r);
}

// --- The air lift -----------------------------------------------------------------------------
// Map byte 22: 0x10 the lift goes up, 0x20 it falls.  The basket and the
// canopy hang 100 units below the body, placement word A records away.
namespace {

enum { LIFT_BYTE = 22, LIFT_UP = 0x10, LIFT_FALLING = 0x20, HANG = 100, TOP = 4100, BOTTOM = 100, FLOOR = -800,
       REACH = 100, HIT_PAUSE = 30, HITS_TO_FALL = 10, FALL_SPEED = 20, PUNCTURE_TEXT = 18 };
const uint32_t UNFIT = OBJ_KNOCKED_OUT | OBJ_PINNED;

void ClearLiftBits() { FlagBlock[LIFT_BYTE] &= (uint8_t)~(LIFT_UP | LIFT_FALLING); }

ObjectRecord *Body(ObjectRecord *r) { return RecordAhead(r, r->work20); }

void Hang(ObjectRecord *r) { r->y = Body(r)->y - Units(HANG); }

// Within 100 units of the body, measured from 100 units above the record.
bool NearBody(const ObjectRecord *body, const ObjectRecord *m)
{
    return UnitLength(WholeUnits(m->x) - WholeUnits(body->x), WholeUnits(m->y) + HANG - WholeUnits(body->y),
                      WholeUnits(m->z) - WholeUnits(body->z)) <= REACH;
}

bool Fit(const ObjectRecord *m) { return (m->flags & OBJ_ACTIVE) && !(m->flags & UNFIT); }

// The leader, else the first member fit to speak (active, in the party,
// neither dead nor pinned); none when none is.
bool CanSpeak(const ObjectRecord *m) { return Fit(m) && !(m->flags & OBJ_NOT_CONTROLLED); }
ObjectRecord *Speaker()
{
    if (CanSpeak(Leader())) return Leader();
    for (ObjectRecord &m : PartyRecords) {
        if (CanSpeak(&m)) return &m;
    }
    return nullptr;
}

void HoldParty(bool on)
{
    for (ObjectRecord &m : PartyRecords) {
        m.flags = on ? m.flags | OBJ_SKIP : m.flags & ~OBJ_SKIP;
    }
}

}  // namespace

// Boarded by the whole living party, each within reach of the body, it
// starts the lift; left while below the top, the lift goes back down.
void AirLiftBasketType45(ObjectRecord *r)
{
    Hang(r);
    if (r->state == 0) r->state = 1;
    int n = CountPartyOnObject(r, OBJ_MEMBER_OVER, OBJ_KNOCKED_OUT);
    if (n == 0 && r->y != Units(TOP - HANG)) {
        ClearLiftBits();
        Body(r)->y = Units(BOTTOM);
    }
    int living = CountLivingPartyMembers();
    if (n != living) {
        return;
    }
    const ObjectRecord *body = Body(r);
    int near = 0;
    for (const ObjectRecord &m : PartyRecords) near += Fit(&m) && NearBody(body, &m);
    if (near == living) FlagBlock[LIFT_BYTE] |= LIFT_UP;
}

// Inflates (party held still) once the lift goes up, deflates at the top.
// Words: growth +18.
void AirLiftCanopyType54(ObjectRecord *r)
{
    int16_t &growth = r->busy;
    if (r->state == 0) {
        r->state = 1;
        r->scaleY = 0;
        growth = 0;
        RunMapScript(r, 1);
        ClearLiftBits();
    } else if (r->state == 1 && (FlagBlock[LIFT_BYTE] & LIFT_UP)) {
        HoldParty(true);
        int32_t scale = r->scaleY + growth;
        growth = (int16_t)(growth + 64);
        r->scaleY = (int16_t)(scale > 4096 ? 4096 : scale);
        if (scale > 4096) {
            r->state = 2;
            growth = 0;
            HoldParty(false);
            RunMapScript(r, 0);
        }
    } else if (r->state == 2 && !(FlagBlock[LIFT_BYTE] & (LIFT_UP | LIFT_FALLING))) {
        r->scaleY = 0;
        growth = 0;
        r->state = 1;
        RunMapScript(r, 1);
        ClearLiftBits();
    }
    if (r->y >= Units(TOP - HANG)) {
        r->scaleY = (int16_t)(r->scaleY - 100);
        r->state = 3;
        if (r->scaleY < 0) {
            r->scaleY = 0;
            RunMapScript(r, 1);
            ClearLiftBits();
        }
    }
    Hang(r);
}

// Climbs 2 units a call from its 21st call going up; flying enemies within
// reach hit it (4 a hit, a pause of 30 between), and at 10 it falls from
// speed 20, one less every third call, then climbs again.  Words: speed
// +18, fall count A, climb count B, hits +92, hit pause +68, text shown
// +152.
void AirLiftType15(ObjectRecord *r)
{
    int16_t &speed = r->busy, &shown = r->savedHeading;
    AddObjectColour(r, 10, 10, 10);
    if (r->state == 0) {
        r->state = 1;
        speed = 0;
        r->work92 = 0;
        r->gravity = 0;
        shown = 0;
        r->work68 = 0;
    }
    if (r->work68 > 0) r->work68--;
    if (r->work92 >= HITS_TO_FALL && r->y < Units(TOP)) {
        r->red = 60, r->green = 30, r->blue = 30;
        r->work92 = 0;
        FlagBlock[LIFT_BYTE] = (uint8_t)((FlagBlock[LIFT_BYTE] & ~LIFT_UP) | LIFT_FALLING);
        speed = FALL_SPEED;
        r->work20 = r->work22 = 0;
        if (shown == 0) {
            StartMapText(PUNCTURE_TEXT, Speaker());
            shown = 1;
        }
    }
    if (r->state != 1) {
        return;
    }
    if (FlagBlock[LIFT_BYTE] & LIFT_UP) {
        if (++r->work22 > 100) r->work22 = 21;
        if (r->work22 >= 21) {
            r->y += Units(2);
            for (ObjectRecord &e : EnemyRecords) {
                if (!Fit(&e) || !(e.flags & OBJ_ACTING) || !NearBody(r, &e) || r->work68 != 0) continue;
                r->work68 = HIT_PAUSE;
                r->work92 += 4;
                Effect(r, 55, r->work92 + 1);
            }
            if (r->y > Units(TOP)) r->y = Units(TOP);
        }
    }
    if (FlagBlock[LIFT_BYTE] & LIFT_FALLING) {
        r->y -= Units(speed);
        if (r->y < Units(FLOOR)) {
            ClearLiftBits();
            r->y = Units(BOTTOM);
        }
        if (++r->work20 % 3 == 0 && --speed <= 0) {
            speed = 0;
            FlagBlock[LIFT_BYTE] = (uint8_t)((FlagBlock[LIFT_BYTE] & ~LIFT_FALLING) | LIFT_UP);
        }
    }
}
