// Map set 5's own objects and the families map set 6 shares with it: the
// pushable blocks (one keeps its place in the map variables), the party
// lift, the floats that dip under a member, the pieces an explosion throws,
// the scripted ride and trap plate, the lever, the message tile, and
// drifting, wobbling and breathing scenery with sound sources.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/field.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "platform/sound.h"
#include "scripts/event_scripts.h"
#include "scripts/trigger_zones.h"
#include "console/geometry.h"

// --- Pushable block ---------------------------------------------------------------------------
// Sample 2 when pushed fast, then not for 15 calls.  Words: sound pause +152.
static void PushBlock(ObjectRecord *r, uint32_t stopMask, bool endsOnFall)
{
    int16_t &pause = r->savedHeading;
    if (r->state == 0) {
        pause = 0;
    }
    if (UpdatePushableObject(r, stopMask) == 1 && endsOnFall) {
        EndRecord(r);
    }
    if (MovedFast(r) && pause == 0) {
        PlaySoundNearListener(r, 2, 700, 4096);
        pause = 15;
    }
    if (pause > 0) pause--;
    CheckTriggerZones(r);
    ClearObjectVelocity(r);
}

void PushBlockType8(ObjectRecord *r) { PushBlock(r, 0x88C2, false); }
void PushBlockType8Set6(ObjectRecord *r) { PushBlock(r, 0x8880, true); }

// --- Thrown pieces ----------------------------------------------------------------------------
// Released by map bit 216: sixteen effects and a fading echo, then a
// blinking flight under gravity for 21 to 30 calls.  Words: spin +18, roll
// A, life B, age +92, echo count +152.
enum { PIECES_RELEASED = 216 };

void EffectSourceType16(ObjectRecord *r)
{
    static const int16_t echo[5] = {6144, 4096, 2816, 2048, 1024};
    if (!MapBit(PIECES_RELEASED)) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->vx = Units(GameRandom() % 16 - 8);
        r->vz = Units(GameRandom() % 16 - 8);
        r->vy = Units(GameRandom() % 15 + 5);
        r->busy = (int16_t)(GameRandom() % 30);
        r->work20 = (int16_t)(GameRandom() % 30);
        r->work22 = (int16_t)(GameRandom() % 10 + 20);
        r->work92 = 0;
        r->savedHeading = 0;
        r->flags |= OBJ_PROTECTED;
    }
    if (r->state != 1) {
        return;
    }
    if (r->savedHeading == 0) {
        Effect(r, 49, 16);
    }
    FadingEcho(r, 28, echo);
    r->x += r->vx;
    r->y += r->vy;
    r->vy -= Units(1);
    r->z += r->vz;
    r->rotY = (int16_t)(r->rotY + r->busy);
    r->rotZ = (int16_t)(r->rotZ + r->work20);
    if (r->work92 & 1) {
        r->flags |= OBJ_HIDDEN;
    } else {
        r->flags &= ~OBJ_HIDDEN;
    }
    if (++r->work92 > r->work22) {
        EndRecord(r);
    }
}

