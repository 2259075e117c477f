// The map's light: the light angles and ambient colour easing toward their
// targets (or held, or easing back to the saved copies), and the steps of
// the lighting animation that move the targets.
#include <stdlib.h>
#include "console/geometry.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "field/field.h"

// Moves the map's light a little at each call. StepLightAnimation adds one animation step to the
// angle and colour targets; UpdateLighting carries the current values toward them and passes the
// result to LightAngles and SetBackColor. The two share LightAngleSet and AmbientSet. A step whose
// first unused byte is 0xFF ends the list.
static inline bool LightListEnd(const LightingRecord *step) { return step->unused[0] == 0xFF; }

void StepLightAnimation()
{
    if (!LightAnimation) {
        return;
    }
    for (int i = 0; i < 3; i++) {
        LightAngleSet.target[i] = (int16_t)(LightAngleSet.target[i] + LightStep->angles[i]);
        AmbientSet.target[i] = (int16_t)(AmbientSet.target[i] + LightStep->colour[i]);
    }
    LightStep++;
    // The end mark is tested only after the advance, so it is not added to the targets and the
    // list loops.
    if (LightListEnd(LightStep)) {
        LightStep = LightAnimation;
    }
}

void UpdateLighting()
{
    LightSet &angles = LightAngleSet;
    for (int i = 0; i < 3; i++) {
        if (angles.mode == 0 || angles.mode == 2) {
            int16_t goal = angles.mode == 0 ? angles.target[i] : angles.saved[i];
            int32_t step = AngleDifference(angles.current[i], goal) / 8;
            // A difference of 20 moves 2; one under 8 divides to 0 and snaps to the goal, so
            // easing does not stall short.
            angles.current[i] = step ? (int16_t)(angles.current[i] + step) : goal;
            // Only mode 0 refreshes saved, which modes 1 and 2 return to.
            if (angles.mode == 0) {
                angles.saved[i] = angles.current[i];
            }
        } else if (angles.mode == 1) {
            angles.current[i] = angles.saved[i];
        }
    }
    LightSet &colour = AmbientSet;
    for (int i = 0; i < 3; i++) {
        if (colour.mode == 0 || colour.mode == 2) {
            int16_t goal = colour.mode == 0 ? colour.target[i] : colour.saved[i];
            int32_t difference = goal - colour.current[i];
            colour.current[i] = abs(difference) >= 8 ? (int16_t)(colour.current[i] + difference / 8) : goal;
            if (colour.mode == 0) {
                colour.saved[i] = colour.current[i];
            }
        } else if (colour.mode == 1) {
            colour.current[i] = colour.saved[i];
        }
    }
    for (int i = 0; i < 3; i++) {
        LightAngles[i] = angles.current[i];
    }
    SetBackColor(colour.current[0], colour.current[1], colour.current[2]);
}
