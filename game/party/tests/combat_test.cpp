// Combat resolution, status effects, the status tick and level-up, worked
// by hand from the game generator's draws after seed 1:
//   41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464,
//   5705, 28145, 23281, 16827, 9961, 491, 2995, 11942, 4827, 5436,
//   32391, 14604, 3902, 153, ...
// Spawns are read from the spawn log.
#include "script_fixture.h"
#include "party/combat.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/frame.h"
#include "base/globals.h"
#include "party/item_scripts.h"
#include "base/objects.h"
#include "party/party_mirror.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/random.h"
#include "spawn_log.h"
#include "party/status.h"
#include "field/field_hud.h"
#include "base/pools.h"
#include <algorithm>
#include <string.h>
#include <vector>

namespace {

std::vector<int> Pool1() { return SpawnedTypes(1); }
int Pool3Count() { return (int)SpawnedTypes(3).size(); }

// Member 0: level 0, all attributes 0 but luck 8, maximum HP and MP 100,
// specialty 7, a weapon in slot 0 giving physical attack 120; enemy 0 of
// kind 0: level 50, HP 500, defence 40, luck 4, no elements or resistances.
class Combat : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        EnemyEntries = Put(Bytes(8 * ENEMY_ENTRY_SIZE));
        Kinds = (EnemyKindRecord *)Put(Bytes(4 * sizeof(EnemyKindRecord)));
        map->slots[(SLOT_ENEMY_ENTRIES - 0x10) / 4] = (uint32_t)(uintptr_t)EnemyEntries;
        map->slots[(SLOT_ENEMY_KINDS - 0x10) / 4] = (uint32_t)(uintptr_t)Kinds;
        Close();
        EnemyKindRecord &k = Kinds[0];
        strcpy(k.name, "Slime");
        k.level = 50, k.hp = 500, k.luck = 4;
        k.derived[1] = 40;
        EnemyEntries[ENEMY_ENTRY_DISPLAY] = 7;
        enemy.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        enemy.slot = 0;
        enemy.kind = 0;
        InitEnemyCombatRecord(&Enemy(), EnemyEntries, &k);

        block = MemberBlockRecord(0);
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        block->baseAttributes[6] = 8;
        block->combat.maxHp = block->combat.hp = 100;
        block->combat.maxMp = block->combat.mp = 100;
        block->combat.specialty = 7;
        block->combat.idleCountdown = 100;
        Weapon().present = 1;
        Weapon().triggerEvent = 99;
        Weapon().modifiers[8] = 120;
        block->equipment[EQUIP_WEAPON] = 0;
        PartySize = 1;
        PartyTakingPart = 0;
        FieldFrameCounter = 1;
        DebugMode = 1;
        TriggerGuard = 0;
        InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
        memset(FloatingNumbers, 0, sizeof FloatingNumbers);
        TargetDisplay = {};
        SeedGameRandom(1);
    }
    CombatRecord &Member() { return block->combat; }
    CombatRecord &Enemy() { return EnemyCombatRecords[0]; }
    ItemRecord &Weapon() { return block->items[0]; }

    uint8_t *EnemyEntries = nullptr;
    EnemyKindRecord *Kinds = nullptr;
    PartyMemberBlock *block = nullptr;
    ObjectRecord &member = PartyRecords[0];
    ObjectRecord &enemy = EnemyRecords[0];
};

// The state of the generator after n draws from seed 1.
uint32_t StateAfter(int n)
{
    uint32_t state = 1;
    for (int i = 0; i < n; i++) {
        state = state * 214013u + 2531011u;
    }
    return state;
}

}  // namespace

TEST_F(Combat, TargetCheckRefusesByBitsAndShowsTheRefusalOnlyForTheAttackersFaults)
{
    ObjectRecord stray = {};
    stray.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;          // a party object outside the party records
    ObjectRecord strayEnemy = {};
    strayEnemy.flags = OBJ_ACTIVE | OBJ_HITTABLE;       // an enemy outside the enemy records
    ObjectRecord scenery = {};
    scenery.flags = OBJ_ACTIVE;
    ObjectRecord idle = enemy;
    const struct {
        ObjectRecord *attacker, *target;
        int32_t bits;
        int refusals;
    } cases[] = {
        {&member, &enemy, 0, 0},
        {&enemy, &member, 0, 0},
        {&stray, &enemy, 0x02, 1},
        {&strayEnemy, &enemy, 0x04, 1},
        {&scenery, &enemy, 0x08, 1},
        {&member, &scenery, 0x80, 0},
        {&member, &stray, 0x20, 0},
        {&scenery, &strayEnemy, 0x08 | 0x40, 0},
    };
    for (const auto &c : cases) {
        ClearSpawnLog();
        EXPECT_EQ(TargetCheck(c.attacker, c.target), c.bits);
        EXPECT_EQ(Pool3Count(), c.refusals);
    }
    idle.flags &= ~OBJ_ACTIVE;
    EnemyRecords[1] = idle;
    EXPECT_EQ(TargetCheck(&EnemyRecords[1], &member), 0x01);
    EXPECT_EQ(TargetCheck(&member, &EnemyRecords[1]), 0x10);
    EXPECT_EQ(ResolveAttack(&member, &EnemyRecords[1]), 1);
    EXPECT_EQ(GameRandomState, 1u) << "a refused blow draws nothing";
}

TEST_F(Combat, ElementValuesNormaliseAndGiveTheBonusAndDominantElement)
{
    CombatRecord a = {}, t = {};
    const int16_t attacker[8] = {40, 10, 0, 30, 20, 0, 8, 0};
    const int16_t target[8] = {0, 5, 12, 0, 7, 9, 0, 0};
    memcpy(a.elements, attacker, sizeof attacker);
    memcpy(t.elements, target, sizeof target);
    // Normalised: attacker 30, 0, 0, 30, 20, 0, 8, 0; target 0, 5, 12, 0, 0, 2, 0, 0.
    // 30 against the opposite 5: +30; 30 against the opposite 12: +30;
    // 20 against its own 0 and opposite 2: +20; 8 alone: +2.
    EXPECT_EQ(ElementBonus(&a, &t), 82);
    const int16_t normalised[8] = {30, 0, 0, 30, 20, 0, 8, 0};
    EXPECT_EQ(memcmp(a.elements, normalised, sizeof normalised), 0);
    EXPECT_EQ(t.elements[4], 0);
    EXPECT_EQ(t.elements[5], 2);
    EXPECT_EQ(DominantElement(&a), 2) << "the first of two largest values";
    EXPECT_EQ(DominantElement(&t), 4);
    CombatRecord none = {};
    EXPECT_EQ(DominantElement(&none), 0);
    // The target's own element subtracts.
    CombatRecord same = {};
    same.elements[0] = 12;
    CombatRecord strike = {};
    strike.elements[0] = 4;
    EXPECT_EQ(ElementBonus(&strike, &same), -12);

    CombatRecord s = {};
    s.specialty = 2;
    s.elements[2] = 41;
    s.elements[3] = 9;
    ApplySpecialtyElement(&s);
    EXPECT_EQ(s.elements[2], 61);
    EXPECT_EQ(s.elements[3], 5);
}

