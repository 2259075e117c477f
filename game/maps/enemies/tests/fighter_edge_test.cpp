// Fighters at the edges: held, landing against a wall, walls in the air
// and while backing off, blows from the air, the effect attack by variant
// word and the summon of two fighters, each worked out by hand.
#include "fighter_fixture.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include <stdio.h>
#include <string>

namespace {

class FighterEdges : public WithFighter {};

}  // namespace

TEST_F(FighterEdges, HeldLandingAndWalls)
{
    const int32_t U = 4096;
    // Held (multiplier 0): heading and frame kept, yet it falls and lands.
    Face(32, 300, 1000);
    enemy->flags |= OBJ_HELD | OBJ_AIRBORNE;
    enemy->y = 10 * U;
    enemy->aiState = 1, enemy->aiTimer = 0, enemy->busy = 1, enemy->frame = 5;
    size_t draws = Draws();
    Run(FighterEnemyI);
    EXPECT_EQ(enemy->y, 10 * U + 48 - 0x3000);
    EXPECT_EQ(enemy->vy, 48 - 0x3000);
    EXPECT_EQ(enemy->rotY, -1000 & 0xFFF);
    EXPECT_EQ(enemy->frame, 5);
    EXPECT_EQ(Draws(), draws) << "no choice while held";
    Run(FighterEnemyI, 2);
    EXPECT_EQ(enemy->y, 0);
    EXPECT_FALSE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_EQ(enemy->rotY, -1000 & 0xFFF);

    struct Case {
        const char *what;
        bool airborne;
        int32_t y;
        int aiState, aiTimer;
        uint32_t state;
        // afterwards
        int aiStateAfter, aiTimerAfter;
        bool putBack, turned;
        size_t draws;
    } cases[] = {
        // Landing this frame: no wall step.
        {"lands against a wall", true, 10, 2, 9, Next(0), 2, 8, false, false, 0},
        // Airborne: stopped where it was, 40 frames of waiting.
        {"airborne against a wall", true, 40 * U, 2, 9, Next(0), 0, 40, true, false, 0},
        // Grounded: back off, timer 7 % 40 + 20, then the probe's tie:
        // 23569 % 2 = 1 turns by +1 × (P + 64).
        {"grounded into a wall", false, 0, 2, 9, Next(7), 7, 27, true, true, 2},
        // Already backing off: the timer kept, the turn drawn alone (7 % 2).
        {"a second wall while backing off", false, 0, 7, 27, Next(7), 7, 26, true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 300, 0);
        enemy->y = c.y;
        enemy->vy = c.airborne && c.y < 100 ? -U : 0;
        enemy->flags |= c.airborne ? OBJ_AIRBORNE : 0;
        enemy->aiState = (uint8_t)c.aiState, enemy->aiTimer = (uint8_t)c.aiTimer, enemy->busy = 1;
        enemy->state = 0;
        enemy->work92 = 5 * U;
        enemy->x = U;
        enemy->collision = 0x2;   // the wall the collision reports
        GameRandomState = c.state;
        draws = Draws();
        Run(FighterEnemyI);
        EXPECT_EQ(enemy->aiState, c.aiStateAfter);
        EXPECT_EQ(enemy->aiTimer, c.aiTimerAfter);
        EXPECT_EQ(enemy->x == U && enemy->z == 0, c.putBack);
        EXPECT_EQ(enemy->rotY != 0, c.turned);
        EXPECT_EQ(Draws() - draws, c.draws);
        if (c.turned) {
            EXPECT_EQ(enemy->rotY, (int16_t)(32 + 64));
        }
        if (c.airborne && c.y > 100) {
            EXPECT_EQ(enemy->work92, 0);
            EXPECT_EQ(enemy->scaleZ, 4096);
            EXPECT_EQ(enemy->y, c.y + 48 - 0x3000) << "keeps falling";
        }
    }
}

TEST_F(FighterEdges, QStrikesFromTheAirOnItsRoll)
{
    struct Case {
        const char *what;
        int frame;
        uint32_t state;
        bool attacks;
        size_t draws;
    } cases[] = {
        {"r 10 < P 32", 0, Next(10), true, 1},
        {"r 45", 0, Next(45), false, 1},
        {"past frame 2: no roll", 2, Next(10), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 300, 0);
        enemy->flags |= OBJ_AIRBORNE;
        enemy->y = 200 << 12;
        enemy->aiState = 6, enemy->aiTimer = 1, enemy->busy = 1, enemy->frame = (int16_t)c.frame;
        GameRandomState = c.state;
        size_t draws = Draws();
        Run(FighterEnemyQ);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, c.attacks);
        EXPECT_EQ(enemy->animation, c.attacks ? 3 : 0);
        EXPECT_EQ(Draws() - draws, c.draws);
    }
}

