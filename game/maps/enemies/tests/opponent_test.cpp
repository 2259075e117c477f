// The throwers and the last opponents of area 10: the checked list spawn,
// the opponent frame, the throws and the leap, the spell branch, the
// cue lists, the one-hit swing, the leaping caster's held frame, the drop
// and the hovering caster's stream, each worked out by hand.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/pools.h"
#include "field/sound_cues.h"
#include "maps/enemies/opponents.h"

namespace {

enum { SLAM_TYPE = 200, LOB_TYPE = 201, THROW_TYPES = 202, DROP_TYPE = 210, STREAM_TYPE = 222, SPELL_TYPE = 100 };

void Still(ObjectRecord *) {}

class Opponent : public WithMover {
protected:
    SpellRows spells;

    void SetUp() override
    {
        WithMover::SetUp();
        spells.Install();
        ForgetEmptyListTypes();
        enemy->gravity = 0x3000;
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
    }
    void TearDown() override
    {
        spells.Remove();
        WithMover::TearDown();
    }
    // List-1 entry n names `type`, which has a routine.
    void ListType(int n, int type)
    {
        SetEffectType(1, n, type);
        KitSetLiveRoutine(1, type, Still);
    }
    size_t Damages() { return Lines("damage").size(); }
    const ObjectRecord *Spawned(int pool, int type)
    {
        ObjectRecord *records = pool == 1 ? Pool1Records : Pool3Records;
        int n = pool == 1 ? POOL1_CAPACITY : POOL3_CAPACITY;
        for (int i = 0; i < n; i++) {
            if ((records[i].flags & OBJ_ACTIVE) && records[i].type == type) return &records[i];
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(Opponent, TheCheckedListSpawnRefusesATypeWithoutARoutine)
{
    // Entry 25 names type 200, whose table-E slot is the empty routine: the
    // checked spawn makes nothing and says so once; the plain spawn is
    // unchanged; with a routine in the slot the checked spawn spawns.
    SetEffectType(1, 25, SLAM_TYPE);
    EXPECT_EQ(SpawnCheckedMapListEffect(enemy, 25, 0, 4), -1);
    EXPECT_EQ(SpawnCheckedMapListEffect(enemy, 25, 0, 4), -1);
    EXPECT_TRUE(Lines("spawn").empty());
    EXPECT_EQ(Lines("listtype"), std::vector<std::string>{"0 listtype 200 entry 25 empty by e1"});

    EXPECT_EQ(SpawnMapListEffect(enemy, 25, 0, 4), SLAM_TYPE);
    KitSetLiveRoutine(1, SLAM_TYPE, Still);
    EXPECT_EQ(SpawnCheckedMapListEffect(enemy, 25, 0, 4), SLAM_TYPE);
    EXPECT_EQ(Lines("spawn", "type 200").size(), 2u);
    EXPECT_EQ(Lines("listtype").size(), 1u);
}

TEST_F(Opponent, AStoppedOpponentOnlyFallsAndLands)
{
    // A status 0x40 makes M 0: the slam about to spawn on frame 7 neither
    // advances nor spawns and nothing is decided, but the gravity word is
    // 0x7FFF and the fall and the landing run.
    ListType(25, SLAM_TYPE);
    InBlow(0, 3, 6);
    enemy->y = 10 << 12;
    enemy->flags |= OBJ_AIRBORNE;
    EnemyCombatRecords[1].status = 0x40;
    Run(VolleyThrowerEnemy);
    EXPECT_EQ(enemy->frame, 6);
    EXPECT_EQ(enemy->gravity, 0x7FFF);
    EXPECT_EQ(enemy->vy, 127 - 0x7FFF);   // (g >> 8) - g from rest
    EXPECT_EQ(enemy->y, (10 << 12) + 127 - 0x7FFF);
    EXPECT_TRUE(Draws() == 0);
    Run(VolleyThrowerEnemy, 2);
    EXPECT_FALSE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_EQ(enemy->y, 0);
    EXPECT_TRUE(Lines("spawn").empty());
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
}

TEST_F(Opponent, StatusTenEndsTheAttackBeforeItsSpawn)
{
    ListType(25, SLAM_TYPE);
    InBlow(0, 3, 6);
    EnemyCombatRecords[1].status = 0x10;
    GameRandomState = Next(95);   // the decision that follows strafes
    Run(VolleyThrowerEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_TRUE(Lines("spawn", "type 200").empty());
}

TEST_F(Opponent, AWallInAnApproachTurnsTheOpponent)
{
    // On the wall tile, approaching a quarry 100 units on: the block
    // reaction leaves a turn of one frame, decided again a frame later.
    member->x = enemy->x = (WALL_X + 100) << 12;
    enemy->z = (WALL_Z + 100) << 12;
    member->z = (WALL_Z + 500) << 12;
    Settle();
    enemy->aiState = 2, enemy->aiTimer = 20, enemy->state = 100;
    Run(VolleyThrowerEnemy);
    EXPECT_EQ(enemy->aiState, 1);
    EXPECT_EQ(enemy->aiTimer, 1);
    EXPECT_EQ(enemy->work92, 0);
}

TEST_F(Opponent, TheVolleyThrowerSlamsOnFramesSevenAndTwentyTwo)
{
    ListType(25, SLAM_TYPE);
    UseFrames(30);
    InBlow(0, 3, 0);
    enemy->work92 = 0x12000;
    std::vector<int> frames;
    for (int i = 0; i < 30 && (enemy->flags & OBJ_ACTING); i++) {
        size_t before = Lines("spawn", "row 0 column 4").size();
        GameRandomState = Next(95);   // the decision after the end attacks not
        Run(VolleyThrowerEnemy);
        if (Lines("spawn", "row 0 column 4").size() > before) frames.push_back(enemy->frame);
        EXPECT_EQ(enemy->work92, 0);
    }
    EXPECT_EQ(frames, (std::vector<int>{7, 22}));
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);   // cleared as the animation ended
}

TEST_F(Opponent, TheVolleyThrowersLaunchesInheritTheirWords)
{
    Kind(0).points[0][0] = 5, Kind(0).points[0][1] = 6, Kind(0).points[0][2] = 7;
    Kind(0).points[2][0] = 3, Kind(0).points[2][1] = 9, Kind(0).points[2][2] = -2;
    ListType(11, LOB_TYPE);
    ListType(16, THROW_TYPES), ListType(12, THROW_TYPES + 1), ListType(17, THROW_TYPES + 2);

    // Attack 1: on the animation's end the lob takes kind point 2 as its
    // speed and gravity 2; the thrower keeps its own and waits 40 frames.
    InBlow(1, 5, 11);
    enemy->state = 1;
    Run(VolleyThrowerEnemy);
    const ObjectRecord *lob = Spawned(1, LOB_TYPE);
    ASSERT_TRUE(lob);
    EXPECT_EQ(lob->vx, 3 * 4096);
    EXPECT_EQ(lob->vy, 9 * 4096);
    EXPECT_EQ(lob->vz, -2 * 4096);
    EXPECT_EQ(lob->gravity, 2);
    EXPECT_EQ(Lines("spawn", "row 255 column -1").size(), 1u);
    EXPECT_EQ(enemy->vx, 0);
    EXPECT_EQ(enemy->gravity, 0x7FFF);
    EXPECT_EQ(enemy->aiTimer, 40);
    Run(VolleyThrowerEnemy, 39);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    GameRandomState = Next(95);
    Run(VolleyThrowerEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);

    // Attack 2: the entry by rand % 3 (16, 12, 17), the work words at kind
    // point 0, which stay as set.
    for (int pick = 0; pick < 3; pick++) {
        SCOPED_TRACE(pick);
        InBlow(2, 4, 11);
        enemy->state = 1;
        GameRandomState = Next(pick);
        Run(VolleyThrowerEnemy);
        const ObjectRecord *thrown = Spawned(1, THROW_TYPES + pick);
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->work68, 5 * 4096);
        EXPECT_EQ(thrown->work72, 6 * 4096);
        EXPECT_EQ(thrown->work76, 7 * 4096);
        EXPECT_EQ(enemy->work72, 6 * 4096);
        EXPECT_EQ(enemy->aiTimer, 10);
    }
}

TEST_F(Opponent, TheLeapingThrowerSpringsAndStrikesEverySixteenFrames)
{
    // Member 100 units ahead, kept there and on the ground; its hit timer
    // counts down as the party update would.
    UseFrames(60);
    Face(0, 100, 0);
    Settle();
    InBlow(0, 3, 0);
    enemy->state = 2;
    enemy->work92 = 0x10000;
    std::vector<int> hits;
    for (int call = 1; call <= 30; call++) {
        size_t before = Damages();
        Run(LeapingThrowerEnemy);
        if (call == 5) {
            EXPECT_EQ(enemy->state, 1);
            EXPECT_EQ(enemy->work92, 15552);   // 65536 less a quarter, five times
        }
        if (call == 6) {
            // The spring: 0x3C000 along z and 0x32000 up, then one motion step.
            EXPECT_EQ(enemy->vz, 0x3C000 - (0x3C000 >> 8) - (0x3C000 >> 3));
            EXPECT_EQ(enemy->vy, 0x32000 + 127 - (0x32000 >> 8) - 0x7FFF);
            EXPECT_EQ(enemy->work92, 0);
            EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
        }
        if (Damages() > before) {
            hits.push_back(call);
            if (hits.size() == 1) {
                // Thrown: 30 x cos(0) along z, up at 0x18000, type 57 where it stood.
                EXPECT_EQ(member->vx, 0);
                EXPECT_EQ(member->vz, 30 * 4096);
                EXPECT_EQ(member->vy, 0x18000);
                const ObjectRecord *burst = Spawned(1, 57);
                ASSERT_TRUE(burst);
                EXPECT_EQ(burst->x, member->x);
                EXPECT_EQ(burst->z, member->z);
                EXPECT_EQ(member->hitTimer, 16);
            }
        }
        member->x = enemy->x, member->y = enemy->y, member->z = enemy->z + (100 << 12);
        member->vx = member->vy = member->vz = 0;
        member->flags &= ~(OBJ_AIRBORNE | OBJ_HIT);
        if (member->hitTimer) member->hitTimer--;
    }
    EXPECT_EQ(hits, (std::vector<int>{7, 23}));
}

TEST_F(Opponent, TheSpellBranchCastsOnItsFrameUnlessCancelled)
{
    // Draw 1 picks the second spell of a list of two (AND 1), draw 2 the
    // third of four (AND 3); the wait is the spell's byte 19 (5 here):
    // the glow at call 1, five calls of waiting, the cast animation set at
    // call 7 and the cast on its frame.
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        int16_t wait, draw, entry, castFrame;
    } cases[] = {
        {"swinging thrower", SwingingThrowerEnemy, 5, 1, 20, 13},
        {"leaping caster", Opponents::LeapingCasterEnemy, 6, 1, 26, 14},
        {"vanishing striker", VanishingStrikerEnemy, 9, 2, 21, 18},
    };
    for (const Case &c : cases) {
        for (bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cancel ? " cancelled" : ""));
            SetUp();
            UseFrames(24);
            Face(0, 600, 0);
            Settle();
            enemy->animation = c.wait;
            enemy->flags |= OPPONENT_SPELL_FLAGS;
            enemy->state = 3;
            ((uint8_t *)spells.Spell(0, c.entry))[19] = 5;
            GameRandomState = Next(c.draw);
            int castCall = 0;
            for (int call = 1; call <= 30 && !castCall; call++) {
                if (cancel && call == 10) {
                    // The decision that follows in the frame idles or approaches.
                    EnemyCombatRecords[1].status = 0x20;
                    GameRandomState = StateFor({{95, 100}, {99, 100}});
                }
                Run(c.routine);
                if (call == 1) {
                    EXPECT_EQ(Lines("spawn", "p2:").size(), 1u);
                    EXPECT_EQ(enemy->itemEntry, c.entry);
                    EXPECT_EQ(enemy->aiTimer, 5);
                }
                if (!Lines("spawn", "type 100").empty()) castCall = call;
                if (cancel && call == 10) {
                    EXPECT_FALSE(enemy->flags & MOVER_CASTING);
                    break;
                }
            }
            EXPECT_EQ(castCall, cancel ? 0 : 7 + c.castFrame);
        }
    }
}