// --- Party lift -------------------------------------------------------------------------------
// Two stops (placement word A 0: 20 and 600 units, else -160 and 220).  It
// rises when every living member not already up stands on it, comes down
// for a member left below or for the whole party at the top, and goes up
// again to a party that is up.  Words: stop choice +68, ride flag A, set-up
// done B, sound counter +152, arrival sound owed +92.
namespace {

enum : int16_t { LIFT_RESTING = 0, LIFT_START_UP = 1, LIFT_RISING = 2, LIFT_START_DOWN = 100, LIFT_LOWERING = 101 };
enum { LIFT_STEP = 7, LIFT_SOUND = 23, LIFT_RANGE = 1200, LEFT_BELOW = 40 };

void LiftStep(ObjectRecord *r, int direction, int stop)
{
    if (++r->savedHeading == 5) {
        r->savedHeading = 0;
        PlayMapSound(r, LIFT_SOUND, 1024, 4096);
        r->work92 = 1;
    }
    r->busy++;
    r->y += direction * Units(LIFT_STEP);
    if (direction * (r->y - Units(stop)) > 0) {
        r->y = Units(stop);
        if (r->work92 == 1) {
            PlayMapSound(r, LIFT_SOUND, 512, 4096);
        }
        r->state = LIFT_RESTING;
    }
}

void PartyLift(ObjectRecord *r, uint32_t riders, bool clearsWhenEmpty)
{
    int16_t &ride = r->work20;
    if (r->work22 == 0) {
        r->work68 = r->work20;
        ride = 0;
        r->work22 = 1;
    }
    const int low = r->work68 == 0 ? 20 : -160, high = r->work68 == 0 ? 600 : 220;
    if (r->state == LIFT_RESTING) {
        r->savedHeading = 0;
        r->work92 = 0;
    }
    int up = 0;
    for (ObjectRecord &m : PartyRecords) {
        if (!IsLivingMember(&m) || RecordDistance(&m, r) > LIFT_RANGE) continue;
        up += m.y >= Units(high);
        if (m.y < r->y - Units(LEFT_BELOW) && r->state == LIFT_RESTING) {
            r->state = LIFT_START_DOWN;
        }
    }
    int n = CountPartyOnObject(r, riders, OBJ_KNOCKED_OUT), living = CountLivingPartyMembers();
    if (n == 0 && (clearsWhenEmpty || (ride && r->state == LIFT_RESTING))) {
        ride = 0;
    }
    if (ride == 0 && r->state == LIFT_RESTING && n == living - up && living != up) {
        r->state = LIFT_START_UP;
        ride = 1;
    }
    if (ride == 0 && r->state == LIFT_RESTING && n == living && r->y == Units(high)) {
        r->state = LIFT_START_DOWN;
        ride = 1;
    }
    if (ViewCentre[1] >= Units(high) && r->state == LIFT_RESTING) {
        r->state = LIFT_START_UP;
    }
    switch (r->state) {
    case LIFT_START_UP:
    case LIFT_START_DOWN:
        r->state = r->state == LIFT_START_UP ? LIFT_RISING : LIFT_LOWERING;
        r->busy = 0;
        r->work92 = 0;
        break;
    case LIFT_RISING: LiftStep(r, 1, high); break;
    case LIFT_LOWERING: LiftStep(r, -1, low); break;
    }
}

}  // namespace

void PartyLift(ObjectRecord *r) { PartyLift(r, OBJ_MEMBER_OVER, false); }
void PartyLiftSet6(ObjectRecord *r) { PartyLift(r, OBJ_GUARDING, true); }

// --- Dipping float ----------------------------------------------------------------------------
// Bobs 20 units below its rest height while idle; a touch dips it 45 units
// and it rises 5 a call, pinned (so touches leave its marker alone) until
// nobody stands on it.  Words: dip counter +18, rest height A, bob step B.
void DippingFloatType19(ObjectRecord *r)
{
    int16_t &step = r->work22, &rest = r->work20, &dip = r->busy;
    if (r->flags & OBJ_KNOCKED_OUT) {
        if (r->state == 0) {
            step = -1;
            rest = (int16_t)WholeUnits(r->y);
            r->state = 1;
        }
        if (r->state == 1) {
            r->y += Units(step);
            if (WholeUnits(r->y) >= rest || WholeUnits(r->y) <= rest - 20) {
                step = (int16_t)-step;
            }
        }
        if (!(r->flags & OBJ_GUARDING)) {
            r->flags &= ~OBJ_PINNED;
        }
        return;
    }
    if (r->state == 0 || r->state == 1) {
        r->state = 2;
        dip = 10;
        r->flags |= OBJ_PINNED;
        PlayMapSound(r, 24, 1024, 4096);
    } else if (r->state == 2) {
        if (dip > 0) {
            dip--;
            r->y -= Units(dip);
        } else {
            r->y += Units(5);
            if (r->y >= Units(rest)) {
                r->y = Units(rest);
                r->state = 1;
                step = -1;
                r->flags |= OBJ_KNOCKED_OUT;
                dip = 100;
            }
        }
    }
}

// --- Scenery ----------------------------------------------------------------------------------
// Words: phase +18, speed A.
static void StartPhase(ObjectRecord *r)
{
    r->state = 1;
    r->busy = (int16_t)(GameRandom() % 4096);
}

static void AdvancePhase(ObjectRecord *r) { r->busy = (int16_t)((r->busy + r->work20) & 4095); }