TEST_F(FighterEdges, QEffectAttackByVariantWord)
{
    struct Case {
        int variant;
        const char *spawn;   // at frame 8, or null
        int framesToEnd;     // frames until the choice
    } cases[] = {{0, nullptr, 1}, {1, "type 75", 13}, {2, "type 54", 13}, {5, nullptr, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SetUp();
        Face(40, 300, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->work92 = 20480;
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        int frames = 0;
        do {
            GameRandomState = Next(30);   // each choice: r 30, approach
            Run(FighterEnemyQ);
            frames++;
        } while (enemy->aiState == 10 && frames < 40);
        EXPECT_EQ(frames, c.framesToEnd);
        EXPECT_EQ(Lines("spawn").size(), c.spawn ? 1u : 0u);
        if (c.spawn) {
            EXPECT_EQ(Lines("spawn", c.spawn).size(), 1u);
        }
    }
    // Under pressure 30 the fighter stops for it; from 30 it keeps moving.
    for (int pressure : {29, 30}) {
        SetUp();
        Face(pressure, 300, 0);
        enemy->work22 = 2, enemy->work92 = 20480;
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        Run(FighterEnemyQ);
        EXPECT_EQ(enemy->work92, pressure < 30 ? 0 : 20480) << pressure;
    }
}

TEST_F(FighterEdges, SecondFormSummonsOneAtATime)
{
    UseForm(SECOND_FORM);
    UseMapSet(15);
    Face(32, 300, 0);
    ObjectRecord *other = KitPlaceEnemy(2, 0, 100, 100, 0, 0);
    other->parent = member, other->workByte = 1, other->floorHeight = other->y, other->gravity = 0x3000;
    for (uint32_t &slot : other->faceSlots) slot = FACE_SLOT_EMPTY;
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    enemy->work22 = 0;
    Run(FighterEnemyI);   // animation 3 from frame 0
    EXPECT_EQ(enemy->busy, 1);
    other->aiState = 12, other->aiTimer = 1, other->busy = 0;
    GameRandomState = Next(30);
    FighterEnemyI(other);   // the first is summoning: the second chooses again
    EXPECT_NE(other->aiState, 12);
    Run(FighterEnemyI, 8);
    EXPECT_EQ(enemy->frame, 8);
    EXPECT_EQ(Lines("spawn").size(), 0u);
    GameRandomState = Next(3);   // 3 % 2 × 2 = 2
    Run(FighterEnemyI);          // frame 9
    ASSERT_EQ(Lines("spawn", "type 223").size(), 1u);
    EXPECT_EQ(enemy->gravity, 0x3000) << "put back";
    EXPECT_EQ(enemy->stoodOn, member) << "left on the quarry";
    const ObjectRecord *summoned = nullptr;
    for (const ObjectRecord &r : Pool1Records) {
        if ((r.flags & OBJ_ACTIVE) && r.parent == enemy) summoned = &r;
    }
    ASSERT_NE(summoned, nullptr);
    EXPECT_EQ(summoned->gravity, 2);
    EXPECT_EQ(summoned->stoodOn, member);
    // Its summoned object still active, a new summon is dropped at once.
    Run(FighterEnemyI, 3);
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(30);
    Run(FighterEnemyI);
    EXPECT_NE(enemy->aiState, 12);
    EXPECT_EQ(Lines("spawn", "type 223").size(), 1u);
}

// Family Q's spawns run as their behaviours in the pool updates: the
// effect attack's slash (variant 1: 8 waves, its sound once, the caster
// ended) and fan (variant 2: 11 pieces, its sound), and the burst of the
// lunge's landed hit, where the fighter stood for the spawn: the flash,
// eight ring sparks, sounds 5 and 9.
TEST_F(FighterEdges, QSpawnsRunAsTheirBehaviours)
{
    auto updates = [](int n) {
        for (int i = 0; i < n; i++) {
            ClearObjectGrids();
            UpdatePool1();
            UpdatePool2();
            UpdatePool3();
        }
    };
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        SetUp();
        Face(40, 300, 0);
        enemy->work22 = (int16_t)variant;
        enemy->work92 = 20480;
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        for (int f = 0; f < 13 && Lines("spawn").empty(); f++) {
            GameRandomState = Next(30);
            Run(FighterEnemyQ);
        }
        ASSERT_EQ(Lines("spawn").size(), 1u);
        updates(70);   // a fan on open ground travels 60 calls, then 5
        EXPECT_EQ(Spawns(variant == 1 ? "type 81" : "type 161"), variant == 1 ? 8u : 11u);
        EXPECT_EQ(Lines("sound", variant == 1 ? "sample 35 pitch 3238 volume 6144" : "sample 35 pitch 1600 volume 6144")
                      .size(),
                  1u);
        EXPECT_EQ(Lines("free", "p1:0").size(), 1u);
    }
    SetUp();
    Face(32, 60, 0);
    enemy->work22 = 2;
    EnemyKindOf(enemy)->derived[0] = 100;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    Run(FighterEnemyQ, 6);
    ASSERT_EQ(Spawns("type 57"), 1u);
    // After the blow's damage mark (type 80).
    int slot = -1;
    ASSERT_EQ(sscanf(Lines("spawn", "type 57")[0].c_str(), "%*d spawn p1:%d", &slot), 1);
    const std::string burst = "p1:" + std::to_string(slot);
    EXPECT_NE(Pool1Records[slot].link, nullptr) << "a second link: it bursts";
    updates(2);
    EXPECT_EQ(Spawns("type 164 parent " + burst), 1u);
    EXPECT_EQ(Spawns("type 152 parent " + burst), 8u);
    EXPECT_EQ(Lines("sound", burst + " sample 5 pitch 800").size(), 1u);
    EXPECT_EQ(Lines("sound", burst + " sample 9 pitch 2898").size(), 1u);
    EXPECT_EQ(Lines("free", burst).size(), 1u);
}
