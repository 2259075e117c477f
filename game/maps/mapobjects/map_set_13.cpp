// Map set 13's own objects: the tile that greets the party with a map text,
// the lever that swings a linked record along an arc, the two-way ferry and
// its levers, and the statue that turns once.  Scripts write most of their
// states; the set keeps no state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "console/geometry.h"

// --- The greeting tile ------------------------------------------------------------------------
// Rotation x >> 8 names its map text, shown only when the tile is stood on
// within the map's first 15 calls; stood on, it spins up for ten calls and
// rests not solid.  Words: call count +18 (20-200 after its first 200),
// text +68, spin A.
void EntryMessageTileType48(ObjectRecord *r)
{
    enum { LATE_CALLS = 15, SPIN_CALLS = 9, GREETING_SOUND = 4 };
    if (r->busy == 0) {
        r->work68 = r->rotX >> 8;
        r->rotX = 0;
    }
    if (++r->busy > 200) r->busy = 20;
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->work20 = 10;
        r->flags |= OBJ_PROTECTED;
        if (r->busy < LATE_CALLS && r->work68 != 0) StartMapText(r->work68, Leader());
    } else {
        r->work20 = (int16_t)(r->work20 + 20);
        r->rotY = (int16_t)(r->rotY + r->work20);
    }
    if (r->state == 1) PlayMapSound(r, GREETING_SOUND, 1024, 4096);
    if (++r->state > SPIN_CALLS) r->flags |= OBJ_KNOCKED_OUT | OBJ_PROTECTED;
}

// --- The arc lever ----------------------------------------------------------------------------
// Its rotation z runs from a negative start up to 0 (state 1, a script's)
// and back to -1024 (state 200); the record A away (T) swings along an arc
// in the direction of the lever's heading, rising and falling with it.
// State 99 puts T in its finished pose at once.  Words: sound count +152,
// shake +18.
namespace {

// T moved d along the lever's heading (one of the four quarters).
void MoveAlong(ObjectRecord *t, int heading, int32_t d)
{
    switch (heading) {
    case 0: t->x += d; break;
    case 1024: t->z -= d; break;
    case 2048: t->x -= d; break;
    case 3072: t->z += d; break;
    }
}

enum { ARC_STEP = 17, BACK_STEP = 34, ARC_LIFT = 6, BACK_DROP = 12, FINISHED_STEPS = 60, FINISHED_Y = -413 };

}  // namespace

void ArcLeverType43(ObjectRecord *r)
{
    ObjectRecord *t = RecordAheadOrScratch(r, r->work20);
    int32_t s;
    switch (r->state) {
    case 0:
        t->flags |= OBJ_HIDDEN;
        r->savedHeading = 0;
        RunMapScript(nullptr, 1);
        break;
    case 1:
        if (r->savedHeading++ % 8 == 0) PlayMapSound(r, 29, 1536, 2816);
        r->rotZ = (int16_t)(r->rotZ + ARC_STEP);
        if (r->rotZ >= 0) {
            r->rotZ = 0;
            r->state = 2;
            r->busy = 10;
            PlayMapSound(r, 39, 1024, 4096);
        }
        s = rsin(r->rotZ);
        MoveAlong(t, r->rotY, 6 * s + (s >> 1));
        t->rotZ = (int16_t)(t->rotZ + 5);
        t->y += ARC_LIFT * rcos(r->rotZ);
        break;
    case 2:
        RunMapScript(nullptr, 2);
        RunMapScript(nullptr, 4);
        if (DyingShake(r, r->busy)) r->state = 3;
        break;
    case 99:
        t->flags &= ~OBJ_HIDDEN;
        t->y = Units(FINISHED_Y);
        RunMapScript(nullptr, 2);
        RunMapScript(nullptr, 4);
        for (int i = 0; i < FINISHED_STEPS; i++) {
            r->rotZ = (int16_t)(r->rotZ + ARC_STEP);
            s = rsin(r->rotZ);
            MoveAlong(t, r->rotY, 6 * s + (s >> 1) + (s >> 2));
            t->rotZ = (int16_t)(t->rotZ + 5);
        }
        r->rotZ = 0;
        r->state = 100;
        break;
    case 200:
        RunMapScript(nullptr, 1);
        RunMapScript(nullptr, 3);
        if (r->savedHeading++ % 3 == 0) PlayMapSound(r, 29, 1536, 2816);
        r->rotZ = (int16_t)(r->rotZ - BACK_STEP);
        if (r->rotZ < -1023) {
            r->rotZ = -1024;
            r->state = 201;
            r->busy = 20;
            PlayMapSound(r, 39, 1280, 6144);
        }
        s = rsin(r->rotZ);
        MoveAlong(t, r->rotY, -(12 * s + s));
        t->rotZ = (int16_t)(t->rotZ - 10);
        t->y -= BACK_DROP * rcos(r->rotZ);
        break;
    case 201:
        if (DyingShake(r, r->busy)) r->state = 202;
        break;
    }
}

