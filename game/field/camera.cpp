// The field camera: the player camera that follows the party, the shoulder
// buttons' swing and zoom, the idle drift, the overhead view and the turn
// away from walls.
#include "field/camera.h"
#include "base/object_helpers.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include <stdlib.h>
#include <string.h>

// Runs the field camera from one shared state, Camera. UpdateCamera is the per-pass entry: mode 0
// reloads the view defaults, mode 1 runs the steps, and other modes only track the eye values and
// mark a return. The steps work on angles and on eye[2], the distance in whole world units, from
// which ComputeEyePosition derives the fixed-point eye position around the look-at point.
// Movements are swings: a start function sets steps and a counter, StepSwings applies them and
// CountSwings then counts down. Overhead view, manual control and idle drift each end the pass
// early, so the later automatic steps see only what is left over.
PlayerCamera Camera;
uint8_t ManualIndicator;

// The distances are whole world units, the other values are counted in passes. COUNTER_FLOOR has
// to stay below -41, or the overhead view's wait for 40 extra frames could not end.
enum {
    NEAR_DISTANCE = 900,
    FAR_DISTANCE = 1600,
    IDLE_DRIFT_FRAMES = 601,
    COUNTER_FLOOR = -3000,
    HOLD_LIMIT = 10000,
};
enum : uint16_t {
    PAD_L2 = 0x100, PAD_R2 = 0x200, PAD_L1 = 0x400, PAD_R1 = 0x800,
    PAD_SHOULDERS = 0x0F00,
};

int16_t ViewLimits[2] = {0, 1024};   // minimum and maximum pitch of the map
static bool MapHasViewLimits;          // false: the limits are the defaults and the pitch is kept

// Shortest way round a circle of 4096 units, from -2048 to 2047. Goal 100 from current 4000 gives
// 196, not -3900; an exact half turn gives -2048.
static int WrappedDifference(int goal, int current) { return ((goal - current + 2048) & 4095) - 2048; }

static ObjectRecord &Leader() { return PartyRecords[ControlledMember & 3]; }

// A pad number beyond the event records falls back to the PAD_NONE record, so the index stays
// inside the table.
static const PadEventRecord &LeaderPad()
{
    uint8_t pad = MemberControls[ControlledMember & 3].padNumber;
    return PadEvents[pad < PAD_EVENT_RECORDS ? pad : PAD_NONE];
}

// Limits PartySize to 0..PARTY_CAPACITY so that the loops over PartyRecords stay inside the array.
static int PartyCount() { return PartySize < PARTY_CAPACITY ? (PartySize > 0 ? PartySize : 0) : PARTY_CAPACITY; }

// Largest horizontal distance between two living members, in whole units; height is ignored. With
// fewer than two living members it is 0, and UpdateCamera then uses NEAR_DISTANCE as the least
// goal.
int32_t MaxPartySpread()
{
    int32_t spread = 0;
    for (int i = 0; i < PartyCount(); i++) {
        for (int j = i + 1; j < PartyCount(); j++) {
            const ObjectRecord &a = PartyRecords[i], &b = PartyRecords[j];
            if (!IsLivingMember(&a) || !IsLivingMember(&b)) continue;
            int32_t dx = (a.x - b.x) >> 12, dz = (a.z - b.z) >> 12;
            int32_t d = SquareRoot0((uint32_t)(dx * dx + dz * dz));
            spread = d > spread ? d : spread;
        }
    }
    return spread;
}

// Sets pitch and yaw from the line between eyePosition and the look-at point and returns its
// length in whole units. Roll is left alone, and eyePosition must be set before the call.
int32_t CameraLookAngles()
{
    const int32_t *eye = Camera.eyePosition, *lookAt = ListenerPointer;
    int32_t dx = (lookAt[0] - eye[0]) >> 12, dy = (lookAt[1] - eye[1]) >> 12, dz = (lookAt[2] - eye[2]) >> 12;
    int32_t horizontal = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    int32_t p = ratan2(dy, horizontal);
    while (p < 0) p += 1024;
    while (p > 1024) p -= 1024;
    Camera.angles[0] = (int16_t)p;
    Camera.angles[1] = (int16_t)(ratan2(dx, dz) & 4095);
    return SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
}

