// The giants of areas 1 and 2 through the enemy update on a one-layer
// floor: the ramming giant's leap that rams only while it rises, its
// trampling walk and its healing, the shock wave and thrown effect that
// keep a giant busy, the lunge's short hit timer and its status draw, and
// the casting giant's choice among its far blows.  Values worked out by
// hand from the blows' steps.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/object_helpers.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "field/field.h"

namespace {

enum { LUNGE_TYPE = 13, RAM_TYPE = 16, CASTER_TYPE = 1, SHOCK_WAVE = 200, THROWN = 201, CASTER_THROWN = 202 };

class Giant : public WithMover {
protected:
    void SetUp() override
    {
        WithMover::SetUp();
        SetEffectType(1, 14, SHOCK_WAVE);
        SetEffectType(1, 13, THROWN);
        SetEffectType(1, 19, CASTER_THROWN);
        EnemyKindOf(enemy)->derived[0] = 100;
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    }
    // The giant of `type` in map set `set`, the member `distance` ahead.
    void Place(int set, int type, int distance)
    {
        UseMapSet(set);
        enemy->type = (uint8_t)type;
        Face(0, distance, 0);
        Settle();
    }
    // The member `units` straight ahead of the giant, at its height.
    void Ahead(int units)
    {
        member->x = enemy->x + rsin(enemy->rotY) * units;
        member->z = enemy->z + rcos(enemy->rotY) * units;
        member->y = enemy->y;
    }
    // As the party's update does each frame: the hit timer runs down.
    void MemberRecovers()
    {
        if (member->hitTimer) member->hitTimer--;
        member->flags &= ~OBJ_HIT;
    }
    const ObjectRecord *Spawned(int type)
    {
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.type == type) return &r;
        }
        return nullptr;
    }
    size_t Damages() { return Lines("damage").size(); }
};

}  // namespace

TEST_F(Giant, TheRamGiantsLeapRamsOneMemberOnlyWhileItRises)
{
    // Wound up at frame 4: frame 5 of the animation leaps (state 1), the
    // next frame takes off at velY 204800, which gravity 0x7FFF turns into
    // 171360, 138051, 104872, 71823, 38903, 6112, then -26551: six frames
    // that see a rising giant.  A member met on the k-th frame after the
    // take-off is rammed for k 1 to 6, not at 7.
    for (int k = 1; k <= 7; k++) {
        SCOPED_TRACE(testing::Message() << "met on frame " << k << " of the flight");
        SetUp();
        Place(3, RAM_TYPE, 1000);
        SetFrames(60);
        InBlow(0, 3, 4);
        enemy->state = 2;
        KitRunFrames(1);
        EXPECT_EQ(enemy->state, 1);
        KitRunFrames(1);
        EXPECT_EQ(enemy->state, 0);
        EXPECT_EQ(enemy->vy, 171360);
        EXPECT_EQ(Sounds("sample 54 pitch 900"), 1u);
        EXPECT_EQ(Sounds("sample 54 pitch 1024"), 1u);
        const int32_t rising[] = {171360, 138051, 104872, 71823, 38903, 6112, -26551};
        for (int frame = 1; frame < k; frame++) KitRunFrames(1);
        EXPECT_EQ(enemy->vy, rising[k - 1]);
        Ahead(50);
        int32_t heading = enemy->rotY;
        KitRunFrames(1);
        bool rising_ = k <= 6;
        EXPECT_EQ(Damages(), rising_ ? 1u : 0u);
        EXPECT_EQ((enemy->flags & MOVER_CHARGE_HIT) != 0, rising_);
        if (!rising_) continue;
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFromKind(enemy, 50)) << "at half value";
        EXPECT_EQ(member->vx, rsin(heading) * 30);
        EXPECT_EQ(member->vz, rcos(heading) * 30);
        EXPECT_EQ(member->vy, 0x18000);
        const ObjectRecord *burst = Spawned(57);
        ASSERT_TRUE(burst);
        EXPECT_EQ(burst->x, member->x);
        // One member a leap: met again, it is not rammed again.
        MemberRecovers();
        Ahead(50);
        KitRunFrames(1);
        EXPECT_EQ(Damages(), 1u);
    }
}

