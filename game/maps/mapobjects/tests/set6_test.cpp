// Map set 6's raft without a map: a test mesh whose edge its outline probe
// (hook 63, the face tracking) meets, riders marked by hand (standing on
// it, on a face of the raft's layer), pad 0 paddling.  Strokes, limits and
// drag by the number of paddlers, the undone stroke at the edge, the
// camera of the riding party, and the write-back into its own entry only.
#include "map_object_fixture.h"
#include "collision_mesh.h"
#include "base/data_block.h"
#include "base/pads.h"
#include "field/collision.h"
#include "maps/map_sets.h"

namespace {

enum { RAFT = 20, ON_RAFT = 0x20000000 };

uint16_t PadWord;
uint16_t HeldWord(int) { return PadWord; }

class Raft : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        PlaceMapSetRoutines();
        UseMapSet(6);
        MapHandlerTables.hooks[HOOK_GROUND] = MapSets[6].hooks[HOOK_GROUND];
        savedMesh = CollisionMesh;
        savedChain[0] = BlockChain[LEVEL_MAP], savedChain[1] = BlockChain[LEVEL_MAP + 1];
        PadWord = 0;
        KitPads(HeldWord);
        memset(&map, 0, sizeof map);
        MapObjectEntry *g = map.group0;
        map.header.slots[(SLOT_MAP_OBJECT_GROUPS - 0x10) / 4] = (uint32_t)(uintptr_t)map.groups;
        map.groups[0] = (uint32_t)(uintptr_t)map.group0;
        g[0].type = 8, g[1].type = RAFT;
        g[0].kind = g[1].kind = 1;
        g[2].kind = 0xFFFFFFFFu;
        UseMap();
    }
    void UseMap()
    {
        BlockChain[LEVEL_MAP] = (uint8_t *)&map;
        BlockChain[LEVEL_MAP + 1] = (uint8_t *)(&map + 1);
    }
    // The kit's world again, with the mesh, the table, the pads and the map.
    void Restart()
    {
        KitReset();
        CollisionMesh = builder.Build();
        UseMapSet(6);
        MapHandlerTables.hooks[HOOK_GROUND] = MapSets[6].hooks[HOOK_GROUND];
        KitPads(HeldWord);
        UseMap();
    }
    void TearDown() override
    {
        CollisionMesh = savedMesh;
        BlockChain[LEVEL_MAP] = savedChain[0], BlockChain[LEVEL_MAP + 1] = savedChain[1];
        MapHandlerTables.hooks[HOOK_GROUND] = EmptyHook;
        KitPads(nullptr);
    }
    // A floor of x from -2000 to `edge`, z from -2000 to 2000.
    void Floor(int edge)
    {
        builder.Floor(-2000, -2000, edge, 2000, 0);
        CollisionMesh = builder.Build();
    }
    // The raft at the origin, heading 0, on its face, entry (0, 1).
    ObjectRecord *PlaceRaft(int wordA = 0, int wordB = 1)
    {
        ObjectRecord *raft = Place(0, RAFT, 0, 0, 0, wordA, wordB);
        raft->itemTable = 0x81;
        for (uint32_t &slot : raft->faceSlots) slot = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, raft, 0x8000);
        ResolveGroundCollision(raft);
        ViewCentre[0] = 5000 << 12;   // far away: the raft keeps its place
        return raft;
    }
    // Members 0 to n - 1 aboard (members 0-3 placed, the rest off).
    void Aboard(ObjectRecord *raft, int n, int living = 4)
    {
        for (int m = 0; m < living; m++) {
            ObjectRecord *r = KitPlaceMember(m, 1, 100, 10, 0, 0, 0, 0);
            MemberControls[m].padNumber = (uint8_t)(m == 0 ? 0 : PAD_NONE);
            r->faceSlots[0] = m < n ? ON_RAFT : 0;
            r->stoodOn = m < n ? raft : nullptr;
        }
    }
    struct FakeMap {
        DataBlock header;
        uint32_t groups[2];
        MapObjectEntry group0[3];
    } map;
    ModelHeader *savedMesh;
    uint8_t *savedChain[2];
    CollisionMeshBuilder builder;
};

}  // namespace