void WobblingObjectType22(ObjectRecord *r)
{
    if (r->state == 0) {
        StartPhase(r);
        r->work20 = (int16_t)(GameRandom() % 50 + 50);
    }
    r->rotZ = (int16_t)(rsin(r->busy) >> 5);
    AdvancePhase(r);
}

void BreathingObjectType23(ObjectRecord *r)
{
    if (r->state == 0) {
        StartPhase(r);
        r->red = r->green = r->blue = 26;
        r->work20 = (int16_t)(GameRandom() % 50 + 50);
    }
    r->scaleX = r->scaleZ = (int16_t)(3800 + (rsin(r->busy) >> 4));
    AdvancePhase(r);
}

// Drifts along x from -5500, falls over the edge at -4030, sinks and shrinks
// away below -350 and starts again after a random pause.  Words: speed +18,
// turn A, pause then fall speed B.
namespace {

enum : int16_t { DRIFTING = 1, FALLING = 2, SINKING = 3, PAUSED = 99 };

void Drift(ObjectRecord *r)
{
    if (GameRandom() & 1) {
        Effect(r, 50);
    }
    r->x += Units(r->busy);
    r->rotY = (int16_t)(r->rotY + r->work20);
    if (r->rotY > 4096) r->rotY = (int16_t)(r->rotY - 4096);
}

}  // namespace

void LoopingDrifterType24(ObjectRecord *r)
{
    int16_t &fall = r->work22;
    if (r->state == 0) {
        r->state = PAUSED;
        r->busy = (int16_t)(GameRandom() % 5 + 5);
        r->work20 = (int16_t)(GameRandom() % 15);
        r->flags |= OBJ_HIDDEN;
        fall = (int16_t)(GameRandom() % 100);
    }
    switch (r->state) {
    case PAUSED:
        if (--fall < 0) {
            r->state = DRIFTING;
            r->flags &= ~OBJ_HIDDEN;
        }
        break;
    case DRIFTING:
        Drift(r);
        if (r->x > Units(-4030)) {
            r->state = FALLING;
            fall = 5;
        }
        break;
    case FALLING:
        Drift(r);
        r->y -= Units(fall);
        r->rotZ = (int16_t)(r->rotZ + (rsin(r->rotY + 1024) >> 8));
        fall++;
        if (r->y < Units(-350)) {
            Effect(r, 51, 9);
            r->state = SINKING;
        }
        break;
    case SINKING:
        r->scaleX -= 100, r->scaleY -= 100, r->scaleZ -= 100;
        r->y -= Units(fall);
        fall++;
        if (r->scaleX < 0) {
            r->state = 0;
            r->x = Units(-5500), r->y = Units(550);
            r->rotZ = 0;
            r->scaleX = r->scaleY = r->scaleZ = 4096;
            r->flags |= OBJ_HIDDEN;
        }
        break;
    }
}

// Asks the leader's event script 1 until a script pulls it (state 1), then
// runs script 0 while it turns down for 30 calls.  Words: timer +18.
void ScriptedLeverType25(ObjectRecord *r)
{
    if (r->state == 0) {
        r->busy = 0;
        RunMapScript(Leader(), 1);
    } else if (r->state == 1) {
        RunMapScript(Leader(), 0);
        if (r->busy == 0) {
            PlayMapSound(r, 0, 512, 4096);
            r->flags |= OBJ_PROTECTED;
        }
        r->rotZ = (int16_t)(r->rotZ - 25);
        if (++r->busy == 30) {
            r->state = 99;
        }
    }
}

