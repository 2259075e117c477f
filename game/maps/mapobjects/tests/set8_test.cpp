// Map set 8 on hand-worked values: the module reset's tables and word, the
// tracked block outside its tables, the balance of six records, the flip
// panel outside its map bits.
#include "map_object_fixture.h"
#include "base/globals.h"

namespace {

class Set8 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(8);
        memset(FlagBlock, 0, sizeof FlagBlock);
        ResetMapSet8Objects();
    }
    // The balance: record 0 of type 57, records 1-5 of no type, all at y 100.
    ObjectRecord *PlaceBalance()
    {
        for (int k = 1; k < 6; k++) Place(k, 0, k * 100, 100, 0);
        return Place(0, 57, 0, 100, 0);
    }
    std::vector<int> Heights()
    {
        std::vector<int> y;
        for (int k = 0; k < 6; k++) y.push_back(Units(MapObjectRecords[k].y));
        return y;
    }
};

}  // namespace

TEST_F(Set8, TheResetFillsTheTablesAndClearsTheWord)
{
    Set8Module.word = 0x120;
    Set8Module.blockX[3] = 7;
    ResetMapSet8Objects();
    EXPECT_EQ(std::vector<int32_t>(Set8Module.blockX, Set8Module.blockX + 8),
              (std::vector<int32_t>{2500, 2500, -2300, -2300, -3100, -1500, 1700, 3300}));
    EXPECT_EQ(std::vector<int32_t>(Set8Module.blockY, Set8Module.blockY + 8),
              (std::vector<int32_t>{400, 400, 400, 400, 400, 0, 0, 400}));
    EXPECT_EQ(std::vector<int32_t>(Set8Module.blockZ, Set8Module.blockZ + 8),
              (std::vector<int32_t>{-300, 100, 100, -300, 2900, -2500, -2500, 2900}));
    EXPECT_EQ(Set8Module.word, 0u);
}

// A tracked block takes its place from its table entry and leaves it
// there; word A outside 0-7 neither loads nor stores (reported once).
TEST_F(Set8, TheTrackedBlockUsesOnlyItsOwnEntry)
{
    ObjectRecord *block = Place(0, 8, 0, 0, 0, 5);
    KitRunFrames(1);
    EXPECT_EQ(Units(block->x), -1500);
    EXPECT_EQ(Units(block->z), -2500);
    Set8Module.blockX[5] = 100;
    KitRunFrames(1);
    EXPECT_EQ(Units(block->x), 100);

    for (int a : {8, -1}) {
        SCOPED_TRACE(a);
        ResetMapSet8Objects();
        Set8ModuleState before = Set8Module;
        ObjectRecord *stray = Place(1, 8, 50, 0, 60, a);
        Place(0, 0, 0, 0, 0);
        KitRunFrames(3);
        EXPECT_EQ(memcmp(&before, &Set8Module, sizeof before), 0);
        EXPECT_EQ(Units(stray->x), 50);
    }
    EXPECT_EQ(Lines({"fault"}, "word A index").size(), 1u);
}

// Pan one (records 0, 2, 4) loaded: it falls and pan two rises 12 a call
// for 30 calls (to 360 below, past 350), B 1; unloaded both return 4 a
// call; both loaded: A 1 and nothing moves.
TEST_F(Set8, TheBalanceTipsUnderTheLoadedPan)
{
    ObjectRecord *balance = PlaceBalance();
    KitPlaceMember(0, 1, 100, 10, 0, 100, 0, 0);
    KitPlaceMember(1, 1, 100, 10, 100, 100, 0, 0);
    KitRunFrames(1);
    EXPECT_EQ(balance->state, 100) << "the base";
    EXPECT_EQ(balance->work20, 0);
    StandOn(MapObjectAt(2), 0);
    for (int i = 1; i <= 31; i++) {
        KitRunFrames(1);
        int d = 12 * std::min(i, 30);
        EXPECT_EQ(Heights(), (std::vector<int>{100 - d, 100 + d, 100 - d, 100 + d, 100 - d, 100 + d})) << i;
    }
    EXPECT_EQ(balance->work22, 1);
    StepOff(0);
    KitRunFrames(1);
    EXPECT_EQ(Heights()[0], 100 - 360 + 4);
    EXPECT_EQ(Heights()[1], 100 + 360 - 4);
    EXPECT_EQ(balance->work22, 0);
    KitRunFrames(89);
    EXPECT_EQ(Heights(), std::vector<int>(6, 100)) << "back by 4 a call";

    StandOn(MapObjectAt(0), 0);
    StandOn(MapObjectAt(5), 1);
    KitRunFrames(3);
    EXPECT_EQ(balance->work20, 1);
    EXPECT_EQ(Heights(), std::vector<int>(6, 100));
}

