// Field play on tiny meshes of the test's own and on the generated CD's
// map: the ground walk, trigger zones, the enemy pass, map loading and
// walking frames with scripted pads.
#include "collision_mesh.h"
#include "drawing_fixture.h"
#include "game_cd.h"
#include "generated_field.h"
#include "base/archive.h"
#include "field/camera.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "field/field.h"
#include "scripts/event_scripts.h"
#include "field/grid_queries.h"
#include "party/member_steps.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "spawn_log.h"
#include "base/pools.h"
#include "gtest/gtest.h"
#include "tessel_test.h"
#include "maps/map_load.h"
#include "scripts/trigger_zones.h"
#include "field/field_hud.h"
#include "party/map_object_contact.h"
#include "base/behaviour_tables.h"
#include "loop/field_loop.h"
#include <array>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

constexpr int32_t Units(int v) { return v << 12; }
constexpr uint32_t SlotFace(uint32_t slot) { return slot & 0xFFFF; }
constexpr uint32_t SlotFlagsOf(uint32_t slot) { return slot >> 16; }

class Field : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        CollisionMesh = nullptr;
        MapVariant = 0;
        MapFlagByte = 0;
        ActiveZoneLists[0] = 0;
        FieldFlags = 0;
        FieldExitCode = 0;
        CurrentEntryPoint = 0;
        memset(PartyRecords, 0, sizeof PartyRecords);
        memset(EnemyRecords, 0, sizeof EnemyRecords);
        memset(MapObjectRecords, 0, sizeof MapObjectRecords);
        ClearObjectGrids();
        ClearSpawnLog();
        EventScriptRuns = 0;
        SeedGameRandom(1);
        CurrentDescriptor = nullptr;
    }

    // An object placed at (x, y, z) units on the mesh: its slots from the
    // faces under it, then one walk.
    void Place(ObjectRecord *o, int x, int y, int z)
    {
        o->x = Units(x), o->y = Units(y), o->z = Units(z);
        for (uint32_t &slot : o->faceSlots) slot = FACE_SLOT_EMPTY;
        o->floorHeight = o->floor2Height = o->y;
        FindModelFacesUnder(CollisionMesh, o, 0xA800);
        ResolveGroundCollision(o);
    }
    void MoveTo(ObjectRecord *o, int x, int z)
    {
        o->x = Units(x), o->z = Units(z);
        ResolveGroundCollision(o);
    }

    CollisionMeshBuilder mesh;
};

// --- The ground walk --------------------------------------------------------------------------

TEST_F(Field, StepsUpExactly50UnitsAndIsBlockedBy51)
{
    // A at 0, B 50 above behind a riser, C 51 above B behind another.
    mesh.Floor(0, -100, 100, 0, 0);
    mesh.Riser(0, 100, 0, 0, 50);
    int b = mesh.Floor(0, 0, 100, 100, 50);
    mesh.Riser(0, 100, 100, 50, 101);
    mesh.Floor(0, 100, 100, 200, 101);
    CollisionMesh = mesh.Build();
    ObjectRecord o = {};
    Place(&o, 50, 0, -10);
    EXPECT_EQ(o.floorHeight, 0);
    EXPECT_EQ(o.collision & (FACE_NONE | FACE_BLOCKING), 0u);

    MoveTo(&o, 50, 10);
    EXPECT_EQ(o.y, Units(50));
    EXPECT_EQ(o.floorHeight, Units(50));
    EXPECT_EQ(SlotFace(o.faceSlots[0]), (uint32_t)b);
    EXPECT_EQ(o.collision & (COLLISION_BLOCKED | FACE_BLOCKING), 0u);

    MoveTo(&o, 50, 110);
    EXPECT_EQ(o.collision & (COLLISION_BLOCKED | FACE_BLOCKING), COLLISION_BLOCKED | FACE_BLOCKING);
    EXPECT_EQ(o.y, Units(50));  // not lifted

    // Back over the first riser: the floor is A again, the object above it.
    ObjectRecord back = {};
    Place(&back, 50, 50, 10);
    MoveTo(&back, 50, -10);
    EXPECT_EQ(back.floorHeight, 0);
    EXPECT_EQ(back.y, Units(50));
    EXPECT_EQ(back.collision & FACE_BLOCKING, 0u);
}