// Eye position = look-at point + the current yaw and pitch applied to the
// distance.
static void ComputeEyePosition()
{
    LongVector v;
    // The offset is added unshifted to look-at coordinates that carry 12 fraction bits, so it has
    // to come back in that scale although the distance is in whole units.
    RotateByAngles(&v, Camera.angles[1], Camera.angles[0], Camera.eye[2]);
    Camera.eyePosition[0] = ListenerPointer[0] + v.x;
    Camera.eyePosition[1] = ListenerPointer[1] + v.y;
    Camera.eyePosition[2] = ListenerPointer[2] + v.z;
}

// Puts the saved angles back at once and makes the current view angles the goal a return eases to.
// The manual flag then keeps UpdateCamera from reaching its automatic steps.
void SyncCameraAngles()
{
    memcpy(Camera.angles, Camera.savedAngles, sizeof Camera.angles);
    memcpy(Camera.goalAngles, ViewAnglePointer, sizeof Camera.goalAngles);
    Camera.flags |= PLAYER_CAMERA_MANUAL;
}

void ResetCamera()
{
    if (MapHasViewLimits) {
        // Has to precede the copies below, so that the saved, current and goal angles all start
        // from the map's minimum pitch.
        ViewAnglePointer[0] = ViewLimits[0];
    }
    memcpy(Camera.savedAngles, ViewAnglePointer, sizeof Camera.savedAngles);
    memcpy(Camera.angles, ViewAnglePointer, sizeof Camera.angles);
    memcpy(Camera.goalAngles, ViewAnglePointer, sizeof Camera.goalAngles);
    memcpy(Camera.savedEye, EyePositionPointer, sizeof Camera.savedEye);
    memcpy(Camera.eye, EyePositionPointer, sizeof Camera.eye);
    memcpy(Camera.goalEye, EyePositionPointer, sizeof Camera.goalEye);
    memcpy(Camera.eyePosition, ViewCentre, sizeof Camera.eyePosition);
    Camera.eyePosition[1] += 200 << 12;
    // -1 means no swing is running and the last one has ended; 0 would not yet satisfy
    // SwingsEnded.
    Camera.angleCounter = Camera.eyeCounter = -1;
    Camera.idleFrames = Camera.sectorRepeat = Camera.holdCount = 0;
    // Starts under shoulder-swing control, which holds the automatic steps back until manualFrames
    // passes 50.
    Camera.flags |= PLAYER_CAMERA_SHOULDER_SWING;
}

// Splits the shortest turn into equal whole steps; frames must not be 0. The division drops the
// remainder: from pitch 300 to 1024 in 10 frames the step is 72 and the swing ends at 1020.
static void StartAngleSwing(int pitch, int yaw, int roll, int frames)
{
    Camera.angleSteps[0] = (int16_t)(WrappedDifference(pitch, Camera.angles[0]) / frames);
    Camera.angleSteps[1] = (int16_t)(WrappedDifference(yaw, Camera.angles[1]) / frames);
    Camera.angleSteps[2] = (int16_t)(WrappedDifference(roll, Camera.angles[2]) / frames);
    Camera.angleCounter = frames;
}

// Like the angle swing but without wrapping, since these are plain lengths. Both counters run
// independently and may end on different frames.
static void StartEyeSwing(const int32_t *goal, int frames)
{
    for (int i = 0; i < 3; i++) Camera.eyeSteps[i] = (goal[i] - Camera.eye[i]) / frames;
    Camera.eyeCounter = frames;
}

static int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Eases v an eighth (or a quarter) of the way back inside lo..hi.
static int EaseInside(int v, int lo, int hi, int share)
{
    // Adding share - 1 rounds the correction up, so it is at least one unit. With lo 900 and share
    // 8, 890 becomes 892 and 899 becomes 900; rounding down would leave the value up to 7 units
    // outside for good.
    if (v < lo) return v + (lo - v + share - 1) / share;
    if (v > hi) return v - (v - hi + share - 1) / share;
    return v;
}

