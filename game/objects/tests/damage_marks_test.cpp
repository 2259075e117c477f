// The damage mark (sparks for a time the damage sets, spread by the side of
// the record hit) and the healing controller (HP and MP raised in its first
// call, sparkles, rings and the hold of a full heal, its end).
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "objects/damage_marks.h"
#include "base/pools.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;

struct Course {
    int spawns = 0;       // of the watched pool and type
    int endFrame = -1;    // the frame pool-1 slot 0 was freed in
};

Course Follow(int frames, int pool, int type)
{
    KitRunFrames(frames);
    Course course;
    for (const std::string &line : KitTrace({"spawn", "free"})) {
        int frame, p, slot, t;
        if (sscanf(line.c_str(), "%d spawn p%d:%d type %d", &frame, &p, &slot, &t) == 4) {
            course.spawns += p == pool && t == type;
        } else if (sscanf(line.c_str(), "%d free p%d:%d", &frame, &p, &slot) == 3 && p == 1 && slot == 0 &&
                   course.endFrame < 0) {
            course.endFrame = frame;
        }
    }
    return course;
}

ObjectRecord *FirstActive(ObjectRecord *records, int capacity, int type)
{
    for (int i = 0; i < capacity; i++) {
        if ((records[i].flags & OBJ_ACTIVE) && records[i].type == type) return &records[i];
    }
    return nullptr;
}

// Spawns the controller of `type` with the parent's +24 and +26 set as the
// spawner sets them and runs its first call; null when the spawn failed.
ObjectRecord *FirstCall(ObjectRecord *parent, int type, int animation, int frame)
{
    parent->animation = (int16_t)animation;
    parent->frame = (int16_t)frame;
    if (!KitSpawn(1, parent, type)) return nullptr;
    KitRunFrames(1);
    return &Pool1Records[0];
}

}  // namespace

// The mark's countdown is damage / 30 + 2, at most 15: a spark in each of
// countdown + 1 calls, then 30 calls more, so it is freed in frame
// countdown + 30.  The spread: 150 over a member, the enemy's mean size
// (the kit's 40 x 60 x 40: 46) at least 5; over a record of neither side
// (another bit among 18-23 set) one spark without spread, and the mark is
// gone in its first frame.
TEST(DamageMarks, SparksForTheDamageOverTheSpreadOfTheSide)
{
    enum { MEMBER, ENEMY, MAP_ENEMY, SMALL_ENEMY, MODEL_MEMBER };
    struct Case {
        const char *what;
        int parent, damage, kind;
        int spread, sparks, endFrame;
    } cases[] = {
        {"no damage", MEMBER, 0, 3, 150, 3, 32},
        {"29", MEMBER, 29, 1, 150, 3, 32},
        {"30", ENEMY, 30, 0, 46, 4, 33},
        {"389", ENEMY, 389, 2, 46, 15, 44},
        {"390", MEMBER, 390, 0, 150, 16, 45},
        {"1000", MEMBER, 1000, 0, 150, 16, 45},
        {"enemy of the map-object kind", MAP_ENEMY, 60, 0, 46, 5, 34},
        {"small enemy", SMALL_ENEMY, 0, 0, 5, 3, 32},
        {"member with a character model", MODEL_MEMBER, 100, 2, -1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset(1);
        ObjectRecord *parent;
        if (c.parent == MEMBER || c.parent == MODEL_MEMBER) {
            parent = KitPlaceMember(0, 0, 100, 10, 0, 0, 100, 0, c.parent == MODEL_MEMBER ? OBJ_CHARACTER_MODEL : 0);
        } else {
            parent = KitPlaceEnemy(0, 0, 100, 0, 0, 100);
            if (c.parent == MAP_ENEMY) parent->flags |= OBJ_MAP_OBJECT;
            if (c.parent == SMALL_ENEMY) {
                int16_t *body = EnemyCombatRecords[0].body;
                body[0] = body[1] = body[2] = 3;
            }
        }
        ObjectRecord *mark = FirstCall(parent, 80, c.damage, c.kind);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->work20, c.spread);
        EXPECT_EQ(mark->work22, c.kind);
        ObjectRecord *spark = FirstActive(Pool3Records, POOL3_CAPACITY, 50);
        ASSERT_TRUE(spark);
        EXPECT_EQ(spark->spawnParam1, c.kind + 4) << "the spark's palette column";
        if (c.spread < 0) {
            // Every draw modulo -1 is 0: one unit off across, at the mark's height.
            EXPECT_EQ(spark->x - mark->x, U);
            EXPECT_EQ(spark->z - mark->z, U);
            EXPECT_EQ(spark->y, mark->y);
        }

        Course seen = Follow(60, 3, 50);
        EXPECT_EQ(seen.spawns, c.sparks);
        EXPECT_EQ(seen.endFrame, c.endFrame);
    }
}