// The second floor is the ground under the object: the face the heights
// pass stopped on, else (marked 0x1000) the first lower face not marked;
// none: 0x80000000 and 0x20001000.  Faces cover x and z 0..100; the object
// is placed at 50, y, 50, then moved to y `then` for one more walk.
TEST_F(Field, TheSecondFloorIsTheGroundUnderTheObject)
{
    const int32_t untouched = Units(-999);
    struct Level {
        int y;
        uint16_t flags;
        uint8_t layer;
    };
    struct Case {
        const char *what;
        std::vector<Level> levels;
        int y, then;
        int32_t floor, floor2, finalY;
        uint32_t collision;
    } cases[] = {
        {"one layer", {{0, 0, 0}}, 0, 0, 0, 0, 0, 0x0001},
        {"one layer marked 0x1000", {{0, FACE_NO_SECOND_FLOOR, 0}}, 0, 0, 0, (int32_t)FLOOR_NONE, 0, 0x20001001},
        {"on the upper of two layers", {{0, 0, 0}, {100, 0, 1}}, 100, 100, Units(100), Units(100), Units(100), 0x0001},
        {"on an upper layer marked 0x1000", {{0, 0, 0}, {100, FACE_NO_SECOND_FLOOR, 1}}, 100, 100, Units(100), 0,
         Units(100), 0x0001},
        {"on two layers marked 0x1000", {{0, FACE_NO_SECOND_FLOOR, 0}, {100, FACE_NO_SECOND_FLOOR, 1}}, 100, 100,
         Units(100), (int32_t)FLOOR_NONE, Units(100), 0x20001001},
        {"lifted 30 units onto its floor", {{30, 0, 0}}, 30, 0, Units(30), Units(30), Units(30), 0x0001},
        // 60 units under the upper face: blocked (0x0804), no floor written.
        {"blocked", {{0, 0, 0}, {100, 0, 1}}, 100, 40, Units(100), untouched, Units(40), 0x10000805},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CollisionMeshBuilder levels;
        for (const Level &l : c.levels) levels.Floor(0, 0, 100, 100, l.y, l.flags, l.layer);
        CollisionMesh = levels.Build();
        ObjectRecord o = {};
        Place(&o, 50, c.y, 50);
        if (c.then != c.y) {
            o.y = Units(c.then);
            o.floor2Height = untouched;
            ResolveGroundCollision(&o);
        }
        EXPECT_EQ(o.y, c.finalY);
        EXPECT_EQ(o.floorHeight, c.floor);
        EXPECT_EQ(o.floor2Height, c.floor2);
        EXPECT_EQ(o.collision, c.collision);
    }
}

TEST_F(Field, EdgesAreInsideAndTheWalkGivesUpAfter16Steps)
{
    for (int i = 0; i < 20; i++) {
        mesh.Floor(10 * i, 0, 10 * i + 10, 100, 0);
    }
    CollisionMesh = mesh.Build();
    ObjectRecord o = {};
    o.x = Units(200), o.z = Units(50);  // exactly on the last face's east edge
    for (uint32_t &slot : o.faceSlots) slot = FACE_SLOT_EMPTY;
    EXPECT_EQ(FindModelFacesUnder(CollisionMesh, &o, 0xA800), 1);
    o.x = Units(201);
    EXPECT_EQ(FindModelFacesUnder(CollisionMesh, &o, 0xA800), 0);

    Place(&o, 5, 0, 50);
    ASSERT_EQ(SlotFace(o.faceSlots[0]), 0u);
    MoveTo(&o, 195, 50);
    EXPECT_EQ(SlotFace(o.faceSlots[0]), 16u);
    EXPECT_TRUE(SlotFlagsOf(o.faceSlots[0]) & FACE_GAVE_UP);
    ResolveGroundCollision(&o);
    EXPECT_EQ(SlotFace(o.faceSlots[0]), 19u);
    EXPECT_FALSE(SlotFlagsOf(o.faceSlots[0]) & FACE_GAVE_UP);
}

TEST_F(Field, FacesOfOtherVariantsAreMarked)
{
    mesh.Floor(0, 0, 100, 100, 0);
    mesh.Floor(100, 0, 200, 100, 0, 0, 0, 3);  // exists in variant 2 only
    CollisionMesh = mesh.Build();
    for (int variant : {0, 2}) {
        MapVariant = variant;
        ObjectRecord o = {};
        Place(&o, 50, 0, 50);
        MoveTo(&o, 150, 50);
        EXPECT_EQ(SlotFace(o.faceSlots[0]), 1u);
        EXPECT_EQ((SlotFlagsOf(o.faceSlots[0]) & FACE_OTHER_VARIANT) != 0, variant != 2) << variant;
    }
}

TEST_F(Field, LeavingTheMeshFallsAfter32CallsAClosedEdgeBlocks)
{
    mesh.Floor(0, 0, 100, 100, 0);
    CollisionMesh = mesh.Build();
    ObjectRecord o = {};
    Place(&o, 50, 0, 50);
    MoveTo(&o, 150, 50);
    EXPECT_TRUE(o.collision & FACE_NONE);
    EXPECT_EQ(o.lastLayer, 255) << "the heights pass ran through every layer";
    for (int call = 1; call < 33; call++) {
        EXPECT_FALSE(o.flags & OBJ_FALLEN) << call;
        ResolveGroundCollision(&o);
    }
    EXPECT_TRUE(o.flags & OBJ_FALLEN);

    ObjectRecord deep = {};
    Place(&deep, 50, 0, 50);
    deep.y = FALLEN_DEPTH - 1;
    ResolveGroundCollision(&deep);
    EXPECT_TRUE(deep.flags & OBJ_FALLEN);
    for (uint32_t slot : deep.faceSlots) EXPECT_EQ(SlotFlagsOf(slot), (uint32_t)FACE_EMPTY_FLAGS);

    MapFlagByte = MAP_CLOSED_EDGES;
    ObjectRecord closed = {};
    Place(&closed, 50, 0, 50);
    MoveTo(&closed, 150, 50);
    EXPECT_EQ(closed.collision & 0xF000FFFFu, COLLISION_OFF_CLOSED_EDGE | COLLISION_BLOCKED | FACE_BLOCKING);
}