// Applies one step of each running swing without counting it. Call it before CountSwings, so that
// a counter of n yields n steps.
static void StepSwings()
{
    if (Camera.angleCounter > 0) {
        for (int i = 0; i < 3; i++) Camera.angles[i] = (int16_t)(Camera.angles[i] + Camera.angleSteps[i]);
        Camera.angles[0] = (int16_t)EaseInside(Camera.angles[0], ViewLimits[0], ViewLimits[1], 8);
    }
    if (Camera.eyeCounter > 0) {
        for (int i = 0; i < 3; i++) Camera.eye[i] += Camera.eyeSteps[i];
        // The easing works against goals beyond FAR_DISTANCE. From 1600 towards the overhead goal
        // of 2800 the step is 120: 1720 is pulled back to 1705, then 1825 to 1796, so the swing
        // ends short of 2800.
        Camera.eye[2] = EaseInside(Camera.eye[2], NEAR_DISTANCE, FAR_DISTANCE, 8);
    }
}

// The counters go on below zero, which tells how long ago a swing ended; SwingsEnded relies on
// that. The floor keeps them from running down without end.
static void CountSwings()
{
    if (Camera.angleCounter > COUNTER_FLOOR) Camera.angleCounter--;
    if (Camera.eyeCounter > COUNTER_FLOOR) Camera.eyeCounter--;
}

// True once both counters are below -frames. With the default 0 that is one count after the last
// step; with 40 both must have reached -41.
static bool SwingsEnded(int frames = 0) { return Camera.angleCounter < -frames && Camera.eyeCounter < -frames; }

static bool AnyMemberAirborne()
{
    for (int i = 0; i < PartyCount(); i++) {
        if ((PartyRecords[i].flags & OBJ_ACTIVE) && (PartyRecords[i].flags & OBJ_AIRBORNE)) return true;
    }
    return false;
}

// The heading sector of the camera target's movement (0 none, 1-8).
static void UpdateFollowHeading()
{
    bool acting = false;
    for (int i = 0; i < PartyCount(); i++) {
        if (IsLivingMember(&PartyRecords[i]) && PartyRecords[i].busy != 0) acting = true;
    }
    // Any living member with a nonzero busy value restarts the count. Until two quiet passes have
    // gone by, the heading, repeat and idle counts below stay as they are.
    Camera.followQuiet = acting ? 0 : Camera.followQuiet + 1;
    if (Camera.followQuiet < 2) return;
    int32_t dx = (ListenerPointer[0] - Camera.previousLookAt[0]) >> 12;
    int32_t dz = (ListenerPointer[2] - Camera.previousLookAt[2]) >> 12;
    int sector = 0;
    if (dx != 0 || dz != 0) {
        // Adding 256, half a sector, centres the eight 512-unit sectors on their directions.
        // Movement along +z has angle 0, so a is 2304 and the sector 5; movement along +x gives
        // 3328 and sector 7.
        int a = (ratan2(dx, dz) + 2048 + 256) & 4095;
        sector = a / 512 + 1;
    }
    if (sector == 0) {
        // The cap only stops the count from growing; it lies well above IDLE_DRIFT_FRAMES.
        Camera.idleFrames = Camera.idleFrames < HOLD_LIMIT ? Camera.idleFrames + 1 : HOLD_LIMIT;
    } else {
        Camera.idleFrames = 0;
    }
    // Sector 0 repeats too, so standing still builds up the count that Follow waits for just as a
    // steady heading does.
    Camera.sectorRepeat = sector == Camera.headingSector ? Camera.sectorRepeat + 1 : 0;
    Camera.headingSector = sector;
}

