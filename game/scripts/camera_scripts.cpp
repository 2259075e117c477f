// Camera scripts: byte-coded camera moves of the map block (slot 0xBC),
// stepped once a frame while the camera mode is 2.
#include "field/camera.h"
#include "scripts/event_scripts.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include <string.h>

// Plays byte-coded camera moves held in the map block. StartCameraScript copies the present view
// into the shared state and points the view pointers at those copies; RunCameraScript then
// executes instructions until one yields, and keeps its place in the state for the next frame.
// Some instructions set goals, others bring the current values towards them by a cut, an easing or
// a timed move. EndCameraScript hands the pointers back to the mode that was on before. Event
// scripts run from here can start another camera script, so the address may change in the middle
// of a step.
CameraScriptState CameraScript;
int32_t CameraBasePoint[3];

void PointViewAtMode(int mode)
{
    ListenerPointer = ViewCentre;
    if (mode == CAMERA_PLAYER) {
        ViewAnglePointer = Camera.angles;
        EyePositionPointer = Camera.eye;
    } else {
        ViewAnglePointer = DefaultViewAngles;
        EyePositionPointer = DefaultViewEye;
    }
}

void StartCameraScript(ObjectRecord *object, int32_t number, int32_t argument)
{
    CameraScriptState &s = CameraScript;
    // A number out of range stops the running script but leaves the mode and the view pointers as
    // they are.
    if (number < 0 || number >= NO_SCRIPT) {
        s.address = nullptr;
        return;
    }
    // When one script replaces another, the mode saved by the first is kept; otherwise
    // EndCameraScript would return to CAMERA_SCRIPT itself.
    if (CameraMode != CAMERA_SCRIPT) {
        s.startMode = CameraMode;
        CameraMode = CAMERA_SCRIPT;
    }
    s.object = object;
    s.argument = (uint16_t)argument;
    s.wait = 0;
    // The skip button has no effect until the script clears this flag with operation 28.
    s.flags = CAMERA_SKIP_IGNORED;
    // A label or loop of the script this one replaces must not be jumped to.
    s.label = s.loopStart = nullptr;
    s.loopCounter = 0;
    s.number = number;
    s.start = s.address = BlockTableEntry(CurrentMapBlock(), SLOT_CAMERA_SCRIPTS, number);
    if (!s.address) {
        ReportScriptFault(FAULT_NO_SCRIPT, SCRIPT_CAMERA, number, 0, 0);
    }
    // RunHandler compares this count to notice a start, which works even when the same script
    // number is started again.
    s.starts++;
    // The view must be copied before the pointers are moved below. Goals start equal to the
    // current values, so a move made before any goal is set leaves the view still.
    memcpy(s.angles, ViewAnglePointer, sizeof s.angles);
    memcpy(s.goalAngles, s.angles, sizeof s.angles);
    memcpy(s.lookAt, ListenerPointer, sizeof s.lookAt);
    memcpy(s.goalLookAt, s.lookAt, sizeof s.lookAt);
    memcpy(s.eye, EyePositionPointer, sizeof s.eye);
    memcpy(s.goalEye, s.eye, sizeof s.eye);
    ViewAnglePointer = s.angles;
    ListenerPointer = s.lookAt;
    EyePositionPointer = s.eye;
}

void EndCameraScript()
{
    if (CameraMode == CAMERA_SCRIPT || CameraMode == CAMERA_SCRIPT_ENDING) {
        CameraMode = CameraScript.startMode;
        PointViewAtMode(CameraMode);
    }
}

