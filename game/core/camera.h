// The field view: the three view pointers the drawing reads, the default
// view they point at, the camera target point and the camera offsets, and
// the camera routines that steer them.
#ifndef GAME_CORE_CAMERA_H
#define GAME_CORE_CAMERA_H

#include <stdint.h>
#include "core/object_record.h"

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

// --- Camera routines -------------------------------------------------------------------------
void UpdateCamera(int32_t mode);
void ResetCamera();
void SyncCameraAngles();
int32_t MaxPartySpread();
int32_t CameraLookAngles();
// View preset n of the map block (angles and distance).
void ApplyViewPreset(int32_t preset);
// The view limit record of the current map descriptor.
void SelectViewLimits();

// Camera scripts.
void StartCameraScript(ObjectRecord *object, int32_t script, int32_t argument);
void RunCameraScript();
void EndCameraScript();

#endif
