// Map set 2's own objects: a rocking seesaw, pillars and platforms that sink
// under the party, a boulder that falls, breaks and falls again, a spring
// that throws the whole party up, a plank that tips when the party lands
// on it, a block a member breaks, a pushable block that counts the blocks
// pushed into the hole, and objects that stretch, bob or stand at the
// nearer of two places.  Offsets and bits from map data go through the
// checked accessors.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"

// --- The seesaw ------------------------------------------------------------------------------
// Rocks with a speed that swings between -24 and 24 (a period of 96 calls),
// a sound at each turning point.  Words: speed +18, step A.
void SeesawObjectType8(ObjectRecord *r)
{
    int16_t &speed = r->busy, &step = r->work20;
    if (r->state == 0) {
        r->state = 1;
        speed = 24;
        step = -1;
    }
    speed = (int16_t)(speed + step);
    r->rotZ = (int16_t)(r->rotZ + speed);
    if (speed == -24 || speed == 24) {
        step = (int16_t)-step;
        PlayMapSound(r, 34, 1024, 4096);
    }
}

// --- The sinking pillar ---------------------------------------------------------------------
// Once touched, sinks 8 units a call with its riders for 400 units, then
// turns and shrinks away and idles for good.  Words: speed +18, base A.
void SinkingPillarType9(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 1;
        r->work20 = (int16_t)WholeUnits(r->y);
        PlayMapSound(r, 37, 1024, 4096);
        Effect(r, 55, 11);
    }
    if (r->state == 1) {
        int32_t d = -Units(r->busy * 8);
        r->y += d;
        AddObjectVelocity(r, 0, d, 0);
        if (WholeUnits(r->y) < r->work20 - 400) {
            r->state = 2;
            r->flags |= OBJ_PROTECTED;
        }
    } else if (r->state == 2) {
        r->rotY = (int16_t)(r->rotY + 128);
        r->scaleX = (int16_t)(r->scaleX - 512);
        r->scaleZ = (int16_t)(r->scaleZ - 512);
        if (r->scaleX <= 0) {
            r->flags |= OBJ_KNOCKED_OUT;
        }
    }
}

// --- The sinking platform -------------------------------------------------------------------
// Set 1's bobbing platform without contact damage, sinking faster and
// squeezing the members beside it when it comes down.
void SinkingPlatformType11(ObjectRecord *r) { BobbingPlatform(r, {0, 10, 3, true}); }

// --- The falling boulder ---------------------------------------------------------------------
// Falls onto its ground hurting whoever it touches, breaks apart over 19
// calls and starts again from where it was placed.  Words: fall speed or
// spin +18, drift x A, drift z B, start position +68-+76, roll +92.
namespace {

enum : int16_t { FALLING = 1, BREAKING = 2, LAST_BREAKING = 20, BROKEN = 100, RESTART = 101 };

void StartBoulderFall(ObjectRecord *r)
{
    ResolveGroundCollision(r);
    r->busy = 10;
    r->flags &= ~OBJ_HIDDEN;
}

}  // namespace

void FallingBoulderType19(ObjectRecord *r)
{
    if (r->state == 0) {
        r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
        r->state = FALLING;
        FindFacesUnder(r);
        StartBoulderFall(r);
        SpawnPool3Object(r, &r->x, nullptr, 239, 0, -1);   // its shadow
    }
    if (r->state == RESTART) {
        r->x = r->work68, r->y = r->work72, r->z = r->work76;
        r->rotX = r->rotY = r->rotZ = 0;
        r->state = FALLING;
        StartBoulderFall(r);
        r->flags &= ~OBJ_PROTECTED;
    } else if (r->state == FALLING) {
        r->busy = (int16_t)(r->busy + 2);
        r->y -= Units(r->busy);
        ContactDamage(r, 10);
        if (r->y < r->floorHeight) {
            r->y = r->floorHeight;
            r->state = BREAKING;
            r->work20 = (int16_t)(GameRandom() % 20 - 10);
            r->work22 = (int16_t)(GameRandom() % 20 - 10);
            r->busy = (int16_t)(GameRandom() % 80 - 40);
            r->work92 = GameRandom() % 80 - 40;
            PlayMapSound(r, 32, 2048, 4096);
            r->flags |= OBJ_PROTECTED;
            Effect(r, 52, 2 + GameRandom() % 3);
        }
    } else if (r->state >= BREAKING && r->state <= LAST_BREAKING) {
        r->y += Units(5);
        r->state++;
        r->x += Units(r->work20);
        r->rotZ = (int16_t)(r->rotZ + r->work92);
        r->z += Units(r->work22);
        r->rotY = (int16_t)(r->rotY + r->busy);
        if (r->state % 2 == 0) {
            r->flags |= OBJ_HIDDEN;
        } else {
            r->flags &= ~OBJ_HIDDEN;
        }
        GameRandom();   // drawn and not used
        if (r->state > LAST_BREAKING) {
            r->state = BROKEN;
            r->y += Units(1300);
        }
    }
    if (r->state == BROKEN) {
        r->state = RESTART;
    }
}

