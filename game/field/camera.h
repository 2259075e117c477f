// The field view: the three view pointers the drawing reads, the default
// view they point at, the camera target point and the camera offsets, and
// the camera routines that steer them.
#ifndef GAME_FIELD_CAMERA_H
#define GAME_FIELD_CAMERA_H

#include <stdint.h>
#include "base/object_record.h"

// Camera mode: 0 default view, 1 player camera, 2 scripted, 3 ending a script.
extern int32_t CameraMode;
enum { CAMERA_DEFAULT, CAMERA_PLAYER, CAMERA_SCRIPT, CAMERA_SCRIPT_ENDING };

// The view reads its angles (three s16), its look-at point (three s32, the
// listener too) and its eye (three s32: x, y offsets and the distance)
// through these pointers; the defaults below are what resetting restores.
extern int16_t *ViewAnglePointer;
extern int32_t *ListenerPointer;
extern int32_t *EyePositionPointer;
extern int16_t DefaultViewAngles[3];       // (500, 0, 0) after a reset
extern int32_t DefaultViewEye[3];          // offsets x, y and the distance
extern int32_t ViewCentre[3];              // the camera target point, 20.12
enum { DEFAULT_VIEW_PITCH = 500, DEFAULT_VIEW_DISTANCE = 900 };
void ResetViewPointers();

// Added to the camera position every frame; cleared at every map start.
extern int32_t CameraShake[3];
// The camera's reference point (the leader's position at the map load) and
// the listener's.
extern int32_t CameraReference[3];
// Set by an area change: the next map start syncs the camera angles.
extern int32_t CameraAngleReset;
// The party's average point of the last frame (x, z).
extern int32_t PartyAverage[2];

// The player camera (static record).
struct PlayerCamera {
    int16_t angles[3], goalAngles[3], savedAngles[3];   // pitch, yaw, roll
    int32_t eye[3], goalEye[3], savedEye[3];           // x, y, distance
    int32_t eyePosition[3], previousEyePosition[3];    // computed
    int32_t previousLookAt[3], lookAtCopy[3];
    int16_t angleSteps[3];
    int32_t eyeSteps[3];
    int32_t angleCounter, eyeCounter;                   // below 0 once a swing ended, floor -3000
    uint32_t flags;                                     // PLAYER_CAMERA_ bits
    int32_t idleFrames;                                 // 0-10000
    int32_t headingSector, sectorRepeat, holdCount, holdTimer, wallTimer;
    int32_t overheadPhase;
    int32_t manualFrames;
    int32_t followQuiet;                                // frames without an acting member
    int32_t blockedFaces, quietPasses;
    int32_t turnDirection, turnPitchDirection, turnCount;
    int32_t probeHalf;
};
enum : uint32_t {
    PLAYER_CAMERA_IDLE_DRIFT = 0x001,
    PLAYER_CAMERA_AUTO_TURN = 0x002,
    PLAYER_CAMERA_OVERHEAD = 0x008,
    PLAYER_CAMERA_OVERHEAD_RUNNING = 0x010,
    PLAYER_CAMERA_MANUAL = 0x020,
    PLAYER_CAMERA_SHOULDER_SWING = 0x040,
    PLAYER_CAMERA_MANUAL_HOLD = 0x080,
    PLAYER_CAMERA_RETURNING = 0x100,
};
extern PlayerCamera Camera;
extern uint8_t ManualIndicator;      // 0 normal, 1 player camera, 2 manual

// The map's view limit record: minimum and maximum pitch.
extern int16_t ViewLimits[2];
// The base point the default eye is offset from (DefaultViewEye holds the
// offsets and the distance).
extern int32_t CameraBasePoint[3];
// 1 when the segment a-b crosses the quad (world units, y negated), 2 when
// it lies in the quad's plane, else 0.
uint32_t SegmentCrossesQuad(const int32_t quad[4][3], const int32_t *a, const int32_t *b);

// Points the view at the values of a camera mode (0 or 1).
void PointViewAtMode(int mode);

// --- Camera routines -------------------------------------------------------------------------
// Mode 0 resets the player camera to the view in force, 1 runs it, 2 and 3
// take the eye from the eye pointer and ease back from a camera script.
void UpdateCamera(int32_t mode);
void ResetCamera();         // at a map change
void SyncCameraAngles();
// The largest horizontal distance between two living members, in units.
int32_t MaxPartySpread();
// Pitch (folded into 0-1024) and yaw from the player camera's eye position
// to the look-at point into its angles; answers the distance in units.
int32_t CameraLookAngles();
// 1 when the segment a-b crosses the quad (world units, y negated), 2 when
// it lies in the quad's plane, else 0.
uint32_t SegmentCrossesQuad(const int32_t quad[4][3], const int32_t *a, const int32_t *b);
// View preset n of the map block (angles and distance).
void ApplyViewPreset(int32_t preset);
// The view limit record of the current map descriptor.
void SelectViewLimits();

// --- Camera script state ----------------------------------------------------------------
struct CameraScriptState {
    const uint8_t *address;          // 0: no script
    ObjectRecord *object;
    uint16_t argument;               // event script run as the skip handler
    int16_t angles[3], goalAngles[3];
    int32_t lookAt[3], goalLookAt[3];
    int32_t eye[3], goalEye[3];
    int16_t angleSteps[2];
    int32_t lookAtSteps[3], eyeSteps[3];
    uint8_t wait, loopCounter;
    const uint8_t *loopStart, *label;
    int16_t *followRotation;
    int32_t *followPosition;
    uint8_t flags;                   // bit 0: the skip button is ignored
    int32_t startMode;               // the camera mode in force when the script started
    uint32_t starts;                 // counts StartCameraScript, to see whether a handler started one
    const uint8_t *start;            // of the running script (fault offsets)
    uint32_t number;
};
extern CameraScriptState CameraScript;
enum { CAMERA_SKIP_IGNORED = 0x01, CAMERA_SKIP_BUTTON = 0x80 };

// Camera scripts.
void StartCameraScript(ObjectRecord *object, int32_t script, int32_t argument);
void RunCameraScript();
void EndCameraScript();

#endif
