// The biting, casting and spitting flyers frame by frame: the spitter's
// five projectile attacks and what each hands its spawn, a status that
// ends one before it spawns, the biter's status draw and its one-member
// dash against the casters' dash bite, worked out by hand.
#include "mover_fixture.h"
#include "base/pools.h"
#include "field/sound_cues.h"

namespace {

class CastingFlyer : public WithMover {
protected:
    void SetUp() override
    {
        WithMover::SetUp();
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
    }
    size_t Damages() { return Lines("damage").size(); }
    size_t Cues(const std::string &containing) { return Lines("cue", containing).size(); }
    const ObjectRecord *Spawned(int type)
    {
        const ObjectRecord *found = nullptr;
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.type == type) found = &r;
        }
        return found;
    }
};

}  // namespace

TEST_F(CastingFlyer, EachSpitOfTheSpitterHandsItsSpawnItsValues)
{
    // The animation (12 frames) ends in the call: the spawn, then a wait of
    // 10 frames (60 after the fifth).
    struct Case {
        uint8_t attack;
        int type;
        int16_t gravity;          // the spawn's
        bool offsets, seeks;      // velocities from point 0; the quarry in stoodOn
        uint8_t wait;
    } cases[] = {
        {1, 211, 1, true, false, 10}, {2, 215, 2, false, true, 10}, {3, 209, 0, false, false, 10},
        {4, 223, 0x3000, false, false, 10}, {5, 224, 0x3000, false, false, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attack);
        SetUp();
        SetEffectType(1, 11, 211), SetEffectType(1, 15, 215), SetEffectType(1, 9, 209);
        SetEffectType(1, 23, 223), SetEffectType(1, 24, 224);
        Kind(0).points[0][0] = 10, Kind(0).points[0][1] = 20, Kind(0).points[0][2] = -30;
        Face(0, 1000, 0);
        Settle();
        enemy->y = 130 << 12;
        InBlow(c.attack, 3, 11);
        enemy->state = 1;
        enemy->stoodOn = nullptr;
        Run(SpitterFlyerEnemy);
        EXPECT_EQ(Spawns("type " + std::to_string(c.type) + " parent e1 row -1 column -1"), 1u);
        const ObjectRecord *shot = Spawned(c.type);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->gravity, c.gravity);
        EXPECT_EQ(shot->vx, c.offsets ? 10 << 12 : 0);
        EXPECT_EQ(shot->vz, c.offsets ? -30 << 12 : 0);
        EXPECT_EQ(shot->stoodOn, c.seeks ? member : nullptr);
        EXPECT_EQ(enemy->gravity, 0x3000) << "put back";
        EXPECT_EQ(enemy->vx, 0) << "put back";
        EXPECT_EQ(enemy->stoodOn, c.seeks ? member : nullptr) << "the quarry stays";
        EXPECT_EQ(enemy->state, 0);
        EXPECT_EQ(enemy->aiTimer, c.wait);
        Run(SpitterFlyerEnemy, c.wait - 1);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
        EXPECT_EQ(Spawns("type " + std::to_string(c.type)), 1u);
    }
}

TEST_F(CastingFlyer, TheThirdSpitCallsAtFrameTenAndAStatusStopsASpitUnspawned)
{
    SetEffectType(1, 9, 209);
    Face(0, 1000, 0);
    Settle();
    InBlow(3, 3, 9);
    enemy->state = 1;
    Run(SpitterFlyerEnemy);   // frame 10
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 21 pitch 810 volume 6144"), 1u);
    UpdateSoundCueRing();
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 21 pitch 770"), 0u);
    UpdateSoundCueRing();
    EXPECT_EQ(Cues("cue 21 pitch 770 volume 6144"), 1u);

    // Status 0x10 before the animation's end: the attack ends unspawned.
    SetUp();
    SetEffectType(1, 11, 211);
    Face(0, 1000, 0);
    Settle();
    InBlow(1, 3, 10);
    enemy->state = 1;
    EnemyCombatRecords[1].status |= 0x10;
    Run(SpitterFlyerEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(Spawns("type 211"), 0u);
}

TEST_F(CastingFlyer, TheBitersStatusDrawComesBeforeItsSound)
{
    // The bite, the member 150 units ahead at the biter's height: the first
    // draw after the damage, under 30, brings status effect 30 before the
    // bite's sound.
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed < 400 && !(seen[0] && seen[1]); seed++) {
        SetUp();
        Face(0, 150, 0);
        Settle();
        InBlow(0, 4, 0);
        enemy->aiTimer = 16;
        GameRandomState = seed;
        Run(BiterFlyerEnemy);
        ASSERT_EQ(Damages(), 1u);
        int r = FirstDrawAfterDamage();
        ASSERT_GE(r, 0);
        SCOPED_TRACE(r);
        seen[r < 30] = true;
        std::vector<std::string> lines = KitTrace({"status", "sound"});
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("m0 sample 3 pitch 768 volume 6144"), std::string::npos) << "the sound last";
        EXPECT_EQ(Lines("status", "status 30 m0 by e1").size(), r < 30 ? 1u : 0u);
        EXPECT_EQ(enemy->itemTable, r < 30 ? 7 : 0);
        EXPECT_EQ(enemy->aiTimer, 15);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(CastingFlyer, TheBitersDashStrikesOneMemberTheCastersDashBiteEach)
{
    // Two members 80 units ahead, side by side; the flyer in its flight at
    // 20 units a frame.  Members are put back ahead each frame, their hit
    // timers kept.
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        uint8_t attack;
        size_t damages;
    } cases[] = {
        {"biter: the dash rams once", BiterFlyerEnemy, 1, 1},
        {"caster: every member it passes", CasterFlyerEnemy, 0, 2},
        {"spitter: every member it passes", SpitterFlyerEnemy, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Face(0, 80, 0);
        Settle();
        ObjectRecord *other = KitPlaceMember(1, 0, 1000, 10, 20, 0, 80, 0);
        MemberCombatRecord(1)->maxHp = MemberCombatRecord(1)->hp = 1000;
        InBlow(c.attack, 3, 0);
        enemy->state = 0;
        for (int i = 0; i < 4; i++) {
            enemy->vx = 0, enemy->vz = 20 << 12;
            enemy->y = 0;
            Run(c.routine);
            member->x = enemy->x, member->y = other->y = enemy->y, member->z = enemy->z + (80 << 12);
            other->x = enemy->x + (20 << 12), other->z = member->z;
        }
        EXPECT_EQ(Damages(), c.damages);
    }
}
