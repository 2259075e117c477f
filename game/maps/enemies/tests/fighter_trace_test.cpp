// Fighters frame by frame: a cast and a cast cut short, the combo, the
// lunge and the guard, each worked out by hand.
#include "fighter_fixture.h"
#include "spell_rows.h"
#include "base/data_block.h"
#include "base/party_records.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"

namespace {

enum { SPELL_POOL_TYPE = SpellRows::SPELL_POOL_TYPE, CHARGE = SpellRows::CAST_TIME };
// A blow that lands: sample 3 at pitch 0x300, volume 0x1800, at the member.
const char *const STRIKE = "0 sound m0 sample 3 pitch 768 volume 6144";
typedef std::vector<std::string> Sounds;

class FighterTrace : public WithFighter {
protected:
    SpellRows spells;

    void SetUp() override
    {
        WithFighter::SetUp();
        spells.Install();
    }
    void TearDown() override
    {
        spells.Remove();
        WithFighter::TearDown();
    }
    int16_t AttackFrom(EnemyKindRecord *, int16_t power) { return AttackFromKind(enemy, power); }
};

}  // namespace

TEST_F(FighterTrace, AFirstFormCastsFromListBAndACastIsCutAtHitTimer10)
{
    Face(32, 400, 0);
    enemy->work22 = 1;
    enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(5);   // 5 % 3 = 2: 0x0015
    struct Step {
        int frames;
        int busy, animation, frame, param;
        uint32_t flags;   // of 0x1000000, 0x800, 0x4
        size_t glows, casts;
    } steps[] = {
        {1, 1, 4, 0, CHARGE, 0x1000804, 1, 0},   // glow, pick, charge 3
        {1, 1, 4, 1, CHARGE - 1, 0x1000804, 1, 0},
        {1, 1, 4, 2, CHARGE - 2, 0x1000804, 1, 0},
        {1, 2, 5, 0, 0, 0x800, 1, 0},            // released
        {6, 2, 5, 6, 0, 0x800, 1, 0},
        {1, 3, 5, 7, 0, 0x800, 1, 1},            // cast at frame 7
        {4, 3, 5, 11, 0, 0x800, 1, 1},
    };
    size_t draws = Draws();
    for (const Step &s : steps) {
        Run(FighterEnemyI, s.frames);
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(enemy->busy, s.busy);
        EXPECT_EQ(enemy->animation, s.animation);
        EXPECT_EQ(enemy->frame, s.frame);
        EXPECT_EQ(enemy->state, s.param);
        EXPECT_EQ(enemy->flags & 0x1000804u, s.flags);
        EXPECT_EQ(Spawns("type 189"), s.glows);
        EXPECT_EQ(Spawns("type 100"), s.casts);
        EXPECT_EQ(enemy->itemTable, 0);
        EXPECT_EQ(enemy->itemEntry, 0x15);
    }
    EXPECT_EQ(Draws() - draws, 1u) << "the pick alone";
    // The last frame: the animation has ended, 0x800 goes, a new choice.
    Run(FighterEnemyI);
    EXPECT_EQ(enemy->flags & 0x800u, 0u);
    EXPECT_NE(enemy->aiState, FIGHTER_CAST);
    EXPECT_GT(Draws() - draws, 1u);
    EXPECT_EQ(Lines("sound"), Sounds{}) << "a cast strikes nothing";

    // Cut while charging: hit timer 10 clears 0x806, no cast, a choice.
    SetUp();
    Face(32, 400, 0);
    enemy->work22 = 1;
    enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
    Run(FighterEnemyI, 2);
    ASSERT_EQ(enemy->busy, 1);
    draws = Draws();
    enemy->hitTimer = 10;
    Run(FighterEnemyI);
    EXPECT_EQ(enemy->flags & 0x806u, 0u);
    EXPECT_NE(enemy->aiTimer, 0);
    EXPECT_EQ(enemy->busy, 0);
    EXPECT_GE(Draws() - draws, 1u) << "a choice that frame";
    enemy->hitTimer = 0;
    enemy->aiState = 0, enemy->aiTimer = 200, enemy->state = 0;
    Run(FighterEnemyI, 12);
    EXPECT_EQ(Spawns("type 100"), 0u);
    EXPECT_EQ(Lines("sound"), Sounds{});
}