// Button pairs are tested before single buttons, otherwise L1 with R1 would turn instead of
// zooming. L1 with L2 and R1 with R2 also have meanings of their own in UpdateCamera.
static void ManualCameraControl(uint16_t held)
{
    if ((held & (PAD_L1 | PAD_R1)) == (PAD_L1 | PAD_R1)) {
        Camera.eye[2] = EaseInside(Camera.eye[2] + 40, NEAR_DISTANCE - 100, FAR_DISTANCE + 100, 8);
    } else if ((held & (PAD_L2 | PAD_R2)) == (PAD_L2 | PAD_R2)) {
        Camera.eye[2] = EaseInside(Camera.eye[2] - 40, NEAR_DISTANCE - 100, FAR_DISTANCE + 100, 8);
    } else if (held & PAD_L1) {
        Camera.angleSteps[0] = Camera.angleSteps[2] = 0;
        Camera.angleSteps[1] = 64;
        // The short swing is restarted on each pass while the button is held. After release three
        // steps remain, so the view coasts on by 192 units.
        Camera.angleCounter = 4;
    } else if (held & PAD_R1) {
        Camera.angleSteps[0] = Camera.angleSteps[2] = 0;
        Camera.angleSteps[1] = -64;
        Camera.angleCounter = 4;
    } else if (held & PAD_L2) {
        Camera.angles[0] = (int16_t)EaseInside(Camera.angles[0] - 32, ViewLimits[0], ViewLimits[1], 4);
    } else if (held & PAD_R2) {
        Camera.angles[0] = (int16_t)EaseInside(Camera.angles[0] + 32, ViewLimits[0], ViewLimits[1], 4);
    }
    StepSwings();
    // Outside the limits the pitch moves 10 units a pass and stops exactly on the limit, even when
    // no swing is running.
    if (Camera.angles[0] < ViewLimits[0]) Camera.angles[0] = (int16_t)(Camera.angles[0] + 10 < ViewLimits[0] ? Camera.angles[0] + 10 : ViewLimits[0]);
    if (Camera.angles[0] > ViewLimits[1]) Camera.angles[0] = (int16_t)(Camera.angles[0] - 10 > ViewLimits[1] ? Camera.angles[0] - 10 : ViewLimits[1]);
    // Runs on each manual pass, so the 100 units of extra zoom allowed above spring back after the
    // buttons are released.
    Camera.eye[2] = EaseInside(Camera.eye[2], NEAR_DISTANCE, FAR_DISTANCE, 8);
    // manualFrames counts passes since the last shoulder input. After 50 the swing flag gives way
    // to the hold flag, with which UpdateCamera no longer returns straight after manual control;
    // after 100 both are cleared.
    if (Camera.flags & (PLAYER_CAMERA_SHOULDER_SWING | PLAYER_CAMERA_MANUAL_HOLD)) {
        Camera.manualFrames++;
        if (Camera.manualFrames > 100) {
            Camera.flags &= ~(PLAYER_CAMERA_SHOULDER_SWING | PLAYER_CAMERA_MANUAL_HOLD);
            Camera.manualFrames = 0;
        } else if (Camera.manualFrames > 50) {
            Camera.flags = (Camera.flags & ~PLAYER_CAMERA_SHOULDER_SWING) | PLAYER_CAMERA_MANUAL_HOLD;
        }
    }
}

// Phase 0 saves the view and swings up, 1 waits for the view to settle, 2 waits for the look-at
// point to move, 3 passes one frame, and 4 waits for the swing back before clearing the flags. It
// does its own stepping and counting because UpdateCamera returns right after it.
static void Overhead()
{
    ManualIndicator = Camera.flags & PLAYER_CAMERA_MANUAL ? 2 : 0;
    static const int32_t overheadEye[3] = {0, 0, 2800};
    switch (Camera.overheadPhase) {
    case 0:
        memcpy(Camera.savedAngles, Camera.angles, sizeof Camera.savedAngles);
        memcpy(Camera.savedEye, Camera.eye, sizeof Camera.savedEye);
        StartEyeSwing(overheadEye, 10);
        StartAngleSwing(1024, 0, 0, 10);
        Camera.flags |= PLAYER_CAMERA_OVERHEAD_RUNNING;
        Camera.overheadPhase = 1;
        break;
    case 1:
        // Waits 40 frames past the swing's end before recording the look-at point, so movement
        // during the rise does not end the view.
        if (SwingsEnded(40)) {
            memcpy(Camera.lookAtCopy, ListenerPointer, sizeof Camera.lookAtCopy);
            Camera.overheadPhase = 2;
        }
        break;
    case 2:
        // Any change of the look-at point, however small, starts the way back to the view saved in
        // phase 0.
        if (memcmp(Camera.lookAtCopy, ListenerPointer, sizeof Camera.lookAtCopy) != 0) {
            StartEyeSwing(Camera.savedEye, 6);
            StartAngleSwing(Camera.savedAngles[0], Camera.savedAngles[1], Camera.savedAngles[2], 6);
            Camera.overheadPhase = 3;
        }
        break;
    case 3:
        Camera.overheadPhase = 4;
        break;
    default:
        if (SwingsEnded()) {
            Camera.flags &= ~(PLAYER_CAMERA_OVERHEAD | PLAYER_CAMERA_OVERHEAD_RUNNING);
            Camera.overheadPhase = 0;
        }
        break;
    }
    StepSwings();
    CountSwings();
}