// Paddlers and their strokes: one L1 press at rest turns -gain and speeds
// +gain in the press call, then drag takes one off each a call; the limit
// by the number of paddlers holds the press of many frames.
TEST_F(Raft, PaddlersStrokeByTheirNumber)
{
    Floor(2000);
    struct Case {
        int paddlers;
        std::vector<int> turns, speeds;
        int limit;
    } cases[] = {
        {1, {-8, -7, -6, -5, -4, -3, -2, -1, 0}, {4, 3, 2, 1, 0, 0, 0, 0, 0}, 35},
        {4, {-2, -1, 0}, {1, 0, 0}, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paddlers);
        Restart();
        ObjectRecord *raft = PlaceRaft();
        Aboard(raft, 4, c.paddlers);
        KitRunFrames(2);
        ASSERT_EQ(raft->state, 1) << "entry (0, 1)";
        ASSERT_EQ(raft->gravity, 1) << "the whole party aboard";
        int before = raft->rotY;
        std::vector<int> turns, speeds;
        for (size_t i = 0; i < c.turns.size(); i++) {
            PadWord = i == 0 ? 0x0400 : 0;
            int heading = raft->rotY;
            KitRunFrames(1);
            turns.push_back(raft->rotY - heading);
            speeds.push_back(raft->work22);
            PadWord = 0;
        }
        EXPECT_EQ(turns, c.turns);
        EXPECT_EQ(speeds, c.speeds);
        int sum = 0;
        for (int t : c.turns) sum += t;
        EXPECT_EQ(raft->rotY - before, sum);

        // R1 on every other frame on every paddler's pad: the speed climbs
        // to the limit and stays.
        for (int m = 0; m < c.paddlers; m++) MemberControls[m].padNumber = 0;
        int top = 0;
        for (int i = 0; i < 400; i++) {
            PadWord = (uint16_t)(i % 2 == 0 ? 0x0800 : 0);
            KitRunFrames(1);
            top = std::max(top, (int)raft->work22);
            raft->x = raft->z = 0;   // kept on the mesh
            raft->rotY = 0;
        }
        EXPECT_EQ(top, c.limit);
        PadWord = 0;
    }
}

// The draws of a moving call: two (one a stroke's extra spray each).
TEST_F(Raft, AMovingCallDrawsTwice)
{
    Floor(2000);
    ObjectRecord *raft = PlaceRaft();
    Aboard(raft, 4, 1);
    KitRunFrames(2);
    PadWord = 0x0400;
    KitRunFrames(1);
    PadWord = 0;
    EXPECT_EQ(KitDrawsBy("o0").size(), 2u);
    KitRunFrames(10);
    EXPECT_EQ(KitDrawsBy("o0").size(), 16u) << "eight moving calls (turn -8 to -1), then none at rest";
}

// The edge 222 units out along +x: at rest the probe (220 out) stays on the
// mesh; a stroke toward the edge is undone: place, heading and faces
// restored, turn and speed 0.
TEST_F(Raft, AStrokeTowardTheEdgeIsUndone)
{
    Floor(222);
    ObjectRecord *raft = PlaceRaft();
    Aboard(raft, 4, 1);
    KitRunFrames(2);
    EXPECT_EQ(RaftBlocked(raft), 0) << "at rest";
    ObjectRecord before = *raft;
    PadWord = 0x0800;   // R1: turn +8, 4 units along the heading + 1024 (+x)
    KitRunFrames(1);
    EXPECT_EQ(raft->x, before.x);
    EXPECT_EQ(raft->z, before.z);
    EXPECT_EQ(raft->rotY, before.rotY);
    EXPECT_EQ(raft->face, before.face);
    EXPECT_EQ(raft->work20, 0);
    EXPECT_EQ(raft->work22, 0);
}