TEST_F(Combat, BlowDamageFollowsSpreadsCriticalQuarterRuleAndMinimum)
{
    // Draws: attack spread 41 % 9 - 4 = 1 >> 2 = 0; defence spread
    // 18467 % 5 - 2 = 0; critical roll 6334 % 100 = 34.
    const struct {
        const char *what;
        int16_t critical, hp, defence;
        uint32_t resistance, effective, status;
        int damage;
        int16_t criticalSpawns;
    } cases[] = {
        // 120 - 40 = 80; + 120 / 6 - 40 / 32 = 99.
        {"plain", 0, 100, 40, 0, 0, 0, 99, 0},
        // Chance 30 misses 34; at HP 5 of 100 it is 35: defence halves to 20.
        {"critical chance 30", 30, 100, 40, 0, 0, 0, 99, 0},
        {"critical at a twentieth of HP", 30, 5, 40, 0, 0, 0, 100 + 20 - 1, 1},
        // Resisted by a mask the weapon does not pierce: 80 / 4 = 20 -> 39.
        {"quarter", 0, 100, 40, 0x100, 0, 0, 20 + 20 - 1, 0},
        {"quarter pierced", 0, 100, 40, 0x100, 0x100, 0, 99, 0},
        {"quarter at full force", 0, 100, 40, 0x100, 0, 0x8000000, 99, 0},
        {"mask outside the quarter rule", 0, 100, 40, 0x1, 0, 0, 99, 0},
        // 120 - 999 < 0: 0 + 20 - 31 < 0 deals 1.
        {"minimum", 0, 100, 999, 0, 0, 0, 1, 0},
    };
    for (const auto &c : cases) {
        SeedGameRandom(1);
        ClearSpawnLog();
        block->baseAttributes[7] = c.critical;
        Member().hp = c.hp;
        Member().status = c.status;
        Kinds[0].derived[1] = c.defence;
        InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
        Enemy().resistance = c.resistance;
        Weapon().effectiveMask = c.effective;
        enemy.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        EXPECT_EQ(ResolveAttack(&member, &enemy), 0) << c.what;
        EXPECT_EQ(Enemy().hp, 500 - c.damage) << c.what;
        EXPECT_EQ(Enemy().lastAmount, c.damage) << c.what;
        EXPECT_EQ(GameRandomState, StateAfter(3)) << c.what << ": three draws";
        int criticals = 0;
        for (int type : Pool1()) {
            criticals += type == POOL1_CRITICAL;
        }
        EXPECT_EQ(criticals, c.criticalSpawns) << c.what;
        EXPECT_EQ(member.stoodOn, &enemy) << c.what;
        EXPECT_EQ(enemy.stoodOn, &member) << c.what;
        EXPECT_EQ(enemy.contactBits, member.slot) << c.what;
    }
}

TEST_F(Combat, ElementsOfTheWeaponAndSpecialtyChangeTheBlow)
{
    const struct {
        const char *what;
        uint8_t specialty;
        int elementIndex;
        int16_t enemyElement;
        int damage, kind;
    } cases[] = {
        // Weapon element 0 = 40 against the enemy's opposite element 1: + 40.
        {"opposite", 7, 1, 10, 40 + 80 + 19, 2},
        // Against the enemy's own element 0: - 10.
        {"same", 7, 0, 10, -10 + 80 + 19, 2},
        // Against nothing: + 40 / 4.
        {"unopposed", 7, 0, 0, 10 + 80 + 19, 2},
        // Specialty 0 raises the member's element 0 to 60.
        {"specialty", 0, 1, 10, 60 + 80 + 19, 2},
    };
    for (const auto &c : cases) {
        SeedGameRandom(1);
        ClearSpawnLog();
        Member().specialty = c.specialty;
        Weapon().elementBonus[0] = 40;
        InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
        Kinds[0].elementBytes[0] = Kinds[0].elementBytes[1] = 0;
        Kinds[0].elementBytes[c.elementIndex] = (uint8_t)c.enemyElement;
        ResolveAttack(&member, &enemy);
        EXPECT_EQ(Enemy().hp, 500 - c.damage) << c.what;
        EXPECT_EQ(Enemy().lastAmountKind, c.kind) << c.what;
        const FloatingNumber *shown = nullptr;
        for (const FloatingNumber &n : FloatingNumbers) {
            shown = n.countdown && n.value == c.damage ? &n : shown;
        }
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(shown->colour, c.kind) << c.what;
    }
}

TEST_F(Combat, KillsCountOnceAndDeathEffectsFollowTheResistanceMask)
{
    const struct {
        uint32_t resistance;
        int effect;   // 0: none
    } cases[] = {
        {0x800, 84}, {0x80000, 83}, {0x200000, 82}, {0x1000, 81}, {0x1, 0}, {0x80000800, 0}, {0x4000800, 84},
    };
    Weapon().effectiveMask = 0xFFFFFFFF;   // no quarter rule
    for (const auto &c : cases) {
        SeedGameRandom(1);
        ClearSpawnLog();
        InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
        Enemy().hp = 99;
        Enemy().resistance = c.resistance;
        enemy.flags = OBJ_ACTIVE | OBJ_HITTABLE;
        Member().kills = 0;
        ResolveAttack(&member, &enemy);
        EXPECT_EQ(Enemy().hp, 0);
        EXPECT_TRUE(enemy.flags & OBJ_KNOCKED_OUT);
        EXPECT_TRUE(Enemy().status & STATUS_DEAD);
        EXPECT_EQ(Member().kills, 1u);
        std::vector<int> spawned = Pool1();
        int deaths = 0;
        for (int type : spawned) {
            deaths += type >= 81 && type <= 84;
            if (type >= 81 && type <= 84) {
                EXPECT_EQ(type, c.effect) << std::hex << c.resistance;
            }
        }
        EXPECT_EQ(deaths, c.effect ? 1 : 0) << std::hex << c.resistance;
        EXPECT_EQ(std::count(spawned.begin(), spawned.end(), (int)POOL1_HIT_REACTION), 0);
        // Hit again once dead: HP stays 0, no second death effect.
        ClearSpawnLog();
        ResolveAttack(&member, &enemy);
        EXPECT_EQ(Enemy().hp, 0);
        for (int type : Pool1()) {
            EXPECT_FALSE(type >= 81 && type <= 84);
        }
    }
    Member().kills = 0xFFFFFFFF;
    Enemy().hp = 10;
    enemy.flags &= ~OBJ_KNOCKED_OUT;
    ResolveAttack(&member, &enemy);
    EXPECT_EQ(Member().kills, 0xFFFFFFFFu) << "the count stops at its top";
}

