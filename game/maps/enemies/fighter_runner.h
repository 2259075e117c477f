// What the two fast runners, families U and X, share: the leaping attack,
// the one-hit-per-member blow searches and the near, middle and far
// choice tables around each one's own blow and first middle action.
#ifndef GAME_MAPS_ENEMIES_FIGHTER_RUNNER_H
#define GAME_MAPS_ENEMIES_FIGHTER_RUNNER_H

#include "maps/enemies/fighter.h"

enum : int32_t { RUNNER_RUSH = 0x1E000, RUNNER_LEAP_LIFT = 0x14000 };

// AI state 6: crouch in `crouch` until frame 10, then leap in animation 3
// along the heading drawn at the choice (the state parameter) with the
// attack flag set; the landing ends it.
void RunnerLeap(Fighter *f, int16_t crouch);
// The near band: engaged under 30 `blow`, 30-49 a short wait; under 50 and
// not engaged `unengaged`; 60-69 from beyond P + 100 a leap; `rest` for
// every other roll.  Closer than 100 units a short strafe overrides all.
void RunnerNear(Fighter *f, FighterAction blow, FighterAction unengaged, FighterAction rest);
// The middle band: under 20 `first`, an approach, a leap, a strafe, a
// one-frame pause.
void RunnerMiddle(Fighter *f, FighterAction first);
// The far band both share.
void RunnerFar(Fighter *f);
// A strafe of rand % 5 + 10 frames.
void RunnerStrafe(Fighter *f);

#endif
