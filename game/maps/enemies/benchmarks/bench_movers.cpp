// Speed of a frame of the enemy update in which 32 walkers and flyers
// (families A-H and A-E in turn, through live table A) all decide, on a
// 2000-face floor.  Target: under 0.5 ms of CPU a frame.
#include "bench_clock.h"
#include "bench_enemy_floor.h"
#include "base/behaviour_tables.h"
#include "maps/enemies/enemy_routines.h"
#include "party/party_update.h"
#include <stdio.h>
#include <string.h>

enum { MOVERS = 32, FRAMES = 500, FLYING = 8, HOVER = 200 };

static const ObjectRoutine Families[] = {
    WalkerEnemyA, WalkerEnemyB, WalkerEnemyC, WalkerEnemyD, WalkerEnemyE, WalkerEnemyF, WalkerEnemyG,
    WalkerEnemyH, FlyerEnemyA, FlyerEnemyB, FlyerEnemyC, FlyerEnemyD, FlyerEnemyE};
enum { FAMILIES = sizeof Families / sizeof Families[0] };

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

int main()
{
    ObjectRecord *member = UseBenchEnemyFloor();
    for (int t = 0; t < FAMILIES; t++) MapHandlerTables.enemies[t] = Families[t];
    for (int i = 0; i < MOVERS; i++) {
        ObjectRecord &e = Placed[i];
        PlaceOnBenchRing(e, i, member);
        e.type = (uint8_t)(i % FAMILIES);
        if (e.type >= FLYING) e.y += HOVER << 12;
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
    printf("walkers and flyers deciding: %.4f ms of CPU a frame (target 0.5 ms); %d of %d changed state\n",
           movers * 1000.0, changed, MOVERS);
    return movers < 0.0005 ? 0 : 1;
}
