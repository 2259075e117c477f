// Map set 9 on hand-worked traces: the lever and the sound source of type
// 47 on the switch word, the gate that consumes it, the module reset, and
// the ward a kind-4 enemy keeps (on the kit's map block, whose lighting
// records it writes).
#include "map_object_fixture.h"
#include "map_block_fixture.h"
#include "base/combat_record.h"
#include "field/collision.h"

namespace {

// 15 gaining an eighth for 13 steps, then losing one: 883 units in 39 steps.
const std::vector<int> Swing = {16, 18, 20, 22, 24, 27, 30, 33, 37, 41, 46, 51, 57, 50, 44, 39, 35, 31, 28, 25,
                                22, 20, 18, 16, 14, 13, 12, 11, 10, 9,  8,  7,  7,  7,  7,  7,  7,  7,  7};

class Set9 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(9);
        ResetMapSet9Objects();
    }
};

}  // namespace

// A lever (A 3) once touched sets 0x04 in its first call and turns down by
// the swing (39 calls, -883), then rests idle and not solid; type 47 turns
// up with map sound 46 at its start.  The gate of switch 3 (B 512) grows
// in 8 calls once the bit is set, then rests idle and clears it.
TEST_F(Set9, LeversSetTheirSwitchAndTheGateConsumesIt)
{
    struct Case {
        int type, direction;
        const char *sound;
    } cases[] = {{48, -1, nullptr}, {47, 1, "map sound o0 46 pitch 2048 volume 6144"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        KitReset();
        UseMapSet(9);
        ResetMapSet9Objects();
        ObjectRecord *lever = Place(0, c.type, 0, 0, 0, 3);
        ObjectRecord *gate = Place(1, 49, 100, 0, 0, 3, 512);
        KitRunFrames(2);
        EXPECT_EQ(lever->rotY, 0) << "waits for a touch";
        EXPECT_EQ(gate->scaleX, 0);
        lever->flags &= ~OBJ_KNOCKED_OUT;
        const int f = KitFrame();
        std::vector<int> turns, scales;
        for (int i = 0; i < 40; i++) {
            int before = lever->rotY;
            KitRunFrames(1);
            if (i == 0) EXPECT_EQ(Set9SwitchWord & 0x04, 0x04u);
            if (i < 39) turns.push_back(c.direction * (lever->rotY - before));
            if (i < 9) scales.push_back(gate->scaleX);
        }
        EXPECT_EQ(turns, Swing);
        EXPECT_EQ(lever->rotY, c.direction * 883);
        EXPECT_EQ(lever->flags & 0x40002000u, 0x40002000u);
        EXPECT_EQ(scales, (std::vector<int>{512, 1024, 1536, 2048, 2560, 3072, 3584, 4096, 4096}));
        EXPECT_TRUE(gate->flags & OBJ_KNOCKED_OUT);
        EXPECT_EQ(Set9SwitchWord, 0u) << "consumed";
        std::vector<std::string> sounds = Lines({"map"}, "sound");
        EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{At(f, c.sound)} : std::vector<std::string>{});
    }
}

// A gate whose number is outside 1-5 grows at once; the reset clears the
// word.
TEST_F(Set9, AGateWithoutASwitchGrowsAtOnce)
{
    for (int a : {0, 6, -1}) {
        SCOPED_TRACE(a);
        ObjectRecord *gate = Place(0, 49, 0, 0, 0, a, 1024);
        KitRunFrames(4);
        EXPECT_EQ(gate->scaleX, 4096);
    }
    Set9SwitchWord = 0x1F;
    ResetMapSet9Objects();
    EXPECT_EQ(Set9SwitchWord, 0u);
}

