// The singular fighters of area 6 frame by frame: the pulsing spawner's
// pulse and spawn, and the two fighters of map set 16 that act at full
// pressure: their choices, the double and heavy swings, the short swing
// whose attack flag no later walk inherits, and the call.  Each worked
// out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"
#include "maps/enemies/fighter.h"

namespace {

typedef void (*Routine)(ObjectRecord *);

class Area6Fighters : public FighterBlows {
protected:
    // A wait that runs out this frame.
    void ChooseNow() { enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0; }
    // The record after a choice frame, and the draws since the set-up.
    void ExpectChosen(int aiState, int aiTimer, int param, int animation, bool acting, size_t draws)
    {
        EXPECT_EQ(enemy->aiState, aiState);
        EXPECT_EQ(enemy->aiTimer, aiTimer);
        EXPECT_EQ(enemy->state, (int16_t)param);
        EXPECT_EQ(enemy->animation, animation);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, acting);
        EXPECT_EQ(Draws(), draws);
    }
    // The member struck clean again, as its own frame would leave it.
    void ClearHit() { member->hitTimer = 0, member->flags &= ~OBJ_HIT; }
    // A set-16 swing (AI state 12) at a member 60 units ahead, 20 frames
    // an animation, run to its frame 12: the blow there leaves `hitTimer`
    // at a quarter of the power; the member then cleared.
    void SwingToFrame12(Routine routine, uint16_t hitTimer)
    {
        UseMapSet(16);
        UseFrames(20);
        Face(32, 60, 0);
        Enter(12, 0, false);
        Run(routine, 13);
        EXPECT_EQ(enemy->frame, 12);
        EXPECT_EQ(member->hitTimer, hitTimer);
        EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 25));
        ClearHit();
    }
};

}  // namespace