TEST_F(Combat, ABlowGivesExperienceAndASurvivingTargetReacts)
{
    Member().experienceLevel = 10;
    // (50 - 10) >> 5 = 1, + 1.
    ResolveAttack(&member, &enemy);
    EXPECT_EQ(Member().experience, 2u);
    std::vector<int> spawned = Pool1();
    ASSERT_EQ(std::count(spawned.begin(), spawned.end(), (int)POOL1_HIT_REACTION), 1);
    EXPECT_EQ(enemy.animation, 0) << "the words the reaction reads are restored";
    // A target below the attacker's level still gives 1.
    Member().experienceLevel = 90;
    ResolveAttack(&member, &enemy);
    EXPECT_EQ(Member().experience, 3u);
    EXPECT_EQ(TargetDisplay.countdown, 0) << "no target display outside debug mode";
    DebugMode = 0;
    ResolveAttack(&member, &enemy);
    EXPECT_STREQ(TargetDisplay.name, "Slime");
    EXPECT_EQ(TargetDisplay.hp, Enemy().hp);
    EXPECT_EQ(TargetDisplay.countdown, 255);
    // An enemy whose control word holds 0xA in bits 8-11 runs the script of
    // its high half; another nibble does not.
    int runs = EventScriptRuns;
    enemy.kind = 0x00050B00;
    ResolveAttack(&member, &enemy);
    EXPECT_EQ(EventScriptRuns, runs);
    enemy.kind = 0x00050A00;
    ResolveAttack(&member, &enemy);
    EXPECT_EQ(EventScriptRuns, runs + 1);
    EXPECT_EQ(LastEventScript, 5);
}

TEST_F(Combat, TheTargetDisplayJoinsNameParts)
{
    CombatRecord r = {};
    memcpy(r.name, "Big\0Bad\0\0\0\0\0\0\0\0X", 16);
    ShowTargetDisplay(&r);
    EXPECT_STREQ(TargetDisplay.name, "Big Bad");
    memcpy(r.name, "Big\0Bad\0\0\0\0\0\0\0Y\0", 16);
    ShowTargetDisplay(&r);
    EXPECT_STREQ(TargetDisplay.name, "Big Bad       Y");
}

TEST_F(Combat, AnEnemysBlowHurtsTheMemberAndRaisesItsEvents)
{
    Kinds[0].derived[0] = 60;   // enemy attack
    InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
    // Enemy spread (41 % 5 - 2) >> 2 = -1: 59; member defence 0 and spread
    // (18467 % 9 - 4) >> 2 = 1; critical 34 against 0.  59 - 1 = 58; + 60 / 6 - 0 = 68.
    ResolveAttack(&enemy, &member);
    EXPECT_EQ(Member().hp, 100 - 68);
    EXPECT_EQ(Member().experience, 0u);
    EXPECT_EQ(Member().lastAmount, 68);
}

TEST_F(Combat, ResistanceRollsDrawFourNumbersInOrder)
{
    // a = 41 % (8 / 2 + 1) = 1; b = 18467 % (P / 2 + 1); c = 6334 % (4 / 2 + 1) = 1;
    // d = 26500 % (Q / 2 + 1).  Resists when Q / 2 + d + c >= P / 2 + a + b.
    const struct {
        int16_t P, Q;
        int resists;
    } cases[] = {
        // b = 18467 % 6 = 5, d = 0: 0 + 0 + 1 >= 5 + 1 + 5?  No.
        {10, 0, 0},
        // b = 0, d = 26500 % 6 = 4: 5 + 4 + 1 >= 0 + 1 + 0.
        {0, 10, 1},
        // b = 18467 % 6 = 5, d = 26500 % 6 = 4: 5 + 4 + 1 >= 5 + 1 + 5?  No.
        {10, 10, 0},
        // b = 18467 % 5 = 2, d = 26500 % 6 = 4: 10 >= 4 + 1 + 2.
        {8, 10, 1},
    };
    for (const auto &c : cases) {
        CombatRecord a = {}, t = {};
        a.attributes[6] = 8;
        t.attributes[6] = 4;
        a.derived[2] = a.derived[6] = c.P;
        t.derived[3] = t.derived[7] = c.Q;
        for (int magic = 0; magic < 2; magic++) {
            SeedGameRandom(1);
            ClearSpawnLog();
            int32_t r = magic ? ResistRollMagic(&member, &enemy, &a, &t) : ResistRollPhysical(&member, &enemy, &a, &t);
            EXPECT_EQ(r, c.resists) << c.P << " " << c.Q;
            EXPECT_EQ(GameRandomState, StateAfter(4));
            EXPECT_EQ(Pool1(), c.resists ? std::vector<int>{POOL1_RESISTED} : std::vector<int>{});
        }
    }
}

