// The field camera and the camera scripts.  The view reads its angles, its
// look-at point (the camera target) and its eye point through three
// pointers; the camera mode decides whose values they are: the field's
// default view (mode 0), the player camera (1) or the running camera script
// (2, and 3 when a script ends).
#ifndef GAME_CORE_CAMERA_H
#define GAME_CORE_CAMERA_H

#include <stdint.h>
#include "core/object_record.h"

enum { CAMERA_FREE = 0, CAMERA_PLAYER = 1, CAMERA_SCRIPTED = 2, CAMERA_SCRIPT_ENDING = 3 };
extern int32_t CameraMode;

// The field's default view: angles, the offsets (x, y and the distance, 900
// at first) from the base point, and the default eye point = offsets + base.
extern int16_t DefaultViewAngles[3];
extern int32_t CameraOffsets[3];
extern int32_t CameraBasePoint[3];
extern int32_t DefaultEyePoint[3];
enum { DEFAULT_CAMERA_DISTANCE = 900 };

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

// Mode 0 resets the player camera to the view in force, 1 runs it, 2 and 3
// take the eye from the eye pointer and ease back from a camera script.
void UpdateCamera(int mode);
void ResetCamera();         // at a map change
void SyncCameraAngles();
// The largest horizontal distance between two living members, in units.
int32_t MaxPartySpread();
// Pitch (folded into 0-1024) and yaw from the eye to the look-at point;
// answers the distance in units.
int32_t CameraLookAngles(const int32_t *eye, const int32_t *lookAt, int16_t *pitch, int16_t *yaw);
// 1 when the segment a-b crosses the quad (world units, y negated), 2 when
// it lies in the quad's plane, else 0.
uint32_t SegmentCrossesQuad(const int32_t quad[4][3], const int32_t *a, const int32_t *b);

// Points the view at the values of a camera mode (0 or 1).
void PointViewAtMode(int mode);

// --- Camera scripts ----------------------------------------------------------------------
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

void StartCameraScript(ObjectRecord *object, uint32_t number, uint32_t argument);
void RunCameraScript();
void EndCameraScript();

#endif