// Every frame, also while held, before anything else: flags 0x1000000 and
// 0x1000, the phase on by 100 (over 4096 it wraps to 0), the colour bytes
// (sine >> 6) + 110 and the scale words (sine >> 4) + 4096.
TEST_F(Area6Fighters, TheSpawnerPulses)
{
    struct Case {
        int phase, phaseAfter, colour, scale;
        bool held;
    } cases[] = {
        {3996, 4096, 110, 4096, false},
        {4000, 0, 110, 4096, true},
        {924, 1024, 174, 4352, false},
        {2972, 3072, 46, 3840, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        SetUp();
        Face(32, 400, 0);
        enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1;
        enemy->work20 = (int16_t)c.phase;
        if (c.held) enemy->flags |= OBJ_HELD;
        Run(PulsingSpawnerEnemy);
        EXPECT_EQ(enemy->work20, c.phaseAfter);
        EXPECT_EQ(enemy->red, c.colour);
        EXPECT_EQ(enemy->green, c.colour);
        EXPECT_EQ(enemy->blue, c.colour);
        EXPECT_EQ(enemy->scaleX, c.scale);
        EXPECT_EQ(enemy->scaleY, c.scale);
        EXPECT_EQ(enemy->scaleZ, c.scale);
        EXPECT_EQ(enemy->flags & 0x1001000u, 0x1001000u);
    }
}

// The spawn lasts one frame: within 1000 units the pool-1 type 224 with
// the quarry left in stoodOn; beyond, nothing; while its child lives,
// nothing.  Of two spawners in AI state 12 the first (in slot order) finds
// the second spawning and drops; the second then spawns.
TEST_F(Area6Fighters, OneSpawnerSpawnsAtATime)
{
    for (int distance : {1000, 1001}) {
        SCOPED_TRACE(distance);
        SetUp();
        Face(32, distance, 0);
        Enter(12, 0, false);
        enemy->stoodOn = nullptr;
        GameRandomState = Next(35);   // far: a strafe
        Run(PulsingSpawnerEnemy);
        EXPECT_EQ(Spawns("type 224"), distance <= 1000 ? 1u : 0u);
        EXPECT_NE(enemy->aiState, 12);
        EXPECT_EQ(enemy->stoodOn, distance <= 1000 ? member : nullptr);
    }
    Enter(12, 0, false);
    Face(32, 300, 0);
    Run(PulsingSpawnerEnemy);
    EXPECT_EQ(Spawns("type 224"), 1u);
    ResetPools();
    Enter(12, 0, false);
    Run(PulsingSpawnerEnemy);
    EXPECT_EQ(Spawns("type 224"), 2u);

    SetUp();
    Face(32, 300, 0);
    ObjectRecord *second = KitPlaceEnemy(2, 0, 100, 0, 0, 0);
    second->parent = member, second->workByte = 1, second->floorHeight = 0, second->gravity = 0x3000;
    Enter(12, 0, false);
    second->aiState = 12, second->aiTimer = 1, second->busy = 0;
    GameRandomState = Next(35);   // middle: an approach
    Run(PulsingSpawnerEnemy);
    EXPECT_EQ(enemy->aiState, 2);
    PulsingSpawnerEnemy(second);
    EXPECT_EQ(Spawns("type 224 parent e1"), 0u);
    EXPECT_EQ(Spawns("type 224 parent e2"), 1u);
}

// The choices of map set 16's fighters at pressure 64 whatever the
// member's level (here 0): near under 100; near rolls draw the engaged
// test's rand() % 1 only with the quarry on line; the far call looks at
// the cone alone; C = 0 in every timer.
TEST_F(Area6Fighters, FullPressureChoices)
{
    enum { CHARGING, COMBO };
    struct Row {
        const char *what;
        int fighter, distance, bearing;
        uint32_t state;
        int aiState, aiTimer, param, animation;
        bool acting;
        size_t draws;
    } rows[] = {
        {"charging near r 10: attack, animation 7", CHARGING, 60, 0, Next(10), 11, 1, 0, 7, true, 2},
        {"charging near r 10 off line: turn", CHARGING, 60, 300, Next(10), 1, 1, 0, 0, false, 1},
        {"charging near r 41: short swing", CHARGING, 60, 0, Next(41), 12, 1, 0, 0, false, 2},
        {"charging near r 55: approach 7041 % 10 + 20", CHARGING, 60, 0, Next(55), 2, 21, 80, 0, false, 2},
        {"charging at 100, r 10 in front: charge", CHARGING, 100, 0, Next(10), 13, 1, 0, 0, false, 1},
        {"charging middle r 10 behind: turn", CHARGING, 300, 2048, Next(10), 1, 1, 0, 0, false, 1},
        {"charging middle r 45: jump", CHARGING, 300, 0, Next(45), 6, 1, 29599, 0, false, 2},
        {"charging middle r 72: strafe 8014 % 10 + 20 toward 24751 % 4096", CHARGING, 300, 0, Next(72), 3, 24, 175, 0,
         false, 3},
        {"charging middle r 95: call", CHARGING, 300, 0, Next(95), 14, 1, 0, 0, false, 1},
        {"charging far r 65 on line: call", CHARGING, 700, 256, Next(65), 14, 1, 0, 0, false, 1},
        {"charging far r 65 off line: approach", CHARGING, 700, 257, Next(65), 2, 21, 100, 0, false, 2},
        {"charging far r 20: approach, never a far wait", CHARGING, 700, 0, Next(20), 2, 28, 100, 0, false, 2},
        {"charging far r 95: jump", CHARGING, 700, 0, Next(95), 6, 1, 15113, 0, false, 2},
        {"combo near r 10: attack, animation 3", COMBO, 60, 0, Next(10), 11, 1, 0, 3, true, 2},
        {"combo near r 41: double swing", COMBO, 60, 0, Next(41), 12, 1, 0, 0, false, 2},
        {"combo near r 65: heavy swing, the flag kept", COMBO, 60, 0, Next(65), 13, 1, 0, 0, true, 2},
        {"combo near r 65 off line: turn", COMBO, 60, 300, Next(65), 1, 1, 0, 0, false, 1},
        {"combo near r 95: approach 15113 % 10 + 20", COMBO, 60, 0, Next(95), 2, 23, 80, 0, false, 2},
        {"combo middle r 10 in front: approach", COMBO, 300, 0, Next(10), 2, 28, 80, 0, false, 2},
        {"combo middle r 10 behind: turn", COMBO, 300, 2048, Next(10), 1, 1, 0, 0, false, 1},
        {"combo far r 62 on line: call", COMBO, 700, 0, Next(62), 14, 1, 0, 0, false, 1},
        {"combo far r 65: jump", COMBO, 700, 0, Next(65), 6, 1, 17251, 0, false, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        UseMapSet(16);
        Face(0, row.distance, row.bearing);
        ChooseNow();
        enemy->flags |= OBJ_ACTING;   // as a special leaves it: the choice drops it
        GameRandomState = row.state;
        (row.fighter == CHARGING ? ChargingFighterEnemy : ComboFighterEnemy)(enemy);
        ExpectChosen(row.aiState, row.aiTimer, row.param, row.animation, row.acting, row.draws);
    }
}

// The combo fighter's double swing, 20 frames an animation, a member 60
// units ahead: at animation 3 frame 12 hit timer 2, at animation 5
// (from frame 11) frame 18 hit timer 16, both at a quarter of the power
// with the blow's sound.  A heavy swing chosen right after keeps the
// attack flag and lands at its frame 10: hit timer 16, half the power,
// the status of kind 12 and the sound; chosen after an approach it lands
// nothing.
TEST_F(Area6Fighters, DoubleSwingThenHeavySwing)
{
    SwingToFrame12(ComboFighterEnemy, 2);
    Run(ComboFighterEnemy, 8);   // frames 13 to 19, then the end
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->animation, 5);
    EXPECT_EQ(enemy->frame, 11);
    Run(ComboFighterEnemy, 7);
    EXPECT_EQ(enemy->frame, 18);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(Damage(), 2u);
    EXPECT_EQ(Lines("sound", STRIKE).size(), 2u);
    ClearHit();
    Run(ComboFighterEnemy);   // frame 19
    GameRandomState = Next(65);   // near r 65 on line: the heavy swing
    Run(ComboFighterEnemy);       // the end, and a choice
    ASSERT_EQ(enemy->aiState, 13);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    Run(ComboFighterEnemy, 11);   // its first frame, then frames 1 to 10
    EXPECT_EQ(enemy->animation, 7);
    EXPECT_EQ(enemy->frame, 10);
    EXPECT_EQ(Damage(), 3u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 50));
    EXPECT_EQ(Lines("status", "status 12 m0 by e1").size(), 1u);
    EXPECT_EQ(Lines("sound", STRIKE).size(), 3u);

    SetUp();
    UseMapSet(16);
    UseFrames(20);
    Face(32, 60, 0);
    enemy->aiState = 2, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 80;   // arrives: a choice
    GameRandomState = Next(65);
    Run(ComboFighterEnemy);
    ASSERT_EQ(enemy->aiState, 13);
    Run(ComboFighterEnemy, 15);
    EXPECT_EQ(Damage(), 0u);
}

