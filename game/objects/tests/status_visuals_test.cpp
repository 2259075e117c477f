// The timed status effects and the status marks on the kit's map block,
// worked out frame by frame on member 0 (class 0, 130 units tall, 200 HP)
// at (0, 0, 100): the effect caster, the puffs that hurt, the status cloud,
// the four visual starters and their visuals, the ring and bubble marks.
// Every effect is spawned before frame 0, so its first call is in frame 0
// and the call with counter n in frame n.  The map's kind 0 (every enemy
// entry names it) is the caster's: with effect powers of 999 its statuses
// land on the kit's member, whose values are all 0.
#include "tessel_test.h"
#include "map_block_fixture.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/effect_caster.h"
#include "objects/sprite_sets.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;

class StatusVisuals : public WithMapBlock {
protected:
    void SetUp() override
    {
        WithMapBlock::SetUp();
        memset(MemberBlock(0), 0, MEMBER_BLOCK_SIZE);
        member = KitPlaceMember(0, 0, 200, 10, 0, 0, 100, 0);
        Kind(0).derived[2] = 999;   // physical effect power
        Kind(0).derived[6] = 999;   // magic effect power
    }
    ObjectRecord *member;
};

int Count(const std::vector<std::string> &lines, const std::string &text)
{
    int n = 0;
    for (const std::string &line : lines) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace

// The effect's flags become 0x80400000 and it is copied into the caster
// record with slot 32; combat record 32 is built from the kind the copy
// names (here HP 77); the status routine runs as (caster, target, 0) and
// the effect ends.  A kind byte past the map's entries, or no map, applies
// nothing, and the effect still ends.
TEST_F(StatusVisuals, TheEffectCasterAppliesAStatusAsAnEnemyOfItsKind)
{
    struct Case {
        const char *what;
        int kindByte;
        bool map;
        std::vector<std::string> status;
    } cases[] = {
        {"kind 0", 0, true, {"0 status 7 m0 by caster result 0"}},
        {"an entry past the map's block", 200, true, {}},
        {"no map", 0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Kind(0).hp = 77;
        if (!c.map) BlockChain[LEVEL_MAP] = nullptr;
        ObjectRecord effect = {};
        effect.flags = OBJ_ACTIVE | OBJ_POOL | OBJ_PARTY_SIDE;
        effect.kind = (uint32_t)c.kindByte;
        effect.slot = 3;
        effect.itemEntry = 5, effect.itemTable = 2;
        effect.x = 7 * U;
        ApplyStatusAsCaster(&effect, member, 7);
        BlockChain[LEVEL_MAP] = block;
        EXPECT_EQ(effect.flags, 0u);
        EXPECT_EQ(KitFirstDifference(c.status, KitTrace({"status"})), "");
        EXPECT_EQ(EffectCasterRecord.slot, 32);
        EXPECT_EQ(EffectCasterRecord.flags, 0x80400000u);
        EXPECT_EQ(EffectCasterRecord.itemEntry, 5);
        EXPECT_EQ(EffectCasterRecord.itemTable, 2);
        EXPECT_EQ(EffectCasterRecord.x, 7 * U);
        if (c.status.empty()) continue;
        EXPECT_EQ(EnemyCombatRecords[32].maxHp, 77);
        EXPECT_EQ(EnemyCombatRecords[32].derived[2], 999);
        EXPECT_TRUE(MemberCombatRecord(0)->status & 0x4) << "slowed";
    }
}

// Sixteen puffs (one a call, a random angle drawn before the distance, 8
// units a call outward and 16 up), sound 11 in the second call, and in the
// 16th a twentieth of the parent's HP (through its own combat record) with
// the hit's damage mark.  A running hit timer refuses the damage; with five
// free slots in pool 3 the puffs of calls 6-9 and 15-16 find none (a puff
// lives 9 calls).
TEST_F(StatusVisuals, PuffsThenATwentiethOfTheHp)
{
    struct Case {
        const char *what;
        bool enemy;
        int hitTimer, fillers;
        int puffs, full;
        std::vector<std::string> damage;
        int hp;
    } cases[] = {
        {"a member", false, 0, 0, 16, 0, {"15 damage m0 amount 10 hp 190", "15 spawn p1:1 type 80 parent m0 row 0 column -1"}, 190},
        {"its hit timer running", false, 5, 0, 16, 0, {}, 200},
        {"pool 3 nearly full", false, 0, POOL3_CAPACITY - 5, 10, 6,
         {"15 damage m0 amount 10 hp 190", "15 spawn p1:1 type 80 parent m0 row 0 column -1"}, 190},
        {"an enemy", true, 0, 0, 16, 0, {"15 damage e3 amount 5 hp 95", "15 spawn p1:1 type 80 parent e3 row 0 column -1"}, 95},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        KitPlaceMember(3, 0, 50, 10, 0, 0, -100, 0);
        ObjectRecord *parent = c.enemy ? KitPlaceEnemy(3, 0, 100, 40, 0, 100) : member;
        parent->hitTimer = (int16_t)c.hitTimer;
        ObjectRecord filler = {};
        filler.flags = OBJ_ACTIVE;
        for (int i = 0; i < c.fillers; i++) ASSERT_TRUE(KitSpawn(3, &filler, 200));
        ASSERT_TRUE(KitSpawn(1, parent, 180));
        KitRunFrames(1);
        // The first puff: its angle and distance are the effect's first two draws.
        std::vector<std::string> draws = Lines("draw", " by p1:0");
        ASSERT_GE(draws.size(), 2u);
        int a = 0, d = 0;
        ASSERT_EQ(sscanf(draws[0].c_str(), "0 draw %d", &a), 1);
        ASSERT_EQ(sscanf(draws[1].c_str(), "0 draw %d", &d), 1);
        a %= 4096, d %= 60;
        const ObjectRecord &puff = Pool3Records[c.fillers];
        EXPECT_EQ(puff.type, 60);
        EXPECT_EQ(puff.sprite, SpriteSet(35));
        EXPECT_EQ(puff.x, parent->x + rsin(a) * (d + 8)) << "moved once";
        EXPECT_EQ(puff.z, parent->z + rcos(a) * (d + 8));
        EXPECT_EQ(puff.y, parent->y + 16 * U);
        KitRunFrames(30);
        std::vector<std::string> spawns = KitTrace({"spawn"});
        EXPECT_EQ(Count(spawns, " type 60 parent p1:0 row 0 column 0"), c.puffs);
        EXPECT_EQ(Count(spawns, "spawn p3 full type 60 parent p1:0"), c.full);
        EXPECT_EQ(Lines("sound", "p1:0"), std::vector<std::string>{"1 sound p1:0 sample 11 pitch 1024 volume 4608"});
        std::vector<std::string> damage = KitTrace({"damage"});
        for (const std::string &line : Lines("spawn", " type 80 ")) damage.push_back(line);
        EXPECT_EQ(KitFirstDifference(c.damage, damage), "");
        EXPECT_EQ(GetCombatRecord(parent)->hp, c.hp);
        EXPECT_EQ(MemberCombatRecord(3)->hp, 50) << "no other member touched";
        EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"15 free p1:0"});
    }
}

