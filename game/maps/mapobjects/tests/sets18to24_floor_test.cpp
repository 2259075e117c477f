// The course ride of map set 18 and the drifting float of map set 24 on
// collision floors of their own: a section for each face the ride crosses
// and the course's bends, the float's channel (faces flagged 0x100), the
// slowing off it and the wall that turns it back.
#include "map_object_fixture.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "console/geometry.h"

namespace {

class FloorsOfTheirOwn : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        saved = CollisionMesh;
    }
    void TearDown() override { CollisionMesh = saved; }
    void Use(CollisionMeshBuilder &b) { CollisionMesh = b.Build(); }
    // A placed record on the faces under it.
    ObjectRecord *OnFloor(int slot, int type, int x, int y, int z)
    {
        ObjectRecord *r = Place(slot, type, x, y, z);
        EmptyFaceSlots(r);
        r->floorHeight = r->floor2Height = r->y;
        FindModelFacesUnder(CollisionMesh, r, 0x8000);
        ResolveGroundCollision(r);
        r->y = r->floorHeight;
        return r;
    }
    // The listener on the record, so its effects are near.
    void Follow(const ObjectRecord *r)
    {
        listener[0] = r->x, listener[1] = r->y, listener[2] = r->z;
        ListenerPointer = listener;
    }
    ModelHeader *saved;
    int32_t listener[3] = {};
};

}  // namespace

// Strips 200 units deep across z: the ride (heading for -z) counts one
// section per strip it enters, stays on the floor and keeps its state.
TEST_F(FloorsOfTheirOwn, TheCourseRideCountsASectionPerBand)
{
    UseMapSet(18);
    CollisionMeshBuilder bands;
    for (int k = 0; k < 20; k++) bands.Floor(-2000, 100 - 200 * (k + 1), 2000, 100 - 200 * k, 16);
    Use(bands);
    ObjectRecord *ride = OnFloor(0, 9, 0, 16, 0);
    KitPlaceMember(0, 0, 100, 10, 0, 16, 0, 0);
    StandOn(ride);
    for (int f = 1; f <= 40; f++) {
        Follow(ride);
        KitRunFrames(1);
        ASSERT_EQ(ride->state, 1) << f;
        int z = ride->z >> 12;
        EXPECT_EQ(ride->work22, (100 - z) / 200) << "frame " << f << " z " << z;
        EXPECT_EQ(ride->y, 16 << 12);
    }
    EXPECT_EQ(ride->work20, 40) << "speed 10 + 1 a frame, at most 40";
}

// On a floor of 200-unit tiles, from section 22: each section of 23-29 the
// ride enters sets its course direction (1124, 1324, 1524, 1724, 1824,
// 1924, 2048), and the sections after keep 2048.
TEST_F(FloorsOfTheirOwn, TheCourseBendsInSections23To29)
{
    UseMapSet(18);
    CollisionMeshBuilder tiles;
    tiles.TiledFloor(-4000, -4000, 40, 40, 200, 16);
    Use(tiles);
    ObjectRecord *ride = OnFloor(0, 9, 50, 16, 50);
    KitPlaceMember(0, 0, 100, 10, 50, 16, 50, 0);
    StandOn(ride);
    KitRunFrames(1);
    ride->work22 = 22;
    const int directions[] = {1124, 1324, 1524, 1724, 1824, 1924, 2048};
    std::vector<int> seen;
    for (int f = 0; f < 120 && ride->work22 < 32; f++) {
        Follow(ride);
        int before = ride->work22;
        KitRunFrames(1);
        ASSERT_EQ(ride->state, 1) << f;
        if (ride->work22 == before) continue;
        seen.push_back(ride->work22);
        int s = ride->work22;
        EXPECT_EQ(ride->work92, s <= 29 ? directions[s - 23] : 2048) << "section " << s;
    }
    EXPECT_GE(seen.size(), 9u);
}

// On the channel (faces flagged 0x100) the float speeds up every 4th
// frame; on plain faces it slows a unit a frame and its fall height runs
// down 13 a frame from the height it had; a blocking face holds it back
// and turns its velocity round.
TEST_F(FloorsOfTheirOwn, TheDriftingFloatKeepsToItsChannel)
{
    UseMapSet(24);
    CollisionMeshBuilder floor;
    floor.Floor(-400, -400, 200, 600, 300, 0x100);
    floor.Floor(-400, 600, 200, 1400, 300);
    floor.Floor(-400, 1400, 200, 2000, 300, FACE_BLOCKING);
    Use(floor);
    ObjectRecord *f = OnFloor(0, 53, -100, 300, 0);
    f->state = 1;
    KitRunFrames(8);
    EXPECT_EQ(f->work20, 7) << "5, then + 1 at frames 4 and 8";
    EXPECT_EQ(f->z >> 12, 44);
    EXPECT_EQ(f->work92, 0) << "not falling on the channel";
    while ((f->z >> 12) < 600) KitRunFrames(1);
    int speed = f->work20;
    EXPECT_EQ(f->work92, 300 - 13) << "its fall starts from the height before the move";
    KitRunFrames(2);
    EXPECT_EQ(f->work20, speed - 2);
    EXPECT_EQ(f->work92, 300 - 39);
    EXPECT_EQ(f->y, (300 << 12) + rsin(f->rotY) + (100 << 12)) << "held on its floor";

    // Against the wall: put back where it stood, its velocity turned.
    ObjectRecord *g = OnFloor(1, 53, -100, 300, 1398);
    g->state = 1;
    g->vx = 5 << 12, g->vz = -7 << 12;
    KitRunFrames(1);
    EXPECT_EQ(g->z >> 12, 1398);
    EXPECT_EQ(g->vx, -5 << 12);
    EXPECT_EQ(g->vz, 7 << 12);
    for (int i = 0; i < 3; i++) {
        KitRunFrames(1);
        EXPECT_LE(g->z, 1400 << 12) << "never onto the wall's face";
    }
}