// The charging fighter's short swing lands from frame 12 at a quarter of
// the power with hit timer 6.  The choice after it drops the attack flag,
// so a wait whose looping animation passes frame 11 strikes nobody; with
// the flag left set, the same wait would.
TEST_F(Area6Fighters, NoWalkInheritsTheShortSwingsBlow)
{
    SwingToFrame12(ChargingFighterEnemy, 6);
    Run(ChargingFighterEnemy, 7);   // frames 13 to 19: searched, not struck
    EXPECT_EQ(Damage(), 1u);
    GameRandomState = Next(55);     // the end: near r 55, an approach
    Run(ChargingFighterEnemy);
    EXPECT_NE(enemy->aiState, 12);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    for (bool acting : {false, true}) {
        SCOPED_TRACE(acting);
        enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 0, enemy->state = 0;
        if (acting) enemy->flags |= OBJ_ACTING;
        size_t before = Damage();
        Run(ChargingFighterEnemy, 13);   // animation 0 from frame 0 past frame 11
        EXPECT_EQ(Damage() - before, acting ? 1u : 0u);
        ClearHit();
    }
}

// The call: animation 6 once; at its end the map's sound 44 played
// plainly at volume 8192 (pitch 1024 charging, 1280 combo) and the pool-1
// type 222; then 20 frames of standing.
TEST_F(Area6Fighters, TheCall)
{
    struct Case {
        Routine routine;
        int pitch;
    } cases[] = {{ChargingFighterEnemy, 1024}, {ComboFighterEnemy, 1280}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pitch);
        SetUp();
        UseMapSet(16);
        SetSound(44, 27);
        Face(32, 700, 0);
        Enter(14, 0, false);
        enemy->work92 = 5000;
        Run(c.routine, 12);   // its first frame, then frames 1 to 11
        EXPECT_EQ(enemy->animation, 6);
        EXPECT_EQ(enemy->work92, 0);
        EXPECT_EQ(Spawns("type 222"), 0u);
        Run(c.routine);
        EXPECT_EQ(Lines("map", "map sound plain 44 pitch " + std::to_string(c.pitch) + " volume 8192").size(), 1u);
        EXPECT_EQ(Spawns("type 222"), 1u);
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->aiTimer, 20);
        Run(c.routine, 19);
        EXPECT_EQ(enemy->aiTimer, 1);
        EXPECT_EQ(enemy->aiState, 14);
    }
}