// --- The spring launcher ---------------------------------------------------------------------
// Pressed down by the whole party for 20 calls, it throws them up in 5 and
// comes back to rest in steps of 5 units; its coil (the record B ahead at
// the start) stretches with it.  Words: timer +18, rest height A (launch
// speed before), launch speed B, link offset +68, coil offset +92, script
// countdown +154 (a throw of part of the party runs no script 1 after it).
namespace {

enum : int16_t { SPRING_PRESSED = 1, SPRING_THROWING = 2, SPRING_BACK = 3, SPRING_REST = 4 };
// The countdown of a throw that did not carry the whole party: it runs
// no script on the way back either.
enum : int16_t { NO_SCRIPTS = -1 };

}  // namespace

void SpringLauncherType20(ObjectRecord *r)
{
    if (r->rotX != 0) {
        r->work68 = r->rotX;
        r->rotX = 0;
    }
    int living = CountLivingPartyMembers();
    int n = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    int16_t &restHeight = r->work20, &launch = r->work22, &countdown = r->gravity;
    if (n != 0 && n == living && r->state == 0) {
        r->state = SPRING_PRESSED;
        r->busy = 0;
        r->work92 = r->work22;
        launch = r->work20;
        restHeight = (int16_t)WholeUnits(r->y);
        countdown = 0;
    }
    // A coil or link outside the array is reported and left alone.
    ObjectRecord scratch = {};
    ObjectRecord *coil = r->state != 0 ? RecordAhead(r, r->work92) : &scratch;
    if (coil == &NullObjectRecord) {
        coil = &scratch;
    }
    switch (r->state) {
    case SPRING_REST:
        GiveVelocity(r, false);
        if (n == living) {
            r->state = SPRING_PRESSED;
            r->busy = 0;
        }
        break;
    case SPRING_BACK:
        r->y -= Units(5);
        r->flags &= ~OBJ_PROTECTED;
        coil->scaleY = (int16_t)(coil->scaleY - 160);
        if (WholeUnits(r->y) < restHeight) {
            r->y = Units(restHeight);
            coil->scaleY = 4096;
            r->state = SPRING_REST;
        }
        if (countdown != NO_SCRIPTS && --countdown < 0) {
            countdown = 0;
            RunMapScript(r, 1);
        }
        ClearCarryBytes();
        break;
    case SPRING_PRESSED:
        r->y -= Units(2);
        coil->scaleY = (int16_t)(coil->scaleY - 100);
        if (++r->busy == 20) {
            r->state = SPRING_THROWING;
            r->busy = 0;
        }
        ClearCarryBytes();
        break;
    case SPRING_THROWING:
        ClearCarryBytes();
        r->y += Units(60);
        coil->scaleY = (int16_t)(coil->scaleY + 2100);
        if (++r->busy < 5) {
            break;
        }
        r->state = SPRING_BACK;
        r->busy = 0;
        GiveVelocity(r, true);
        r->flags |= OBJ_PROTECTED;
        r->vx = r->vz = 0;
        if (n != 0 && n == living) {
            r->vy = Units(launch);
            RunMapScript(r, 0);
            countdown = (int16_t)(launch / 7 > 0 ? launch / 7 : 0);
            for (int k = 0; k < 2; k++) {
                ObjectRecord *linked = RecordAhead(r, r->work68 + k);
                if (linked != &NullObjectRecord) {
                    linked->state = SPRING_REST;
                }
            }
        } else {
            r->vy = Units(launch / 2 > 50 ? launch / 2 : 50);
            countdown = NO_SCRIPTS;
        }
        PlayMapSound(r, 41, 1024, 4096);
        break;
    }
}

// --- The tipping plank ------------------------------------------------------------------------
// Tips over, with its partner, when the whole party lands on it after a
// jump; a script sets it back (state 4).  Words: timer +18, jump phase A,
// partner offset B.
namespace {

enum : int16_t { PLANK_LEVEL = 1, PLANK_BOARDED = 2, PLANK_RISING = 3, PLANK_RESET = 4, PLANK_WAIT = 5,
                 PLANK_TIPPED = 6 };
enum : int16_t { ON_BOARD = 1, JUMPED = 2, LANDED = 3 };

// Party records that are active and neither out, pinned nor out of the party.
int FreeMembers()
{
    int n = 0;
    for (const ObjectRecord &m : PartyRecords) {
        n += (m.flags & OBJ_ACTIVE) && !(m.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED | OBJ_NOT_CONTROLLED));
    }
    return n;
}

}  // namespace