namespace {

class Ward : public WithMapBlock {
protected:
    enum { DESCRIPTOR_TABLE = 0x7C0, DESCRIPTOR_0 = 0x7C8, DESCRIPTOR_1 = 0x7E0 };
    void SetUp() override
    {
        WithMapBlock::SetUp();
        PlaceMapObjectRoutines();
        memcpy(MapHandlerTables.mapObjects, MapSets[9].mapObjects, sizeof MapHandlerTables.mapObjects);
        Slot(SLOT_MAP_DESCRIPTORS) = Address(DESCRIPTOR_TABLE);
        ((uint32_t *)(block + DESCRIPTOR_TABLE))[0] = Address(DESCRIPTOR_0);
        ((uint32_t *)(block + DESCRIPTOR_TABLE))[1] = Address(DESCRIPTOR_1);
        savedVariant = MapVariant;
        MapVariant = 7;   // neither record is the map's own descriptor
        Kind(0).derived[1] = 11, Kind(0).derived[5] = 13;
        ward = &MapObjectRecords[0];
        memset(ward, 0, sizeof *ward);
        ward->flags = 0xC0200000u;
        ward->type = 9;
        ward->scaleX = ward->scaleY = ward->scaleZ = 4096;
    }
    void TearDown() override
    {
        MapVariant = savedVariant;
        WithMapBlock::TearDown();
    }
    ObjectRecord *Enemy(int slot, uint32_t kind)
    {
        ObjectRecord *e = KitPlaceEnemy(slot, 0, 100, slot * 100, 0, 500);
        e->kind = kind;
        return e;
    }
    std::vector<int> LightBytes() { return {block[DESCRIPTOR_0 + 1], block[DESCRIPTOR_1 + 1]}; }
    int32_t savedVariant;
    ObjectRecord *ward;
};

}  // namespace

// A living keeper: hidden, the light (250, 100, 100) easing, the others
// unhittable with defences 30000 and semi-transparent, the lighting
// records' byte 1 = 1.  Killed: the light grey, the others back as their
// kind record has them, the records 0 again, and the ward blinks away in
// 21 calls, map sound 47 on its 11 even scales.
TEST_F(Ward, AKeeperWardsTheOthersUntilItDies)
{
    ObjectRecord *keeper = Enemy(0, 4);
    ObjectRecord *other = Enemy(1, 2);
    KitRunFrames(1);
    EXPECT_TRUE(keeper->flags & OBJ_HIDDEN);
    EXPECT_FALSE(keeper->flags & OBJ_PROTECTED);
    EXPECT_TRUE(other->flags & OBJ_PROTECTED);
    EXPECT_EQ(EnemyCombatRecords[1].derived[1], 30000);
    EXPECT_EQ(EnemyCombatRecords[1].derived[5], 30000);
    EXPECT_EQ(other->colourFlags & 0x02, 0x02);
    EXPECT_EQ(LightBytes(), (std::vector<int>{1, 1}));
    EXPECT_EQ(KitTrace({"ambient"}), std::vector<std::string>{"0 ambient 250 100 100 mode 2"});

    keeper->flags |= OBJ_KNOCKED_OUT;
    const int killed = KitFrame();
    std::vector<int> scales;
    for (int i = 0; i < 22; i++) {
        KitRunFrames(1);
        scales.push_back(ward->scaleX);
    }
    EXPECT_FALSE(other->flags & OBJ_PROTECTED);
    EXPECT_EQ(EnemyCombatRecords[1].derived[1], 11);
    EXPECT_EQ(EnemyCombatRecords[1].derived[5], 13);
    EXPECT_EQ(other->colourFlags & 0x02, 0);
    EXPECT_EQ(LightBytes(), (std::vector<int>{0, 0}));
    EXPECT_EQ(KitTrace({"ambient"})[1], At(killed, "ambient 120 120 120 mode 2"));
    std::vector<int> expected;
    for (int i = 1; i <= 20; i++) expected.push_back(4096 - 201 * i);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(scales, expected);
    EXPECT_EQ(ward->work22, 2);
    std::vector<std::string> sounds;
    for (int i = 0; i < 21; i += 2) sounds.push_back(At(killed + i, "map sound o0 47 pitch 1024 volume 6144"));
    EXPECT_EQ(Lines({"map"}, "sound"), sounds);
}

// A living and a dead keeper: the later one in the array sets the colour
// of the frame.
TEST_F(Ward, TheLaterKeeperSetsTheColour)
{
    struct Case {
        bool firstDead;
        const char *last;
    } cases[] = {{true, "ambient 250 100 100 mode 2"}, {false, "ambient 120 120 120 mode 2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        SetUp();
        ObjectRecord *a = Enemy(0, 4), *b = Enemy(1, 4);
        (c.firstDead ? a : b)->flags |= OBJ_KNOCKED_OUT;
        KitRunFrames(1);
        std::vector<std::string> lines = KitTrace({"ambient"});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], At(0, c.last));
        EXPECT_EQ(ward->work22, 1) << "the ward starts vanishing all the same";
    }
}