TEST_F(FighterTrace, AQComboStrikesTwiceAtThreeQuarterPower)
{
    Face(32, 60, 0);
    EnemyKindRecord *kind = EnemyKindOf(enemy);
    ASSERT_NE(kind, nullptr);
    kind->derived[0] = 100;
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    Run(FighterEnemyQ);   // anim 3 from frame 0
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    Run(FighterEnemyQ, 7);
    EXPECT_EQ(enemy->frame, 7);
    EXPECT_EQ(Lines("damage").size(), 0u);
    EXPECT_EQ(Lines("sound"), Sounds{});
    Run(FighterEnemyQ);   // frame 8: the first blow
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(member->hitTimer, 0);
    EXPECT_FALSE(member->flags & OBJ_HIT);
    EXPECT_EQ(kind->derived[0], 100) << "put back";
    int16_t used = EnemyCombatRecords[1].derived[0];   // as the blow left it
    EXPECT_EQ(used, AttackFrom(kind, 75)) << "100 - 100 / 4";
    EXPECT_NE(used, AttackFrom(kind, 100));
    Run(FighterEnemyQ, 4);   // frames 9, 10, 11, then the end of animation 3
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->animation, 5);
    EXPECT_EQ(enemy->frame, 7);
    Run(FighterEnemyQ, 3);   // frame 10: the second blow
    EXPECT_EQ(enemy->frame, 10);
    EXPECT_EQ(Lines("damage").size(), 2u);
    EXPECT_EQ(Lines("sound"), (Sounds{STRIKE, STRIKE}));
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_TRUE(member->flags & OBJ_HIT);
    EXPECT_EQ(kind->derived[0], 100);
    GameRandomState = Next(55);   // the choice: r 55, an approach
    Run(FighterEnemyQ, 2);        // frame 11, then the end
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_NE(enemy->aiState, 12);
    EXPECT_EQ(Lines("sound").size(), 2u);
}

TEST_F(FighterTrace, AQLungeDecaysFrom139264AndThrowsTheMemberItStrikes)
{
    // Missing: the member far ahead.
    Face(32, 1000, 0);
    enemy->work22 = 2;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    struct Step {
        int frames, busy, frame;
        int32_t speed, z;
    } steps[] = {
        {1, 1, 0, 0, 0},              // animation 4 from frame 0
        {3, 1, 3, 0, 0},
        {1, 2, 4, 139264, 139264},    // frame 4: the lunge starts
        {1, 2, 5, 130560, 269824},
        {1, 2, 6, 122400, 392224},
        {16, 2, 11, 43588, 1574514},  // the 19th moving frame
    };
    for (const Step &s : steps) {
        Run(FighterEnemyQ, s.frames);
        EXPECT_EQ(enemy->busy, s.busy);
        EXPECT_EQ(enemy->frame, s.frame);
        EXPECT_EQ(enemy->work92, s.speed);
        EXPECT_EQ(enemy->z, s.z);
        EXPECT_EQ(enemy->x, 0);
        EXPECT_EQ(enemy->aiState, 13);
    }
    size_t draws = Draws();
    Run(FighterEnemyQ);   // 40864 < 40960: stopped, and a choice
    EXPECT_NE(enemy->aiState, 13);
    EXPECT_EQ(enemy->z, 1574514);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_GT(Draws(), draws);
    EXPECT_EQ(Lines("sound"), Sounds{}) << "a miss is silent";

    // Striking: the member 60 units ahead is met on the first frame after
    // the lunge starts, at half power, and thrown.
    SetUp();
    Face(32, 60, 0);
    enemy->work22 = 2;
    EnemyKindRecord *kind = EnemyKindOf(enemy);
    kind->derived[0] = 100;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    Run(FighterEnemyQ, 5);
    EXPECT_EQ(Lines("damage").size(), 0u);
    Run(FighterEnemyQ);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(Spawns("type 57"), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(member->flags & (OBJ_HIT | OBJ_AIRBORNE), OBJ_HIT | OBJ_AIRBORNE);
    EXPECT_EQ(member->vx, 0);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_EQ(member->vz, 4096 * (139264 >> 13));
    EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "a lunge strikes once";
    EXPECT_EQ(kind->derived[0], 100);
    int16_t used = EnemyCombatRecords[1].derived[0];
    EXPECT_EQ(used, AttackFrom(kind, 50)) << "100 / 2";
    EXPECT_NE(used, AttackFrom(kind, 100));
    member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    Run(FighterEnemyQ, 3);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE}) << "once";
}