void TippingPlankType21(ObjectRecord *r)
{
    int16_t &phase = r->work20;
    if (r->state == 0) {
        r->state = PLANK_LEVEL;
        r->busy = 0;
        r->work22 = r->work20;
        phase = 0;
    }
    int standing = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    int over = CountPartyOnObject(r, OBJ_MEMBER_OVER, OBJ_KNOCKED_OUT);
    int living = CountLivingPartyMembers(), free = FreeMembers();
    if (standing == living && standing != 0) {
        if (r->state == PLANK_LEVEL) {
            r->state = PLANK_BOARDED;
        }
        if (phase == 0) {
            phase = ON_BOARD;
        } else if (phase == JUMPED) {
            phase = LANDED;
            PlayMapSound(r, 40, 1024, 4096);
        }
    }
    if (standing <= living - free && over >= free && over != 0 && phase == ON_BOARD) {
        phase = JUMPED;
    }
    if (r->state != PLANK_BOARDED) {
        phase = 0;
    } else if (phase == LANDED && r->rotZ == 0) {
        ObjectRecord *partner = RecordAhead(r, r->work22);
        if (partner != &NullObjectRecord) {
            partner->state = PLANK_BOARDED;
            partner->work20 = LANDED;
        }
    }
    if (r->state == PLANK_BOARDED && phase == LANDED) {
        r->rotZ = (int16_t)(r->rotZ + 100);
        if (r->rotZ > 300) {
            r->state = PLANK_TIPPED;
            r->rotZ = 1024;
        }
    }
    if (r->state == PLANK_TIPPED && phase == LANDED) {
        r->rotZ = (int16_t)(r->rotZ + 100);
        if (r->rotZ > 1024) {
            r->rotZ = 1024;
            phase = 0;
        }
    }
    switch (r->state) {
    case PLANK_RISING:
        if (ViewCentre[1] > r->y) {
            r->rotZ = (int16_t)(r->rotZ - 100);
            if (r->rotZ < 0) {
                r->rotZ = 0;
                r->state = PLANK_LEVEL;
            }
        }
        break;
    case PLANK_RESET:
        r->rotZ = 1024;
        r->state = PLANK_WAIT;
        r->busy = 0;
        break;
    case PLANK_WAIT:
        if (++r->busy > 15) {
            r->state = PLANK_RISING;
            r->busy = 0;
        }
        break;
    }
}

// --- The breakable block ----------------------------------------------------------------------
// A script sets state 1 when member A breaks it; it bursts into 51 pieces
// scattered about it in its first and fourth calls of state 3.
void ScriptedBreakableBlockType36(ObjectRecord *r)
{
    int16_t state = r->state;
    BreakBlockByMember(r, PartyMemberAt(r->work20), 1024);
    if (state == 3) {
        r->busy++;
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
        if (r->busy == 1 || r->busy == 4) {
            for (int i = 0; i < 51; i++) {
                int32_t dx = Units(GameRandom() % 200 - 100);
                int32_t dy = Units(GameRandom() % 100);
                int32_t dz = Units(GameRandom() % 100 - 50);
                r->x += dx, r->y += dy, r->z += dz;
                Effect(r, 52);
                r->x -= dx, r->y -= dy, r->z -= dz;
            }
        }
        if (r->busy == 4) {
            r->state = 99;
        }
    }
    if (r->state == 99) {
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
    }
}

// --- The counting push block --------------------------------------------------------------------
// A pushable block; each block pushed into the hole (below -600 units)
// counts in byte 26 of the map's variables, which picks its text and script.
enum { HOLE_COUNT_BYTE = 26, HOLE_DEPTH = -600 };

void CountingPushBlockType37(ObjectRecord *r)
{
    if (r->state == 0) {
        r->busy = 0;
    }
    UpdatePushableObject(r, 0xA800);
    PushSound(r);
    if (r->y < Units(HOLE_DEPTH)) {
        EndRecord(r);
        int k = FlagBlock[HOLE_COUNT_BYTE] & 15;
        StartMapText(k + 1, LastToucher(r));
        RunMapScript(r, k);
        FlagBlock[HOLE_COUNT_BYTE]++;
    }
    ClearObjectVelocity(r);
}