// The charging fighter's charge with its quarry 60 units off at bearing
// 512: it keeps (heading + bearing) AND 0xFFF = 0 as the leap's direction,
// turns by 114 a frame (512, 398 ... 56 left, then -58 right: heading
// 3584 + 4 × 114 = 4040) and at frame 6 leaps along +z (z speed 65536
// less this frame's drag, 57088; x speed 0), up (0x1E000) and forward at
// 65536, attacking.  The next frame the charge strikes at half power and
// throws the member along the heading at 65536 >> 11 = 32 and up at
// 0x18000, with the impact (pool-1 type 57).
TEST_F(Area6Fighters, TheChargeLeapsAtItsQuarryAndThrows)
{
    UseMapSet(16);
    Face(32, 60, 512);
    Enter(13, 0, false);
    Run(ChargingFighterEnemy);
    EXPECT_EQ(enemy->state, 0);
    EXPECT_EQ(enemy->animation, 5);
    Run(ChargingFighterEnemy, 6);   // frames 1 to 6
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->rotY, 4040);
    EXPECT_EQ(enemy->work92, 65536);
    EXPECT_EQ(enemy->vx, 0);
    EXPECT_EQ(enemy->vz, 57088);
    EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(Damage(), 0u);
    Run(ChargingFighterEnemy);
    ASSERT_EQ(Damage(), 1u);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 50));
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(Spawns("type 57"), 1u);
    EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
    EXPECT_EQ(member->vx, rsin(4040) * 32);
    EXPECT_EQ(member->vz, rcos(4040) * 32);
    EXPECT_EQ(member->vy, 0x18000);
}

