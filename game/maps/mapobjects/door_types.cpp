// The door types: each runs the shared machine with its two sounds and,
// when the machine leaves the door to it, its movement for the state.
// Each movement has three opening runs (first frame, moving, opened: from
// a touch, a room exit and an open request) and one closing run.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/door_record.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "console/geometry.h"

namespace {

// An opening run: its first state, the state it ends in and the position
// word it leaves.
struct Run {
    int16_t first, end, position;
};
const Run Openings[] = {{1, 5, 1}, {201, 205, 2}, {21, 25, 1}};
const Run Closing = {11, 15, 0};

enum { RISE = 193, SWING = 883, SWING_STEPS = 40, SLIDE_STEPS = 23, SLIDE_TURN = 15 };

int32_t &Speed(ObjectRecord *r) { return r->work92; }

void Arrive(ObjectRecord *r, const Run &run)
{
    DoorState(r) = run.end;
    DoorPosition(r) = run.position;
}

// A run's first call: speed 3, nothing moved yet.
void StartRun(ObjectRecord *r, const Run &run)
{
    if (DoorState(r) != run.first) return;
    r->busy = 3;
    r->work92 = 0;
    DoorState(r) = run.first + 1;
}

// --- Rising ----------------------------------------------------------------------------------
// Speed 3 up to 14 and back to 0: 193 units in 24 calls.

void Rise(ObjectRecord *r, const Run &run)
{
    int16_t &state = DoorState(r);
    int16_t &speed = r->busy;
    StartRun(r, run);
    if (state == run.first + 1) {
        r->y += speed << 12;
        r->work92 += speed;
        if (++speed == 14) state = run.first + 2;
    }
    if (state == run.first + 2) {
        r->y += speed << 12;
        r->work92 += speed;
        if (--speed == 0) Arrive(r, run);
    }
}

void Lower(ObjectRecord *r)
{
    int16_t &state = DoorState(r);
    int16_t &speed = r->busy;
    StartRun(r, Closing);
    if (state == Closing.first + 1) {
        r->y -= speed << 12;
        r->work92 += speed;
        speed++;
        if (r->work92 >= RISE) {
            r->y += (r->work92 - RISE) << 12;   // exactly back at its start
            Arrive(r, Closing);
        }
    }
}

// --- Swinging --------------------------------------------------------------------------------
// 15 growing by an eighth for 12 steps, then losing an eighth: 883 units
// in 39 steps.  Type 2 turns one way, type 3 the other and a call sooner.

// One step of the opening turn; true at the last, which does not turn.
bool SwingStep(ObjectRecord *r, int direction)
{
    int16_t &step = r->busy;
    Speed(r) = SwingSpeedStep(Speed(r), step);
    if (++step == SWING_STEPS) {
        return true;
    }
    r->rotY = (int16_t)(r->rotY + direction * Speed(r));
    return false;
}

void StartSwing(ObjectRecord *r)
{
    r->busy = 0;
    Speed(r) = 15;
}

// One step back by a growing step; the last is cut to end exactly at the
// start heading.
bool SwingBackStep(ObjectRecord *r, int direction)
{
    int16_t &step = r->busy;
    r->rotY = (int16_t)(r->rotY - direction * step);
    r->work92 += step;
    step++;
    if (r->work92 >= SWING) {
        r->rotY = (int16_t)(r->rotY + direction * (r->work92 - SWING));
        return true;
    }
    return false;
}

void StartSwingBack(ObjectRecord *r)
{
    r->busy = 5;
    r->work92 = 0;
}

void Swing(ObjectRecord *r, const Run &run, int direction, bool idleAtEnd)
{
    int16_t &state = DoorState(r);
    bool turnAtOnce = direction < 0;
    if (state == run.first) {
        StartSwing(r);
        state = run.first + 1;
        if (!turnAtOnce) return;
    }
    if (state == run.first + 1 && SwingStep(r, direction)) {
        Arrive(r, run);
        if (idleAtEnd || turnAtOnce) r->flags |= DOOR_IDLE;
    }
}

void SwingBack(ObjectRecord *r, int direction)
{
    int16_t &state = DoorState(r);
    if (state == Closing.first) {
        StartSwingBack(r);
        state = Closing.first + 1;
    }
    if (state == Closing.first + 1 && SwingBackStep(r, direction)) {
        Arrive(r, Closing);
    }
}

void SwingDoorOf(ObjectRecord *r, int direction)
{
    if (UpdateDoorCommon(r, 2, 3)) return;
    Swing(r, Openings[0], direction, false);
    Swing(r, Openings[1], direction, false);
    Swing(r, Openings[2], direction, true);
    SwingBack(r, direction);
}

// --- Sliding ---------------------------------------------------------------------------------
// Speed 1 up to 16 and down again: 220 units in 23 calls along the heading.

void Slide(ObjectRecord *r, const Run &run, int direction)
{
    int16_t &state = DoorState(r);
    int16_t &speed = r->busy;
    if (state == run.first) {
        speed = 0;
        r->work92 = 0;
        state = run.first + 1;
    }
    if (state == run.first + 1) {
        speed += r->work92 > SLIDE_TURN ? -1 : 1;
        r->x += rcos(r->rotY) * speed * direction;
        r->z += rsin(r->rotY) * speed * direction;
        if (++r->work92 == SLIDE_STEPS) Arrive(r, run);
    }
}

}  // namespace