// Rising puffs at counters 0, 2, 4 and 6 (sprite set 3, column 3), the
// cloud's two cues in frames 2 and 3, and in its 8th call status bit 0x1
// (routine 30) on the parent through the caster: resisted by the kit's
// member when the kind has no power, applied with 999 (timer 999 / 4 + 6).
TEST_F(StatusVisuals, TheStatusCloudPuffsAndPoisons)
{
    for (int power : {0, 999}) {
        SCOPED_TRACE(power);
        SetUp();
        Kind(0).derived[2] = (int16_t)power;
        ASSERT_TRUE(KitSpawn(1, member, 181));
        KitRunFrames(1);
        EXPECT_EQ(Pool3Records[0].sprite, SpriteSet(3));
        // (Applied, the status puts its mark emitter on the member, whose
        // motes take the puffs' slots later.)
        KitRunFrames(19);
        std::vector<std::string> puffs = Lines("spawn", " type 61 parent p1:0 row 0 column 3");
        ASSERT_EQ(puffs.size(), 4u);
        for (int i = 0; i < 4; i++) EXPECT_EQ(puffs[i].substr(0, 2), std::to_string(2 * i) + " ");
        EXPECT_EQ(Lines("cue", "cue 3 "),
                  (std::vector<std::string>{"2 cue 3 pitch 256 volume 4608", "3 cue 3 pitch 256 volume 4608"}));
        std::string result = power ? "0" : "1";
        EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{"7 status 30 m0 by caster result " + result});
        EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"7 free p1:0"});
        CombatRecord *combat = MemberCombatRecord(0);
        EXPECT_EQ((combat->status & 0x1) != 0, power != 0);
        EXPECT_EQ(combat->timerBit0, power ? 255 : 0);
    }
}