TEST_F(Combat, SpellHitsAddPowerUnlessTheTargetHasTheElement)
{
    // No spell record in the field data: element 0, power 0.  Magic attack
    // 0 + spread 41 % 9 - 4 >> 2 = 0; magic defence 30 + (18467 % 5 - 2) >> 2 = 30;
    // the magic roll (P 0 against Q 0): a = 6334 % 5 = 4, b = 0, c = 19169 % 3 = 2,
    // d = 0: 2 >= 4?  No, so defence halves to 15.  0 - 15 < 0: o = 0; - 30 / 32 = 0 -> 1.
    Kinds[0].derived[5] = 30;
    InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
    EXPECT_EQ(ResolveSpellAttack(&member, &enemy, 1, 2, 0), 0);
    EXPECT_EQ(Enemy().hp, 499);
    EXPECT_EQ(member.itemTable, 1);
    EXPECT_EQ(member.itemEntry, 2);
    EXPECT_EQ(GameRandomState, StateAfter(6));
    // Magic attack 200 (a staff): 200 - 15 = 185, - 0 = 185.
    SeedGameRandom(1);
    Weapon().modifiers[12] = 200;
    EXPECT_EQ(ResolveSpellAttack(&member, &enemy, 1, 2, 0), 0);
    EXPECT_EQ(Enemy().hp, 499 - 185);
    // A shielded target refuses.
    Enemy().status |= 0x100000;
    ClearSpawnLog();
    EXPECT_EQ(ResolveSpellAttack(&member, &enemy, 1, 2, 0), 1);
    EXPECT_EQ(Enemy().hp, 499 - 185);
    EXPECT_EQ(Pool3Count(), 1);
}

TEST_F(Combat, DamageByPercentHurtsOnceWhileTheHitTimerRuns)
{
    Member().maxHp = 250;
    Member().hp = 250;
    member.hitTimer = 0;
    DamageMemberByPercent(&member, 2, 0);
    EXPECT_EQ(Member().hp, 245);
    EXPECT_EQ(member.hitTimer, 16);
    EXPECT_EQ(DamageMemberByPercent(&member, 2, 0), 0);
    EXPECT_EQ(Member().hp, 245);
    member.hitTimer = 0;
    Member().hp = 3;
    DamageMemberByPercent(&member, 2, 0);
    EXPECT_EQ(Member().hp, 0);
    EXPECT_TRUE(member.flags & OBJ_KNOCKED_OUT);
}

TEST_F(Combat, MemberEffectsHealWithinTheMaximumAndCure)
{
    PartyRecords[1].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    CombatRecord &friendRecord = MemberBlockRecord(1)->combat;
    friendRecord.maxHp = 100;
    friendRecord.hp = 50;
    friendRecord.maxMp = 20;
    friendRecord.mp = 5;
    block->baseAttributes[3] = 40;
    RecomputeMemberRecord(&member, 0, 0);
    // 41 % 27 + 40 / 4 + 4 = 28.
    EXPECT_EQ(MemberEffectTable[0](&member, &PartyRecords[1]), 0);
    EXPECT_EQ(friendRecord.hp, 78);
    // 18467 % 27 = 26: + 10 + 4 = 40, capped at 20.
    MemberEffectTable[1](&member, &PartyRecords[1]);
    EXPECT_EQ(friendRecord.mp, 20);
    friendRecord.status = 0x117;
    friendRecord.timerBit0 = 9;
    friendRecord.statusTimers[7] = 9;
    friendRecord.statusTimers[13] = 9;
    friendRecord.statusTimers[9] = 9;
    for (int e = 2; e < MEMBER_EFFECTS; e++) {
        MemberEffectTable[e](&member, &PartyRecords[1]);
    }
    EXPECT_EQ(friendRecord.status, 0u);
    EXPECT_EQ(friendRecord.timerBit0, 0);
    EXPECT_EQ(friendRecord.statusTimers[7], 0);
    EXPECT_EQ(friendRecord.statusTimers[13], 0);
    EXPECT_EQ(friendRecord.statusTimers[9], 9) << "bit 0x10's timer keeps running";
}

// --- Status effects ----------------------------------------------------------------------------------

TEST_F(Combat, AStatusAppliedTwiceKeepsTheLongerTimerAndShowsItsVisualOnce)
{
    // Effect 7 (bit 0x4): physical roll, duration P / 4 + 36.  Physical
    // effect power P from the weapon; the enemy has no power to resist
    // (it wins only with 26500 % 1 + 6334 % 3 >= P / 2 + ...).
    const struct {
        int16_t power;
        uint16_t timer;
        int visuals;
    } steps[] = {{200, 86, 1}, {40, 86, 0}, {400, 136, 0}};
    for (const auto &step : steps) {
        ClearSpawnLog();
        Weapon().modifiers[10] = step.power;
        EXPECT_EQ(StatusEffectTable[7](&member, &enemy, 0), 0u);
        EXPECT_TRUE(Enemy().status & 0x4);
        EXPECT_EQ(Enemy().statusTimers[7], step.timer);
        EXPECT_EQ(Pool3Count(), step.visuals) << step.power;
        std::vector<int> spawned = Pool1();
        EXPECT_EQ(std::count(spawned.begin(), spawned.end(), 58), step.visuals) << step.power;
    }
    EXPECT_EQ(StatusSpeed(20, Enemy().status), 10);
}