// --- The trap plate ---------------------------------------------------------------------------
// Scripts throw its riders (state 2) or shock them (word B 1, the light
// reddened, then easing back to the map's colour).  Its first rider draws a
// number 0-5 into word A for the scripts.  Words: rider seen +18, the map's
// colour +68, +72, +76.
void ScriptedTrapPlateType27(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->scaleX = r->scaleZ = 4500;
        r->busy = 0;
        r->work22 = 0;
        r->work68 = AmbientSet.target[0], r->work72 = AmbientSet.target[1], r->work76 = AmbientSet.target[2];
    }
    if (r->state == 1) {
        r->flags &= ~OBJ_PROTECTED;
        ClearObjectVelocity(r);
        if (CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT) == 0) {
            r->busy = 0;
        } else if (r->busy == 0) {
            r->busy = 1;
            r->work20 = (int16_t)(GameRandom() % 6);
        }
    } else if (r->state == 2) {
        ClearCarryBytes();
        r->flags |= OBJ_PROTECTED;
        GiveVelocity(r, true);
        r->vx = r->vz = 0;
        r->vy = Units(100);
        PlayMapSound(r, 42, 1024, 6144);
        r->state = 1;
    }
    if (r->work22 == 1) {
        DamagePartyOnContact(r, 4, 1, 0, 2);
        PlaySoundEffect(3, 1024, 2048, 2048);
        r->work22 = 2;
        RequestAmbientColour(250, 60, 60, 1);
    } else if (r->work22 == 2) {
        RequestAmbientColour(r->work68, r->work72, r->work76, 2);
    }
    r->contactBits = 0;
}

// --- The saved block --------------------------------------------------------------------------
// Its place lives in map bytes 40-45 (x, y, z in whole units, high byte
// first) and so in the saved character; byte 46 bit 0x2 marks the place
// set, bit 0x1 the block away from home.  Script variable 2 names the
// living member nearest to it.  Words: sound pause +152.
namespace {

enum { PLACE_BYTE = 40, PLACE_FLAGS = 46, PLACE_SET = 0x2, AWAY = 0x1, HOME_X = -300, HOME_Y = 200, HOME_Z = 4300,
       AWAY_RANGE = 200, NEAREST_MEMBER = 2 };

}  // namespace

void SavedPushBlockType29(ObjectRecord *r)
{
    int nearest = -1, best = 0;
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        int d = RecordDistance(&PartyRecords[n], r);
        if (IsLivingMember(&PartyRecords[n]) && (nearest < 0 || d < best)) {
            nearest = n, best = d;
        }
    }
    if (nearest >= 0) {
        TempBlock[NEAREST_MEMBER] = (uint8_t)nearest;
    }
    if (!(FlagBlock[PLACE_FLAGS] & PLACE_SET)) {
        FlagBlock[PLACE_FLAGS] |= PLACE_SET;
        SavePlaceWord(PLACE_BYTE, 0, HOME_X), SavePlaceWord(PLACE_BYTE, 1, HOME_Y), SavePlaceWord(PLACE_BYTE, 2, HOME_Z);
    }
    int16_t &pause = r->savedHeading;
    if (r->state == 0) {
        pause = 0;
        LoadSavedPlace(r, PLACE_BYTE);
    }
    int32_t fell = UpdatePushableObject(r, 0x8882);
    CheckTriggerZones(r);
    if (MovedFast(r)) {
        if (pause == 0) {
            PlaySoundNearListener(r, 2, 700, 4096);
            pause = 15;
        }
        Effect(r, 61);
    }
    if (--pause < 0) pause = 15;
    if (r->y < Units(-500) || fell == 1) {
        EndRecord(r);
    }
    SavePlace(r, PLACE_BYTE);
    if (UnitLength(WholeUnits(r->x) - HOME_X, WholeUnits(r->y) - HOME_Y, WholeUnits(r->z) - HOME_Z) > AWAY_RANGE) {
        FlagBlock[PLACE_FLAGS] |= AWAY;
        r->spawnParam1 = 4;
    } else {
        FlagBlock[PLACE_FLAGS] &= ~AWAY;
        r->spawnParam1 = 5;
    }
    ClearObjectVelocity(r);
}

// --- The scripted ride ------------------------------------------------------------------------
// With the whole party aboard, map bits 250 and 251 set and every member's
// z below 20 units, event script 0 asks (script variable 0: 0 go, 1 no);
// the ride then runs a fixed course of 200 steps and hands each member
// script 1.  Words: turn +18, speed +92, step count +154.
namespace {

enum : int16_t { RIDE_WAITING = 0, RIDE_GOING = 1, RIDE_ASKING = 2, RIDE_OVER = 99 };
enum { RIDE_ARMED_A = 250, RIDE_ARMED_B = 251, RIDE_ANSWER = 0, RIDE_STEPS = 200, RIDE_TOP_SPEED = 10 };

// The turn's change at step s of the course.
int RideTurnChange(int s)
{
    if (s >= 25 && s <= 33) return -4;
    if (s >= 35 && s <= 43) return 4;
    if (s >= 108 && s <= 117) return 3;
    if (s >= 120 && s <= 129) return -3;
    return 0;
}

bool WholePartyAboard(const ObjectRecord *r)
{
    int on = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    return on != 0 && on == CountLivingPartyMembers();
}

}  // namespace