// --- The ferry and its levers -----------------------------------------------------------------
// A script's state 1 lifts it to 115, slides it to x -40, waits 46 calls
// and lowers it to -200 (state 99); with A 1 (a script's, for the way
// back) it lifts again, slides to x 1700 and lowers to -195, and the next
// two records (its gates) get state 2.  State 101 (a script's) waits 46
// calls before lowering.  Words: speed +18 (at most 15 while it slides),
// wait count +152.
namespace {

enum { FERRY_TOP = 115, FERRY_WEST = -40, FERRY_EAST = 1700, FERRY_FLOOR = -200, FERRY_HOME = -195, FERRY_WAIT = 46 };

// Up 5 a call; true once at the top.
bool Lift(ObjectRecord *r)
{
    r->y += Units(5);
    if (r->y <= Units(FERRY_TOP)) return false;
    r->y = Units(FERRY_TOP);
    return true;
}

// Along x by the speed, which grows to 15 (and is held there).
void Slide(ObjectRecord *r, int direction)
{
    if (r->busy > 15) r->busy = 15;
    r->x += direction * Units(r->busy);
    r->busy = (int16_t)(r->busy < 15 ? r->busy + 1 : 15);
}

// Down by the speed (its lowest bit cleared) in half units, the speed
// growing; true once below the floor given.
bool Lower(ObjectRecord *r, int floor)
{
    r->y -= (r->busy & ~1) * 2048;
    r->busy++;
    if (r->y >= Units(floor)) return false;
    r->y = Units(floor);
    return true;
}

bool Waited(ObjectRecord *r)
{
    if (++r->savedHeading < FERRY_WAIT) return false;
    r->savedHeading = 0;
    return true;
}

}  // namespace

void FerryPlatformType33(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        r->work20 = 0;
        break;
    case 1:
        if (Lift(r)) r->state = 2, r->busy = 0;
        break;
    case 2:
        Slide(r, -1);
        if (r->x < Units(FERRY_WEST)) r->x = Units(FERRY_WEST), r->state = 3;
        break;
    case 3:
        if (Waited(r)) r->state = 4;
        break;
    case 4:
        if (Lower(r, FERRY_FLOOR)) r->state = 99;
        break;
    case 99:
        if (r->work20 == 1 && Lift(r)) r->state = 100;
        break;
    case 100:
        Slide(r, 1);
        if (r->x > Units(FERRY_EAST)) r->x = Units(FERRY_EAST), r->state = 102;
        break;
    case 101:
        if (Waited(r)) r->state = 102;
        break;
    case 102:
        if (Lower(r, FERRY_HOME)) {
            r->state = 0;
            for (int k = 1; k <= 2; k++) {
                ObjectRecord *gate = RecordAhead(r, k);
                if (gate != &NullObjectRecord) gate->state = 2;
            }
        }
        break;
    }
}

// A script's state 1 turns it up 100 a call for 10 calls (state 99), state
// 2 turns it back down (state 0), each with a sound at its start.
// Words: call count +18, 0 as each turn starts.
void LeverType34(ObjectRecord *r)
{
    int direction = r->state == 1 ? 1 : r->state == 2 ? -1 : 0;
    if (r->state == 0) r->busy = 0;
    if (direction == 0) {
        return;
    }
    if (r->busy == 0) PlayMapSound(r, 16, 2048, 4096);
    r->rotZ = (int16_t)(r->rotZ + 100 * direction);
    if (++r->busy == 10) {
        r->state = direction > 0 ? 99 : 0;
        r->busy = 0;
    }
}

// --- The statue -------------------------------------------------------------------------------
// While script variable 5 is set, the last actor to stand on it (not one
// out of the party) starts it: the world stands still while it slides 28
// units and turns 525, then map byte 28 bit 0x08 marks it turned and the
// first time (key byte 0 bit 0x20) its speaker says map text 1.  A map
// entered with the bit set shows it in its end pose.  Words: count +18,
// sound count +152, speed +92, speaker +116.
void TurningStatueType29(ObjectRecord *r)
{
    enum { TURNED_BYTE = 28, TURNED = 0x08, SPOKEN = 0x20, START_VARIABLE = 5, SLIDE_CALLS = 13, TURN = 511 };
    const bool turned = FlagBlock[TURNED_BYTE] & TURNED;
    if (turned && r->state == 0) {
        r->state = 1;
        r->rotZ = (int16_t)(r->rotZ + 512);
        r->x += Units(28);
        return;
    }
    if ((turned && r->state == 1) || ScriptVariable(START_VARIABLE) == 0) {
        return;
    }
    switch (r->state) {
    case 0:
        if (LastToucher(r)->flags & OBJ_NOT_CONTROLLED) {
            r->flags |= OBJ_KNOCKED_OUT;
            return;
        }
        r->state = 1;
        r->busy = 0;
        r->savedHeading = 0;
        r->owner = LastToucher(r);
        FreezeAllObjects();
        r->flags &= ~OBJ_FROZEN;
        break;
    case 1:
        if (EveryCalls(r->savedHeading, 5)) PlayMapSound(r, 38, 512, 4096);
        r->x += Units(2);
        if (++r->busy > SLIDE_CALLS) r->state = 2, r->busy = 0, r->work92 = 5;
        break;
    case 2:
        if (EveryCalls(r->savedHeading, 5)) PlayMapSound(r, 38, 512, 4096);
        r->rotZ = (int16_t)(r->rotZ + r->work92);
        r->busy = (int16_t)(r->busy + r->work92);
        r->work92 += 5;
        if (r->busy > TURN) {
            PlayMapSound(r, 40, 256, 4096);
            r->state = 3;
            FlagBlock[TURNED_BYTE] |= TURNED;
            UnfreezeAllObjects();
            if (!(ItemBlock[0] & SPOKEN)) {
                ItemBlock[0] |= SPOKEN;
                StartMapText(1, r->owner);
            }
        }
        break;
    }
}
