// The global pool-type tables: types 0-191 mean the same behaviour in every
// map.  Each table is filled at compile time from the ranges below; a type
// no range names ends its record in its first update (EndPoolObject).
#include "objects/pool_types.h"
#include "base/pools.h"
#include "objects/ally_support.h"
#include "objects/bolts_rocks.h"
#include "objects/caster_effects.h"
#include "objects/burst_strikes.h"
#include "objects/barrier_spells.h"
#include "objects/barriers.h"
#include "objects/cure_spells.h"
#include "objects/damage_marks.h"
#include "objects/effect_pieces.h"
#include "objects/death_effects.h"
#include "objects/effect_particles.h"
#include "objects/fire_wheel.h"
#include "objects/flame_head.h"
#include "objects/flashes.h"
#include "objects/ground_waves.h"
#include "objects/hit_visuals.h"
#include "objects/homing_shots.h"
#include "objects/heal_spells.h"
#include "objects/item_controllers.h"
#include "objects/item_use.h"
#include "objects/labels.h"
#include "objects/level_up_effect.h"
#include "objects/orb_array.h"
#include "objects/spark_emitters.h"
#include "objects/lock_on_arrows.h"
#include "objects/seekers.h"
#include "objects/spell_chains.h"
#include "objects/spell_particles.h"
#include "objects/status_marks.h"
#include "objects/status_spells.h"
#include "objects/status_visuals.h"
#include "objects/summoned_orbs.h"
#include "objects/summoned_chains.h"
#include "objects/support_spells.h"
#include "objects/thrown_attacks.h"
#include "base/object_trace.h"
#include <array>