// The whole party aboard: camera mode 3 and the eye record easing an
// eighth of the way to 1800 a moving call; all off: the camera script
// ends and the view points at its mode again.
TEST_F(Raft, TheRidingPartyHasItsOwnCamera)
{
    Floor(2000);
    ResetViewPointers();
    CameraMode = 1;
    ObjectRecord *raft = PlaceRaft();
    Aboard(raft, 4, 2);
    KitRunFrames(1);
    EXPECT_EQ(CameraMode, 3);
    EXPECT_EQ(EyePositionPointer, RaftEye);
    EXPECT_EQ(ViewAnglePointer, RaftAngles);
    int32_t eye = DefaultViewEye[2];
    eye += (1800 - eye) / 8;
    EXPECT_EQ(RaftEye[2], eye);
    KitRunFrames(1);
    eye += (1800 - eye) / 8;
    EXPECT_EQ(RaftEye[2], eye);

    Aboard(raft, 0, 2);
    KitRunFrames(1);
    EXPECT_EQ(CameraMode, 1);
    EXPECT_EQ(raft->gravity, 0);
    EXPECT_NE(EyePositionPointer, RaftEye);
}

// The place goes into the raft's own entry (type 20) and the module's
// record; a raft placed with A and B 0 keeps state 0 and writes into no
// entry of another type (group 0 entry 0, type 8).
TEST_F(Raft, TheRaftWritesOnlyIntoItsOwnEntry)
{
    Floor(2000);
    ObjectRecord *raft = PlaceRaft();
    Aboard(raft, 4, 1);
    KitRunFrames(2);
    PadWord = 0x0400;
    KitRunFrames(3);
    EXPECT_EQ(map.group0[1].x, Units(raft->x));
    EXPECT_EQ(map.group0[1].z, Units(raft->z));
    EXPECT_EQ(map.group0[1].rotation[1], raft->rotY);
    EXPECT_EQ(RaftPlace.x, Units(raft->x));
    EXPECT_EQ(RaftPlace.heading, raft->rotY);
    EXPECT_EQ(map.group0[0].x, 0) << "the other entry untouched";

    Restart();
    MapObjectEntry before = map.group0[0];
    ObjectRecord *unplaced = PlaceRaft(0, 0);
    Aboard(unplaced, 4, 1);
    PadWord = 0x0400;
    KitRunFrames(3);
    EXPECT_EQ(unplaced->state, 0);
    EXPECT_EQ(memcmp(&before, &map.group0[0], sizeof before), 0);
}

// Mended: over no ground face nobody counts as aboard (no camera, no
// move); with no member able to paddle (all out of the party) a stroke
// gives no speed.
TEST_F(Raft, NoGroundOrNoPaddlersLeaveItStill)
{
    Floor(2000);
    ResetViewPointers();
    CameraMode = 1;
    ObjectRecord *raft = PlaceRaft();
    raft->face = nullptr;
    Aboard(raft, 4, 1);
    raft->state = 1;   // set up already: the face stays as it is
    PadWord = 0x0400;
    KitRunFrames(2);
    EXPECT_EQ(CameraMode, 1);
    EXPECT_EQ(raft->gravity, 0);
    EXPECT_EQ(raft->x, 0);
    EXPECT_EQ(raft->rotY, 0);

    Restart();
    raft = PlaceRaft();
    Aboard(raft, 4, 2);
    for (int m = 0; m < 2; m++) PartyRecords[m].flags |= OBJ_NOT_CONTROLLED;
    KitRunFrames(1);
    ASSERT_EQ(raft->gravity, 1);
    PadWord = 0x0400;
    KitRunFrames(3);
    EXPECT_EQ(raft->work22, 0);
    EXPECT_EQ(raft->x, 0);
}