// --- The stretching object ------------------------------------------------------------------------
// Stretches up and down about 1.37 times its height while it turns slowly,
// with a sound every 15 calls.  Words: phase +18, sound counter +152.
void StretchingObjectType38(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)(GameRandom() % 4000);
        r->rotY = (int16_t)(GameRandom() % 4000);
        r->savedHeading = (int16_t)(GameRandom() % 10);
    }
    r->busy = (int16_t)(r->busy + 48);
    if (r->busy > 4096) r->busy = (int16_t)(r->busy - 4096);
    r->scaleY = (int16_t)(5596 + (rsin(r->busy) >> 3));
    r->rotY = (int16_t)(r->rotY + 2);
    if (r->rotY > 4096) r->rotY = (int16_t)(r->rotY - 4096);
    if (++r->savedHeading == 15) {
        r->savedHeading = 0;
        PlayMapSound(r, 29, 1536, 4096);
    }
}

// --- Effect and sound sources --------------------------------------------------------------------
// A sound every 10 calls (sets 2 and 3).
void SoundSourceType26(ObjectRecord *r) { PeriodicSound(r, 22, 10, 1024, 8192, 2000); }

namespace {

const SprayPoint Set2Points[] = {
    {0, -100, -700, {2048}, 1},       {0, -100, -700, {0}, 1},
    {780, -100, -700, {2248}, 1},     {780, -100, -700, {-200}, 1},
    {1000, -100, -2080, {2048}, 1},   {1000, -100, -2080, {0}, 1},
    {3300, -200, -3280, {1536}, 1},   {3300, -200, -3280, {3584}, 1},
    {3420, -200, -3400, {1536}, 1},   {3420, -200, -3400, {3584}, 1},
    {3530, -200, -3514, {1536}, 1},   {3530, -200, -3514, {3584}, 1},
};

// Every 15th call a sound from each point.  Words: sound counter +152.
void SoundEvery15th(ObjectRecord *r)
{
    if (r->savedHeading == 15) {
        PlayMapSound(r, 29, 1536, 2304);
    }
}

}  // namespace

// Sprays effect 60 from twelve fixed points every call.
void FixedPointEmitterType49(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    r->savedHeading++;
    r->work20 = 0;
    SprayAtPoints(r, Set2Points, sizeof Set2Points / sizeof Set2Points[0], 60, SoundEvery15th);
    if (r->savedHeading == 15) {
        r->savedHeading = 0;
    }
}

// Effect 61 every second call (the state word counts calls to 200).
void HalfRateEmitterType53(ObjectRecord *r)
{
    r->state++;
    if (r->state & 1) {
        Effect(r, 61);
    }
    if (r->state == 200) {
        r->state = 0;
    }
}

// --- Bobbing and the nearer of two places -----------------------------------------------------------
// Bobs 380 units each way about where it was placed.  Words: phase +18,
// base height in the velocity-y word.
void BobbingObjectType52(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)(GameRandom() % 4096);
        r->vy = r->y;
    }
    r->busy = (int16_t)(r->busy + 30);
    if (r->busy > 4095) r->busy = (int16_t)(r->busy - 4096);
    r->y = r->vy + rsin(r->busy) * 380;
}

namespace {

// Whole-unit distance from the view centre; a square past 32 bits counts
// as the largest.
int32_t DistanceFromView(int32_t x, int32_t y, int32_t z)
{
    int64_t dx = (ViewCentre[0] >> 12) - (x >> 12), dy = (ViewCentre[1] >> 12) - (y >> 12),
            dz = (ViewCentre[2] >> 12) - (z >> 12);
    int64_t square = dx * dx + dy * dy + dz * dz;
    return SquareRoot0(square > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32_t)square);
}

}  // namespace

// Stands at whichever of its two places is nearer the view centre; at
// equal distances it stays.  Words: second place +68-+76 (set-up words +48,
// +52 and A, whole units), its heading B.
void NearerOfTwoObjectType56(ObjectRecord *r)
{
    if (r->state == 0) {
        r->work68 = Units(r->rotX);
        r->work72 = Units(r->rotZ);
        r->work76 = Units(r->work20);
        r->state = 1;
        r->rotX = r->rotZ = 0;
    }
    if (DistanceFromView(r->work68, r->work72, r->work76) < DistanceFromView(r->x, r->y, r->z)) {
        int32_t x = r->x, y = r->y, z = r->z;
        r->x = r->work68, r->y = r->work72, r->z = r->work76;
        r->work68 = x, r->work72 = y, r->work76 = z;
        int16_t heading = r->rotY;
        r->rotY = r->work22;
        r->work22 = heading;
    }
}