namespace {

typedef std::array<ObjectRoutine, GLOBAL_POOL_TYPES> TypeTable;

struct PoolTypeRange {
    uint8_t first, last;
    ObjectRoutine routine;
};

// Pool 1.
constexpr PoolTypeRange Pool1Types[] = {
    // damage marks, death effects and healing
    {80, 80, DamageMark}, {81, 85, EnemyDeathEffect}, {89, 89, HealByPercent},
    // status effects and marks
    {70, 70, StatusRingMark}, {71, 71, StatusBubbleMark}, {180, 180, PuffAndHurtEffect},
    {181, 181, StatusCloudEffect}, {182, 185, StatusVisualStarter},
    // homing status shots
    {160, 160, Pool1Type160Emitter}, {167, 168, Pool1Type160Emitter},
    // flashes, sparks and labels
    {98, 98, SpawnRelay2}, {99, 99, SpawnRelay3}, {187, 187, ViewShake}, {188, 188, LevelUpEffect},
    {189, 189, WordLabelStarter}, {190, 190, CriticalHitFlash}, {191, 191, StatusHitFlash},
    // support spells
    {90, 90, ConvergingSpiral}, {91, 91, StreakPillar}, {110, 110, SpiralArm}, {162, 162, HasteSpell},
    {163, 166, StatRaiseSpell}, {170, 170, SparkFountainSpell}, {173, 173, PartyHasteSpell}, {174, 174, WardSpell},
    {175, 175, AuraSpell},
    // barriers
    {169, 169, BarrierEffect}, {171, 171, BarrierEffect},
    // thrown, dropped and close attacks
    {73, 73, ThrownShotStarter}, {74, 74, SlideWaveStarter}, {161, 161, DropWeightStarter},
    {172, 172, DropWeightRain}, {186, 186, TouchBlastStarter},
    // item use effect
    {78, 78, FanEffect}, {79, 79, ItemUseEffect},
    // summoned orbs
    {176, 179, Pool1Type177Emitter},
    // combat hit and status visuals
    {57, 57, HeavyHitBurst}, {58, 58, StatusMarkEmitter}, {59, 59, KnockUpBurst}, {60, 60, ImpactSparkBurst},
    {61, 61, SpiralSparkEmitter}, {62, 62, FlashRingEmitter}, {63, 63, DustCloudEmitter},
    // enemy ground waves
    {54, 54, FanWaveCaster}, {75, 75, GroundSlashCaster},
    // healing and revive spells
    {31, 31, HealSpell}, {35, 35, PartyHealSpell}, {41, 41, FullHealSpell}, {52, 52, ReviveSpell},
    // cure spells
    {37, 39, RingCureSpell}, {40, 40, SquashCureSpell}, {44, 44, ColumnCureSpell},
    {47, 47, ShellBurstCureSpell}, {48, 48, SpiralCureSpell}, {50, 50, CureAllSpell}, {51, 51, ClearStackSpell},
    // ally status spells
    {32, 33, DescendingSparkSpell}, {49, 49, PartyWideSpellEffect}, {55, 56, OrbSpiralSpell},
    // barrier spells
    {42, 43, BarrierCaster},
    // frontal burst and pillar strikes
    {30, 30, PillarStrikeCaster}, {45, 45, PillarStrikeAllCaster}, {46, 46, FrontalBurstSpell},
    // orb array spell
    {53, 53, OrbArraySpell},
    // spark and dome emitters
    {64, 64, SparkleFountain}, {65, 65, SparkleBurst}, {66, 66, DomeEmitter}, {67, 67, ConvergingSparkEmitter},
    {68, 68, RisingSparkEmitter}, {69, 69, ShardPairEmitter}, {72, 72, SpiralMarkEmitter},
    {76, 76, OffsetSparkEmitter}, {77, 77, BlackoutFlash},
    // spell effect chains
    {0, 0, BoltCaster},
    // bolts, waves and thrown rocks
    {1, 1, SpriteBoltCaster}, {2, 2, RollingFlameCaster}, {6, 6, WaveFanCaster}, {10, 10, FireRunner},
    {11, 11, RockThrowCaster}, {12, 12, SpiralCometCaster}, {21, 21, RockBurstCaster},
    // fire wheel, ground wave and sky drops
    {20, 20, FireWheel}, {23, 23, GroundWave}, {27, 27, SkyDropCaster}, {101, 101, SkyDrop},
    // homing shots and seekers
    {8, 8, HomingShotCaster}, {13, 13, SwarmCaster}, {15, 15, TurretOrbCaster}, {16, 16, SpiritSwarmCaster},
    {100, 100, LatchingSpirit},
    // flame head and spell projectile
    {17, 17, FlameHeadCaster},
    // lock-on arrows
    {24, 24, LockOnArrowCaster},
    // effects around the caster
    {3, 3, OrbitingShardEmitter}, {5, 5, ChannelledOrb}, {7, 7, WhirlCaster}, {28, 28, VortexCaster},
    // summoned chains
    {22, 22, TwinChainCaster}, {26, 26, SegmentedSummonCaster},
    // support effects on allies
    {4, 4, AllyRingCaster}, {9, 9, AllySparkCaster}, {14, 14, AllyPillarCaster}, {18, 18, DispelConeCaster},
    {19, 19, GrowingOrbCaster}, {25, 25, PartyEscapeCaster},
};
// Pool 2.
constexpr PoolTypeRange Pool2Types[] = {
    // damage marks, death effects and healing
    {89, 89, HealRing}, {90, 90, DeathShard},
    // status effects and marks
    {95, 95, StatusShrinkModel},
    // homing status shots
    {124, 124, ShrinkingHitModel},
    // flashes, sparks and labels
    {188, 188, LevelUpRing},
    // support spells
    {125, 125, WardShard}, {128, 128, AuraRing}, {129, 129, SpinRing}, {130, 130, WardRing},
    {189, 189, GuardBubble},
    // thrown, dropped and close attacks
    {82, 82, ThrownShot}, {126, 126, DropWeight}, {186, 186, TouchBlast},
    // summoned orbs
    {127, 127, SummonedOrb}, {139, 139, OrbDebris},
    // shared effect particles and pieces
    {146, 146, FlashingCone}, {147, 147, TumblingShard}, {149, 149, GroundFlash}, {164, 164, BurstFlash},
    {169, 169, CureRing},
    // combat hit and status visuals
    {166, 166, FlashRing},
    // enemy ground waves
    {81, 81, GroundSlashWave}, {161, 161, FanWavePiece},
    // healing and revive spells
    {141, 141, ColourRampRing}, {152, 152, ReviveBeam}, {153, 153, FallingShard},
    // cure spells
    {140, 140, ImplodingShard}, {144, 144, RisingColumn}, {145, 145, TwistingPetal}, {148, 148, LightPillar},
    {150, 150, GrowingColumn}, {151, 151, TurningColumn}, {165, 165, SquashingModel},
    // ally status spells
    {160, 160, BuffFlash}, {162, 162, SpiralInOrb}, {163, 163, GroundAura},
    // barrier spells
    {142, 143, BarrierDome},
    // frontal burst and pillar strikes
    {154, 154, CastFlash}, {155, 155, HitFlare}, {158, 158, StrikePillar}, {159, 159, StrikeRing},
    // orb array spell
    {156, 156, OrbArrayCore}, {157, 157, OrbBeam},
    // spark and dome emitters
    {167, 167, GrowingDome},
    // spell effect chains
    {100, 100, ModelBolt},
    // shared effect pieces
    {104, 104, PulsingHalo}, {106, 106, OrbShell}, {108, 108, AnchoredShell}, {111, 111, LatchFlash},
    {112, 112, ConvergingSpark}, {120, 120, SkyDropShell}, {122, 122, VortexFlash}, {123, 123, SpinningFade},
    {131, 131, FadingDebris}, {132, 132, FadingCopy},
    // bolts, waves and thrown rocks
    {102, 102, FlameTongue}, {107, 107, ExpandingWave}, {113, 113, SpiralComet}, {114, 114, TargetAura},
    {117, 117, FlickerRock},
    // fire wheel, ground wave and sky drops
    {115, 115, WaveRing}, {116, 116, WaveEruptionPillar},
    // homing shots and seekers
    {109, 109, SpellHomingShot}, {110, 110, TurretOrb},
    // flame head and spell projectile
    {137, 137, FlameHead}, {138, 138, SpellProjectile},
    // lock-on arrows
    {135, 135, LockOnArrow}, {136, 136, FinisherArrow},
    // effects around the caster
    {105, 105, OrbitingShard}, {121, 121, VortexRing},
    // summoned chains
    {60, 60, TwinChainHead}, {61, 61, TwinChainTail}, {62, 62, SummonColumn}, {63, 63, ChainHead},
    {64, 64, ChainSegment}, {65, 65, SummonAura},
    // support effects on allies
    {99, 99, EscapeLight}, {103, 103, RingPiece}, {118, 118, RisingPillar}, {119, 119, PillarFlash},
    {133, 133, GrowingOrb}, {134, 134, StatusWave},
};
// Pool 3.
constexpr PoolTypeRange Pool3Types[] = {
    // damage marks, death effects and healing
    {50, 50, DamageSpark}, {51, 56, DeathParticle}, {59, 59, HealSparkle},
    // status effects and marks
    {46, 46, StatusRingSprite}, {47, 47, StatusBubble}, {60, 60, PuffParticle}, {61, 61, RisingPuff},
    {62, 62, StatusHalo}, {63, 63, StatusSparkles}, {64, 64, StatusOrbit},
    // homing status shots
    {83, 85, HomingStatusShot},
    // flashes, sparks and labels
    {41, 41, WordLabel}, {42, 42, PulseMarker}, {187, 187, OrbitingSprite}, {188, 188, LevelUpGlow},
    {189, 189, ImpactPuff}, {190, 190, Flash}, {191, 191, Spark},
    // support spells
    {86, 86, RisingStreak},
    // thrown, dropped and close attacks
    {40, 40, SlideWave},
    // item use effect
    {43, 43, FanSprite}, {44, 44, ItemUseIcon}, {45, 45, FountainSpark},
    // summoned orbs
    {87, 87, OrbTrailSprite},
    // shared effect particles and pieces
    {141, 141, DescendingOrbitSpark}, {145, 145, TwinSpiralSpark}, {152, 152, BurstRingSpark},
    {165, 165, CancelSpark}, {166, 166, Pool3Type169Particle}, {167, 167, DescendingOrbitSpark},
    {168, 168, SphereOrbitSpark}, {169, 169, Pool3Type169Particle},
    // combat hit and status visuals
    {153, 153, StatusMarkMote}, {154, 154, SpiralSpark}, {155, 155, DustPuff}, {157, 157, WaitingMemberMarker},
    // healing and revive spells
    {147, 147, DescendingLight},
    // cure spells
    {140, 140, OrbitRiseSpark}, {142, 142, SquashSpark}, {143, 143, ShrinkingGlow}, {144, 144, SpiralDriftSpark},
    // ally status spells
    {151, 151, OrbTrailSpark},
    // frontal burst and pillar strikes
    {148, 148, BurstSpark}, {150, 150, StrikeMote},
    // orb array spell
    {149, 149, BeamSpark},
    // spark and dome emitters
    {156, 156, RisingSpark},
    // spell effect chains
    {0, 0, ShrinkingPuff}, {70, 70, BoltSpark},
    // shared effect pieces
    {73, 73, TargetSparkle}, {76, 76, AllyGlow}, {77, 77, OrbGlow}, {80, 80, SpiralMote}, {81, 81, AnchoredSprite},
    // bolts, waves and thrown rocks
    {71, 71, PiercingSpriteBolt}, {72, 72, BoltTrailPuff}, {74, 74, Ember}, {78, 78, FloatingMote},
    {82, 82, RisingFlame},
    // homing shots and seekers
    {79, 79, SwarmMote},
    // effects around the caster
    {75, 75, ShardBurst},
};

template <size_t N>
constexpr TypeTable TableOf(const PoolTypeRange (&ranges)[N])
{
    TypeTable table{};
    for (ObjectRoutine &entry : table) {
        entry = EndPoolObject;
    }
    for (const PoolTypeRange &range : ranges) {
        for (int type = range.first; type <= range.last; type++) {
            table[type] = range.routine;
        }
    }
    return table;
}

// Types named by the ranges, each counted once even when named twice.
constexpr int Populated(const TypeTable &table)
{
    int count = 0;
    for (ObjectRoutine entry : table) {
        count += entry != EndPoolObject;
    }
    return count;
}

template <size_t N>
constexpr int Named(const PoolTypeRange (&ranges)[N])
{
    int count = 0;
    for (const PoolTypeRange &range : ranges) {
        count += range.last - range.first + 1;
    }
    return count;
}

constexpr TypeTable Table1 = TableOf(Pool1Types);
constexpr TypeTable Table2 = TableOf(Pool2Types);
constexpr TypeTable Table3 = TableOf(Pool3Types);

// The populated counts, and no type named by two ranges.
static_assert(Populated(Table1) == 123 && Named(Pool1Types) == 123, "pool 1 types");
static_assert(Populated(Table2) == 83 && Named(Pool2Types) == 83, "pool 2 types");
static_assert(Populated(Table3) == 67 && Named(Pool3Types) == 67, "pool 3 types");

}  // namespace

const ObjectRoutine *const GlobalPoolTypeTable1 = Table1.data();
const ObjectRoutine *const GlobalPoolTypeTable2 = Table2.data();
const ObjectRoutine *const GlobalPoolTypeTable3 = Table3.data();