// The controller raises HP and MP by percent of their maxima in its first
// call, each capped; a sparkle every call, a sound in the first two; five
// steps of 60 units, a ring at each only at 100 %, which also holds the
// member until the 40th call ends it.  Member maxima 200 HP and 50 MP.
TEST(DamageMarks, HealByPercentRaisesHpAndMpAndPlays)
{
    struct Case {
        const char *what;
        int animation, percent;    // the member's words as the controller copies them
        int hp, mp;                // before
        int healedHp, healedMp;
        int rings;
        bool held;
    } cases[] = {
        // Any +24 but -1 is a full heal: 20 + 200, 5 + 50, capped.
        {"full heal", 0, 7, 20, 5, 200, 50, 5, true},
        {"full heal at the maxima", 3, 0, 200, 50, 200, 50, 5, true},
        // 200 x 33 / 100 = 66, 50 x 33 / 100 = 16 (truncated).
        {"33 %", -1, 33, 20, 5, 86, 21, 0, false},
        {"50 %", -1, 50, 20, 5, 120, 30, 0, false},
        // The level-up: 101 % with neither rings nor the hold.
        {"level-up", -1, 101, 150, 45, 200, 50, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset(1);
        ObjectRecord *member = KitPlaceMember(0, 0, 200, 50, 0, 0, 100, 0);
        member->floorHeight = 16 * U;
        CombatRecord *combat = MemberCombatRecord(0);
        combat->hp = (int16_t)c.hp, combat->mp = (int16_t)c.mp;
        ObjectRecord *heal = FirstCall(member, 89, c.animation, c.percent);
        ASSERT_TRUE(heal);
        EXPECT_EQ(combat->hp, c.healedHp);
        EXPECT_EQ(combat->mp, c.healedMp);
        EXPECT_EQ(heal->frame, c.animation == -1 ? c.percent : 100);
        EXPECT_EQ(heal->floorHeight, 16 * U);
        EXPECT_EQ(!!(member->flags & OBJ_SKIP), c.held);
        // The first step: 60 units along angle 0, straight along z.
        EXPECT_EQ(heal->z - member->z, 60 * U);
        EXPECT_EQ(heal->x, member->x);
        if (c.rings) {
            ObjectRecord *ring = FirstActive(Pool2Records, POOL2_CAPACITY, 89);
            ASSERT_TRUE(ring);
            EXPECT_EQ(ring->z, member->z + 60 * U);
        }

        Course sparkles = Follow(50, 3, 59);
        Course rings = Follow(0, 2, 89);
        EXPECT_EQ(sparkles.endFrame, 39);
        EXPECT_EQ(sparkles.spawns, 40);
        EXPECT_EQ(rings.spawns, c.rings);
        EXPECT_EQ(member->flags & OBJ_SKIP, 0u) << "let go at the end";
        EXPECT_EQ(KitTrace({"sound"}),
                  (std::vector<std::string>{"0 sound 48 pitch 400 volume 4096 4096",
                                            "1 sound 47 pitch 512 volume 1536 1536"}));
        EXPECT_EQ(combat->hp, c.healedHp) << "raised once only";
    }
}

// Without a parent neither routine does anything.
TEST(DamageMarks, NothingWithoutAParent)
{
    const ObjectRoutine routines[] = {DamageMark, HealByPercent};
    for (ObjectRoutine routine : routines) {
        KitReset(1);
        ObjectRecord r = {};
        r.flags = OBJ_ACTIVE | OBJ_POOL;
        r.x = 5 * U;
        routine(&r);
        EXPECT_EQ(r.state, 0);
        EXPECT_EQ(r.flags, (uint32_t)(OBJ_ACTIVE | OBJ_POOL));
        EXPECT_EQ(r.x, 5 * U);
        EXPECT_TRUE(KitTrace({"spawn", "sound"}).empty());
    }
}

// Event and item scripts can spawn the controller on any record: only a
// party record's points rise (through its member block).  On an enemy in
// slot 5 or a map object in slot 100 it plays its sparkles and writes no
// HP or MP, neither in the members' blocks nor where a block of that slot
// number would lie past them.
TEST(DamageMarks, HealByPercentRaisesOnlyAPartyRecordsPoints)
{
    for (bool enemy : {true, false}) {
        SCOPED_TRACE(enemy ? "enemy" : "map object");
        KitReset(1);
        for (int m = 0; m < 4; m++) {
            KitPlaceMember(m, 0, 200, 50, 0, 0, 100 * m, 0);
            MemberCombatRecord(m)->hp = 20;
            MemberCombatRecord(m)->mp = 5;
        }
        ObjectRecord *parent;
        if (enemy) {
            parent = KitPlaceEnemy(5, 0, 100, 0, 0, 300);
            EnemyCombatRecords[5].hp = 50;
        } else {
            parent = &MapObjectRecords[100];
            parent->flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
            parent->slot = 100;
        }
        const uint8_t *past = (const uint8_t *)MemberCombatRecord(parent->slot);
        std::vector<uint8_t> before(past, past + sizeof(CombatRecord));
        ASSERT_TRUE(FirstCall(parent, 89, 0, 0));
        Course sparkles = Follow(50, 3, 59);
        EXPECT_EQ(sparkles.spawns, 40);
        EXPECT_EQ(sparkles.endFrame, 39);
        for (int m = 0; m < 4; m++) {
            EXPECT_EQ(MemberCombatRecord(m)->hp, 20) << m;
            EXPECT_EQ(MemberCombatRecord(m)->mp, 5) << m;
        }
        EXPECT_EQ(EnemyCombatRecords[5].hp, enemy ? 50 : 0);
        EXPECT_EQ(std::vector<uint8_t>(past, past + sizeof(CombatRecord)), before);
    }
}