// Keeps random offsets from being too small: with 200 added, -1 becomes -201 and 0 becomes 200.
static int PushedOut(int v, int by) { return v < 0 ? v - by : v + by; }

static void IdleDrift()
{
    // A new random leg starts only when both swings are over, so the drift is a chain of separate
    // movements.
    if (!SwingsEnded()) return;
    int pitch = PushedOut(GameRandom() % 300 - 150, 200);
    int yaw = GameRandom() % 250 + 10;
    // For non-negative random values the turn is 410 to 659 units to either side, and the swings
    // take 80 to 129 frames.
    yaw = (GameRandom() & 1) ? yaw + 400 : -(yaw + 400);
    StartAngleSwing(Camera.angles[0] + pitch, Camera.angles[1] + yaw, Camera.angles[2], GameRandom() % 50 + 80);
    int32_t goal[3] = {Camera.eye[0], Camera.eye[1], Camera.eye[2] + PushedOut(GameRandom() % 500 - 250, 200)};
    StartEyeSwing(goal, GameRandom() % 50 + 80);
}

// Acts on the faces ProbeWalls counted on an earlier pass and then clears the count. The turn
// direction is chosen only while the view is clear, so a run of blocked passes keeps turning one
// way.
static void AutoTurn()
{
    // Gives up after 60 turns, so a view that cannot be cleared does not spin on. Four clear
    // passes with no angle swing running allow new attempts.
    if (Camera.blockedFaces != 0 && Camera.turnCount < 60) {
        Camera.flags |= PLAYER_CAMERA_AUTO_TURN;
        StartAngleSwing(Camera.angles[0] + 20 * Camera.turnPitchDirection,
                        Camera.angles[1] + 100 * Camera.turnDirection, Camera.angles[2], 5);
        Camera.turnCount++;
        Camera.quietPasses = 0;
    } else if (Camera.blockedFaces == 0 && Camera.angleCounter <= 0) {
        int difference = (Leader().rotY - Camera.angles[1]) & 4095;
        // Turns the yaw away from the leader's rotY. Leader 100 and camera 300 give a difference
        // of 3896, so the direction is 1 and the yaw grows.
        Camera.turnDirection = difference > 2048 ? 1 : -1;
        // Pitch moves towards the middle of the quarter turn: up from 512 or less, otherwise down.
        Camera.turnPitchDirection = Camera.angles[0] <= 512 ? 1 : -1;
        Camera.flags &= ~PLAYER_CAMERA_AUTO_TURN;
        if (++Camera.quietPasses >= 4) Camera.turnCount = 0;
    }
    Camera.blockedFaces = 0;
}

// Faces between the eye and the leader's head, from the wall probe cells.
// The test runs in the models' units: whole world units, y pointing down.
static void ProbeWalls()
{
    const int32_t *e = Camera.eyePosition;
    int32_t eye[3] = {e[0] >> 12, -(e[1] >> 12), e[2] >> 12};
    // The y coordinate is negated after adding 80 units, which puts the target above the leader's
    // position.
    int32_t head[3] = {Leader().x >> 12, -((Leader().y >> 12) + 80), Leader().z >> 12};
    static int32_t quads[CAMERA_PROBE_FACES * CAMERA_PROBE_HALF][4][3];
    int n = CollectCameraFaces(Camera.eyePosition, Camera.probeHalf, quads, CAMERA_PROBE_FACES * CAMERA_PROBE_HALF);
    // Switches to the other half of the probe cells for the next call, so the whole set is covered
    // over two calls.
    Camera.probeHalf ^= 1;
    for (int i = 0; i < n; i++) {
        // Result 2, a segment lying in the face's plane, does not count as blocking.
        if (SegmentCrossesQuad(quads[i], eye, head) == 1) Camera.blockedFaces++;
    }
}