// --- Trigger zones ------------------------------------------------------------------------------

// A map block of the test's own whose zone list 0 is the zones given.
struct ZoneMap {
    DataBlock block = {};
    uint32_t lists[2] = {};
    TriggerZone zones[8] = {};
    void Install(std::initializer_list<TriggerZone> given)
    {
        int n = 0;
        for (const TriggerZone &z : given) zones[n++] = z;
        memset(&zones[n], 0xFF, 4);
        lists[0] = (uint32_t)(uintptr_t)zones;
        for (uint32_t &slot : block.slots) slot = (uint32_t)(uintptr_t)&lists[1];
        block.slots[(SLOT_TRIGGER_ZONES - 0x10) / 4] = (uint32_t)(uintptr_t)lists;
        BlockChain[LEVEL_MAP] = (uint8_t *)&block;
        ActiveZoneLists[0] = 0;
        AddZoneList(0);
    }
};

static void PlaceMember(int i, int x, int z)
{
    ObjectRecord &m = PartyRecords[i];
    m.type = PARTY_OBJECT_TYPE;
    m.slot = (uint8_t)i;
    m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    m.x = Units(x), m.y = 0, m.z = Units(z);
}

TEST_F(Field, ZonesOfKind1FireOnceForTwoMembersAndReArmWhenAllLeave)
{
    ZoneMap map;
    map.Install({{0, 1, 7, {0, 0, 0}, {50, 50, 50}}});
    auto frame = [](int x0, int x1) {
        PlaceMember(0, x0, 0);
        PlaceMember(1, x1, 0);
        CheckTriggerZones(&PartyRecords[0]);
        CheckTriggerZones(&PartyRecords[1]);
        ResetTriggerZoneCounts();
        return EventScriptRuns;
    };
    EXPECT_EQ(frame(0, 10), 1);     // both enter at once: one run
    EXPECT_EQ(frame(0, 10), 1);
    EXPECT_EQ(frame(0, 200), 1);    // one left: not re-armed
    EXPECT_EQ(frame(50, 200), 1);   // on the boundary is outside: re-armed
    EXPECT_EQ(frame(49, 200), 2);   // and it fires again
    EXPECT_EQ(LastEventScript, 7);
}

TEST_F(Field, SavePlacesAndRefillZones)
{
    ZoneMap map;
    map.Install({{0, 8, 0x0105, {0, 0, 0}, {50, 50, 50}}, {0, 9, 0, {500, 0, 0}, {50, 50, 50}}});
    PartySize = 1;
    PlaceMember(0, 10, 10);
    CheckTriggerZones(&PartyRecords[0]);
    EXPECT_EQ(CurrentSavePlace, 5);
    EXPECT_TRUE(FieldFlags & FIELD_SAVE_ALLOWED);

    CombatRecord *c = MemberCombatRecord(0);
    c->maxHp = 80, c->hp = 80, c->maxMp = 30, c->mp = 12;
    PlaceMember(0, 500, 0);
    ResetPools();
    CheckTriggerZones(&PartyRecords[0]);
    EXPECT_EQ(c->mp, 30);
    EXPECT_EQ(Pool1FreeSlots[0], 1);
    EXPECT_EQ(Pool1Records[0].type, 89);
    EXPECT_EQ(Pool1Records[0].parent, &PartyRecords[0]);
    CheckTriggerZones(&PartyRecords[0]);  // full: nothing more
    EXPECT_EQ(Pool1FreeSlots[0], 1);
    FieldFlags = FIELD_WORLD_FROZEN;
    c->mp = 1;
    CheckTriggerZones(&PartyRecords[0]);
    EXPECT_EQ(c->mp, 1);
}

// --- The enemy pass ------------------------------------------------------------------------------

static int RoutineCalls;
static void MovesIntoAWall(ObjectRecord *enemy)
{
    RoutineCalls++;
    enemy->x += Units(100);
    enemy->faceSlots[0] = 0x12345678;
    enemy->collision = 0x40000800u;
    enemy->vx = 5, enemy->vz = -7;
}

