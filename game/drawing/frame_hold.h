// A test's frame hold: an environment variable names a file holding a frame
// number H; once a frame k >= H is drawn in full, the screen shows it and
// stands until the file names a frame after k (or is gone).  A test then
// pictures exactly the frames it wants, however slowly the machine runs.
#ifndef GAME_DRAWING_FRAME_HOLD_H
#define GAME_DRAWING_FRAME_HOLD_H

// Arms the hold with the file named by environment variable `variable`;
// unset, the screen never stands.
void ArmFrameHold(const char *variable);
// Before building frame `next`: when the hold is due at it, the pacing's
// skip is lifted for it, so that it is built and drawn in full.
void DrawInFullIfHeld(long next);
// After the frame `frame` was drawn (in full or, while the pacing skipped,
// without its models and menus and undrawn by the device): a frame drawn in
// full that the hold is due at is shown, `noteHold` told, and the screen
// stands until the hold moves on.
void HoldDrawnFrame(long frame, bool drawnInFull, void (*noteHold)(long frame));

#endif
