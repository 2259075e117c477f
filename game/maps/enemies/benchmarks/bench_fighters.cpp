// Speed of a frame in which 32 fighters all choose a new action, on a
// 2000-face floor: 16 of family I and 16 of family Q walking, then 16 of
// family A and 16 of family C hovering, 8 each of the charging and
// casting families E, J, R and P, then families I, Q, U, X and V side by
// side, V's coming out of a backstep (where it may choose again), then
// the later families in turn, among them 32 of the ever-touching B.
// Target: under 0.5 ms of CPU a frame each; the ground collision's share
// is measured and shown apart, and the most rounds one of V's choices
// took.
#include "bench_clock.h"
#include "bench_enemy_floor.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"
#include <stdio.h>
#include <string.h>

enum { FIGHTERS = 32, FRAMES = 500 };

static ObjectRecord Placed[FIGHTERS];

typedef void (*Routine)(ObjectRecord *);
enum { BACKSTEP = 14, NO_WALL_STATE = 255 };

struct Kind {
    const char *name;
    Routine routines[5];
    int count;
    bool mayChooseNothing;   // some rolls leave the AI timer at 0
    uint8_t backOff;         // the AI state a wall puts them in
    Routine Of(int i) const { return routines[i % count]; }
};

// Every fighter back where it started, waiting out its last frame (V's
// last frame of a backstep).
static void Restart(const Kind &kind)
{
    for (int i = 0; i < FIGHTERS; i++) {
        ObjectRecord &e = EnemyRecords[i];
        e = Placed[i];
        e.aiState = kind.Of(i) == FighterEnemyV ? BACKSTEP : 0;
        e.aiTimer = 1, e.busy = 1, e.state = 0;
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
    const Kind kinds[] = {
        {"walking", {FighterEnemyI, FighterEnemyQ}, 2, false, 7},
        {"hovering", {FighterEnemyA, FighterEnemyC}, 2, true, 7},
        {"charging and casting", {FighterEnemyE, FighterEnemyJ, FighterEnemyR, FighterEnemyP}, 4, true, 7},
        {"five families", {FighterEnemyI, FighterEnemyQ, FighterEnemyU, FighterEnemyX, FighterEnemyV}, 5, true, 7},
        {"guarding", {FighterEnemyK, FighterEnemyL}, 2, false, 7},
        {"area 5", {FighterEnemyO, FighterEnemyM}, 2, false, 7},
        {"leaping", {FighterEnemyN, FighterEnemyS}, 2, false, 8},
        // B tries its shape every frame; its turn about follows a wall and
        // a choice alike, so no state tells a wall here.
        {"bouncing", {FighterEnemyB}, 1, true, NO_WALL_STATE},
        {"leaping brawler and area 4 hovering", {FighterEnemyD, FighterEnemyF, FighterEnemyG, FighterEnemyH}, 4, true, 7},
    };
    // The collision alone, one run per fighter as in its frame.
    double collision = BestOfFive([&] {
        for (int f = 0; f < FRAMES * 10; f++) {
            Restart(kinds[0]);
            for (int i = 0; i < FIGHTERS; i++) ResolveGroundCollision(&EnemyRecords[i]);
        }
    }) / (FRAMES * 10);
    bool met = true;
    for (const Kind &kind : kinds) {
        double fighters = BestOfFive([&] {
            for (int f = 0; f < FRAMES; f++) {
                Restart(kind);
                for (int i = 0; i < FIGHTERS; i++) kind.Of(i)(&EnemyRecords[i]);
            }
        }) / FRAMES;
        // The most rounds a choice of V took over as many frames.
        int rounds = 0;
        for (int f = 0; f < FRAMES; f++) {
            Restart(kind);
            for (int i = 0; i < FIGHTERS; i++) {
                kind.Of(i)(&EnemyRecords[i]);
                if (kind.Of(i) == FighterEnemyV && FighterChoiceRounds > rounds) rounds = FighterChoiceRounds;
            }
        }
        // Every fighter chose on the floor, no wall step in the way (a
        // hovering fighter's far band may choose nothing).
        int chosen = 0;
        Restart(kind);
        for (int i = 0; i < FIGHTERS; i++) {
            ObjectRecord &e = EnemyRecords[i];
            kind.Of(i)(&e);
            bool chose = e.aiTimer != 0 || kind.mayChooseNothing;
            chosen += chose && e.aiState != kind.backOff && !(e.collision & 0x8000);
        }
        printf("%s fighters choosing: %.4f ms of CPU a frame (target 0.5 ms), of which ground collision %.4f ms; "
               "%d of %d chose",
               kind.name, fighters * 1000.0, collision * 1000.0, chosen, FIGHTERS);
        if (rounds) printf("; V chose again up to %d times in one choice", rounds - 1);
        printf("\n");
        met = met && fighters < 0.0005 && chosen == FIGHTERS;
    }
    return met ? 0 : 1;
}
