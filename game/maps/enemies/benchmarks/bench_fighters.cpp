// Speed of a frame in which 32 fighters (16 of family I, 16 of family Q)
// all choose a new action, on a 2000-face floor.  Target: under 0.5 ms of
// CPU a frame; the ground collision's share is measured and shown apart.
#include "bench_clock.h"
#include "bench_enemy_floor.h"
#include "maps/enemies/enemy_routines.h"
#include <stdio.h>
#include <string.h>

enum { FIGHTERS = 32, FRAMES = 500 };

static ObjectRecord Placed[FIGHTERS];

// Every fighter back where it started, waiting out its last frame.
static void Restart()
{
    for (int i = 0; i < FIGHTERS; i++) {
        ObjectRecord &e = EnemyRecords[i];
        e = Placed[i];
        e.aiState = 0, e.aiTimer = 1, e.busy = 1, e.state = 0;
    }
}

int main()
{
    ObjectRecord *member = UseBenchEnemyFloor();
    CurrentArea = 10, CurrentMap = 0;
    for (int i = 0; i < FIGHTERS; i++) {
        PlaceOnBenchRing(Placed[i], i, member);
        Placed[i].workByte = 1;
        EnemyCombatRecords[i].maxHp = EnemyCombatRecords[i].hp = 100;
    }
    Restart();

    double fighters = BestOfFive([&] {
        for (int f = 0; f < FRAMES; f++) {
            Restart();
            for (int i = 0; i < FIGHTERS; i++) (i % 2 ? FighterEnemyQ : FighterEnemyI)(&EnemyRecords[i]);
        }
    }) / FRAMES;
    // The collision alone, one run per fighter as in its frame.
    double collision = BestOfFive([&] {
        for (int f = 0; f < FRAMES * 10; f++) {
            Restart();
            for (int i = 0; i < FIGHTERS; i++) ResolveGroundCollision(&EnemyRecords[i]);
        }
    }) / (FRAMES * 10);
    // Every fighter chose on the floor (no wall step in the way).
    int chosen = 0;
    Restart();
    for (int i = 0; i < FIGHTERS; i++) {
        (i % 2 ? FighterEnemyQ : FighterEnemyI)(&EnemyRecords[i]);
        chosen += EnemyRecords[i].aiTimer != 0 && EnemyRecords[i].aiState != 7 && !(EnemyRecords[i].collision & 0x8000);
    }
    printf("fighters choosing: %.4f ms of CPU a frame (target 0.5 ms), of which ground collision %.4f ms; "
           "%d of %d chose\n",
           fighters * 1000.0, collision * 1000.0, chosen, FIGHTERS);
    return fighters < 0.0005 && chosen == FIGHTERS ? 0 : 1;
}