// Rows of the choice tables of families W and T and the pulsing spawner,
// from a wait that runs out.  T's bob takes the frame's first draw, so its
// roll is the second.  Draws after v from Next(v): 10: 10248 (% 65 = 43);
// 41: 25515 (% 65 = 35), 18328; 55: 7041, 30742; 65: 17251, 2160;
// 72: 8014, 24751; 85: 4903; 95: 15113; 20: 20458.
TEST_F(Area6Fighters, ChoicesOfWTAndTheSpawner)
{
    enum { W, T, SPAWNER };
    const Routine routines[] = {FighterEnemyW, FighterEnemyT, PulsingSpawnerEnemy};
    struct Row {
        const char *what;
        int fighter, pressure, distance, bearing, variant, roll;
        int aiState, aiTimer, param, animation;
        bool acting;
        size_t draws;
    } rows[] = {
        {"W near r 10, 100 < 143: attack", W, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 2},
        {"W near r 55: strafe", W, 32, 100, 0, 0, 55, 3, 1 + 36, 2070, 0, false, 3},
        {"W near r 65 at 200 > P + 100: summon", W, 32, 200, 0, 0, 65, 12, 1, 0, 0, false, 1},
        {"W near r 65 at 120: cast", W, 32, 120, 0, 0, 65, 10, 1, 0, 0, false, 1},
        {"W middle r 10 in front: cast", W, 32, 300, 0, 0, 10, 10, 1, 0, 0, false, 1},
        {"W middle r 10 behind: turn", W, 32, 300, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"W middle r 95, 5 < 26: summon", W, 32, 300, 0, 0, 95, 12, 1, 0, 0, false, 1},
        {"W middle r 72, 28 >= 26: strafe", W, 32, 300, 0, 0, 72, 3, 4 + 36, 175, 0, false, 3},
        {"W far r 65, P 32: approach", W, 32, 700, 0, 0, 65, 2, 1 + 36, 100, 0, false, 2},
        {"W far r 65, P 64: cast", W, 64, 700, 0, 0, 65, 10, 1, 0, 0, false, 1},
        {"W far r 95: jump", W, 32, 700, 0, 0, 95, 6, 1, 15113, 0, false, 2},
        {"T near r 10: attack", T, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 3},
        {"T near r 41, 100 < 135: hold 18328 % 40", T, 32, 100, 0, 0, 41, 0, 8, 0, 0, false, 4},
        {"T near r 72: rise", T, 32, 100, 0, 0, 72, 12, 1, 0, 0, false, 2},
        {"T middle r 10 in front: rise", T, 32, 300, 0, 0, 10, 12, 1, 0, 0, false, 2},
        {"T middle r 10 behind, variant 0: turn", T, 32, 300, 2048, 0, 10, 1, 1, 0, 0, false, 2},
        {"T middle r 10 behind, variant 2: cast", T, 32, 300, 2048, 2, 10, 14, 1, 0, 0, false, 2},
        {"T middle r 85, 15 > 8: come down, 4903 % 30 + 20", T, 32, 300, 0, 0, 85, 10, 33, 0, 0, false, 3},
        {"T middle r 95, variant 0: hold 15113 % 40", T, 32, 300, 0, 0, 95, 0, 33, 0, 0, false, 3},
        {"T middle r 95, variant 2: cast", T, 32, 300, 0, 2, 95, 14, 1, 0, 0, false, 2},
        {"T far r 20 < 2P + 10: approach, 8 + 16 + 30", T, 32, 700, 0, 0, 20, 2, 54, 100, 0, false, 3},
        {"T far r 20, P 0: far wait", T, 0, 700, 0, 0, 20, 0, 8 + 16, 80, 0, false, 3},
        {"T far r 65, variant 1: rise", T, 32, 700, 0, 1, 65, 12, 1, 0, 0, false, 2},
        {"T far r 95: approach, 3 + 16 + 30", T, 32, 700, 0, 0, 95, 2, 49, 100, 0, false, 3},
        {"spawner near r 10: strike, its animation kept", SPAWNER, 32, 100, 0, 0, 10, 11, 1, 0, 0, true, 2},
        {"spawner near r 41: spawn", SPAWNER, 32, 100, 0, 0, 41, 12, 1, 0, 0, false, 2},
        {"spawner near r 65 at 120: strafe", SPAWNER, 32, 120, 0, 0, 65, 3, 1 + 36, 2160, 0, false, 3},
        {"spawner middle r 25: spawn", SPAWNER, 32, 300, 0, 0, 25, 12, 1, 0, 0, false, 1},
        {"spawner middle r 95, 5 < 21: spawn", SPAWNER, 32, 300, 0, 0, 95, 12, 1, 0, 0, false, 1},
        {"spawner middle r 72, 28 >= 21: strafe", SPAWNER, 32, 300, 0, 0, 72, 3, 4 + 36, 175, 0, false, 3},
        {"spawner far r 20: far wait", SPAWNER, 32, 700, 0, 0, 20, 0, 8 + 8, 144, 0, false, 2},
        {"spawner far r 95: approach", SPAWNER, 32, 700, 0, 0, 95, 2, 3 + 16 + 20, 100, 0, false, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        Face(row.pressure, row.distance, row.bearing);
        enemy->work22 = (int16_t)row.variant;
        enemy->floorHeight = enemy->floor2Height = 0;
        ChooseNow();
        GameRandomState = row.fighter == T ? Back(Next(row.roll)) : Next(row.roll);
        routines[row.fighter](enemy);
        ExpectChosen(row.aiState, row.aiTimer, row.param, row.animation, row.acting, row.draws);
    }
}

// The spawner's looping animation never finishes, so its blow ends at a
// frame: the standard blow at frame 6 (hit timer 16), the attack over at
// frame 8 with a new choice.
TEST_F(Area6Fighters, TheSpawnersBlowEndsAtFrame8)
{
    Face(32, 60, 0);
    enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 0;
    enemy->flags |= OBJ_ACTING;
    Run(PulsingSpawnerEnemy, 6);
    EXPECT_EQ(enemy->frame, 6);
    EXPECT_EQ(Damage(), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    Run(PulsingSpawnerEnemy);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    FighterChoiceRounds = 0;
    Run(PulsingSpawnerEnemy);
    EXPECT_EQ(FighterChoiceRounds, 1);
    EXPECT_EQ(Damage(), 1u);
}
