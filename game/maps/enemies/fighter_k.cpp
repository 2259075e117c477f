// Family K: the faster guarding fighter.  Its combo's second swing starts
// earlier and sends a touch blast; its charge needs a variant word (0
// approaches instead) and runs at (variant + 6) × 20480; only variant 1
// has a special attack, the ground wave.
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_guarding.h"

enum { GROUND_WAVE_TYPE = 54, TOUCH_BLAST_TYPE = 186 };

static const GuardingFamily FamilyK = {
    {
        3, {0, 30, 50, 100, 0, 100}, 8, 128, {1, 128}, {2, 128}, {2, 50}, 0x7000, 0x7000, 0x7000, 1,
        0, 0, 0, 250, true, GuardingBlow, GuardingAction, ChooseComboFighter, GuardingWatch, nullptr,
        {0, 1, 1, 1, 1},
    },
    QUARTER_POWER, QUARTER_POWER, 5, TOUCH_BLAST_TYPE, 6, 5 * 4096, true, {0, GROUND_WAVE_TYPE, 0}, false,
};

void FighterEnemyK(ObjectRecord *enemy) { RunFighter(enemy, &FamilyK.family); }