TEST_F(Combat, StatusesAreRefusedByMasksShieldsAndRolls)
{
    Weapon().modifiers[10] = Weapon().modifiers[14] = 200;   // P and E: no roll resists
    const struct {
        const char *what;
        int effect;
        uint32_t resistance, status, flags;
        uint32_t result;
        int resistedMarkers;
    } cases[] = {
        {"mask", 7, 0x100, 0, 0, 1, 1},
        {"mask of another effect", 9, 0x100, 0, 0, 0, 0},
        {"negative mask refuses effect 20", 20, 0x80000000, 0, 0, 1, 1},
        {"shielded", 7, 0, 0x100000, 0, 1, 0},
        {"protected map object", 15, 0, 0, OBJ_MAP_OBJECT, 1, 0},
        {"no mask", 15, 0xFFFFFFFF, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        ClearSpawnLog();
        InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
        Enemy().resistance = c.resistance;
        Enemy().status = c.status;
        enemy.flags = OBJ_ACTIVE | OBJ_HITTABLE | c.flags;
        EXPECT_EQ(StatusEffectTable[c.effect](&member, &enemy, 0), c.result) << c.what;
        std::vector<int> spawned = Pool1();
        EXPECT_EQ(std::count(spawned.begin(), spawned.end(), (int)POOL1_RESISTED), c.resistedMarkers) << c.what;
        if (c.result) {
            EXPECT_EQ(Enemy().status, c.status) << c.what;
        }
    }
    // A target that wins the magic roll: effect 8 (E 200) against magic resistance
    // 600: 300 + d + c >= 100 + a + b always.
    InitEnemyCombatRecord(&Enemy(), EnemyEntries, &Kinds[0]);
    Kinds[0].derived[7] = 600;
    ClearSpawnLog();
    EXPECT_EQ(StatusEffectTable[8](&member, &enemy, 0), 1u);
    EXPECT_EQ(Enemy().status & 0x8, 0u);
    EXPECT_EQ(Pool1(), std::vector<int>{POOL1_RESISTED});
}

TEST_F(Combat, BoostsWeakeningAndCures)
{
    // Kinds 3-6: amount = item power (0 without a spell record) + attribute 5 / 24, set only
    // when the timer rises; duration M / 8 + 40.
    block->baseAttributes[5] = 48;
    Weapon().modifiers[12] = 80;          // magic attack 80 + (0 + 48) / 4 = 92: duration 51
    EXPECT_EQ(StatusEffectTable[4](&member, &member, 0), 0u);
    EXPECT_EQ(Member().statusTimers[4], 51);
    EXPECT_EQ(Member().boost[1], 2);
    block->baseAttributes[5] = 240;       // 10 now, but a shorter duration (magic attack 60 + 0)
    Weapon().modifiers[12] = 0;
    EXPECT_EQ(StatusEffectTable[4](&member, &member, 0), 0u);
    EXPECT_EQ(Member().statusTimers[4], 51);
    EXPECT_EQ(Member().boost[1], 2);
    // Weakening grows to 3 with a visual each time, then stays.
    Weapon().modifiers[10] = 200;
    for (int i = 1; i <= 4; i++) {
        ClearSpawnLog();
        EXPECT_EQ(StatusEffectTable[32](&member, &enemy, 0), 0u);
        EXPECT_EQ(Enemy().weakening, i < 3 ? i : 3);
        EXPECT_EQ(Pool3Count(), i <= 3 ? 1 : 0);
    }
    // Dispel clears the level bits and their slots; cures their bits and timers.
    Enemy().status = 0xFFFFF;
    for (int slot = 7; slot <= 24; slot++) {
        Enemy().statusTimers[slot] = 5;
    }
    Enemy().timerBit0 = Enemy().timerBit1 = 5;
    EXPECT_EQ(StatusEffectTable[29](&member, &enemy, 0), 0u);
    EXPECT_EQ(Enemy().status, 0x3FFu);
    EXPECT_EQ(Enemy().statusTimers[15], 0);
    EXPECT_EQ(Enemy().statusTimers[24], 0);
    EXPECT_EQ(Enemy().statusTimers[14], 5);
    EXPECT_EQ(StatusEffectTable[41](&member, &enemy, 0), 0u);
    EXPECT_EQ(Enemy().status, 0x80u);
    for (int slot : {7, 8, 9, 10, 11, 13, 14}) {
        EXPECT_EQ(Enemy().statusTimers[slot], 0) << slot;
    }
    EXPECT_EQ(Enemy().statusTimers[12], 5);
    EXPECT_EQ(Enemy().timerBit0 + Enemy().timerBit1, 0);
    EXPECT_EQ(StatusEffectTable[42](&member, &enemy, 0), 0u);
    EXPECT_EQ(Enemy().weakening, 0);
}

TEST_F(Combat, HealsReviveAndInstantKill)
{
    block->baseAttributes[2] = 80;
    PartyRecords[1].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    PartyRecords[2].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_KNOCKED_OUT;
    CombatRecord &other = MemberBlockRecord(1)->combat;
    other.maxHp = 100;
    other.hp = 10;
    // Heal: 0 + 80 / 8.
    EXPECT_EQ(StatusEffectTable[43](&member, &PartyRecords[1], 0), 0u);
    EXPECT_EQ(other.hp, 20);
    EXPECT_EQ(other.lastAmount, 10);
    // Shared heal: 80 / 4 over members 0 and 1 (2 is down, 3 inactive).
    PartyRecords[3].flags = 0;
    EXPECT_EQ(StatusEffectTable[44](&member, &PartyRecords[1], 0), 0u);
    EXPECT_EQ(other.hp, 30);
    // A pinned member (on its way out) is neither dead nor hidden: 20 / 3.
    PartyRecords[3].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_PINNED;
    EXPECT_EQ(StatusEffectTable[44](&member, &PartyRecords[1], 0), 0u);
    EXPECT_EQ(other.hp, 36);
    // Nobody counted (all dead): no healing.
    for (ObjectRecord &m : PartyRecords) {
        m.flags |= OBJ_KNOCKED_OUT;
    }
    EXPECT_EQ(StatusEffectTable[44](&member, &PartyRecords[1], 0), 0u);
    EXPECT_EQ(other.hp, 36);
    for (ObjectRecord &m : PartyRecords) {
        m.flags &= ~(OBJ_KNOCKED_OUT | OBJ_PINNED);
    }
    PartyRecords[2].flags |= OBJ_KNOCKED_OUT;
    // Full heal and revive.
    other.status = 0;
    other.hp = 1;
    EXPECT_EQ(StatusEffectTable[45](&member, &PartyRecords[1], 0), 0u);
    EXPECT_EQ(other.hp, 100);
    EXPECT_EQ(other.lastAmount, 99);
    ObjectRecord &fallen = PartyRecords[2];
    fallen.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_KNOCKED_OUT | 0x86;
    fallen.animation = 7;
    CombatRecord &fallenRecord = MemberBlockRecord(2)->combat;
    fallenRecord.maxHp = 60;
    fallenRecord.status = STATUS_DEAD;
    EXPECT_EQ(StatusEffectTable[46](&member, &fallen, 0), 0u);
    EXPECT_EQ(fallenRecord.hp, 60);
    EXPECT_EQ(fallenRecord.status, 0u);
    EXPECT_EQ(fallen.flags, OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_ANIMATION_LOOPS);
    EXPECT_EQ(fallen.animation, 0);
    // Instant kill: the enemy loses both rolls against a strong caster.
    Weapon().modifiers[10] = Weapon().modifiers[14] = 400;
    EXPECT_EQ(StatusEffectTable[47](&member, &enemy, 0), 0u);
    EXPECT_EQ(Enemy().hp, 0);
    EXPECT_TRUE(enemy.flags & OBJ_KNOCKED_OUT);
}

TEST_F(Combat, ABlowsTriggerScriptSlowsItsBearer)
{
    // The weapon's trigger (event 3, after the blow) selects member TEMP[5] = 0 and
    // applies effect 7 to it: three draws for the blow, then four for the roll.
    static const uint8_t script[] = {16, 0, 5, 18, 7, 255};
    memcpy((uint8_t *)&Weapon() + 0x8C, script, sizeof script);
    Weapon().triggerScript = 0x8C;
    Weapon().triggerEvent = 3;
    Weapon().modifiers[10] = 200;
    TempBlock[5] = 0;
    ResolveAttack(&member, &enemy);
    EXPECT_EQ(Enemy().hp, 500 - 99);
    EXPECT_EQ(GameRandomState, StateAfter(7));
    EXPECT_TRUE(Member().status & 0x4);
    EXPECT_EQ(Member().statusTimers[7], 200 / 4 + 36);
    EXPECT_EQ(StatusSpeed(ClassSpeeds[0], Member().status), 9);
}

// --- The status tick -----------------------------------------------------------------------------------

TEST_F(Combat, TheTickRunsDamageOverTimeTimersAndExhaustion)
{
    CombatRecord &r = Enemy();
    r.maxHp = 10;
    r.hp = 10;
    r.maxMp = r.mp = 50;
    r.status = 0x1;
    r.timerBit0 = 2;
    r.statusTimers[9] = 2;
    r.status |= 0x10;
    r.statusTimers[30] = 3;
    r.hpPerTick = 4;
    // Frame 30: 1 HP (3 % of 10 is 0), timer 0xE0 to 1.
    FieldFrameCounter = 30;
    UpdateCombatStatus(&enemy);
    EXPECT_EQ(r.hp, 9);
    EXPECT_EQ(r.timerBit0, 1);
    EXPECT_EQ(enemy.hitTimer, 8);
    EXPECT_EQ(enemy.spawnParam2, 7) << "the enemy entry's display byte";
    // Frame 40: slots count; slot 9 (bit 0x10) 1, slot 30 gains 4 HP, capped at 10.
    FieldFrameCounter = 40;
    UpdateCombatStatus(&enemy);
    EXPECT_EQ(r.statusTimers[9], 1);
    EXPECT_EQ(r.hp, 10);
    // Frame 60: both: 1 HP and the bit timer ends; slot 9 ends and clears 0x10.
    FieldFrameCounter = 60;
    UpdateCombatStatus(&enemy);
    EXPECT_EQ(r.status & 0x11, 0u);
    EXPECT_EQ(r.statusTimers[9], 0);
    EXPECT_EQ(r.hp, 10);
    // Running out of MP: bit 0x80 and slot 12 at least 12, visual once.
    r.mp = 0;
    FieldFrameCounter = 1;
    ClearSpawnLog();
    UpdateCombatStatus(&enemy);
    UpdateCombatStatus(&enemy);
    EXPECT_TRUE(r.status & 0x80);
    EXPECT_EQ(r.statusTimers[12], 12);
    EXPECT_EQ(Pool3Count(), 1);
    EXPECT_EQ(Pool1(), std::vector<int>{70});
    // Slot 12 runs out after 12 counts; then it may start again.
    for (int i = 1; i <= 12; i++) {
        FieldFrameCounter = 20 * i + 600;
        r.mp = 1;
        UpdateCombatStatus(&enemy);
    }
    EXPECT_EQ(r.status & 0x80, 0u);
    // Death at 0 HP; a dead record no longer ticks.
    r.hp = 0;
    FieldFrameCounter = 1;
    UpdateCombatStatus(&enemy);
    EXPECT_TRUE(enemy.flags & OBJ_KNOCKED_OUT);
    EXPECT_TRUE(r.status & STATUS_DEAD);
    r.mp = 0;
    UpdateCombatStatus(&enemy);
    EXPECT_EQ(r.statusTimers[12], 0);
}

// Effect 33 (regeneration, bit 0x1000000 in slot 33, M / 4 + 30 counts):
// 20 HP a count while it runs; the last count clears the bit, so that a
// later cast sets it again with its visual.
TEST_F(Combat, RegenerationEndsWithItsTimerAndCanBeCastAgain)
{
    CombatRecord &r = Enemy();
    EXPECT_EQ(StatusEffectTable[33](&member, &enemy, 0), 0u);
    EXPECT_TRUE(r.status & 0x1000000);
    EXPECT_EQ(r.statusTimers[33], 30) << "magic attack 0";
    EXPECT_EQ(Pool3Count(), 1) << "its visual";
    r.maxHp = 500;
    r.hp = 100;
    r.statusTimers[33] = 2;
    FieldFrameCounter = 20;
    UpdateCombatStatus(&enemy);
    EXPECT_EQ(r.hp, 120);
    EXPECT_TRUE(r.status & 0x1000000);
    FieldFrameCounter = 40;
    UpdateCombatStatus(&enemy);
    EXPECT_EQ(r.hp, 120) << "the last count gives nothing";
    EXPECT_EQ(r.statusTimers[33], 0);
    EXPECT_EQ(r.status & 0x1000000, 0u) << "ended with its timer";
    ClearSpawnLog();
    EXPECT_EQ(StatusEffectTable[33](&member, &enemy, 0), 0u);
    EXPECT_TRUE(r.status & 0x1000000);
    EXPECT_EQ(r.statusTimers[33], 30);
    EXPECT_EQ(Pool3Count(), 1) << "cast again, its visual starts";
}

TEST_F(Combat, AnIdleMemberRegeneratesAndAStunnedOneShowsIt)
{
    block->displayByte = 3;
    block->baseAttributes[4] = 130;      // attribute 4: (130 + 63) / 64 = 3 HP
    RecomputeMemberRecord(&member, 0, 0);
    Member().hp = 50;
    Member().idleCountdown = 1;
    UpdateCombatStatus(&member);
    EXPECT_EQ(Member().hp, 50);
    EXPECT_EQ(member.spawnParam2, 3);
    Member().idleCountdown = 0;
    UpdateCombatStatus(&member);
    EXPECT_EQ(Member().hp, 53);
    EXPECT_EQ(Member().idleCountdown, 40);
    Member().status |= 0x100;
    UpdateCombatStatus(&member);
    EXPECT_EQ(member.spawnParam2, 255);
}

// --- Level-up ----------------------------------------------------------------------------------------------

TEST_F(Combat, LevelUpWorkedByHand)
{
    // Class 0, growth 0 but growth 4 = 16, attributes 50, luck 10, level 1.
    for (int i = 0; i < 6; i++) {
        block->baseAttributes[i] = 50;
    }
    block->baseAttributes[6] = 10;
    block->growth[4] = 16;
    Member().level = 1;
    Member().experience = 100;   // needs 48: the surplus is lost
    // g_i = draw % (growth_i / 8 + 1) + draw % 1 + 1: g_4 = 26962 % 3 + 1 = 2, the rest 1.
    // Maximum HP + 9961 % 2 + 2 = 3; MP + 491 % 1 + 1 = 1.
    // Chances 65 (attributes 0, 3, 4) and 40 (1, 2, 5): 95, 42, 27, 36, 91, 4
    // grow attributes 2, 3 and 5 by 1.  Luck: 3902 % 100 = 2 <= 30: - 1.
    LevelUp(&member, block);
    EXPECT_EQ(Member().level, 2);
    EXPECT_EQ(Member().experienceLevel, 2);
    EXPECT_EQ(Member().experience, 0u);
    EXPECT_EQ(Member().maxHp, 103);
    EXPECT_EQ(Member().maxMp, 101);
    const int16_t grown[7] = {50, 50, 51, 51, 50, 51, 9};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(block->baseAttributes[i], grown[i]) << i;
    }
    EXPECT_EQ(GameRandomState, StateAfter(23));
    std::vector<int> spawned = Pool1();
    EXPECT_EQ(spawned, std::vector<int>{89});
    EXPECT_EQ(member.animation, 0);
    // Not enough for the next level (2 / 4 + 4 + 48 = 52): nothing happens.
    Member().experience = 51;
    LevelUp(&member, block);
    EXPECT_EQ(Member().level, 2);
    EXPECT_EQ(Member().experience, 51u);
}