// Each starter targets its parent and spawns its visual; the visual's
// sounds come at the counters given, and in the call given it applies its
// status through the caster (the halo at counter 32: colour 255, scale
// 8192; the shrinking model loses 128 of scale and 8 of colour a call).
TEST_F(StatusVisuals, TheStartersVisualsApplyTheirStatus)
{
    struct Case {
        int type, pool, visual, set;
        int spawnColumn, column;   // the spawn's column argument; the visual's
        int sample, pitch;
        std::vector<int> sounds;   // frames
        int statusFrame, routine;
        uint32_t bit;
    } cases[] = {
        {182, 3, 63, 5, 9, 9, 20, 2048, {1, 7, 13, 19, 25, 31}, 32, 7, 0x4},
        {183, 3, 64, 34, 9, 9, 26, 512, {1}, 64, 9, 0x10},
        {184, 2, 95, 0, -1, 13, 49, 256, {1}, 29, 10, 0x20},
        {185, 3, 62, 33, -1, 0, 23, 256, {1, 16, 31, 46, 61}, 64, 8, 0x8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        ASSERT_TRUE(KitSpawn(1, member, c.type));
        KitRunFrames(1);
        std::string visual = "p" + std::to_string(c.pool) + ":0";
        std::vector<std::string> spawns = KitTrace({"spawn"});
        ASSERT_EQ(spawns.size(), 2u);
        EXPECT_EQ(spawns[1], "0 spawn " + visual + " type " + std::to_string(c.visual) + " parent p1:0 row 0 column " +
                                 std::to_string(c.spawnColumn));
        const ObjectRecord &v = c.pool == 2 ? Pool2Records[0] : Pool3Records[0];
        EXPECT_EQ(v.stoodOn, member) << "its target";
        EXPECT_EQ(v.spawnParam1, c.column);
        EXPECT_EQ(v.spawnParam2, 0);
        if (c.pool == 3) {
            EXPECT_EQ(v.sprite, SpriteSet(c.set));
        }
        if (c.type == 182 || c.type == 183) {
            EXPECT_EQ(v.red, c.type == 182 ? 240 : 128);
            EXPECT_EQ(v.scaleX, 6144);
        }
        if (c.type == 184) {
            EXPECT_EQ(v.animationSet, 2);
            EXPECT_EQ(v.red, 232);
            EXPECT_EQ(v.scaleZ, 4096 - 128);
            EXPECT_EQ(v.y, 80 * U);
        }
        if (c.type == 185) {
            KitRunFrames(32);   // counter 32
            EXPECT_EQ(v.red, 255);
            EXPECT_EQ(v.scaleX, 8192);
            EXPECT_EQ(v.y, 80 * U);
        }
        KitRunFrames(70 - KitFrame());
        std::vector<std::string> sounds;
        for (int frame : c.sounds) {
            sounds.push_back(std::to_string(frame) + " sound " + visual + " sample " + std::to_string(c.sample) +
                             " pitch " + std::to_string(c.pitch) + " volume 4608");
        }
        EXPECT_EQ(KitFirstDifference(sounds, Lines("sound", "sound " + visual + " ")), "");
        EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{std::to_string(c.statusFrame) + " status " +
                                                                 std::to_string(c.routine) + " m0 by caster result 0"});
        // (Later frees of the slot are the motes of a status mark emitter.)
        ASSERT_FALSE(Lines("free", visual).empty());
        EXPECT_EQ(Lines("free", visual)[0], std::to_string(c.statusFrame) + " free " + visual);
        EXPECT_TRUE(MemberCombatRecord(0)->status & c.bit);
    }
}

