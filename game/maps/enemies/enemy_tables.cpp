// Table A of every map set (0-27): a map-set switch copies it into the
// live table with the rest of the set's tables.
#include "field/field.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"

// Fills table A of all 28 map sets from one flat list of set, type and routine. PlaceEnemyRoutines
// first puts NullObjectHandler in every slot and then lays the listed routines over it, so a type
// without an entry keeps that handler. It writes to MapSets and not to the live table, which is
// why it has to run before a map-set switch makes its copy.
enum { ENEMY_TABLE_SETS = 28 };

// Each row names its own slot, so the order of the rows does not matter unless a set and type pair
// is listed twice, when the later row wins. The same routine may appear in many sets and under
// different types.
static const struct {
    // Both numbers are used as array indexes with no range check. A set must stay below
    // ENEMY_TABLE_SETS to be cleared first, and a type must fit the enemies array, which needs at
    // least 32 slots for the type 31 rows.
    uint8_t set, type;
    ObjectRoutine routine;
} EnemyTableEntries[] = {
    {0, 0, TownCharacter}, {0, 1, WalkerEnemyA}, {1, 0, WalkerEnemyB}, {1, 1, WalkerEnemyA},
    {1, 6, WalkerEnemyC}, {1, 2, ComboChargeFighterEnemy}, {1, 3, FighterEnemyA}, {2, 9, WalkerEnemyD},
    {2, 10, WalkerEnemyE}, {2, 11, WalkerEnemyF}, {2, 7, FighterEnemyB}, {2, 14, FighterEnemyD},
    {2, 8, FlyerEnemyA}, {2, 12, FighterEnemyC}, {3, 6, WalkerEnemyC}, {3, 11, WalkerEnemyF},
    {3, 15, WalkerEnemyG}, {3, 4, LeapStrikeFighterEnemy}, {3, 5, TwinBlowFighterEnemy},
    {3, 17, StatusBlowFighterEnemy}, {3, 13, LungeGiantEnemy}, {3, 16, RamGiantEnemy}, {3, 3, FighterEnemyA},
    {3, 8, FlyerEnemyA}, {3, 14, FighterEnemyD}, {4, 0, FighterEnemyC}, {4, 1, CasterGiantEnemy},
    {5, 4, WalkerEnemyF}, {5, 5, WalkerEnemyE}, {5, 6, WalkerEnemyD}, {5, 7, WalkerEnemyH},
    {5, 8, WalkerEnemyB}, {5, 9, WalkerEnemyA}, {5, 18, WalkerEnemyC}, {5, 0, StrikeWalkerEnemy},
    {5, 2, GuardThrowerEnemy}, {5, 1, FlyerEnemyE}, {5, 3, FlyerEnemyB}, {6, 7, WalkerEnemyH},
    {6, 14, WalkerEnemyG}, {6, 10, CasterWalkerEnemy}, {6, 11, PuffFighterEnemy}, {6, 12, FlyerEnemyC},
    {6, 15, FlyerEnemyA}, {6, 13, FighterEnemyE}, {7, 4, WalkerEnemyF}, {7, 19, TownCharacter},
    {7, 16, QuakeGiantEnemy}, {7, 17, LeapingGiantEnemy}, {7, 3, FlyerEnemyB}, {8, 0, WalkerEnemyB},
    {8, 1, WalkerEnemyA}, {8, 5, WalkerEnemyH}, {8, 2, FighterEnemyF}, {8, 4, FighterEnemyG},
    {8, 6, FighterEnemyH}, {8, 3, FighterEnemyB}, {9, 4, FighterEnemyG}, {9, 6, FighterEnemyH},
    {9, 7, FighterEnemyI}, {9, 9, FighterEnemyJ}, {9, 10, FighterEnemyK}, {9, 11, ChargeFighterEnemy},
    {9, 12, DiveFighterEnemy}, {10, 2, FighterEnemyF}, {10, 4, FighterEnemyG}, {10, 8, LeapingCasterEnemy},
    {10, 9, FighterEnemyJ}, {10, 10, FighterEnemyK}, {10, 13, FlyerEnemyD}, {10, 14, BiterFlyerEnemy},
    {10, 15, CasterFlyerEnemy}, {11, 0, FighterEnemyL}, {11, 3, FighterEnemyO}, {11, 1, FighterEnemyM},
    {11, 2, FighterEnemyN}, {11, 4, FighterEnemyP}, {11, 5, FighterEnemyB}, {12, 4, FighterEnemyP},
    {12, 5, FighterEnemyB}, {12, 8, FighterEnemyQ}, {12, 9, FighterEnemyR}, {12, 10, SummonerFighterEnemy},
    {12, 11, FighterEnemyS}, {13, 0, FighterEnemyL}, {13, 3, FighterEnemyO}, {13, 2, FighterEnemyN},
    {13, 11, FighterEnemyS}, {13, 7, ComboGiantEnemy}, {13, 9, FighterEnemyR}, {13, 12, SpitterFlyerEnemy},
    {14, 0, FighterEnemyL}, {14, 1, PulsingSpawnerEnemy}, {14, 2, FighterEnemyM}, {14, 3, FighterEnemyT},
    {14, 4, FighterEnemyU}, {14, 5, FighterEnemyH}, {14, 11, FighterEnemyQ}, {15, 5, FighterEnemyH},
    {15, 8, FighterEnemyI}, {15, 9, FighterEnemyA}, {15, 10, FighterEnemyR}, {15, 11, FighterEnemyQ},
    {15, 12, FighterEnemyV}, {15, 13, FighterEnemyW}, {16, 3, FighterEnemyT}, {16, 4, FighterEnemyU},
    {16, 6, ChargingFighterEnemy}, {16, 7, ComboFighterEnemy}, {16, 8, FighterEnemyI}, {16, 13, FighterEnemyW},
    {16, 14, HoveringDiverEnemy}, {17, 0, FighterEnemyH}, {17, 1, FlyerEnemyA}, {17, 2, FighterEnemyV},
    {17, 3, FighterEnemyU}, {17, 4, FighterEnemyB}, {17, 5, MirrorMemberEnemy}, {18, 0, FighterEnemyU},
    {18, 1, WalkerEnemyF}, {18, 2, HoveringStrikerEnemy}, {18, 3, HoveringChargerEnemy}, {19, 0, WalkerEnemyH},
    {19, 1, FlyerEnemyC}, {19, 2, DartingFlyerEnemy}, {19, 3, RammingFlyerEnemy}, {19, 4, CastingFlyerEnemy},
    {20, 0, FighterEnemyI}, {20, 1, FighterEnemyQ}, {20, 2, FighterEnemyR}, {20, 3, FlyerEnemyC},
    {20, 4, FighterEnemyF}, {20, 5, FlyerEnemyA}, {21, 0, FighterEnemyI}, {21, 1, FighterEnemyQ},
    {21, 2, FighterEnemyR}, {21, 3, FlyerEnemyC}, {21, 4, FighterEnemyF}, {22, 0, FighterEnemyI},
    {22, 3, FlyerEnemyC}, {22, 4, FighterEnemyF}, {22, 6, FighterEnemyE}, {22, 8, FighterEnemyD},
    {22, 12, FighterEnemyX}, {22, 13, FighterEnemyW}, {23, 5, FlyerEnemyA}, {23, 7, TrailChargerEnemy},
    {23, 12, FighterEnemyX}, {23, 13, VolleyThrowerEnemy}, {23, 14, LeapingThrowerEnemy}, {24, 4, FighterEnemyF},
    {24, 5, FlyerEnemyA}, {24, 8, FighterEnemyD}, {24, 9, FighterEnemyC}, {24, 12, FighterEnemyX},
    {24, 13, FighterEnemyW}, {25, 3, FlyerEnemyC}, {25, 15, FighterEnemyT}, {25, 16, WalkerEnemyB},
    {25, 17, WalkerEnemyA}, {26, 17, SwingingThrowerEnemy}, {26, 19, FlyerEnemyD}, {26, 31, EnemyAnimateOnly},
    {27, 25, Opponents::LeapingCasterEnemy}, {27, 26, HoveringCasterEnemy}, {27, 27, VanishingStrikerEnemy},
    {27, 31, EnemyAnimateOnly},
};

// Every slot is written from constant data, so a second call gives the same tables as the first.
void PlaceEnemyRoutines()
{
    for (int set = 0; set < ENEMY_TABLE_SETS; set++) {
        // The loop variable has to be a reference: a copy would take the handler and leave the
        // slot as it was.
        for (ObjectRoutine &r : MapSets[set].enemies) r = NullObjectHandler;
    }
    // This pass must follow the clearing one, which would otherwise wipe the routines out. In set
    // 5, for example, the rows fill types 0 to 9 and 18, and types 10 to 17 keep
    // NullObjectHandler.
    for (const auto &entry : EnemyTableEntries) {
        MapSets[entry.set].enemies[entry.type] = entry.routine;
    }
}
