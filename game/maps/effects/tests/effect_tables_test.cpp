// Tables A, E, F and G: never a null entry, the routines where the sets
// name them, the members of shock waves, sweeps, emitters, attack and
// effect objects and the special attacks where their tables say, and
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

// Adds nothing to the fixture. The tests compare routine addresses and list values, so none of
// them spawns an object or runs a frame.
class EffectTables : public WithMapBlock {};

// Looks a routine up by its full type number, as the rows below write it, so they can be read
// against the types used in spawning. Type must be 192 to 255, since nothing here checks the
// range.
ObjectRoutine Entry(int set, int pool, int type)
{
    MapSetTables &t = MapSets[set];
    // Any pool other than 1 or 2 reads the pool-3 table.
    ObjectRoutine *table = pool == 1 ? t.pool1 : pool == 2 ? t.pool2 : t.pool3;
    // The tables hold the types from 192 up, so type 192 is entry 0, 224 is entry 32 and 255 is
    // entry 63, the last.
    return table[type - 192];
}

}  // namespace

// First a sweep for null over every set, then samples of named slots. An unused slot must still
// hold a callable routine, which is why the filler routines appear as expected values.
TEST_F(EffectTables, EverySlotHoldsARoutineWhereTheSetsNameThem)
{
    for (int set = 0; set < MAP_SETS; set++) {
        for (int pool = 1; pool <= 3; pool++) {
            for (int type = 192; type < 256; type++) {
                // A null ends the test here, before the samples below. The message gives set, pool
                // and type, as the loops alone would not tell which slot failed.
                ASSERT_NE(Entry(set, pool, type), nullptr) << set << " " << pool << " " << type;
            }
        }
        // Enemy types index their table directly from 0, without the 192 that Entry takes off.
        for (int type = 0; type < ENEMY_TYPES; type++) {
            ASSERT_NE(MapSets[set].enemies[type], nullptr) << set << " " << type;
        }
    }
    // The set, the pool and the type together pick a slot: type 223 of pool 2 is one routine in
    // set 3 and another in set 12. The fillers differ too, so the rows tell NullTableEntry,
    // NullObjectHandler and EndPoolObject apart.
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
        {13, 2, 219, TurretBase},
        {0, 3, 255, ChimeSpark},
        {27, 3, 195, NullTableEntry},
        {26, 1, 223, SweepArmEmitter},
        {11, 2, 222, ElementBeam},
        {6, 1, 198, DefeatSequenceAt<6, 198>},
        {7, 1, 197, DefeatSequenceAt<7, 197>},
        {23, 1, 200, FlashDefeatSequence},
        {10, 2, 193, DefeatColumn},
        {0, 1, 229, EnemyAnimationController},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Entry(c.set, c.pool, c.type), c.routine) << c.set << " " << c.pool << " " << c.type;
    }
    // One routine may serve several sets at different types: TownCharacter is type 0 in set 0 and
    // type 19 in set 7. Unused types hold NullObjectHandler.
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
        // The two types are kept apart because they need not match: in set 3 the emitter is type
        // 224 and its child type 222.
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
        {23, 223, 223, SweepAttackEmitterAt<23>, SweepArmAt<23>},
    };
    // Only the places in the tables are compared. Each templated routine is a separate function
    // per set, so a row also fails if its slot holds another set's instance. Sets 11 and 23 pair
    // the common sweep emitter with a child of their own.
    for (const Member &m : members) {
        EXPECT_EQ(Entry(m.set, 1, m.emitterType), m.emitter) << m.set;
        EXPECT_EQ(Entry(m.set, 2, m.childType), m.child) << m.set;
    }
}