namespace {

enum Step { GO_ON, YIELD, STOP };

int16_t Word(const uint8_t *p) { return (int16_t)(p[0] | p[1] << 8); }
// Shortest way round a circle of 4096 units, from -2048 to 2047. Goal 100 and current 4000 give
// (-3900 + 2048) & 4095 = 2244, less 2048 = 196, so the angle goes forward through zero and not
// back by 3900.
int WrappedDifference(int goal, int current) { return ((goal - current + 2048) & 4095) - 2048; }

void SetPoint(int32_t *goal, const uint8_t *p, int scale)
{
    for (int i = 0; i < 3; i++) goal[i] = Word(p + 2 * i) * scale;
}
void AddPoint(int32_t *goal, const uint8_t *p, int scale)
{
    for (int i = 0; i < 3; i++) goal[i] += Word(p + 2 * i) * scale;
}
// random mod (2 x w) - w for each word (a zero word counts as 1), in order.
void AddRandom(int32_t *goal, const uint8_t *p, int n, int scale)
{
    for (int i = 0; i < n; i++) {
        int w = Word(p + 2 * i);
        // A zero divisor is avoided this way, so a zero word still draws a random number.
        w = w ? w : 1;
        goal[i] += (GameRandom() % (2 * w) - w) * scale;
    }
}
void AddRandomAngles(int16_t *goal, const uint8_t *p)
{
    int32_t d[2] = {0, 0};
    AddRandom(d, p, 2, 1);
    goal[0] = (int16_t)(goal[0] + d[0]);
    goal[1] = (int16_t)(goal[1] + d[1]);
}

// The third angle reaches the current view only through Cut; easing and timed moves handle the
// first two.
void Rotation(int16_t *goal, const ObjectRecord *o)
{
    goal[0] = o->rotX;
    goal[1] = (int16_t)-o->rotY;
    goal[2] = o->rotZ;
}
void Position(int32_t *goal, const ObjectRecord *o)
{
    goal[0] = o->x;
    goal[1] = o->y;
    goal[2] = o->z;
}

// The limit is the capacity of the list, not the number of records in use. Null tells the caller
// to report a bad operand.
ObjectRecord *ListRecord(int list, int n)
{
    if (list == 0) return n < PARTY_CAPACITY ? &PartyRecords[n] : nullptr;
    if (list == 1) return n < ENEMY_CAPACITY ? &EnemyRecords[n] : nullptr;
    if (list == 2) return n < MAP_OBJECT_CAPACITY ? &MapObjectRecords[n] : nullptr;
    return nullptr;
}

// Counts the wait counter down: true when it ended (the instruction goes on).
bool CountDown(CameraScriptState &s)
{
    // A counter already at zero counts as ended and is not decremented, which keeps it from
    // wrapping round.
    return s.wait == 0 || --s.wait == 0;
}

void Cut(CameraScriptState &s)
{
    memcpy(s.angles, s.goalAngles, sizeof s.angles);
    memcpy(s.lookAt, s.goalLookAt, sizeof s.lookAt);
    memcpy(s.eye, s.goalEye, sizeof s.eye);
    memcpy(ViewAngles, s.angles, sizeof ViewAngles);
    ViewTranslation[0] = -s.lookAt[0];
    ViewTranslation[1] = s.lookAt[1];
    ViewTranslation[2] = -s.lookAt[2];
}

// Goes a quarter of the remaining way per call. Division drops the fraction, so a difference of
// 100 closes by 25, then 18. It counts as settled once no step exceeds 3, that is, with
// differences of at most 15 before the step, so the view can stop up to 12 units short of the
// goal.
bool Ease(CameraScriptState &s)
{
    bool settled = true;
    for (int i = 0; i < 2; i++) {
        int step = WrappedDifference(s.goalAngles[i], s.angles[i]) / 4;
        s.angles[i] = (int16_t)(s.angles[i] + step);
        settled = settled && step > -4 && step < 4;
    }
    for (int i = 0; i < 3; i++) {
        int32_t a = (s.goalLookAt[i] - s.lookAt[i]) / 4, e = (s.goalEye[i] - s.eye[i]) / 4;
        s.lookAt[i] += a;
        s.eye[i] += e;
        settled = settled && a > -4 && a < 4 && e > -4 && e < 4;
    }
    return settled;
}

// The frame count must not be zero. Steps are whole numbers and the remainder is lost: 100 units
// over 30 frames gives 3 a frame and ends at 90.
void StartTimedMove(CameraScriptState &s, int frames)
{
    for (int i = 0; i < 2; i++) {
        s.angleSteps[i] = (int16_t)(WrappedDifference(s.goalAngles[i], s.angles[i]) / frames);
    }
    for (int i = 0; i < 3; i++) {
        s.lookAtSteps[i] = (s.goalLookAt[i] - s.lookAt[i]) / frames;
        s.eyeSteps[i] = (s.goalEye[i] - s.eye[i]) / frames;
    }
    s.wait = (uint8_t)frames;
}

void TimedMoveStep(CameraScriptState &s)
{
    for (int i = 0; i < 2; i++) s.angles[i] = (int16_t)(s.angles[i] + s.angleSteps[i]);
    for (int i = 0; i < 3; i++) {
        s.lookAt[i] += s.lookAtSteps[i];
        s.eye[i] += s.eyeSteps[i];
    }
}

// Runs event script n for the script's object; true when it started
// another camera script (the interpreter goes on there).
bool RunHandler(uint32_t n)
{
    uint32_t starts = CameraScript.starts;
    RunEventScript(CurrentMapBlock(), CameraScript.object, n);
    return CameraScript.starts != starts && CameraScript.address;
}

// Lengths include the opcode byte, so operation 18 with its three words takes 7. The table's size
// is also the limit for valid opcodes in RunCameraScript.
const uint8_t CameraOpLengths[32] = {1, 1, 3, 2, 1, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 3,
                                     3, 5, 7, 7, 5, 7, 7, 1, 1, 1, 1, 2, 2, 5, 7, 7};

// One instruction at p; *next is where the script goes on.
Step Execute(CameraScriptState &s, const uint8_t *p, const uint8_t **next)
{
    ObjectRecord *o = s.object ? s.object : &NullObjectRecord;
    *next = p + CameraOpLengths[p[0]];
    switch (p[0]) {
    case 0: s.address = nullptr; return STOP;
    case 1: EndCameraScript(); break;
    case 2:
        // If the handler started another camera script, execution must continue at its address,
        // because RunCameraScript stores the next position over s.address.
        if (RunHandler((uint16_t)Word(p + 1))) {
            *next = s.address;
        }
        break;
    case 3:
        // Yielding with next left at p brings the interpreter back to this instruction, and the
        // wait counter tells the first visit from later ones. With operand 2 it cuts and yields,
        // yields once more, and goes on in the third frame.
        if (s.wait == 0) {
            Cut(s);
            s.wait = p[1];
            if (p[1] != 0) {
                *next = p;
                return YIELD;
            }
        } else if (!CountDown(s)) {
            *next = p;
            return YIELD;
        }
        break;
    case 4:
        if (!Ease(s)) {
            *next = p;
            return YIELD;
        }
        break;
    case 5:
        if (s.wait == 0) {
            if (p[1] == 0) {   // no frames: land at once
                memcpy(s.angles, s.goalAngles, 2 * sizeof s.angles[0]);
                memcpy(s.lookAt, s.goalLookAt, sizeof s.lookAt);
                memcpy(s.eye, s.goalEye, sizeof s.eye);
                break;
            }
            StartTimedMove(s, p[1]);
            *next = p;
            return YIELD;
        }
        // The first visit only computes the steps. Moving before counting down makes the last step
        // count, so operand 2 gives two moves, on the second and third visits.
        TimedMoveStep(s);
        if (!CountDown(s)) {
            *next = p;
            return YIELD;
        }
        break;
    case 6:
        if (s.wait == 0) {
            s.wait = p[1];
            if (p[1] != 0) {
                *next = p;
                return YIELD;
            }
        } else if (!CountDown(s)) {
            *next = p;
            return YIELD;
        }
        break;
    case 7: s.label = p + 1; break;
    case 8:
        if (!s.label) return STOP;
        *next = s.label;
        break;
    case 9:
        s.loopCounter = p[1];
        s.loopStart = p + 2;
        break;
    case 10:
        if (!s.loopStart) return STOP;
        // The body runs as often as the counter says: 3 jumps back at 2 and at 1 and goes on at 0.
        // A counter of 0 runs it once. There is one counter, so an inner loop overwrites the outer
        // one.
        if (s.loopCounter != 0 && --s.loopCounter != 0) {
            *next = s.loopStart;
        }
        break;
    case 11:
        // The view now reads the object's own rotation, so later changes to s.angles no longer
        // show through this pointer.
        if (s.followRotation) ViewAnglePointer = s.followRotation;
        break;
    case 12:
        if (s.followPosition) ListenerPointer = s.followPosition;
        break;
    case 13:
        Rotation(s.goalAngles, o);
        s.followRotation = &o->rotX;
        break;
    case 14:
        Position(s.goalLookAt, o);
        s.followPosition = &o->x;
        break;
    case 15:
    case 16: {
        ObjectRecord *r = ListRecord(p[1], p[2]);
        if (!r) {
            ReportScriptFault(FAULT_OPERAND, SCRIPT_CAMERA, s.number, (uint32_t)(p - s.start), p[0]);
        } else if (p[0] == 15) {
            Rotation(s.goalAngles, r);
            s.followRotation = &r->rotX;
        } else {
            Position(s.goalLookAt, r);
            s.followPosition = &r->x;
        }
        break;
    }
    case 17:
        s.goalAngles[0] = Word(p + 1);
        s.goalAngles[1] = Word(p + 3);
        break;
    case 18: SetPoint(s.goalLookAt, p + 1, 4096); break;
    case 19: SetPoint(s.goalEye, p + 1, 1); break;
    case 20:
        s.goalAngles[0] = (int16_t)(s.goalAngles[0] + Word(p + 1));
        s.goalAngles[1] = (int16_t)(s.goalAngles[1] + Word(p + 3));
        break;
    case 21: AddPoint(s.goalLookAt, p + 1, 4096); break;
    case 22: AddPoint(s.goalEye, p + 1, 1); break;
    case 23: memcpy(s.goalAngles, DefaultViewAngles, sizeof s.goalAngles); break;
    case 24: memcpy(s.goalLookAt, ViewCentre, sizeof s.goalLookAt); break;
    case 25:
        // The default eye is kept relative to CameraBasePoint; operation 26 subtracts what is
        // added here. With a base of 100, an eye at 150 is stored as 50 and comes back as 150.
        for (int i = 0; i < 3; i++) s.goalEye[i] = DefaultViewEye[i] + CameraBasePoint[i];
        break;
    case 26:
        memcpy(DefaultViewAngles, s.angles, sizeof DefaultViewAngles);
        for (int i = 0; i < 3; i++) DefaultViewEye[i] = s.eye[i] - CameraBasePoint[i];
        break;
    case 27: s.flags |= p[1]; break;
    case 28: s.flags &= (uint8_t)~p[1]; break;
    case 29: AddRandomAngles(s.goalAngles, p + 1); break;
    case 30: AddRandom(s.goalLookAt, p + 1, 3, 4096); break;
    case 31: AddRandom(s.goalEye, p + 1, 3, 1); break;
    }
    return GO_ON;
}

// A script that loops without yielding would hold the frame for ever: it
// yields after this many instructions.
enum { CAMERA_STEPS_PER_FRAME = 4096 };

}  // namespace