static void Follow()
{
    if (Camera.flags & 0x83) return;
    // Goes on when the sector has repeated more than 20 times or the hold count has passed 60;
    // either one is enough.
    if (Camera.sectorRepeat <= 20 && Camera.holdCount <= 60) return;
    memcpy(Camera.eyePosition, Camera.lookAtCopy, sizeof Camera.eyePosition);
    int32_t distance = CameraLookAngles();
    Camera.eye[2] = EaseInside(distance, NEAR_DISTANCE + 250, FAR_DISTANCE, 8);
    if (Camera.angles[0] < ViewLimits[0]) Camera.angles[0] = (int16_t)(Camera.angles[0] + 10);
    if (Camera.angles[0] > ViewLimits[1]) Camera.angles[0] = (int16_t)(Camera.angles[0] - 10);
    // Angles and distance have just changed, and ProbeWalls reads eyePosition later in the same
    // pass.
    ComputeEyePosition();
}

void UpdateCamera(int mode)
{
    if (mode == 0) {
        memcpy(Camera.angles, ViewAnglePointer, sizeof Camera.angles);
        memcpy(Camera.goalAngles, ViewAnglePointer, sizeof Camera.goalAngles);
        memcpy(Camera.savedAngles, ViewAnglePointer, sizeof Camera.savedAngles);
        memcpy(Camera.eye, DefaultViewEye, sizeof Camera.eye);
        memcpy(Camera.lookAtCopy, ViewCentre, sizeof Camera.lookAtCopy);
        Camera.angleCounter = Camera.eyeCounter = -1;
        // The shoulder buttons are not looked at for the first 10 passes after a reload.
        Camera.holdTimer = 10;
        Camera.sectorRepeat = 0;
        return;
    }
    if (mode != 1) {
        memcpy(Camera.eye, EyePositionPointer, sizeof Camera.eye);
        // Makes the next mode 1 call ease back to the goal values before anything else runs.
        Camera.flags |= PLAYER_CAMERA_RETURNING;
        return;
    }
    // 1. Back from a camera script.
    ManualIndicator = 1;
    if (Camera.flags & PLAYER_CAMERA_RETURNING) {
        ManualIndicator = Camera.flags & PLAYER_CAMERA_MANUAL ? 2 : 0;
        bool settled = true;
        for (int i = 0; i < 3; i++) {
            Camera.angles[i] = (int16_t)(Camera.angles[i] + WrappedDifference(Camera.goalAngles[i], Camera.angles[i]) / 4);
            int32_t d = Camera.goalEye[i] - Camera.eye[i];
            Camera.eye[i] += d / 4;
            // The quarter step truncates to 0 once fewer than 4 units remain, so equality might
            // not be reached; 5 units count as there. Only the eye values decide this, not the
            // angles.
            settled = settled && abs(Camera.goalEye[i] - Camera.eye[i]) <= 5;
        }
        // Until the return has settled, the pass ends here: no buttons, swings or eye position
        // update.
        if (!settled) return;
        Camera.flags &= ~PLAYER_CAMERA_RETURNING;
        memcpy(Camera.goalAngles, Camera.savedAngles, sizeof Camera.goalAngles);
        memcpy(Camera.goalEye, Camera.savedEye, sizeof Camera.goalEye);
        Camera.wallTimer = 30;
    }
    // 2. Bookkeeping.
    memcpy(Camera.previousEyePosition, Camera.eyePosition, sizeof Camera.eyePosition);
    ComputeEyePosition();
    // Has to run before previousLookAt is overwritten below, or the movement it measures would be
    // zero.
    UpdateFollowHeading();
    memcpy(Camera.previousLookAt, ListenerPointer, sizeof Camera.previousLookAt);
    if (!(Leader().flags & (OBJ_GUARD | OBJ_ACTING)) && Camera.holdCount < HOLD_LIMIT) Camera.holdCount++;
    // 3. The shoulder buttons.
    uint16_t held = LeaderPad().held;
    if (Camera.holdTimer > 0) {
        Camera.holdTimer--;
    } else {
        if ((held & (PAD_L1 | PAD_L2)) == (PAD_L1 | PAD_L2)) {
            Camera.flags ^= PLAYER_CAMERA_MANUAL;
            // Blocks further button input for 8 passes, so a pair held down toggles the mode every
            // ninth pass and not on each one.
            Camera.holdTimer = 8;
        } else if ((held & (PAD_R1 | PAD_R2)) == (PAD_R1 | PAD_R2)) {
            // While the overhead view runs, the buttons must not set its phase back to 0, which
            // would save the overhead view as the one to return to.
            if (!(Camera.flags & PLAYER_CAMERA_OVERHEAD)) {
                Camera.flags |= PLAYER_CAMERA_OVERHEAD;
                Camera.overheadPhase = 0;
            }
        } else if (held & PAD_SHOULDERS) {
            Camera.flags |= PLAYER_CAMERA_SHOULDER_SWING;
            Camera.manualFrames = 0;
        }
    }
    // 4. The overhead view.
    if (Camera.flags & PLAYER_CAMERA_OVERHEAD) {
        Overhead();
        return;
    }
    // 5. Manual mode and the shoulder swing.
    if (Camera.flags & (PLAYER_CAMERA_MANUAL | PLAYER_CAMERA_SHOULDER_SWING | PLAYER_CAMERA_MANUAL_HOLD)) {
        ManualIndicator = Camera.flags & PLAYER_CAMERA_MANUAL ? 2 : 0;
        ManualCameraControl(held);
        CountSwings();
        // With only the hold flag left, the pass goes on to the checks for the automatic steps.
        if (Camera.flags & (PLAYER_CAMERA_MANUAL | PLAYER_CAMERA_SHOULDER_SWING)) return;
    }
    // 6. Nothing automatic while a member is in the air or a mode runs.
    if (AnyMemberAirborne() || (Camera.flags & 0x78)) return;
    // 7. Swings.
    StepSwings();
    CountSwings();
    // 8. Idle drift.
    if (Camera.idleFrames < IDLE_DRIFT_FRAMES) {
        Camera.flags &= ~PLAYER_CAMERA_IDLE_DRIFT;
    } else {
        Camera.flags |= PLAYER_CAMERA_IDLE_DRIFT;
        IdleDrift();
        // Drift replaces following, wall turning, probing and the distance step for this pass.
        return;
    }
    // 9-11. Follow, turn away from walls, probe them.
    Follow();
    // Must come before ProbeWalls, because it clears blockedFaces at its end; the new count is
    // used on the next pass.
    AutoTurn();
    ProbeWalls();
    // 12. Distance.
    if (!(Camera.flags & 0x28)) {
        int32_t goal = 2 * MaxPartySpread();
        goal = goal < NEAR_DISTANCE ? NEAR_DISTANCE : goal;
        // The goal is not below the current distance, so this step only moves the eye outward.
        // With spread 700 and distance 1000 the goal is 1400 and the distance becomes 1050.
        goal = goal < Camera.eye[2] ? Camera.eye[2] : goal;
        Camera.eye[2] += (goal - Camera.eye[2]) / 8;
    }
    Camera.eye[2] = Clamp(Camera.eye[2], NEAR_DISTANCE - 100, 4000);
}