TEST_F(Field, EnemiesThatHitAWallAreUndoneFrozenOnesStayInTheGrid)
{
    PartySize = 3;
    for (int i = 0; i < 3; i++) PlaceMember(i, 0, 0);
    PartyRecords[0].flags |= OBJ_KNOCKED_OUT;
    PartyRecords[1].flags |= OBJ_PINNED;
    MapHandlerTables.enemies[4] = MovesIntoAWall;
    ObjectRecord &e = EnemyRecords[0];
    e.flags = OBJ_ACTIVE | OBJ_HITTABLE;
    e.type = 4;
    e.x = Units(10), e.z = Units(20);
    e.faceSlots[0] = 7;
    e.collision = 0x00120034;
    e.parent = &PartyRecords[0];
    ObjectRecord &frozen = EnemyRecords[1];
    frozen.flags = OBJ_ACTIVE | OBJ_FROZEN;
    frozen.type = 4;
    RoutineCalls = 0;
    UpdateEnemies();
    EXPECT_EQ(RoutineCalls, 1);
    EXPECT_EQ(e.x, Units(10));
    EXPECT_EQ(e.faceSlots[0], 7u);
    EXPECT_EQ(e.collision, 0x0034u);  // the low half from before the move, the high half 0
    EXPECT_EQ(e.vx, -5);
    EXPECT_EQ(e.vz, 7);
    EXPECT_EQ(e.parent, &PartyRecords[2]);  // the quarry passed to the next living member
    int linked = 0;
    for (ObjectRecord *r = EnemyGrid()[GridCell(0) * GRID_SIZE + GridCell(0)]; r; r = r->gridNext) linked++;
    EXPECT_EQ(linked, 2);
    MapHandlerTables.enemies[4] = NullObjectHandler;
}

TEST_F(Field, HitFlashAlternatesAfterTheCount)
{
    ObjectRecord &e = EnemyRecords[0];
    e.flags = OBJ_ACTIVE;
    e.hitTimer = 3;  // counts to 2: even, white
    UpdateEnemies();
    EXPECT_EQ(e.renderBits, 1);
    EXPECT_EQ(e.red, 255);
    UpdateEnemies();  // 1: odd, red
    EXPECT_EQ(e.renderBits, 5);
    EXPECT_EQ(e.green, 0);
}

TEST_F(Field, HudBarsOfAZeroMaximumAreEmpty)
{
    int32_t ratio;
    EXPECT_EQ(HudBarColour(10, 0, &ratio), 0xFFu);
    EXPECT_EQ(ratio, 0);
    EXPECT_EQ(HudBarColour(50, 100, &ratio), 0xFFu | (254u << 8));
    EXPECT_EQ(HudBarColour(100, 100, &ratio), 0xFFFFu | (254u << 16));
}

// --- Drawing by the octant's walk ------------------------------------------------------------------

TEST_F(Field, CellsTheOctantSkipsAreNotDrawnNearAsTheyAre)
{
    // Camera cell (16, 16), heading 0: octant 0 starts 3 and 4 cells on and
    // leaves out (row 3, column 7), which is cell (19, 16); (18, 16) is drawn.
    static SpriteDescriptor sprite[1] = {{0, 0, 16, 16, 0, 0, 0, 0}};
    int32_t xs[2] = {1700, 1200};
    for (int i = 0; i < 2; i++) {
        ObjectRecord &r = MapObjectRecords[i];
        r.flags = OBJ_ACTIVE | OBJ_MAP_OBJECT;
        r.x = Units(xs[i]), r.z = Units(100);
        r.scaleX = r.scaleY = 4096;
        r.sprite = sprite;
        r.red = r.green = r.blue = 128;
        LinkIntoGrid(MapObjectGrid(), &r);
    }
    ASSERT_EQ(GridCell(MapObjectRecords[0].x), 19);
    ASSERT_EQ(GridCell(MapObjectRecords[1].x), 18);
    PartySize = 0;
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    memset(ViewAngles, 0, sizeof ViewAngles);
    int16_t level[3] = {0, 0, 0};
    ViewAnglePointer = level;
    RenderField(table, &packet);
    ResetViewPointers();
    EXPECT_EQ(AllPackets().size(), 1u);
    EXPECT_EQ(FRAME_PACKET_BUDGET - PacketBudget, 1);
}

// --- Exits ---------------------------------------------------------------------------------------

TEST_F(Field, AFloorExitLeavesByItsEntryPoint)
{
    mesh.Floor(0, 0, 100, 100, 0);
    mesh.Floor(100, 0, 200, 100, 0, 0, 0, 3);  // exit byte 3: entry point 2
    CollisionMesh = mesh.Build();
    PartySize = 1;
    PlaceMember(0, 50, 50);
    Place(&PartyRecords[0], 50, 0, 50);
    MemberControls[0].padNumber = 0;
    PadEvents[0].flags = PAD_PRESENT;
    PadEvents[0].held = 0x20;  // right
    MemberBlockRecord(0)->combat.classByte = 1;
    // The status tick runs: a member without HP dies, one without MP is exhausted.
    MemberBlockRecord(0)->combat.maxHp = MemberBlockRecord(0)->combat.hp = 100;
    MemberBlockRecord(0)->combat.maxMp = MemberBlockRecord(0)->combat.mp = 10;
    ((uint8_t *)MemberBlockRecord(0))[0x2B7] = 1;  // direct movement
    LoadedArea = 2, LoadedMap = 1;
    for (int frame = 0; frame < 10 && !(FieldFlags & FIELD_LEAVE); frame++) {
        UpdatePartyStatus();
        UpdatePartyMember(0);
    }
    EXPECT_TRUE(FieldFlags & FIELD_LEAVE);
    EXPECT_EQ(FieldExitCode, EXIT_REENTER);
    EXPECT_EQ(CurrentEntryPoint, 2);
    EXPECT_EQ(CurrentMap, 1);
    EXPECT_EQ(PartyRecords[0].busy, 1);
}