TEST_F(Opponent, TheCueListsPlayEachCueOnItsFrame)
{
    // (ring update after the queue, sample, pitch); every cue at 6144.
    struct Case {
        const char *name;
        const SoundCue *list;
        std::vector<std::vector<int>> cues;
    } cases[] = {
        {"leaping call", LeapingCallCues, {{0, 18, 341}, {1, 63, 512}}},
        {"fan", LeapingFanCues, {{0, 38, 894}, {1, 19, 597}, {2, 31, 979}, {3, 35, 512}, {4, 35, 597}, {5, 35, 682}}},
        {"rising whoosh", RisingWhooshCues, {{0, 5, 512}, {1, 5, 810}, {2, 5, 1024}}},
        {"throw", ThrowCues, {{0, 32, 2898}, {5, 32, 2898}, {10, 32, 2898}, {15, 32, 2898}, {20, 32, 2898}}},
        {"short throw", ShortThrowCues, {{0, 32, 2898}, {5, 32, 2898}, {10, 32, 2898}, {15, 32, 2898}}},
        {"call",
         CallCues,
         {{0, 32, 512}, {1, 17, 1024}, {3, 17, 1194}, {5, 17, 1364}, {7, 17, 1449}, {9, 17, 1619}, {11, 17, 1789},
          {13, 17, 1959}, {15, 17, 2048}}},
        {"three rising", ThreeRisingCues, {{0, 21, 724}, {1, 21, 809}, {2, 21, 894}}},
        {"hover pulse", HoverPulseCues, {{0, 39, 1279}, {1, 39, 1364}, {2, 39, 1449}}},
        {"stream",
         StreamCues,
         {{0, 41, 256}, {4, 41, 245}, {8, 41, 256}, {12, 41, 404}, {16, 41, 341}, {20, 41, 298}, {24, 41, 202},
          {28, 41, 223}}},
        {"drop start", DropStartCues, {{0, 10, 1024}, {2, 10, 1194}, {4, 10, 1364}, {6, 10, 1449}}},
        {"drop landing",
         DropLandingCues,
         {{0, 10, 2048}, {2, 10, 1959}, {4, 11, 810}, {5, 49, 362}, {6, 49, 405}, {7, 32, 1619}, {9, 32, 1619},
          {11, 32, 1619}}},
        {"double", DoubleCues, {{0, 5, 810}, {1, 5, 894}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearSoundCueRing();
        QueueSoundCue(c.list, &enemy->x);
        std::vector<std::vector<int>> heard;
        for (int update = 0; update < 40; update++) {
            std::vector<std::string> before = Lines("cue");
            UpdateSoundCueRing();
            std::vector<std::string> after = Lines("cue");
            for (size_t i = before.size(); i < after.size(); i++) {
                int sample = 0, pitch = 0, volume = 0;
                sscanf(after[i].c_str(), "%*d cue %d pitch %d volume %d", &sample, &pitch, &volume);
                EXPECT_EQ(volume, 6144);
                heard.push_back({update, sample, pitch});
            }
        }
        EXPECT_EQ(heard, c.cues);
    }
}

TEST_F(Opponent, AOneHitSwingBlockedByAGuardTestsNoMore)
{
    // Swing B from frame 13 with the member guarding in front: the guard
    // takes it, 0x20 is set and no later frame tests again.
    UseFrames(20);
    Face(0, 100, 0);
    Settle();
    member->flags |= OBJ_GUARD;
    member->rotY = 2048;
    InBlow(1, 4, 12);
    Run(SwingingThrowerEnemy);
    EXPECT_TRUE(enemy->flags & MOVER_CHARGE_HIT);
    EXPECT_EQ(Damages(), 0u);
    member->flags &= ~OBJ_GUARD;
    for (int i = 0; i < 6; i++) {
        member->x = enemy->x, member->z = enemy->z + (100 << 12);
        Run(SwingingThrowerEnemy);
    }
    EXPECT_EQ(Damages(), 0u);
    enemy->aiTimer = 5;   // no decision after the end
    Run(SwingingThrowerEnemy);
    EXPECT_FALSE(enemy->flags & (OBJ_ACTING | MOVER_CHARGE_HIT));   // both cleared at the end
}

TEST_F(Opponent, TheLeapingCasterHoldsFrameSevenRisingAndStrikesNothingFallingPast)
{
    struct Case {
        const char *name;
        int32_t vy;
        int16_t frame;
        int16_t frameAfter;
        size_t damages;
    } cases[] = {
        {"rising past 7: held on 7, striking", 0x20000, 9, 7, 1},
        {"falling on 5: striking", -0x30000, 4, 5, 1},
        {"falling past 7: nothing", -0x30000, 9, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        UseFrames(20);
        Face(0, 60, 0);
        enemy->y = member->y = 50 << 12;
        InBlow(0, 3, c.frame);
        enemy->state = 0;
        enemy->vy = c.vy;
        enemy->flags |= OBJ_AIRBORNE;
        Run(Opponents::LeapingCasterEnemy);
        EXPECT_EQ(enemy->frame, c.frameAfter);
        EXPECT_EQ(Damages(), c.damages);
    }
}

TEST_F(Opponent, TheDropVanishesRisesAndLandsProtected)
{
    ListType(5, DROP_TYPE);
    UseFrames(30);
    InBlow(3, 8, 0);
    enemy->aiTimer = 2;
    enemy->scaleX = enemy->scaleZ = 4096;
    Run(VanishingStrikerEnemy);   // the lift: y speed 0x18000 less one motion step
    EXPECT_EQ(enemy->flags & 0x2001u, 0x2001u);
    EXPECT_EQ(enemy->gravity, 0);
    EXPECT_EQ(enemy->vy, 0x18000 - (0x18000 >> 8));
    EXPECT_EQ(SoundCueRing[0].list, DropStartCues);

    // A quarter less a frame: 3072, 2304, ... 33, then 25 falls under 32.
    static const int16_t scales[] = {3072, 2304, 1728, 1296, 972, 729, 547, 411, 309,
                                     232,  174,  131,  99,   75,  57,  43,  33};
    for (int16_t s : scales) {
        Run(VanishingStrikerEnemy);
        ASSERT_EQ(enemy->scaleX, s);
        ASSERT_EQ(enemy->scaleZ, s);
    }
    Run(VanishingStrikerEnemy);
    EXPECT_EQ(enemy->scaleX, 0);
    EXPECT_EQ(enemy->aiTimer, 1);
    EXPECT_EQ(enemy->gravity, 0x7FFF);
    EXPECT_EQ(enemy->y, (800 << 12) + 127 - 0x7FFF);   // 800 units over the ground, one step of the fall
    for (int i = 0; i < 200 && enemy->aiTimer == 1; i++) {
        EXPECT_TRUE(enemy->flags & OBJ_PROTECTED);
        Run(VanishingStrikerEnemy);
        if (enemy->aiTimer == 1) EXPECT_LE(enemy->frame, 12);
    }
    EXPECT_EQ(enemy->aiTimer, 0);
    EXPECT_FALSE(enemy->flags & OBJ_PROTECTED);
    EXPECT_EQ(Lines("spawn", "type 210").size(), 1u);
    EXPECT_EQ(SoundCueRing[1].list, DropLandingCues);
}

TEST_F(Opponent, AStatusEndingTheDropRestoresTheStriker)
{
    // Sub-state 2 in the air, half vanished and weightless: the scales
    // come back, the protection goes and the gravity is restored.
    InBlow(3, 8, 3);
    enemy->aiTimer = 2;
    enemy->y = 100 << 12;
    enemy->flags |= OBJ_AIRBORNE | OBJ_PROTECTED;
    enemy->gravity = 0;
    enemy->scaleX = enemy->scaleZ = 700;
    EnemyCombatRecords[1].status = 0x10;
    Run(VanishingStrikerEnemy);
    EXPECT_FALSE(enemy->flags & (OBJ_ACTING | OBJ_PROTECTED));
    EXPECT_EQ(enemy->scaleX, 4096);
    EXPECT_EQ(enemy->scaleZ, 4096);
    EXPECT_EQ(enemy->gravity, 0x7FFF);
    EXPECT_EQ(enemy->vy, 127 - 0x7FFF);
}

TEST_F(Opponent, TheHoveringCastersStreamSpawnsOnOddFramesThenMode2)
{
    SetEffectType(3, 7, STREAM_TYPE);
    UseFrames(8);
    InBlow(3, 6, 0);
    enemy->state = 1;
    enemy->flags |= OBJ_AIRBORNE;
    for (int i = 0; i < 8; i++) Run(HoveringCasterEnemy);
    std::vector<int> modes;
    for (const std::string &line : Lines("spawn", "type 222")) {
        int slot = 0;
        sscanf(line.c_str(), "%*d spawn p3:%d", &slot);
        modes.push_back(Pool3Records[slot].work20);
    }
    // Frames 1, 3, 5, 7, then 7 again as the end is seen, and the last.
    EXPECT_EQ(modes, (std::vector<int>{0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(SoundCueRing[0].list, StreamCues);
    EXPECT_EQ(enemy->aiTimer, 15);
    EXPECT_EQ(enemy->state, 0);
    EXPECT_NE(enemy->work20, 0);   // its own bob phase put back and grown
}