// View preset n of the map block (slot 0xC0): three angles and the
// distance, four s16 a preset.
void ApplyViewPreset(int32_t preset)
{
    DataBlock *map = MapBlock();
    // A null end leaves presets null. If any check below fails, the default view stays unchanged.
    const uint8_t *end = BlockEnd(map);
    const int16_t *presets = end ? (const int16_t *)BlockSlot(map, SLOT_VIEW_PRESETS) : nullptr;
    // An unused slot points at the data area's zero sentinel: no presets.
    if (!presets || *(const uint32_t *)presets == 0 || preset < 0 || (const uint8_t *)presets < (const uint8_t *)map ||
        (const uint8_t *)(presets + 4 * (preset + 1)) > end) {
        return;
    }
    // Preset 2 takes elements 8 to 10 as angles and 11 as distance; the check above demands that
    // element 11 still lies within the block.
    memcpy(DefaultViewAngles, presets + 4 * preset, sizeof DefaultViewAngles);
    DefaultViewEye[2] = presets[4 * preset + 3];
}

// The view limit record (two s16, slot 0xA0) the map descriptor names.
void SelectViewLimits()
{
    // Falls back to 0..1024 when there is no descriptor, no block end, an empty slot or a record
    // reaching past the end. MapHasViewLimits then makes ResetCamera keep the pitch it finds.
    DataBlock *map = MapBlock();
    const uint8_t *end = BlockEnd(map);
    const int16_t *limits = end && CurrentDescriptor ? (const int16_t *)BlockSlot(map, SLOT_VIEW_LIMITS) : nullptr;
    int n = CurrentDescriptor ? CurrentDescriptor->viewLimits : 0;
    if (!limits || *(const uint32_t *)limits == 0 || (const uint8_t *)limits < (const uint8_t *)map || (const uint8_t *)(limits + 2 * (n + 1)) > end) {
        ViewLimits[0] = 0;
        ViewLimits[1] = 1024;
        MapHasViewLimits = false;
        return;
    }
    MapHasViewLimits = true;
    // Record 3 is the pair limits[6] and limits[7].
    ViewLimits[0] = limits[2 * n];
    ViewLimits[1] = limits[2 * n + 1];
}