TEST_F(Field, EntryAndExitScriptsByExitCode)
{
    MapEntryScript = 4, MapExitScript = 5, EntryScript = 9;
    FieldExitCode = EXIT_CHANGE_MAP;
    memset(&Camera, 0, sizeof Camera);
    StartFieldRun();
    EndFieldRun();
    EXPECT_EQ(EventScriptRuns, 2);  // the entry point's and the map's; no exit script
    EXPECT_TRUE(Camera.flags & PLAYER_CAMERA_SHOULDER_SWING) << "the camera was reset";
    EventScriptRuns = 0;
    memset(&Camera, 0, sizeof Camera);
    FieldExitCode = EXIT_REENTER;
    StartFieldRun();
    EndFieldRun();
    EXPECT_EQ(EventScriptRuns, 2);  // the map's entry and exit scripts
    EXPECT_EQ(LastEventScript, 5);
    EXPECT_EQ(Camera.flags, 0u) << "no camera reset";
    MapEntryScript = MapExitScript = 255;
}

TEST_F(Field, RandomPlacementOnAFloorlessMapEndsAtTheEntryPoint)
{
    mesh.Floor(5000, 5000, 5100, 5100, 0);
    CollisionMesh = mesh.Build();
    EntryPoint entry = {};
    entry.x = 100, entry.y = 16, entry.z = -50;
    entry.faces[0] = entry.faces[2] = -1;
    ObjectRecord leader = {};
    PlaceLeader(&leader, &entry);
    EXPECT_EQ(leader.x, Units(100));
    EXPECT_EQ(leader.z, Units(-50));
}

TEST_F(Field, MapSetsAndTheDefaultBlock)
{
    EXPECT_EQ(MapSetOf(0, 40), 0);
    EXPECT_EQ(MapSetOf(3, 9), 7);
    EXPECT_EQ(MapSetOf(10, 15), 27);
    EXPECT_EQ(MapSetOf(2, 1), (int)DEFAULT_MAP_SET);
    MapErrorStatus = -1;
    ObjectRecord r = {};
    DefaultMapSet.enemies[0](&r);
    EXPECT_EQ(MapErrorStatus, 2);
    EXPECT_EQ(DefaultMapSet.callOuts[71](&r, 0), 6);
}

// --- The generated map ------------------------------------------------------------------------------

class FieldMap : public Field, public ::testing::WithParamInterface<const char *> {
protected:
    void LoadField()
    {
        LoadGeneratedFieldMap(1);  // direct movement
        memset(&ViewAngles, 0, sizeof ViewAngles);
        ClearSpawnLog();
    }
    // Walks with the direction held for the frames given; the leader's
    // position after each frame.
    std::vector<std::array<int32_t, 3>> Walk(uint16_t direction, int frames)
    {
        std::vector<std::array<int32_t, 3>> trail;
        PadEvents[0].held = direction;
        for (int i = 0; i < frames; i++) {
            UpdatePartyStatus();
            UpdateWorld();
            const ObjectRecord &m = PartyRecords[0];
            trail.push_back({m.x, m.y, m.z});
        }
        return trail;
    }
    // The leader still at height y, 20 units east of the solid box's centre.
    void LeaderOverTheBox(int32_t y)
    {
        const ObjectRecord &box = MapObjectRecords[1];
        ObjectRecord &leader = PartyRecords[0];
        leader.x = box.x + Units(20), leader.y = y, leader.z = box.z;
        leader.floorHeight = leader.y;
        leader.vy = 0;
    }
};