TEST_F(Giant, TheTramplingWalkStrikesBehindSixFramesAndEndsInTheLeapingRam)
{
    // A 20-frame walk with the member in the way throughout: struck on
    // frames 1, 7, 13 and 19 of the animation, each time at full value.
    Place(3, RAM_TYPE, 1000);
    SetFrames(20);
    InBlow(2, 5, 0);
    std::vector<int> struck;
    for (int i = 0; i < 20 && enemy->aiState == 2; i++) {
        Ahead(40);
        size_t before = Damages();
        KitRunFrames(1);
        if (Damages() > before) {
            struck.push_back(enemy->frame);
            EXPECT_EQ(member->hitTimer, 6);
        }
        MemberRecovers();
    }
    EXPECT_EQ(struck, (std::vector<int>{1, 7, 13, 19}));
    EXPECT_EQ(Sounds("sample 54 pitch 810"), 2u) << "at frames 1 and 11";
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFromKind(enemy, 100));
    // Its end: the leaping ram's wind-up, still acting.
    EXPECT_EQ(enemy->aiState, 0);
    EXPECT_EQ(enemy->state, 2);
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_EQ(enemy->frame, 0);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_FALSE(enemy->flags & OBJ_ANIMATION_LOOPS);
}

TEST_F(Giant, TheRamGiantHealsEveryTwentiethFrameEvenWhenStopped)
{
    Place(3, RAM_TYPE, 1000);
    CombatRecord &self = EnemyCombatRecords[1];
    self.maxHp = 200, self.hp = 100;
    self.status |= 0x40;   // a speed multiplier of 0
    KitRunFrames(100);     // frames 0, 20, 40, 60 and 80
    EXPECT_EQ(self.hp, 140);
    self.hp = 195;
    KitRunFrames(1);       // frame 100: capped
    EXPECT_EQ(self.hp, 200);
}

TEST_F(Giant, ASpawningBlowPassesItsWordsToTheEffectAndKeepsTheGiantBusy)
{
    // At the end of the animation: the shock wave reads kind rand() & 1 and
    // reach 15000 (the caster's 20000) as it is spawned, the giant keeps
    // its own words and stays busy 10 frames; the caster's thrown effect
    // reads kind point 0 in world units and keeps it busy 40.
    struct Case {
        const char *name;
        int set, type, kind, animation, effect;
        int32_t wordA, wordB;   // the effect's, as spawned (A: the draw 7 & 1)
        int busy;
    } cases[] = {
        {"lunging giant's shock wave", 3, LUNGE_TYPE, 1, 6, SHOCK_WAVE, 1, 15000, 10},
        {"ramming giant's shock wave", 3, RAM_TYPE, 4, 3, SHOCK_WAVE, 1, 15000, 10},
        {"casting giant's shock wave", 4, CASTER_TYPE, 3, 5, SHOCK_WAVE, 1, 20000, 10},
        {"casting giant's thrown effect", 4, CASTER_TYPE, 4, 8, CASTER_THROWN, 2 * 4096, 3 * 4096, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Place(c.set, c.type, 1000);
        Face(0, 1000, 2048);   // behind it: the choice after the blow starts none
        Settle();
        int16_t *point = GetEnemyKindPoint(enemy, 0);
        ASSERT_TRUE(point);
        point[0] = 2, point[1] = 3, point[2] = 4;
        SetFrames(12);
        InBlow((uint8_t)c.kind, (int16_t)c.animation, 11);
        enemy->state = 1;
        enemy->work68 = 77, enemy->work72 = 88;
        GameRandomState = Next(7);
        KitRunFrames(1);   // frame 11: the end of the animation
        const ObjectRecord *effect = Spawned(c.effect);
        ASSERT_TRUE(effect);
        EXPECT_EQ(Lines("spawn", "row 0 column " + std::to_string(c.effect == CASTER_THROWN ? 3 : 2)).size(), 1u);
        EXPECT_EQ(effect->work68, c.wordA);
        EXPECT_EQ(effect->work72, c.wordB);
        if (c.effect == SHOCK_WAVE) {
            EXPECT_EQ(enemy->work68, 77) << "put back";
            EXPECT_EQ(enemy->work72, 88);
        }
        EXPECT_EQ(enemy->aiTimer, c.busy);
        KitRunFrames(c.busy - 1);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING) << "busy to the last frame";
        KitRunFrames(1);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    }
}