TEST_F(FighterTrace, AQRaisesItsGuardAgainstASwingFromTheFront)
{
    // P 0: composure 64, the cone ±768, the roll under 64, closer than 200.
    struct Case {
        const char *what;
        int bearing, distance;
        uint32_t state;
        int32_t speed;
        int timer;       // AI timer before the frame: 1 a choice frame
        bool guards;
        int guardTimer;  // rand % 5 + 5
    } cases[] = {
        {"choice r 55, bearing 700", 700, 150, Next(55), 0, 1, true, 30742 % 5 + 5},
        {"choice r 55, bearing 1000 (872 after the turn): outside the cone", 1000, 150, Next(55), 0, 1, false, 0},
        {"choice r 55 at 200 units", 0, 200, Next(55), 0, 1, false, 0},
        {"choice r 64: not under C", 700, 90, Next(64), 0, 1, false, 0},
        {"no choice, standing", 0, 150, Next(3), 0, 9, true, 3 % 5 + 5},
        {"no choice, approaching at 20480", 0, 150, Next(3), 20480, 9, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(0, c.distance, c.bearing);
        member->flags |= OBJ_ACTING;   // swinging
        enemy->aiState = 2, enemy->busy = 1, enemy->state = 80;
        enemy->aiTimer = (uint8_t)c.timer;
        enemy->work92 = c.speed;
        GameRandomState = c.state;
        Run(FighterEnemyQ);
        EXPECT_EQ(enemy->aiState == 5, c.guards);
        if (!c.guards) continue;
        EXPECT_EQ(enemy->animation, 6);
        EXPECT_EQ(enemy->frame, 7);
        EXPECT_EQ(enemy->busy, 1);
        EXPECT_EQ(enemy->work92, 0);
        EXPECT_EQ(enemy->aiTimer, c.guardTimer);
        EXPECT_FALSE(enemy->flags & OBJ_ANIMATION_LOOPS);
        // Guarding from the next frame; the pose holds, then counts down.
        Run(FighterEnemyQ);
        EXPECT_TRUE(enemy->flags & OBJ_GUARDING);
        EXPECT_EQ(enemy->frame, 8);
        EXPECT_EQ(enemy->aiTimer, c.guardTimer);
        Run(FighterEnemyQ, 4);   // frames 9, 10, 11, held: one count
        EXPECT_EQ(enemy->aiTimer, c.guardTimer - 1);
        EXPECT_EQ(Lines("sound"), Sounds{}) << "a guard strikes nothing";
    }
}

TEST_F(FighterTrace, TheSpellPickedByFormAndVariantWord)
{
    // List A takes the draw AND 3, list B the draw % its length; another
    // variant word casts 0x0020 without a draw.
    struct Case {
        int form, variant, draw;
        uint16_t code;
        size_t draws;
        int16_t charge;   // animation
    } cases[] = {
        {FIRST_FORM, 0, 6, 0x0201, 1, 4},  {FIRST_FORM, 1, 4, 0x020C, 1, 4},  {FIRST_FORM, 1, 5, 0x0015, 1, 4},
        {SECOND_FORM, 0, 7, 0x000E, 1, 0}, {SECOND_FORM, 1, 7, 0x0014, 1, 0}, {SECOND_FORM, 1, 8, 0x000B, 1, 0},
        {FIRST_FORM, 7, 0, 0x0020, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        UseForm(c.form);
        Face(32, 400, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->animation = 9;
        enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
        GameRandomState = Next(c.draw);
        size_t draws = Draws();
        Run(FighterEnemyI);
        EXPECT_EQ(enemy->itemTable << 8 | enemy->itemEntry, c.code);
        EXPECT_EQ(Draws() - draws, c.draws);
        EXPECT_EQ(enemy->animation, c.charge);
        EXPECT_EQ(enemy->state, CHARGE);
    }
}