TEST_F(Combat, LevelUpCapsAndTheTopLevel)
{
    Member().maxHp = 9998;
    Member().maxMp = 9999;
    block->baseAttributes[0] = 999;
    block->baseAttributes[6] = 200;
    block->growth[6] = 400;              // luck growth: every roll adds
    Member().experience = 9999;
    Member().experienceLevel = 9998;     // needs 2499 + 19996 + 48, at most 9999
    LevelUp(&member, block);
    EXPECT_EQ(Member().experienceLevel, 9999);
    EXPECT_EQ(Member().maxHp, 9999);
    EXPECT_EQ(Member().maxMp, 9999);
    EXPECT_LE(block->baseAttributes[0], 999);
    EXPECT_EQ(block->baseAttributes[6], 200);
    Member().experience = 50000;
    uint32_t state = GameRandomState;
    LevelUp(&member, block);
    EXPECT_EQ(Member().experience, 0u) << "the top level keeps no experience";
    EXPECT_EQ(Member().experienceLevel, 9999);
    EXPECT_EQ(GameRandomState, state);
}

TEST_F(Combat, LevelUpLearnsTheFirstSpellItsRollReachesWithinItsTier)
{
    // Spell rows 0-2 of the state block's item and spell table, 26 entries
    // each.  Attribute 1 stays below 8, so each tried entry draws once and
    // the roll is the learning bonus, growth 1 + attribute 1 / 8 = 10.  The
    // level-up itself draws 23 numbers.
    Bytes row(26 * sizeof(ItemSpellRecord));
    Table(0x9C, {row, row, row});
    Close();
    uint8_t *savedState[2] = {BlockChain[LEVEL_STATE], BlockChain[LEVEL_STATE + 1]};
    BlockChain[LEVEL_STATE] = base;
    BlockChain[LEVEL_STATE + 1] = base + used;
    const struct {
        uint8_t cls, school;
        int16_t level;                   // before the level-up
        std::vector<std::pair<int, int>> thresholds;   // entry, threshold of row `school` (others 0)
        uint32_t known, learned;         // mask bits before and after
        int draws;
    } cases[] = {
        {1, 0, 1, {{1, 11}, {2, 10}, {3, 10}}, 0, 0x4, 2},              // 11 is out of reach, 10 is not
        {1, 0, 1, {{1, 11}, {2, 10}, {3, 10}}, 0x4, 0xC, 2},            // a known spell is passed over undrawn
        {0, 0, 1, {{2, 1}}, 0, 0, 0},                                    // classes 0, 2, 4, 6 never learn
        {4, 0, 1, {{2, 1}}, 0, 0, 0},
        {1, 0, 1, {{5, 1}}, 0, 0, 0},                                    // tier 0 of school 0: entries 0-4
        {1, 0, 19, {{9, 1}}, 0, 0x200, 1},                               // level 20: tier 1, entries 0-9
        {1, 1, 1, {{4, 1}}, 0, 0x10, 1},                                 // school 1
        {3, 2, 1, {{3, 1}}, 0, 0, 0},                                    // school 2 tier 0: entries 0-2
        {3, 3, 1, {{0, 1}}, 0, 0, 0},                                    // no school 3: nothing
        {1, 0, 119, {{20, 1}}, 0, 0x100000, 1},                          // level 120: tier 4, entries 0-25
        {5, 0, 119, {{20, 1}}, 0, 0, 0},                                 // class 5 at 120 counts as 80: tier 3
        {5, 0, 119, {{19, 1}, {20, 1}}, 0, 0x80000, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << (int)c.cls << " school " << (int)c.school << " level "
                                        << c.level << " known " << c.known);
        for (int school = 0; school < 3; school++) {
            for (int e = 0; e < 26; e++) ItemSpellRecordAt(school, e)->learningThreshold = 0;
        }
        for (const auto &t : c.thresholds) {
            if (c.school < 3) ItemSpellRecordAt(c.school, t.first)->learningThreshold = (uint8_t)t.second;
        }
        for (int i = 0; i < 6; i++) block->baseAttributes[i] = i == 1 ? 0 : 50;
        Member().classByte = c.cls;
        block->spellSchool = c.school;
        Member().level = c.level;
        Member().experienceLevel = 0;
        Member().experience = 100;
        block->growth[1] = 10;
        memset(Member().spellMasks, 0, sizeof Member().spellMasks);
        Member().spellMasks[2 * (c.school & 3)] = c.known;
        SeedGameRandom(1);
        ClearSpawnLog();
        LevelUp(&member, block);
        ASSERT_EQ(Member().level, c.level + 1);
        EXPECT_EQ(Member().spellMasks[2 * (c.school & 3)], c.learned);
        EXPECT_EQ(GameRandomState, StateAfter(23 + c.draws));
        std::vector<int> spawned = Pool1();
        std::vector<int> expected = {89};
        if (c.learned != c.known) expected.insert(expected.begin(), 188);
        EXPECT_EQ(spawned, expected);
    }
    block->growth[1] = 0;
    BlockChain[LEVEL_STATE] = savedState[0];
    BlockChain[LEVEL_STATE + 1] = savedState[1];
}

