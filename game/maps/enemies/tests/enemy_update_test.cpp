// The enemy update around the routines, worked out frame by frame: an
// enemy appears, walks into a wall, is struck, regains MP and dies; beside
// it the despawn countdown, a silent death and the dead that stay.
#include "map_block_fixture.h"
#include "behaviour_kit.h"
#include "kit_frame.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/object_helpers.h"
#include "party/party_update.h"
#include "maps/enemies/enemies.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "base/behaviour_tables.h"
#include <string.h>

namespace {

int Calls;
int32_t RoutineVx;
bool Blocked;
const int32_t WALL_X = 100 << 12;

// What a walker does each frame: the quarry's vector, the motion step, and
// a wall at x 100 that the collision would report.
void WalkerForTest(ObjectRecord *e)
{
    Calls++;
    int32_t pressure, distance, angle, multiplier;
    uint32_t status;
    GetTargetVector(e, &pressure, &distance, &angle, &multiplier, &status);
    EnemyMoveStepGravity(e, multiplier);
    RoutineVx = e->vx;
    Blocked = e->x > WALL_X;
    e->collision = Blocked ? 0x2 : 0;
}

void EnemiesAndPools()
{
    ClearObjectGrids();
    FieldFrameCounter = KitFrame();
    UpdateEnemies();
    UpdatePool1();
    UpdatePool2();
    UpdatePool3();
}

bool InGrid(const ObjectRecord *record)
{
    for (int cell = 0; cell < 32 * 32; cell++) {
        for (ObjectRecord *r = EnemyGrid()[cell]; r; r = r->gridNext) {
            if (r == record) return true;
        }
    }
    return false;
}

int ActiveDrops()
{
    int n = 0;
    for (const ObjectRecord &d : DropRecords) n += (d.flags & OBJ_ACTIVE) != 0;
    return n;
}

class EnemyUpdate : public WithMapBlock {
protected:
    void SetUp() override
    {
        WithMapBlock::SetUp();
        KitWorldUpdate = EnemiesAndPools;
        memset(ViewCentre, 0, sizeof ViewCentre);
        memset(DropRecords, 0, sizeof DropRecords);
        InitFreeSlots(DropFreeSlots, DROP_CAPACITY);
        InitFreeSlots(EnemyFreeSlots, ENEMY_CAPACITY);
        EnemyFreeSlots[0] = 1;   // slot 0 taken
        for (ObjectRoutine &r : MapHandlerTables.enemies) r = NullObjectHandler;
        MapHandlerTables.enemies[0] = WalkerForTest;
        Calls = 0;
        KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
};

}  // namespace

TEST_F(EnemyUpdate, AWalkerAppearsHitsAWallIsStruckAndDies)
{
    ObjectRecord *e = KitPlaceEnemy(0, 0, 100, 40, 0, 0);
    e->type = 0;
    e->parent = &PartyRecords[0];
    e->flags |= 0x10000000u;   // appearing
    e->scaleX = 0, e->scaleY = 16384, e->scaleZ = 0;
    e->rotY = 1024;
    e->work92 = 5 << 12;
    e->vx = 0x800;
    e->gravity = 0;
    CombatRecord *combat = &EnemyCombatRecords[0];
    combat->maxMp = 40, combat->mp = 1;

    // Appearing: 13 frames, the routine not called.
    const int16_t heights[13] = {10240, 7168, 5632, 4864, 4480, 4288, 4192, 4144, 4120, 4108, 4102, 4099, 4098};
    for (int k = 0; k < 13; k++) {
        KitRunFrames(1);
        EXPECT_EQ(e->scaleY, heights[k]) << "frame " << k;
        uint8_t grey = k < 12 ? (uint8_t)(8 * (k + 1)) : 255;
        EXPECT_EQ(e->red, grey) << "frame " << k;
        EXPECT_EQ(e->blue, grey) << "frame " << k;
    }
    EXPECT_EQ(Calls, 0);
    EXPECT_FALSE(e->flags & 0x10000000u);

    // Walking east until the wall undoes the whole move and turns the
    // velocity round.
    int32_t before;
    uint32_t faceBefore;
    do {
        before = e->x;
        faceBefore = e->faceSlots[0];
        KitRunFrames(1);
    } while (!Blocked && Calls < 40);
    ASSERT_TRUE(Blocked);
    EXPECT_EQ(Calls, 12) << "5 units a frame and a little drift from 40 past 100";
    EXPECT_EQ(e->x, before);
    EXPECT_EQ(e->faceSlots[0], faceBefore);
    EXPECT_EQ(e->vx, -RoutineVx);
    EXPECT_EQ(e->collision, 0u) << "the saved low half";
    EXPECT_EQ(e->flags & 0x600u, 0x600u);

    // Struck: red on odd, white on even hit-timer values, 0x40 cleared at 0.
    e->hitTimer = 4;
    e->flags |= OBJ_HIT;
    const struct {
        uint16_t renderBits;
        uint8_t green;
    } flash[4] = {{5, 0}, {1, 255}, {5, 0}, {1, 255}};
    for (int k = 0; k < 4; k++) {
        KitRunFrames(1);
        EXPECT_EQ(e->renderBits, flash[k].renderBits) << k;
        EXPECT_EQ(e->red, 255) << k;
        EXPECT_EQ(e->green, flash[k].green) << k;
    }
    EXPECT_FALSE(e->flags & OBJ_HIT);

    // MP rises by (40 + 15) >> 4 on frames 100 and 200 only.
    while (KitFrame() < 100) KitRunFrames(1);
    int16_t mp = combat->mp;
    KitRunFrames(1);   // frame 100
    EXPECT_EQ(combat->mp, mp + 3);
    KitRunFrames(99);  // 101-199
    EXPECT_EQ(combat->mp, mp + 3);
    KitRunFrames(1);   // frame 200
    EXPECT_EQ(combat->mp, mp + 6);

    // Killed with hit timer 16: x and z scale lose an eighth a frame, then
    // sound 4, one drop, the slot freed and out of the grid.
    while (KitFrame() < 250) KitRunFrames(1);
    e->scaleX = e->scaleZ = 4096;
    e->flags |= OBJ_KNOCKED_OUT;
    e->hitTimer = 16;
    int calls = Calls;
    int16_t scale = 4096;
    for (int k = 0; k < 15; k++) {
        KitRunFrames(1);
        scale -= scale >> 3;
        EXPECT_EQ(e->scaleX, scale) << k;
        EXPECT_EQ(e->scaleZ, scale) << k;
        EXPECT_TRUE(e->flags & OBJ_ACTIVE);
    }
    EXPECT_TRUE(KitTrace({"enemy"}).empty());
    KitRunFrames(1);
    EXPECT_EQ(Calls, calls) << "a dead enemy is never called";
    EXPECT_FALSE(e->flags & OBJ_ACTIVE);
    EXPECT_EQ(KitTrace({"enemy"}), std::vector<std::string>{"265 enemy e0 dies sound 4"});
    int drops = ActiveDrops();
    EXPECT_GE(drops, 1) << "a coin at least";
    EXPECT_EQ(EnemyFreeSlots[0], 0);
    EXPECT_FALSE(InGrid(e));
    KitRunFrames(300 - KitFrame());
    EXPECT_EQ(ActiveDrops(), drops) << "drops are spawned once";
}

TEST_F(EnemyUpdate, DespawnSilentDeathsAndTheDeadThatStay)
{
    struct Case {
        const char *what;
        int x;
        uint32_t flags;
        int16_t hitTimer, countdown;
        int frames;
        int endsAtFrame;     // -1: still active afterwards
        const char *trace;   // the enemy lines, joined by '|'
        bool drops;
    } cases[] = {
        {"despawn 200 at 700 units", 700, 0, 0, 200, 230, 212,
         "199 enemy e0 vanishes sound 31|212 enemy e0 vanished", false},
        {"near the party the countdown waits", 500, 0, 0, 200, 230, -1, "", false},
        {"0x200000 dies silent", 0, OBJ_KNOCKED_OUT | 0x200000u, 3, 0, 5, 2, "", false},
        {"dead with hit timer 0 stays", 0, OBJ_KNOCKED_OUT, 0, 0, 50, -1, "", false},
        {"hit timer 1 on a dead one: gone that frame", 0, OBJ_KNOCKED_OUT, 1, 0, 3, 0, "0 enemy e0 dies sound 4", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MapHandlerTables.enemies[1] = WalkerForTest;
        ObjectRecord *e = KitPlaceEnemy(0, 0, 100, c.x, 0, 0);
        e->type = 1;
        e->parent = &PartyRecords[0];
        e->flags |= c.flags;
        e->hitTimer = c.hitTimer;
        e->savedHeading = c.countdown;
        e->scaleX = e->scaleY = e->scaleZ = 4096;
        e->red = e->green = e->blue = 128;
        int ended = -1;
        for (int k = 0; k < c.frames; k++) {
            KitRunFrames(1);
            if (ended < 0 && !(e->flags & OBJ_ACTIVE)) ended = k;
        }
        EXPECT_EQ(ended, c.endsAtFrame);
        std::string trace;
        for (const std::string &line : KitTrace({"enemy"})) trace += (trace.empty() ? "" : "|") + line;
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(ActiveDrops() > 0, c.drops);
        if (c.flags & OBJ_KNOCKED_OUT) EXPECT_EQ(Calls, 0);
        if (c.hitTimer == 1) EXPECT_EQ(e->renderBits, 1) << "white as it goes";
    }
}

// Only 0x10000000 and 0x8000000 together vanish: 0x8000000 alone is a
// family's own bit (the gates of kind-3 enemies set 0x8001000) and leaves
// the routine running; 0x10000000 alone grows the enemy in.  Thirteen
// frames take the y scale from 4096 to 16382 (vanished) and from 16384 to
// 4098 (shown).
TEST_F(EnemyUpdate, OnlyBothTransitionBitsTogetherVanish)
{
    struct Case {
        const char *what;
        uint32_t flags;
        int16_t scaleY;    // at the start
        int calls;         // routine calls in 13 frames
        bool active;       // afterwards
        int16_t endScaleY;
    } cases[] = {
        {"neither", 0, 4096, 13, true, 4096},
        {"0x8000000 alone", 0x8000000u, 4096, 13, true, 4096},
        {"0x10000000 alone: appearing", 0x10000000u, 16384, 0, true, 4098},
        {"both: vanishing", 0x18000000u, 4096, 0, false, 16382},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MapHandlerTables.enemies[0] = [](ObjectRecord *) { Calls++; };
        ObjectRecord *e = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
        e->type = 0;
        e->parent = &PartyRecords[0];
        e->flags |= c.flags;
        e->scaleX = e->scaleZ = 4096;
        e->scaleY = c.scaleY;
        e->red = e->green = e->blue = 200;
        KitRunFrames(13);
        EXPECT_EQ(Calls, c.calls);
        EXPECT_EQ((e->flags & OBJ_ACTIVE) != 0, c.active);
        EXPECT_EQ(e->scaleY, c.endScaleY);
        if (c.active) {
            EXPECT_EQ(e->flags & 0x10000000u, 0u) << "no transition left";
        }
        EXPECT_EQ(KitTrace({"free"}).size(), c.active ? 0u : 1u);
    }
}
