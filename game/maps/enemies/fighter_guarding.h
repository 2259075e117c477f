// The guarding fighters, families K and Q: one set of states, blows and
// guard, with what tells the two apart in a table beside the frame's.  The
// guard state and the guard raised against a swing serve family L too.
#ifndef GAME_MAPS_ENEMIES_FIGHTER_GUARDING_H
#define GAME_MAPS_ENEMIES_FIGHTER_GUARDING_H

#include <stddef.h>
#include "maps/enemies/fighter.h"

struct GuardingFamily {
    FighterFamily family;        // first: the frame's hooks reach the rest through it
    int comboScale, chargeScale;   // FULL_POWER ... QUARTER_POWER
    int16_t secondSwingFrame;    // the combo's second swing starts here
    int16_t secondSwingSpawn;    // pool-1 type at its frame 6 (0: none)
    int32_t chargeVariantAdd, chargeStep;   // charge speed (variant + add) × step
    bool variant0Approaches;     // variant word 0: the charge becomes an approach
    int16_t specialByVariant[3];   // the special attack's pool-1 type (0: none)
    bool blowEndsInWait;         // a finished blow leaves AI state 0, else the timer 0
};
static_assert(offsetof(GuardingFamily, family) == 0, "the frame's table comes first");

void GuardingBlow(Fighter *f);
bool GuardingAction(Fighter *f);
void GuardingWatch(Fighter *f);

// AI state 5: the guard pose from frame 0, held on its last frame while
// the AI timer counts down.
void GuardState(ObjectRecord *enemy, int16_t animation);
// Raise the guard in its working step (animation from `frame`, timer
// rand() % 5 + 5) when the quarry swings from the front within 200 units
// and the fighter stands free: on a frame without a choice the forward
// step stands in for the roll.
void GuardAgainstSwing(Fighter *f, bool free, int16_t animation, int16_t frame);

#endif