TEST_F(Combat, OnMapTwoTheMembersBecomeTheEnemyKindsOfTheirNumbers)
{
    // Member 0 as set up (a weapon of physical attack 120, luck 8) with
    // status 0x400 (which would change its values); member 1 of class 3.
    PartySize = 2;
    PartyMemberBlock *second = MemberBlockRecord(1);
    memset(second->equipment, EQUIPMENT_EMPTY, sizeof second->equipment);
    second->combat.classByte = 3;
    second->combat.level = 12;
    second->combat.maxHp = 240;
    second->combat.maxMp = 30;
    second->baseAttributes[6] = 20;
    Member().level = 7;
    Member().status = 0;
    RecomputeMemberRecord(&member, 0, 0);
    int16_t unchanged[8];
    memcpy(unchanged, Member().derived, sizeof unchanged);
    Member().status = 0x400;
    RecomputeMemberRecord(&member, 0, 0);
    ASSERT_NE(memcmp(unchanged, Member().derived, sizeof unchanged), 0) << "the status changes the values";
    const EnemyKindRecord before = Kinds[0];
    // The class entries: a state block whose model sets (8-byte entries)
    // and motion sets (4-byte entries) are one per class, and the map's
    // character model sets and motion sets, two entries each.
    DataBlock *state = (DataBlock *)Put(Bytes(sizeof(DataBlock)));
    Bytes classModels(9 * 8), classMotions(9 * 4);   // eight classes, then the ending zero entry
    for (int c = 0; c < 8; c++) {
        classModels[8 * c] = (uint8_t)(0x10 + c);
        classModels[8 * c + 4] = (uint8_t)c;
        classMotions[4 * c] = (uint8_t)(0x20 + c);
    }
    state->slots[(SLOT_MODEL_SET_2 - 0x10) / 4] = (uint32_t)(uintptr_t)Put(classModels);
    state->slots[(SLOT_MOTION_SETS - 0x10) / 4] = (uint32_t)(uintptr_t)Put(classMotions);
    Bytes mapModels(3 * 8, 0x77), mapMotions(3 * 4, 0x77);
    std::fill(mapModels.begin() + 16, mapModels.end(), 0);
    std::fill(mapMotions.begin() + 8, mapMotions.end(), 0);
    uint8_t *models = Put(mapModels), *motions = Put(mapMotions);
    map->slots[(SLOT_MODEL_SET_2 - 0x10) / 4] = (uint32_t)(uintptr_t)models;
    map->slots[(SLOT_MOTION_SETS - 0x10) / 4] = (uint32_t)(uintptr_t)motions;
    Close();
    uint8_t *savedState[2] = {BlockChain[LEVEL_STATE], BlockChain[LEVEL_STATE + 1]};
    BlockChain[LEVEL_STATE] = (uint8_t *)state;
    BlockChain[LEVEL_STATE + 1] = base + used;
    const struct {
        int map;
        bool copied;
    } cases[] = {{1, false}, {3, false}, {2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map);
        CurrentMap = c.map;
        CopyPartyToEnemyKinds();
        if (!c.copied) {
            EXPECT_EQ(memcmp(&Kinds[0], &before, sizeof before), 0);
            EXPECT_EQ(memcmp(models, mapModels.data(), mapModels.size()), 0);
            EXPECT_EQ(memcmp(motions, mapMotions.data(), mapMotions.size()), 0);
            continue;
        }
        // Member 0 is of class 0, member 1 of class 3; the lists keep their ends.
        EXPECT_EQ(memcmp(models, &classModels[0], 8), 0);
        EXPECT_EQ(memcmp(models + 8, &classModels[8 * 3], 8), 0);
        EXPECT_EQ(memcmp(motions, &classMotions[0], 4), 0);
        EXPECT_EQ(memcmp(motions + 4, &classMotions[4 * 3], 4), 0);
        EXPECT_EQ(models[16] | motions[8], 0);
        for (int i = 0; i < 2; i++) {
            CombatRecord &r = MemberBlockRecord(i)->combat;
            EXPECT_EQ(Kinds[i].level, r.level) << i;
            EXPECT_EQ(Kinds[i].hp, r.maxHp) << i;
            EXPECT_EQ(Kinds[i].mp, r.maxMp) << i;
            EXPECT_EQ(Kinds[i].luck, r.attributes[6]) << i;
            EXPECT_EQ(Kinds[i].critical, r.attributes[7]) << i;
            for (int k = 0; k < 8; k++) EXPECT_EQ(Kinds[i].derived[k], r.derived[k]) << i << " " << k;
            for (int k = 0; k < 4; k++) EXPECT_EQ(Kinds[i].body[k], ClassTable[r.classByte & 7][k]) << i;
        }
        EXPECT_EQ(Kinds[0].level, 7);
        EXPECT_EQ(Kinds[1].hp, 240);
        EXPECT_EQ(Kinds[1].luck, 20);
        EXPECT_EQ(Kinds[0].luck, 8);
        EXPECT_EQ(memcmp(Kinds[0].derived, unchanged, sizeof unchanged), 0) << "the values without the status";
        EXPECT_EQ(strcmp(Kinds[0].name, "Slime"), 0) << "the name stays";
    }
    // A party larger than the map's lists: member 1's entries have no place.
    mapModels.resize(8), mapMotions.resize(4);
    mapModels.insert(mapModels.end(), 8, 0);
    mapMotions.insert(mapMotions.end(), 4, 0);
    memcpy(models, mapModels.data(), mapModels.size());
    memcpy(motions, mapMotions.data(), mapMotions.size());
    CopyPartyToEnemyKinds();
    EXPECT_EQ(memcmp(models + 8, mapModels.data() + 8, 8), 0) << "the ending entry stays";
    EXPECT_EQ(memcmp(motions + 4, mapMotions.data() + 4, 4), 0);
    BlockChain[LEVEL_STATE] = savedState[0];
    BlockChain[LEVEL_STATE + 1] = savedState[1];
    Member().status = 0;
    CurrentMap = 0;
}