// Set up while the view centre is beyond z 2000: solved at once (records 2
// and 3 80 lower, column 11 on all six, type 0) and never run again.
TEST_F(Set8, ABalanceSetUpFarAwayIsSolved)
{
    ViewCentre[2] = 2001 << 12;
    ObjectRecord *balance = PlaceBalance();
    KitRunFrames(1);
    EXPECT_EQ(Heights(), (std::vector<int>{100, 100, 20, 20, 100, 100}));
    EXPECT_EQ(balance->work20, 1);
    EXPECT_EQ(balance->type, 0);
    for (int k = 0; k < 6; k++) EXPECT_EQ(MapObjectRecords[k].spawnParam1, 11);
    StandOn(balance, 0);
    KitRunFrames(5);
    EXPECT_EQ(Heights(), (std::vector<int>{100, 100, 20, 20, 100, 100}));
}

// The column's bit set once the map has run 25 calls: the camera on the
// next record (the module's records behind the view pointers, the world
// frozen but the two), the eye easing a quarter toward 850, the landing
// sound (B 1) and the landed bit; at sequence call 60 the camera script's
// records take the view back and the world runs again.
TEST_F(Set8, TheColumnShowsItsDescent)
{
    ResetViewPointers();
    ObjectRecord *column = Place(0, 26, 0, 100, 0);
    ObjectRecord *target = Place(1, 0, 0, 50, 300);
    ObjectRecord *other = Place(2, 30, 500, 0, 0);
    KitRunFrames(25);
    FlagBlock[20] = 0x80;
    KitRunFrames(1);
    EXPECT_EQ(column->state, 1);
    EXPECT_EQ(Set8Module.word, 0x100u);
    int32_t eye = EyePositionPointer[2];
    KitRunFrames(1);
    EXPECT_EQ(EyePositionPointer, Set8Module.eye);
    EXPECT_EQ(ViewAnglePointer, Set8Module.angles);
    EXPECT_EQ(ListenerPointer, Set8Module.listener);
    EXPECT_EQ(Set8Module.listener[2], target->z);
    EXPECT_EQ(column->work22, 1);
    EXPECT_TRUE(other->flags & OBJ_FROZEN);
    EXPECT_FALSE(target->flags & OBJ_FROZEN);
    KitRunFrames(1);
    EXPECT_EQ(Set8Module.eye[2], eye + (850 - eye) / 4);
    KitRunFrames(20);
    EXPECT_EQ(column->y, 0);
    EXPECT_EQ(Set8Module.word, 0x120u) << "landed";
    EXPECT_EQ(Lines({"map"}, "o0 33").size(), 1u) << "the landing sound";
    KitRunFrames(38);
    EXPECT_EQ(EyePositionPointer, Set8Module.eye) << "until sequence call 60";
    KitRunFrames(1);
    EXPECT_EQ(EyePositionPointer, CameraScript.eye);
    EXPECT_EQ(ListenerPointer, ViewCentre);
    EXPECT_EQ(Set8Module.word, 0x20u);
    EXPECT_FALSE(other->flags & OBJ_FROZEN);
}
