// Pieces the hovering fighters of area 4 (families F, G and H) share: the
// strike that rises to the quarry's height, the dive from 200 units over
// the floor, and the end of a blow with its animation.
#ifndef GAME_MAPS_ENEMIES_FIGHTER_HOVERING_H
#define GAME_MAPS_ENEMIES_FIGHTER_HOVERING_H

#include "maps/enemies/fighter.h"

// A strike at `target`'s height (40 units over it), ended by its animation
// from the frame after it starts.  With `reach` it is given up when the
// fighter is 180 units or more below the target (`stops`: standing).
void HoverStrike(Fighter *f, const ObjectRecord *target, bool reach, bool stops);

// The dive: rise 3 units a frame in `rise` until 200 units over the floor,
// swoop on the quarry in `swoop` from `swoopFrame` at `speed`, `over`
// units over it, for more than `frames` frames, then glide to a stop.
// The quarry out of reach (180 units over the fighter) ends it: in the
// rise (`abortsRising`, measured from before the frame's rise, 283 units)
// or in the swoop.
struct HoverDive {
    int16_t rise, swoop, swoopFrame;
    bool swoopLoops, abortsRising;
    PressureRate steer;
    int32_t speed, over;
};
void DiveState(Fighter *f, const HoverDive &dive, int32_t frames);

// After the blow check: a finished animation ends the action and the AI
// state, unless the fighter is in `keeps`.
void EndBlowWithAnimation(Fighter *f, uint8_t keeps);

#endif
