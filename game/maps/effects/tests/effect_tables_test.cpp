// Tables A, E, F and G: never a null entry, the routines where the sets
// name them, the shock-wave and sweep members where their tables say, and
// the map-set switch copying them in; the map's effect and sound lists.
#include "map_block_fixture.h"
#include "base/globals.h"
#include "base/module_switch.h"
#include "base/objects.h"
#include "maps/effects/effect_routines.h"
#include "maps/enemies/enemy_routines.h"
#include "base/pools.h"
#include "field/map_placement.h"
#include "base/behaviour_tables.h"

namespace {

class EffectTables : public WithMapBlock {};

ObjectRoutine Entry(int set, int pool, int type)
{
    MapSetTables &t = MapSets[set];
    ObjectRoutine *table = pool == 1 ? t.pool1 : pool == 2 ? t.pool2 : t.pool3;
    return table[type - 192];
}

}  // namespace

TEST_F(EffectTables, EverySlotHoldsARoutineWhereTheSetsNameThem)
{
    for (int set = 0; set < MAP_SETS; set++) {
        for (int pool = 1; pool <= 3; pool++) {
            for (int type = 192; type < 256; type++) {
                ASSERT_NE(Entry(set, pool, type), nullptr) << set << " " << pool << " " << type;
            }
        }
        for (int type = 0; type < ENEMY_TYPES; type++) {
            ASSERT_NE(MapSets[set].enemies[type], nullptr) << set << " " << type;
        }
    }
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        {7, 3, 223, EndPoolObject},
        {3, 1, 224, ShockWaveEmitterAt<3>},
        {3, 1, 226, NullTableEntry},
        {3, 1, 227, NullObjectHandler},
        {3, 2, 223, MapSetSpellProjectile},
        {12, 2, 223, ShockWaveObjectAt<12>},
        {12, 3, 253, NullTableEntry},
        {13, 2, 219, SpecialAttack},
        {0, 3, 255, ChimeSpark},
        {27, 3, 195, NullTableEntry},
        {26, 1, 223, SweepArmEmitter},
        {11, 2, 222, ElementBeam},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Entry(c.set, c.pool, c.type), c.routine) << c.set << " " << c.pool << " " << c.type;
    }
    struct EnemyCase {
        int set, type;
        ObjectRoutine routine;
    } enemies[] = {
        {0, 0, TownCharacter}, {3, 13, LungeGiantEnemy}, {7, 19, TownCharacter}, {13, 12, SpitterFlyerEnemy},
        {12, 10, SummonerFighterEnemy}, {0, 5, NullObjectHandler}, {13, 31, NullObjectHandler},
    };
    for (const EnemyCase &c : enemies) {
        EXPECT_EQ(MapSets[c.set].enemies[c.type], c.routine) << c.set << " " << c.type;
    }
}

TEST_F(EffectTables, ShockWaveAndSweepMembersStandInTheirSetsTables)
{
    // Emitter (pool 1) and the pool-2 object it spawns.
    struct Member {
        int set, emitterType, childType;
        ObjectRoutine emitter, child;
    } members[] = {
        {3, 224, 222, ShockWaveEmitterAt<3>, ShockWaveObjectAt<3>},
        {4, 222, 222, ShockWaveEmitterAt<4>, ShockWaveObjectAt<4>},
        {23, 219, 222, ShockWaveEmitterAt<23>, ShockWaveObjectAt<23>},
        {27, 225, 225, ShockWaveEmitterAt<27>, ShockWaveObjectAt<27>},
        {13, 223, 223, ShockWaveEmitterAt<13>, ShockWaveObjectAt<13>},
        {16, 222, 222, ShockWaveEmitterAt<16>, ShockWaveObjectAt<16>},
        {12, 222, 222, SweepAttackEmitterAt<12>, SweepAttackObjectAt<12>},
        {13, 222, 222, SweepAttackEmitterAt<13>, SweepAttackObjectAt<13>},
        {16, 224, 224, SweepAttackEmitterAt<16>, SweepAttackObjectAt<16>},
        {27, 224, 224, SweepAttackEmitterAt<27>, SweepAttackObjectAt<27>},
        {11, 222, 222, SweepAttackEmitterAt<11>, ElementBeam},
        {23, 223, 223, SweepAttackEmitterAt<23>, SweepArm},
    };
    for (const Member &m : members) {
        EXPECT_EQ(Entry(m.set, 1, m.emitterType), m.emitter) << m.set;
        EXPECT_EQ(Entry(m.set, 2, m.childType), m.child) << m.set;
    }
}

TEST_F(EffectTables, AMapSetSwitchCopiesTheSetsTablesIn)
{
    struct Case {
        int area, map;
        ObjectRoutine pool1At224, enemy13;
    } cases[] = {
        {1, 3, ShockWaveEmitterAt<3>, LungeGiantEnemy},
        {5, 5, NullObjectHandler, NullObjectHandler},
        {5, 4, FlashSequenceStarter, NullObjectHandler},
        {1, 9, ShockWaveEmitterAt<3>, LungeGiantEnemy},
    };
    int32_t area = CurrentArea, map = CurrentMap;
    for (const Case &c : cases) {
        CurrentArea = c.area, CurrentMap = c.map;
        SwitchMapSetTables();
        EXPECT_EQ(MapHandlerTables.pool1[224 - 192], c.pool1At224) << c.area << " " << c.map;
        EXPECT_EQ(MapHandlerTables.enemies[13], c.enemy13) << c.area << " " << c.map;
    }
    CurrentArea = area, CurrentMap = map;
}

TEST_F(EffectTables, TheMapsListsAreReadByValue)
{
    SetEffectType(1, 3, 224);
    SetEffectType(2, 0, 255);
    block[TYPES_3 + 5] = 70;   // 70 + 192 wraps to a global type
    SetSound(44, 27);
    EXPECT_EQ(MapEffectType(1, 3), 224);
    EXPECT_EQ(MapEffectType(2, 0), 255);
    EXPECT_EQ(MapEffectType(3, 5), 6);
    EXPECT_EQ(MapSoundSample(44), 27);
    EXPECT_EQ(MapObjectFaultCount("effect type list"), 0);
    Slot(SLOT_EFFECT_TYPES_2) = 0;
    EXPECT_EQ(MapEffectType(2, 0), -1);
    EXPECT_EQ(MapEffectType(1, BLOCK_BYTES), -1) << "past the block's end";
    EXPECT_EQ(MapObjectFaultCount("effect type list"), 1) << "reported once";
    BlockChain[LEVEL_MAP] = nullptr;
    EXPECT_EQ(MapSoundSample(44), -1);
    EXPECT_EQ(MapEffectType(1, 3), -1);
}
