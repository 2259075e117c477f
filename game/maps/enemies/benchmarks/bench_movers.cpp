// Speed of a frame of the enemy update in which 32 walkers and flyers
// all decide, on a 2000-face floor: families A-H and A-E in turn, then the
// walkers and flyers of areas 3 to 5 and the diving fighter, through live
// table A.  Target: under 0.5 ms of CPU a frame each.
#include "bench_clock.h"
#include "bench_enemy_floor.h"
#include "base/behaviour_tables.h"
#include "maps/enemies/enemy_routines.h"
#include "party/party_update.h"
#include <stdio.h>
#include <string.h>

enum { MOVERS = 32, FRAMES = 500, HOVER = 200 };

// A mix of routines; those from `flying` on start 200 units up.
struct MoverMix {
    const char *name;
    const ObjectRoutine *routines;
    int count, flying;
};

static const ObjectRoutine FirstFamilies[] = {
    WalkerEnemyA, WalkerEnemyB, WalkerEnemyC, WalkerEnemyD, WalkerEnemyE, WalkerEnemyF, WalkerEnemyG,
    WalkerEnemyH, FlyerEnemyA, FlyerEnemyB, FlyerEnemyC, FlyerEnemyD, FlyerEnemyE};
static const ObjectRoutine LaterMovers[] = {
    StrikeWalkerEnemy, GuardThrowerEnemy, CasterWalkerEnemy, QuakeGiantEnemy, LeapingGiantEnemy,
    LeapingCasterEnemy, ComboGiantEnemy, BiterFlyerEnemy, CasterFlyerEnemy, SpitterFlyerEnemy, DiveFighterEnemy};
static const MoverMix Mixes[] = {
    {"walkers and flyers", FirstFamilies, sizeof FirstFamilies / sizeof FirstFamilies[0], 8},
    {"areas 3-5 walkers, flyers and the diver", LaterMovers, sizeof LaterMovers / sizeof LaterMovers[0], 7},
};

static ObjectRecord Placed[MOVERS];
static CombatRecord PlacedCombat[MOVERS];

// Every enemy back where it started, with the combat record it started
// with (the status tick changes it), about to decide.
static void Restart()
{
    for (int i = 0; i < MOVERS; i++) {
        EnemyRecords[i] = Placed[i];
        EnemyCombatRecords[i] = PlacedCombat[i];
    }
}

// One mix measured; true when within the target.
static bool Measure(ObjectRecord *member, const MoverMix &mix)
{
    for (int t = 0; t < mix.count; t++) MapHandlerTables.enemies[t] = mix.routines[t];
    for (int i = 0; i < MOVERS; i++) {
        ObjectRecord &e = Placed[i];
        PlaceOnBenchRing(e, i, member);
        e.type = (uint8_t)(i % mix.count);
        if (e.type >= mix.flying) e.y += HOVER << 12;
        CombatRecord &c = PlacedCombat[i];
        c.maxHp = c.hp = 100;
        c.maxMp = c.mp = 10;   // the status tick exhausts an enemy at MP 0
    }
    Restart();

    double movers = BestOfFive([&] {
        for (int f = 0; f < FRAMES; f++) {
            Restart();
            ClearObjectGrids();
            UpdateEnemies();
        }
    }) / FRAMES;
    // Every one was free to decide: on the ground (walkers), idle, its
    // timer out; count those whose decision changed their state.
    int changed = 0;
    Restart();
    ClearObjectGrids();
    UpdateEnemies();
    for (int i = 0; i < MOVERS; i++) {
        const ObjectRecord &e = EnemyRecords[i];
        changed += e.aiTimer != 0 || e.aiState != 0 || (e.flags & 0x816) != 0;
    }
    printf("%s deciding: %.4f ms of CPU a frame (target 0.5 ms); %d of %d changed state\n", mix.name,
           movers * 1000.0, changed, MOVERS);
    return movers < 0.0005;
}

int main()
{
    ObjectRecord *member = UseBenchEnemyFloor();
    bool fast = true;
    for (const MoverMix &mix : Mixes) fast = Measure(member, mix) && fast;
    return fast ? 0 : 1;
}
