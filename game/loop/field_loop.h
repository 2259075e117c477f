// The field state (game state 3) and its loop: the area changes, the run of
// one map frame by frame (the world update in its fixed order, the view, the
// light and the drawing), and the hook a test or the trace switch runs
// after each world update.
#ifndef GAME_LOOP_FIELD_LOOP_H
#define GAME_LOOP_FIELD_LOOP_H

#include <stdint.h>

void RunFieldState();
void ChangeArea();

// Runs the map until the field flags ask to leave.
void RunFieldLoop();
// The start of a map run, one frame without its end (the caller ends it),
// and the end of the run.
void StartFieldRun();
void RunFieldFrame(uint32_t *table, uint8_t **packet);
void EndFieldRun();
// The world update of one frame (menu sub-state 0).
void UpdateWorld();
// The render pass of one frame into this frame's table.
void RenderField(uint32_t *table, uint8_t **packet);
// The camera target point and view translation step of the render pass.
void UpdateViewCentre();

// Called once per field frame after the world update when set (tests and
// the trace switch).
extern void (*FieldFrameHook)();

#endif