int32_t SwingSpeedStep(int32_t speed, int step) { return speed + (step > 12 ? -(speed >> 3) : speed >> 3); }

void RisingDoor(ObjectRecord *r)
{
    if (UpdateDoorCommon(r, 0, 1)) return;
    for (const Run &run : Openings) Rise(r, run);
    Lower(r);
}

int DoorType(const ObjectRecord *r) { return r->type >= 34 && r->type <= 39 ? r->type - 32 : r->type; }

void SwingDoor(ObjectRecord *r) { SwingDoorOf(r, DoorType(r) == 3 ? -1 : 1); }

void SlidingDoor(ObjectRecord *r)
{
    if (UpdateDoorCommon(r, 6, 7)) return;
    int direction = DoorType(r) == 5 ? -1 : 1;
    for (const Run &run : Openings) Slide(r, run, direction);
    Slide(r, {Closing.first, Closing.end, Closing.position}, -direction);
}

// --- Notices ---------------------------------------------------------------------------------

// "Cette porte ne s'ouvre pas." in the main message window.
static const uint8_t NoticeText[] = "Cette porte ne s'ouvre pas.";

void DoorNotice(ObjectRecord *r)
{
    (void)r;
    TRACE_EVENT("door text notice 0 speaker null");
    if (FieldMessageWindow) {
        StartMessage(NoticeText, nullptr, FieldMessageWindow, nullptr);
    }
}

// --- The swing door with a closing message (map sets 5 and 6) --------------------------------
// A machine of its own: one sound for everything, a closing text from its
// whole set-up word, and a locked text of its own.

static const uint8_t LockedText[] = {0x1F, 0xD0, 0x20, 0x08, 0x00, 0x0C, 0x8A, 0x4A, 0x82, 0xA9, 0x82,
                                     0xC8, 0x82, 0xA2, 0x81, 0x49, 0x81, 0x48, 0x0F, 0x08, 0x01, 0x00};
enum { MESSAGE_DOOR_SOUND = 20, PASSING_RANGE = 500 };

static bool PartyNear(ObjectRecord *door)
{
    for (ObjectRecord &m : PartyRecords) {
        if ((m.flags & OBJ_ACTIVE) && !(m.flags & OBJ_PINNED) && RecordDistance(door, &m) <= PASSING_RANGE) {
            return true;
        }
    }
    return false;
}

static void StartOpening(ObjectRecord *door, int16_t movingState)
{
    PlayMapSound(door, MESSAGE_DOOR_SOUND);
    door->flags |= OBJ_PROTECTED;
    DoorPosition(door) = -1;
    StartSwing(door);
    DoorState(door) = movingState;
}

void MessageSwingDoor(ObjectRecord *r)
{
    int16_t &state = DoorState(r);
    int16_t &position = DoorPosition(r);
    if (r->state == 0) {
        DoorWait(r) = 0;
        DoorClosingText(r) = r->rotX;
        r->rotX = 0;
        DoorLocked(r) = state == 200;
    }
    if (--DoorWait(r) < 0) DoorWait(r) = 0;
    if (DoorWait(r) > 0) return;
    r->state++;
    if (r->state > 15 && state == 200) state = 99;
    if (r->state > 200) r->state = 16;
    if (state == 99) {
        if (position == 0 && (r->flags & OBJ_HIT) && DoorLocked(r)) {
            TRACE_EVENT("door text locked 0 speaker null");
            if (FieldMessageWindow) StartMessage(LockedText, nullptr, FieldMessageWindow, nullptr);
            DoorWait(r) = 5;
        }
        return;
    }
    if ((r->flags & DOOR_IDLE) && (state == 0 || state == 200)) return;
    if (state == 0) StartOpening(r, 1);
    if (state == 200) StartOpening(r, 201);
    if (state == 1 && SwingStep(r, 1)) {
        position = 1;
        r->flags |= DOOR_IDLE;
        state = 99;
    }
    if (state == 201 && SwingStep(r, 1)) {
        position = 2;
        r->flags |= DOOR_IDLE;
        state = 202;
    }
    if (state == 202 && !PartyNear(r)) {
        state = 10;
        position = 1;
    }
    if (state == 10) {
        if (position == 0) {
            state = 99;
        } else if (position == 1 || position == 2) {
            PlayMapSound(r, MESSAGE_DOOR_SOUND);
            r->flags &= ~OBJ_PROTECTED;
            state = 11;
            position = -1;
            StartSwingBack(r);
        }
    }
    if (state == 11 && SwingBackStep(r, 1)) {
        state = 99;
        position = 0;
        if (DoorClosingText(r)) StartMapText(DoorClosingText(r), nullptr);
    }
    if (state == 20) {
        if (position == 1 || position == 2) {
            state = 99;
        } else if (position == 0) {
            StartOpening(r, 21);
        }
    }
    if (state == 21 && SwingStep(r, 1)) {
        position = 1;
        r->flags |= DOOR_IDLE;
        state = 99;
    }
}