// --- Wall faces ------------------------------------------------------------------------------

// (p - o) x (q - o) scaled by 1/256.
static void Normal(const int32_t *o, const int32_t *p, const int32_t *q, int64_t *n)
{
    int64_t u[3], v[3];
    for (int i = 0; i < 3; i++) {
        u[i] = p[i] - o[i];
        v[i] = q[i] - o[i];
    }
    // The division keeps the later products with this normal small. Components below 256 become 0:
    // a 15 by 15 face parallel to an axis plane has a product of 225, so its normal vanishes and
    // SegmentCrossesQuad returns 2.
    n[0] = (u[1] * v[2] - u[2] * v[1]) / 256;
    n[1] = (u[2] * v[0] - u[0] * v[2]) / 256;
    n[2] = (u[0] * v[1] - u[1] * v[0]) / 256;
}

// Signed distance of a from the plane through o, scaled by the normal's length. Callers need only
// its sign and ratios, so it is not normalised.
static int64_t Dot(const int64_t *n, const int32_t *a, const int32_t *o)
{
    return n[0] * (a[0] - o[0]) + n[1] * (a[1] - o[1]) + n[2] * (a[2] - o[2]);
}

// The sign of the triple product of the edge, the point and the normal.
static int QuadSideTest(const int32_t *from, const int32_t *to, const int32_t *point, const int64_t *normal)
{
    // The result is 0 when the point lies on the line of the edge; the sign for inside depends on
    // the order of the corners.
    int64_t edge[3], toPoint[3];
    for (int i = 0; i < 3; i++) {
        edge[i] = to[i] - from[i];
        toPoint[i] = point[i] - from[i];
    }
    int64_t c[3] = {edge[1] * toPoint[2] - edge[2] * toPoint[1], edge[2] * toPoint[0] - edge[0] * toPoint[2],
                    edge[0] * toPoint[1] - edge[1] * toPoint[0]};
    int64_t t = c[0] * normal[0] + c[1] * normal[1] + c[2] * normal[2];
    return t > 0 ? 1 : t < 0 ? -1 : 0;
}

// Returns 1 for a crossing inside the quad, 2 when both ends lie in its plane and 0 otherwise. The
// plane comes from the first three corners, so the fourth is expected to lie in it.
uint32_t SegmentCrossesQuad(const int32_t quad[4][3], const int32_t *a, const int32_t *b)
{
    int64_t n[3];
    Normal(quad[0], quad[1], quad[2], n);
    int64_t da = Dot(n, a, quad[0]), db = Dot(n, b, quad[0]);
    // An end exactly on the plane is not rejected here. After both tests da and db differ, so the
    // division below cannot be by zero.
    if ((da > 0 && db > 0) || (da < 0 && db < 0)) return 0;
    if (da == 0 && db == 0) return 2;
    // The crossing point by the ratio of the distances, in 1/256 steps.
    int64_t ratio = da * 256 / (da - db);
    int32_t p[3];
    // With da 300 and db -100 the ratio is 192, which puts the point three quarters of the way
    // from a to b.
    for (int i = 0; i < 3; i++) p[i] = (int32_t)(a[i] + (b[i] - a[i]) * ratio / 256);
    int s0 = QuadSideTest(quad[0], quad[1], p, n), s1 = QuadSideTest(quad[1], quad[2], p, n);
    int s2 = QuadSideTest(quad[2], quad[3], p, n), s3 = QuadSideTest(quad[3], quad[0], p, n);
    // Equal signs on all four edges mean inside, whichever way the corners run. This needs a
    // convex quad with its corners in order; a point on an edge gives a 0 and does not count.
    return s0 == s1 && s1 == s2 && s2 == s3 && s0 != 0 ? 1 : 0;
}