void RunCameraScript()
{
    CameraScriptState &s = CameraScript;
    if (!s.address) {
        return;
    }
    // An object that fails this party member test is forgotten for the rest of the script, and
    // Execute then uses NullObjectRecord in its place.
    if (s.object && ((s.object->flags >> 18) & 0x3F) == 0x20) {
        const PadEventRecord &pad = PadEvents[MemberControls[s.object->slot & 3].padNumber % PAD_EVENT_RECORDS];
        if (!(s.flags & CAMERA_SKIP_IGNORED) && (pad.held & CAMERA_SKIP_BUTTON)) {
            // Skipping runs the event script given as the argument. Unless that starts another
            // camera script, this one ends; a new one begins with skipping ignored, so a button
            // still held does not skip it too.
            if (!RunHandler(s.argument)) {
                s.address = nullptr;
                return;
            }
        }
    } else {
        s.object = nullptr;
    }
    const uint8_t *end = BlockEnd(CurrentMapBlock());
    // Read after the skip handling, which may have replaced the address.
    const uint8_t *p = s.address;
    for (int steps = 0; p && steps < CAMERA_STEPS_PER_FRAME; steps++) {
        // The opcode is read only once p is known to lie inside the block, and the length check
        // keeps the operands inside as well.
        if (!end || p >= end || p[0] >= sizeof CameraOpLengths || CameraOpLengths[p[0]] > end - p) {
            ReportScriptFault(p && end && p < end && p[0] >= sizeof CameraOpLengths ? FAULT_UNKNOWN_OPCODE
                                                                                      : FAULT_PAST_END,
                              SCRIPT_CAMERA, s.number, (uint32_t)(p - s.start), p && end && p < end ? p[0] : 0);
            s.address = nullptr;
            return;
        }
        const uint8_t *next;
        Step step = Execute(s, p, &next);
        if (step == STOP) {
            s.address = nullptr;
            return;
        }
        p = next;
        if (step == YIELD) {
            break;
        }
    }
    s.address = p;
}