TEST_P(FieldMap, LoadsTheMapAndPlacesTheLeader)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    LoadField();
    const ObjectRecord &leader = PartyRecords[0];
    EXPECT_EQ(leader.x, Units(256));
    EXPECT_EQ(leader.y, Units(16));
    EXPECT_EQ(leader.z, Units(-384));
    EXPECT_EQ(leader.floorHeight, Units(16));
    EXPECT_EQ(leader.collision & (FACE_NONE | FACE_BLOCKING), 0u);
    EXPECT_TRUE(leader.flags & OBJ_ACTIVE);
    EXPECT_EQ(MapFlagByte, MAP_CLOSED_EDGES | MAP_CLEAR_BACKGROUND);
    ASSERT_TRUE(CollisionMesh);
    EXPECT_EQ(CollisionMesh->faceCount, strcmp(GetParam(), "strict") == 0 ? 8 : 7);
    // The group of descriptor byte 6: a sprite object and a solid model.
    EXPECT_EQ(MapObjectCount, 2);
    EXPECT_TRUE(MapObjectRecords[0].sprite);
    EXPECT_TRUE(MapObjectRecords[0].flags & OBJ_PROTECTED);
    EXPECT_FALSE(MapObjectRecords[1].flags & OBJ_PROTECTED);
    EXPECT_EQ(MapObjectRecords[1].floorHeight, Units(16));
    // No map set names area 2 map 1: the default block's MapError everywhere.
    MapErrorStatus = -1;
    MapHandlerTables.enemies[0](&EnemyRecords[0]);
    EXPECT_EQ(MapErrorStatus, 2);
    EXPECT_EQ(ActiveZoneLists[0], 1);
    // The enemy group: one enemy, hunting member 0; a full list spawns none.
    EXPECT_EQ(SpawnEnemyGroup(MapBlock(), 0, 0, 1), 1);
    EXPECT_EQ(EnemyRecords[0].parent, &PartyRecords[0]);
    EXPECT_EQ(EnemyRecords[0].floorHeight, Units(16));
    // Its drops: an orb or a chest, then up to three coins; a full list none.
    EXPECT_EQ(SpawnEnemyDrops(&EnemyRecords[0]), 1);
    int drops = DropFreeSlots[0];
    EXPECT_GE(drops, 1);
    EXPECT_LE(drops, 4);
    EXPECT_TRUE(DropRecords[0].flags == 0x80081000u || DropRecords[0].flags == 0x80089000u);
    for (int i = 1; i < drops; i++) EXPECT_EQ(DropRecords[i].flags, 0x90081000u);
    while (PopFreeSlot(DropFreeSlots) >= 0) {
    }
    EXPECT_EQ(SpawnEnemyDrops(&EnemyRecords[0]), 0);
    while (PopFreeSlot(EnemyFreeSlots) >= 0) {
    }
    EXPECT_EQ(SpawnEnemyGroup(MapBlock(), 0, 0, 1), 0);
}

TEST_P(FieldMap, WalksUpThe50StepAndStopsAtThe51StepTheBlockTheEdgeAndTheObject)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    struct Case {
        const char *what;
        uint16_t direction;
        int axis;          // 0 x, 2 z
        int step;          // units a frame
        int32_t stop;      // where it stands at the end
    } cases[] = {
        {"north to the 51 step", 0x10, 2, 19, 243},
        {"east to the blocking face", 0x20, 0, 19, 503},
        {"west to the closed edge", 0x80, 0, -19, 9},
        {"south to the solid object", 0x40, 2, -19, -593},
    };
    for (const Case &c : cases) {
        LoadField();
        auto trail = Walk(c.direction, 40);
        int32_t start = c.axis == 0 ? 256 : -384;
        for (size_t f = 0; f < trail.size(); f++) {
            int32_t expected = start + c.step * (int)(f + 1);
            if ((c.step > 0 && expected > c.stop) || (c.step < 0 && expected < c.stop)) expected = c.stop;
            ASSERT_EQ(trail[f][c.axis], Units(expected)) << c.what << " frame " << f;
            // The distance from the start on the ground: the other axis stays.
            int32_t dx = trail[f][0] / 4096 - 256, dz = trail[f][2] / 4096 + 384, e = expected - start;
            EXPECT_EQ(SquareRoot0((uint32_t)(dx * dx + dz * dz)), SquareRoot0((uint32_t)(e * e))) << c.what << f;
        }
        int32_t y = trail.back()[1];
        EXPECT_EQ(y, Units(c.direction == 0x10 ? 66 : 16)) << c.what;
        if (c.direction == 0x10) {
            EXPECT_EQ(trail[19][1], Units(16));  // z -4: still on A
            EXPECT_EQ(trail[20][1], Units(66));  // z 15: up the step
        }
    }
}

TEST_P(FieldMap, AFollowerWalksUpThe50StepAndJumpsUpThe51Step)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    LoadField();
    // Member 1, with no pad, 56 units behind the leader on floor A.
    PartySize = 2;
    ObjectRecord &follower = PartyRecords[1];
    follower = {};
    follower.type = PARTY_OBJECT_TYPE;
    follower.slot = 1;
    follower.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    follower.gravity = 0x6000;
    follower.scaleX = follower.scaleY = follower.scaleZ = 4096;
    Place(&follower, 256, 16, -440);
    CombatRecord &record = MemberBlockRecord(1)->combat;
    record.classByte = 1;
    record.status = 0;
    record.maxHp = record.hp = 100;
    record.maxMp = record.mp = 10;   // (out of MP it could not act)
    MemberControls[1] = {};
    MemberControls[1].padNumber = PAD_NONE;
    auto jumped = [&](int frames, uint16_t direction) {
        bool any = false;
        PadEvents[0].held = direction;
        for (int i = 0; i < frames; i++) {
            UpdatePartyStatus();
            UpdateWorld();
            any |= ControlByte(1, CONTROL_JUMPED) != 0;
        }
        return any;
    };
    // The leader walks north to the 51 step (z 243 on B, y 66): the
    // follower climbs the 50 step behind it and looks no further than it.
    EXPECT_FALSE(jumped(60, 0x10));
    EXPECT_EQ(PartyRecords[0].z, Units(243));
    EXPECT_EQ(follower.y, Units(66));
    EXPECT_GE(follower.z, Units(243 - 38));
    EXPECT_EQ(MemberLeader[1], 0);
    // The leader now stands on C, 51 units above B: the follower jumps up.
    Place(&PartyRecords[0], 256, 117, 400);
    PartyRecords[0].flags |= OBJ_SKIP;
    EXPECT_TRUE(jumped(60, 0));
    EXPECT_EQ(follower.y, Units(117));
    EXPECT_GT(follower.z, Units(256));
    EXPECT_FALSE(follower.flags & OBJ_AIRBORNE);
}

