// Pieces the leaping fighters (families M, N and S) share.  Their states
// set their animation as they run, hold only while the quarry is 300
// units or more away, and leap along the state parameter's heading.
#ifndef GAME_MAPS_ENEMIES_FIGHTER_LEAPING_H
#define GAME_MAPS_ENEMIES_FIGHTER_LEAPING_H

#include "maps/enemies/fighter.h"

// The animation from frame 0, looping, unless it already plays.
void SwitchAnimation(ObjectRecord *enemy, int16_t animation);
// AI state 0: counts down while the quarry is 300 units or more away.
void LeaperHold(Fighter *f);
// AI state 1: turn by P + 128 until the bearing is within the window.
void LeaperFace(Fighter *f);
// Off the ground along the heading (state parameter) at `speed`.
void LeapAlong(Fighter *f, int32_t speed, int32_t lift);
// A blow that keeps the AI state: animation 3, timer 1, standing.
void ChooseBlowInPlace(Fighter *f);
// AI state 0 from animation 0, for rand() % 10 + C / 4 frames.
void ChooseStandingHold(Fighter *f);
// The middle band both families share up to the last roll: under 30 a
// hold (a turn when the quarry is behind), a strafe toward it, an approach.
bool ChooseLeaperMiddle(Fighter *f);

#endif
