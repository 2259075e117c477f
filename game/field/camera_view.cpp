// The field view's pointers and the default view they point at.
#include "field/camera.h"

// Holds the view's shared state: the pointers start at the default angles, target point and eye,
// and ResetViewPointers aims them there again without restoring the values or CameraMode.
int32_t CameraMode;
int16_t DefaultViewAngles[3] = {DEFAULT_VIEW_PITCH, 0, 0};
int32_t DefaultViewEye[3] = {0, 0, DEFAULT_VIEW_DISTANCE};
int32_t ViewCentre[3];
int16_t *ViewAnglePointer = DefaultViewAngles;
int32_t *ListenerPointer = ViewCentre;
int32_t *EyePositionPointer = DefaultViewEye;
int32_t CameraShake[3];
int32_t CameraReference[3];
int32_t CameraAngleReset;
int32_t PartyAverage[2];

void ResetViewPointers()
{
    ViewAnglePointer = DefaultViewAngles;
    ListenerPointer = ViewCentre;
    EyePositionPointer = DefaultViewEye;
}