void ScriptedRideType30(ObjectRecord *r)
{
    int16_t &steps = r->gravity, &turn = r->busy;
    switch (r->state) {
    case RIDE_WAITING: {
        r->work92 = 0, steps = 0, turn = 0;
        bool low = true;
        for (ObjectRecord &m : PartyRecords) {
            low = low && (!IsLivingMember(&m) || WholeUnits(m.z) < 20);
        }
        if (WholePartyAboard(r) && MapBit(RIDE_ARMED_A) && MapBit(RIDE_ARMED_B) && low) {
            r->state = RIDE_ASKING;
            TempBlock[RIDE_ANSWER] = 99;
            RunMapScript(Leader(), 0);
        }
        break;
    }
    case RIDE_ASKING:
        if (TempBlock[RIDE_ANSWER] == 0) {
            r->state = RIDE_GOING;
        } else if (TempBlock[RIDE_ANSWER] == 1 && !WholePartyAboard(r)) {
            r->state = RIDE_WAITING;
        }
        break;
    case RIDE_GOING:
        ResolveGroundCollision(r);
        KeepLastSafePosition(r);
        if (r->work92 < RIDE_TOP_SPEED) r->work92++;
        steps++;
        r->z -= rsin(r->rotY) * r->work92;
        r->x += rcos(r->rotY) * r->work92;
        r->rotY = (int16_t)(r->rotY + turn);
        turn = (int16_t)(turn + RideTurnChange(steps));
        if (steps == RIDE_STEPS) {
            r->state = RIDE_OVER;
            for (ObjectRecord &m : PartyRecords) {
                if (IsLivingMember(&m)) RunMapScript(&m, 1);
            }
        }
        for (int i = 0; i < 2; i++) {
            Effect(r, 48);
            if (GameRandom() % 6 == 1) Effect(r, 48);
        }
        break;
    }
}

// --- Message tile, sound source, jittering sprite ---------------------------------------------
// Map text B for the member who touched it on a side (not for one out of
// the party), then not again until the touch has ended.  Words: pause +18.
void MessageTileType31(ObjectRecord *r)
{
    bool touched = (r->contactBits & 15) != 0;
    if (r->state == 0 && touched) {
        const ObjectRecord *last = r->link ? r->link : &NullObjectRecord;
        if (!(last->flags & OBJ_NOT_CONTROLLED)) {
            StartMapText(r->work22, LastToucher(r));
        }
        r->state = 2;
        r->busy = 3;
    } else if (r->state == 2) {
        if (--r->busy <= 0) r->state = 1;
    } else if (r->state == 1 && !touched) {
        r->state = 0;
    }
}

void FixedScaleObjectType32(ObjectRecord *r) { r->scaleX = r->scaleY = r->scaleZ = 3072; }

// Map sound 21 every 20 calls, fading out at 3000 units, the first at once.
// Words: counter +152.
void SoundSourceType33(ObjectRecord *r)
{
    r->flags &= ~OBJ_HIDDEN;
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    if (r->savedHeading == 0) {
        PlayMapSoundScaled(r, 21, 1024, 1536, 3000);
    }
    if (++r->savedHeading == 20) r->savedHeading = 0;
}

// Up to 25 units about its home each call, a random sprite frame of four.
// Words: home +68, +72, +76.
void JitteringSpriteType34(ObjectRecord *r)
{
    if (r->state == 0) {
        r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
        r->state = 1;
        r->busy = 0;
    }
    r->x = r->work68 + Units(GameRandom() % 50 - 25);
    r->y = r->work72 + Units(GameRandom() % 50 - 25);
    r->z = r->work76 + Units(GameRandom() % 50 - 25);
    r->spriteFrame = (uint8_t)(GameRandom() % 4);
}