// --- Map-object contact modes -------------------------------------------------------------------------

TEST_P(FieldMap, ContactModesRunTheObjectsScript)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    LoadField();
    ObjectRecord &box = MapObjectRecords[1];
    PartySize = 2;
    for (int i = 0; i < 2; i++) {
        PartyRecords[i].slot = (uint8_t)i;
        PartyRecords[i].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    }
    auto touch = [&](int member, int x, int z) {
        ObjectRecord &m = PartyRecords[member];
        m.x = Units(x), m.y = Units(16), m.z = Units(z);
        m.floorHeight = m.y;
        PushRecord push = {};
        return CollideWithMapObjectModel(&box, &m, &push);
    };
    struct Case {
        int mode;
        int runs[3];  // scripts run after: member 0 inside, member 1 inside, member 0 outside
    } cases[] = {{0, {1, 2, 2}}, {1, {1, 1, 1}}, {2, {0, 0, 1}}};
    for (const Case &c : cases) {
        box.kind = 9u << 16 | (uint32_t)c.mode << 8 | 0x81;
        box.contactBits = 0;
        EventScriptRuns = 0;
        EXPECT_EQ(touch(0, 256, -620), 1) << c.mode;
        EXPECT_EQ(EventScriptRuns, c.runs[0]) << c.mode;
        EXPECT_TRUE(PartyRecords[0].collision & 0x08000800u);  // a blocking side: the member's collision word
        touch(1, 250, -630);
        EXPECT_EQ(EventScriptRuns, c.runs[1]) << c.mode;
        EXPECT_EQ(touch(0, 256, -500), 0);
        EXPECT_EQ(EventScriptRuns, c.runs[2]) << c.mode;
        EXPECT_EQ(box.contactBits & 1, 0);
        if (c.runs[0]) EXPECT_EQ(LastEventScript, 9);
    }
}

// --- The map's sound bank, its exit face, riding its solid object ---------------------------------------

TEST_P(FieldMap, ReadsTheMapsSoundBankBehindTheBaseBanksEntries)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    std::vector<uint8_t> buffer(MAP_BANK_SIZE, 0xEE);
    MapBankBuffer = buffer.data();
    LoadField();
    MapBankBuffer = nullptr;
    std::vector<uint8_t> file = ReadWholeFile(GameCdFolder(GetParam()) + "snd\\Q02_01.snd");
    ASSERT_EQ(file.size(), 136u + 17u * 1103u);  // 17 tenths of a second at 11025 samples a second
    EXPECT_EQ(MapBankBytes, (int32_t)file.size() - 136);
    uint32_t next = 0;
    for (int k = 0; k < MAP_BANK_ENTRIES; k++) {
        const SoundBankEntry &e = SoundBankTable[BASE_BANK_ENTRIES + k];
        EXPECT_EQ(e.offset, next) << k;
        EXPECT_EQ(e.length, 1103u) << k;
        next = e.offset + e.length;
    }
    EXPECT_EQ(memcmp(buffer.data(), file.data() + 136, file.size() - 136), 0);
    EXPECT_EQ(buffer[file.size() - 136], 0xEE) << "nothing past the samples";
}

TEST_P(FieldMap, TheExitFaceLeavesByItsEntryPointWhichPlacesThePartyOnFloorB)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    LoadField();
    Place(&PartyRecords[0], 490, 66, 128);
    ASSERT_EQ(PartyRecords[0].floorHeight, Units(66));
    auto trail = Walk(0x20, 3);
    EXPECT_EQ(trail[0][0], Units(509));
    EXPECT_EQ(trail[1][0], Units(528)) << "onto the exit face";
    EXPECT_TRUE(FieldFlags & FIELD_LEAVE);
    EXPECT_EQ(FieldExitCode, EXIT_REENTER);
    EXPECT_EQ(CurrentEntryPoint, 2);
    EXPECT_EQ(CurrentArea, 2);
    EXPECT_EQ(CurrentMap, 1);
    // Entered by that entry point, the leader stands on floor B.
    FieldExitCode = EXIT_CHANGE_MAP;
    FieldFlags = 0;
    LoadMap();
    const ObjectRecord &leader = PartyRecords[0];
    EXPECT_EQ(leader.x, Units(256));
    EXPECT_EQ(leader.y, Units(66));
    EXPECT_EQ(leader.z, Units(128));
    EXPECT_EQ(leader.floorHeight, Units(66));
    EXPECT_EQ(leader.collision & (FACE_NONE | FACE_BLOCKING), 0u);
}