TEST_F(Giant, TheLungeStrikesAgainAfterSixFramesAndDrawsItsStatusOnEachHit)
{
    // The lunge at frame 5, then a hit on every frame its 6-frame hit
    // timer allows; each hit draws rand() % 100 for the status of bit 7
    // after the attack's own draws.
    // The member stands 100 units ahead, inside the blow's area.
    Place(3, LUNGE_TYPE, 1000);
    SetFrames(20);
    InBlow(0, 3, 4);
    KitRunFrames(1);
    EXPECT_EQ(Sounds("sample 5 pitch 810"), 1u);
    EXPECT_EQ(enemy->vz, rcos(0) * 40 - ((rcos(0) * 40) >> 3) - ((rcos(0) * 40) >> 8)) << "40 units less its drag";
    std::vector<int> struck;
    for (int i = 0; i < 20 && (enemy->flags & OBJ_ACTING); i++) {
        Ahead(100);
        size_t before = Damages();
        KitRunFrames(1);
        if (Damages() > before) {
            struck.push_back(enemy->frame);
            EXPECT_EQ(member->hitTimer, 6);
            // Each hit: the attack's three draws, then the status roll.
            EXPECT_EQ(KitDrawsBy("e1").size(), 4 * struck.size());
        }
        MemberRecovers();
    }
    EXPECT_EQ(struck, (std::vector<int>{6, 12, 18}));
    EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "ended with the animation";
}

TEST_F(Giant, TheCasterPicksOneOfItsThreeFarBlowsByADraw)
{
    // 600 units off, facing: a roll under 30 draws the blow, rand() % 3.
    struct Case {
        int pick, kind, animation;
    } cases[] = {{0, 2, 4}, {1, 3, 5}, {2, 4, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        Place(4, CASTER_TYPE, 600);
        enemy->aiState = 0, enemy->aiTimer = 0;
        GameRandomState = StateFor({{10, 100}, {c.pick, 3}});
        Run(CasterGiantEnemy);
        EXPECT_EQ(enemy->aiState, c.kind);
        EXPECT_EQ(enemy->animation, c.animation);
        EXPECT_EQ(enemy->state, 1);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    }
}

TEST_F(Giant, TheCastersSpellWindsUpAndGoesOffAtFrameNineteenOfAnimationSeven)
{
    // Started by the decision: animation 6, state 3, 0x1000804.  The glow
    // and the pick, rand() % 3 of (2, 14), (0, 20), (0, 27), whatever its
    // placement word; the wind-up of the spell's charge byte; animation 7
    // once, the cast at its frame 19.
    struct Case {
        int pick, table, entry;
    } cases[] = {{0, 2, 14}, {1, 0, 20}, {2, 0, 27}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        SetUp();
        SpellRows spells;
        spells.Install();
        Place(4, CASTER_TYPE, 400);
        SetFrames(30);
        enemy->work20 = 3;
        enemy->flags |= 0x1000804;
        enemy->animation = 6, enemy->state = 3;
        GameRandomState = Next(c.pick);
        KitRunFrames(1);
        EXPECT_EQ(Lines("spawn", "type 189 parent e1 row 0 column 0").size(), 1u);
        EXPECT_EQ(enemy->itemTable, c.table);
        EXPECT_EQ(enemy->itemEntry, c.entry);
        EXPECT_EQ(enemy->aiTimer, SpellRows::CAST_TIME);
        EXPECT_EQ(enemy->state, 2);
        KitRunFrames(SpellRows::CAST_TIME);   // wound up: state 1
        EXPECT_EQ(enemy->state, 1);
        KitRunFrames(1);
        EXPECT_EQ(enemy->animation, 7);
        EXPECT_FALSE(enemy->flags & (OBJ_GUARD | OBJ_ANIMATION_LOOPS));
        KitRunFrames(18);
        EXPECT_EQ(enemy->frame, 18);
        EXPECT_EQ(Spawns("type 100"), 0u);
        KitRunFrames(1);
        EXPECT_EQ(Spawns("type 100"), 1u);
        EXPECT_EQ(enemy->state, 0);
        spells.Remove();
    }
}

TEST_F(Giant, TheGiantsStepsAreHeardAtTwoFramesOfTheirWalk)
{
    // Advancing on a member far off: the walking animation's two frames.
    struct Case {
        int set, type;
        const char *step;
        std::vector<int> frames;
    } cases[] = {
        {3, LUNGE_TYPE, "sample 53 pitch 512", {10, 23}},
        {3, RAM_TYPE, "sample 53 pitch 850", {4, 12}},
        {4, CASTER_TYPE, "sample 69 pitch 512", {15, 34}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        SetUp();
        Place(c.set, c.type, 1500);
        SetFrames(40);
        enemy->aiState = 2, enemy->aiTimer = 200, enemy->state = 100;
        std::vector<int> heard;
        for (int i = 0; i < 39; i++) {
            size_t before = Sounds(c.step);
            KitRunFrames(1);
            if (Sounds(c.step) > before) heard.push_back(enemy->frame);
        }
        EXPECT_EQ(heard, c.frames);
        EXPECT_EQ(Sounds("sample"), c.frames.size()) << "no other sound";
        EXPECT_EQ(enemy->work92, c.set == 4 ? 81920 : 0x12000) << "the fixed speed";
    }
}
