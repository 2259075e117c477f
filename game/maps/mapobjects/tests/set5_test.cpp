// Map set 5's saved block on hand-worked values: its place in map bytes
// 40-45 (high byte first), set the first time, followed each call and read
// at the next load; the nearest member in script variable 2; the away bit
// and palette column; the end below -500.
#include "map_object_fixture.h"
#include "collision_mesh.h"
#include "base/globals.h"
#include "field/collision.h"
#include "scripts/event_scripts.h"

namespace {

class Set5 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(5);
        memset(FlagBlock, 0, sizeof FlagBlock);
        saved = CollisionMesh;
        builder.Floor(-2000, 2000, 2000, 6000, 200);
        CollisionMesh = builder.Build();
    }
    void TearDown() override { CollisionMesh = saved; }
    std::vector<int> PlaceBytes() { return std::vector<int>(FlagBlock + 40, FlagBlock + 46); }
    // Bytes 40-45 of a place in whole units.
    static std::vector<int> Bytes(int x, int y, int z)
    {
        return {x >> 8 & 255, x & 255, y >> 8 & 255, y & 255, z >> 8 & 255, z & 255};
    }
    ModelHeader *saved;
    CollisionMeshBuilder builder;
};

}  // namespace

TEST_F(Set5, TheSavedBlockKeepsItsPlaceInTheMapVariables)
{
    ObjectRecord *block = Place(0, 29, 0, 0, 0);
    KitRunFrames(1);
    EXPECT_EQ(PlaceBytes(), (std::vector<int>{0xFE, 0xD4, 0x00, 0xC8, 0x10, 0xCC})) << "home, high byte first";
    EXPECT_EQ(FlagBlock[46], 0x2);
    EXPECT_EQ(Units(block->x), -300);
    EXPECT_EQ(Units(block->y), 200);
    EXPECT_EQ(Units(block->z), 4300);
    EXPECT_EQ(block->spawnParam1, 5) << "at home";

    // Pushed along +x: each call its whole units go back into the bytes;
    // beyond 200 units from home bit 0x1 and column 4.
    bool away = false;
    for (int i = 0; i < 40 && !away; i++) {
        block->vx = 20 << 12;
        KitRunFrames(1);
        ASSERT_TRUE(block->flags & OBJ_ACTIVE);
        EXPECT_EQ(PlaceBytes(), Bytes(Units(block->x), Units(block->y), Units(block->z)));
        away = Units(block->x) + 300 > 200;
        EXPECT_EQ(FlagBlock[46], away ? 0x3 : 0x2) << Units(block->x);
        EXPECT_EQ(block->spawnParam1, away ? 4 : 5);
        EXPECT_EQ(block->vx, 0);
    }
    ASSERT_TRUE(away);
    int x = Units(block->x);

    // The map loaded again (the variables kept): placed where it was left.
    ObjectRecord *again = Place(0, 29, 0, 0, 0);
    KitRunFrames(1);
    EXPECT_EQ(Units(again->x), x);
    EXPECT_EQ(Units(again->z), 4300);

    // Left below -500 units: placed there, it ends at once.
    FlagBlock[42] = 0xFE, FlagBlock[43] = 0x00;   // y -512
    ObjectRecord *sunk = Place(0, 29, 0, 0, 0);
    KitRunFrames(1);
    EXPECT_FALSE(sunk->flags & OBJ_ACTIVE);
}

// Script variable 2: the living member nearest to the block (three
// dimensions, the lower index on a tie); a dead member is passed over.
TEST_F(Set5, TheSavedBlockNamesTheNearestLivingMember)
{
    struct Case {
        int x0, x1, x2;
        uint32_t flags2;
        int nearest;
    } cases[] = {
        {-200, -400, -300, OBJ_KNOCKED_OUT, 0},   // a tie, the dead one nearest
        {-100, -250, -600, 0, 1},
        {-100, -600, -310, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nearest);
        KitReset();
        CollisionMesh = builder.Build();
        memset(FlagBlock, 0, sizeof FlagBlock);
        TempBlock[2] = 9;
        KitPlaceMember(0, 1, 100, 10, c.x0, 200, 4300, 0);
        KitPlaceMember(1, 1, 100, 10, c.x1, 200, 4300, 0);
        KitPlaceMember(2, 1, 100, 10, c.x2, 200, 4300, 0, c.flags2);
        Place(0, 29, 0, 0, 0);
        KitRunFrames(2);   // the first call measures from where it was placed
        EXPECT_EQ(TempBlock[2], c.nearest);
    }
}