// The halo applies its status in its 65th call even when its target died
// before: the status routine decides.
TEST_F(StatusVisuals, AHalosTargetDeadBeforeItsLastCallStillGetsIt)
{
    ASSERT_TRUE(KitSpawn(1, member, 185));
    KitRunFrames(40);
    member->flags |= OBJ_KNOCKED_OUT;
    MemberCombatRecord(0)->status |= STATUS_DEAD;
    KitRunFrames(30);
    std::vector<std::string> status = KitTrace({"status"});
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].substr(0, 24), "64 status 8 m0 by caster");
}

// The ring: four sprites a quarter turn apart round the owner at a quarter
// of its height (32 units), as high as it is tall, frames 0-2, turning by
// 128 a call; all four are freed in the first update that finds the owner
// without bit 0x80, or dead.
TEST_F(StatusVisuals, RingSpritesStayWhileTheStatusDoes)
{
    const uint32_t changes[2] = {0x80u, STATUS_DEAD};
    for (uint32_t change : changes) {
        SCOPED_TRACE(change);
        SetUp();
        CombatRecord *combat = MemberCombatRecord(0);
        combat->status = 0x80;
        ASSERT_TRUE(KitSpawn(1, member, 70));
        KitRunFrames(1);
        std::vector<std::string> spawns = Lines("spawn", " type 46 parent p1:0 row 0 column -1");
        ASSERT_EQ(spawns.size(), 4u);
        const int x[4] = {0, 32, 0, -32}, z[4] = {132, 100, 68, 100};
        for (int i = 0; i < 4; i++) {
            const ObjectRecord &s = Pool3Records[i];
            EXPECT_EQ(s.x, x[i] * U) << i;
            EXPECT_EQ(s.z, z[i] * U) << i;
            EXPECT_EQ(s.y, 130 * U);
            EXPECT_EQ(s.rotY, 1024 * i + 128);
            EXPECT_EQ(s.spriteFrame, 1);
            EXPECT_EQ(s.scaleX, 130 * 2048 / 150);
            EXPECT_EQ(s.sprite, SpriteSet(1));
        }
        KitRunFrames(4);
        combat->status ^= change;
        KitRunFrames(2);
        std::vector<std::string> frees = Lines("free", "p3:");
        EXPECT_EQ(frees, (std::vector<std::string>{"5 free p3:0", "5 free p3:1", "5 free p3:2", "5 free p3:3"}));
    }
}

// The bubbles: one over the parent (at its height) every eighth call, each
// rising 4 units a call for 20 calls; the mark is freed in the first
// update that finds the parent without bit 0x40, or gone.
TEST_F(StatusVisuals, BubblesRiseWhileTheStatusLasts)
{
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone);
        SetUp();
        MemberCombatRecord(0)->status = 0x40;
        ASSERT_TRUE(KitSpawn(1, member, 71));
        KitRunFrames(1);
        EXPECT_EQ(Pool3Records[0].y, (130 + 4) * U);
        EXPECT_EQ(Pool3Records[0].sprite, SpriteSet(39));
        KitRunFrames(19);
        if (gone) {
            member->flags &= ~OBJ_ACTIVE;
        } else {
            MemberCombatRecord(0)->status = 0;
        }
        KitRunFrames(30);
        std::vector<std::string> bubbles = Lines("spawn", " type 47 parent p1:0");
        ASSERT_EQ(bubbles.size(), 3u);
        EXPECT_EQ(bubbles[0], "0 spawn p3:0 type 47 parent p1:0 row 0 column -1");
        EXPECT_EQ(bubbles[1].substr(0, 2), "8 ");
        EXPECT_EQ(bubbles[2].substr(0, 3), "16 ");
        EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"20 free p1:0"});
        EXPECT_EQ(Lines("free", "p3:"), (std::vector<std::string>{"19 free p3:0", "27 free p3:1", "35 free p3:2"}));
    }
}