TEST_P(FieldMap, ALeaderOnTheSolidObjectRidesItAsItMovesAndTurns)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    LoadField();
    ObjectRecord &box = MapObjectRecords[1];
    ObjectRecord &leader = PartyRecords[0];
    LeaderOverTheBox(box.y + Units(80));   // on its top
    Walk(0, 1);
    ASSERT_EQ(leader.stoodOn, &box);
    ASSERT_EQ(leader.y, box.y + Units(80));
    // The box slides 3 units north a frame and turns a quarter at frame 5.
    struct Step {
        int dz, turn;
    } steps[] = {{3, 0}, {3, 0}, {3, 0}, {0, 1024}, {3, 0}};
    int32_t ox = Units(20), oz = 0;
    for (const Step &step : steps) {
        box.z += Units(step.dz);
        box.rotY = (int16_t)((box.rotY + step.turn) & 4095);
        if (step.turn) {
            int32_t x = ox;
            ox = oz, oz = -x;  // a quarter turn: east goes south
        }
        Walk(0, 1);
        EXPECT_EQ(leader.x, box.x + ox) << step.dz << "/" << step.turn;
        EXPECT_EQ(leader.z, box.z + oz) << step.dz << "/" << step.turn;
        EXPECT_EQ(leader.y, box.y + Units(80));
        EXPECT_EQ(leader.stoodOn, &box);
    }
}

// The same box sunk 100 units into the one-layer floor: its top, 20 units
// below the floor the leader stands on, is under the leader's second floor
// (the floor itself), so the box does not carry the leader as it moves.
TEST_P(FieldMap, ABoxWhoseTopIsBelowTheFloorDoesNotCarryTheLeaderOverIt)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    LoadField();
    LeaderOverTheBox(Units(16));   // on the floor
    ObjectRecord &box = MapObjectRecords[1];
    box.y = Units(16 - 100);
    ObjectRecord &leader = PartyRecords[0];
    Walk(0, 1);
    ASSERT_EQ(leader.floorHeight, Units(16));
    ASSERT_EQ(leader.floor2Height, Units(16));
    const int32_t x = leader.x, z = leader.z;
    for (int frame = 0; frame < 3; frame++) {
        box.z += Units(3);
        Walk(0, 1);
        EXPECT_EQ(leader.x, x) << frame;
        EXPECT_EQ(leader.z, z) << frame;
        EXPECT_EQ(leader.y, Units(16)) << frame;
        EXPECT_EQ(leader.stoodOn, nullptr) << frame;
    }
}

// Stopped by the 51 step, a frame aslant into its riser ends a fraction of
// a unit past the riser's line (on the floor's edge in whole units); from
// there the leader walks along the step both ways.
TEST_P(FieldMap, AnAslantStepIntoThe51RiserLeavesTheLeaderFreeToWalkAlongIt)
{
    GameCdOnDrive cd(GetParam());
    ASSERT_TRUE(cd.Ready());
    BaseBankBuffer = nullptr;
    struct Case {
        uint8_t mode;       // 0 turning, 1 direct
        uint16_t aslant;    // held after the stop
        int frames;
    } cases[] = {{1, 0x30, 1}, {1, 0x90, 1}, {0, 0x20, 2}, {0, 0x80, 2}, {0, 0x30, 2}};
    for (const Case &c : cases) {
        LoadGeneratedFieldMap(c.mode);
        memset(&ViewAngles, 0, sizeof ViewAngles);
        ASSERT_EQ(Walk(0x10, 40).back()[2], Units(243));
        const std::array<int32_t, 3> at = Walk(c.aslant, c.frames).back();
        ASSERT_GT(at[2], Units(256)) << c.mode << "/" << c.aslant << ": not past the riser";
        ASSERT_LT(at[2], Units(257)) << c.mode << "/" << c.aslant;
        ASSERT_EQ(at[1], Units(66));
        ((uint8_t *)MemberBlockRecord(0))[0x2B7] = 1;
        for (uint16_t direction : {0x20, 0x80}) {
            int32_t x = PartyRecords[0].x, step = direction == 0x20 ? Units(19) : -Units(19);
            for (const auto &p : Walk(direction, 5)) {
                x += step;
                ASSERT_EQ(p[0], x) << c.mode << "/" << c.aslant << " walking " << direction;
                ASSERT_EQ(p[1], Units(66));
                ASSERT_EQ(p[2], at[2]);
            }
            EXPECT_EQ(PartyRecords[0].collision & (FACE_BLOCKING | FACE_NONE), 0u);
            EXPECT_EQ(PartyRecords[0].floorHeight, Units(66));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, FieldMap, ::testing::Values("plain", "strict"));

}  // namespace