TEST_F(EffectTables, EmitterAttackEffectAndSpecialMembersStandInTheirSetsTables)
{
    // The number in a routine's name is not always its slot: Pool1Type223EmitterAAt<20> stands at
    // type 220 and Pool3Type249Attack at 248 in set 10. Go by the row's type when moving an entry.
    // Routines without a set parameter are one function shared by all their rows.
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        // Emitters.
        {2, 1, 223, Pool1Type223EmitterAAt<2>}, {4, 1, 223, Pool1Type223EmitterAAt<4>},
        {24, 1, 223, Pool1Type223EmitterAAt<24>}, {20, 1, 220, Pool1Type223EmitterAAt<20>},
        {22, 1, 220, Pool1Type223EmitterAAt<22>}, {23, 1, 220, Pool1Type220Emitter}, {24, 1, 220, Pool1Type220Emitter},
        {7, 1, 223, Pool1Type223EmitterBAt<7>}, {27, 1, 221, Pool1Type223EmitterBAt<27>},
        {10, 1, 223, Pool1Type223EmitterC}, {23, 1, 216, Pool1Type223EmitterC},
        {3, 1, 223, Pool1Type222Emitter}, {10, 1, 222, Pool1Type222Emitter}, {23, 1, 218, Pool1Type222Emitter},
        {26, 1, 222, Pool1Type222Emitter}, {27, 1, 215, Pool1Type222Emitter},
        {20, 1, 246, Pool1Type246Emitter}, {21, 1, 246, Pool1Type246Emitter}, {22, 1, 246, Pool1Type246Emitter},
        {18, 2, 193, Pool2Type193EmitterAt<18>}, {26, 2, 201, Pool2Type193EmitterAt<26>},
        // Attack objects.
        {2, 3, 223, Pool3Type223AttackAt<2>}, {20, 3, 223, Pool3Type223AttackAt<20>},
        {4, 3, 241, Pool3Type243AttackAt<4>}, {24, 3, 250, Pool3Type243AttackAt<24>},
        {21, 3, 243, Pool3Type243AttackAt<21>}, {8, 3, 249, Pool3Type249Attack}, {10, 3, 248, Pool3Type249Attack},
        {14, 3, 224, Pool3Type224Attack}, {25, 3, 224, Pool3Type224Attack}, {20, 3, 241, Pool3Type241AttackA},
        {25, 3, 241, Pool3Type241AttackB}, {22, 2, 254, Pool2Type254Attack},
        {11, 1, 221, Pool1Type221AttackAt<11>}, {13, 1, 221, Pool1Type221AttackAt<13>},
        {7, 2, 223, Pool2Type223AttackAAt<7>}, {27, 2, 221, Pool2Type223AttackAAt<27>},
        {10, 2, 223, Pool2Type223AttackB}, {23, 2, 220, Pool2Type223AttackB},
        {13, 2, 218, Pool2Type218AttackAt<13>}, {27, 2, 218, Pool2Type218AttackAt<27>},
        // Effect objects.
        {12, 3, 223, Pool3Type237EffectAt<12>}, {14, 3, 223, Pool3Type237EffectAt<14>},
        {24, 3, 237, Pool3Type237EffectAt<24>}, {24, 3, 242, Pool3Type242EffectAt<24>},
        {20, 3, 242, Pool3Type242EffectAt<20>}, {26, 3, 196, Pool3Type249EffectAt<26>},
        // Spell shots and special attacks.
        {10, 2, 222, MapSetSpellProjectile}, {23, 2, 221, MapSetSpellProjectile}, {27, 2, 215, MapSetSpellProjectile},
        {4, 1, 221, GroundStrike}, {4, 3, 222, GroundStrikeLump}, {4, 2, 223, GroundStrikePiece},
        {5, 1, 223, FireballThrower}, {5, 3, 223, BouncingFireball}, {13, 1, 220, EruptionStarter},
        {13, 2, 221, EruptionRing}, {13, 2, 220, EruptionPillar}, {13, 1, 219, Turret},
        {19, 1, 223, SpikeFan}, {19, 2, 223, FanSpike}, {10, 1, 221, WideSpray}, {10, 3, 223, WideSpraySprite},
        {23, 1, 212, QuakeStrike}, {23, 1, 213, FlickerSpray}, {23, 2, 218, FlickerBolt},
        {23, 1, 214, WideSpray}, {23, 3, 219, WideSpraySprite}, {23, 1, 215, BombThrower}, {23, 3, 220, Bomb},
        {23, 2, 219, BlastDome}, {23, 1, 217, FireballLobber}, {23, 3, 221, LobbedFireball},
        {27, 1, 216, QuakeCircle}, {27, 2, 216, QuakeCircleRing}, {27, 1, 217, StatusSpray},
        {27, 3, 221, StatusSpraySprite}, {27, 1, 218, WaveFan}, {27, 2, 217, FanWave},
        {27, 1, 219, EnergyVolley}, {27, 2, 219, OrbitSpark}, {27, 1, 220, MeteorStrike},
        {27, 2, 220, MeteorBlast}, {27, 1, 222, TwinWaves}, {27, 2, 222, TwinWave}, {27, 1, 223, BeamLauncher},
        {27, 2, 223, Beam},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Entry(c.set, c.pool, c.type), c.routine) << c.set << " " << c.pool << " " << c.type;
    }
}

TEST_F(EffectTables, AMapSetSwitchCopiesTheSetsTablesIn)
{
    // The rows run on without a reset, so each switch must overwrite what the last one left. Row 2
    // has to clear both routines of row 1, and the last row has to bring them back.
    struct Case {
        int area, map;
        ObjectRoutine pool1At224, enemy13;
    } cases[] = {
        {1, 3, ShockWaveEmitterAt<3>, LungeGiantEnemy},
        {5, 5, NullObjectHandler, NullObjectHandler},
        {5, 4, FlashSequenceStarterAt<13, 224>, NullObjectHandler},
        {1, 9, ShockWaveEmitterAt<3>, LungeGiantEnemy},
    };
    // Area and map are globals that outlive the test. The checks in the loop are EXPECTs, which
    // carry on after a failure, so the restore below is still reached.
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
    // Written straight into the block as a raw byte. The reader adds 192 and keeps eight bits: 70
    // + 192 = 262, less 256 gives 6.
    block[TYPES_3 + 5] = 70;   // 70 + 192 wraps to a global type
    SetSound(44, 27);
    EXPECT_EQ(MapEffectType(1, 3), 224);
    EXPECT_EQ(MapEffectType(2, 0), 255);
    EXPECT_EQ(MapEffectType(3, 5), 6);
    EXPECT_EQ(MapSoundSample(44), 27);
    // Good reads leave the count at 0, and the wrapped type is no fault either.
    EXPECT_EQ(MapObjectFaultCount("effect type list"), 0);
    // A zero slot means the map has no such list. The answer is -1, which no type byte from 0 to
    // 255 can be mistaken for.
    Slot(SLOT_EFFECT_TYPES_2) = 0;
    EXPECT_EQ(MapEffectType(2, 0), -1);
    // List 1 still has its slot, so the index alone makes this read fail. The count stays at 1
    // after both failed reads.
    EXPECT_EQ(MapEffectType(1, BLOCK_BYTES), -1) << "past the block's end";
    EXPECT_EQ(MapObjectFaultCount("effect type list"), 1) << "reported once";
    // With no map block at all both readers give -1. Sound 44 and entry 3 of list 1 were readable
    // above, so the missing block is the cause. This comes last because the earlier checks need
    // the block.
    BlockChain[LEVEL_MAP] = nullptr;
    EXPECT_EQ(MapSoundSample(44), -1);
    EXPECT_EQ(MapEffectType(1, 3), -1);
}
